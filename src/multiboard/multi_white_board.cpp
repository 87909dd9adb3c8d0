#include "multiboard/multi_white_board.h"

#include "board/document/picture_file.h"
#include "foundation/lan_manager.h"
#include "foundation/text.h"
#include "foundation/trace.h"
#include "multiboard/tool_attribute_store.h"

using FRAMEWORKSDK::GetInterface;
using FRAMEWORKSDK::RunOperation;
using FRAMEWORKSDK::RunOperationOr;

namespace {

// So that a finger on the whiteboard draws, where Windows would take it for a pan or a zoom.
void EnableTouchGestures(HWND window) {
    const LibraryHandle user32(LoadLibraryW(L"User32.dll"));
    const auto setGestureConfig = FindExport<decltype(&SetGestureConfig)>(user32, "SetGestureConfig");
    if (!setGestureConfig || !(GetSystemMetrics(SM_DIGITIZER) & (NID_READY | NID_MULTI_INPUT))) return;

    GESTURECONFIG blockAll{.dwID = 0, .dwWant = 0, .dwBlock = GC_ALLGESTURES};
    if (!setGestureConfig(window, 0, 1, &blockAll, sizeof(blockAll)))
        Trace(L"Set Gesture Config error:%d .\n", GetLastError());
}

// Without a provider the service stays as it was.
template <class Service>
HRESULT QueryService(IUnknown* provider, REFIID iid, ComPtr<Service>& service) {
    return provider
               ? provider->QueryInterface(iid, reinterpret_cast<void**>(service.ReleaseAndGetAddressOf()))
               : S_OK;
}

}  // namespace

CMultiWhiteBoard::CMultiWhiteBoard(IUnknown* outer, IWHostContext* context)
    : CFrameComponent(L"MultiWhiteBoard", outer, context), m_controler(GetConfigFilePath()) {}

CMultiWhiteBoard::~CMultiWhiteBoard() {
    ShutDown();
}

HRESULT CMultiWhiteBoard::NonDelegatingQueryInterface(REFIID iid, void** out) {
    if (iid == IID_IWMultiWhiteBoard) return GetInterface(static_cast<IWMultiWhiteBoard*>(this), out);
    if (iid == IID_IImageGetter) return GetInterface(static_cast<IImageGetter*>(this), out);
    return CFrameUnknown::NonDelegatingQueryInterface(iid, out);
}

HRESULT CMultiWhiteBoard::SetContext(IUnknown* sessionProvider, IUnknown* fileProvider,
                                     const StatusNotifyTarget* status) {
    if (!status) return E_POINTER;
    return RunOperation([&] {
        auto sessions = m_sessionService;
        auto files = m_fileService;
        HRESULT result = QueryService(sessionProvider, IID_IWSessionService, sessions);
        if (SUCCEEDED(result)) result = QueryService(fileProvider, IID_IWFileService, files);
        if (FAILED(result)) {
            Trace(L"Set Context Failed: a provider offers no service, error %08lx.\n", result);
            return result;
        }

        m_sessionService = sessions;
        m_fileService = files;
        m_controler.SetHostInterfaces(sessions.Get(), GetHostContext(), files.Get(), *status);
        return S_OK;
    });
}

HRESULT CMultiWhiteBoard::Create(HWND parent, WBMode mode, const GUID* meeting, uint32_t joinA,
                                 uint32_t joinB, uint16_t port, const char* link, UINT hostMessage) {
    if (m_frame) {
        Trace(L"Create WhiteBoard Failed: it has been created already.\n");
        return E_FAIL;
    }
    const CallScope scope;
    m_parent = parent;
    m_hostMessage = hostMessage;
    const HRESULT result = RunOperation([&] {
        return Open(mode, {meeting, joinA, joinB, port, link}) ? S_OK : E_FAIL;
    });
    if (FAILED(result)) RunOperation([&] { ShutDown(); });
    return result;
}

bool CMultiWhiteBoard::Open(WBMode mode, const MeetingAddress& address) {
    m_frame = MakeDeferred<CMultiWBFrame>();
    const auto created = CallOut([&] { return m_frame != nullptr; },
                                 [&] { return m_frame->Create(m_parent, m_controler, m_hostMessage); });
    if (!created) {
        Trace(
            L"Create WhiteBoard Frame Failed: the host destroyed the whiteboard while its frame was made.\n");
        return false;
    }
    if (!*created) {
        Trace(L"Create WhiteBoard Frame Failed.\n");
        return false;
    }
    if (!m_controler.Init(m_frame.get(), mode, address)) {
        Trace(L"Create WhiteBoard Controler Failed.\n");
        return false;
    }
    // The host has heard of the follow flag by now, and may have destroyed the whiteboard already.
    if (m_frame) EnableTouchGestures(m_frame->GetSafeHwnd());
    return true;
}

HRESULT CMultiWhiteBoard::Destroy() {
    if (!m_frame || m_destroying) return S_OK;
    return RunOperation([&] {
        m_destroying = true;
        RunOperation([&] { ReportBoardsRemoved(); });
        ShutDown();
        m_destroying = false;
        NotifyHost(HostNotification::Destroyed, 0);
    });
}

void CMultiWhiteBoard::ReportBoardsRemoved() {
    std::vector<BoardId> boards(m_controler.GetBoardCount());
    for (int index = 0; BoardId & board : boards) board = m_controler.GetBoardIdAt(index++);
    // One that the host closes meanwhile has been reported by that.
    for (const BoardId board : boards) {
        if (m_controler.IsBoardOpen(board))
            NotifyHost(HostNotification::BoardRemoved, static_cast<LPARAM>(board));
    }
}

void CMultiWhiteBoard::ShutDown() {
    m_controler.Uninit();
    if (const DeferredPtr<CMultiWBFrame> frame = std::move(m_frame)) frame->DestroyWindow();
}

void CMultiWhiteBoard::NotifyHost(HostNotification code, LPARAM datum) const {
    if (m_parent && m_hostMessage) SendMessageW(m_parent, m_hostMessage, static_cast<WPARAM>(code), datum);
}

HRESULT CMultiWhiteBoard::SetMaxBoardCount(int32_t count) {
    return RunOperation([&] { m_controler.SetMaxBoardCount(count); });
}

HRESULT CMultiWhiteBoard::CloseAllBoards() {
    return RunOperation([&] { m_controler.CloseAllBoards(); });
}

HRESULT CMultiWhiteBoard::NewBoard() {
    return RunOperation([&] {
        if (m_frame) m_frame->OnNewBoard();
    });
}

BoardId CMultiWhiteBoard::OpenSharedDoc(const SharedFileInfo* info) {
    return info ? RunOperationOr<BoardId>(0, [&] { return m_controler.OpenSharedDoc(*info); }) : 0;
}

BoardId CMultiWhiteBoard::OpenDocument(const wchar_t* path) {
    return RunOperationOr<BoardId>(0, [&] { return m_controler.NewBoard(path, BoardKind::Ordinary); });
}

HRESULT CMultiWhiteBoard::SaveBoard(BoardId board, BoardSaveFormat format, const wchar_t* path) {
    return RunOperation([&] { return path && m_controler.SaveBoard(board, format, path) ? S_OK : E_FAIL; });
}

HRESULT CMultiWhiteBoard::CloseBoard(BoardId board) {
    return RunOperation([&] { m_controler.CloseBoard(board); });
}

HWND CMultiWhiteBoard::GetWindowHandle() {
    return m_frame ? m_frame->GetSafeHwnd() : nullptr;
}

HRESULT CMultiWhiteBoard::SetRights(uint32_t rights) {
    return RunOperation([&] { m_controler.SetRights(rights); });
}

HRESULT CMultiWhiteBoard::SetLanguage(int32_t codePage) {
    return RunOperation([&] {
        CLanManager::SelectLanguage(codePage);
        if (m_frame) m_frame->ReloadTexts();
        if (CWBControler* shown = m_controler.FindBoard(m_controler.GetActiveBoard())) shown->ReloadTexts();
    });
}

HRESULT CMultiWhiteBoard::SetFileSessionGuid(const GUID* guid) {
    return guid ? RunOperation([&] { m_controler.SetFileSessionGuid(*guid); }) : E_POINTER;
}

const wchar_t* CMultiWhiteBoard::GetFileFilter() {
    return CMultiWBFrame::kOpenFilter;
}

BOOL CMultiWhiteBoard::IsPictureFile(const wchar_t* extension) {
    return extension && RunOperationOr(false, [&] { return ::IsPictureFile(extension); });
}

HRESULT CMultiWhiteBoard::SetConversionSetting(const ConversionSetting* setting) {
    return setting ? RunOperation([&] { m_controler.SetConversionSetting(*setting); }) : E_POINTER;
}

HRESULT CMultiWhiteBoard::SetFolder(const wchar_t* folder) {
    return folder ? RunOperation([&] { m_controler.SetFolder(folder); }) : E_POINTER;
}

HRESULT CMultiWhiteBoard::SetActiveBoard(BoardId board) {
    return RunOperation([&] { m_controler.SetActiveBoard(board, true); });
}

HRESULT CMultiWhiteBoard::SetPosition(const RECT* rect, BOOL hide) {
    CMultiWBFrame* frame = m_frame.get();
    if (!frame) return S_OK;
    if (!rect) return E_POINTER;
    return RunOperation([&] {
        frame->MoveWindow(*rect);
        frame->LayoutChildren();
        frame->ShowWindow(hide ? SW_HIDE : SW_SHOW);
    });
}

int32_t CMultiWhiteBoard::GetBoardCount() {
    return m_controler.GetBoardCount();
}

HRESULT CMultiWhiteBoard::SetHighlightColor(uint32_t color) {
    return RunOperation([&] {
        if (m_frame) m_frame->SetHighlightColor(color);
    });
}

int32_t CMultiWhiteBoard::GetSkinImageCount() {
    if (!m_frame) return 0;
    return RunOperationOr(0, [&] { return static_cast<int32_t>(m_frame->GetToolBarImageNames().size()); });
}

int32_t CMultiWhiteBoard::GetSkinImageNames(SkinImageName* names, int32_t count) {
    if (!m_frame || !names || count < 1) return 0;
    return RunOperationOr(0, [&] {
        const std::vector<std::wstring> all = m_frame->GetToolBarImageNames();
        const int32_t copied = std::min(count, static_cast<int32_t>(all.size()));
        for (int32_t i = 0; i < copied; ++i) CopyToField(names[i], all[i]);
        return copied;
    });
}

HRESULT CMultiWhiteBoard::SetSkinImages(const SkinImageName* names, const HBITMAP* images, int32_t count) {
    if (!m_frame || count < 1) return S_OK;
    if (!names || !images) return E_POINTER;
    return RunOperation([&] {
        std::map<std::wstring, HBITMAP> byName;
        for (int32_t i = 0; i < count; ++i) byName[FieldText(names[i])] = images[i];
        m_frame->SetToolBarImages(byName);
    });
}

BOOL CMultiWhiteBoard::IsFollowing() {
    return m_frame ? m_frame->GetFollowFlag() : TRUE;
}

HBITMAP CMultiWhiteBoard::GetImage() {
    if (!m_frame) return nullptr;
    return RunOperationOr<HBITMAP>(nullptr, [&] { return m_frame->GetActiveBoardImage().Detach(); });
}
