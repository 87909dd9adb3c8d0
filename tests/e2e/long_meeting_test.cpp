// A host runs for days: whatever the module takes, it gives back.
#include <gmock/gmock.h>

#include "support/canvas.h"
#include "support/hosted_whiteboard.h"
#include "support/mouse.h"
#include "support/process_usage.h"
#include "support/pump.h"
#include "support/temp_folder.h"
#include "window/commands.h"

namespace {

// The first rounds fill the caches of the module and of the system.
void ExpectNoGrowth(int warmUpRounds, int rounds, const std::function<void(int)>& round) {
    for (int i = 0; i < warmUpRounds; ++i) round(i);
    const ProcessUsage before = ProcessUsage::Now();
    for (int i = 0; i < rounds && !testing::Test::HasFailure(); ++i) round(i);
    const ProcessUsage after = ProcessUsage::Now();

    EXPECT_EQ(after.gdiObjects, before.gdiObjects);
    // One window comes and goes even between unloads, so it is the system's.
    EXPECT_NEAR(after.windows, before.windows, 1);
    EXPECT_EQ(after.handles, before.handles);
    EXPECT_EQ(after.freeTlsSlots, before.freeTlsSlots);
    // The system's own use of the heap wavers a little, but by less than one block for each round.
    EXPECT_LT(after.heapBlocks - before.heapBlocks, 25);
    EXPECT_LT(after.heapBytes - before.heapBytes, 16 << 10);
}

class LongMeeting : public testing::Test {
protected:
    LongMeeting() { Canvas({200, 150}, kRed).Save(picture); }

    void OpenDrawAndClose(HostedWhiteboard& board, bool withPicture) const {
        if (withPicture) {
            board->OpenDocument(picture.c_str());
        } else {
            board->NewBoard();
        }
        const BoardId id = board.TakeNotices().at(0).datum;
        board.Drag({{60, 60}, {100, 120}, {150, 60}});
        PumpMessages();
        EXPECT_THAT(meeting.Document(), testing::HasSubstr("LW="));
        board->CloseBoard(id);
        PumpMessages();
        EXPECT_EQ(board.files.OpenTransfers(), 0);

        board.notices.clear();
        board.titles.clear();
        board.session.sent.clear();
        board.session.requests.clear();
        board.session.closed.clear();
        board.host.traceProvider.requests.clear();
        board.files.transfers.clear();
        board.host.trace.lines.clear();
        board.host.allocator.requests.clear();
    }

    TempFolder temp;
    const std::wstring picture = temp.Path(L"plan.png");
    TestMeeting meeting;
};

TEST_F(LongMeeting, AThousandBoardsLeaveNothingBehind) {
    HostedWhiteboard board(meeting);
    board.Start(WBMode::Meeting);
    const RECT small{0, 0, 400, 300};
    board->SetPosition(&small, FALSE);
    const auto references = [&] {
        return board.host.OutstandingReferences() + board.session.References() + board.files.References();
    };
    const int before = references();
    ExpectNoGrowth(20, 1000, [&](int round) { OpenDrawAndClose(board, round % 5 != 0); });
    EXPECT_EQ(references(), before);
}

TEST_F(LongMeeting, FiftyLoadsOfTheDllLeaveNothingBehind) {
    // Wine's printing library, which this one brings along, loses a handle whenever it is unloaded.
    const LibraryHandle dialogs(LoadLibraryW(L"comdlg32.dll"));
    HostedWhiteboard board(meeting);
    const auto unload = [&] {
        board.component.Reset();
        board.module.Unload();
        EXPECT_EQ(board.host.OutstandingReferences() + board.host.trace.References() +
                      board.session.References() + board.files.References(),
                  0);
    };
    unload();
    ExpectNoGrowth(3, 50, [&](int) {
        board.module.Load();
        board.component =
            board.module.Create<IWMultiWhiteBoard>(CLSID_MultiWhiteBoard, IID_IWMultiWhiteBoard, board.host);
        board.Start(WBMode::Meeting);
        OpenDrawAndClose(board, true);

        auto paint = board.module.Create<IScreenPaint>(CLSID_ScreenPaint, IID_IScreenPaint, board.host);
        ASSERT_EQ(paint->Create(0), S_OK);
        paint->SetPainting(TRUE);
        paint->SetTool(WBToolId::Pen);
        MoveMouse(nullptr, {200, 200});
        PressMouse();
        MoveMouse(nullptr, {300, 250});
        ReleaseMouse();
        EXPECT_TRUE(paint->IsPainting());
        paint->Destroy();
        paint.Reset();
        unload();
    });
}

// A host may keep a copy of the module for each version it was given. The system keeps the images that
// a module shares by the module's path, so a copy from a new folder must give back its own as it unloads.
TEST_F(LongMeeting, CopiesOfTheDllFromNewFoldersLeaveNoCursorsOrIconsBehind) {
    const LibraryHandle dialogs(LoadLibraryW(L"comdlg32.dll"));  // As above.
    // Each of these shows a cursor of the module's, and the stamp draws its icon.
    constexpr UINT kTools[] = {CommandId::Line, CommandId::Delete, CommandId::DragView, CommandId::Select,
                               CommandId::HandStamp};
    ExpectNoGrowth(2, 4, [&](int) {
        TestMeeting ownMeeting;
        HostedWhiteboard board(ownMeeting);
        board.Start(WBMode::Meeting);
        board->NewBoard();
        PumpMessages();
        const HWND view = board.BoardWindow();
        for (const UINT tool : kTools) {
            SendMessageW(board->GetWindowHandle(), WM_COMMAND, tool, 0);
            MoveMouse(view, {100, 100});
            PressMouse();
            MoveMouse(view, {200, 160});
            ReleaseMouse();
        }
        EXPECT_THAT(ownMeeting.Document(), testing::HasSubstr("Type=\"9\""));
    });
}

}  // namespace
