// A peer's changes of page, zoom, scroll, rotation, colour and pointer, all at once or one at a time.
#include <gmock/gmock.h>

#include "support/canvas.h"
#include "support/hosted_whiteboard.h"
#include "support/mouse.h"
#include "support/pump.h"
#include "support/shared_xml.h"
#include "window/base/board_types.h"

namespace {

constexpr char kBoard[] = "WBItem ID=1";
// The middle of the first button of the drawing toolbar.
constexpr POINT kSelectButton{16, 18};

std::string Replace(const std::string& child, const std::string& xml) {
    return wire::Replace(std::string(kBoard) + "/" + child, xml);
}

std::string Tool(int page, int zoom, int board = 1) {
    return wire::Replace(
        "WBItem ID=" + std::to_string(board) + "/Tool",
        R"(<Tool Sel=")" + std::to_string(page) + R"(" Zoom=")" + std::to_string(zoom) + R"(" />)");
}

std::string Scroll(int x, int y) {
    return Replace("Scroll",
                   R"(<Scroll ptX=")" + std::to_string(x) + R"(" ptY=")" + std::to_string(y) + R"(" />)");
}

std::string Pointer(int x, int y) {
    return Replace("Indicator",
                   R"(<Indicator X=")" + std::to_string(x) + R"(" Y=")" + std::to_string(y) + R"(" />)");
}

std::string Rotate(int degrees) {
    return Replace("Rotate", R"(<Rotate Angle=")" + std::to_string(degrees) + R"(" />)");
}

std::string Colour(int index) {
    return Replace("BkColor", R"(<BkColor color=")" + std::to_string(index) + R"(" />)");
}

std::string Line(int page, int id, int y) {
    return wire::Add(std::string(kBoard) + "/Doc/Page Id=" + std::to_string(page), LineXml(id, y));
}

// Three pages that look different, in a meeting that a listener without rights has joined.
class Listener {
public:
    Listener() {
        meeting.SetDocument("<Doc>" + ItemXml(1, DocXml(3, Pages())) + SelectionXml(1) + "</Doc>");
        board.Start(WBMode::Meeting);
        board->SetRights(BoardRights::None);
        SetWindowPos(board.HostWindow(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        PumpMessages();
    }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
    ~Listener() { board->Destroy(); }

    static std::string Pages() {
        return PageXml(1, LineXml(1, 100)) + PageXml(2, LineXml(2, 300)) +
               PageXml(3, LineXml(3, 500) + LineXml(4, 50));
    }

    HWND View() const { return board.BoardWindow(); }
    // Toolbars, boxes, scroll bars and board.
    Canvas Shown() const { return Canvas::Of(board.HostWindow()); }
    POINT ScrollPosition() const { return {GetScrollPos(View(), SB_HORZ), GetScrollPos(View(), SB_VERT)}; }

    TestMeeting meeting;
    HostedWhiteboard board{meeting};
};

// Counts what the view window is sent, and what it takes from the queue, while this lives. With no
// window, every board's view counts.
class ViewMessages {
public:
    explicit ViewMessages(HWND view = nullptr) : m_view(view) {
        s_counting = this;
        m_sent = SetWindowsHookExW(WH_CALLWNDPROC, OnSent, nullptr, GetCurrentThreadId());
        m_taken = SetWindowsHookExW(WH_GETMESSAGE, OnTaken, nullptr, GetCurrentThreadId());
    }
    ViewMessages(const ViewMessages&) = delete;
    ViewMessages& operator=(const ViewMessages&) = delete;
    ~ViewMessages() {
        UnhookWindowsHookEx(m_sent);
        UnhookWindowsHookEx(m_taken);
        s_counting = nullptr;
    }

    int sizes = 0;
    int paints = 0;

private:
    static LRESULT CALLBACK OnSent(int code, WPARAM wParam, LPARAM lParam) {
        const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && s_counting->Counts(message->hwnd) && message->message == WM_SIZE)
            ++s_counting->sizes;
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static LRESULT CALLBACK OnTaken(int code, WPARAM wParam, LPARAM lParam) {
        const auto* message = reinterpret_cast<const MSG*>(lParam);
        if (code == HC_ACTION && wParam == PM_REMOVE && s_counting->Counts(message->hwnd) &&
            message->message == WM_PAINT)
            ++s_counting->paints;
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    bool Counts(HWND window) const {
        if (m_view) return window == m_view;
        wchar_t name[16]{};
        GetClassNameW(window, name, std::size(name));
        return name == std::wstring_view(L"WBView");
    }

    static inline ViewMessages* s_counting = nullptr;
    HWND m_view;
    HHOOK m_sent;
    HHOOK m_taken;
};

// What a listener shows after a burst.
struct Outcome {
    Canvas shown{{1, 1}};
    POINT scrolled{};
};

Outcome OneByOne(const std::vector<std::string>& burst) {
    Listener listener;
    for (const std::string& frame : burst) listener.board.session.Deliver(frame);
    return {listener.Shown(), listener.ScrollPosition()};
}

void ExpectShown(const Listener& listener, const Outcome& expected) {
    EXPECT_TRUE(PumpUntil([&] { return listener.Shown().CountDifferences(expected.shown) == 0; }));
    EXPECT_EQ(listener.ScrollPosition(), expected.scrolled);
}

TEST(PeerViewChanges, AllAtOnceShowWhatTheyShowOneByOne) {
    const std::string nextStep = Replace("Action", R"(<Action Name="pptNext" />)");
    const std::vector<std::vector<std::string>> bursts{
        // Every kind, with lines on the page shown and on others, and a page and a colour that do not exist.
        {Tool(2, 150),      Scroll(30, 40), Pointer(300, 200), Tool(3, ZoomFitWidth),
         Line(3, 10, 250),  Rotate(90),     Colour(3),         Scroll(50, 60),
         Pointer(100, 400), Tool(1, 200),   Line(2, 11, 80),   Scroll(90, 90),
         Rotate(180),       Colour(5),      Tool(3, 120),      Pointer(500, 150),
         Colour(9),         Tool(7, 80),    Scroll(20, 70),    Line(3, 12, 400),
         nextStep},
        // A scroll is a share of the size that the document has when it comes, and a smaller size after it
        // moves it back for good.
        {Tool(2, 150), Scroll(90, 90), Tool(2, 50)},
        {Scroll(90, 90), Tool(1, 200), Tool(1, 50), Rotate(90), Tool(1, 120), Rotate(0), Tool(1, 300)},
        // A zoom of no size keeps the scale that the zoom before it gave.
        {Tool(1, 150), Tool(2, 0), Rotate(90), Tool(3, -5)},
        // The pointer leaves its place with nothing else changing.
        {Pointer(300, 200), Pointer(700, 100)},
        // A board that comes with the changes to its view.
        {wire::Add("", ItemXml(9, DocXml(3, Listener::Pages()))), wire::Replace("WBSel", SelectionXml(9)),
         Tool(2, 150, 9), wire::Replace("WBItem ID=9/Scroll", R"(<Scroll ptX="60" ptY="70" />)"),
         Tool(3, ZoomFitWidth, 9), Tool(3, 200, 9)},
        // Back where it began.
        {Tool(2, 200), Rotate(270), Colour(2), Tool(1, 100), Rotate(0), Colour(0)},
    };
    for (const std::vector<std::string>& burst : bursts) {
        SCOPED_TRACE(burst.size());
        const Outcome oneByOne = OneByOne(burst);
        Listener listener;
        for (const std::string& frame : burst) listener.board.session.Post(frame);
        // A burst may be shown a little after the queue is empty, which a busy machine makes later still.
        ExpectShown(listener, oneByOne);
    }
}

// Under load a burst may reach the board over two or three pumps of the session, with the view of the
// first part shown before the rest comes.
TEST(PeerViewChanges, ABurstSplitAcrossPumpsShowsWhatItsFramesShowOneByOne) {
    const std::vector<std::vector<std::string>> bursts{
        {Tool(2, 150), Scroll(90, 90), Tool(2, 50)},
        {Tool(1, 150), Tool(2, 0), Rotate(90), Tool(3, -5)},
    };
    for (const std::vector<std::string>& burst : bursts) {
        const Outcome oneByOne = OneByOne(burst);
        // The session is pumped before the frames `first` and `second`; 0 is no pump.
        for (size_t first = 1; first < burst.size(); ++first) {
            for (size_t second = 0; second < burst.size(); ++second) {
                if (second != 0 && second <= first) continue;
                SCOPED_TRACE(testing::Message()
                             << burst.size() << " frames, pumped before " << first << " and " << second);
                Listener listener;
                for (size_t frame = 0; frame < burst.size(); ++frame) {
                    if (frame == first || frame == second) PumpMessages();
                    listener.board.session.Post(burst[frame]);
                }
                ExpectShown(listener, oneByOne);
            }
        }
    }
}

TEST(PeerViewChanges, ABurstIsLaidOutAndPaintedOnce) {
    Listener listener;
    ViewMessages counted(listener.View());
    TestSession& peer = listener.board.session;
    for (int change = 0; change < 200; ++change) {
        peer.Post(change % 2 ? Tool(1 + change % 3, ZoomFitWidth) : Tool(2, 150));
        peer.Post(Rotate(change % 4 * 90));
        peer.Post(Colour(change % 6));
        peer.Post(Pointer(change, 2 * change));
    }
    for (int change = 0; change < 200; ++change) {
        peer.Post(Scroll(change % 100, 50));
        peer.Post(change % 2 ? Tool(2, 150) : Tool(3, ZoomFitWidth));
        peer.Post(Pointer(2 * change, change));
    }
    PumpMessages();
    // The bars may come and go a few times while one layout settles.
    EXPECT_LE(counted.sizes, 4);
    EXPECT_EQ(counted.paints, 1);
}

// As a joiner sees it: the board comes in the same burst as the changes to its view.
TEST(PeerViewChanges, ABoardThatComesWithTheBurstIsPaintedOnce) {
    Listener listener;
    ViewMessages counted;
    TestSession& peer = listener.board.session;
    peer.Post(wire::Add("", ItemXml(9, DocXml(3, Listener::Pages()))));
    peer.Post(wire::Replace("WBSel", SelectionXml(9)));
    for (int change = 0; change < 400; ++change) {
        peer.Post(change % 2 ? Tool(1 + change % 3, ZoomFitWidth, 9) : Tool(2, 150, 9));
    }
    PumpMessages();
    EXPECT_LE(counted.sizes, 4);
    EXPECT_EQ(counted.paints, 1);
}

// The turn reaches the tool at once, while the line is still there; the deletion then finds it let go.
TEST(PeerViewChanges, ABurstMayTurnThePageAndDeleteTheLineThatIsDragged) {
    for (const POINT grip : {POINT{60, 100}, {110, 100}}) {
        SCOPED_TRACE(testing::PrintToString(grip));
        Listener listener;
        listener.board->SetRights(BoardRights::All);
        ClickMouse(listener.board.Part(L"CWBDrawToolBarEx"), kSelectButton);
        const HWND view = listener.View();
        // The page of 800 x 600 at zoom 100 is centred in the view.
        RECT client{};
        GetClientRect(view, &client);
        const auto onPage = [&](POINT point) {
            return POINT{point.x + std::max(0L, client.right - 800) / 2,
                         point.y + std::max(0L, client.bottom - 600) / 2};
        };
        MoveMouse(view, onPage({5, 5}));
        PressMouse();
        MoveMouse(view, onPage({300, 200}));
        ReleaseMouse();
        MoveMouse(view, onPage(grip));
        PressMouse();
        MoveMouse(view, onPage({grip.x + 30, grip.y + 40}));

        listener.board.session.Post(Tool(2, 100));
        listener.board.session.Post(wire::Delete(std::string(kBoard) + "/Doc/Page Id=1/Obj ID=1"));
        PumpMessages();
        MoveMouse(view, onPage({grip.x + 40, grip.y + 50}));
        ReleaseMouse();

        std::vector<std::string> reported;
        for (const wire::Message& message : listener.board.session.TakeSent()) {
            if (message.type == wire::Type::Replace && message.path.find("/Obj") != std::string::npos)
                reported.push_back(message.path);
        }
        EXPECT_THAT(reported, testing::ElementsAre(std::string(kBoard) + "/Doc/Page Id=1/Obj ID=1"));
    }
}

}  // namespace
