// The screen-paint component: drawing on a frozen picture of the desktop.
#pragma once

#include "zelo/types.h"

// A WM_COMMAND id for the component's window: starts painting, or ends it.
inline constexpr UINT kTogglePaintingCommand = 32843;

inline constexpr CLSID CLSID_ScreenPaint = {
    0x7B4CAE0A, 0xAA51, 0x47A1, {0xB4, 0x72, 0xA2, 0x12, 0xAA, 0xC9, 0xF1, 0xD6}};
inline constexpr IID IID_IScreenPaint = {
    0xA3CBEEFA, 0x9302, 0x4F35, {0x93, 0x6D, 0xFE, 0xBD, 0x40, 0x35, 0xE6, 0x0C}};

struct IScreenPaint : IUnknown {
    virtual HRESULT __stdcall Create(uint32_t reserved) = 0;
    // Does its work, and always answers E_NOTIMPL.
    virtual HRESULT __stdcall Destroy() = 0;
    virtual HRESULT __stdcall NotImplemented(uint32_t reserved) = 0;
    virtual HRESULT __stdcall SetLanguage(int32_t codePage) = 0;

    // Esc and a switch to another program end painting too. The drawing is not kept.
    virtual BOOL __stdcall IsPainting() = 0;
    virtual HRESULT __stdcall SetPainting(BOOL on) = 0;
    virtual HWND __stdcall GetWindowHandle() = 0;

    // Select, Delete, Line, Pen or Highlighter, and only while painting.
    virtual HRESULT __stdcall SetTool(WBToolId tool) = 0;
    virtual WBToolId __stdcall GetTool() = 0;
    // 1 to 8.
    virtual HRESULT __stdcall SetLineWidth(uint32_t width) = 0;
    virtual uint32_t __stdcall GetLineWidth() = 0;
    virtual HRESULT __stdcall SetLineColor(COLORREF color) = 0;
    virtual COLORREF __stdcall GetLineColor() = 0;

    // `window` is sent `message` with wParam 1 at every end of painting, just before the drawing leaves the
    // screen. It may call anything from there.
    virtual HRESULT __stdcall SetNotify(HWND window, UINT message) = 0;
};
