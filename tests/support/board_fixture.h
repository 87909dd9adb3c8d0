// One real board of a meeting in a real window: gestures go in, XML and pixels come out.
#pragma once

#include <gmock/gmock.h>

#include "multiboard/file_manager.h"
#include "support/canvas.h"
#include "support/one_board_controler.h"
#include "support/pump.h"
#include "support/recording_board_host.h"
#include "support/recording_net_doc.h"
#include "support/temp_folder.h"
#include "support/test_host.h"

// The board starts attached, active and with all rights, but not opened. Its view is shown and focused.
class BoardFixture : public testing::Test {
protected:
    static constexpr BoardId kBoardId = 7;
    static constexpr SIZE kViewSize{800, 600};  // Scroll bars included.

    BoardFixture();
    ~BoardFixture() override;

    // Trades the view for a new one, made as the container would. It is hidden until ShowView.
    void UseView(DeferredPtr<IWBView> replacement);
    void ShowView();
    void ResizeView(SIZE size);
    HWND ViewWindow() const { return frame.GetBoardWindow(kBoardId); }

    // Empty pages at zoom 100, on page 1. At the default size client points are page points.
    void OpenPages(int count = 1, SIZE size = kViewSize);
    // As from a peer.
    bool LoadDoc(const std::string& xml);
    // Puts a peer's "Obj" element on the current page and has it painted. Null when it is refused.
    CWBObject* AddObject(const std::string& xml);
    // What a peer's closing of the board does. `board` and `view` stay valid.
    void CloseBoard();

    // How the gestures below reach the view. Through the input queue they come as a user's hand and keys
    // bring them, to the window under the pointer or holding the capture, and to the focus; sent to the
    // view's window procedure they need not lie on the screen, for a test whose point is the message itself.
    enum class Input { Queue, Messages };
    // Through the queue, the view is brought to the front and given the focus first.
    void DriveBy(Input input);

    // Points are in the view's client coordinates. Each step is handled and painted before the next; sent
    // as messages, what else is waiting in the queue stays there.
    void MouseMove(POINT point);
    void MouseDown(POINT point);
    void MouseUp(POINT point);
    void Click(POINT point);
    // Always as messages.
    void RightClick(POINT point);
    // Presses at the first point, moves through the others and releases at the last.
    void Drag(const std::vector<POINT>& path);
    void PressKey(UINT key);
    void PressKeyWithControl(UINT key);

    // These three are of the current page, and need one.
    CWBPage& Page();
    std::string PageXml() { return Page().ToXmlString(); }
    const CWBPage::ObjectList& Objects() { return Page().GetObjects(); }
    // What the view's client area shows.
    Canvas Pixels() const { return Canvas::Of(ViewWindow()); }

    TempFolder temp;
    TestHost host;
    CFileManager files;  // Local only, until a test's Init.
    RecordingNetDoc netDoc;
    RecordingBoardHost frame;
    CWBControler board;
    OneBoardControler controler{kBoardId, board, files};
    CWnd window;
    DeferredPtr<IWBView> view;

private:
    void SendToView(UINT message, WPARAM wParam, LPARAM lParam);
    void SendMouse(UINT message, POINT point);

    WPARAM m_buttons = 0;
    Input m_input = Input::Messages;
};
