// Through the built DLL, with the real mouse and keyboard.
#include <gmock/gmock.h>

#include "classlib/notify_window.h"
#include "support/canvas.h"
#include "support/loaded_module.h"
#include "support/pump.h"
#include "support/temp_folder.h"
#include "support/test_host.h"

namespace {

using testing::IsEmpty;
using testing::SizeIs;

constexpr RECT kPatternRect = {100, 100, 500, 400};

// Every pixel differs from its neighbours, so that a shift or a blur shows.
class PatternWindow : public CWnd {
public:
    PatternWindow() {
        for (int y = 0; y < Height(kPatternRect); ++y) {
            for (int x = 0; x < Width(kPatternRect); ++x)
                SetPixel(m_pattern.Dc(), x, y, RGB(x * 37 % 200, y * 53 % 200, 200));
        }
        CreateEx({L"TestPattern"}, {.style = WS_POPUP | WS_VISIBLE, .rect = kPatternRect});
    }

private:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message != WM_PAINT) return CWnd::WindowProc(message, wParam, lParam);
        return BitBlt(CPaintDC(m_hWnd), 0, 0, Width(kPatternRect), Height(kPatternRect), m_pattern.Dc(), 0, 0,
                      SRCCOPY);
    }

    Canvas m_pattern{SizeOf(kPatternRect)};
};

bool EscapeIsFree() {
    return RegisterHotKey(nullptr, 1, 0, VK_ESCAPE) && UnregisterHotKey(nullptr, 1) &&
           GlobalFindAtomW(L"ScreenPaintView HotKeyID") == 0;
}

void Drag(POINT from, POINT to) {
    SetCursorPos(from.x, from.y);
    mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
    PumpMessages();
    SetCursorPos(to.x, to.y);
    PumpMessages();
    mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    PumpMessages();
}

void Press(BYTE key) {
    keybd_event(key, 0, 0, 0);
    keybd_event(key, 0, KEYEVENTF_KEYUP, 0);
    PumpMessages();
}

bool ScreenComesToShow(POINT point, COLORREF color) {
    return PumpUntil([&] { return GetPixel(CClientDC(nullptr), point.x, point.y) == color; });
}

class ScreenPaint : public testing::Test {
protected:
    ScreenPaint() {
        owner.Create(L"TestOwner", L"");
        SetUpComponent();
    }

    void SetUpComponent() {
        paint = module.Create<IScreenPaint>(CLSID_ScreenPaint, IID_IScreenPaint, host);
        EXPECT_EQ(paint->Create(0), S_OK);
        paint->SetNotify(owner.GetSafeHwnd(), WM_APP);
    }

    void ExpectNothingLeft() const {
        EXPECT_THAT(temp.AllFiles(), IsEmpty());
        EXPECT_TRUE(EscapeIsFree());
    }

    TestHost host;
    LoadedModule module;
    TempFolder temp;
    int notices = 0;
    std::function<void()> onNotice = [] {};
    CNotifyWindow owner{WM_APP, [this](WPARAM code, LPARAM) {
                            notices += code == 1;
                            onNotice();
                            return 0;
                        }};
    ComPtr<IScreenPaint> paint;
};

TEST_F(ScreenPaint, FreezesTheDesktopDrawsOnItAndGivesItBackOnEscape) {
    const PatternWindow pattern;
    ASSERT_TRUE(ScreenComesToShow({101, 101}, RGB(37, 53, 200)));
    const Canvas desktop = Canvas::OfScreen();
    const auto screenIsDesktop = [&] { return Canvas::OfScreen().CountDifferences(desktop) == 0; };

    paint->SetPainting(TRUE);
    pattern.ShowWindow(SW_HIDE);
    EXPECT_TRUE(PumpUntil(screenIsDesktop));
    EXPECT_FALSE(EscapeIsFree());
    pattern.ShowWindow(SW_SHOWNA);

    paint->SetTool(WBToolId::Pen);
    paint->SetLineColor(kRed);
    Drag({150, 200}, {700, 200});
    EXPECT_TRUE(ScreenComesToShow({300, 202}, kRed));
    EXPECT_TRUE(ScreenComesToShow({650, 198}, kRed));

    Press(VK_ESCAPE);
    EXPECT_TRUE(PumpUntil([&] { return !paint->IsPainting(); }));
    EXPECT_EQ(notices, 1);
    EXPECT_TRUE(PumpUntil(screenIsDesktop));
    ExpectNothingLeft();
}

TEST_F(ScreenPaint, EachOfTheFiveToolsWorksWithTheChosenWidthAndColour) {
    paint->SetPainting(TRUE);
    const Canvas frozen = Canvas::OfScreen();
    paint->SetLineColor(kRed);
    Drag({200, 100}, {400, 100});
    EXPECT_TRUE(PumpUntil([&] { return Canvas::OfScreen().At(300, 100) != frozen.At(300, 100); }));
    EXPECT_NE(Canvas::OfScreen().At(300, 100), kRed) << "the highlighter lets the desktop through";

    paint->SetTool(WBToolId::Line);
    paint->SetLineWidth(3);
    Drag({200, 200}, {400, 200});
    EXPECT_TRUE(ScreenComesToShow({300, 200}, kRed));
    EXPECT_EQ(Canvas::OfScreen().At(300, 204), frozen.At(300, 204));

    paint->SetTool(WBToolId::Select);
    Drag({250, 200}, {250, 200});
    Drag({300, 200}, {300, 300});
    EXPECT_TRUE(ScreenComesToShow({300, 300}, kRed));

    paint->SetTool(WBToolId::Delete);
    Drag({250, 50}, {350, 350});
    EXPECT_TRUE(PumpUntil([&] { return Canvas::OfScreen().CountDifferences(frozen) == 0; }));
}

TEST_F(ScreenPaint, TheSecondPressOfADoubleClickStartsAStrokeToo) {
    paint->SetPainting(TRUE);
    paint->SetTool(WBToolId::Pen);
    paint->SetLineColor(kRed);
    paint->SetLineWidth(3);
    SetCursorPos(200, 300);
    mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
    mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    PumpMessages();
    Drag({200, 300}, {400, 300});
    EXPECT_TRUE(ScreenComesToShow({300, 300}, kRed));
}

TEST_F(ScreenPaint, ALostMouseEndsTheLineWhereItHadGot) {
    paint->SetPainting(TRUE);
    paint->SetTool(WBToolId::Line);
    paint->SetLineColor(kRed);
    paint->SetLineWidth(3);
    const Canvas frozen = Canvas::OfScreen();
    const std::function<void()> losses[] = {
        [] { SendMessageW(GetCapture(), WM_CANCELMODE, 0, 0); },
        // Another window of the host takes the mouse for a while, as a dialog of its own does.
        [this] {
            SetCapture(owner.GetSafeHwnd());
            ReleaseCapture();
        },
    };
    for (const auto& lose : losses) {
        SCOPED_TRACE(&lose - losses);
        const int y = 200 + 200 * static_cast<int>(&lose - losses);
        SetCursorPos(200, y);
        mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
        PumpMessages();
        SetCursorPos(400, y);
        PumpMessages();
        ASSERT_NE(GetCapture(), nullptr);
        lose();
        SetCursorPos(400, y + 100);
        PumpMessages();
        mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
        PumpMessages();
        EXPECT_TRUE(ScreenComesToShow({300, y}, kRed));
        EXPECT_EQ(Canvas::OfScreen().At(300, y + 50), frozen.At(300, y + 50));
    }
}

TEST_F(ScreenPaint, EveryWayOfEndingNotifiesOnceAndCleansUp) {
    const HWND window = paint->GetWindowHandle();
    const std::function<void()> endings[] = {
        [&] { paint->SetPainting(FALSE); },
        [&] { SetFocus(nullptr); },
        [&] { SendMessageW(window, WM_COMMAND, 32843, 0); },
        [&] { PostMessageW(window, WM_CLOSE, 0, 0); },
    };
    for (const auto& end : endings) {
        SCOPED_TRACE(&end - endings);
        notices = 0;
        SendMessageW(window, WM_COMMAND, 32843, 0);
        PumpMessages();
        ASSERT_TRUE(paint->IsPainting() && IsWindowVisible(window));
        end();
        PumpMessages();
        EXPECT_FALSE(paint->IsPainting() || IsWindowVisible(window));
        EXPECT_EQ(notices, 1);
        ExpectNothingLeft();
    }
    paint->SetPainting(FALSE);
    EXPECT_EQ(notices, 2);
}

TEST_F(ScreenPaint, NoPictureOfTheDesktopStaysOnDisk) {
    const std::function<void()> exits[] = {[&] { paint->Destroy(); }, [&] { paint->Create(0); },
                                           [&] { paint.Reset(); }};
    for (const auto& exit : exits) {
        SCOPED_TRACE(&exit - exits);
        SetUpComponent();
        paint->SetPainting(TRUE);
        paint->SetPainting(TRUE);
        EXPECT_TRUE(paint->IsPainting());
        EXPECT_THAT(temp.AllFiles(), SizeIs(1));
        const HWND window = paint->GetWindowHandle();
        exit();
        EXPECT_FALSE(IsWindow(window));
        ExpectNothingLeft();
    }
    EXPECT_EQ(notices, 0);
}

TEST_F(ScreenPaint, TheOwnerMayDoAnythingFromItsNotification) {
    const auto endWith = [&](std::function<void()> answer) {
        paint->SetPainting(TRUE);
        PumpMessages();
        notices = 0;
        onNotice = std::move(answer);
        Press(VK_ESCAPE);
        EXPECT_TRUE(PumpUntil([&] { return notices > 0; }));
    };

    // It is told in time to keep a picture of the drawing.
    endWith([&] { EXPECT_TRUE(!paint->IsPainting() && IsWindowVisible(paint->GetWindowHandle())); });

    endWith([&] { paint->SetPainting(TRUE); });
    EXPECT_TRUE(paint->IsPainting() && IsWindowVisible(paint->GetWindowHandle()));
    EXPECT_THAT(temp.AllFiles(), SizeIs(1));

    endWith([&] { paint->SetPainting(FALSE); });
    EXPECT_EQ(notices, 1);

    endWith([&] { paint->Destroy(); });
    EXPECT_EQ(paint->GetWindowHandle(), nullptr);

    SetUpComponent();
    endWith([&] { paint.Reset(); });
    EXPECT_FALSE(module.Entry().HasLiveObjects());
    ExpectNothingLeft();
}

TEST_F(ScreenPaint, TakesOnlyItsOwnToolsAndWidths) {
    paint->SetTool(WBToolId::Pen);
    EXPECT_EQ(paint->GetTool(), WBToolId::Highlighter) << "not while it is not painting";
    EXPECT_EQ(paint->GetLineColor(), kGreen);

    paint->SetPainting(TRUE);
    for (const WBToolId tool : {WBToolId::Pen, WBToolId::Arrow, WBToolId::Text, WBToolId::Paste})
        paint->SetTool(tool);
    for (const uint32_t width : {1, 0, 9}) paint->SetLineWidth(width);
    paint->SetPainting(FALSE);
    EXPECT_EQ(paint->GetTool(), WBToolId::Pen);
    EXPECT_EQ(paint->GetLineWidth(), 1u);
}

TEST_F(ScreenPaint, AnswersZeroAndDoesNothingOnceDestroyed) {
    EXPECT_EQ(paint->Destroy(), E_NOTIMPL);
    EXPECT_EQ(paint->Destroy(), E_NOTIMPL);
    EXPECT_EQ(paint->NotImplemented(0), E_NOTIMPL);
    EXPECT_EQ(paint->SetLanguage(936), S_OK);
    EXPECT_EQ(paint->SetPainting(TRUE), S_OK);
    EXPECT_FALSE(paint->IsPainting());
    EXPECT_EQ(paint->GetTool(), WBToolId::None);
    EXPECT_EQ(paint->GetLineWidth(), 0u);
    EXPECT_EQ(paint->GetLineColor(), 0u);
    ExpectNothingLeft();
}

}  // namespace
