// Drags out a box, lets the user type into it, and makes a text of that at the next click.
#pragma once

#include <optional>

#include "board/tools/draw_tools.h"
#include "board/tools/wb_edit.h"

class CTextTool : public CDrawObjectTool {
public:
    CTextTool();

    // Another tool would take over: the text is kept, as a click elsewhere would keep it.
    bool Begin(bool active) override;
    void Draw(Gdiplus::Graphics* graphics, HDC dc) override;
    void OnLButtonDown(POINT point) override;
    void OnLButtonUp(POINT point) override;
    void OnRButtonDown(POINT /*point*/) override { Finish(true); }
    // The press has ended the text, or has said once why it could not.
    void OnRButtonUp(POINT /*point*/) override {}
    void OnMouseMove(POINT point) override;

    bool OnViewChanging(ViewChange change) override;
    // A text that could not be committed before the change stays open, for the user to shorten.
    void OnPageChanged() override {}
    void OnZoomChanged() override;
    void OnDrawRightLost() override { Finish(false); }

protected:
    void Finish(bool commit) override { Finish(commit, true); }
    void Finish(bool commit, bool tell);
    std::unique_ptr<CWBObject> CreateObject(POINT point) override;

private:
    // These two are in the view's client coordinates.
    RECT GetDragFrame() const;
    RECT WithMinimumSize(RECT frame) const;
    // In page units, as the text is laid out.
    RECT WithRoomForALine(RECT frame) const;
    LONG GetNeededBottom(const std::wstring& text, const RECT& frame) const;

    void DragTo(POINT point);
    void EndDrag();
    // Puts the box where the frame is, as the board is shown now.
    void PlaceBox();
    // Makes room for the text in the box, downward and then sideways within the page. False once the user
    // has been told why it cannot.
    bool Fit(const std::wstring& text, bool pasted);

    // Its window exists, hidden during the drag, for as long as the text is open.
    CWBEdit m_box;
    bool m_dragging = false;
    // In pixels from the document's corner, because the view may scroll during the drag.
    POINT m_boxStart{};
    POINT m_boxEnd{};
    // The box's place on the page as it is shown, in page units: what the text is laid out in.
    RECT m_frame{};
    // Where a text kept open through a change it could not stop will land: where it was typed.
    struct Placement {
        int page = 0;
        RECT frame{};
    };
    std::optional<Placement> m_kept;
    // The user has been told once that this text is too long to share.
    bool m_told = false;
};
