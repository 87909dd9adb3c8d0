// The names in a meeting's shared document, and how a path into it splits, which every member and the
// session's other end must read alike. docs/formats.md shows where each name stands.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

// Elements. A path segment is one of these, alone or as "Element Attribute=value".
struct DocElement {
    static constexpr const char* Root = "Doc";           // The document itself, which holds the rest.
    static constexpr const char* WBItem = "WBItem";      // One board.
    static constexpr const char* WBSel = "WBSel";        // The presenter's active board.
    static constexpr const char* FileList = "FileList";  // A board's shared files.
    static constexpr const char* File = "File";          // One of them.
    static constexpr const char* Tool = "Tool";          // A board's page and zoom.
    static constexpr const char* Rotate = "Rotate";
    static constexpr const char* BkColor = "BkColor";
    static constexpr const char* Indicator = "Indicator";  // The presenter's pointer.
    static constexpr const char* Scroll = "Scroll";
    static constexpr const char* Action = "Action";  // A one-shot step, such as the next slide.
    // A board's own document. What lies inside is the board file's XML; paths reach into it by these two.
    static constexpr const char* Doc = "Doc";
    static constexpr const char* Page = "Page";
    static constexpr const char* Obj = "Obj";
};

// Attributes. Numbers are signed decimal text, GUIDs their text in braces.
struct DocAttribute {
    static constexpr const char* Id = "ID";      // Of a board and of an object.
    static constexpr const char* PageId = "Id";  // Of a page: its number from 1.
    static constexpr const char* Type = "Type";  // Of an object, and of a board's document.
    static constexpr const char* Name = "Name";  // A board's title, an action's name; UTF-8.
    static constexpr const char* Guid = "Guid";  // Of a file.
    static constexpr const char* Link = "Link";  // Where the file service keeps a file.
    static constexpr const char* AppId = "AppID";
    static constexpr const char* CheckCode = "CheckCode";
    static constexpr const char* Sel = "Sel";      // The page of a "Tool", the board of a "WBSel".
    static constexpr const char* Zoom = "Zoom";    // Percent; -1 fits the width, -2 the page.
    static constexpr const char* Angle = "Angle";  // Degrees.
    static constexpr const char* Color = "color";  // A background preset's index.
    static constexpr const char* X = "X";          // The pointer, and a point, in page units.
    static constexpr const char* Y = "Y";
    static constexpr const char* PtX = "ptX";  // The scroll, in percent of the document's size.
    static constexpr const char* PtY = "ptY";
};

// Inside a board's document, which is the board file's XML. The module reads and writes all of them; the
// relay checks some before it keeps a document.
struct DocContent {
    // Of the document: its page count and its pages' size. A font's size too.
    static constexpr const char* PageCount = "Count";
    static constexpr const char* Width = "Width";
    static constexpr const char* Height = "Height";
    // The background of the document, with its file group's "Guid", a file name and an extension; or of a
    // page, with the attributes of a stream.
    static constexpr const char* Background = "BG";
    static constexpr const char* Extension = "ExName";
    // A picture's bytes: its file group's "Guid", its file's name, and where in the file they lie.
    static constexpr const char* FileName = "Name";
    static constexpr const char* Position = "Pos";
    static constexpr const char* Length = "Len";
    // Inside an object: its points, each with "Id", "X" and "Y"; a text's text; a picture's bytes.
    static constexpr const char* Point = "Pt";
    static constexpr const char* PointId = "Id";
    static constexpr const char* Text = "Text";
    static constexpr const char* Stream = "Stream";
    // Of a picture's "Stream": which bytes of the named file in its group are the picture.
    static constexpr const char* StreamPos = "Pos";
    static constexpr const char* StreamLen = "Len";
    // Of an object: its line, its fill and its text colour.
    static constexpr const char* LineStyle = "LS";
    static constexpr const char* LineWidth = "LW";
    static constexpr const char* LineColor = "LC";
    static constexpr const char* BrushColor = "BC";
    static constexpr const char* BrushStyle = "BS";
    static constexpr const char* FillMode = "FM";
    static constexpr const char* TextColor = "TC";
    // A text's font: its face name, "Width", "Height" and the rest.
    static constexpr const char* Font = "Font";
    static constexpr const char* FaceName = "Name";
    static constexpr const char* Weight = "Weight";
    static constexpr const char* Underline = "Underline";
    static constexpr const char* StrikeOut = "StrikeOut";
    static constexpr const char* CharSet = "CharSet";
};

// A path's first segment: "Element", or "Element Attribute=value" with the blanks after the first blank and
// after "=" skipped. `rest` is what follows the first "/". All point into the path.
struct DocPathParts {
    std::string_view element;
    std::optional<std::string_view> attribute;
    std::optional<std::string_view> value;
    std::string_view rest;
};

inline DocPathParts SplitDocPathParts(std::string_view path) {
    // Ends `text` before the first `separator`, and answers what followed it.
    const auto cutAt = [](std::string_view& text, char separator) -> std::optional<std::string_view> {
        const size_t at = text.find(separator);
        if (at == std::string_view::npos) return std::nullopt;
        const std::string_view tail = text.substr(at + 1);
        text = text.substr(0, at);
        return tail;
    };
    const auto skipBlanks = [](std::optional<std::string_view> text) {
        while (text && text->starts_with(' ')) text->remove_prefix(1);
        return text;
    };
    DocPathParts parts{.element = path};
    parts.rest = cutAt(parts.element, '/').value_or("");
    parts.attribute = skipBlanks(cutAt(parts.element, ' '));
    if (parts.attribute) parts.value = skipBlanks(cutAt(*parts.attribute, '='));
    return parts;
}

// A number as every member reads one in the document: past leading blanks, up to the first other character,
// held to 32 bits. So "abc" is 0 and " 03x" is 3.
inline int32_t ParseDocNumber(std::string_view text) {
    text.remove_prefix(std::min(text.find_first_not_of(" \t\n\v\f\r"), text.size()));
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+')) text.remove_prefix(1);
    const int64_t limit = int64_t{INT32_MAX} + (negative ? 1 : 0);
    int64_t magnitude = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') break;
        magnitude = std::min(magnitude * 10 + (c - '0'), limit);
    }
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

// In braces, as "{01234567-89AB-CDEF-0123-456789ABCDEF}", in either case.
template <class Char>
bool HasGuidShape(std::basic_string_view<Char> text) {
    constexpr std::string_view kShape = "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}";
    return std::ranges::equal(text, kShape, [](Char c, char expected) {
        if (expected != 'x') return c == static_cast<Char>(expected);
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
}
