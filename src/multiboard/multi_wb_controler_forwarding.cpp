#include "multiboard/multi_wb_controler.h"

namespace {

// What the getters answer for an unknown board.
constexpr ToolAttributes kNoBoardAttributes{.lineStyle = 0,
                                            .lineWidth = 1,
                                            .lineColor = 0,
                                            .font = {},
                                            .textColor = 0,
                                            .fillMode = 0,
                                            .brushStyle = 0,
                                            .brushColor = 0};

}  // namespace

ToolAttributes CMultiWBControler::GetBoardAttributes(BoardId board) const {
    const CWBControler* found = FindBoard(board);
    return found ? found->GetToolAttributes() : kNoBoardAttributes;
}

void CMultiWBControler::ChangeAttributes(const std::function<void(ToolAttributes&)>& change) {
    change(m_attributes);
    for (const auto& [id, board] : m_boards) {
        ToolAttributes changed = board->GetToolAttributes();
        change(changed);
        board->SetToolAttributes(changed);
    }
}

bool CMultiWBControler::SetTool(BoardId board, WBToolId tool) {
    CWBControler* found = FindBoard(board);
    return found && found->SetTool(tool);
}

WBToolId CMultiWBControler::GetTool(BoardId board) const {
    const CWBControler* found = FindBoard(board);
    return found ? found->GetTool() : WBToolId::None;
}

int CMultiWBControler::GetPageCount(BoardId board) const {
    const CWBControler* found = FindBoard(board);
    return found ? found->GetPageCount() : 0;
}

int CMultiWBControler::GetCurPage(BoardId board) const {
    const CWBControler* found = FindBoard(board);
    return found ? found->GetCurPage() : 0;
}

void CMultiWBControler::GotoPage(BoardId board, int page) {
    if (CWBControler* found = FindBoard(board)) found->GotoPage(page);
}

GUID CMultiWBControler::GetDocGuid(BoardId board) const {
    const CWBControler* found = FindBoard(board);
    return found ? found->GetDocGuid() : GUID{};
}

std::wstring CMultiWBControler::GetPageFileName(BoardId board, int page) const {
    const CWBControler* found = FindBoard(board);
    return found ? found->GetPageFileName(page) : std::wstring();
}

int CMultiWBControler::GetZoom(BoardId board) const {
    const CWBControler* found = FindBoard(board);
    return found ? found->GetZoom() : 100;
}

void CMultiWBControler::SetZoom(BoardId board, int zoom) {
    if (CWBControler* found = FindBoard(board)) found->SetZoom(zoom);
}

bool CMultiWBControler::IsDrawable(BoardId board) const {
    const CWBControler* found = FindBoard(board);
    return found && found->IsDrawable();
}

void CMultiWBControler::NextAnimation(BoardId board) {
    if (CWBControler* found = FindBoard(board)) found->NextAnimation();
}

void CMultiWBControler::Rotate90(BoardId board, RotateDirection direction) {
    if (CWBControler* found = FindBoard(board)) found->Rotate90(direction);
}

void CMultiWBControler::SetBkColor(BoardId board, int presetIndex) {
    if (CWBControler* found = FindBoard(board)) found->SetBkColor(presetIndex);
}

POINT CMultiWBControler::GetScroll(BoardId board) const {
    const CWBControler* found = FindBoard(board);
    return found ? found->GetScroll() : POINT{};
}

void CMultiWBControler::SetScroll(BoardId board, POINT percent) {
    if (CWBControler* found = FindBoard(board)) found->SetScroll(percent);
}

SaveResult CMultiWBControler::SaveBoard(BoardId board, BoardSaveFormat format, const std::wstring& path) {
    CWBControler* found = FindBoard(board);
    return found ? found->SaveBoard(format, path) : SaveResult::Failed;
}

void CMultiWBControler::Draw(BoardId board, HDC dc, const RECT& clip) {
    if (CWBControler* found = FindBoard(board)) found->Draw(dc, clip);
}

void CMultiWBControler::OnKeyDown(BoardId board, const KeyPress& press) {
    if (CWBControler* found = FindBoard(board)) found->OnKeyDown(press);
}

void CMultiWBControler::OnLButtonDown(BoardId board, POINT point) {
    if (CWBControler* found = FindBoard(board)) found->OnLButtonDown(point);
}

void CMultiWBControler::OnLButtonUp(BoardId board, POINT point) {
    if (CWBControler* found = FindBoard(board)) found->OnLButtonUp(point);
}

void CMultiWBControler::OnRButtonDown(BoardId board, POINT point) {
    if (CWBControler* found = FindBoard(board)) found->OnRButtonDown(point);
}

void CMultiWBControler::OnRButtonUp(BoardId board, POINT point) {
    if (CWBControler* found = FindBoard(board)) found->OnRButtonUp(point);
}

void CMultiWBControler::OnMouseMove(BoardId board, POINT point) {
    if (CWBControler* found = FindBoard(board)) found->OnMouseMove(point);
}

void CMultiWBControler::OnCaptureLost(BoardId board) {
    if (CWBControler* found = FindBoard(board)) found->OnCaptureLost();
}

void CMultiWBControler::OnViewResized(BoardId board) {
    if (CWBControler* found = FindBoard(board)) found->OnViewResized();
}

void CMultiWBControler::OnSubFileReady(BoardId board, const GUID& guid, uint32_t index,
                                       const SubFileInfo& info) {
    if (CWBControler* found = FindBoard(board)) found->OnPageFileArrived(guid, index, info);
}

void CMultiWBControler::OnFileFailed(BoardId board, const GUID& guid, bool local) {
    if (CWBControler* found = FindBoard(board)) found->OnFileFailed(guid, local);
}

void CMultiWBControler::OnFileFinished(BoardId board, const GUID& guid, bool local) {
    if (CWBControler* found = FindBoard(board)) found->OnFileFinished(guid, local);
}

void CMultiWBControler::OnFileProgress(BoardId board, const GUID& guid, bool local, uint32_t total,
                                       uint32_t done) {
    if (CWBControler* found = FindBoard(board)) found->OnFileProgress(guid, local, total, done);
}

void CMultiWBControler::OnFileLinkReady(BoardId board, const GUID& guid, const FileLink& link) {
    if (FindBoard(board)) m_netDoc.SendAddFile(board, guid, link);
}
