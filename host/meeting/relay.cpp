#include "host/meeting/relay.h"

#include <winsock2.h>

#include <algorithm>
#include <vector>

#include "host/system.h"

namespace {

constexpr size_t kPartBytes = 60000;
// A member joins at once; a connection that has not by then never will.
constexpr ULONGLONG kJoinMs = 5000;
constexpr UINT kClockMs = 500;
constexpr size_t kMaxWaiting = 64;
// What all members together may have queued: a few documents' worth, far below a 32-bit process's reach.
constexpr size_t kMaxBacklogBytes = 192 << 20;

void Trace(int member, const std::wstring& what) {
    PrintError(L"The relay closed connection " + std::to_wstring(member) + L": " + what + L'\n');
}

}  // namespace

Relay::Relay(SharedDocument::Size limit) : m_document(limit) {
    m_clock.Create(L"ZeloHostRelayClock", L"");
    SetTimer(m_clock.GetSafeHwnd(), 1, kClockMs, nullptr);
}

void Relay::Accept(UINT_PTR socket) {
    if (m_waiting.size() >= kMaxWaiting) Drop(*m_waiting.begin());
    const int id = ++m_lastMember;
    try {
        Member& member = m_members[id];
        member.connectedAt = GetTickCount64();
        m_waiting.insert(id);
        member.socket = MakeDeferred<FrameSocket>(
            FrameSocket::Handlers{.onFrame = [this, id](std::string_view frame) { OnFrame(id, frame); },
                                  .onClosed = [this, id] { Drop(id); }},
            socket);
    } catch (const std::bad_alloc&) {
        closesocket(socket);
        m_members.erase(id);
        m_waiting.erase(id);
    }
}

void Relay::OnFrame(int sender, std::string_view frame) {
    Member& member = m_members.at(sender);
    const std::optional<DocMessage> message = DocMessage::Parse(frame);
    if (!message) return;

    if (message->type == DocMessage::Type::Leave) {
        Drop(sender);
    } else if (member.stage == Stage::Connected) {
        if (message->type != DocMessage::Type::Join) return;
        member.stage = Stage::Joined;
        m_waiting.erase(sender);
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
    const FrameSocket::Outgoing outgoing = FrameSocket::Frame(frame);
    switch (m_document.Apply(change)) {
    case SharedDocument::Outcome::Applied:
        Forward(sender, outgoing);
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

void Relay::SendDocument(FrameSocket& socket) const {
    const std::string text = m_document.Print();
    for (size_t at = 0; at < text.size(); at += kPartBytes) {
        socket.Send(MakeDocumentPartFrame(text.size(), at / kPartBytes,
                                          std::string_view(text).substr(at, kPartBytes)));
    }
}

void Relay::Forward(int sender, const FrameSocket::Outgoing& frame) {
    // A send drops a member that has stalled, so the map cannot be walked meanwhile.
    std::vector<FrameSocket*> receivers;
    for (const auto& [id, member] : m_members) {
        // The others will find this change in the document when they ask for it.
        if (id != sender && member.stage == Stage::HasDocument) receivers.push_back(member.socket.get());
    }
    for (FrameSocket* receiver : receivers) receiver->Send(frame);
}

void Relay::DropLateComers() {
    const ULONGLONG now = GetTickCount64();
    while (!m_waiting.empty() && now - m_members.at(*m_waiting.begin()).connectedAt >= kJoinMs)
        Drop(*m_waiting.begin());
}

// The one whose oldest unsent frame is the oldest of all: a joiner that is taking in the document is not.
void Relay::DropFurthestBehind() {
    for (;;) {
        size_t total = 0;
        for (const auto& [id, member] : m_members) total += member.socket->GetBacklog();
        if (total <= kMaxBacklogBytes) return;
        const int furthest = std::ranges::min_element(m_members, {}, [](const auto& entry) {
                                 return entry.second.socket->GetOldestQueued();
                             })->first;
        Trace(furthest, L"it is the furthest behind of the members, and the relay holds too much for them.");
        Drop(furthest);
    }
}

void Relay::Drop(int member) {
    m_members.at(member).socket->Close();
    m_members.erase(member);
    m_waiting.erase(member);
}
