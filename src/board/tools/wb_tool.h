// The base of everything that turns a board's mouse and keys into changes.
//
// Three frames of reference meet here: the view's client area, the unrotated page, and the page as it is
// shown, after rotation but before scaling. Texts live in the last so that they stay upright.
#pragma once

#include <memory>

#include "board/controller/board_state.h"
#include "board/objects/text_object.h"
#include "classlib/gdi_plus.h"

class CWBDoc;
class CWBPage;
class IWMultiFileManager;
class IWMultiWBNetDocProcessor;
class IWMultiWBView;

// An asked change of the view may be given up; an imposed one, a peer's or the window's, goes ahead.
enum class ViewChange { Asked, Imposed };

// Borrowed from the board's controller. Only `netDoc` may be null, which keeps every change local.
struct ToolBindings {
    BoardId board = 0;
    CWBDoc* doc = nullptr;
    IWMultiWBView* view = nullptr;
    IWMultiFileManager* fileManager = nullptr;
    BoardState* state = nullptr;
    IWMultiWBNetDocProcessor* netDoc = nullptr;
};

class CWBTool {
public:
    CWBTool(const CWBTool&) = delete;
    CWBTool& operator=(const CWBTool&) = delete;
    virtual ~CWBTool() = default;

    WBToolId GetId() const { return m_id; }

    // Comes before everything else.
    virtual void Attach(const ToolBindings& bindings);
    // True right after Attach, false when another tool takes over. A one-shot tool does its whole job
    // here, which may pump messages, and answers false; the others answer `active`, or true where they
    // keep something open that the user has yet to finish and so stay current.
    virtual bool Begin(bool active) { return active; }
    // The tool is about to be dropped.
    virtual void End() {}

    // Feedback over the page. `graphics` carries the board's rotation; without it GDI draws on `dc`.
    virtual void Draw(Gdiplus::Graphics* /*graphics*/, HDC /*dc*/) {}

    virtual void OnKeyDown(const KeyPress& /*press*/) {}
    // Points are in the view's client coordinates.
    virtual void OnLButtonDown(POINT /*point*/) {}
    virtual void OnLButtonUp(POINT /*point*/) {}
    virtual void OnRButtonDown(POINT /*point*/) {}
    virtual void OnRButtonUp(POINT /*point*/) {}
    virtual void OnMouseMove(POINT /*point*/) {}

    // The page, the scale or the angle is about to change. What the user has left open is finished as a
    // click elsewhere would finish it, while it can still be placed where it was made. False where it
    // stays open.
    virtual bool OnViewChanging(ViewChange /*change*/) { return true; }
    virtual void OnPageChanged() {}
    virtual void OnZoomChanged() {}
    // The view lost the mouse while the left button held it, so no release will come. `last` is where
    // the gesture had got to.
    virtual void OnCaptureLost(POINT last) { OnLButtonUp(last); }
    // A peer deletes this object, from whichever page it is on: in a burst the page may already be another.
    // It is still there during the call.
    virtual void OnObjectRemoved(const CWBObject& /*object*/) {}
    virtual void OnClose() {}
    // The user may no longer draw: what is under way ends, and what was never committed is dropped.
    virtual void OnDrawRightLost() { Begin(false); }

    HCURSOR GetCursor() const { return m_cursor; }
    virtual bool IsDrawing() const { return false; }

protected:
    enum class Frame { Page, Shown };

    explicit CWBTool(WBToolId id, HCURSOR cursor = LoadCursorW(nullptr, IDC_ARROW))
        : m_id(id), m_cursor(cursor) {}

    static Frame FrameOf(const CWBObject& object);

    // Before Attach these convert nothing.
    POINT ViewToPagePoint(POINT point, Frame frame) const;
    RECT ViewToPageRect(const RECT& rect, Frame frame) const;
    RECT PageToViewRect(const RECT& rect, Frame frame) const;
    int GetRotation() const;
    Scale GetScale() const { return {m_state->scaleNumerator, m_state->scaleDenominator}; }

    // Null when there is none, as on a closed board.
    CWBPage* GetCurrentPage() const;
    HWND GetBoardWindow() const;
    // Warns the user with a language text. The box pumps messages: false when the board has gone under it.
    bool Warn(uint32_t textId) const;
    void ReleaseMouse() const;
    void InvalidateView(const RECT& rect, int marginPixels = 0) const;
    // Holds every pixel of the object. A change invalidates it before and after.
    RECT GetViewArea(CWBObject& object) const;
    // Empty, with a new id and the board's font and text colour.
    std::unique_ptr<CTextObject> NewTextObject() const;
    // Puts a new object on top of the page, the current one by default, and tells the peers. Without a
    // page it is dropped.
    void CommitObject(std::unique_ptr<CWBObject> object) const;
    void CommitObject(std::unique_ptr<CWBObject> object, int pageNumber) const;
    // False, once the user has been told where `tell`, for an object that no message could carry to the
    // peers.
    bool CanShare(const CWBObject& object) const;
    bool CanShare(const CWBObject& object, int pageNumber, bool tell) const;

    const WBToolId m_id;
    HCURSOR m_cursor;
    BoardId m_board = 0;
    CWBDoc* m_doc = nullptr;
    IWMultiWBView* m_view = nullptr;
    BoardState* m_state = nullptr;
    IWMultiFileManager* m_fileManager = nullptr;
    IWMultiWBNetDocProcessor* m_netDoc = nullptr;
};
