// The host's message loop, for tests.
#pragma once

#include <windows.h>

#include <functional>

// Handles what is in the queue, paints included.
void PumpMessages();

// Pumps until the condition holds. False when it still does not after the limit.
[[nodiscard]] bool PumpUntil(const std::function<bool()>& condition, DWORD limitMs = 30000);

// Runs `action` from inside whatever message loop is running once the condition holds, such as a modal
// dialog's. It runs at most once, and not after this is gone.
class WhenPumping {
public:
    WhenPumping(std::function<bool()> condition, std::function<void()> action);
    WhenPumping(const WhenPumping&) = delete;
    WhenPumping& operator=(const WhenPumping&) = delete;
    ~WhenPumping();

    bool HasRun() const { return m_hasRun; }

private:
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR timer, DWORD);

    std::function<bool()> m_condition;
    std::function<void()> m_action;
    UINT_PTR m_timer;
    bool m_hasRun = false;
};
