#include "support/board_fixture.h"

#include <array>

#include "board/view/wb_view.h"
#include "foundation/xml.h"
#include "support/keyboard.h"
#include "support/mouse.h"

namespace {

// Clear of the screen's corner, so that client and screen coordinates cannot be mixed up unnoticed.
constexpr POINT kWindowCorner{20, 30};

// The real pointer's moves would land in the middle of a test's gestures.
void ParkPointer() {
    SetCursorPos(1, 1);  // Wine believes that it starts at (0, 0), and would not move it there.
}

void SetControlKey(bool down) {
    std::array<BYTE, 256> keys{};
    GetKeyboardState(keys.data());
    keys[VK_CONTROL] = down ? 0x80 : 0;
    SetKeyboardState(keys.data());
}

}  // namespace

BoardFixture::BoardFixture() {
    ParkPointer();
    EXPECT_TRUE(window.CreateEx(
        {.name = L"BoardFixture", .backgroundColor = COLOR_BTNSHADOW},
        {.style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, .rect = RectAt(kWindowCorner, kViewSize)}));
    SetForegroundWindow(window.GetSafeHwnd());
    EXPECT_TRUE(board.Attach(kBoardId, &host, &frame, &netDoc, &files, &controler.conversionSetting,
                             WBMode::Meeting));
    UseView(MakeDeferred<CWBView>());
    ShowView();
}

BoardFixture::~BoardFixture() {
    CloseBoard();
    files.Uninit();
}

void BoardFixture::UseView(DeferredPtr<IWBView> replacement) {
    board.SetActive(false);
    if (view) view->GetWnd().DestroyWindow();
    view = std::move(replacement);
    frame.view = view.get();
    EXPECT_TRUE(view->Create(window.GetSafeHwnd(), window.GetClientRect()));
    view->SetControler(&controler);
    view->SetBoardId(kBoardId);
}

void BoardFixture::ShowView() {
    view->GetWnd().ShowWindow(SW_SHOW);
    view->GetWnd().MoveWindow(window.GetClientRect());
    board.SetActive(true);
    SetFocus(ViewWindow());
    PumpMessages();
}

// Like the container, this leaves a hidden view as it is.
void BoardFixture::ResizeView(SIZE size) {
    window.MoveWindow(RectAt(kWindowCorner, size));
    if (IsWindowVisible(ViewWindow())) view->GetWnd().MoveWindow(window.GetClientRect());
}

void BoardFixture::OpenPages(int count, SIZE size) {
    TiXmlElement doc("Doc");
    WriteInt(doc, "Count", count);
    WriteInt(doc, "Width", size.cx);
    WriteInt(doc, "Height", size.cy);
    EXPECT_TRUE(LoadDoc(PrintXml(doc)));
    board.ApplyRemoteTool({.page = 1, .zoom = 100});
    PumpMessages();
}

bool BoardFixture::LoadDoc(const std::string& xml) {
    const CallScope scope;
    TiXmlElement element("Doc");
    return ParseXmlElement(xml.c_str(), element) && board.ApplyRemoteDoc(element);
}

CWBObject* BoardFixture::AddObject(const std::string& xml) {
    TiXmlElement element("Obj");
    CWBObject* object = ParseXmlElement(xml.c_str(), element) ? Page().LoadObjectXml(element) : nullptr;
    if (object) board.InvalidateDocRect(board.GetRepaintRectOf(*object));
    return object;
}

void BoardFixture::CloseBoard() {
    const CallScope scope;
    frame.view = nullptr;
    view->GetWnd().DestroyWindow();
    board.Detach();
}

void BoardFixture::DriveBy(Input input) {
    m_input = input;
    if (input == Input::Queue) FocusWindow(ViewWindow());
}

void BoardFixture::MouseMove(POINT point) {
    if (m_input == Input::Queue) return MoveMouse(ViewWindow(), point);
    SendMouse(WM_MOUSEMOVE, point);
}

void BoardFixture::MouseDown(POINT point) {
    if (m_input == Input::Queue) {
        MoveMouse(ViewWindow(), point);
        return PressMouse();
    }
    m_buttons = MK_LBUTTON;
    SendMouse(WM_LBUTTONDOWN, point);
}

void BoardFixture::MouseUp(POINT point) {
    if (m_input == Input::Queue) {
        MoveMouse(ViewWindow(), point);
        return ReleaseMouse();
    }
    m_buttons = 0;
    SendMouse(WM_LBUTTONUP, point);
}

void BoardFixture::Click(POINT point) {
    Drag({point});
}

void BoardFixture::RightClick(POINT point) {
    SendMouse(WM_RBUTTONDOWN, point);
    SendMouse(WM_RBUTTONUP, point);
}

void BoardFixture::Drag(const std::vector<POINT>& path) {
    MouseMove(path.front());
    MouseDown(path.front());
    for (const POINT point : std::span(path).subspan(1)) MouseMove(point);
    MouseUp(path.back());
}

void BoardFixture::PressKey(UINT key) {
    if (m_input == Input::Queue) return PressVirtualKey(static_cast<WORD>(key));
    SendToView(WM_KEYDOWN, key, 1);
    SendToView(WM_KEYUP, key, MAKELPARAM(1, KF_UP | KF_REPEAT));
}

void BoardFixture::PressKeyWithControl(UINT key) {
    if (m_input == Input::Queue) return PressVirtualKeyWith(VK_CONTROL, static_cast<WORD>(key));
    SetControlKey(true);
    PressKey(key);
    SetControlKey(false);
}

CWBPage& BoardFixture::Page() {
    CWBPage* page = board.GetDoc().GetPage(board.GetCurPage());
    if (!page) throw std::logic_error("The board shows no page.");
    return *page;
}

void BoardFixture::SendToView(UINT message, WPARAM wParam, LPARAM lParam) {
    view->GetWnd().Send(message, wParam, lParam);
    if (ViewWindow()) UpdateWindow(ViewWindow());
}

void BoardFixture::SendMouse(UINT message, POINT point) {
    SendToView(message, m_buttons, MAKELPARAM(point.x, point.y));
}
