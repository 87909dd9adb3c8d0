/*
 * Shows a presentation saved as a web archive in a browser window and keeps its slide in step with
 * the board's page. The first Update that finds the file starts the navigation; later ones ask the
 * page's own script for its slide and move it if it differs. As the page loads in its own time, a
 * timer repeats Update until the script answers. Clicks and keys on the browser window go to the
 * controller instead of the page.
 */
#include "board/presentation/we_view.h"

#include <mshtml.h>

#include "board/ports/multi_file_manager.h"
#include "board/ports/multi_wb_controler.h"
#include "foundation/trace.h"

namespace {

constexpr WindowClass kWindowClass{.name = L"WEView", .arrowCursor = true, .backgroundColor = COLOR_WINDOW};
constexpr UINT_PTR kRetryTimer = 1000;
constexpr UINT kRetryPeriodMs = 5000;
constexpr wchar_t kNextAnimationScript[] =
    L"if( PPTSld && PPTSld.g_animUseRuntime ) PPTSld.document.body.pptNext();";

std::wstring SlideShowAddress(const std::wstring& path, const std::wstring& name) {
    return L"mhtml:file://" + path + L'!' + name.substr(0, name.find(L'.')) + L".files/fullscreen.htm";
}

ComPtr<IHTMLDocument2> DocumentOf(const CHtmlView& view) {
    ComPtr<IHTMLDocument2> document;
    if (const ComPtr<IDispatch> dispatch = view.GetHtmlDocument()) dispatch.As(&document);
    return document;
}

}  // namespace

// Handled messages are not passed on, or the page would react to the click or key as well.
LRESULT CIESubclassWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_LBUTTONDOWN: Step(); return 0;
    case WM_KEYDOWN: OnKeyDown(wParam, lParam); return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK: return 0;  // No context menu.
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CIESubclassWnd::OnKeyDown(WPARAM wParam, LPARAM lParam) const {
    if (wParam == VK_SPACE) {
        Step();
    } else if (m_view.m_controler) {
        m_view.m_controler->OnKeyDown(m_view.m_boardId, KeyPress::FromMessage(wParam, lParam));
    }
}

void CIESubclassWnd::Step() const {
    if (m_view.m_controler) m_view.m_controler->NextAnimation(m_view.m_boardId);
}

CWEView::~CWEView() {
    // Done here because a base destructor could no longer reach this class's WindowProc, which
    // stops the timer and releases the browser window.
    DestroyWindow();
}

bool CWEView::Create(HWND parent, const RECT& rect) {
    return CreateEx(kWindowClass, {.style = WS_CHILD | WS_CLIPCHILDREN, .rect = rect, .parent = parent});
}

// The page's body draws itself into a bitmap of the client area's size. Any failure gives an empty
// bitmap.
CBitmap CWEView::GetImage() {
    const ComPtr<IHTMLDocument2> document = DocumentOf(*this);
    ComPtr<IHTMLElement> body;
    ComPtr<IHTMLElement2> element;
    ComPtr<IHTMLElementRender> renderer;
    if (!document || FAILED(document->get_body(&body)) || !body || FAILED(body.As(&element)) ||
        FAILED(element.As(&renderer))) {
        return {};
    }

    const SIZE size = GetClientSize();
    CBitmapDC memory(CClientDC(nullptr), size);
    if (!memory) return {};
    IntersectClipRect(memory, 0, 0, size.cx, size.cy);
    return SUCCEEDED(renderer->DrawToDC(memory)) ? memory.TakeBitmap() : CBitmap();
}

void CWEView::Update() {
    if (!HasBrowser() || !m_controler) return;
    SetSilent(true);
    if (m_loadedFile.empty()) {
        LoadSlideShow();
        return;
    }
    // If page 3 is wanted and the script does not answer, the timer calls Update again after 5
    // seconds.
    SetRetrying(false);
    const int page = m_controler->GetCurPage(m_boardId);
    // A slide show opens on its first slide anyway.
    SetRetrying(!GoToSlide(page) && page > 1);
}

void CWEView::NextAnimation() {
    // While a retry is pending the browser may show another slide than the board's, so the step is
    // dropped, not queued.
    if (m_loadedFile.empty() || m_retrying) return;
    const ComPtr<IHTMLDocument2> document = DocumentOf(*this);
    if (!document) return;

    ComPtr<IHTMLWindow2> window;
    HRESULT result = document->get_parentWindow(&window);
    if (FAILED(result) || !window) {
        Trace(L"get_parentWindow failed,hr = %08x.\n", result);
        return;
    }
    CVariant ignored;
    // The temporary variants own the strings and live until the call returns.
    result =
        window->execScript(CVariant(kNextAnimationScript).bstrVal, CVariant(L"JAVAScript").bstrVal, &ignored);
    if (FAILED(result)) Trace(L"execScript NextAnimation failed,hr = %08x.\n", result);
}

LRESULT CWEView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_TIMER:
        // A tick already queued when the timer was killed can still arrive, hence the second test.
        if (wParam == kRetryTimer && m_retrying) Update();
        return 0;
    case WM_DESTROY:
        SetRetrying(false);
        // The browser may keep its window for longer than we stay loaded.
        m_browserWindow.UnsubclassWindow();
        break;
    }
    return CHtmlView::WindowProc(message, wParam, lParam);
}

void CWEView::LoadSlideShow() {
    // One file holds the whole show, so page 1 names it whatever page is current.
    const std::wstring name = m_controler->GetPageFileName(m_boardId, 1);
    if (name.empty()) return;
    const auto path = m_controler->GetFileManager().GetFilePath(m_controler->GetDocGuid(m_boardId), name);
    if (!path || path->size() >= MAX_PATH || GetFileAttributesW(path->c_str()) == INVALID_FILE_ATTRIBUTES)
        return;

    // Marks that navigation has begun, not that the page is ready. The early returns above leave
    // it empty, so the next Update looks for the file again.
    m_loadedFile = *path;
    Navigate(SlideShowAddress(*path, name));
    SetRetrying(m_controler->GetCurPage(m_boardId) != 1);
}

// False means that the script gave no answer and a retry may help. A slide out of range, such as
// 12 of 10, returns true, since retrying would not change it.
bool CWEView::GoToSlide(int slide) {
    if (m_slideCount == 0) {
        const std::optional<int> count = AskJScript(L"GetNumSlds");
        if (!count) return false;
        m_slideCount = *count;
    }
    if (slide < 1 || slide > m_slideCount) return true;

    const std::optional<int> shown = AskJScript(L"GetCurSldNum");
    if (!shown) return false;
    // The call counts as success once it goes through; the script's own return value is not
    // examined.
    return *shown == slide || CallJScript(L"GoToSldNum", {std::to_wstring(slide)});
}

std::optional<CVariant> CWEView::CallJScript(const wchar_t* function,
                                             const std::vector<std::wstring>& arguments) const {
    const ComPtr<IHTMLDocument2> document = DocumentOf(*this);
    ComPtr<IDispatch> script;
    if (!document || FAILED(document->get_Script(&script)) || !script) return std::nullopt;

    CVariant name(function);
    DISPID member = 0;
    // Fails if the page has no function of that name, as may be the case while it is still
    // loading.
    if (FAILED(script->GetIDsOfNames(IID_NULL, &name.bstrVal, 1, LOCALE_SYSTEM_DEFAULT, &member)))
        return std::nullopt;

    // Automation takes the last argument first.
    std::vector<CVariant> values(arguments.rbegin(), arguments.rend());
    // Points into the vector above, which must outlive Invoke.
    DISPPARAMS params{.rgvarg = values.data(), .cArgs = static_cast<UINT>(values.size())};
    CVariant result;
    if (FAILED(script->Invoke(member, IID_NULL, LOCALE_SYSTEM_DEFAULT, DISPATCH_METHOD, &params, &result,
                              nullptr, nullptr))) {
        return std::nullopt;
    }
    return result;
}

std::optional<int> CWEView::AskJScript(const wchar_t* function) const {
    std::optional<CVariant> answer = CallJScript(function);
    return answer ? answer->ToInt() : std::nullopt;
}

void CWEView::SubclassBrowserWindow() {
    // Does nothing while a window is already subclassed, so repeated calls are harmless.
    if (!m_browserWindow.GetSafeHwnd()) m_browserWindow.SubclassWindow(GetInnermostWindow());
}

// The flag is true only if a timer was really started. Passing true again restarts the full
// period.
void CWEView::SetRetrying(bool retrying) {
    if (m_retrying && m_hWnd) KillTimer(m_hWnd, kRetryTimer);
    m_retrying = retrying && m_hWnd && SetTimer(m_hWnd, kRetryTimer, kRetryPeriodMs, nullptr);
}
