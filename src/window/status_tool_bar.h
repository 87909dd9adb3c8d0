// The strip along the bottom of the frame: what the shown board is busy with, and how far it has got.
#pragma once

#include <optional>

#include "classlib/wnd.h"

class WBStatusToolBar : public CWnd {
public:
    bool Create(HWND parent);
    void StopTimer() const;

    // While this is empty, the progress is hidden too.
    void SetStatusText(const std::wstring& text);
    // Dots run from 0 up to 99. A negative number leaves them as they are.
    void SetProgress(int percent);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void RecalcLayout();
    void OnPaint() const;
    void DrawContent(HDC dc) const;
    void OnTimer(UINT_PTR timer);

    RECT m_statusArea{};
    RECT m_progressArea{};
    RECT m_dotsArea{};
    std::wstring m_statusText;
    std::optional<int> m_percent;  // Put into words when painted, in the language of that moment.
    bool m_dotsShown = false;
    size_t m_dotCount = 1;
};
