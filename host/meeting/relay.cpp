#include "host/meeting/relay.h"

#include <winsock2.h>

#include <algorithm>
#include <vector>

#include "host/system.h"

namespace {

constexpr size_t kPartBytes = 60000;
constexpr UINT kClockMs = 500;

void Trace(int member, const std::wstring& what) {
    PrintError(L"The relay closed connection " + std::to_wstring(member) + L": " + what + L'\n');
}

}  // namespace

Relay::Relay(SharedDocument::Size limit, size_t maxHeldBytes)
    : m_document(limit), m_maxHeldBytes(maxHeldBytes) {
    m_clock.Create(L"ZeloHostRelayClock", L"");
    SetTimer(m_clock.GetSafeHwnd(), 1, kClockMs, nullptr);
}

// Taken in once the door has its join, which comes first among what it has sent.
void Relay::TakeIn(UINT_PTR socket, std::string received) {
    const int id = ++m_lastMember;
    try {
        // Its constructor throws nothing, so the socket is closed here only when it never got that far.
        m_members[id].socket = MakeDeferred<FrameSocket>(
            FrameSocket::Handlers{.onFrame = [this, id](std::string_view frame) { OnFrame(id, frame); },
                                  .onClosed = [this, id] { Drop(id); }},
            socket, std::move(received));
    } catch (const std::bad_alloc&) {
        closesocket(socket);
        m_members.erase(id);
        return;
    }
    if (!m_members.at(id).socket->IsOpen()) return Drop(id);
    m_members.at(id).socket->ReceiveNow();
}

void Relay::OnClock() {
    m_listener.AcceptWaiting();
}

void Relay::OnFrame(int sender, std::string_view frame) {
    Member& member = m_members.at(sender);
    const std::optional<DocMessage> message = DocMessage::Parse(frame);
    if (!message) return;

    if (message->IsRelayOnly()) {
        Trace(sender, L"it sent a frame that only the relay may send.");
        Drop(sender);
    } else if (message->type == DocMessage::Type::Leave) {
        Drop(sender);
    } else if (member.stage == Stage::Connected) {
        // The door let in only a join.
        member.stage = Stage::Joined;
        member.socket->Send(MakeJoinAcceptedFrame());
    } else if (message->type == DocMessage::Type::GetDocument) {
        if (std::exchange(member.stage, Stage::HasDocument) != Stage::Joined) return;
        SendDocument(*member.socket);
        DropFurthestBehind();
    } else {
        Change(sender, *message, frame);
    }
}

void Relay::Change(int sender, const DocMessage& change, std::string_view frame) {
    // Made before the change is applied: a change that the others cannot be sent must not be kept.
    FrameSocket::Outgoing outgoing = Hold(frame);
    const std::vector<FrameSocket*> receivers = GetReceivers(sender);
    switch (m_document.Apply(change)) {
    case SharedDocument::Outcome::Applied:
        // Sending allocates nothing that can fail: a receiver that there is no room for is closed.
        m_documentParts.clear();
        for (FrameSocket* receiver : receivers) receiver->Send(outgoing);
        outgoing.reset();
        DropFurthestBehind();
        break;
    case SharedDocument::Outcome::Dropped: break;
    case SharedDocument::Outcome::Full:
        // Its boards would differ from everyone else's from now on, so it is told that it has left.
        Trace(sender, L"the shared document is full and cannot take its change.");
        Drop(sender);
        break;
    }
}

// The frame, counted among the bytes that the relay holds for as long as any member has it queued.
FrameSocket::Outgoing Relay::Hold(std::string_view frame) {
    FrameSocket::Outgoing made = FrameSocket::Frame(frame);
    if (!made) return nullptr;
    const size_t size = made->size();
    *m_heldBytes += size;
    // Should this throw, the deleter runs at once and takes the bytes off again.
    return {made.get(), [made, size, held = m_heldBytes](const std::string*) { *held -= size; }};
}

void Relay::SendDocument(FrameSocket& socket) {
    if (m_documentParts.empty()) m_documentParts = PrintDocument();
    for (const FrameSocket::Outgoing& part : m_documentParts) socket.Send(part);
}

std::vector<FrameSocket::Outgoing> Relay::PrintDocument() {
    const std::string text = m_document.Print();
    std::vector<FrameSocket::Outgoing> parts;
    for (size_t at = 0; at < text.size(); at += kPartBytes) {
        parts.push_back(Hold(MakeDocumentPartFrame(text.size(), at / kPartBytes,
                                                   std::string_view(text).substr(at, kPartBytes))));
    }
    return parts;
}

// A send drops a member that has stalled, so the map cannot be walked while sending.
std::vector<FrameSocket*> Relay::GetReceivers(int sender) const {
    std::vector<FrameSocket*> receivers;
    receivers.reserve(m_members.size());
    for (const auto& [id, member] : m_members) {
        // The others will find this change in the document when they ask for it.
        if (id != sender && member.stage == Stage::HasDocument) receivers.push_back(member.socket.get());
    }
    return receivers;
}

// The one whose oldest unsent frame is the oldest of all: a joiner that is taking in the document is not.
// Frames that the others share stay held until the last of them has taken them.
void Relay::DropFurthestBehind() {
    while (GetHeldBytes() > m_maxHeldBytes && !m_members.empty()) {
        const auto furthest = std::ranges::min_element(
            m_members, {}, [](const auto& entry) { return entry.second.socket->GetOldestQueued(); });
        if (furthest->second.socket->GetOldestQueued() == UINT64_MAX) return;
        Trace(furthest->first,
              L"it is the furthest behind of the members, and the relay holds too much for them.");
        Drop(furthest->first);
    }
}

void Relay::Drop(int member) {
    m_members.at(member).socket->Close();
    m_members.erase(member);
}
