#include "support/pump.h"

#include <map>

namespace {

constexpr UINT kPollMs = 10;

// What is in the queue, for at most a slice of time: a queue that never empties, as under a flood of
// connections, must not keep a condition from being looked at.
void PumpSlice() {
    const DWORD start = GetTickCount();
    MSG message;
    while (GetTickCount() - start < kPollMs && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

std::map<UINT_PTR, WhenPumping*> g_waiting;

}  // namespace

void PumpMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

bool PumpUntil(const std::function<bool()>& condition, DWORD limitMs) {
    const DWORD start = GetTickCount();
    for (PumpSlice(); !condition(); PumpSlice()) {
        if (GetTickCount() - start > limitMs) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, kPollMs, QS_ALLINPUT);
    }
    return true;
}

WhenPumping::WhenPumping(std::function<bool()> condition, std::function<void()> action)
    : m_condition(std::move(condition)),
      m_action(std::move(action)),
      m_timer(SetTimer(nullptr, 0, kPollMs, OnTimer)) {
    g_waiting[m_timer] = this;
}

WhenPumping::~WhenPumping() {
    KillTimer(nullptr, m_timer);
    g_waiting.erase(m_timer);
}

void CALLBACK WhenPumping::OnTimer(HWND, UINT, UINT_PTR timer, DWORD) {
    const auto found = g_waiting.find(timer);
    if (found == g_waiting.end()) return;
    WhenPumping& self = *found->second;
    if (self.m_hasRun || !self.m_condition()) return;
    self.m_hasRun = true;
    self.m_action();
}
