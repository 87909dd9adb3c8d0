#include "host/meeting/door.h"

#include <winsock2.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Under a crowd the door is looked at after so many arrivals; otherwise its clock looks, soon enough
// for a joiner not to notice.
constexpr size_t kArrivalsPerLook = 64;
constexpr UINT kLookMs = 10;
constexpr UINT_PTR kTimer = 1;
constexpr UINT_PTR kPostedLook = 2;

// More than a join's frame: a first frame longer than this is for the relay to judge.
constexpr int kPeekBytes = 256;
constexpr int kLengthBytes = 4;

enum class Said { Nothing, Part, Frame, Ended };

// What the connection has sent, once the system says that it can be read. One that has ended or failed
// has sent nothing and never will.
Said Peek(UINT_PTR socket) {
    char bytes[kPeekBytes];
    const int got = recv(socket, bytes, kPeekBytes, MSG_PEEK);
    if (got <= 0) return Said::Ended;
    if (got < kLengthBytes) return Said::Part;
    uint32_t length = 0;
    std::memcpy(&length, bytes, kLengthBytes);
    return got == kPeekBytes || static_cast<uint32_t>(got - kLengthBytes) >= length ? Said::Frame
                                                                                    : Said::Part;
}

}  // namespace

Door::Door(std::function<void(UINT_PTR)> onFirstFrame) : m_onFirstFrame(std::move(onFirstFrame)) {
    m_clock.Create(L"ZeloHostDoorClock", L"");
}

Door::~Door() {
    for (const Waiting& waiting : m_waiting) closesocket(waiting.socket);
}

void Door::Add(UINT_PTR socket) noexcept {
    // A member that inherited a connection would keep it open after the relay has gone.
    SetHandleInformation(reinterpret_cast<HANDLE>(socket), HANDLE_FLAG_INHERIT, 0);
    try {
        m_waiting.push_back({socket, GetTickCount64()});
    } catch (const std::bad_alloc&) {
        closesocket(socket);
        return;
    }
    Tick(true);
    LookAfterTheQueue();
    // A look costs what waits, so a crowd is looked at less often as it grows.
    const size_t lookEvery = std::max(kArrivalsPerLook, m_waiting.size() / 4);
    if (++m_addedSinceLook >= lookEvery || m_waiting.size() >= kMaxWaiting) Look();
}

// Everyone's first frame is looked for before anyone is turned away for the crowd.
void Door::Look() {
    m_addedSinceLook = 0;
    m_lastLook = GetTickCount64();
    if (m_waiting.empty()) return Tick(false);
    std::vector<WSAPOLLFD> polled;
    std::vector<Waiting> kept;
    std::vector<UINT_PTR> framed;
    try {
        polled.reserve(m_waiting.size());
        kept.reserve(m_waiting.size());
        framed.reserve(m_waiting.size());
    } catch (const std::bad_alloc&) {
        // When there is no room to look, the crowd's oldest go and the rest wait for the next look.
        return TurnAwayTheOldest();
    }
    for (const Waiting& waiting : m_waiting) polled.push_back({waiting.socket, POLLRDNORM, 0});
    if (WSAPoll(polled.data(), static_cast<ULONG>(polled.size()), 0) < 0) return;

    const ULONGLONG now = GetTickCount64();
    for (size_t i = 0; i < polled.size(); ++i) {
        const Waiting& waiting = m_waiting[i];
        const bool inTime = now - waiting.since < kSilenceMs;
        const Said said = polled[i].revents == 0           ? Said::Nothing
                          : polled[i].revents & POLLRDNORM ? Peek(waiting.socket)
                                                           : Said::Ended;
        if (said == Said::Frame) {
            framed.push_back(waiting.socket);
        } else if ((said == Said::Nothing || said == Said::Part) && inTime) {
            kept.push_back(waiting);
        } else {
            closesocket(waiting.socket);
        }
    }
    m_waiting.swap(kept);
    if (m_waiting.size() >= kMaxWaiting) TurnAwayTheOldest();
    Tick(!m_waiting.empty());
    if (!m_waiting.empty()) LookAfterTheQueue();
    for (const UINT_PTR socket : framed) m_onFirstFrame(socket);
}

// A look that was posted waits its turn again when the door was looked at lately. A look costs what
// waits, so a crowd is looked at less often.
void Door::OnClock(UINT_PTR which) {
    if (which == kPostedLook) {
        m_lookPosted = false;
        const ULONGLONG spacing = kLookMs * std::max<size_t>(1, m_waiting.size() / kArrivalsPerLook);
        if (GetTickCount64() - m_lastLook < spacing) return LookAfterTheQueue();
    }
    Look();
}

// Half of the door, so that a crowd is turned away in a few large steps rather than one by one.
void Door::TurnAwayTheOldest() {
    const auto end = m_waiting.end() - static_cast<ptrdiff_t>(std::min(m_waiting.size(), kMaxWaiting / 2));
    for (auto waiting = m_waiting.begin(); waiting != end; ++waiting) closesocket(waiting->socket);
    m_waiting.erase(m_waiting.begin(), end);
}

// The clock's messages come only when the queue is empty, which a busy member can keep it from being. Then
// the door is looked at again behind what is queued.
void Door::LookAfterTheQueue() {
    if (m_lookPosted || !(HIWORD(GetQueueStatus(QS_POSTMESSAGE)) & QS_POSTMESSAGE)) return;
    m_lookPosted = PostMessageW(m_clock.GetSafeHwnd(), WM_TIMER, kPostedLook, 0);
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
