/*
 * Runs a horizontal toolbar of buttons on the left and three drop-down lists, for background
 * colour, zoom and page, between the page buttons and beside them on the right. UpdateState
 * decides what is enabled, and m_maySteer keeps the part of that decision which the page buttons
 * need later. Choices go to the controller, and the page box then shows the page that the
 * controller reports, not the one asked for. The last accepted colour and zoom rows are
 * remembered, so that a cancelled list can return to them. The lists must be created before they
 * are filled, and the buttons added before they can be laid out.
 */
#include "window/main_tool_bar.h"

#include <algorithm>
#include <utility>

#include "classlib/gdi.h"
#include "foundation/lan_text.h"
#include "window/commands.h"
#include "zelo/bk_color.h"

namespace {

using Key = MainToolButtonKey;

constexpr POINT kFirstButtonCorner = {7, 2};
constexpr SIZE kBigButton = {39, 35};
constexpr SIZE kPageButton = {19, 22};
constexpr int kLeftGap = 5;
constexpr int kRightGap = 8;
constexpr int kPageBoxWidth = 81;
constexpr int kZoomBoxWidth = 130;
constexpr int kColorBoxWidth = 80;
constexpr int kOpenBoxHeight = 222;

constexpr COLORREF kFrameTopLeftColor = 0xC4C4C4;
constexpr COLORREF kFrameBottomRightColor = 0xBEBEBE;

constexpr const wchar_t* kBackgroundImage = L"wb_maintools_bk.png";
constexpr SkinMargins kBackgroundMargins = {4, 3, 4, 5};
constexpr const wchar_t* kArrowImage = L"ComboArrow.bmp";
constexpr const wchar_t* kSelectedImage = L"wb_btn_selected.png";
constexpr const wchar_t* kFollowImage = L"wb_maintools_follow.png";
constexpr const wchar_t* kNoFollowImage = L"wb_maintools_not.png";

struct ButtonRow {
    int key;
    UINT command;
    const wchar_t* normalImage;
    const wchar_t* checkedImage;
    const wchar_t* disabledImage;
};

constexpr ButtonRow kButtons[] = {
    {Key::Save, WhiteBoardCommand::SaveBoard, L"wb_maintools_save.png", kSelectedImage,
     L"wb_maintools_save_disable.png"},
    {Key::Follow, CommandId::Follow, kFollowImage, kNoFollowImage, L"wb_maintools_follow_disable.png"},
    {Key::RotateCounterClockwise, CommandId::RotateCounterClockwise, L"wb_maintools_c_clockwise.png",
     kSelectedImage, L"wbmtcclockwisedis.png"},
    {Key::RotateClockwise, CommandId::RotateClockwise, L"wb_maintools_clockwise.png", kSelectedImage,
     L"wbmtclockwisedis.png"},
    {Key::PreviousPage, CommandId::PreviousPage, L"wb_maintools_last.png", L"wb_mtools_lasthot.png",
     L"wb_maintools_last_disable.png"},
    {Key::NextPage, CommandId::NextPage, L"wb_maintools_next.png", L"wb_mtools_nexthot.png",
     L"wb_maintools_next_disable.png"},
};

constexpr int kZoomPercentages[] = {25, 50, 75, 100, 150, 200, 400};

// Hosts are told this number, not 1, when the button turns following on.
constexpr int kFollowTurnedOn = 4;

}  // namespace

CWBMainToolBarEx::CWBMainToolBarEx(IWMultiWBControler& controler)
    : WBToolBar(L"CWBMainToolBarEx"), m_controler(controler) {
    // The colours have to be in the box before Create, which turns them into rows. Any beyond the
    // box's limit replace its last one.
    for (const COLORREF color : BkColorPreset) m_colorBox.AddColour(color);
}

bool CWBMainToolBarEx::Create(HWND parent) {
    if (!WBToolBar::Create(parent)) return false;
    // Keeps the toolbar's own painting out of the areas that the three boxes cover, which would
    // otherwise flicker or be overdrawn.
    ModifyStyle(0, WS_CLIPCHILDREN);
    const auto create = [this](CFlatComboBox& box, int width, UINT id) {
        // Only the size counts here; the boxes start in the corner, and RecalcRight gives them
        // their places.
        return box.Create(RectAt({}, {width, kOpenBoxHeight}), m_hWnd, id);
    };
    if (!create(m_colorBox, kColorBoxWidth, CommandId::BkColorBox) ||
        !create(m_zoomBox, kZoomBoxWidth, CommandId::ZoomBox) ||
        !create(m_pageBox, kPageBoxWidth, CommandId::PageBox)) {
        return false;
    }
    FillZoomBox();
    // Comes after the boxes exist, since it adds rows to the page box and selects one of them.
    SetPageCount(m_controler.GetPageCount(m_controler.GetActiveBoard()));
    return true;
}

void CWBMainToolBarEx::InitButtons() {
    for (const wchar_t* name : {kBackgroundImage, kArrowImage, kHotImage}) AddImageName(name);
    for (const ButtonRow& row : kButtons) {
        AddButton({.key = row.key,
                   .tooltipId = row.command,
                   .normalImage = row.normalImage,
                   .checkedImage = row.checkedImage,
                   .disabledImage = row.disabledImage});
        for (const wchar_t* name : {row.normalImage, row.checkedImage, row.disabledImage}) AddImageName(name);
    }
    // The two halves are laid out apart: the left one from a fixed corner, the right one from the
    // window's edge, so a change of width matters to the right one alone.
    RecalcLeft();
    RecalcRight();
}

void CWBMainToolBarEx::ReloadTexts() {
    if (!m_hWnd) return;
    WBToolBar::ReloadTexts();
    FillZoomBox();
    // SetPageCount keeps rows that exist, and with them their old language. The count is saved and
    // the box emptied so that each row is made anew.
    const int pageCount = m_pageBox.GetCount();
    m_pageBox.ResetContent();
    SetPageCount(pageCount);
}

void CWBMainToolBarEx::SetImages(const SkinImageMap& images) {
    WBToolBar::SetImages(images);
    // The boxes draw their arrow themselves, so this only decides between their flat and their
    // sunken frame.
    const HBITMAP arrow = Skin().FindImage(kArrowImage);
    m_colorBox.SetArrowImage(arrow);
    m_zoomBox.SetArrowImage(arrow);
    m_pageBox.SetArrowImage(arrow);
}

LRESULT CWBMainToolBarEx::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_COMMAND) return WBToolBar::WindowProc(message, wParam, lParam);
    // The low word names the box and the high word tells what happened to it. The message ends
    // here and does not go on to the base class.
    OnBoxNotify(LOWORD(wParam), HIWORD(wParam));
    return 0;
}

void CWBMainToolBarEx::Draw(HDC dc) const {
    const RECT client = GetClientRect();
    Draw3dRect(dc, client, kFrameTopLeftColor, kFrameBottomRightColor);
    // The background is one pixel narrower on either side, so the frame's left and right lines
    // stay visible beside it.
    Skin().PaintBackground(dc, kBackgroundImage,
                           {client.left + 1, client.top, client.right - 1, client.bottom},
                           kBackgroundMargins);
    for (const WBToolButton& button : Buttons()) Skin().PaintButton(dc, button);
}

void CWBMainToolBarEx::ShowFollowButton(bool show) {
    if (WBToolButton* follow = FindButton(Key::Follow)) follow->visible = show;
    RecalcLeft();
    Invalidate(false);
}

void CWBMainToolBarEx::RecalcLeft() {
    POINT corner = kFirstButtonCorner;
    for (WBToolButton& button : Buttons()) {
        // The page buttons belong to the right half and are placed by RecalcRight.
        if (button.key == Key::PreviousPage || button.key == Key::NextPage) continue;
        button.rect = RectAt(corner, kBigButton);
        // Big buttons start at 7, 51, 95 and 139. A hidden one does not move the corner on, so the
        // next gets the same place: without the follow button, the first rotation button stands at
        // 51.
        if (button.visible) corner.x += kBigButton.cx + kLeftGap;
    }
}

void CWBMainToolBarEx::RecalcRight() {
    WBToolButton* const next = FindButton(Key::NextPage);
    WBToolButton* const previous = FindButton(Key::PreviousPage);
    // The buttons do not exist until InitButtons has added them, and a layout asked for earlier
    // has nothing to do.
    if (!next || !previous) return;

    const RECT client = GetClientRect();
    POINT corner = {client.right, (Height(client) - kPageButton.cy) / 2};
    const auto take = [&corner](int gap, int width) {
        // The corner moves from right to left, so the calls below name the controls in reverse
        // order. In a client area 800 wide, the next button starts at 773, the page box at 692,
        // the previous button at 673, the zoom box at 535 and the colour box at 447.
        corner.x -= gap + width;
        return RectAt(corner, {width, kPageButton.cy});
    };
    // To a combo box, the height that it is given is that of its open list.
    const auto place = [](const CWnd& box, RECT rect) {
        rect.bottom = rect.top + kOpenBoxHeight;
        box.MoveWindow(rect);
    };
    next->rect = take(kRightGap, kPageButton.cx);
    place(m_pageBox, take(0, kPageBoxWidth));
    previous->rect = take(0, kPageButton.cx);
    place(m_zoomBox, take(kRightGap, kZoomBoxWidth));
    place(m_colorBox, take(kRightGap, kColorBoxWidth));
    // A box that passed under another has taken some of its pixels along.
    if (m_hWnd) RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void CWBMainToolBarEx::UpdateState(const State& state) {
    if (!m_hWnd) return;
    // Who does not follow the presenter may look around without leading anyone.
    m_maySteer = state.mayControl || !state.following;
    // Board 0 stands for no board. It is ruled out before the controller is asked whether the
    // board can be drawn on.
    const bool mayTransform = m_maySteer && state.board != 0 && m_controler.IsDrawable(state.board);

    // Saving depends on its own permission and on a board, but not on the right to steer.
    SetButtonEnabled(Key::Save, state.maySave && state.board != 0);
    SetButtonEnabled(Key::RotateClockwise, mayTransform);
    SetButtonEnabled(Key::RotateCounterClockwise, mayTransform);
    if (WBToolButton* follow = FindButton(Key::Follow)) {
        follow->normalImage = state.following ? kFollowImage : kNoFollowImage;
        SetButtonState(*follow, ToolButtonState::Checked, state.following);
    }
    m_colorBox.Enable(mayTransform);
    m_zoomBox.Enable(mayTransform);
    m_pageBox.Enable(m_maySteer);
    // Without a board the page box is emptied, so it does not go on offering the pages of the
    // previous one.
    if (state.board == 0) SetPageCount(0);
    // With a board the page count is left alone, but m_maySteer may have changed, and the two page
    // buttons depend on it.
    UpdatePageButtons();
}

void CWBMainToolBarEx::FillZoomBox() {
    m_zoomBox.ResetContent();
    // The percentage is stored as item data, so the value sent to the controller does not have to
    // be parsed from the text.
    for (const int percent : kZoomPercentages) m_zoomBox.AddString(std::to_wstring(percent) + L'%', percent);
    // The two fitting modes use special zoom values as their data and so pass through SelectZoom
    // and OnZoomSelected like any percentage.
    m_zoomBox.AddString(LanText(TextId::FitWidth), ZoomFitWidth);
    m_zoomBox.AddString(LanText(TextId::FitPage), ZoomFitPage);
    SelectZoom(m_controler.GetZoom(m_controler.GetActiveBoard()));
}

void CWBMainToolBarEx::SelectZoom(int zoom) {
    for (int row = 0; row < m_zoomBox.GetCount(); ++row) {
        // A zoom of 100 finds row 3. One that is not in the list, such as 120, finds nothing, and
        // the row remembered last is selected again.
        if (m_zoomBox.GetItemData(row) == zoom) m_zoomRow = row;
    }
    m_zoomBox.SetCurSel(m_zoomRow);
}

void CWBMainToolBarEx::SetBkColorIndex(int index) {
    // The same upper limit as in SelectIndex: an index that the box ignores must not be remembered
    // either, or a cancelled list would return to the wrong row.
    if (index < CColorComboxEx::kMaxColours) m_colorRow = index;
    m_colorBox.SelectIndex(index);
}

void CWBMainToolBarEx::SetPageCount(int count) {
    if (!m_hWnd) return;
    // A board may have tens of thousands of pages, so rows that are there already stay.
    if (count < m_pageBox.GetCount()) m_pageBox.ResetContent();
    // Going from 3 pages to 5 adds rows 3 and 4, labelled 4 and 5. Going from 5 to 3 has emptied
    // the box above, so all three rows are added again.
    if (const int rows = m_pageBox.GetCount(); rows < count) {
        const std::wstring format = LanText(TextId::PageRow);
        // With redrawing off, a long run of additions does not repaint the box for each row.
        m_pageBox.Send(WM_SETREDRAW, FALSE);
        for (int row = rows; row < count; ++row) {
            // A failed addition ends the loop but not the method, so redrawing is still switched
            // on again below.
            if (!m_pageBox.AddString(FillPlaceholder(format, row + 1))) break;
        }
        m_pageBox.Send(WM_SETREDRAW, TRUE);
        // Changes made while redrawing was off have not been painted, so the box is told to paint
        // itself now.
        m_pageBox.Invalidate(false);
    }
    ShowCurrentPage();
}

void CWBMainToolBarEx::ShowCurrentPage() {
    if (m_hWnd) SelectPage(m_controler.GetCurPage(m_controler.GetActiveBoard()));
}

void CWBMainToolBarEx::SelectPage(int page) {
    // Pages count from 1 and rows from 0: page 3 selects row 2, and 0 or less gives -1, no
    // selection. A page beyond the last row leaves the selection as it is.
    if (page <= m_pageBox.GetCount()) m_pageBox.SetCurSel(std::max(page, 0) - 1);
    UpdatePageButtons();
}

void CWBMainToolBarEx::UpdatePageButtons() {
    const int row = m_pageBox.GetCurSel();
    SetButtonEnabled(Key::PreviousPage, m_maySteer && row > 0);
    // With no selection the row is -1: in an empty box -1 < -1 fails and the button is off, while
    // in a filled one it is on and leads to row 0.
    SetButtonEnabled(Key::NextPage, m_maySteer && row < m_pageBox.GetCount() - 1);
}

void CWBMainToolBarEx::OnButtonClick(WBToolButton& button) {
    const BoardId board = m_controler.GetActiveBoard();
    switch (button.key) {
    case Key::Save: PostCommand(WhiteBoardCommand::SaveBoard); break;
    // The frame hears of it from the controller, and answers with UpdateState.
    case Key::Follow: m_controler.SetFollow(button.IsChecked() ? 0 : kFollowTurnedOn); break;
    case Key::RotateClockwise: m_controler.Rotate90(board, RotateDirection::Clockwise); break;
    case Key::RotateCounterClockwise: m_controler.Rotate90(board, RotateDirection::CounterClockwise); break;
    // Steps from the selected row. UpdatePageButtons disables the button that would lead past
    // either end.
    case Key::PreviousPage: GotoRow(m_pageBox.GetCurSel() - 1); break;
    case Key::NextPage: GotoRow(m_pageBox.GetCurSel() + 1); break;
    }
}

void CWBMainToolBarEx::OnBoxNotify(UINT box, UINT notification) {
    // Packing box and notification into one number lets a single switch tell the pairs apart. A
    // pair that is not listed falls through without effect.
    switch (MAKELONG(box, notification)) {
    case MAKELONG(CommandId::BkColorBox, CBN_SELCHANGE):
    case MAKELONG(CommandId::BkColorBox, CBN_SELENDOK): OnBkColorSelected(); break;
    case MAKELONG(CommandId::ZoomBox, CBN_SELENDOK): OnZoomSelected(); break;
    case MAKELONG(CommandId::PageBox, CBN_SELENDOK): GotoRow(m_pageBox.GetCurSel()); break;
    // The mouse or the arrow keys may have moved the selection to a row that was then not taken.
    case MAKELONG(CommandId::BkColorBox, CBN_SELENDCANCEL): m_colorBox.SelectIndex(m_colorRow); break;
    case MAKELONG(CommandId::ZoomBox, CBN_SELENDCANCEL): m_zoomBox.SetCurSel(m_zoomRow); break;
    case MAKELONG(CommandId::PageBox, CBN_SELENDCANCEL): ShowCurrentPage(); break;
    }
    // Keys and the wheel are meant for the board again. The frame passes the focus on.
    if (notification == CBN_CLOSEUP && IsChild(m_hWnd, GetFocus())) SetFocus(GetParent(m_hWnd));
}

void CWBMainToolBarEx::GotoRow(int row) {
    // The controller counts pages from 1. Afterwards the box is set from the controller's current
    // page, so a step that it did not carry out springs back.
    m_controler.GotoPage(m_controler.GetActiveBoard(), row + 1);
    ShowCurrentPage();
}

void CWBMainToolBarEx::OnZoomSelected() {
    // Remembered before the controller is called, so that a SelectZoom during the call has the
    // last word.
    m_zoomRow = m_zoomBox.GetCurSel();
    if (m_zoomRow < 0) return;
    // The item data already is the controller's zoom value, for percentages and fitting modes
    // alike.
    m_controler.SetZoom(m_controler.GetActiveBoard(), static_cast<int>(m_zoomBox.GetItemData(m_zoomRow)));
}

void CWBMainToolBarEx::OnBkColorSelected() {
    // One click reports both a choice and a change.
    const int row = m_colorBox.GetCurSel();
    // The new row is stored and the old one compared in one step. Going from row 2 to 4, the first
    // notification finds 2 and sends 4; the second finds 4 and sends nothing.
    if (std::exchange(m_colorRow, row) != row) m_controler.SetBkColor(m_controler.GetActiveBoard(), row);
}
