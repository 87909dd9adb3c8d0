/*
 * A timer polls the windows until they have agreed for several ticks in a row, then copies their
 * part of the screen into a file. Success, failure and running out of polls all end the same way:
 * the timer goes and the windows are asked to close.
 */
#include "host/screenshot.h"

#include <algorithm>

#include "host/png.h"
#include "host/system.h"

namespace {

constexpr UINT kPollMs = 100;
// A message between two members is on its way unseen by both, so the quiet has to last a while.
constexpr int kQuietPolls = 8;
// At 100 ms each, about three minutes, or longer when windows are slow to answer.
constexpr int kMaxPolls = 1800;

bool AllSettledAlike(const std::vector<HWND>& windows) {
    std::vector<DWORD_PTR> answers;
    for (const HWND window : windows) {
        // A window that does not answer in time leaves its zero, which counts as busy.
        SendMessageTimeoutW(window, WM_HOST_QUERY_SETTLED, 0, 0, SMTO_BLOCK, kPollMs,
                            &answers.emplace_back());
    }
    // Answers 3, 3 pass; 3, 4 do not, as one member still lacks a board.
    return !answers.empty() && answers[0] != 0 &&
           std::ranges::count(answers, answers[0]) == std::ssize(answers);
}

bool SavePicture(const std::vector<HWND>& windows, const std::wstring& path) {
    RECT area{};
    for (const HWND window : windows) {
        RECT rect{};
        // Coordinates can be negative on a screen left of the main one. UnionRect ignores the
        // empty area of the first round.
        GetWindowRect(window, &rect);
        UnionRect(&area, &area, &rect);
    }
    const CClientDC screen(nullptr);
    CBitmapDC copy(screen, SizeOf(area));
    return BitBlt(copy, 0, 0, Width(area), Height(area), screen, area.left, area.top, SRCCOPY) &&
           SavePng(copy.TakeBitmap(), path);
}

}  // namespace

Screenshot::Screenshot(std::wstring path, std::function<std::vector<HWND>()> findWindows)
    : m_path(std::move(path)),
      m_findWindows(std::move(findWindows)),
      m_timer(WM_TIMER, [this](WPARAM, LPARAM) {
          Poll();
          return 0;
      }) {
    m_timer.Create(L"ZeloHostTimer", L"");
    SetTimer(m_timer.GetSafeHwnd(), 1, kPollMs, nullptr);
}

void Screenshot::Poll() {
    const std::vector<HWND> windows = m_findWindows();
    m_quietPolls = AllSettledAlike(windows) ? m_quietPolls + 1 : 0;
    const bool settled = m_quietPolls >= kQuietPolls;
    if (!settled && ++m_polls < kMaxPolls) return;

    m_timer.DestroyWindow();
    m_saved = settled && SavePicture(windows, m_path);
    if (!m_saved)
        PrintError(settled ? L"Could not write " + m_path + L'\n' : L"The boards never came to rest.\n");
    for (const HWND window : windows) PostMessageW(window, WM_CLOSE, 0, 0);
    // Without windows, no closing can end the message loop, so it is ended here.
    if (windows.empty()) PostQuitMessage(1);
}
