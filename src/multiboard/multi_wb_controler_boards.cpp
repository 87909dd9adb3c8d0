#include <algorithm>
#include <tuple>

#include "board/objects/object_id.h"
#include "foundation/lan_text.h"
#include "foundation/paths.h"
#include "foundation/text.h"
#include "multiboard/multi_wb_controler.h"

namespace {

constexpr BoardId kNoSuchIndex = ~BoardId{0};

CIdGenerator g_boardIds;

}  // namespace

// The host shows it, and may close or end anything meanwhile: the callers use nothing of ours after it.
void CMultiWBControler::Warn(uint32_t textId) {
    std::ignore = CallOut([this] { return m_view != nullptr; },
                          [&] { m_view->ShowMessageBox(LanText(textId), MB_ICONEXCLAMATION); });
}

BoardId CMultiWBControler::NewBoard(const wchar_t* path, BoardKind kind) {
    if (!CheckMayOpenBoard()) return 0;
    const std::wstring title = path ? StemOf(path) : NextUntitledName();
    // A picture that cannot be shown makes no board, only a word on why.
    bool refused = false;
    const BoardId id = OpenLocalBoard([&](CWBControler& board) {
        const bool opened = board.Open(title, path, kind);
        refused = opened && board.GetDoc().WasSourceRefused();
        return opened && !refused;
    });
    if (refused) {
        Warn(TextId::PictureRefused);
        return 0;
    }
    if (id == 0) return 0;
    // One that is being converted announces itself when that ends.
    if (FindBoard(id)->IsReady()) {
        m_netDoc.SendWBItem(id, true);
        m_view->UpdateBoard(id);
    }
    return ShowBoard(id);
}

BoardId CMultiWBControler::OpenSharedDoc(const SharedFileInfo& info) {
    if (!CheckMayOpenBoard()) return 0;
    // Copied, because the host may reuse its record inside a notification.
    const GUID group = info.groupGuid;
    const FileLink link{FieldText(info.link), info.appId, info.checkCode};

    // A board on its way out must neither count as this document nor take the new one's files with it.
    FinishAllClosing();
    const auto same =
        std::ranges::find(m_boards, group, [](const auto& entry) { return entry.second->GetDocGuid(); });
    if (same != m_boards.end()) return ShowBoard(same->first);

    const BoardId id = OpenLocalBoard([&](CWBControler& board) { return board.OpenFromFileInfo(info); });
    if (id == 0) return 0;
    m_netDoc.SendWBItem(id, false);
    m_view->UpdateBoard(id);
    if (ShowBoard(id) == 0) return 0;
    DownloadFile(id, group, link);
    m_netDoc.SendAddFile(id, group, link);
    return id;
}

CWBControler* CMultiWBControler::CreateRemoteBoard(BoardId board, const std::wstring& title, BoardKind kind) {
    // Refused this early because a board that is discarded releases every file under its id.
    if (board == 0 || FindBoard(board)) return nullptr;
    DeferredPtr<CWBControler> created = AttachBoard(board);
    if (!created) return nullptr;
    created->SetTitle(title);
    CWBControler* added = AddBoard(board, std::move(created), kind);
    // What follows it in the same frames is shown with the rest of them.
    if (added && m_receiving) added->DeferRemoteView();
    return added;
}

bool CMultiWBControler::CheckMayOpenBoard() {
    if (!m_view) return false;
    if (m_view->GetBoardCount() < m_maxBoardCount) return MayControl();
    Warn(TextId::TooManyBoards);
    return false;
}

BoardId CMultiWBControler::NewBoardId() const {
    for (;;) {
        const BoardId id = g_boardIds.Next();
        if (id != 0 && !FindBoard(id)) return id;
    }
}

std::wstring CMultiWBControler::NextUntitledName() {
    const std::wstring word = LanText(TextId::Caption);
    return word.empty() ? word : word + L' ' + std::to_wstring(m_untitledNumber++);
}

DeferredPtr<CWBControler> CMultiWBControler::AttachBoard(BoardId id) {
    auto board = MakeDeferred<CWBControler>();
    if (!board->Attach(id, m_context, m_view, &m_netDoc, &m_fileManager, &m_conversionSetting, m_mode))
        return nullptr;
    board->SetRights(m_rights);
    board->SetFolder(m_folder);
    return board;
}

// Null when the view could not be made, or when the board is gone again by the time the host has heard of it.
CWBControler* CMultiWBControler::AddBoard(BoardId id, DeferredPtr<CWBControler> board, BoardKind kind) {
    // The host's converter has run since the view was last looked at.
    if (!m_view) {
        board->Detach();
        return nullptr;
    }
    // Registered first, so that the host can activate or close it from inside the notice.
    CWBControler* added = (m_boards[id] = std::move(board)).get();
    const auto hasView = CallOut([&] { return FindBoard(id) == added; },
                                 [&] { return m_view->AddBoard(id, added->GetTitle(), kind); });
    if (!hasView) return nullptr;
    if (*hasView) return added;

    // The host was told of it all the same.
    CloseRemoteBoard(id);
    return nullptr;
}

// 0 when it cannot be opened, or is gone again by the time the host has heard of it.
BoardId CMultiWBControler::OpenLocalBoard(const std::function<bool(CWBControler&)>& open) {
    const BoardId id = NewBoardId();
    DeferredPtr<CWBControler> board = AttachBoard(id);
    if (!board) return 0;
    if (!open(*board)) {
        board->Detach();
        return 0;
    }
    board->SetToolAttributes(m_attributes);
    const BoardKind kind = board->GetDoc().GetKind();
    return AddBoard(id, std::move(board), kind) ? id : 0;
}

// 0 when the host closes the board as it hears of this.
BoardId CMultiWBControler::ShowBoard(BoardId id) {
    return CallOut([&] { return FindBoard(id) != nullptr; }, [&] { SetActiveBoard(id, true); }) ? id : 0;
}

void CMultiWBControler::CloseBoard(BoardId board) {
    if (!MayControl()) return;
    // Asked again from inside the notice, it is gone on return all the same.
    FinishClosing(board);
    if (!IsBoardOpen(board)) return;
    const int index = m_view->IndexOfBoard(board);
    // The host may have chosen the next board itself, or ended the whiteboard.
    const auto leftToUs = [&] { return m_activeBoard == board && !FindBoard(board); };
    if (!CallOut(leftToUs, [&] { RemoveBoard(board, ClosedBy::ThisMember); })) return;
    const int next = std::min(index, m_view->GetBoardCount() - 1);
    SetActiveBoard(next < 0 ? 0 : m_view->BoardIdAt(next), true);
}

void CMultiWBControler::CloseRemoteBoard(BoardId board) {
    if (!IsBoardOpen(board)) return;
    RemoveBoard(board, ClosedBy::Peer);
    if (m_activeBoard == board && !FindBoard(board)) m_activeBoard = 0;
}

void CMultiWBControler::CloseAllRemoteBoards() {
    if (!m_view) return;
    std::vector<BoardId> boards;
    boards.reserve(m_boards.size());
    for (int index = 0; index < m_view->GetBoardCount(); ++index) boards.push_back(m_view->BoardIdAt(index));
    for (const auto& [id, board] : m_boards) {
        if (std::ranges::find(boards, id) == boards.end()) boards.push_back(id);
    }
    // The host may close, open or end anything from inside each notice.
    for (const BoardId id : boards) CloseRemoteBoard(id);
}

void CMultiWBControler::CloseAllBoards() {
    FinishAllClosing();
    DropAllBoards();
    if (m_view) m_view->RemoveAllBoards();
}

// The board outlasts the notice of its removal, so that the host can still save it from there.
void CMultiWBControler::RemoveBoard(BoardId id, ClosedBy closer) {
    m_closing[id] = closer;
    if (CallOut([&] { return m_closing.contains(id); }, [&] { m_view->RemoveBoard(id); })) FinishClosing(id);
}

// Does nothing when something that the host called inside the notice has done it already.
void CMultiWBControler::FinishClosing(BoardId id) {
    const auto closing = m_closing.extract(id);
    if (!closing) return;
    DropBoard(id);
    if (closing.mapped() == ClosedBy::ThisMember) m_netDoc.SendCloseBoard(id);
}

void CMultiWBControler::FinishAllClosing() {
    while (!m_closing.empty()) FinishClosing(m_closing.begin()->first);
}

void CMultiWBControler::DropBoard(BoardId id) {
    if (const auto entry = m_boards.extract(id)) entry.mapped()->Detach();
}

void CMultiWBControler::DropAllBoards() {
    m_activeBoard = 0;
    while (!m_boards.empty()) DropBoard(m_boards.begin()->first);
}

void CMultiWBControler::ActivateBoard(BoardId board, bool notifyHost) {
    if (!m_view || board == m_activeBoard) return;
    if (CWBControler* previous = FindBoard(m_activeBoard)) previous->SetActive(false);

    m_activeBoard = FindBoard(board) ? board : 0;
    const auto stillChosen = [&] { return m_activeBoard == board && FindBoard(board); };
    if (CallOut(stillChosen, [&] { m_view->ActivateBoard(m_activeBoard, notifyHost); }))
        FindBoard(board)->SetActive(true);
}

void CMultiWBControler::SetActiveBoard(BoardId board, bool notifyHost) {
    const BoardId expected = FindBoard(board) ? board : 0;
    // A choice that the host made inside the notice is the later one, and has been sent already.
    const auto unchanged = [&] { return m_activeBoard == expected; };
    if (CallOut(unchanged, [&] { ActivateBoard(board, notifyHost); }) && MayControl())
        m_netDoc.SendActiveBoard(board);
}

void CMultiWBControler::DownloadFile(BoardId board, const GUID& guid, const FileLink& link) {
    const CWBControler* owner = FindBoard(board);
    if (!owner) return;
    const uint32_t subFileValue = owner->GetDoc().GetKind() == BoardKind::Presentation ? 0 : 1;
    m_fileManager.AddRemoteFile(board, guid, guid == owner->GetDocGuid(), subFileValue, link);
}

CWBControler* CMultiWBControler::FindBoard(BoardId board) const {
    const auto entry = m_boards.find(board);
    return entry == m_boards.end() ? nullptr : entry->second.get();
}

BoardId CMultiWBControler::GetBoardIdAt(int index) const {
    return index < 0 || index >= GetBoardCount() ? kNoSuchIndex : std::next(m_boards.begin(), index)->first;
}

int64_t CMultiWBControler::GetTotalPageCount() const {
    int64_t total = 0;
    for (const auto& [id, board] : m_boards) total += board->GetPageCount();
    return total;
}
