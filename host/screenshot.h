// Takes a picture of host windows once they have nothing left to do.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "classlib/notify_window.h"

// Asked of a host window. It answers its number of boards plus 1, or 0 while it joins, converts or transfers.
inline constexpr UINT WM_HOST_QUERY_SETTLED = WM_APP + 1;

// Closes the windows afterwards.
class Screenshot {
public:
    // `findWindows` answers none until all are there.
    Screenshot(std::wstring path, std::function<std::vector<HWND>()> findWindows);

    bool WasSaved() const { return m_saved; }

private:
    void Poll();

    std::wstring m_path;
    std::function<std::vector<HWND>()> m_findWindows;
    CNotifyWindow m_timer;
    int m_polls = 0;
    int m_quietPolls = 0;
    bool m_saved = false;
};
