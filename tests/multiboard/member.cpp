/*
 * Drives a real controller through a test meeting against recording doubles and reads back what it
 * did. A Member hands the controller its session, host, file service and status window; Connect,
 * Join or StandAlone then initialises it. BoardListHost keeps the board list and reports changes
 * through Notify. Status codes arrive as window messages, so they show up once the message queue
 * is pumped.
 */
#include "multiboard/member.h"

#include "foundation/lan_manager.h"

namespace {

constexpr UINT kStatusMessage = WM_APP + 1;

}  // namespace

LRESULT BoardListHost::SetFollowFlag(int flag) {
    Notify({HostNotification::FollowChanged, static_cast<BoardId>(flag)});
    // The offset makes the result differ from the argument: flag 1 comes back as 101.
    return flag + 100;
}

int BoardListHost::IndexOfBoard(BoardId board) const {
    const auto found = std::ranges::find(boards, board);
    return found == boards.end() ? -1 : static_cast<int>(found - boards.begin());
}

void BoardListHost::ActivateBoard(BoardId board, bool notifyHost) {
    shown = board;
    if (notifyHost) Notify(Activated(board));
}

void BoardListHost::RemoveBoard(BoardId board) {
    std::erase(boards, board);
    Notify(Removed(board));
}

bool BoardListHost::AddBoard(BoardId board, const std::wstring& /*title*/, BoardKind kind) {
    // A refused or already listed board leaves the list alone, yet its kind is still recorded and
    // Added still goes out; the return value alone tells the outcomes apart.
    const bool made = !refusesViews && IndexOfBoard(board) < 0;
    if (made) boards.push_back(board);
    lastKind = kind;
    Notify(Added(board));
    return made;
}

int BoardListHost::ShowMessageBox(const std::wstring& text, UINT type) {
    Notify({HostNotification::MessageRequest, type});
    return RecordingBoardHost::ShowMessageBox(text, type);
}

Member::Member(TestMeeting& meeting)
    : session(meeting), m_statusWindow(kStatusMessage, [this](WPARAM code, LPARAM) {
          m_statuses.push_back(static_cast<SessionStatusCode>(code));
          return 0;
      }) {
    m_statusWindow.Create(L"MemberStatus", L"");
    m_controler->SetHostInterfaces(&session, &host, &files,
                                   {.kind = StatusNotifyTarget::Kind::Window,
                                    .window = m_statusWindow.GetSafeHwnd(),
                                    .message = kStatusMessage,
                                    .reserved = 0});
}

Member::~Member() {
    // Member destructors run after this body, so the controller has to go here for the counts
    // below to include what its own teardown gives back.
    m_controler.reset();
    EXPECT_EQ(host.OutstandingReferences(), 0);
    EXPECT_EQ(session.References() + files.References(), 0);
    EXPECT_EQ(files.OpenTransfers(), 0);
    EXPECT_FALSE(session.IsOpen());
    EXPECT_EQ(session.UnfreedEvents(), 0U);
    EXPECT_EQ(session.misuses, 0);
}

void Member::Join(uint32_t rights) {
    ASSERT_TRUE(Connect());
    (*this)->SetRights(rights);
    // Messages still queued from joining would otherwise be handled during the test and add to the
    // logs cleared next. Codes already in m_statuses stay.
    PumpMessages();
    session.sent.clear();
    view.notices.clear();
}

void Member::StandAlone() {
    ASSERT_TRUE((*this)->Init(&view, WBMode::StandAlone));
    view.notices.clear();
}

// The path needs at least one point. For a, b, c the mouse moves to a, presses there, moves to b
// and c, and releases at c; a single point gives a click.
void Member::Drag(BoardId board, WBToolId tool, const std::vector<POINT>& path) {
    (*this)->SetTool(board, tool);
    (*this)->OnMouseMove(board, path.front());
    (*this)->OnLButtonDown(board, path.front());
    for (const POINT point : std::span(path).subspan(1)) (*this)->OnMouseMove(board, point);
    (*this)->OnLButtonUp(board, path.back());
}

CWBControler& Member::Board(BoardId board) {
    CWBControler* found = m_controler->FindBoard(board);
    if (!found) throw std::out_of_range("no board " + IdText(board));
    return *found;
}

std::string Member::State() {
    std::string state = "active " + IdText(m_controler->GetActiveBoard());
    for (int index = 0; index < m_controler->GetBoardCount(); ++index) {
        const BoardId id = m_controler->GetBoardIdAt(index);
        const CWBControler& board = Board(id);
        state += "\n" + IdText(id) + " " + ToUtf8(board.GetTitle());
        for (const int value :
             {board.GetCurPage(), board.GetZoom(), board.GetRotation(), board.GetBkColorIndex()})
            state += " " + std::to_string(value);

        // Loading normalises a frame that was dragged inside out.
        CWBDoc reloaded;
        reloaded.FromXmlString(board.GetDoc().ToXmlString().c_str());
        state += "\n" + reloaded.ToXmlString();
    }
    return state;
}

const std::vector<SessionStatusCode>& Member::Statuses() {
    PumpMessages();
    return m_statuses;
}

MeetingTest::MeetingTest() {
    // Members are built before this body, so ann's controller already exists when the texts are
    // loaded.
    CLanManager::LoadLanguages(GetModuleFolder() + L"lan\\");
    CLanManager::SelectLanguage(kCodePageWestern);
    ann.host.CaptureTrace();
}

MeetingTest::~MeetingTest() {
    CLanManager::FreeLanguages();
}

std::wstring MeetingTest::WritePicture(const std::wstring& name) const {
    Canvas({40, 30}, kRed).Save(temp.Path(name));
    return temp.Path(name);
}
