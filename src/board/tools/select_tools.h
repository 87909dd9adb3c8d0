// The tools that work on what is on the page already: select, move and resize; and delete.
#pragma once

#include <optional>
#include <vector>

#include "board/tools/wb_tool.h"

// Points are in the page frame here, unless they are said to be the view's.
class CSelectTool : public CWBTool {
public:
    CSelectTool() : CWBTool(WBToolId::Select) {}

    bool Begin(bool active) override;
    void End() override;
    void Draw(Gdiplus::Graphics* graphics, HDC dc) override;

    void OnKeyDown(const KeyPress& press) override;
    void OnLButtonDown(POINT point) override;
    void OnLButtonUp(POINT point) override;
    void OnMouseMove(POINT point) override;
    void OnCaptureLost(POINT last) override;

    void OnPageChanged() override;
    void OnObjectRemoved(const CWBObject& object) override;
    void OnClose() override { ClearSelection(); }

protected:
    enum class Gesture { None, HandleDrag, Move, Band };

    CSelectTool(WBToolId id, HCURSOR cursor) : CWBTool(id, cursor) {}

    void StartGesture(Gesture gesture, POINT point);
    // Takes the gesture on to the view's point.
    void Drag(POINT viewPoint);
    void DeleteSelection();

    Gesture m_gesture = Gesture::None;

private:
    struct Handle {
        CWBObject* object;
        int index;
    };

    POINT InFrameOf(const CWBObject& object, POINT point) const;
    std::optional<Handle> HitTestHandles(POINT point) const;
    bool HitTestSelection(POINT point) const;
    RECT GetBand() const;

    void EndGesture();
    void DragHandle(POINT point);
    void MoveSelection(POINT point);
    void DragBand(POINT point);
    void FinishHandleDrag();
    void FinishMove();
    void KeepOnPage(CWBObject& object) const;
    void ReportInterruptedDrag();
    void SelectInBand();
    void ClearSelection();

    void UpdateHoverCursor(POINT point);
    void SetCursorKind(CursorKind kind);
    void DrawBand(Gdiplus::Graphics* graphics, HDC dc) const;
    RECT GetSelectedArea(CWBObject& object) const;
    void InvalidateSelection() const;
    void InvalidateBand() const;

    // The page owns them. An object leaves this list, and the handle, before it leaves the page.
    std::vector<CWBObject*> m_selection;
    std::optional<Handle> m_handle;
    int m_page = kNoPage;  // On which the gesture began.
    POINT m_start{};
    POINT m_last{};
};

// Every gesture is a band, and what it selects is deleted at once.
class CDeleteTool : public CSelectTool {
public:
    CDeleteTool();

    void OnKeyDown(const KeyPress& /*press*/) override {}
    void OnLButtonDown(POINT point) override;
    void OnLButtonUp(POINT point) override;
    void OnMouseMove(POINT point) override;
};
