// A block of word-wrapped text. Drawing it resets the graphics' world transform.
#pragma once

#include <optional>

#include "board/objects/eight_pt_object.h"
#include "board/objects/text_layout.h"

class CTextObject : public CEightPtObject {
public:
    CTextObject() : CEightPtObject(WBObjectType::Text) {}

    // The first click opens the text and the second ends it.
    ToolResult OnLButtonDown(POINT point) override;
    ToolResult OnMouseMove(POINT /*point*/) override { return ToolResult::Continue; }
    ToolResult OnLButtonUp(POINT /*point*/) override { return ToolResult::Continue; }
    ToolResult OnRButtonDown(POINT /*point*/) override { return ToolResult::Continue; }
    ToolResult OnRButtonUp(POINT /*point*/) override { return ToolResult::Commit; }

    // Where a frame's text is written: inside the border of the box it was typed in.
    static RECT GetTextArea(const RECT& frame);
    // That of a frame whose text area holds the whole layout.
    static LONG GetFrameHeight(const TextLayout& layout);
    // The size of a frame in which the text is neither wrapped nor cut.
    SIZE MeasureFrame() const;
    // Kept until the text, its font or its frame changes.
    const TextLayout& GetLayout() const;

protected:
    bool ReadContent(const TiXmlElement& element) override;
    bool WriteContent(TiXmlElement& element) const override;
    void DrawWithGdiPlus(Gdiplus::Graphics& graphics, HDC dc, Scale scale) const override;
    void DrawWithGdi(HDC dc, Scale scale) const override;

private:
    void DrawLayout(HDC dc, Scale scale) const;

    bool m_clicked = false;
    mutable std::optional<TextLayout> m_layout;
    mutable Revision m_laidOut = 0;
};
