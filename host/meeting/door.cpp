#include "host/meeting/door.h"

#include <winsock2.h>

#include <algorithm>

namespace {

// Under a crowd the door is looked at after so many arrivals; otherwise its clock looks, soon enough
// for a joiner not to notice.
constexpr size_t kArrivalsPerLook = 64;
constexpr UINT kLookMs = 10;
constexpr UINT_PTR kTimer = 1;
constexpr UINT_PTR kPostedLook = 2;

// Whether the connection has sent something, once the system says that it can be read. One that has ended
// or failed has not, and never will.
bool HasSpoken(UINT_PTR socket) {
    char first = 0;
    return recv(socket, &first, 1, MSG_PEEK) == 1;
}

}  // namespace

Door::Door(std::function<void(UINT_PTR)> onSpoken) : m_onSpoken(std::move(onSpoken)) {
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

// Everyone's first bytes are looked for before anyone is turned away for the crowd.
void Door::Look() {
    m_addedSinceLook = 0;
    m_lastLook = GetTickCount64();
    if (m_waiting.empty()) return Tick(false);
    std::vector<WSAPOLLFD> polled;
    std::vector<Waiting> silent;
    std::vector<UINT_PTR> spoken;
    try {
        polled.reserve(m_waiting.size());
        silent.reserve(m_waiting.size());
        spoken.reserve(m_waiting.size());
    } catch (const std::bad_alloc&) {
        // When there is no room to look, the crowd's oldest go and the rest wait for the next look.
        return TurnAwayTheOldest();
    }
    for (const Waiting& waiting : m_waiting) polled.push_back({waiting.socket, POLLRDNORM, 0});
    if (WSAPoll(polled.data(), static_cast<ULONG>(polled.size()), 0) < 0) return;

    const ULONGLONG now = GetTickCount64();
    for (size_t i = 0; i < polled.size(); ++i) {
        const Waiting& waiting = m_waiting[i];
        if (polled[i].revents == 0 && now - waiting.since < kSilenceMs) {
            silent.push_back(waiting);
        } else if ((polled[i].revents & POLLRDNORM) && HasSpoken(waiting.socket)) {
            spoken.push_back(waiting.socket);
        } else {
            closesocket(waiting.socket);
        }
    }
    m_waiting.swap(silent);
    if (m_waiting.size() >= kMaxWaiting) TurnAwayTheOldest();
    Tick(!m_waiting.empty());
    if (!m_waiting.empty()) LookAfterTheQueue();
    for (const UINT_PTR socket : spoken) m_onSpoken(socket);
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
