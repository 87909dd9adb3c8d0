// Drawing objects and picture files for tests of the board's model.
#pragma once

#include <initializer_list>
#include <memory>

#include "board/objects/pic_object.h"
#include "multiboard/file_manager.h"
#include "support/canvas.h"
#include "support/temp_folder.h"

// Presses at the first point, moves through the others and lets go at the last.
void Drag(CWBObject& object, std::initializer_list<POINT> points);
// With a red line and a blue fill.
std::unique_ptr<CWBObject> Drawn(WBObjectType type, std::initializer_list<POINT> points,
                                 uint8_t lineWidth = 4);
std::unique_ptr<CWBObject> TextIn(const RECT& frame, const std::wstring& text);

// A real file manager over a folder of BMP files.
class PictureFiles {
public:
    static constexpr wchar_t kName[] = L"图.bmp";

    // A group whose one file is green on the left and blue on the right.
    GUID Add(SIZE size = {40, 40});
    // The file of a group that pictures may name already.
    void Arrive(const GUID& guid, SIZE size = {40, 40});
    std::unique_ptr<CPicObject> Picture(const GUID& guid, const RECT& frame);

    TempFolder folder;
    CFileManager manager;
};
