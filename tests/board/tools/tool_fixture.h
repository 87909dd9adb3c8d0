// A board to try the tools on, and the ways in which it may be shown.
#pragma once

#include <array>

#include "classlib/module_images.h"
#include "foundation/lan_manager.h"
#include "foundation/lan_text.h"
#include "support/board_fixture.h"
#include "support/clipboard.h"

inline RECT FrameOf(const CWBObject& object) {
    return dynamic_cast<const CEightPtObject&>(object).GetFrameRect();
}

class ToolFixture : public BoardFixture {
protected:
    ~ToolFixture() override { CLanManager::FreeLanguages(); }

    // Two pages, and a red pen that fills.
    ToolFixture() {
        OpenPages(2);
        board.SetLineColor(kRed);
        board.SetBrushColor(kRed);
        board.SetTextColor(kRed);
        board.SetFillMode(FillMode::OutlineAndFill);
    }

    void Use(WBToolId tool) {
        const CallScope scope;
        board.SetTool(tool);
    }

    // Leaves no trace in what was sent.
    CWBObject& Draw(WBToolId tool, const std::vector<POINT>& path) {
        Use(tool);
        Drag(path);
        netDoc.sent.clear();
        return *Objects().at(Objects().size() - 1);
    }

    // What a tool failed to invalidate.
    int StalePixels() {
        const Canvas shown = Pixels();
        view->GetWnd().Invalidate();
        return shown.CountDifferences(Pixels());
    }

    // The smallest rectangle around the view's pixels that are about that colour, as smoothed text is.
    RECT Extent(COLORREF color) const {
        const auto isClose = [&](COLORREF pixel) {
            return std::ranges::all_of(std::array{0, 8, 16}, [&](int shift) {
                return std::abs(LOBYTE(pixel >> shift) - LOBYTE(color >> shift)) < 120;
            });
        };
        const Canvas shown = Pixels();
        RECT extent{};
        for (int y = 0; y < shown.Size().cy; ++y)
            for (int x = 0; x < shown.Size().cx; ++x)
                if (isClose(shown.At(x, y))) extent = Union(extent, RectAt({x, y}, {1, 1}));
        return extent;
    }

    // As another window, a dialog or a switch of programs may take the mouse in the middle of a gesture.
    enum class MouseLoss { CaptureTaken, ModeCancelled };
    static constexpr MouseLoss kMouseLosses[] = {MouseLoss::CaptureTaken, MouseLoss::ModeCancelled};
    void LoseMouse(MouseLoss loss) {
        if (loss == MouseLoss::ModeCancelled) {
            SendMessageW(ViewWindow(), WM_CANCELMODE, 0, 0);
        } else {
            SetCapture(window.GetSafeHwnd());
            ReleaseCapture();
        }
        ASSERT_EQ(GetCapture(), nullptr);
    }

    // What the user is told of a text that no message could carry to the others, as the host shows it.
    static std::wstring TooLongToShareText() {
        EXPECT_TRUE(CLanManager::LoadLanguages(GetModuleFolder() + L"lan\\"));
        EXPECT_TRUE(CLanManager::SelectLanguage(kCodePageChinese));
        EXPECT_EQ(LanText(35105), L"文字太长，无法与其他人共享。请缩短后再试。");
        EXPECT_TRUE(CLanManager::SelectLanguage(kCodePageWestern));
        return L"This text is too long to share with the others. Please shorten it.";
    }

    POINT ToScreen(POINT client) const {
        ClientToScreen(ViewWindow(), &client);
        return client;
    }

    void PutOnClipboard(const std::vector<std::pair<UINT, HANDLE>>& formats) const {
        ASSERT_TRUE(::PutOnClipboard(window.GetSafeHwnd(), formats));
    }
};

struct ShownAs {
    int zoom;
    int rotation;
    POINT scroll;
};

inline void PrintTo(const ShownAs& shown, std::ostream* out) {
    *out << "zoom " << shown.zoom << ", rotation " << shown.rotation;
}

// In each of these the page covers the client area from (200, 100) to (600, 500). At 50 it is centred.
inline constexpr ShownAs kWaysToShow[] = {{100, 0, {0, 0}},      {50, 0, {0, 0}},     {200, 0, {310, 420}},
                                          {100, 90, {40, 150}},  {50, -90, {0, 0}},   {150, 180, {200, 70}},
                                          {200, 270, {90, 600}}, {75, -270, {0, 120}}};

class ShownToolFixture : public ToolFixture, public testing::WithParamInterface<ShownAs> {
protected:
    ShownToolFixture() {
        OpenPages(1, {1000, 1100});
        board.SetRotation(GetParam().rotation);
        board.SetZoom(GetParam().zoom);
        view->ScrollTo(GetParam().scroll);
        PumpMessages();
        netDoc.sent.clear();
    }
};

// Rounding to page units and back moves an edge a little.
MATCHER_P2(IsNearRect, expected, pixels, "") {
    const auto isNear = [&](LONG a, LONG b) { return std::abs(a - b) <= pixels; };
    return isNear(arg.left, expected.left) && isNear(arg.top, expected.top) &&
           isNear(arg.right, expected.right) && isNear(arg.bottom, expected.bottom);
}

inline auto IsAbout(const RECT& expected, int pixels = 4) {
    return IsNearRect(expected, pixels);
}
