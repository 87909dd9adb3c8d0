#include "screenpaint/screen_paint.h"

#include "foundation/lan_manager.h"

using FRAMEWORKSDK::RunOperation;

namespace {

constexpr BoardId kBoardId = 1;

}  // namespace

template <class Body>
HRESULT CScreenPaint::WithView(const Body& body) {
    return RunOperation([&] {
        if (m_view) body(*m_view);
    });
}

HRESULT CScreenPaint::NonDelegatingQueryInterface(REFIID iid, void** out) {
    if (iid == IID_IScreenPaint) return FRAMEWORKSDK::GetInterface(static_cast<IScreenPaint*>(this), out);
    return CFrameComponent::NonDelegatingQueryInterface(iid, out);
}

HRESULT CScreenPaint::Create(uint32_t /*reserved*/) {
    Destroy();
    const HRESULT result = RunOperation([this] { return SetUp() ? S_OK : E_FAIL; });
    if (FAILED(result)) Destroy();
    return result;
}

HRESULT CScreenPaint::Destroy() {
    RunOperation([this] {
        // The window closes the board and deletes the capture as it goes.
        if (const DeferredPtr<CDlgPaintView> view = std::move(m_view)) {
            view->SetNotify(nullptr, 0);
            view->DestroyWindow();
            view->SetController(nullptr);
        }
        if (const DeferredPtr<CWBControler> board = std::move(m_board)) board->Detach();
        m_files.Uninit();
    });
    return E_NOTIMPL;
}

HRESULT CScreenPaint::SetLanguage(int32_t codePage) {
    return RunOperation([&] { CLanManager::SelectLanguage(codePage); });
}

HRESULT CScreenPaint::SetPainting(BOOL on) {
    return WithView([&](CDlgPaintView& view) { view.SetPainting(on != FALSE); });
}

HRESULT CScreenPaint::SetTool(WBToolId tool) {
    return WithView([&](CDlgPaintView& view) { view.SetTool(tool); });
}

HRESULT CScreenPaint::SetLineWidth(uint32_t width) {
    return WithView([&](CDlgPaintView& view) { view.SetLineWidth(width); });
}

HRESULT CScreenPaint::SetLineColor(COLORREF color) {
    return WithView([&](CDlgPaintView& view) { view.SetLineColor(color); });
}

HRESULT CScreenPaint::SetNotify(HWND window, UINT message) {
    return WithView([&](CDlgPaintView& view) { view.SetNotify(window, message); });
}

bool CScreenPaint::SetUp() {
    m_board = MakeDeferred<CWBControler>();
    m_view = MakeDeferred<CDlgPaintView>();
    m_view->SetController(m_board.get());
    return m_view->Create(GetDesktopWindow()) &&
           m_files.Init(/*localOnly=*/true, nullptr, GetHostContext(), nullptr, nullptr, nullptr) &&
           m_board->Attach(kBoardId, GetHostContext(), m_view.get(), nullptr, &m_files, nullptr,
                           WBMode::StandAlone);
}
