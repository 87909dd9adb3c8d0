// A block of word-wrapped text. Drawing it resets the graphics' world transform.
#pragma once

#include "board/objects/eight_pt_object.h"

class CTextObject : public CEightPtObject {
public:
    CTextObject() : CEightPtObject(WBObjectType::Text) {}

    // The first click opens the text and the second ends it.
    ToolResult OnLButtonDown(POINT point) override;
    ToolResult OnMouseMove(POINT /*point*/) override { return ToolResult::Continue; }
    ToolResult OnLButtonUp(POINT /*point*/) override { return ToolResult::Continue; }
    ToolResult OnRButtonDown(POINT /*point*/) override { return ToolResult::Continue; }
    ToolResult OnRButtonUp(POINT /*point*/) override { return ToolResult::Commit; }

    // The size of a frame in which the text is neither wrapped nor cut.
    SIZE MeasureFrame(HDC dc) const;

protected:
    bool ReadContent(const TiXmlElement& element) override;
    bool WriteContent(TiXmlElement& element) const override;
    void DrawWithGdiPlus(Gdiplus::Graphics& graphics, HDC dc, Scale scale) const override;
    void DrawWithGdi(HDC dc, Scale scale) const override;

private:
    LOGFONTW GetScaledFont(Scale scale) const;
    RECT GetLayoutRect(Scale scale) const;

    bool m_clicked = false;
};
