// The relay's door: connections that have been accepted and have not sent a whole first frame yet.
#pragma once

#include <functional>
#include <vector>

#include "classlib/notify_window.h"

// Until its first frame is whole a connection is a bare socket, and one look at all of them finds those
// whose frame has come, so that a crowd that never joins costs little to hold and to turn away, whether it
// says nothing or only a part. A connection whose first frame has come is let in at once and is never
// turned away for the crowd: when there are too many, the oldest of the others go.
class Door {
public:
    // How long a connection may wait for its first frame to be whole, and how many may wait at once.
    static constexpr ULONGLONG kSilenceMs = 5000;
    static constexpr size_t kMaxWaiting = 2048;

    // Each connection whose first frame has come goes to `onFirstFrame`, which owns its socket from then on.
    explicit Door(std::function<void(UINT_PTR socket)> onFirstFrame);
    Door(const Door&) = delete;
    Door& operator=(const Door&) = delete;
    ~Door();

    // A connection that there is no room for is closed.
    void Add(UINT_PTR socket) noexcept;
    size_t GetWaitingCount() const { return m_waiting.size(); }

private:
    struct Waiting {
        UINT_PTR socket;
        ULONGLONG since;
    };

    void Look();
    void TurnAwayTheOldest();
    void LookAfterTheQueue();
    void Tick(bool on);
    void OnClock(UINT_PTR which);

    std::function<void(UINT_PTR)> m_onFirstFrame;
    std::vector<Waiting> m_waiting;  // Oldest first.
    size_t m_addedSinceLook = 0;
    bool m_ticking = false;
    bool m_lookPosted = false;
    ULONGLONG m_lastLook = 0;
    CNotifyWindow m_clock{WM_TIMER, [this](WPARAM which, LPARAM) {
                              OnClock(which);
                              return 0;
                          }};
};
