// The benchmark: each test prints a row. It checks that the work was done, never how long it took.
#include <gtest/gtest.h>

#include <tinyxml.h>

#include "bench/loads.h"
#include "bench/measure.h"
#include "board/objects/geometry.h"
#include "classlib/file.h"
#include "classlib/gdi_plus.h"
#include "support/canvas.h"
#include "support/hosted_whiteboard.h"
#include "support/pump.h"
#include "support/scripted_converter.h"
#include "support/temp_folder.h"
#include "window/commands.h"

namespace {

// It starts at 0, 0, so right and bottom also serve as width and height.
constexpr RECT kWindow{0, 0, 1280, 900};
constexpr int kGestureTurns = 15;
// Steps are counted from 1, so the last one is 20.
constexpr int kStepsPerTurn = 20;

// A whiteboard in a meeting of its own.
class Member {
public:
    explicit Member(const std::string& document = "<Doc />", WBMode mode = WBMode::Meeting) {
        // The meeting has its document before the whiteboard starts and can ask for it. The
        // messages pumped at the end finish the start-up, so that it does not fall into the first
        // timing.
        meeting.SetDocument(document);
        board.Start(mode);
        MoveWindow(board.HostWindow(), 0, 0, kWindow.right, kWindow.bottom, TRUE);
        board->SetPosition(&kWindow, FALSE);
        PumpMessages();
    }

    // Runs before the fields are destroyed, so the meeting, the host and the converter still exist
    // while the whiteboard closes.
    ~Member() { board->Destroy(); }

    // Brings its window to the front, fully painted, and returns the board's view.
    HWND Show() const {
        // The two members of a comparison have their host windows at the same place, so a turn
        // must first bring its own to the top.
        SetWindowPos(board.HostWindow(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        PumpMessages();
        return board.BoardWindow();
    }

    void PickTool(UINT command) const { SendMessageW(board->GetWindowHandle(), WM_COMMAND, command, 0); }

    // As a converted document, with a copy of the picture for each page.
    BoardId OpenPages(const std::wstring& picture, size_t count) {
        const BoardId id = board->OpenDocument(L"C:\\report.pdf");
        std::vector<std::wstring> names;
        while (names.size() < count) {
            // The names are 0.jpg, 1.jpg and so on. A name is in the list before its file is
            // copied, hence back() below, and the files are in place before the converter reports
            // them.
            names.push_back(std::to_wstring(names.size()) + L".jpg");
            EXPECT_TRUE(CopyFileW(picture.c_str(), converter.PathOf(names.back()).c_str(), FALSE));
        }
        converter.ReportDone(names);
        return id;
    }

    // The order matters: the whiteboard is built on the meeting and the converter on the
    // whiteboard's host, and they are destroyed in reverse.
    TestMeeting meeting;
    HostedWhiteboard board{meeting};
    ScriptedConverter converter{board.host};
};

void SendMouse(HWND view, UINT message, POINT point) {
    // The message is sent and not posted, so its handling falls within the time that the caller
    // measures. On release the button no longer counts as held.
    SendMessageW(view, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(point.x, point.y));
}

// Times each step, and makes sure that together they changed what the window shows.
void TimeSteps(Times& times, HWND view, const std::function<void(int step)>& work) {
    // Both pictures are taken outside the timing. A step that did no work would look fast, so the
    // comparison at the end catches a gesture that had no effect.
    const Canvas before = Canvas::Of(view);
    for (int step = 1; step <= kStepsPerTurn; ++step) times.Take([&] { work(step); });
    EXPECT_GT(Canvas::Of(view).CountDifferences(before), 0);
}

// Leaves the button down.
void TimeDrag(Times& times, HWND view, POINT from) {
    SendMouse(view, WM_LBUTTONDOWN, from);
    TimeSteps(times, view, [&](int step) {
        // The path is a zigzag, so that successive moves do not lie on one line. From 400, 300 it
        // goes to 406, 307, then 412, 314, then 418, 306, and ends at 520, 350.
        SendMouse(view, WM_MOUSEMOVE, {from.x + 6 * step, from.y + 2 * step + 5 * (step % 3)});
    });
}

Turn PenMoves(Member& member) {
    // Picked once, when the turn is made. The returned function keeps a reference to the member,
    // which must therefore outlive it.
    member.PickTool(CommandId::Pen);
    return [&member](Times& times) {
        const HWND view = member.Show();
        TimeDrag(times, view, {400, 300});
        // The drag ends with Escape instead of a release. The next turn draws the same path, and a
        // stroke left there from this one would hide the change that TimeSteps looks for.
        SendMessageW(view, WM_KEYDOWN, VK_ESCAPE, 0);
    };
}

Turn ArrivingStrokes(Member& member) {
    constexpr int kFirstId = 100'000;
    std::vector<std::string> frames;
    for (int step = 0; step <= kStepsPerTurn; ++step) {
        // The messages are built beforehand, so that only their arrival is timed. TimeSteps counts
        // from 1, so the first of these 21 is not posted.
        frames.push_back(wire::Add(kPagePath, ScribbleXml(kFirstId + step)));
    }
    return [&member, frames](Times& times) {
        TestSession& session = member.board.session;
        TimeSteps(times, member.Show(), [&](int step) { session.Post(frames[step]); });
        // Takes the strokes with the ids 100001 to 100020 off again, so that the next turn can add
        // the same ones to a page of the same size.
        for (int step = 1; step <= kStepsPerTurn; ++step) {
            session.Post(wire::Delete(kPagePath + ("/Obj ID=" + std::to_string(kFirstId + step))));
        }
        PumpMessages();
    };
}

Turn ShapeDrags(Member& member) {
    // A point on the top edge of the rectangle drawn below, which runs from 400, 300 to 490, 360.
    // The selecting drag goes right round it.
    static constexpr POINT kOnItsEdge{420, 300};
    member.PickTool(CommandId::Rectangle);
    member.board.Drag({{400, 300}, {490, 360}});
    member.PickTool(CommandId::Select);
    member.board.Drag({{380, 280}, {510, 380}});
    return [&member](Times& times) {
        const HWND view = member.Show();
        // The pixel at 415, 300 is also on the top edge. The drag moves the shape by 120 and 50,
        // which takes its ink away from there.
        const COLORREF ink = Canvas::Of(view).At(kOnItsEdge.x - 5, kOnItsEdge.y);
        TimeDrag(times, view, kOnItsEdge);
        EXPECT_NE(Canvas::Of(view).At(kOnItsEdge.x - 5, kOnItsEdge.y), ink) << "the shape stayed behind";
        // The release comes at the starting point and not where the last move ended, so the shape
        // returns to its place and the next turn can grab it there.
        SendMouse(view, WM_LBUTTONUP, kOnItsEdge);
    };
}

Turn LineScrolls(Member& member) {
    return [&member](Times& times) {
        const HWND view = member.Show();
        for (int step = 0; step < kStepsPerTurn; ++step) {
            const int before = GetScrollPos(view, SB_VERT);
            times.Take([&] { SendMessageW(view, WM_VSCROLL, SB_LINEDOWN, 0); });
            // The page must have room for 20 lines of scrolling, or the position would stop
            // growing and the check would fail. SB_TOP below goes back to the start for the next
            // turn.
            EXPECT_GT(GetScrollPos(view, SB_VERT), before);
        }
        SendMessageW(view, WM_VSCROLL, SB_TOP, 0);
    };
}

// In a meeting whose answers the test gives, with its window hidden, so that nothing is painted.
void JoinHidden(HostedWhiteboard& board) {
    // The callers have turned the meeting's own answers off before this, so the reply delivered
    // below is the one that counts.
    board.Start(WBMode::Meeting);
    MoveWindow(board.HostWindow(), 0, 0, kWindow.right, kWindow.bottom, TRUE);
    board->SetPosition(&kWindow, TRUE);
    board.session.Deliver(wire::JoinReply(0));
}

// From the first part of the document to the board.
Turn Joins(const std::string& document) {
    // The document is cut into parts once, outside the timing. Each turn then builds a meeting and
    // a whiteboard of its own, because joining has to start from nothing.
    return [parts = wire::DocumentParts(document, TestMeeting().partBytes)](Times& times) {
        TestMeeting meeting;
        meeting.answers = false;
        HostedWhiteboard board(meeting);
        JoinHidden(board);
        times.Take([&] {
            for (const std::string& part : parts) board.session.Post(part);
        });
        EXPECT_EQ(board->GetBoardCount(), 1);
    };
}

void CopyFlushed(const std::wstring& path, const std::wstring& copy) {
    // TRUE makes the copy fail if the target exists, so callers delete it after each turn.
    EXPECT_TRUE(CopyFileW(path.c_str(), copy.c_str(), TRUE));
    // Without the flush the data could still be in the system's cache, and the time would leave
    // out the disk. Flushing needs a handle that may write.
    EXPECT_TRUE(CFile(copy, GENERIC_WRITE, 0, OPEN_EXISTING).Flush());
}

Turn FlushedCopies(const std::wstring& path) {
    // The file is opened when a turn runs, not when the turn is made, so it need not exist yet at
    // that time.
    return [path, copy = path + L".copy"](Times& times) {
        times.Take([&] { CopyFlushed(path, copy); });
        DeleteFileW(copy.c_str());
    };
}

// As a picture page is shown at first: fitted to the canvas's width.
void DecodeAndStretch(const std::wstring& picture, const Canvas& canvas) {
    // A new image in each call, so that the decoding is paid for each time.
    Gdiplus::Image image(picture.c_str());
    Gdiplus::Graphics graphics(canvas.Dc());
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQuality);
    EXPECT_EQ(graphics.DrawImage(&image, 0, 0, canvas.Size().cx, canvas.Size().cy), Gdiplus::Ok);
}

Canvas FittedPage(HWND view) {
    const LONG width = Canvas::Of(view).Size().cx;
    // Keeps the page's proportions: a page of 1000 by 500 in a view 800 wide would give 800 by
    // 400.
    return Canvas({width, MulDiv(width, PageSize().cy, PageSize().cx)});
}

// A board that read its document while hidden, so that showing it paints the page for the first time.
Turn FirstPaints(const std::string& document) {
    return [parts = wire::DocumentParts(document, TestMeeting().partBytes)](Times& times) {
        TestMeeting meeting;
        meeting.answers = false;
        HostedWhiteboard board(meeting);
        JoinHidden(board);
        for (const std::string& part : parts) board.session.Post(part);
        // The document is read completely before the clock starts, so the time is that of showing
        // and painting. Finding the strokes' ink in the view proves that they were painted.
        PumpMessages();
        times.Take([&] { board->SetPosition(&kWindow, FALSE); });
        EXPECT_GT(Canvas::Of(board.BoardWindow()).Count(kCrowdInk), 0);
        board->Destroy();
    };
}

// Each stroke with a pen of its own, as the board draws them.
void DrawCurves(Gdiplus::Graphics& graphics, const std::vector<Stroke>& strokes) {
    const Gdiplus::Color ink(GetRValue(kCrowdInk), GetGValue(kCrowdInk), GetBValue(kCrowdInk));
    std::vector<Gdiplus::PointF> points;
    Gdiplus::Status status = Gdiplus::Ok;
    for (const Stroke& stroke : strokes) {
        Gdiplus::Pen pen(ink, kCrowdPenWidth);
        pen.SetStartCap(Gdiplus::LineCapRound);
        pen.SetEndCap(Gdiplus::LineCapRound);
        pen.SetLineJoin(Gdiplus::LineJoinRound);
        // Keeps the memory of the stroke before, so that the buffer is not allocated anew for each
        // one.
        points.clear();
        for (const POINT point : stroke)
            points.emplace_back(static_cast<float>(point.x), static_cast<float>(point.y));
        // After the first failure no further curve is drawn, so the status that is checked at the
        // end is that of the failure.
        if (status == Gdiplus::Ok)
            status = graphics.DrawCurve(&pen, points.data(), static_cast<int>(points.size()));
    }
    EXPECT_EQ(status, Gdiplus::Ok);
}

// The same strokes drawn straight with GDI+ on a bitmap like the screen's, as the board draws on.
Turn PlatformDrawings(const std::vector<Stroke>& strokes, SIZE size, Gdiplus::SmoothingMode smoothing) {
    // The strokes are held by reference, as there may be 50,000 of them, so the caller must keep
    // them until the comparison is over.
    return [&strokes, size, smoothing](Times& times) {
        // The screen's context is needed just to create the bitmap, and is released at the end of
        // this line. Creating and filling the sheet is not timed.
        const CBitmapDC sheet(CClientDC(nullptr), size);
        FillSolidRect(sheet, RectAt({}, size), kWhite);
        times.Take([&] {
            Gdiplus::Graphics graphics(static_cast<HDC>(sheet));
            graphics.SetSmoothingMode(smoothing);
            DrawCurves(graphics, strokes);
        });
        // Needs at least one stroke. Its first point lies under a round cap, so the pixel has the
        // full ink.
        EXPECT_EQ(GetPixel(sheet, strokes[0][0].x, strokes[0][0].y), kCrowdInk);
    };
}

// As paths write it: signed.
std::string ItemPath(BoardId board) {
    // An id of 4294967295 is written as -1.
    return "WBItem ID=" + std::to_string(static_cast<int32_t>(board));
}

// A peer who flips page and zoom back and forth, and ends on the other page than at the turn before,
// then draws on the board. So each turn pays for one new page.
Turn ViewChangesThenStroke(Member& member, BoardId board, BoardId changed) {
    // The page and zoom changes go to `changed`, while the strokes go to `board`. With two
    // different ids the changes have no effect on the board that is shown.
    const std::string item = ItemPath(changed);
    const int count = FullOr(20'000, 200);
    const auto endingOn = [&](int last) {
        std::vector<std::string> frames;
        for (int change = 0; change < count; ++change) {
            // Counts back from the end, so that the last change selects `last`, and 3 - last swaps
            // 1 and 2. With 200 changes and a last page of 2, change 199 selects page 2, change
            // 198 page 1 and change 0 page 1.
            const int page = (count - 1 - change) % 2 == 0 ? last : 3 - last;
            // Fitted at the end, so that the stroke shows wherever it falls.
            const int zoom = page == 1 || change == count - 1 ? -1 : 100;
            frames.push_back(wire::Replace(
                item + "/Tool",
                "<Tool Sel=\"" + std::to_string(page) + "\" Zoom=\"" + std::to_string(zoom) + "\" />"));
        }
        return frames;
    };
    // The stroke goes on both pages, so that it shows whichever page the dropped messages leave shown.
    return [&member, onPage = std::array{endingOn(2), endingOn(1)}, turn = 0,
            pages = std::array{ItemPath(board) + "/Doc/Page Id=1", ItemPath(board) + "/Doc/Page Id=2"}](
               Times& times) mutable {
        // Shared by the turns of both sides, so that no id is used twice. The first turn to run
        // adds 200001 to page 1 and 200002 to page 2.
        static int stroke = 200'000;
        TestSession& session = member.board.session;
        const HWND view = member.Show();
        const Canvas before = Canvas::Of(view);
        // The first turn ends on page 2, the next on page 1, and so on. The counter lives in the
        // function object, which is why the lambda is mutable.
        const std::vector<std::string>& frames = onPage[turn++ % 2];
        times.Take([&] {
            for (const std::string& frame : frames) session.Post(frame);
            for (const std::string& page : pages) session.Post(wire::Add(page, ScribbleXml(++stroke)));
        });
        EXPECT_GT(Canvas::Of(view).CountDifferences(before), 0);
        // The last two ids went to the two pages in this order. Both strokes are removed, so that
        // the pages do not fill up from turn to turn.
        session.Deliver(wire::Delete(pages[0] + "/Obj ID=" + std::to_string(stroke - 1)));
        session.Deliver(wire::Delete(pages[1] + "/Obj ID=" + std::to_string(stroke)));
    };
}

class Bench : public testing::Test {
protected:
    // The field `picture` is only the path until this writes the file, which the tests then copy
    // or decode.
    Bench() { WritePagePicture(picture); }

    void CompareOnPicture(const char* name, double goal, Turn (*gesture)(Member&)) const {
        Member pictured;
        pictured.OpenPages(picture, 1);
        Member empty(MeetingXml(0));
        // The name reads as the first turn's work / the second's, and the second is the yardstick.
        // Each call prepares its own member, so it does not matter which is made first.
        Compare(name, goal, kGestureTurns, gesture(pictured), gesture(empty));
    }

    // The page holds `strokes` scribbles in a full run, a hundredth of them otherwise.
    static void CompareOnCrowd(const char* name, int strokes, double goal, Turn (*gesture)(Member&)) {
        // 50,000 strokes become 500 in a short run, though the name of the row still gives the
        // full number.
        Member crowded(MeetingXml(FullOr(strokes, strokes / 100)));
        Member empty(MeetingXml(0));
        Compare(name, goal, kGestureTurns, gesture(crowded), gesture(empty));
    }

    // The page holds `count` strokes in a full run, a hundredth of them otherwise.
    void CompareCrowdedPage(int count, int turns, const char* paintRow, const char* exportRow) const {
        const std::vector<Stroke> strokes = CrowdStrokes(FullOr(count, count / 100));
        const std::string document = CrowdMeetingXml(strokes);
        // The yardstick draws the same strokes on a sheet of the window's size. The export below
        // is compared with one of the page's size, and with the other smoothing mode.
        Compare(paintRow, 1.15, turns, FirstPaints(document),
                PlatformDrawings(strokes, Extent(kWindow), Gdiplus::SmoothingModeHighQuality));

        Member member(document);
        member.Show();
        constexpr BoardId kBoard = 1;
        const std::wstring path = temp.Path(L"page.bmp");
        const auto exportBmp = [&](Times& times) {
            times.Take([&] {
                EXPECT_EQ(member.board->SaveBoard(kBoard, BoardSaveFormat::Bmp, path.c_str()), S_OK);
            });
            // The export puts its pages into a folder named after the file without its extension,
            // and numbers them from 0. Looking for ink there is not part of the time.
            EXPECT_GT(Canvas::OfFile(temp.Path(L"page\\page0.bmp")).Count(kCrowdInk), 0);
        };
        Compare(exportRow, 1.15, turns, exportBmp,
                PlatformDrawings(strokes, kCrowdPageSize, Gdiplus::SmoothingModeAntiAlias));
    }

    // Declared before `picture`, whose path is made from it.
    TempFolder temp;
    const std::wstring picture = temp.Path(L"page.jpg");
};

TEST_F(Bench, PenOnCrowdedPage) {
    CompareOnCrowd("pen move among 5,000 strokes / on an empty page", 5000, 1.5, PenMoves);
    CompareOnCrowd("pen move among 50,000 strokes / on an empty page", 50'000, 1.5, PenMoves);
}

TEST_F(Bench, PenOnPicture) {
    CompareOnPicture("pen move on a picture page / on an empty page", 1.5, PenMoves);
}

TEST_F(Bench, ArrivingStroke) {
    CompareOnCrowd("a peer's stroke among 5,000 / on an empty page", 5000, 2, ArrivingStrokes);
    CompareOnCrowd("a peer's stroke among 50,000 / on an empty page", 50'000, 2, ArrivingStrokes);
}

TEST_F(Bench, Drag) {
    CompareOnPicture("dragging a shape over a picture page / an empty page", 3, ShapeDrags);
}

TEST_F(Bench, Scroll) {
    CompareOnPicture("scrolling a picture page by a line / an empty page", 3, LineScrolls);
}

TEST_F(Bench, PageTurn) {
    constexpr int kTurns = 9;
    Member member;
    // One page more than there are turns, so that each turn, including the last, has a next page
    // to go to that was not shown before.
    member.OpenPages(picture, kTurns + 1);
    const HWND view = member.Show();
    const Canvas stretched = FittedPage(view);

    const auto turnPage = [&](Times& times) {
        // Emptied first, so that whatever is found after the key was sent by this page turn.
        member.board.session.sent.clear();
        times.Take([&] { SendMessageW(view, WM_KEYDOWN, VK_NEXT, 0); });
        EXPECT_FALSE(member.board.session.sent.empty());
    };
    const auto decodeAndStretch = [&](Times& times) {
        times.Take([&] { DecodeAndStretch(picture, stretched); });
    };
    Compare("turning to a picture page / a GDI+ decode and stretch", 1.5, kTurns, turnPage, decodeAndStretch);
}

TEST_F(Bench, ViewChangeBurst) {
    constexpr int kTurns = 7;
    Member member;
    // Two pages, as the messages switch between page 1 and page 2.
    const BoardId board = member.OpenPages(picture, 2);
    // The same messages for a board that nobody has are read and dropped.
    Compare("20,000 page and zoom changes, then a stroke / dropped", 3, kTurns,
            ViewChangesThenStroke(member, board, board), ViewChangesThenStroke(member, board, board + 1));
}

TEST_F(Bench, ScreenPaint) {
    Member empty(MeetingXml(0));
    const auto paint =
        empty.board.module.Create<IScreenPaint>(CLSID_ScreenPaint, IID_IScreenPaint, empty.board.host);
    // ASSERT ends the test here on failure, since the rest needs the window that Create makes.
    ASSERT_EQ(paint->Create(0), S_OK);
    const auto penMoves = [&](Times& times) {
        // Painting is switched on and the tool picked anew in each turn, before the clock starts.
        // The drag leaves the button down, and switching the painting off ends the turn without a
        // release.
        paint->SetPainting(TRUE);
        paint->SetTool(WBToolId::Pen);
        PumpMessages();
        TimeDrag(times, paint->GetWindowHandle(), {400, 300});
        paint->SetPainting(FALSE);
    };
    Compare("pen move in screen paint / on an empty board", 2, kGestureTurns, penMoves, PenMoves(empty));
    paint->Destroy();
}

TEST_F(Bench, Join) {
    constexpr int kTurns = 7;
    const int strokes = FullOr(10'000, 100);
    const std::string document = MeetingXml(strokes);
    const auto parse = [&](Times& times) {
        // A new tree for each turn, made outside the timing, so that just the parsing is measured.
        TiXmlDocument tree;
        times.Take([&] { tree.Parse(document.c_str(), nullptr, TIXML_ENCODING_UTF8); });
        EXPECT_FALSE(tree.Error());
    };
    const Turn join = Joins(document);
    Compare("joining 10,000 strokes, unpainted / a TinyXML parse", 3, kTurns, join, parse);
    // Shows how the time grows: ten times the strokes would take ten times as long if the cost
    // were proportional, and the goal of 12 leaves a little room above that.
    Compare("the same join / a join of 1,000 strokes", 12, kTurns, join, Joins(MeetingXml(strokes / 10)));
}

TEST_F(Bench, BoardFile) {
    constexpr int kTurns = 7;
    const std::wstring path = temp.Path(L"board.qrb");
    Member member({}, WBMode::StandAlone);
    const BoardId id =
        member.OpenPages(picture, FullOr(100'000'000, 100'000) / ReadBytes(picture).size() + 1);

    const auto save = [&](Times& times) {
        // Each save starts without an old file, and the deletion is not timed. The file of the
        // last save stays for the copies and for the openings below.
        DeleteFileW(path.c_str());
        times.Take([&] { EXPECT_EQ(member.board->SaveBoard(id, BoardSaveFormat::Qrb, path.c_str()), S_OK); });
    };
    Compare("saving a qrb with 100 MB of pictures / a flushed copy", 2, kTurns, save, FlushedCopies(path));

    // What opening it must do at least: write its files out, and show its first page.
    const Canvas stretched = FittedPage(member.Show());
    // Its files go with it, so each opening has to write them all.
    member.board->CloseBoard(id);
    const auto open = [&](Times& times) {
        // Stays 0 if the opening throws no result out, which the check below would report.
        BoardId opened = 0;
        times.Take([&] { opened = member.board->OpenDocument(path.c_str()); });
        EXPECT_NE(opened, 0U);
        member.board->CloseBoard(opened);
        // Finishes what closing has left in the queue, so that it does not count towards the next
        // opening.
        PumpMessages();
    };
    const auto copyAndShow = [&, copy = path + L".copy"](Times& times) {
        times.Take([&] {
            CopyFlushed(path, copy);
            DecodeAndStretch(picture, stretched);
        });
        DeleteFileW(copy.c_str());
    };
    Compare("opening it / a flushed copy, a decode and a stretch", 1.2, kTurns, open, copyAndShow);
    // Hides the whiteboard, so that the next comparison opens the same file without painting, and
    // its yardstick can leave out the decoding and stretching.
    member.board->SetPosition(&kWindow, TRUE);
    Compare("opening it, unpainted / a flushed copy", 2, kTurns, open, FlushedCopies(path));
}

TEST_F(Bench, CrowdedPage) {
    CompareCrowdedPage(5000, 7, "first paint of 5,000 strokes / the same drawn straight",
                       "a BMP export of them / the same drawn into a bitmap");
    // Each turn of these takes seconds.
    CompareCrowdedPage(50'000, 3, "first paint of 50,000 / the same drawn straight",
                       "a BMP export of 50,000 / the same drawn into a bitmap");
}

TEST_F(Bench, Export) {
    Member member({}, WBMode::StandAlone);
    // The pages are opened before the measurement, so that what they take up belongs to the state
    // before the export.
    const BoardId id = member.OpenPages(picture, FullOr(200, 2));
    ComparePeakMemory("peak memory exporting 200 picture pages / before", 100, [&] {
        EXPECT_EQ(member.board->SaveBoard(id, BoardSaveFormat::Tiff, temp.Path(L"pages.tiff").c_str()), S_OK);
    });
}

}  // namespace
