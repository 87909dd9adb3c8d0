// The whiteboard component of the built DLL in a host's window, with the host's services stood in for.
#pragma once

#include <map>
#include <string_view>

#include "classlib/wnd.h"
#include "support/loaded_module.h"
#include "support/notice.h"
#include "support/recording_file_service.h"
#include "support/test_host.h"
#include "support/test_session.h"

class HostedWhiteboard : private CWnd, public NoticeLog {
public:
    static constexpr UINT kHostMessage = WM_APP + 1;
    static constexpr UINT kStatusMessage = WM_APP + 2;
    static constexpr RECT kPosition{0, 0, 900, 700};
    // How far from the window the real pointer rests.
    static constexpr LONG kPointerMargin = 50;

    // Makes the component, but calls nothing on it.
    explicit HostedWhiteboard(TestMeeting& meeting);
    // Releases it, and checks that it left no window and holds nothing of the host's.
    ~HostedWhiteboard() override;

    IWMultiWhiteBoard* operator->() const { return component.Get(); }

    HRESULT SetContext();
    HRESULT Create(WBMode mode);
    // Up to where a user can work, in a meeting with all rights. The notices on the way are forgotten.
    void Start(WBMode mode = WBMode::StandAlone);

    HWND HostWindow() const { return m_hWnd; }
    // The view of the board that is shown, or null.
    HWND BoardWindow() const { return Part(L"WBView"); }
    // A shown window of the whiteboard's of that class, or null.
    HWND Part(std::wstring_view className) const;
    // With the mouse, in that view's client coordinates.
    void Drag(const std::vector<POINT>& path) const;

    TestHost host;
    RecordingFileService files;
    TestSession session;
    LoadedModule module;
    ComPtr<IWMultiWhiteBoard> component;

    std::map<BoardId, std::wstring> titles;
    std::vector<MessageBoxRequest> messageBoxes;
    std::vector<SessionStatusCode> statuses;

private:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnNotification(HostNotification code, LPARAM datum);
};

// The windows of this thread, at every level, whose class a module registered.
int CountWindowsOf(HMODULE module);
