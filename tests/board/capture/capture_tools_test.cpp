/*
 * Drives the capture tools through their overlay on the real screen, then checks the picture file,
 * the page's objects and what was sent. Patch and Notepad supply windows at known places, one in
 * this process and one outside it. CaptureTools::Capture chooses the tool and runs a test's
 * callback while the overlay is up, so input has to come from inside that callback. The last tests
 * call the screen-saving functions directly.
 */
#include <functional>
#include <thread>
#include <utility>

#include "board/capture/screen_capture.h"
#include "board/capture/wnd_cap.h"
#include "board/tools/tool_fixture.h"
#include "support/mouse.h"
#include "support/start_process.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// A window of this process, of one colour, beside the board.
class Patch : public CWnd {
public:
    // The tests' bands and clicks, such as 860 to 960 by 110 to 170, are written to fall inside
    // this rectangle.
    static constexpr RECT kRect = {850, 100, 1000, 300};

    // Striped, every other column of ten a colour of its own, so that a shifted copy shows.
    explicit Patch(COLORREF color = kBlue, bool striped = false) : m_color(color), m_striped(striped) {
        EXPECT_TRUE(CreateEx({.name = L"Patch"},
                             {.exStyle = WS_EX_NOACTIVATE, .style = WS_POPUP | WS_VISIBLE, .rect = kRect}));
        // Waits until the colour is really on the screen, so a test may take a snapshot straight
        // after construction. The corner lies in the first ten columns, which keep m_color even
        // when striped.
        EXPECT_TRUE(PumpUntil([&] { return Canvas::OfScreen().At(kRect.left, kRect.top) == m_color; }));
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message != WM_PAINT) return CWnd::WindowProc(message, wParam, lParam);
        const CPaintDC dc(m_hWnd);
        FillSolidRect(dc, GetClientRect(), m_color);
        constexpr int kStripe = 10;
        // The colour depends on x, so a copy shifted by a whole period of 20 shows too: the stripe
        // at 10 is RGB(10, 245, 40), the one at 30 RGB(30, 225, 40).
        for (int x = kStripe; m_striped && x < Width(kRect); x += 2 * kStripe)
            FillSolidRect(dc, {x, 0, x + kStripe, Height(kRect)}, RGB(x, 255 - x, 40));
        return 0;
    }

private:
    COLORREF m_color;
    bool m_striped;
};

// Counts the steps that a wait for repaints takes: each time this thread's windows may paint, this one
// paints again until `done`, and counts the paints for which `counts` answers true.
class PaintTicker : public CWnd {
public:
    PaintTicker(std::function<bool()> done, std::function<bool()> counts)
        : m_done(std::move(done)), m_counts(std::move(counts)) {
        EXPECT_TRUE(CreateEx({.name = L"Ticker"}, {.exStyle = WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW,
                                                   .style = WS_POPUP | WS_VISIBLE,
                                                   .rect = {0, 700, 10, 710}}));
    }
    void Start() {
        // Paints that come from creating the window are not counted, because the cycle runs only
        // after this.
        m_started = true;
        InvalidateRect(m_hWnd, nullptr, FALSE);
    }
    int Paints() const { return m_paints; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message != WM_PAINT) return CWnd::WindowProc(message, wParam, lParam);
        { const CPaintDC dc(m_hWnd); }
        // The CPaintDC above has already validated the window, so returning here ends the cycle,
        // while the InvalidateRect below asks for one more paint.
        if (!m_started || m_done()) return 0;
        m_paints += m_counts();
        InvalidateRect(m_hWnd, nullptr, FALSE);
        return 0;
    }

private:
    std::function<bool()> m_done;
    std::function<bool()> m_counts;
    bool m_started = false;
    int m_paints = 0;
};

class Notepad {
public:
    static constexpr RECT kRect = {300, 200, 700, 500};

    Notepad() {
        STARTUPINFOW startup = {.cb = sizeof startup};
        PROCESS_INFORMATION started{};
        EXPECT_TRUE(StartProcess(nullptr, L"notepad.exe", false, 0, startup, started))
            << "error " << GetLastError();
        // Freeze needs the thread's handle to suspend it, and the destructor needs the process's
        // to end it.
        m_thread = KernelHandle(started.hThread);
        m_process = KernelHandle(started.hProcess);
        const auto find = [] { return FindWindowW(L"Notepad", nullptr); };
        // IsWindowVisible is false for a null handle, so this waits both for the window to exist
        // and for it to show.
        EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(find()); }));
        SetWindowPos(find(), HWND_TOP, kRect.left, kRect.top, Width(kRect), Height(kRect), 0);
    }
    ~Notepad() {
        // The waking thread uses m_thread, and destroying a joinable std::thread would end the
        // test program. The wait further down is needed because TerminateProcess returns before
        // the process has gone.
        if (m_waking.joinable()) m_waking.join();
        TerminateProcess(m_process, 0);
        WaitForSingleObject(m_process, INFINITE);
    }

    // As a busy machine would keep it from painting for a while.
    void Freeze(DWORD milliseconds) {
        // Assigning to a joinable std::thread would end the program too. Joining first also pairs
        // each suspension with its own resume before the next begins. Freeze itself returns at
        // once, and the program sleeps on while the test continues.
        if (m_waking.joinable()) m_waking.join();
        SuspendThread(m_thread);
        m_waking = std::thread([this, milliseconds] {
            Sleep(milliseconds);
            ResumeThread(m_thread);
        });
    }

private:
    KernelHandle m_process;
    KernelHandle m_thread;
    std::thread m_waking;
};

class CaptureTools : public ToolFixture {
protected:
    static HWND Overlay() { return FindWindowW(nullptr, L"Cap Wnd"); }

    // Sent, not posted, so the overlay has handled the message on return. Each coordinate is
    // packed into 16 bits: -90 travels as 0xFFA6 and has to be read back as signed.
    static void Mouse(UINT message, POINT point) {
        SendMessageW(Overlay(), message, 0, MAKELPARAM(point.x, point.y));
    }

    static void DragBand(POINT from, POINT to) {
        Mouse(WM_LBUTTONDOWN, from);
        // A detour far from both ends: a band taken from the last move, not from where the button
        // is released, would come out wrong.
        Mouse(WM_MOUSEMOVE, {5, 5});
        Mouse(WM_LBUTTONUP, to);
    }

    // Enters the system's input as a real key does, not sent to the overlay directly.
    static void PressEscape() {
        keybd_event(VK_ESCAPE, 0, 0, 0);
        keybd_event(VK_ESCAPE, 0, KEYEVENTF_KEYUP, 0);
    }

    // Whatever the user does on the overlay, the host is out of the way meanwhile and back afterwards.
    void Capture(WBToolId tool, const std::function<void()>& user) {
        // Has to be armed before Use, since the callback must have run by the time Use returns.
        const WhenPumping act(Overlay, [&] {
            EXPECT_TRUE(IsIconic(window.GetSafeHwnd()));
            user();
        });
        Use(tool);
        EXPECT_TRUE(act.HasRun());
        // A destroyed window is not iconic either, so this also holds when the callback destroyed
        // the host.
        EXPECT_FALSE(IsIconic(window.GetSafeHwnd()));
        EXPECT_EQ(Overlay(), nullptr);
        EXPECT_EQ(GetCapture(), nullptr);
        EXPECT_EQ(GlobalFindAtomW(L"WndCap HotKeyID"), 0);
    }

    // With no file at() throws, which fails the test. The first file is the right one only if
    // earlier pictures were removed.
    Canvas CapturedPicture() const { return Canvas::OfFile(temp.Path(temp.AllFiles().at(0))); }

    void ExpectNothingCaptured() const {
        EXPECT_THAT(netDoc.added, IsEmpty());
        EXPECT_THAT(files.GetBoardFiles(kBoardId), IsEmpty());
        EXPECT_THAT(temp.AllFiles(), IsEmpty());
    }
};

TEST_F(CaptureTools, AnAreaDraggedEitherWayLandsInThePagesCorner) {
    const Patch patch;
    // The second pair runs from bottom right to top left and must give the same 100 x 60 picture.
    for (const auto& band : {std::pair{POINT{860, 110}, POINT{960, 170}}, {{960, 170}, {860, 110}}}) {
        Capture(WBToolId::CaptureArea, [&] { DragBand(band.first, band.second); });
        EXPECT_THAT(netDoc.TakeSent(), ElementsAre("AddObject"));
        EXPECT_EQ(CapturedPicture().CountDifferences(Canvas({100, 60}, kBlue)), 0);
        EXPECT_THAT(Extent(kBlue), IsAbout({0, 0, 100, 60}, 1));
        // Deleting the object must remove its file as well; the next round's CapturedPicture would
        // otherwise have two to choose from.
        Page().DeleteAllObjects();
        EXPECT_THAT(temp.AllFiles(), IsEmpty());
    }
}

// The copy starts at 0, 0, so pieces of different snapshots can be compared pixel by pixel.
Canvas Cut(const Canvas& from, const RECT& rect) {
    Canvas cut(SizeOf(rect));
    BitBlt(cut.Dc(), 0, 0, Width(rect), Height(rect), from.Dc(), rect.left, rect.top, SRCCOPY);
    return cut;
}

// Where the desktop is not composed, the screen shows the overlay as it paints itself, and nothing through
// it.
TEST_F(CaptureTools, AnAreaDraggedWithTheRealMouseShowsItsBandAndHoldsTheScreensOwnPixels) {
    const Patch patch(kBlue, true);
    // Taken before the overlay appears, as the reference both for the live screen and for the
    // saved picture.
    const Canvas before = Canvas::OfScreen();
    const RECT band = {860, 110, 960, 170};
    Capture(WBToolId::CaptureArea, [&] {
        MoveMouse(nullptr, TopLeft(band));
        PressMouse();
        MoveMouse(nullptr, {900, 150});
        MoveMouse(nullptr, BottomRight(band));
        // Only the band's outline may differ from what the screen showed before.
        const int changed = Cut(Canvas::OfScreen(), Patch::kRect).CountDifferences(Cut(before, Patch::kRect));
        EXPECT_GT(changed, 0);
        // An outline one pixel wide, with four to spare: 2 * (100 + 60) + 4 = 324 of the patch's
        // 30000 pixels.
        EXPECT_LE(changed, 2 * (Width(band) + Height(band)) + 4);
        ReleaseMouse();
        if (Overlay()) PressEscape();  // The drag went unseen.
    });
    ASSERT_EQ(temp.AllFiles().size(), 1u);
    EXPECT_EQ(CapturedPicture().CountDifferences(Cut(before, band)), 0);
}

TEST_F(CaptureTools, EscapeAClickAndOurOwnWindowsCaptureNothing) {
    const Patch patch;
    Capture(WBToolId::CaptureArea, [] {
        Mouse(WM_LBUTTONDOWN, {10, 10});
        Mouse(WM_MOUSEMOVE, {90, 90});
        PressEscape();
    });
    // A band of no width, then one wholly at negative coordinates; neither encloses any of the
    // screen.
    Capture(WBToolId::CaptureArea, [] { DragBand({10, 10}, {10, 90}); });
    Capture(WBToolId::CaptureArea, [] { DragBand({-90, -90}, {-10, -10}); });
    Capture(WBToolId::CaptureWindow, PressEscape);
    Capture(WBToolId::CaptureWindow, [] {
        // This point is inside the patch, which belongs to this process and so is no target. The
        // single check at the end covers all five attempts.
        Mouse(WM_MOUSEMOVE, {900, 200});
        Mouse(WM_LBUTTONUP, {900, 200});
    });
    ExpectNothingCaptured();
}

TEST_F(CaptureTools, AWindowOfAnotherProgramIsCapturedWhole) {
    const Notepad notepad;
    Capture(WBToolId::CaptureWindow, [] {
        Mouse(WM_MOUSEMOVE, {500, 400});
        Mouse(WM_LBUTTONUP, {500, 400});
    });
    ASSERT_EQ(Objects().size(), 1u);
    // The window is 400 x 300, and its object starts at the page's corner wherever the window
    // stood.
    EXPECT_EQ(FrameOf(*Objects()[0]), (RECT{0, 0, 400, 300}));
    EXPECT_EQ(CapturedPicture().Size(), SizeOf(Notepad::kRect));
}

// The overlay is opaque where the desktop is not composed, and another program repaints in its own time.
TEST_F(CaptureTools, AnAreaOfAnotherProgramIsCapturedAsItIsNotAsTheOverlayHidIt) {
    Notepad notepad;
    // Set in from the window's edges, so that the 340 x 220 band holds mostly the white text area.
    const RECT band = {330, 260, 670, 480};
    for (const DWORD frozen : {0, 300, 800}) {
        SCOPED_TRACE(frozen);
        Page().DeleteAllObjects();
        Capture(WBToolId::CaptureArea, [&] {
            // Frozen just before the drag ends, so with the longer times Notepad cannot repaint at
            // once what the overlay covered.
            notepad.Freeze(frozen);
            DragBand(TopLeft(band), BottomRight(band));
        });
        const Canvas captured = CapturedPicture();
        ASSERT_EQ(captured.Size(), SizeOf(band));
        EXPECT_EQ(captured.Count(RGB(128, 128, 128)), 0);
        // More than 67320 of 74800 pixels must be white, which leaves room for other details of
        // the window.
        EXPECT_GT(captured.Count(kWhite), Width(band) * Height(band) * 9 / 10);
    }
}

// Grey that the screen showed before the overlay came is its own, and is not waited out.
TEST_F(CaptureTools, AnAreaOfTheOverlaysOwnGreyIsCapturedAtOnce) {
    const Patch patch(CWndCap::kColor);
    // Between the overlay's going and the picture's coming; waiting the grey out took 150 steps of 64 paints.
    PaintTicker ticker([&] { return !temp.AllFiles().empty(); }, [] { return !Overlay(); });
    Capture(WBToolId::CaptureArea, [&] {
        // Started while the overlay is still up, when paints count as nothing, so the cycle is
        // already running when the overlay goes.
        ticker.Start();
        DragBand({860, 110}, {960, 170});
    });
    // At most ten steps' worth, 640 paints, against the 150 * 64 = 9600 of waiting the grey out.
    EXPECT_LT(ticker.Paints(), 10 * 64);
    EXPECT_EQ(CapturedPicture().CountDifferences(Canvas({100, 60}, CWndCap::kColor)), 0);
}

TEST_F(CaptureTools, ABoardClosedUnderTheOverlayGetsNothing) {
    Capture(WBToolId::CaptureArea, [&] {
        // The band that follows is a valid 80 x 80, so only the closed board can keep it from
        // being captured.
        CloseBoard();
        DragBand({10, 10}, {90, 90});
    });
    ExpectNothingCaptured();
}

TEST_F(CaptureTools, TheHostsWindowMayBeDestroyedUnderTheOverlay) {
    Capture(WBToolId::CaptureWindow, [&] {
        CloseBoard();
        window.DestroyWindow();
        // The overlay may have gone with its host; Escape is pressed only if it is still there.
        if (Overlay()) PressEscape();
    });
    ExpectNothingCaptured();
}

TEST(ScreenCapture, APixelIsItsColourWhateverTheFourthByteHolds) {
    // Two pixels in one row, addressed by screen position: 11, 20 is the second. The top byte,
    // 0xFF or 0, must not reach the result.
    const ScreenPixels read{{10, 20, 12, 21}, {0xFF808080, 0x00123456}};
    EXPECT_EQ(read.At({10, 20}), 0x808080u);
    EXPECT_EQ(read.At({11, 20}), 0x123456u);
}

TEST(ScreenCapture, ClipsToTheScreenAndLeavesNoFileWhenItFails) {
    const TempFolder temp;
    const LONG right = GetSystemMetrics(SM_CXSCREEN);
    EXPECT_FALSE(SaveScreenRectToBmp({50, 50, 10, 10}, temp.Path(L"inside out.bmp")));
    EXPECT_FALSE(SaveScreenRectToBmp({right, 0, right + 10, 10}, temp.Path(L"outside.bmp")));
    EXPECT_FALSE(SaveScreenRectToBmp({0, 0, 10, 10}, temp.Path(L"no folder\\a.bmp")));
    // Clipping leaves 7 x 5 pixels. It has to come before any size is worked out, as 5 - INT_MIN
    // overflows an int.
    EXPECT_TRUE(SaveScreenRectToBmp({right - 7, INT_MIN, INT_MAX, 5}, temp.Path(L"a.bmp")));
    EXPECT_THAT(temp.AllFiles(), ElementsAre(L"a.bmp"));
    // 54 bytes of headers and 4 per pixel make 194; rows of 32-bit pixels need no padding.
    EXPECT_EQ(ReadBytes(temp.Path(L"a.bmp")).size(), 54u + 4 * 7 * 5);
}

TEST(ScreenCapture, ATemporaryNameIsNeverThatOfAFile) {
    const TempFolder temp;
    // Quickly enough for many to fall into one tick, where the generator repeats itself.
    for (int i = 0; i < 50; ++i) {
        const std::wstring path = NewTempPicturePath();
        ASSERT_TRUE(path.starts_with(temp.Path()) && path.ends_with(L".bmp"));
        ASSERT_FALSE(Exists(path));
        // Creating the file is what makes a repeated name show up in the next Exists check. Write
        // takes a name within the folder, so the folder's path is cut off.
        temp.Write(path.substr(temp.Path().size()), "taken");
    }
}

}  // namespace
