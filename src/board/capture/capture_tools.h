// The one-shot tools that put a part of the screen on the page, with the host's window out of the way.
#pragma once

#include <optional>

#include "board/capture/screen_capture.h"
#include "board/capture/wnd_cap.h"
#include "board/tools/pic_file_tool.h"
#include "classlib/module_images.h"

class CCaptureTool : public CPicFileTool, protected CWndCap {
public:
    bool Begin(bool active) override;

protected:
    CCaptureTool(WBToolId id, UINT cursorId) : CPicFileTool(id, GetModuleCursor(cursorId)) {}

    // Runs the overlay.
    virtual std::optional<RECT> ChooseScreenRect() = 0;
    // The screen as it is once the overlay has gone.
    virtual bool SaveChosen(const RECT& rect, const std::wstring& path) const;
};

// Captures a window of another program.
class CCapWndTool : public CCaptureTool {
public:
    CCapWndTool();

protected:
    std::optional<RECT> ChooseScreenRect() override;
    void OnCapMouseMove(POINT point) override;
    void OnCapLButtonUp(POINT point) override;
    void OnCancel() override;

private:
    HWND FindWindowAt(POINT point) const;
    void StopPicking();

    // What the overlay came over, to tell its grey from the screen's own.
    ScreenPixels m_beforeOverlay;

    bool m_picking = true;
    HWND m_picked = nullptr;  // Framed for as long as the picking goes on.
};

// Captures a dragged rectangle.
class CCapRectTool : public CCaptureTool {
public:
    CCapRectTool();

protected:
    std::optional<RECT> ChooseScreenRect() override;
    // From the screen as the overlay found it, which the band was dragged over.
    bool SaveChosen(const RECT& rect, const std::wstring& path) const override;
    void OnCapLButtonDown(POINT point) override;
    void OnCapMouseMove(POINT point) override;
    void OnCapLButtonUp(POINT point) override;
    void OnCancel() override;
    void OnCapPaint(HDC dc) override;

private:
    void XorBand() const;
    void StopDragging();

    bool m_dragging = false;
    POINT m_start{};
    POINT m_corner{};  // The outline from the start to here is on the overlay during the drag.
};
