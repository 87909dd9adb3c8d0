#include "e2e/host_program.h"

#include <commctrl.h>
#include <dlgs.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

#include "foundation/paths.h"
#include "host/board_tabs.h"
#include "host/screenshot.h"
#include "support/keyboard.h"
#include "support/mouse.h"
#include "support/pump.h"
#include "support/start_process.h"
#include "window/commands.h"

namespace fs = std::filesystem;

namespace {

HWND FindVisibleBelow(HWND parent, const wchar_t* className) {
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[64]{};
        GetClassNameW(child, name, std::size(name));
        if (IsWindowVisible(child) && lstrcmpiW(name, className) == 0) return child;
        if (const HWND inner = FindVisibleBelow(child, className)) return inner;
    }
    return nullptr;
}

// Keys go to the focus of the window in front, which the host's thread moves there in its own time.
bool TakesTheKeys(HWND window) {
    GUITHREADINFO input{.cbSize = sizeof(input)};
    return GetForegroundWindow() == GetAncestor(window, GA_ROOT) &&
           GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &input) &&
           (input.hwndFocus == window || IsChild(window, input.hwndFocus));
}

// A button lights up and shows its tooltip in one step, and the light goes out with the tooltip.
bool ShowsATooltip(HWND window) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    HWND tip = nullptr;
    while ((tip = FindWindowExW(nullptr, tip, L"CToolTipWnd", nullptr))) {
        DWORD owner = 0;
        GetWindowThreadProcessId(tip, &owner);
        if (owner == process && IsWindowVisible(tip)) return true;
    }
    return false;
}

std::wstring TextOf(HWND window) {
    wchar_t text[512]{};
    SendMessageW(window, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text));
    return text;
}

// What the screen shows of that rectangle of the window's client area.
Canvas OnScreen(HWND window, RECT rect) {
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    Canvas shown(SizeOf(rect));
    BitBlt(shown.Dc(), 0, 0, Width(rect), Height(rect), CClientDC(nullptr), rect.left, rect.top, SRCCOPY);
    return shown;
}

// A dialog may have covered the window, and left it stale until painted afresh. What it has yet to paint is
// painted before this returns.
void Repaint(HWND window, MemberWindow::Paint paint) {
    const UINT invalidate = paint == MemberWindow::Paint::Afresh ? RDW_INVALIDATE | RDW_ERASE : 0;
    RedrawWindow(window, nullptr, nullptr, invalidate | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

}  // namespace

bool Eventually(const std::function<bool()>& condition) {
    return PumpUntil(condition, kPatienceMs);
}

MemberWindow::MemberWindow(const wchar_t* title, int boards) {
    EXPECT_TRUE(Eventually([&] { return IsWindowVisible(m_window = FindWindowW(L"ZeloHost", title)); }));
    EXPECT_TRUE(ComesToRestWith(boards));
}

bool MemberWindow::ComesToRestWith(int boards) const {
    return Eventually([&] { return SendMessageW(m_window, WM_HOST_QUERY_SETTLED, 0, 0) == boards + 1; });
}

bool MemberWindow::ComesToShow(POINT point, COLORREF color) const {
    return Eventually([&] { return Board().At(point.x, point.y) == color; });
}

bool MemberWindow::ComesToLookLike(const MemberWindow& other) const {
    return Eventually([&] { return Board().CountDifferences(other.Board()) == 0; });
}

Canvas MemberWindow::Board(Paint paint) const {
    const HWND view = Part(L"WBView");
    if (paint == Paint::Afresh) Repaint(view, paint);
    RECT rect{};
    GetClientRect(view, &rect);
    return OnScreen(view, rect);
}

Canvas MemberWindow::TabStrip(Paint paint) const {
    Repaint(m_window, paint);
    EXPECT_TRUE(Eventually([&] { return SendMessageW(m_window, WM_HOST_QUERY_SETTLED, 0, 0) != 0; }));
    RECT rect{};
    GetClientRect(m_window, &rect);
    rect.bottom = BoardTabs::kHeight;
    return OnScreen(m_window, rect);
}

// The message takes the left two thirds of the bar.
Canvas MemberWindow::StatusMessage() const {
    const HWND bar = Part(L"STATUSTOOLBAREX");
    RECT rect{};
    GetClientRect(bar, &rect);
    rect.right = rect.right * 2 / 3;
    return OnScreen(bar, rect);
}

void MemberWindow::Command(HostCommand command) const {
    PostMessageW(m_window, WM_COMMAND, static_cast<WPARAM>(command), 0);
}

void MemberWindow::ToggleDrawRight() const {
    SendMessageW(m_window, WM_COMMAND, static_cast<WPARAM>(HostCommand::ToggleDrawRight), 0);
}

void MemberWindow::SelectTab(int index) const {
    SendMessageW(Part(WC_TABCONTROLW), TCM_SETCURFOCUS, index, 0);
}

void MemberWindow::ClickMainButton(POINT point) const {
    SendMessageW(Part(L"CWBMainToolBarEx"), WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
}

// A user points at the button, sees it light up, clicks, sees it change and only then goes on. The pointer
// stays on the button meanwhile, so that the light neither comes nor goes: a change is the click taken.
void MemberWindow::ClickMainButtonWithTheMouse(POINT point) const {
    const HWND bar = Part(L"CWBMainToolBarEx");
    const RECT around{point.x - 8, point.y - 8, point.x + 8, point.y + 8};
    const auto look = [&] {
        Repaint(bar, Paint::AsLeft);
        return OnScreen(bar, around);
    };
    MoveMouse(bar, point);
    EXPECT_TRUE(Eventually([&] { return ShowsATooltip(bar); }));
    const Canvas lit = look();
    PressMouse();
    ReleaseMouse();
    EXPECT_TRUE(Eventually([&] { return look().CountDifferences(lit) > 0; }));
    MoveMouse(nullptr, {0, 0});
    EXPECT_TRUE(Eventually([&] { return !ShowsATooltip(bar); }));
}

// The wheel turns the view that has the focus, which a click gives it.
void MemberWindow::TurnWheelOverTheBoard(int notches) const {
    const HWND view = Part(L"WBView");
    SendMessageW(GetParent(Part(L"CWBDrawToolBarEx")), WM_COMMAND, CommandId::DragView, 0);
    ClickMouse(view, {10, 10});
    EXPECT_TRUE(Eventually([&] {
        GUITHREADINFO input{.cbSize = sizeof(input)};
        return GetGUIThreadInfo(GetWindowThreadProcessId(view, nullptr), &input) && input.hwndFocus == view;
    }));
    TurnWheel(notches);
}

void MemberWindow::ChooseZoomRow(int row) const {
    const HWND bar = Part(L"CWBMainToolBarEx");
    const HWND box = GetDlgItem(bar, CommandId::ZoomBox);
    SendMessageW(box, CB_SETCURSEL, row, 0);
    SendMessageW(bar, WM_COMMAND, MAKEWPARAM(CommandId::ZoomBox, CBN_SELENDOK),
                 reinterpret_cast<LPARAM>(box));
}

void MemberWindow::PressKey(UINT key) const {
    SendMessageW(Part(L"WBView"), WM_KEYDOWN, key, 1);
}

void MemberWindow::DrawLine(POINT from, POINT to) const {
    const HWND view = ViewWithLineTool();
    SendMessageW(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
    SendMessageW(view, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
}

// The display reports a move late, so the next step waits until the window has shown the last.
void MemberWindow::DrawLineWithTheMouse(POINT from, POINT to) const {
    const HWND view = ViewWithLineTool();
    MoveMouse(view, from);
    PressMouse();
    const auto holdsTheMouse = [view] {
        GUITHREADINFO input{.cbSize = sizeof(input)};
        return GetGUIThreadInfo(GetWindowThreadProcessId(view, nullptr), &input) && input.hwndCapture == view;
    };
    EXPECT_TRUE(Eventually(holdsTheMouse));
    // A busy host may take in the display's report of an earlier pointer place after the move, which takes
    // the line's end back there until the mouse moves again.
    EXPECT_TRUE(Eventually([&] {
        MoveMouse(view, to);
        return Board().At(to.x - 5, to.y) == kGreen;
    }));
    ReleaseMouse();
    EXPECT_TRUE(Eventually(std::not_fn(holdsTheMouse)));
}

void MemberWindow::Save(const std::wstring& path) const {
    ChooseFromTheMenu('B', 'S');
    AnswerFileDialog(path);
    EXPECT_TRUE(Eventually([&] { return Exists(path); }));
}

void MemberWindow::Open(const std::wstring& path) const {
    ChooseFromTheMenu('B', 'O');
    AnswerFileDialog(path);
}

std::wstring MemberWindow::TakeMessage() const {
    const HWND box = WaitForDialog();
    const std::wstring text = TextOf(GetDlgItem(box, 0xFFFF));
    EXPECT_TRUE(Eventually([&] { return TakesTheKeys(box); }));
    PressVirtualKey(VK_RETURN);
    EXPECT_TRUE(Eventually([&] { return !IsWindow(box); }));
    return text;
}

HWND MemberWindow::Part(const wchar_t* className) const {
    return FindVisibleBelow(m_window, className);
}

HWND MemberWindow::ViewWithLineTool() const {
    SendMessageW(GetParent(Part(L"CWBDrawToolBarEx")), WM_COMMAND, CommandId::Line, 0);
    return Part(L"WBView");
}

HWND MemberWindow::WaitForDialog() const {
    HWND dialog = nullptr;
    EXPECT_TRUE(Eventually([&] {
        while ((dialog = FindWindowExW(nullptr, dialog, L"#32770", nullptr))) {
            if (IsWindowVisible(dialog) && GetWindow(dialog, GW_OWNER) == m_window) break;
        }
        return dialog != nullptr;
    }));
    return dialog;
}

void MemberWindow::ChooseFromTheMenu(WORD menu, WORD entry) const {
    SetForegroundWindow(m_window);
    EXPECT_TRUE(Eventually([&] { return TakesTheKeys(m_window); }));
    PressVirtualKeyWith(VK_MENU, menu);
    EXPECT_TRUE(Eventually([] { return IsWindowVisible(FindWindowW(L"#32768", nullptr)); }));
    PressVirtualKey(entry);
}

// The name box may hold a proposed name, which the typed path replaces.
void MemberWindow::AnswerFileDialog(const std::wstring& path) const {
    const HWND dialog = WaitForDialog();
    const HWND nameBox = GetDlgItem(dialog, GetDlgItem(dialog, cmb13) ? cmb13 : edt1);
    EXPECT_TRUE(Eventually([&] { return TakesTheKeys(nameBox); }));
    PressVirtualKey(VK_END);
    PressVirtualKeyWith(VK_SHIFT, VK_HOME);
    TypeKeys(path);
    EXPECT_TRUE(Eventually([&] { return TextOf(nameBox) == path; }));
    PressVirtualKey(VK_RETURN);
    EXPECT_TRUE(Eventually([&] { return !IsWindow(dialog); }));
}

HostProgram::HostProgram(const TempFolder& temp) : m_folder(temp.Path(L"program\\")) {
    fs::create_directory(m_folder);
    for (const wchar_t* name : {L"zelo-host.exe", L"ZELO.dll", L"lan", L"skin"}) {
        fs::copy(GetModuleFolder() + name, m_folder + name, fs::copy_options::recursive);
    }
    SECURITY_ATTRIBUTES inherited{.nLength = sizeof(inherited), .bInheritHandle = TRUE};
    m_output = KernelHandle(CreateFileW((m_folder + L"output.txt").c_str(), FILE_APPEND_DATA, FILE_SHARE_READ,
                                        &inherited, CREATE_NEW, 0, nullptr));
}

HostProgram::~HostProgram() {
    // What the module traced tells why a meeting did not come to what a test waited for.
    if (testing::Test::HasFailure()) std::cerr << "What the host printed:\n" << Output() << '\n';
    TerminateJobObject(m_job, 1);
    EXPECT_TRUE(Eventually([] { return !FindWindowW(L"ZeloHost", nullptr); }));
}

HANDLE HostProgram::Start(const std::wstring& arguments) {
    std::wstring line = L'"' + m_folder + L"zelo-host.exe\" " + arguments;
    STARTUPINFOW startup{.cb = sizeof(startup),
                         .dwFlags = STARTF_USESTDHANDLES,
                         .hStdOutput = m_output,
                         .hStdError = m_output};
    PROCESS_INFORMATION started{};
    EXPECT_TRUE(StartProcess(nullptr, line, true, CREATE_SUSPENDED, startup, started))
        << "error " << GetLastError();
    AssignProcessToJobObject(m_job, started.hProcess);
    ResumeThread(KernelHandle(started.hThread));
    return m_processes.emplace_back(started.hProcess);
}

DWORD HostProgram::Finish(HANDLE process) {
    EXPECT_TRUE(Eventually([&] { return WaitForSingleObject(process, 0) == WAIT_OBJECT_0; }));
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    return code;
}

std::wstring HostProgram::MeetingPort() const {
    constexpr std::string_view kOption = "--join ";
    // The line may be there only in part.
    EXPECT_TRUE(Eventually([&] {
        const std::string output = Output();
        const size_t at = output.find(kOption);
        return at != std::string::npos && output.find('\n', at) != std::string::npos;
    }));
    const std::string output = Output();
    return std::to_wstring(std::stoi(output.substr(output.find(kOption) + kOption.size())));
}
