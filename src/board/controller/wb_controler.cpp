// A board's life cycle, its rights and its current tool.
#include "board/controller/wb_controler.h"

#include "board/document/picture_file.h"
#include "board/tools/tool_factory.h"
#include "foundation/paths.h"
#include "foundation/text.h"
#include "zelo/bk_color.h"

bool CWBControler::Attach(BoardId board, IWHostContext* hostContext, IWMultiWBView* view,
                          IWMultiWBNetDocProcessor* netDoc, IWMultiFileManager* fileManager,
                          const ConversionSetting* conversionSetting, WBMode mode) {
    if (!view || !fileManager || (mode != WBMode::StandAlone && !netDoc)) return false;

    m_doc.Init(board, fileManager);
    m_bkColor = BkColorPreset.front();
    m_board = board;
    m_mode = mode;
    m_hostContext = hostContext;
    m_view = view;
    m_fileManager = fileManager;
    m_netDoc = netDoc;
    m_conversionSetting = conversionSetting;

    m_tool = CreateTool(m_state.tool);
    m_indicator.Attach(GetToolBindings());
    return true;
}

void CWBControler::Detach() {
    Close();
    if (const DeferredPtr<CWBTool> tool = std::move(m_tool)) tool->End();

    m_hostContext = nullptr;
    m_view = nullptr;
    m_fileManager = nullptr;
    m_netDoc = nullptr;
    m_conversionSetting = nullptr;
}

bool CWBControler::Open(const std::wstring& title, const wchar_t* path, BoardKind kind) {
    if (!m_view) return false;
    Close();
    SetRights(BoardRights::All);
    m_title = title;
    return OpenBoardSource(path, kind);
}

bool CWBControler::OpenBoardSource(const wchar_t* path, BoardKind kind) {
    m_extension = path ? ToLower(ExtensionOf(path)) : L"";
    const bool hasExtension = path && FileNameOf(path).find(L'.') != std::wstring::npos;
    if (hasExtension && !IsPictureFile(m_extension)) return StartConversion(path, kind);

    DocSource source{.name = m_title, .extension = m_extension};
    if (path) source.paths.emplace_back(path);
    if (!m_doc.Open(source)) return false;
    FitAfterLoad();
    return true;
}

bool CWBControler::OpenFromFileInfo(const SharedFileInfo& info) {
    if (!m_view) return false;
    Close();
    const std::wstring name = FieldText(info.name);
    const std::wstring documentName = FieldText(info.documentName);
    m_title = name.empty() || EqualsIgnoringCase(name, documentName) ? documentName : name;
    if (!m_doc.InitFromInfo(info)) return false;
    FitAfterLoad();
    return true;
}

void CWBControler::Close() {
    ResetTool();
    EndConversion();
    if (m_fileManager) m_fileManager->RemoveBoardFiles(m_board);
    m_ready = false;
    m_state.page = kNoPage;
    m_layer.Drop();
    m_doc.Clear();
    m_status = {};
    m_pending = {};
}

SaveResult CWBControler::SaveBoard(BoardSaveFormat format, const std::wstring& path) {
    return m_doc.Export(format, path, m_state.rotation);
}

void CWBControler::SetActive(bool active) {
    ShowPendingView();
    m_active = active;
    if (active) {
        RefreshBoardView();
    } else {
        ReleasePictures();
    }
}

void CWBControler::SetRights(uint32_t rights) {
    const bool couldDraw = HasRight(BoardRights::Draw);
    m_rights = rights;
    if (!m_view) return;

    m_indicator.SetVisible(!HasRight(BoardRights::All));
    // The tool would wait for ever, holding the mouse, for a release that no longer reaches it.
    if (couldDraw && !HasRight(BoardRights::Draw)) {
        if (m_tool) m_tool->OnDrawRightLost();
        ResetTool();
        InvalidateView();
    }
}

bool CWBControler::SetTool(WBToolId tool) {
    if (!m_ready || !HasRight(BoardRights::Draw)) return false;
    // The tool chosen again starts afresh: what it holds open is finished as another tool would finish it,
    // so that the next click begins anew.
    if (tool == m_state.tool) {
        if (m_tool && m_tool->IsDrawing()) m_tool->Begin(false);
        return true;
    }
    DeferredPtr<CWBTool> next = MakeTool(tool);
    if (!next) return false;
    if (!BeginTool(*next)) return true;  // A one-shot tool, which has done its work.

    // The tool may keep what the user has yet to finish, and with it its place. It may also have asked the
    // host something, under which the board can close.
    const CWBTool* used = m_tool.get();
    if ((m_tool && m_tool->Begin(false)) || m_tool.get() != used || !m_view) {
        next->End();
        return false;
    }
    if (m_tool) m_tool->End();
    m_tool = std::move(next);
    m_state.tool = m_tool->GetId();
    m_view->OnToolChanged(m_board, m_state.tool);
    return true;
}

std::wstring CWBControler::GetPageFileName(int page) const {
    const CWBPage* found = m_doc.GetPage(page);
    return found ? found->GetBgName() : std::wstring();
}

ToolBindings CWBControler::GetToolBindings() {
    return {m_board, &m_doc, m_view, m_fileManager, &m_state, m_netDoc};
}

// Null for a one-shot tool, whose work is done by then.
DeferredPtr<CWBTool> CWBControler::CreateTool(WBToolId id) {
    DeferredPtr<CWBTool> tool = MakeTool(id);
    return tool && BeginTool(*tool) ? std::move(tool) : nullptr;
}

// False for a one-shot tool, which has done its work and ended.
bool CWBControler::BeginTool(CWBTool& tool) {
    tool.Attach(GetToolBindings());
    if (tool.Begin(true)) return true;
    tool.End();
    return false;
}

// Trades the tool for a new one of its kind, which holds no selection, gesture or text box. The selected
// objects may be gone already.
void CWBControler::ResetTool() {
    const DeferredPtr<CWBTool> used = std::move(m_tool);
    if (!used) return;
    used->OnClose();
    used->End();
    if (!m_view) return;

    const HWND captor = GetCapture();
    if (captor && captor == m_view->GetBoardWindow(m_board)) ReleaseCapture();
    m_tool = CreateTool(m_state.tool);
}

void CWBControler::ReleasePictures() {
    if (const CWBPage* page = GetCurrentPage()) page->ReleasePictures();
    m_layer.Drop();
}
