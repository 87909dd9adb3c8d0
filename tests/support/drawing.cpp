/*
 * Builds board objects and feeds them mouse input by calling their handlers directly rather than
 * through window messages. Picture objects refer to their file only by group GUID and name, so one
 * can be made before Arrive writes that file and registers it with the manager.
 */
#include "support/drawing.h"

#include <gtest/gtest.h>

#include "board/objects/object_factory.h"
#include "board/ports/tool_attributes.h"
#include "foundation/text.h"

void Drag(CWBObject& object, std::initializer_list<POINT> points) {
    object.OnLButtonDown(*points.begin());
    // The first point is also sent as a move, right after the press. The list needs at least one
    // point.
    for (const POINT point : points) object.OnMouseMove(point);
    object.OnLButtonUp(*std::rbegin(points));
}

std::unique_ptr<CWBObject> Drawn(WBObjectType type, std::initializer_list<POINT> points, uint8_t lineWidth) {
    auto object = CreateObjectByType(7, type);
    object->SetLineWidth(lineWidth);
    object->SetLineColor(kRed);
    object->SetBrushColor(kBlue);
    Drag(*object, points);
    return object;
}

std::unique_ptr<CWBObject> TextIn(const RECT& frame, const std::wstring& text) {
    auto object = CreateObjectByType(7, WBObjectType::Text);
    object->SetFont(ToolAttributes().font);
    object->SetText(text);
    object->SetFrameRect(frame);
    return object;
}

GUID PictureFiles::Add(SIZE size) {
    const GUID guid = NewGuid();
    Arrive(guid, size);
    return guid;
}

void PictureFiles::Arrive(const GUID& guid, SIZE size) {
    const Canvas picture(size, kGreen);
    // The right edge is exclusive, so at width 40 columns 0 to 19 stay green and 20 to 39 turn
    // blue.
    FillSolidRect(picture.Dc(), {size.cx / 2, 0, size.cx, size.cy}, kBlue);
    const std::wstring group = GuidToText(guid) + L"\\";
    EXPECT_TRUE(picture.Save(folder.Write(group + kName, "")));
    EXPECT_TRUE(manager.AddLocalFile(1, guid, false, folder.Path(group), kName));
}

std::unique_ptr<CPicObject> PictureFiles::Picture(const GUID& guid, const RECT& frame) {
    auto picture = std::make_unique<CPicObject>(&manager);
    picture->SetId(7);
    picture->SetSource(guid, kName, 0, 0);
    picture->SetFrameRect(frame);
    return picture;
}
