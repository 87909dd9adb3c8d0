// zelo-host.exe as a user meets it: real processes, seen on the screen and worked with the mouse.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/main_menu.h"
#include "support/canvas.h"
#include "support/temp_folder.h"

// Members are processes of their own, which a busy machine may hold up for a long while, and waits on them
// give up only after that.
inline constexpr DWORD kPatienceMs = 120000;
[[nodiscard]] bool Eventually(const std::function<bool()>& condition);

// One member's window. Points on the board are in the client coordinates of its view.
class MemberWindow {
public:
    // Waits for the window, and until it is at rest with that many boards.
    MemberWindow(const wchar_t* title, int boards);

    [[nodiscard]] bool ComesToRestWith(int boards) const;
    [[nodiscard]] bool ComesToShow(POINT point, COLORREF color) const;
    // The two views are alike, pixel for pixel.
    [[nodiscard]] bool ComesToLookLike(const MemberWindow& other) const;
    // Painted afresh or as the host has left it.
    enum class Paint { Afresh, AsLeft };
    Canvas Board(Paint paint = Paint::AsLeft) const;
    // The row of tabs above the whiteboard.
    Canvas TabStrip(Paint paint = Paint::Afresh) const;
    // The status bar's message, without the percentage beside it.
    Canvas StatusMessage() const;

    // Only posted, since it may open a dialog.
    void Command(HostCommand command) const;
    // These have taken effect when they return, so the members' steps keep their order.
    void ToggleDrawRight() const;
    void SelectTab(int index) const;
    void ClickMainButton(POINT point) const;
    // Through the input queue, as a user clicks, for a button that the click changes. It returns once the
    // button shows the change.
    void ClickMainButtonWithTheMouse(POINT point) const;
    void TurnWheelOverTheBoard(int notches) const;
    void ChooseZoomRow(int row) const;
    void PressKey(UINT key) const;
    void DrawLine(POINT from, POINT to) const;

    void DrawLineWithTheMouse(POINT from, POINT to) const;
    // Through the menu and its file dialog, with the keyboard.
    void Save(const std::wstring& path) const;
    void Open(const std::wstring& path) const;
    // Waits for a message box, closes it with the keyboard and answers its text.
    std::wstring TakeMessage() const;

private:
    HWND Part(const wchar_t* className) const;
    HWND ViewWithLineTool() const;
    HWND WaitForDialog() const;
    // The keys of the menu's title and of its entry, as underlined.
    void ChooseFromTheMenu(WORD menu, WORD entry) const;
    void AnswerFileDialog(const std::wstring& path) const;

    HWND m_window = nullptr;
};

// A copy of the built host in a folder of its own. What was started from it ends with it.
class HostProgram {
public:
    explicit HostProgram(const TempFolder& temp);
    ~HostProgram();

    // The handle is good for as long as this lives.
    HANDLE Start(const std::wstring& arguments);
    // Waits for the process, and answers its exit code.
    static DWORD Finish(HANDLE process);
    // All that the processes have printed.
    std::string Output() const { return ReadBytes(m_folder + L"output.txt"); }
    // Waits until a meeting has printed its port.
    std::wstring MeetingPort() const;

private:
    std::wstring m_folder;
    KernelHandle m_job{CreateJobObjectW(nullptr, nullptr)};
    KernelHandle m_output;
    std::vector<KernelHandle> m_processes;
};
