// The presenter's mouse pointer: sent from the presenter's board, shown as a red dot on the listeners'.
#pragma once

#include "board/tools/wb_tool.h"

// A tool for the sake of the bindings and conversions only; it is never a board's current one.
class CIndicator : public CWBTool {
public:
    CIndicator() : CWBTool(WBToolId::None) {}

    void Attach(const ToolBindings& bindings) override;
    // Sends the position, about five times a second at most.
    void OnMouseMove(POINT point) override;
    // At the board's scale.
    void Draw(Gdiplus::Graphics* graphics, HDC dc) override;

    // In units of the unrotated page.
    POINT GetPosition() const { return m_position; }
    void SetPosition(POINT position);
    // Leaves the view to be repainted by the caller.
    void MoveQuietly(POINT position) { m_position = position; }
    void InvalidateDot() const;
    RECT GetRect() const;
    void SetVisible(bool visible);

private:
    POINT m_position{};
    bool m_visible = false;
    DWORD m_lastSendTime = GetTickCount();
};
