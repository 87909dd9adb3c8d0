// What a member needs of an "Obj" element, of a picture's source and of a document's background before it
// reads them. The session's other end keeps objects and file entries by the same rules, so that a late
// joiner holds what the others hold. `Element` reads as TinyXML's element does.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "zelo/file_names.h"
#include "zelo/shared_doc_names.h"

// A picture's bytes as a document names them: in the group of a GUID, under a plain name.
struct PictureSourceFields {
    std::string_view guid;  // In braces.
    std::wstring name;
    int32_t pos = 0;
    int32_t len = 0;
};

// The attributes of a "Stream" or a page's "BG". Nothing without one of them, for a GUID out of shape, or
// for a name that could leave the group's folder.
template <class Element>
std::optional<PictureSourceFields> ReadPictureSourceFields(const Element& element) {
    const char* guid = element.Attribute(DocAttribute::Guid);
    const char* name = element.Attribute(DocContent::FileName);
    const char* pos = element.Attribute(DocContent::Position);
    const char* len = element.Attribute(DocContent::Length);
    if (!guid || !HasGuidShape(std::string_view(guid)) || !name || !pos || !len) return std::nullopt;
    auto plain = PlainFileNameFromUtf8(name);
    if (!plain) return std::nullopt;
    return PictureSourceFields{guid, std::move(*plain), ParseDocNumber(pos), ParseDocNumber(len)};
}

// The pictures of every page of a document, in one file group: its "Guid", and the "Name" and "ExName"
// that make each file's name. Nothing without one of them, for a GUID out of shape or for a name or an
// extension too long to store; the pages then keep backgrounds of their own.
struct DocBackgroundFields {
    std::string_view guid;  // In braces.
    std::wstring name;
    std::wstring extension;
};

namespace object_rule_detail {

// Nothing for a text longer than a stored file name.
inline std::optional<std::wstring> StorableName(std::string_view text) {
    const auto convert = [&](wchar_t* out, int capacity) {
        return MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out, capacity);
    };
    std::wstring name(convert(nullptr, 0), L'\0');
    convert(name.data(), static_cast<int>(name.size()));
    if (name.size() > kMaxFileNameLength) return std::nullopt;
    return name;
}

}  // namespace object_rule_detail

template <class Element>
std::optional<DocBackgroundFields> ReadDocBackgroundFields(const Element& element) {
    const char* guid = element.Attribute(DocAttribute::Guid);
    const char* name = element.Attribute(DocContent::FileName);
    const char* extension = element.Attribute(DocContent::Extension);
    if (!guid || !HasGuidShape(std::string_view(guid)) || !name || !extension) return std::nullopt;
    auto nameText = object_rule_detail::StorableName(name);
    auto extensionText = object_rule_detail::StorableName(extension);
    if (!nameText || !extensionText) return std::nullopt;
    return DocBackgroundFields{guid, std::move(*nameText), std::move(*extensionText)};
}

// The points of an object: from its first "Pt" on, each following element while it has an id and both
// coordinates, whatever its name. At most `wanted`.
template <class Element>
int CountObjectPoints(const Element& object, int wanted) {
    int count = 0;
    for (const Element* point = object.FirstChildElement(DocContent::Point); point && count < wanted;
         point = point->NextSiblingElement()) {
        if (!point->Attribute(DocContent::PointId) || !point->Attribute(DocAttribute::X) ||
            !point->Attribute(DocAttribute::Y)) {
            break;
        }
        ++count;
    }
    return count;
}

// What an object of one type holds besides its "ID" and "Type".
struct ObjectContentRule {
    enum class Part { None, Text, Stream };

    std::array<const char*, 6> attributes;
    int points;  // At least this many; only strokes take more.
    Part part;   // A text's "Text" with something in it, or a picture's "Stream" of a source as above.
};

namespace object_rule_detail {

using Part = ObjectContentRule::Part;
constexpr const char* kLineStyle = DocContent::LineStyle;
constexpr const char* kLineWidth = DocContent::LineWidth;
constexpr const char* kLineColor = DocContent::LineColor;

constexpr ObjectContentRule kLine{{kLineStyle, kLineWidth, kLineColor}, 2, Part::None};
constexpr ObjectContentRule kShape{{kLineStyle, kLineWidth, kLineColor, DocContent::BrushColor,
                                    DocContent::BrushStyle, DocContent::FillMode},
                                   2,
                                   Part::None};

// By type, from 1: line, arrow, pen, highlighter, rectangle, rounded rectangle, ellipse, text, hand stamp,
// picture.
constexpr ObjectContentRule kByType[] = {
    kLine,
    kLine,
    kLine,
    kLine,
    kShape,
    kShape,
    kShape,
    {{DocContent::TextColor}, 2, Part::Text},
    {{DocAttribute::X, DocAttribute::Y}, 0, Part::None},
    {{}, 2, Part::Stream},
};

}  // namespace object_rule_detail

// Nothing for a type that no object has.
constexpr const ObjectContentRule* FindObjectContentRule(int32_t type) {
    constexpr auto count = static_cast<int32_t>(std::size(object_rule_detail::kByType));
    return type >= 1 && type <= count ? &object_rule_detail::kByType[type - 1] : nullptr;
}

template <class Element>
bool HasObjectContent(const Element& object, int32_t type) {
    using Part = ObjectContentRule::Part;
    const ObjectContentRule* rule = FindObjectContentRule(type);
    if (!rule) return false;
    for (const char* name : rule->attributes) {
        if (name && !object.Attribute(name)) return false;
    }
    if (CountObjectPoints(object, rule->points) < rule->points) return false;
    if (rule->part == Part::Text) {
        const Element* text = object.FirstChildElement(DocContent::Text);
        return text && text->FirstChild();
    }
    if (rule->part == Part::Stream) {
        const Element* stream = object.FirstChildElement(DocContent::Stream);
        return stream && ReadPictureSourceFields(*stream).has_value();
    }
    return true;
}

// Whether a member reads the element as an object: it has an id, and what its type needs. Its name does
// not matter to a member.
template <class Element>
bool IsReadableObject(const Element& object) {
    const char* type = object.Attribute(DocAttribute::Type);
    return object.Attribute(DocAttribute::Id) && type && HasObjectContent(object, ParseDocNumber(type));
}
