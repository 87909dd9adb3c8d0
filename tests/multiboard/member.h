// A member of a test meeting: the real controller, with the host and the frame stood in for.
#pragma once

#include <gmock/gmock.h>

#include "foundation/xml.h"
#include "multiboard/multi_wb_controler.h"
#include "support/canvas.h"
#include "support/notice.h"
#include "support/pump.h"
#include "support/recording_board_host.h"
#include "support/recording_file_service.h"
#include "support/shared_xml.h"
#include "support/temp_folder.h"
#include "support/test_host.h"
#include "support/test_session.h"

// Keeps the list of boards as the frame does, without any window.
class BoardListHost final : public RecordingBoardHost, public NoticeLog {
public:
    void SetRights(uint32_t shownRights) override { rights = shownRights; }
    void SetRightFlags(bool draw, bool control, bool save) override { flags = {draw, control, save}; }
    LRESULT SetFollowFlag(int flag) override;
    SIZE GetClientSize(BoardId) const override { return {800, 600}; }
    void ScrollToPercent(BoardId, POINT percent) override { scroll = percent; }
    int IndexOfBoard(BoardId board) const override;
    BoardId BoardIdAt(int index) const override { return boards.at(index); }
    int GetBoardCount() const override { return static_cast<int>(boards.size()); }
    void RemoveAllBoards() override { boards.clear(); }
    void ActivateBoard(BoardId board, bool notifyHost) override;
    void RemoveBoard(BoardId board) override;
    bool AddBoard(BoardId board, const std::wstring& title, BoardKind kind) override;
    int ShowMessageBox(const std::wstring& text, UINT type) override;

    bool refusesViews = false;
    std::vector<BoardId> boards;
    BoardId shown = 0;
    uint32_t rights = 0;
    std::array<bool, 3> flags{};
    POINT scroll{};
    BoardKind lastKind{};
};

class Member {
public:
    static constexpr GUID kMeetingGuid = {0x04030201, 0x0605, 0x0807, {9, 10, 11, 12, 13, 14, 15, 16}};
    static constexpr MeetingAddress kAddress{&kMeetingGuid, 0xA1A2A3A4, 0xB1B2B3B4, 4711, "relay"};

    explicit Member(TestMeeting& meeting);
    // Checks that all that was borrowed from the host has been given back.
    ~Member();

    // Calls the controller inside a CallScope, as the component does.
    auto operator->() {
        struct Call {
            CMultiWBControler* operator->() const { return controler; }
            CMultiWBControler* controler;
            CallScope scope{};
        };
        return Call{m_controler.get()};
    }

    bool Connect() { return (*this)->Init(&view, WBMode::Meeting, kAddress); }
    // Goes through the whole join, then forgets what was sent and noticed on the way.
    void Join(uint32_t rights = BoardRights::All);
    void StandAlone();

    BoardId NewBoard(const wchar_t* path = nullptr) { return (*this)->NewBoard(path, BoardKind::Ordinary); }
    // At zoom 100 the points are the page's.
    void Drag(BoardId board, WBToolId tool, const std::vector<POINT>& path);

    CWBControler& Board(BoardId board);
    CWBPage& Page(BoardId board, int page = 1) { return *Board(board).GetDoc().GetPage(page); }
    // Everything about all boards that members agree on.
    std::string State();
    // The codes posted to its status window so far.
    const std::vector<SessionStatusCode>& Statuses();

    TestHost host;
    RecordingFileService files;
    TestSession session;
    BoardListHost view;

private:
    std::vector<SessionStatusCode> m_statuses;
    CNotifyWindow m_statusWindow;
    std::unique_ptr<CMultiWBControler> m_controler = std::make_unique<CMultiWBControler>();
};

// With the English texts, and a temporary folder of its own.
class MeetingTest : public testing::Test {
protected:
    MeetingTest();
    ~MeetingTest() override;

    // A small red picture.
    std::wstring WritePicture(const std::wstring& name) const;

    TempFolder temp;
    TestMeeting meeting;
    Member ann{meeting};
};

// As it stands in paths and attributes.
inline std::string IdText(uint32_t id) {
    return std::to_string(static_cast<int32_t>(id));
}
