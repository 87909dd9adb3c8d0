#include "host/meeting/door.h"

#include <winsock2.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "host/meeting/doc_message.h"
#include "host/meeting/frame_socket.h"

namespace {

// Under a crowd the newest are looked at after Door::kPerLook arrivals; otherwise the door's clock looks,
// soon enough for a joiner not to notice.
constexpr UINT kLookMs = 10;
constexpr UINT_PTR kTimer = 1;
constexpr UINT_PTR kPostedLook = 2;

constexpr size_t kLengthBytes = sizeof(uint32_t);
constexpr size_t kMostReceived = kLengthBytes + Door::kMaxFirstFrameBytes;

}  // namespace

Door::Door(std::function<void(UINT_PTR, std::string)> onJoin) : m_onJoin(std::move(onJoin)) {
    m_clock.Create(L"ZeloHostDoorClock", L"");
}

Door::~Door() {
    for (const Waiting& waiting : m_waiting) closesocket(waiting.socket);
}

// The relay starts its members before it accepts anything, and one let in is kept from them as a member, so
// a connection at the door costs no more than its accept and its close.
void Door::Add(UINT_PTR socket) noexcept {
    try {
        m_waiting.push_back({socket, GetTickCount64(), {}});
    } catch (const std::bad_alloc&) {
        closesocket(socket);
        return;
    }
    Tick(true);
    LookAfterTheQueue();
    if (m_waiting.size() >= kMaxWaiting) return TurnAwayTheOldest();
    if (++m_newcomers < kPerLook) return;
    // A joiner speaks as soon as it has connected, so under a crowd the newest are looked at first, each
    // once: a look costs what it looks at.
    const size_t newcomers = std::exchange(m_newcomers, 0);
    Look(m_waiting.size() - std::min(newcomers, m_waiting.size()), m_waiting.size(), false);
}

// What has come since the last look. Once read, it is told of no more until more comes, so a connection
// costs one read each time it speaks, however long it waits.
Door::Heard Door::Read(Waiting& waiting) {
    char bytes[kMostReceived];
    const int got = recv(waiting.socket, bytes, static_cast<int>(kMostReceived - waiting.received.size()), 0);
    if (got < 0 && WSAGetLastError() == WSAEWOULDBLOCK) return Heard::Part;
    // One that has ended or failed has sent all it ever will.
    if (got <= 0) return Heard::Refused;
    try {
        waiting.received.append(bytes, got);
    } catch (const std::bad_alloc&) {
        return Heard::Refused;
    }
    return Judge(waiting.received);
}

// A member's first frame is its join. One longer than a join could be is refused before it is whole.
Door::Heard Door::Judge(const std::string& received) {
    if (received.size() < kLengthBytes) return Heard::Part;
    uint32_t length = 0;
    std::memcpy(&length, received.data(), kLengthBytes);
    if (length > kMaxFirstFrameBytes) return Heard::Refused;
    if (received.size() - kLengthBytes < length) return Heard::Part;
    const std::optional<DocMessage> message =
        DocMessage::Parse(std::string_view(received).substr(kLengthBytes, length));
    return message && message->type == DocMessage::Type::Join ? Heard::Join : Heard::Refused;
}

// Reads what those from `first` to `last` have sent, lets in each whose join has come and closes those
// that are done; the rest wait on, unless they are being turned away.
void Door::Look(size_t first, size_t last, bool turnAway) {
    if (first == last) return Tick(!m_waiting.empty());
    m_mostLookedAt = std::max(m_mostLookedAt, last - first);
    std::vector<WSAPOLLFD> polled;
    std::vector<Waiting> joined;
    try {
        polled.reserve(last - first);
        joined.reserve(last - first);
    } catch (const std::bad_alloc&) {
        return LookFailed(first, last, turnAway);
    }
    for (size_t i = first; i < last; ++i) polled.push_back({m_waiting[i].socket, POLLRDNORM, 0});
    if (WSAPoll(polled.data(), static_cast<ULONG>(polled.size()), 0) < 0)
        return LookFailed(first, last, turnAway);

    const ULONGLONG now = GetTickCount64();
    for (size_t i = first; i < last; ++i) {
        Waiting& waiting = m_waiting[i];
        // An end or a failure is told too. One that has nothing left to read has ended, and costs no read.
        const SHORT told = polled[i - first].revents;
        const Heard heard = told == 0 ? Heard::Part : (told & POLLRDNORM) ? Read(waiting) : Heard::Refused;
        if (heard == Heard::Join) {
            joined.push_back(std::exchange(waiting, {INVALID_SOCKET, 0, {}}));
        } else if (heard == Heard::Refused || turnAway || now - waiting.since >= kSilenceMs) {
            CloseAt(i);
        }
    }
    std::erase_if(m_waiting, [](const Waiting& waiting) { return waiting.socket == INVALID_SOCKET; });
    Tick(!m_waiting.empty());
    for (Waiting& waiting : joined) m_onJoin(waiting.socket, std::move(waiting.received));
}

// Everyone, now and then, a few at each look: a joiner that spoke late, and those that have waited too
// long. The more each look takes, the longer between them, so that they take a bounded share of the time.
void Door::OnClock(UINT_PTR which) {
    if (which == kPostedLook) m_lookPosted = false;
    FrameSocket::HandleQueued();
    const size_t few = std::min(m_waiting.size(), kPerClockLook);
    const ULONGLONG spacing = kLookMs * std::max<size_t>(1, few / kPerLook);
    if (GetTickCount64() - m_lastLook < spacing) {
        if (which == kPostedLook) LookAfterTheQueue();
        return;
    }
    m_lastLook = GetTickCount64();
    if (m_nextOnClock >= m_waiting.size()) m_nextOnClock = 0;
    const size_t first = m_nextOnClock;
    const size_t last = first + std::min(m_waiting.size() - first, kPerClockLook);
    const size_t before = m_waiting.size();
    Look(first, last, false);
    // Those that the look let in or closed were among these, so the rest move up by as many.
    m_nextOnClock = last - (before - m_waiting.size());
    if (!m_waiting.empty()) LookAfterTheQueue();
}

// A crowd is turned away in steps, and the members take their turns between them. Each is read first, and
// one whose join has come is let in.
void Door::TurnAwayTheOldest() {
    // Under a crowd that fills the door often, each is read in one of these, so the clock need not.
    m_lastLook = GetTickCount64();
    Look(0, std::min(m_waiting.size(), kTurnedAwayTogether), true);
}

// Those that were to be turned away go unread, so that the door stays bounded; the others wait for the
// next look.
void Door::LookFailed(size_t first, size_t last, bool turnAway) {
    if (!turnAway) return;
    for (size_t i = first; i < last; ++i) CloseAt(i);
    m_waiting.erase(m_waiting.begin() + static_cast<ptrdiff_t>(first),
                    m_waiting.begin() + static_cast<ptrdiff_t>(last));
}

// The clock's messages come only when the queue is empty, which a busy member can keep it from being. Then
// the door is looked at again behind what is queued.
void Door::LookAfterTheQueue() {
    if (m_lookPosted || !(HIWORD(GetQueueStatus(QS_POSTMESSAGE)) & QS_POSTMESSAGE)) return;
    m_lookPosted = PostMessageW(m_clock.GetSafeHwnd(), WM_TIMER, kPostedLook, 0);
}

void Door::CloseAt(size_t index) {
    closesocket(std::exchange(m_waiting[index].socket, INVALID_SOCKET));
    ++m_closedCount;
}

void Door::Tick(bool on) {
    if (m_ticking == on) return;
    m_ticking = on;
    if (on) {
        SetTimer(m_clock.GetSafeHwnd(), kTimer, kLookMs, nullptr);
    } else {
        KillTimer(m_clock.GetSafeHwnd(), kTimer);
    }
}
