/*
 * Takes the controller through a whiteboard's life: it accepts the host's services, enters
 * stand-alone or meeting mode, and tears everything down again. In a meeting, frames from
 * m_session go to m_messages, which calls the handlers here, and these pass document changes on to
 * m_netDoc. Joining runs in steps: a created session sends the join, an accepted reply asks for
 * the document, and its arrival sets m_joined, on which the leave message depends.
 */
#include "multiboard/multi_wb_controler.h"

#include "foundation/trace.h"
#include "multiboard/tool_attribute_store.h"

// The attributes are loaded from the member, since the parameter has been moved from by then. This
// relies on m_configFile being declared before m_attributes.
CMultiWBControler::CMultiWBControler(std::wstring configFile)
    : m_configFile(std::move(configFile)), m_attributes(LoadToolAttributes(m_configFile)) {}

CMultiWBControler::~CMultiWBControler() {
    Uninit();
    SaveToolAttributes(m_configFile, m_attributes);
}

bool CMultiWBControler::SetHostInterfaces(IWSessionService* sessions, IWHostContext* context,
                                          IWFileService* files, const StatusNotifyTarget& status) {
    m_context = context;
    m_statusTarget = status;
    m_offered = {sessions, files, nullptr};
    // Sessions and files stay on offer even when this is false. Stand-alone mode can do without
    // the allocator, which only CreateSession looks for.
    return context && SUCCEEDED(context->QueryInterface(IID_IWBufferAllocator, &m_offered.allocator));
}

bool CMultiWBControler::Init(IWMultiWBView* view, WBMode mode, const MeetingAddress& address) {
    // A second Init returns before it changes anything, so the whiteboard in service goes on
    // undisturbed.
    if (!view || m_view) {
        Trace(view ? L"The controller is in use already.\n" : L"The controller has no view.\n");
        return false;
    }
    m_view = view;
    m_mode = mode;
    m_inUse = m_offered;

    const bool standAlone = mode == WBMode::StandAlone;
    const bool hasFiles = m_fileManager.Init(standAlone, this, m_context, m_inUse.sessions.Get(),
                                             m_inUse.files.Get(), &m_conversionSetting);
    if (!hasFiles) Trace(L"Init File Manager Failed.\n");
    // Uninit also clears a half-made start, the view included, so that Init can be tried again.
    if (!hasFiles || (mode == WBMode::Meeting && !OpenMeeting(address))) {
        Uninit();
        return false;
    }

    // A meeting starts without rights, so NewBoard returns 0 until SetRights grants Control.
    SetRights(standAlone ? BoardRights::All : BoardRights::None);
    view->SetFollowFlag(m_follow);
    return true;
}

bool CMultiWBControler::OpenMeeting(const MeetingAddress& address) {
    if (!address.meeting || !address.link) {
        Trace(L"Invalid Param,GUID OR Server Link Is NULL.\n");
        return false;
    }
    m_meeting = *address.meeting;
    m_joinA = address.joinA;
    m_joinB = address.joinB;

    // ISessionListener is a private base, so the conversion must be made here, inside a member.
    m_session = MakeDeferred<CSessionPump>(static_cast<ISessionListener&>(*this));
    if (!m_session->CreateNotifyWindow()) {
        Trace(L"Create Controler Notify Window Failed, %s.\n", DescribeWindowFailure().c_str());
        return false;
    }
    if (!CreateSession(address.port, address.link)) {
        Trace(L"Create Session Failed.\n");
        return false;
    }
    return true;
}

bool CMultiWBControler::CreateSession(uint16_t port, const char* link) {
    IWSessionService* sessions = m_inUse.sessions.Get();
    IWBufferAllocator* allocator = m_inUse.allocator.Get();
    if (!sessions || !allocator) {
        Trace(sessions ? L"The host offers no buffers.\n" : L"The host offers no sessions.\n");
        return false;
    }
    // The session comes first because m_messages needs its id, and m_netDoc last because it is
    // given m_messages.
    if (!m_session->CreateSession(*sessions, port, link)) {
        Trace(L"The host's session service refused a session.\n");
        return false;
    }
    if (!m_messages.Init(*this, *sessions, *allocator, m_session->GetSessionId())) {
        Trace(L"The host gave no buffer to send with.\n");
        return false;
    }
    m_netDoc.Init(*this, m_messages, m_fileManager);
    return true;
}

void CMultiWBControler::Uninit() {
    // A host that ends the whiteboard as its last board goes must not leave that board with the peers.
    FinishAllClosing();
    // The flag is cleared as it is read, so a repeated Uninit writes no second leave.
    if (std::exchange(m_joined, false)) m_messages.WriteLeave();
    // First, so that a board that closes sends nothing into a session that is gone.
    m_netDoc.Reset();
    m_messages.Reset();
    if (m_session) m_session->Close();
    m_session.reset();

    // With no view, CheckMayOpenBoard refuses new boards from here on.
    m_view = nullptr;
    DropAllBoards();
    // Each board was attached with a pointer to the file manager, so the boards go first.
    m_fileManager.Uninit();
    // The file manager borrowed these services, so they are released only after its Uninit.
    m_inUse = {};
    m_untitledNumber = 1;
}

// Boards attached later take the stored rights in AttachBoard.
void CMultiWBControler::SetRights(uint32_t rights) {
    m_rights = rights;
    for (const auto& [id, board] : m_boards) board->SetRights(rights);
    if (!m_view) return;

    const auto holds = [rights](uint32_t anyOf) { return (rights & anyOf) != 0; };
    m_view->SetRightFlags(holds(BoardRights::Draw), holds(BoardRights::Control),
                          holds(BoardRights::Control | BoardRights::Save));
    m_view->SetRights(rights);
}

LRESULT CMultiWBControler::SetFollow(int flag) {
    // Compared before m_follow changes: going from 0 to 1 resumes, going from 1 to 2 does not.
    const bool resumes = flag != 0 && m_follow == 0;
    m_follow = flag;
    // Who follows again sees at once what the presenter shows, not only what the presenter does next.
    if (resumes) m_netDoc.ShowWhatThePresenterShows();
    return m_view ? m_view->SetFollowFlag(flag) : 0;
}

void CMultiWBControler::SetFolder(const std::wstring& folder) {
    m_folder = folder;
    for (const auto& [id, board] : m_boards) board->SetFolder(m_folder);
}

// OpenMeeting stored these values before it created the session, so they are ready however soon
// this is called.
void CMultiWBControler::OnSessionCreated() {
    m_messages.WriteJoin(m_joinA, m_joinB, m_meeting);
}

void CMultiWBControler::OnSessionFrame(std::span<const uint8_t> frame) {
    // Only the first frame of a burst defers the boards; CreateRemoteBoard defers those made
    // during it.
    if (!std::exchange(m_receiving, true)) {
        for (const auto& [id, board] : m_boards) board->DeferRemoteView();
    }
    m_messages.OnSessionData(frame);
}

// A peer can send thousands of view changes at once. Only where they end is worth a repaint.
void CMultiWBControler::OnSessionDrained() {
    if (!std::exchange(m_receiving, false)) return;
    // The ids are copied because showing a view may let the host close boards, which would upset a
    // walk over m_boards. FindBoard then skips those that have gone.
    std::vector<BoardId> ids;
    for (const auto& [id, board] : m_boards) ids.push_back(id);
    for (const BoardId id : ids) {
        if (CWBControler* board = FindBoard(id)) board->ShowRemoteView();
    }
}

void CMultiWBControler::PostStatus(SessionStatusCode code) {
    const StatusNotifyTarget& target = m_statusTarget;
    const auto wParam = static_cast<WPARAM>(code);
    switch (target.kind) {
    // An event carries no code, so its receiver learns only that something happened.
    case StatusNotifyTarget::Kind::Event: SetEvent(target.event); break;
    case StatusNotifyTarget::Kind::Thread:
        PostThreadMessageW(target.threadId, target.message, wParam, 0);
        break;
    case StatusNotifyTarget::Kind::Window: PostMessageW(target.window, target.message, wParam, 0); break;
    case StatusNotifyTarget::Kind::None: break;
    }
}

bool CMultiWBControler::OnJoinReply(uint16_t result) {
    if (result != kJoinAccepted) {
        PostStatus(SessionStatusCode::JoinRejected);
        return false;
    }
    m_messages.WriteGetDocument();
    return true;
}

bool CMultiWBControler::OnLeaveMsg() {
    if (m_joined) PostStatus(SessionStatusCode::Closed);
    return true;
}

bool CMultiWBControler::OnDocumentMsg(const char* xml, uint32_t length) {
    // Set first, so that a host that destroys the whiteboard as it hears of a board still takes its leave.
    m_joined = true;
    // The host may end the whiteboard, or even start another, while the document is read.
    // Comparing the session keeps the initial active board out of a different one.
    const auto inSameSession = [&, session = m_session.get()] { return m_session.get() == session; };
    if (CallOut(inSameSession, [&] { m_netDoc.OnDocument(xml, length); })) m_netDoc.SendInitialActiveBoard();
    return true;
}

// This handler and the three below leave the decision to m_netDoc and return its result unchanged.
bool CMultiWBControler::OnClearAllMsg() {
    return m_netDoc.OnClearAll();
}

bool CMultiWBControler::OnAddMsg(uint8_t firstFlag, uint8_t secondFlag, const char* path, const char* name,
                                 const char* xml) {
    return m_netDoc.OnAddNode(firstFlag, secondFlag, path, name, xml);
}

bool CMultiWBControler::OnReplaceMsg(const char* path, const char* xml) {
    return m_netDoc.OnReplaceNode(path, xml);
}

bool CMultiWBControler::OnDeleteMsg(const char* path) {
    return m_netDoc.OnDeleteNode(path);
}
