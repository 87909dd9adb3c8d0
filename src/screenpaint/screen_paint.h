// The component "VQScreenPaint": one stand-alone board over a frozen picture of the desktop.
#pragma once

#include "foundation/frame_unknown.h"
#include "multiboard/file_manager.h"
#include "screenpaint/paint_view.h"
#include "zelo/screen_paint.h"

class CScreenPaint final : public FRAMEWORKSDK::CFrameComponent<IScreenPaint> {
public:
    CScreenPaint(IUnknown* outer, IWHostContext* context) : CFrameComponent(L"ScreenPaint", outer, context) {}
    ~CScreenPaint() override { Destroy(); }

    HRESULT __stdcall NonDelegatingQueryInterface(REFIID iid, void** out) override;

    HRESULT __stdcall Create(uint32_t reserved) override;
    HRESULT __stdcall Destroy() override;
    HRESULT __stdcall NotImplemented(uint32_t) override { return E_NOTIMPL; }
    HRESULT __stdcall SetLanguage(int32_t codePage) override;
    BOOL __stdcall IsPainting() override { return m_view && m_view->IsPainting(); }
    HRESULT __stdcall SetPainting(BOOL on) override;
    HWND __stdcall GetWindowHandle() override { return m_view ? m_view->GetSafeHwnd() : nullptr; }
    HRESULT __stdcall SetTool(WBToolId tool) override;
    WBToolId __stdcall GetTool() override { return m_board ? m_board->GetTool() : WBToolId::None; }
    HRESULT __stdcall SetLineWidth(uint32_t width) override;
    uint32_t __stdcall GetLineWidth() override { return m_view ? m_view->GetLineWidth() : 0; }
    HRESULT __stdcall SetLineColor(COLORREF color) override;
    COLORREF __stdcall GetLineColor() override { return m_view ? m_view->GetLineColor() : 0; }
    HRESULT __stdcall SetNotify(HWND window, UINT message) override;

private:
    bool SetUp();
    template <class Body>
    HRESULT WithView(const Body& body);

    CFileManager m_files;
    DeferredPtr<CWBControler> m_board;
    DeferredPtr<CDlgPaintView> m_view;
};

inline constexpr ComponentCreator CreateScreenPaint = FRAMEWORKSDK::CreateComponent<CScreenPaint>;
