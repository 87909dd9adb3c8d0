// The text tool as a user drives it: the mouse and the keys go through the input queue, and keys reach
// whichever control has the focus.
#include "board/tools/tool_fixture.h"
#include "board/tools/wb_edit.h"
#include "support/keyboard.h"
#include "support/mouse.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr int kBoxId = 8888;

// The rows and the width of each line of ink of that colour, in a part of a picture.
struct InkLine {
    int top;
    int width;
};

std::vector<InkLine> InkLines(const Canvas& picture, const RECT& area, COLORREF color) {
    const auto isInk = [&](COLORREF pixel) {
        return std::abs(GetRValue(pixel) - GetRValue(color)) < 120 &&
               std::abs(GetGValue(pixel) - GetGValue(color)) < 120 &&
               std::abs(GetBValue(pixel) - GetBValue(color)) < 120;
    };
    std::vector<InkLine> lines;
    bool inLine = false;
    int left = INT_MAX;
    int right = INT_MIN;
    for (int y = area.top; y <= area.bottom; ++y) {
        bool inked = false;
        for (int x = area.left; y < area.bottom && x < area.right; ++x) {
            if (!isInk(picture.At(x, y))) continue;
            inked = true;
            left = std::min(left, x);
            right = std::max(right, x);
        }
        if (inked && !inLine) lines.push_back({y, 0});
        if (!inked && inLine) {
            lines.back().width = right - left + 1;
            left = INT_MAX;
            right = INT_MIN;
        }
        inLine = inked;
    }
    return lines;
}

class TextTyping : public ToolFixture {
protected:
    TextTyping() {
        Use(WBToolId::Text);
        FocusWindow(ViewWindow());
    }

    HWND Box() const { return GetDlgItem(ViewWindow(), kBoxId); }
    std::wstring BoxText() const { return Box() ? CWnd::FromHandle(Box())->GetText() : L""; }
    RECT BoxRect() const {
        RECT rect{};
        GetWindowRect(Box(), &rect);
        MapWindowPoints(nullptr, ViewWindow(), reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }

    void ClickAt(POINT point) const { ClickMouse(ViewWindow(), point); }

    // Opens a box there and types into it.
    void TypeAt(POINT point, std::wstring_view text) const {
        ClickAt(point);
        ASSERT_TRUE(PumpUntil([&] { return Box() && GetFocus() == Box(); }));
        TypeKeys(text);
    }
};

TEST_F(TextTyping, EscOnTheKeyboardDropsTheTypedText) {
    TypeAt({100, 100}, L"abc");
    const HWND box = Box();
    ASSERT_EQ(BoxText(), L"abc");
    PressVirtualKey(VK_ESCAPE);
    EXPECT_FALSE(IsWindow(box));
    ClickAt({400, 400});
    EXPECT_THAT(Objects(), IsEmpty());
    EXPECT_THAT(netDoc.sent, IsEmpty());
}

// As the toolbar's button chooses it.
TEST_F(TextTyping, TextChosenAgainEndsTheOpenTextAndTheNextClickOpensABox) {
    TypeAt({100, 100}, L"abc");
    Use(WBToolId::Text);
    ASSERT_EQ(Objects().size(), 1u);
    EXPECT_EQ(Objects()[0]->GetText(), L"abc");
    TypeAt({300, 300}, L"de");
    EXPECT_EQ(BoxText(), L"de");
    ClickAt({500, 500});
    ASSERT_EQ(Objects().size(), 2u);
    EXPECT_EQ(Objects()[1]->GetText(), L"de");
}

// The box that is opened next is a new one: what the last one refused does not carry over.
TEST_F(TextTyping, ABoxOpenedAfterOneThatRefusedAKeyTakesTheKeys) {
    const LOGFONTW font = board.GetFont();
    LOGFONTW tallerThanThePage = font;
    tallerThanThePage.lfHeight = -700;
    board.SetFont(tallerThanThePage);
    TypeAt({100, 100}, L"abc");
    ASSERT_EQ(BoxText(), L"");
    PressVirtualKey(VK_ESCAPE);  // The box covers the view.
    board.SetFont(font);
    TypeAt({100, 100}, L"abc");
    EXPECT_EQ(BoxText(), L"abc");
}

// Zoomed in, a box opened at the page's foot is too low for a line, and can grow no further.
TEST_F(TextTyping, ABoxOpenedAtTheFootOfTheZoomedPageRisesToTakeALine) {
    board.SetZoom(150);
    view->ScrollTo({0, 400});
    PumpMessages();
    TypeAt({100, 575}, L"abc");
    EXPECT_EQ(BoxText(), L"abc");
    ClickAt({400, 300});
    ASSERT_EQ(Objects().size(), 1u);
    EXPECT_LE(FrameOf(*Objects()[0]).bottom, 600);
}

TEST_F(TextTyping, NoTypedLetterIsLostAtTheBottomOfThePage) {
    for (const std::wstring text :
         {L"the quick brown fox jumps over the lazy dog", L"会议的白板，会议的白板，会议的白板"}) {
        SCOPED_TRACE(testing::PrintToString(text));
        Page().DeleteAllObjects();
        TypeAt({100, 560}, text);
        EXPECT_EQ(BoxText(), text);
        EXPECT_LE(BoxRect().bottom, 600);
        EXPECT_LE(BoxRect().right, 800);
        ClickAt({400, 300});
        ASSERT_EQ(Objects().size(), 1u);
        EXPECT_EQ(Objects()[0]->GetText(), text);
    }
    // In the corner, where the box can neither grow nor widen, it takes no key after the first it refuses.
    const std::wstring typed = L"EscTwo EscTwo EscTwo EscTwo EscTwo EscTwo";
    TypeAt({700, 560}, typed);
    const std::wstring kept = BoxText();
    EXPECT_LT(kept.size(), typed.size());
    EXPECT_TRUE(typed.starts_with(kept)) << testing::PrintToString(kept);
}

TEST_F(TextTyping, ALongPasteIsTakenWholeOrRefusedBeforeAnythingChanges) {
    OpenPages(1, {4000, 8000});
    std::wstring letters;
    for (int i = 0; i < 70'000; ++i) letters += i % 8 == 7 ? L' ' : static_cast<wchar_t>(L'a' + i % 8);
    PutOnClipboard({{CF_UNICODETEXT, TextBlock(letters.c_str())}});
    TypeAt({10, 10}, L"");
    const RECT before = BoxRect();

    // On a shared board a text too long to share would never reach the others.
    const std::wstring message = TooLongToShareText();
    netDoc.maxObjectXmlLength = 0xFFFF;
    PressVirtualKeyWith(VK_CONTROL, 'V');
    EXPECT_THAT(frame.messageBoxes, ElementsAre(message));
    EXPECT_EQ(BoxText(), L"");
    EXPECT_EQ(BoxRect(), before);

    // Far less than the minutes that a layout of it line by line would take, on any machine.
    netDoc.maxObjectXmlLength = SIZE_MAX;
    PressVirtualKeyWith(VK_CONTROL, 'V');
    ASSERT_TRUE(PumpUntil([&] { return BoxText() == letters; }, 30'000));
    EXPECT_GT(Width(BoxRect()), Width(before));
    EXPECT_LE(BoxRect().bottom, 8000);
    Use(WBToolId::Pen);  // The box covers all that the view shows.
    ASSERT_EQ(Objects().size(), 1u);
    EXPECT_EQ(Objects()[0]->GetText(), letters);
    EXPECT_GT(Pixels().Count(kRed), 0) << "and drawn";
}

TEST_F(TextTyping, APasteOverWhatABoxHoldsIsRefusedAndTheKeysAfterItAreTaken) {
    OpenPages(1, {4000, 8000});
    const std::wstring letters(CWBEdit::kMaxCharacters + 1, L'a');
    PutOnClipboard({{CF_UNICODETEXT, TextBlock(letters.c_str())}});
    TypeAt({10, 10}, L"");
    PressVirtualKeyWith(VK_CONTROL, 'V');
    EXPECT_EQ(BoxText(), L"");
    TypeKeys(L"xyz");
    EXPECT_TRUE(PumpUntil([&] { return BoxText() == L"xyz"; })) << testing::PrintToString(BoxText());
}

TEST_F(TextTyping, ATextWrapsToTheSameLinesInItsBoxAtEveryZoomAndInAnExport) {
    for (const std::wstring text : {L"qrstuvwxyz0123456789 ab cd", L"你好世界，会议的白板"}) {
        SCOPED_TRACE(testing::PrintToString(text));
        Page().DeleteAllObjects();
        board.SetZoom(100);
        TypeAt({100, 100}, text);
        ASSERT_EQ(BoxText(), text);
        HideCaret(Box());
        RECT box{};
        GetWindowRect(Box(), &box);
        const std::vector<InkLine> typed = InkLines(Canvas::OfScreen(), box, kRed);
        ClickAt({500, 500});
        ASSERT_EQ(Objects().size(), 1u);
        const RECT placed = FrameOf(*Objects()[0]);
        const std::vector<InkLine> shown = InkLines(Pixels(), Inflated(placed, 8), kRed);
        board.SetZoom(200);
        const std::vector<InkLine> zoomed = InkLines(Pixels(), Inflated(Scaled(placed, {2, 1}), 16), kRed);
        ASSERT_TRUE(board.GetDoc().ExportBmp(temp.Path(L"page.bmp"), 0));
        const std::vector<InkLine> exported =
            InkLines(Canvas::OfFile(temp.Path(L"page\\page0.bmp")), Inflated(placed, 8), kRed);

        ASSERT_GT(shown.size(), 1u) << "the text wraps";
        ASSERT_EQ(typed.size(), shown.size());
        ASSERT_EQ(zoomed.size(), shown.size());
        ASSERT_EQ(exported.size(), shown.size());
        for (size_t i = 0; i < shown.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(typed[i].width, shown[i].width, 3);
            EXPECT_NEAR(exported[i].width, shown[i].width, 3);
            EXPECT_NEAR(zoomed[i].width, 2 * shown[i].width, 8);
        }
    }
}

}  // namespace
