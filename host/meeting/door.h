// The relay's door: connections that have been accepted and have not sent a whole first frame yet.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "classlib/notify_window.h"

// Until its first frame is whole a connection is a bare socket, and one look at many of them reads what
// each has sent since the last, so that a crowd that never joins costs the same to hold and to turn away
// whatever it says. A first frame that is a join is let in at once and is never turned away for the crowd;
// any other first frame is turned away at once. When there are too many, the oldest of the others go.
class Door {
public:
    // How long a connection may wait for its first frame to be whole, and how many may wait at once.
    static constexpr ULONGLONG kSilenceMs = 5000;
    static constexpr size_t kMaxWaiting = 2048;
    // How many of the newest are looked at together under a crowd.
    static constexpr size_t kPerLook = 64;
    // How many the clock looks at in one turn, going round them all: a look at all of a full door took
    // 60-165 ms of the relay's one thread on a busy machine, and every member's change waited for it.
    static constexpr size_t kPerClockLook = 128;
    // How many of the oldest are turned away together when there are too many: few enough to let the
    // members take their turns between, and enough that a crowd does not make the door poll at every
    // arrival, which slows it until honest connects are dropped by the system.
    static constexpr size_t kTurnedAwayTogether = 128;
    // Far more than a join's frame, which is 29 bytes.
    static constexpr uint32_t kMaxFirstFrameBytes = 256;

    // Each connection whose first frame is a join goes to `onJoin` with all that it has sent, that frame
    // first; it owns the socket from then on.
    explicit Door(std::function<void(UINT_PTR socket, std::string received)> onJoin);
    Door(const Door&) = delete;
    Door& operator=(const Door&) = delete;
    ~Door();

    // A connection that there is no room for is closed.
    void Add(UINT_PTR socket) noexcept;
    size_t GetWaitingCount() const { return m_waiting.size(); }
    // Those that it has closed since it started.
    uint64_t GetClosedCount() const { return m_closedCount; }
    // The most connections that one look has read: each look is a turn of the thread, which costs what it
    // looks at.
    size_t GetMostLookedAt() const { return m_mostLookedAt; }

private:
    enum class Heard { Part, Join, Refused };

    struct Waiting {
        UINT_PTR socket;
        ULONGLONG since;
        std::string received;  // Its first frame so far, length and all.
    };

    static Heard Read(Waiting& waiting);
    static Heard Judge(const std::string& received);
    void Look(size_t first, size_t last, bool turnAway);
    void TurnAwayTheOldest();
    void CloseAt(size_t index);
    void LookFailed(size_t first, size_t last, bool turnAway);
    void LookAfterTheQueue();
    void Tick(bool on);
    void OnClock(UINT_PTR which);

    std::function<void(UINT_PTR, std::string)> m_onJoin;
    std::vector<Waiting> m_waiting;  // Oldest first.
    size_t m_newcomers = 0;          // Arrived since the last look at them.
    uint64_t m_closedCount = 0;
    size_t m_mostLookedAt = 0;
    bool m_ticking = false;
    bool m_lookPosted = false;
    ULONGLONG m_lastLook = 0;
    size_t m_nextOnClock = 0;  // Where the clock's next look begins, from the oldest.
    CNotifyWindow m_clock{WM_TIMER, [this](WPARAM which, LPARAM) {
                              OnClock(which);
                              return 0;
                          }};
};
