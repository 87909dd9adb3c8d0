// One board's window, as the container and the frame drive it.
#pragma once

#include "classlib/gdi.h"
#include "classlib/wnd.h"
#include "zelo/types.h"

class IWMultiWBControler;

class IWBView {
public:
    virtual ~IWBView() = default;

    // Makes the window as a hidden child.
    virtual bool Create(HWND parent, const RECT& rect) = 0;
    virtual CWnd& GetWnd() = 0;
    // What is visible of the board. Null on failure.
    virtual CBitmap GetImage() = 0;
    virtual SIZE GetClientSize() const = 0;
    virtual void InvalidateRect(const RECT& rect, bool erase) = 0;

    // The page after rotation and scaling.
    virtual void SetDocSize(SIZE size) = 0;
    virtual SIZE GetDocSize() const = 0;
    // The document position of the client area's corner: negative when the page is centred.
    virtual POINT GetScrollOrigin() const = 0;

    virtual void SetControler(IWMultiWBControler* controler) = 0;
    virtual void SetBoardId(BoardId board) = 0;
    // Tells the controller the scroll position.
    virtual void ReportScroll() = 0;
    virtual bool IsDrawable() const = 0;
    virtual void Update() = 0;
    virtual void ScrollToPercent(POINT percent) = 0;
    virtual void ScrollTo(POINT position) = 0;
    virtual POINT GetScrollPosition() const = 0;
    virtual void NextAnimation() = 0;
};
