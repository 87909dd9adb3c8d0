// The one-shot tool that asks for a picture file, and the base of all that put a picture on the page.
#pragma once

#include "board/tools/wb_tool.h"

class CPicFileTool : public CWBTool {
public:
    CPicFileTool() : CWBTool(WBToolId::PictureFile) {}

    bool Begin(bool active) override;

protected:
    explicit CPicFileTool(WBToolId id) : CWBTool(id) {}
    CPicFileTool(WBToolId id, HCURSOR cursor) : CWBTool(id, cursor) {}

    // The corner is on the page as it is shown. A temporary file is deleted with its picture, or at once
    // when it cannot be inserted.
    void InsertPicture(const std::wstring& path, bool temporary, POINT corner) const;

private:
    // Null when the file is no picture or the file manager refuses it.
    std::unique_ptr<CWBObject> RegisterPicture(const std::wstring& path, bool temporary, POINT corner) const;
    RECT GetPictureFrame(SIZE picture, POINT corner) const;
};
