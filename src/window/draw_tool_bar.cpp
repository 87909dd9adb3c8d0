/*
 * Builds a vertical strip of tool buttons from a table and keeps it in step with the active board.
 * A click on a tool posts its command and moves the check at once; a click on a settings button
 * opens a menu or dialog instead. UpdateState then brings in the board's tool, the enabled state
 * and a fresh copy of the attributes, m_shown, from which the colour bars and swatches are drawn.
 * Checking a tool can show or hide the fill settings, which lays the whole column out again.
 */
#include "window/draw_tool_bar.h"

#include <algorithm>

#include "classlib/gdi.h"
#include "foundation/lan_text.h"
#include "window/commands.h"
#include "window/menus/menu_base.h"

namespace {

using Key = DrawToolButtonKey;

constexpr int kToolGroup = 1;
constexpr POINT kFirstCorner{4, 6};
constexpr SIZE kButtonSize{25, 25};
constexpr SIZE kSeparatorSize{24, 2};
constexpr int kGap = 4;

// From a button's top left corner.
constexpr RECT kTextColorBar{4, 19, 22, 23};
constexpr RECT kLineSwatch{13, 13, 23, 23};
constexpr RECT kFillSwatch{3, 3, 18, 18};
constexpr COLORREF kDisabledSwatch = RGB(100, 100, 100);

constexpr const wchar_t* kBackgroundImage = L"wb_dtool_bk.png";
constexpr SkinMargins kBackgroundMargins{1, 0, 4, 1};
constexpr SkinMargins kErasedBackgroundMargins{0, 2, 3, 2};
constexpr const wchar_t* kSeparatorImage = L"wb_dtool_separator.png";
constexpr const wchar_t* kCheckedImage = L"wb_selectimage.png";
constexpr const wchar_t* kAreaCaptureIcon = L"AreaCut";
constexpr const wchar_t* kWindowCaptureIcon = L"scrCut";

struct Row {
    int key;
    UINT id = 0;  // Of the tooltip's text, and of a tool's command.
    const wchar_t* icon = nullptr;
    const wchar_t* unusedImage = L"";  // Never drawn, but hosts know it by its place in the list.
};

// Rows stand in the order of the buttons from top to bottom. A separator gives its key alone, and
// the colours have no icon because they are drawn by code.
constexpr Row kRows[] = {
    {Key::Select, CommandId::Select, L"select"},
    {Key::DragView, CommandId::DragView, L"pan"},
    {Key::Delete, CommandId::Delete, L"erase"},
    {Key::Separator},
    {Key::Line, CommandId::Line, L"line", L"wb_dtool_lines.bmp"},
    {Key::Arrow, CommandId::Arrow, L"arrow"},
    {Key::Separator},
    {Key::Pen, CommandId::Pen, L"pencil", L"wb_dtool_pen.bmp"},
    {Key::Highlighter, CommandId::Highlighter, L"mark"},
    {Key::Separator},
    {Key::Rectangle, CommandId::Rectangle, L"rect", L"wb_dtool_shape.bmp"},
    {Key::RoundRectangle, CommandId::RoundRectangle, L"RoundedRect"},
    {Key::Ellipse, CommandId::Ellipse, L"ellipse"},
    {Key::Separator},
    {Key::LineSettings, TextId::LineSettings, L"shape"},
    {Key::FillSettings, TextId::FillSettings, L"fill"},
    {Key::Colors, TextId::ColorSettings},
    {Key::Separator},
    {Key::Text, CommandId::Text, L"text"},
    {Key::Font, CommandId::Font, L"textStyle"},
    {Key::Separator},
    {Key::PictureFile, CommandId::PictureFile, L"pic"},
    {Key::Capture, CommandId::CaptureArea, kAreaCaptureIcon},
};

std::wstring NormalImage(const wchar_t* icon) {
    // The icon "pan" gives wb_dtool_pan.png, and with the disabled suffix wb_dtool_pan_d.png. A
    // null icon gives an empty name.
    return icon ? L"wb_dtool_" + std::wstring(icon) + L".png" : L"";
}

std::wstring DisabledImage(const wchar_t* icon) {
    return icon ? L"wb_dtool_" + std::wstring(icon) + L"_d.png" : L"";
}

bool IsCheckedBoxTool(const WBToolButton& button) {
    return button.IsChecked() &&
           (button.key == Key::Rectangle || button.key == Key::RoundRectangle || button.key == Key::Ellipse);
}

RECT PartOf(const WBToolButton& button, RECT part) {
    // On a button whose corner is at (4, 6), the fill swatch {3, 3, 18, 18} lands at {7, 9, 22,
    // 24}.
    OffsetRect(&part, button.rect.left, button.rect.top);
    return part;
}

// Returns what is left inside.
RECT DrawDoubleFrame(HDC dc, RECT rect, COLORREF color) {
    // Two nested one-pixel frames make a line two pixels thick. A swatch of 15 by 15 leaves 11 by
    // 11 inside for its fill.
    for (int i = 0; i < 2; ++i) {
        Draw3dRect(dc, rect, color, color);
        InflateRect(&rect, -1, -1);
    }
    return rect;
}

}  // namespace

CWBDrawToolBarEx::CWBDrawToolBarEx(IWMultiWBControler& controler)
    : WBToolBar(L"CWBDrawToolBarEx"), m_controler(controler) {
    // Fills m_shown before the first painting, which reads its colours.
    ReadAttributes();
}

CWBDrawToolBarEx::~CWBDrawToolBarEx() {
    // The window has to go while this class is still whole. Left to the base destructor,
    // WM_DESTROY would no longer reach this class's WindowProc, and an open menu would not be
    // closed there.
    DestroyWindow();
}

void CWBDrawToolBarEx::InitButtons() {
    // The order of the AddImageName calls matters, since hosts know images by their place in the
    // list. A new name in the middle would shift those after it.
    for (const wchar_t* name : {kBackgroundImage, kSeparatorImage, kHotImage, kCheckedImage}) {
        AddImageName(name);
    }
    // One object serves the whole loop, so what a turn does not set carries over. The group
    // applies to the settings buttons as well, but their clicks return before SelectInGroup and so
    // do not move the check.
    WBToolButton button{.group = kToolGroup, .checkedImage = kCheckedImage};
    for (const Row& row : kRows) {
        button.key = row.key;
        button.separator = row.key == Key::Separator;
        if (button.separator) {
            // It keeps the disabled image of the button above it.
            button.normalImage = kSeparatorImage;
        } else {
            button.tooltipId = row.id;
            button.normalImage = NormalImage(row.icon);
            button.disabledImage = DisabledImage(row.icon);
            AddImageName(button.normalImage);
            AddImageName(button.disabledImage);
            AddImageName(row.unusedImage);
        }
        AddButton(button);
    }
    // The table names the area icon alone. ShowCaptureTool can switch the button to this second
    // pair, so its names are listed as well.
    AddImageName(NormalImage(kWindowCaptureIcon));
    AddImageName(DisabledImage(kWindowCaptureIcon));
    AddImageName(L"wb_dtool_cut.bmp");
    RecalcLayout();
}

void CWBDrawToolBarEx::UpdateState(bool enabled, WBToolId tool) {
    if (!m_hWnd) return;
    SetCurTool(tool);
    // Hovering ends before the buttons are disabled, so no highlight is left on a button that
    // cannot be used.
    if (!enabled) EndHover();
    for (WBToolButton& button : Buttons()) button.SetState(ToolButtonState::Disabled, !enabled);
    // Read before the repaint is requested, so that the swatches show the board that is active
    // now.
    ReadAttributes();
    Invalidate(false);
}

void CWBDrawToolBarEx::SetCurTool(WBToolId tool) {
    switch (tool) {
    case WBToolId::None:
        // Without a board no tool is chosen.
        for (WBToolButton& button : Buttons())
            if (button.group == kToolGroup) SetButtonState(button, ToolButtonState::Checked, false);
        return;
    // Inserting a picture is a single action and not a lasting tool, so the check stays where it
    // was.
    case WBToolId::PictureFile: return;
    // Both capture tools share one button. They change its icon and tooltip and leave the check
    // alone.
    case WBToolId::CaptureArea: ShowCaptureTool(kAreaCaptureIcon, CommandId::CaptureArea); return;
    case WBToolId::CaptureWindow: ShowCaptureTool(kWindowCaptureIcon, CommandId::CaptureWindow); return;
    default: break;
    }
    for (const Row& row : kRows) {
        // Going through the row's command spares a second table from tool to button. A tool that
        // matches no row changes nothing.
        if (ToolFromCommand(row.id) == tool) SelectInGroup(kToolGroup, row.key);
    }
}

LRESULT CWBDrawToolBarEx::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND: OnCommand(wParam); break;
    // The menu is a window of its own that m_menu holds, so it is taken down together with the
    // toolbar.
    case WM_DESTROY: CloseMenu(); break;
    }
    return WBToolBar::WindowProc(message, wParam, lParam);
}

void CWBDrawToolBarEx::Draw(HDC dc) const {
    Skin().PaintBackground(dc, kBackgroundImage, GetClientRect(), kBackgroundMargins);
    for (const WBToolButton& button : Buttons()) DrawButton(dc, button);
}

void CWBDrawToolBarEx::DrawErased(HDC dc) const {
    Skin().PaintBackground(dc, kBackgroundImage, GetClientRect(), kErasedBackgroundMargins);
    for (const WBToolButton& button : Buttons()) {
        if (button.key == Key::Colors) {
            // The button's own painting is left out here, so the swatches lie directly on the
            // background.
            DrawColorSwatch(dc, button);
        } else {
            DrawButton(dc, button);
        }
    }
}

void CWBDrawToolBarEx::OnButtonClick(WBToolButton& button) {
    switch (button.key) {
    case Key::LineSettings: ShowLineSetMenu(button); return;
    case Key::FillSettings: ShowFillSetMenu(button); return;
    case Key::Colors: ShowColorMenu(button); return;
    case Key::Capture: ShowCaptureMenu(button); return;
    case Key::Font: ShowFontDialog(button); return;
    case Key::PictureFile: PostCommand(CommandId::PictureFile); return;
    }
    // Also for the checked tool: chosen again, it ends what it holds open, such as a text being typed.
    PostCommand(std::ranges::find(kRows, button.key, &Row::key)->id);
    // The check moves without waiting for the frame. The UpdateState that follows sets it again
    // from the tool it is given, so a refused choice does not stay checked.
    SelectInGroup(button.group, button.key);
}

// The fill settings show only while a tool that can fill is checked.
void CWBDrawToolBarEx::SelectInGroup(int group, int key) {
    // The base class moves the check first, because the test on the next line reads the new state.
    WBToolBar::SelectInGroup(group, key);
    const bool canFill = std::ranges::any_of(Buttons(), IsCheckedBoxTool);
    WBToolButton* fillSettings = FindButton(Key::FillSettings);
    // Nothing is laid out again unless the visibility really changes, as when going from the pen
    // to the ellipse; going from ellipse to rectangle stops here.
    if (!fillSettings || fillSettings->visible == canFill) return;
    fillSettings->visible = canFill;
    RecalcLayout();
}

void CWBDrawToolBarEx::RecalcLayout() {
    POINT corner = kFirstCorner;
    for (WBToolButton& button : Buttons()) {
        // A hidden button takes no room and keeps its old rectangle, so other code has to look at
        // its visible flag before using it.
        if (!button.visible) continue;
        button.rect = RectAt(corner, button.separator ? kSeparatorSize : kButtonSize);
        // The first three buttons start at 6, 35 and 64. The separator then takes 93 to 95, and
        // the next button starts at 99.
        corner.y = button.rect.bottom + kGap;
    }
    Invalidate(false);
}

void CWBDrawToolBarEx::ReadAttributes() {
    // Painting works from this copy and does not ask the controller. The menu and dialog handlers
    // also write their choices into it, so the buttons are right before the next UpdateState.
    m_shown = m_controler.GetBoardAttributes(m_controler.GetActiveBoard());
}

void CWBDrawToolBarEx::ShowCaptureTool(const wchar_t* icon, UINT textId) {
    WBToolButton* button = FindButton(Key::Capture);
    // There is no such button until InitButtons has run.
    if (!button) return;
    button->normalImage = NormalImage(icon);
    button->disabledImage = DisabledImage(icon);
    button->tooltip = LanText(textId);
    InvalidateButton(*button);
}

void CWBDrawToolBarEx::DrawButton(HDC dc, const WBToolButton& button) const {
    // Bar and swatches come after the button's own image, which would otherwise cover them.
    Skin().PaintButton(dc, button);
    if (button.key == Key::Font) DrawTextColorBar(dc, button);
    if (button.key == Key::Colors) DrawColorSwatch(dc, button);
}

void CWBDrawToolBarEx::DrawTextColorBar(HDC dc, const WBToolButton& button) const {
    FillSolidRect(dc, PartOf(button, kTextColorBar), m_shown.textColor);
}

void CWBDrawToolBarEx::DrawColorSwatch(HDC dc, const WBToolButton& button) const {
    const COLORREF line = button.IsDisabled() ? kDisabledSwatch : m_shown.lineColor;
    const COLORREF fill = button.IsDisabled() ? kDisabledSwatch : m_shown.brushColor;
    // The two swatches overlap between 13 and 18 in both directions. The fill swatch is drawn
    // second and so lies on top.
    DrawDoubleFrame(dc, PartOf(button, kLineSwatch), line);
    FillSolidRect(dc, DrawDoubleFrame(dc, PartOf(button, kFillSwatch), line), fill);
}
