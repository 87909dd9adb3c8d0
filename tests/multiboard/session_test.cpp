#include "multiboard/member.h"

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using wire::Message;
using wire::Type;

namespace {

using Session = MeetingTest;

HWND NotifyWindow() {
    return FindWindowW(L"MultiWBControlerSessionNotify", L"WMultiWBControler");
}

TEST_F(Session, JoinsFetchesTheDocumentAndLeaves) {
    meeting.SetDocument("<Doc>" + ItemXml(7) + ItemXml(-8) + SelectionXml(-8) + "</Doc>");
    meeting.partBytes = 50;
    ASSERT_TRUE(ann.Connect());
    const TestSession::Request request = ann.session.requests.at(0);
    EXPECT_EQ(std::tie(request.link, request.port, request.target.message), std::tuple("relay", 4711, 1124U));
    EXPECT_EQ(request.target.window, NotifyWindow());
    EXPECT_EQ(ann.view.rights, BoardRights::None);

    PumpMessages();
    EXPECT_EQ(ann.session.sent.at(0).substr(5, 12), "\xA4\xA3\xA2\xA1\xB4\xB3\xB2\xB1\x01\x02\x03\x04");
    EXPECT_THAT(ann.session.TakeSent(), ElementsAre(Message{Type::Join}, Message{Type::GetDocument},
                                                    Message{Type::Add, "", SelectionXml(-8), 1}));
    EXPECT_THAT(ann.view.TakeNotices(),
                ElementsAre(Notice{HostNotification::FollowChanged, 1}, Added(7), Added(-8), Activated(-8)));
    EXPECT_THAT(ann.host.trace.lines, ElementsAre(L"Session Created,SessionID = 5.\n"));

    ann->Uninit();
    EXPECT_THAT(ann.session.TakeSent(), ElementsAre(Message{Type::Leave}));
    EXPECT_THAT(ann.session.closed, ElementsAre(TestSession::kId));
    EXPECT_EQ(NotifyWindow(), nullptr);
    EXPECT_EQ(ann->GetBoardCount(), 0);
    EXPECT_EQ(ann.host.allocator.liveBuffers, 0);
    EXPECT_THAT(ann.view.notices, IsEmpty());
    EXPECT_THAT(ann.Statuses(), IsEmpty());

    ann.view.boards.clear();
    ann.Join();
    EXPECT_EQ(ann->GetBoardCount(), 2);
}

TEST_F(Session, ARejectedMemberAsksForNothingAndTakesNoLeave) {
    meeting.joinResult = 5;
    ann.Connect();
    EXPECT_THAT(ann.Statuses(), ElementsAre(SessionStatusCode::JoinRejected));
    ann->Uninit();
    EXPECT_THAT(ann.session.TakeSent(), ElementsAre(Message{Type::Join}));
}

TEST_F(Session, ItsEndIsReportedAndTheBoardsStay) {
    meeting.answers = false;
    ann.Join();
    ann.session.Deliver(wire::Leave());
    EXPECT_THAT(ann.Statuses(), IsEmpty());

    ann.session.Post(wire::DocumentParts("<Doc>" + ItemXml(7) + "</Doc>", 1000).at(0));
    ann.session.Post(wire::Leave());
    ann.session.PostEvent(SessionEventType::CreateFailed);
    ann.session.PostEvent(SessionEventType::Closed);
    using enum SessionStatusCode;
    EXPECT_THAT(ann.Statuses(), ElementsAre(Closed, CreateFailed, Closed));
    EXPECT_THAT(ann.host.trace.lines, Contains(L"Session Create Failed,SessionID = 5.\n"));
    EXPECT_THAT(ann.host.trace.lines, Contains(L"Session Closed,SessionID = 5.\n"));
    EXPECT_EQ(ann->GetBoardCount(), 1);
}

TEST_F(Session, StatusReachesAnEventAndAThread) {
    ann.Join();
    const auto closeWith = [&](const StatusNotifyTarget& target) {
        ann->SetHostInterfaces(&ann.session, &ann.host, &ann.files, target);
        ann.session.PostEvent(SessionEventType::Closed);
        SendMessageW(NotifyWindow(), WM_SESSION_NOTIFY, 0, TestSession::kId);
    };

    const KernelHandle event(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    closeWith({.kind = StatusNotifyTarget::Kind::Event, .event = event, .message = 0, .reserved = 0});
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);

    closeWith({.kind = StatusNotifyTarget::Kind::Thread,
               .threadId = GetCurrentThreadId(),
               .message = WM_APP + 9,
               .reserved = 0});
    MSG posted{};
    ASSERT_TRUE(PeekMessageW(&posted, nullptr, WM_APP + 9, WM_APP + 9, PM_REMOVE));
    EXPECT_EQ(posted.hwnd, nullptr);
    EXPECT_EQ(posted.wParam, 3U);
}

TEST_F(Session, OtherSessionsAreClosedAndNeverFetchedFrom) {
    ann.Join();
    ann.session.PostEvent(SessionEventType::HostState1);
    for (uint16_t type = 4096; type <= 4104; ++type)
        ann.session.PostEvent(static_cast<SessionEventType>(type), type);
    EXPECT_EQ(SendMessageW(NotifyWindow(), WM_SESSION_NOTIFY, 0, TestSession::kId + 0x10000), -1);
    EXPECT_EQ(ann.session.PendingEvents(), 10U);

    EXPECT_THAT(ann.Statuses(), IsEmpty());
    EXPECT_THAT(ann.session.closed, ElementsAre(4097, 4098, 4099, 4101, 4102, 4103));
    EXPECT_THAT(ann.session.sent, IsEmpty());
}

TEST_F(Session, AFailedStartIsTracedAndLeavesNothingOpen) {
    struct Case {
        const wchar_t* trace;
        std::function<void(Member&, MeetingAddress&)> spoil;
    };
    const Case cases[] = {
        {L"Invalid Param,GUID OR Server Link Is NULL.\n",
         [](Member&, MeetingAddress& to) { to.link = nullptr; }},
        {L"Invalid Param,GUID OR Server Link Is NULL.\n",
         [](Member&, MeetingAddress& to) { to.meeting = nullptr; }},
        {L"Init File Manager Failed.\n",
         [](Member& m, auto&) { m->SetHostInterfaces(&m.session, &m.host, nullptr, {}); }},
        {L"Create Session Failed.\n", [](Member& m, auto&) { m.session.refusesSessions = true; }},
        {L"Create Session Failed.\n", [](Member& m, auto&) { m.host.allocator.fails = true; }},
        {L"Create Session Failed.\n",
         [](Member& m, auto&) {
             m.host.offersAllocator = false;
             EXPECT_FALSE(m->SetHostInterfaces(&m.session, &m.host, &m.files, {}));
         }},
    };
    for (const auto& [trace, spoil] : cases) {
        Member member(meeting);
        member.host.CaptureTrace();
        MeetingAddress address = Member::kAddress;
        spoil(member, address);

        EXPECT_FALSE(member->Init(&member.view, WBMode::Meeting, address));
        EXPECT_THAT(member.host.trace.lines, Contains(trace));
        EXPECT_FALSE(member.session.IsOpen());
        EXPECT_EQ(NotifyWindow(), nullptr);
        EXPECT_EQ(member.NewBoard(), 0U);
    }
}

TEST_F(Session, BoardsOpenedBeforeTheJoinAreNotAnnouncedLater) {
    ann.Connect();
    ann->SetRights(BoardRights::All);
    EXPECT_NE(ann.NewBoard(), 0U);
    PumpMessages();
    EXPECT_THAT(meeting.Document(), testing::Not(testing::HasSubstr("WBItem")));
}

}  // namespace
