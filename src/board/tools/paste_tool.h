// The one-shot tool that puts the clipboard's text or picture on the page, at the mouse.
#pragma once

#include "board/tools/pic_file_tool.h"

class CPasteTool : public CPicFileTool {
public:
    CPasteTool() : CPicFileTool(WBToolId::Paste) {}

    bool Begin(bool active) override;

private:
    // On the page as it is shown; its top-left corner when the mouse is elsewhere.
    POINT GetPastePoint() const;
    void PasteText(const std::wstring& text, POINT corner) const;
};
