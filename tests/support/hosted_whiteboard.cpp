#include "support/hosted_whiteboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "foundation/text.h"
#include "support/pump.h"

namespace {

BOOL CALLBACK Collect(HWND window, LPARAM windows) {
    reinterpret_cast<std::vector<HWND>*>(windows)->push_back(window);
    return TRUE;
}

std::vector<HWND> Descendants(HWND parent) {
    std::vector<HWND> windows;
    EnumChildWindows(parent, Collect, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

}  // namespace

int CountWindowsOf(HMODULE module) {
    std::vector<HWND> tops;
    EnumThreadWindows(GetCurrentThreadId(), Collect, reinterpret_cast<LPARAM>(&tops));
    const auto isIts = [module](HWND window) {
        return GetClassLongPtrW(window, GCLP_HMODULE) == reinterpret_cast<ULONG_PTR>(module);
    };
    auto count = std::ranges::count_if(tops, isIts);
    for (HWND top : tops) count += std::ranges::count_if(Descendants(top), isIts);
    return static_cast<int>(count);
}

HostedWhiteboard::HostedWhiteboard(TestMeeting& meeting)
    : session(meeting),
      component(module.Create<IWMultiWhiteBoard>(CLSID_MultiWhiteBoard, IID_IWMultiWhiteBoard, host)) {
    if (!component) throw std::runtime_error("the DLL makes no whiteboard");
    // A board that comes up under the real pointer hears it move, and one with the right to lead moves its
    // pointer dot there, once it has been up a moment: only on a slow start. Wine believes that the pointer
    // starts at (0, 0), where it is not.
    SetCursorPos(kPosition.right + kPointerMargin, kPosition.bottom + kPointerMargin);
    // Without it the component would be made a window of its own, and a failure would look like the module's.
    if (!CreateEx({.name = L"WhiteboardHost"}, {.style = WS_POPUP | WS_CLIPCHILDREN, .rect = kPosition}))
        throw std::runtime_error("the host's window could not be made, " + ToUtf8(DescribeWindowFailure()));
    // Wine hands a window that is shown active to the window manager, and without one waits for it at the
    // end.
    ShowWindow(SW_SHOWNA);
}

HostedWhiteboard::~HostedWhiteboard() {
    component.Reset();
    EXPECT_EQ(CountWindowsOf(module.Handle()), 0);
    EXPECT_EQ(host.OutstandingReferences(), 0);
    EXPECT_EQ(session.References() + files.References(), 0);
    EXPECT_EQ(files.OpenTransfers(), 0);
    EXPECT_FALSE(session.IsOpen());
    EXPECT_EQ(session.UnfreedEvents(), 0U);
    EXPECT_EQ(session.misuses, 0);
    DestroyWindow();
}

HRESULT HostedWhiteboard::SetContext() {
    const StatusNotifyTarget status{
        .kind = StatusNotifyTarget::Kind::Window, .window = m_hWnd, .message = kStatusMessage, .reserved = 0};
    return component->SetContext(&session, &files, &status);
}

HRESULT HostedWhiteboard::Create(WBMode mode) {
    const GUID meeting{1, 2, 3, {4}};
    return component->Create(m_hWnd, mode, &meeting, 11, 22, 4711, "relay", kHostMessage);
}

void HostedWhiteboard::Start(WBMode mode) {
    ASSERT_EQ(SetContext(), S_OK);
    // On a busy machine the trace is all that tells one failure from another.
    ASSERT_EQ(Create(mode), S_OK) << "The module traced " << testing::PrintToString(host.trace.lines);
    component->SetPosition(&kPosition, FALSE);
    if (mode == WBMode::Meeting) component->SetRights(BoardRights::All);
    PumpMessages();
    notices.clear();
    session.sent.clear();
}

HWND HostedWhiteboard::Part(std::wstring_view className) const {
    for (HWND window : Descendants(m_hWnd)) {
        wchar_t name[64]{};
        GetClassNameW(window, name, std::size(name));
        if (IsWindowVisible(window) && name == className) return window;
    }
    return nullptr;
}

void HostedWhiteboard::Drag(const std::vector<POINT>& path) const {
    const auto send = [view = BoardWindow()](UINT message, WPARAM buttons, POINT point) {
        SendMessageW(view, message, buttons, MAKELPARAM(point.x, point.y));
    };
    send(WM_LBUTTONDOWN, MK_LBUTTON, path.front());
    for (const POINT point : std::span(path).subspan(1)) send(WM_MOUSEMOVE, MK_LBUTTON, point);
    send(WM_LBUTTONUP, 0, path.back());
}

LRESULT HostedWhiteboard::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case kHostMessage: OnNotification(static_cast<HostNotification>(wParam), lParam); return 0;
    case kStatusMessage: statuses.push_back(static_cast<SessionStatusCode>(wParam)); return 0;
    default: return CWnd::WindowProc(message, wParam, lParam);
    }
}

void HostedWhiteboard::OnNotification(HostNotification code, LPARAM datum) {
    if (code == HostNotification::BoardAdded) {
        const auto& added = *reinterpret_cast<const BoardAddedNotice*>(datum);
        titles[added.boardId] = added.title;
        Notify(Added(added.boardId));
    } else if (code == HostNotification::MessageRequest) {
        Notify({code, messageBoxes.emplace_back(*reinterpret_cast<const MessageBoxRequest*>(datum)).type});
    } else {
        Notify({code, static_cast<BoardId>(datum)});
    }
}
