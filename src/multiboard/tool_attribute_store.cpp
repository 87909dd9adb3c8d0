/*
 * Converts tool attributes to and from an INI section through one list of keys, ForEachKey. Saving
 * formats each field in that order; loading fills a section with the defaults, lets the file's
 * values replace them, and parses the result in the same order. The field's type picks the Format
 * and Parse overloads, so a new attribute needs one line in the list, plus overloads if its type
 * is new.
 */
#include "multiboard/tool_attribute_store.h"

#include <concepts>

#include "foundation/ini_file.h"
#include "foundation/paths.h"
#include "foundation/text.h"

namespace {

using FaceName = wchar_t[LF_FACESIZE];

// Marks a field whose values run from 0 to `highest`.
template <class Field>
struct Ranged {
    // A reference, so that Parse can write to the attribute through a const Ranged.
    Field& field;
    int32_t highest;
};
template <class Field>
Ranged(Field&, int32_t) -> Ranged<Field>;

// The keys, in the file's order.
template <class Attributes, class Visit>
void ForEachKey(Attributes& attributes, const Visit& visit) {
    // Attributes may be deduced as const, which lets one list serve both saving and loading.
    auto& font = attributes.font;
    visit(L"LineStyle", Ranged{attributes.lineStyle, 4});
    visit(L"LineWidth", attributes.lineWidth);
    visit(L"LineColor", attributes.lineColor);
    visit(L"TextColor", attributes.textColor);
    visit(L"FillMode", Ranged{attributes.fillMode, 2});
    visit(L"BrushStyle", Ranged{attributes.brushStyle, 6});
    visit(L"BrushColor", attributes.brushColor);
    visit(L"FaceName", font.lfFaceName);
    visit(L"lfWeight", font.lfWeight);
    visit(L"lfHeight", font.lfHeight);
    visit(L"lfItalic", font.lfItalic);
    visit(L"lfOrientation", font.lfOrientation);
    visit(L"lfEscapement", font.lfEscapement);
    visit(L"lfUnderline", font.lfUnderline);
    visit(L"lfStrikeOut", font.lfStrikeOut);
    visit(L"lfCharSet", font.lfCharSet);
    visit(L"lfOutPrecision", font.lfOutPrecision);
    visit(L"lfClipPrecision", font.lfClipPrecision);
    visit(L"lfQuality", font.lfQuality);
}

template <std::integral Number>
std::wstring Format(Number number) {
    return std::to_wstring(static_cast<int32_t>(number));
}

template <class Field>
std::wstring Format(const Ranged<Field>& ranged) {
    return Format(ranged.field);
}

std::wstring Format(const FaceName& name) {
    return FieldText(name);
}

template <std::integral Number>
void Parse(const std::wstring& text, Number& number) {
    // Nothing is checked against a range here; a field with a limit has to be wrapped in Ranged.
    number = static_cast<Number>(ParseInteger(ToUtf8(text)));
}

void Parse(const std::wstring& text, const Ranged<uint32_t>& ranged) {
    const int32_t number = ParseInteger(ToUtf8(text));
    // For FillMode, "2" is stored, while "3" or "-1" leaves the default. The test is made on the
    // signed number, because -1 in the unsigned field would be 4294967295.
    if (number >= 0 && number <= ranged.highest) ranged.field = number;
}

void Parse(const std::wstring& text, FaceName& name) {
    CopyToField(name, text);
}

IniSection SectionOf(const ToolAttributes& attributes) {
    IniSection section{L"toolattrib", {}};
    ForEachKey(attributes, [&](const wchar_t* key, const auto& field) {
        section.keys.push_back({key, Format(field)});
    });
    return section;
}

ToolAttributes ParseToolAttributes(const IniSection& section) {
    ToolAttributes attributes;
    auto entry = section.keys.begin();
    ForEachKey(attributes, [&](const wchar_t* /*key*/, auto&& field) {
        // Values are matched by position, not by key, so the section must come from SectionOf and
        // keep its order. The entry advances even when it has no value; otherwise the later fields
        // would read their neighbours' values.
        if (const auto& value = entry++->value) Parse(*value, field);
    });
    return attributes;
}

}  // namespace

std::wstring GetConfigFilePath() {
    const std::wstring folder = GetModuleFolder();
    // An empty folder is returned as it is, because the bare file name would be a relative path.
    return folder.empty() ? folder : folder + L"wbconfig.ini";
}

ToolAttributes LoadToolAttributes(const std::wstring& path) {
    // A key that the file lacks keeps the value that it has here.
    IniSection section = SectionOf({});
    CIniFile::ReadSection(path, section);
    return ParseToolAttributes(section);
}

void SaveToolAttributes(const std::wstring& path, const ToolAttributes& attributes) noexcept {
    try {
        CIniFile::WriteSection(path, SectionOf(attributes));
    } catch (const std::bad_alloc&) {
        // The next run starts with the attributes of the last one.
    }
}
