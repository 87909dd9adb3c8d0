/*
 * Turns a type code into a new object of the matching class and gives it the caller's id. The
 * switch is the one place here that ties codes to classes, so a new kind of object needs a case in
 * it.
 */
#include "board/objects/object_factory.h"

#include "board/objects/hand_object.h"
#include "board/objects/line_objects.h"
#include "board/objects/pic_object.h"
#include "board/objects/shape_objects.h"
#include "board/objects/stroke_objects.h"
#include "board/objects/text_object.h"

namespace {

std::unique_ptr<CWBObject> MakeObject(WBObjectType type) {
    switch (type) {
    case WBObjectType::Line: return std::make_unique<CLineObject>();
    case WBObjectType::Arrow: return std::make_unique<CArrowObject>();
    case WBObjectType::Pen: return std::make_unique<CPencilObject>();
    case WBObjectType::Highlighter: return std::make_unique<CMaskPencilObject>();
    case WBObjectType::Rectangle: return std::make_unique<CRectObject>();
    case WBObjectType::RoundRectangle: return std::make_unique<CRoundRectObject>();
    case WBObjectType::Ellipse: return std::make_unique<CEllipseObject>();
    case WBObjectType::Text: return std::make_unique<CTextObject>();
    case WBObjectType::HandStamp: return std::make_unique<CHandObject>();
    case WBObjectType::Picture: return std::make_unique<CPicObject>();
    }
    // Reached by a code that matches no case, such as a number cast to the enum.
    return nullptr;
}

}  // namespace

std::unique_ptr<CWBObject> CreateObjectByType(uint32_t id, WBObjectType type) {
    auto object = MakeObject(type);
    // An unknown type has no object to take the id, and the null goes on to the caller.
    if (object) object->SetId(id);
    return object;
}
