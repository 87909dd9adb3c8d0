#include "host/meeting/relay.h"

#include <winsock2.h>

#include <algorithm>
#include <vector>

#include "host/system.h"

namespace {

constexpr size_t kPartBytes = 60000;
constexpr UINT kClockMs = 500;

// What the document, its tree and one printed copy, may take of the bound; the rest is room for the members'
// queues. A change that would pass it is refused, for closing members would free none of it.
constexpr size_t DocumentShare(size_t maxHeldBytes) {
    return maxHeldBytes - maxHeldBytes / 4;
}

void Trace(uint64_t member, const std::wstring& what) {
    PrintError(L"The relay closed connection " + std::to_wstring(member) + L": " + what + L'\n');
}

}  // namespace

Relay::Relay(SharedDocument::Size limit, size_t maxHeldBytes)
    : m_document(limit, DocumentShare(maxHeldBytes)), m_maxHeldBytes(maxHeldBytes) {
    m_clock.Create(L"ZeloHostRelayClock", L"");
    SetTimer(m_clock.GetSafeHwnd(), 1, kClockMs, nullptr);
}

// Taken in once the door has its join, which comes first among what it has sent.
void Relay::TakeIn(UINT_PTR socket, std::string received) {
    const MemberId id = ++m_lastMember;
    if (m_members.size() >= kMaxMembers && !MakeRoom()) return TurnAway(socket);
    try {
        m_notAsked.insert(id);
        Member& member = m_members[id];
        member.since = GetTickCount64();
        // Its constructor throws nothing, so the socket is closed here only when it never got that far.
        member.socket = MakeDeferred<FrameSocket>(
            FrameSocket::Handlers{.onFrame = [this, id](std::string_view frame) { OnFrame(id, frame); },
                                  .onClosed = [this, id] { Drop(id); },
                                  .onReceived = [this] { DropFurthestBehind(); },
                                  .receivedCount = m_receivedBytes},
            socket, std::move(received));
    } catch (const std::bad_alloc&) {
        closesocket(socket);
        m_members.erase(id);
        m_notAsked.erase(id);
        return;
    }
    if (!m_members.at(id).socket->IsOpen()) return Drop(id);
    m_members.at(id).socket->ReceiveNow();
}

// At a full relay a joiner takes the place of the oldest that has not asked for the document. A module
// asks at once, so that one has most likely joined only to take up a place.
bool Relay::MakeRoom() {
    if (m_notAsked.empty()) return MakeRoomFromTheStalled();
    m_closed.Count(CloseTally::Reason::NotAskedAtAFullRelay);
    Drop(*m_notAsked.begin());
    return true;
}

// Else it takes the place of the furthest behind of those that have taken nothing for a long while. An
// idle member has nothing queued, so it is never the one.
bool Relay::MakeRoomFromTheStalled() {
    const ULONGLONG now = GetTickCount64();
    const auto behind = [now](const auto& entry) {
        const FrameSocket& socket = *entry.second.socket;
        const ULONGLONG since = socket.GetWaitingSince();
        return since != 0 && now - since >= kStalledMs ? socket.GetOldestQueued() : UINT64_MAX;
    };
    const auto furthest = std::ranges::min_element(m_members, {}, behind);
    if (furthest == m_members.end() || behind(*furthest) == UINT64_MAX) return false;
    Trace(furthest->first, L"the relay is full, and it has taken nothing sent to it for a long while.");
    Drop(furthest->first);
    return true;
}

// It is told, so that its host says that the meeting did not let it in rather than that it was lost.
void Relay::TurnAway(UINT_PTR socket) {
    m_closed.Count(CloseTally::Reason::TurnedAway);
    try {
        const FrameSocket::Outgoing refusal = FrameSocket::Frame(MakeJoinRefusedFrame());
        send(socket, refusal->data(), static_cast<int>(refusal->size()), 0);
    } catch (const std::bad_alloc&) {
        // It is closed untold.
    }
    closesocket(socket);
}

void Relay::OnClock() {
    m_listener.AcceptWaiting();
    CloseThoseThatDidNotAsk();
    m_closed.Write();
}

// The oldest come first, so the walk stops at the first that still has time.
void Relay::CloseThoseThatDidNotAsk() {
    const ULONGLONG now = GetTickCount64();
    while (!m_notAsked.empty()) {
        const MemberId oldest = *m_notAsked.begin();
        if (now - m_members.at(oldest).since < kAskMs) return;
        m_closed.Count(CloseTally::Reason::NotAskedInTime);
        Drop(oldest);
    }
}

void Relay::OnFrame(MemberId sender, std::string_view frame) {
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
        m_notAsked.erase(sender);
        SendDocument(*member.socket);
        DropFurthestBehind();
    } else {
        Change(sender, *message, frame);
    }
}

void Relay::Change(MemberId sender, const DocMessage& change, std::string_view frame) {
    // Made before the change is applied: a change that the others cannot be sent must not be kept.
    FrameSocket::Outgoing outgoing = Hold(frame, m_changeBytes);
    const std::vector<FrameSocket*> receivers = GetReceivers(sender);
    switch (m_document.Apply(change)) {
    case SharedDocument::Outcome::Applied:
        // Sending allocates nothing that can fail: a receiver that there is no room for is closed.
        ForgetPrint();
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

// The frame, counted for as long as the relay or any member has it.
FrameSocket::Outgoing Relay::Hold(std::string_view frame, const std::shared_ptr<size_t>& count) {
    FrameSocket::Outgoing made = FrameSocket::Frame(frame);
    if (!made) return nullptr;
    const size_t size = made->size();
    *count += size;
    // Should this throw, the deleter runs at once and takes the bytes off again.
    return {made.get(), [made, size, count](const std::string*) { *count -= size; }};
}

// What closing members could free: the changes, the printed parts of earlier revisions that joiners
// still take in, and what they have sent that waits to be handled. The document's own copy is part of its
// share.
size_t Relay::GetQueuedBytes() const {
    const size_t copy = m_document.GetSize().bytes;
    return *m_changeBytes + (*m_printedBytes > copy ? *m_printedBytes - copy : 0) + *m_receivedBytes;
}

void Relay::SendDocument(FrameSocket& socket) {
    if (m_documentParts.empty()) m_documentParts = PrintDocument();
    for (const FrameSocket::Outgoing& part : m_documentParts) socket.Send(part);
}

// The parts stay with the members that still have them queued, and a later print of the same bytes takes
// those rather than hold them twice: most changes leave most of the document as it was.
void Relay::ForgetPrint() {
    if (m_documentParts.empty()) return;
    m_earlierParts.assign(m_documentParts.begin(), m_documentParts.end());
    m_documentParts.clear();
}

FrameSocket::Outgoing Relay::MakePart(size_t total, size_t number, std::string_view piece) {
    const std::string frame = MakeDocumentPartFrame(total, number, piece);
    if (number < m_earlierParts.size()) {
        FrameSocket::Outgoing earlier = m_earlierParts[number].lock();
        // The length before the frame follows from the sizes.
        if (earlier && earlier->size() == FrameSocket::kLengthBytes + frame.size() &&
            earlier->ends_with(frame))
            return earlier;
    }
    return Hold(frame, m_printedBytes);
}

// Each piece of text goes as its frame is made, so that the text and its frames are never both whole.
std::vector<FrameSocket::Outgoing> Relay::PrintDocument() {
    std::vector<std::string> pieces = m_document.Print(kPartBytes);
    size_t total = 0;
    for (const std::string& piece : pieces) total += piece.size();
    std::vector<FrameSocket::Outgoing> parts;
    parts.reserve(pieces.size());
    for (size_t number = 0; number < pieces.size(); ++number) {
        parts.push_back(MakePart(total, number, pieces[number]));
        std::string().swap(pieces[number]);
    }
    return parts;
}

// A send drops a member that has stalled, so the map cannot be walked while sending.
std::vector<FrameSocket*> Relay::GetReceivers(MemberId sender) const {
    std::vector<FrameSocket*> receivers;
    receivers.reserve(m_members.size());
    for (const auto& [id, member] : m_members) {
        // The others will find this change in the document when they ask for it.
        if (id != sender && member.stage == Stage::HasDocument) receivers.push_back(member.socket.get());
    }
    return receivers;
}

// The one whose oldest unsent frame, or oldest part of a frame that it has not finished sending, is the
// oldest of all: a joiner that is taking in the document is not, nor a member that is sending a frame.
// Frames that the others share stay held until the last of them has taken them. The document's share is
// within the bound, and only the queues that a drop frees are weighed against the room left beside it.
void Relay::DropFurthestBehind() {
    m_peakHeldBytes = std::max(m_peakHeldBytes, GetHeldBytes());
    const size_t room = m_maxHeldBytes - std::min(m_maxHeldBytes, m_document.GetHeldBytes());
    while (GetQueuedBytes() > room && !m_members.empty()) {
        const auto furthest = std::ranges::min_element(
            m_members, {}, [](const auto& entry) { return entry.second.socket->GetOldestHeld(); });
        if (furthest->second.socket->GetOldestHeld() == UINT64_MAX) return;
        Trace(furthest->first,
              L"it is the furthest behind of the members, and the relay holds too much for them.");
        Drop(furthest->first);
    }
}

void Relay::Drop(MemberId member) {
    m_members.at(member).socket->Close();
    m_members.erase(member);
    m_notAsked.erase(member);
}
