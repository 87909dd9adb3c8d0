// Texts as strings: encodings, case, numbers, GUIDs and the host's fixed fields.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

std::string ToCodePage(UINT codePage, std::wstring_view text);
std::wstring FromCodePage(UINT codePage, std::string_view text);

std::string ToUtf8(std::wstring_view text);
std::wstring FromUtf8(std::string_view text);
// Refuses a text of more than `maxLength` characters. It is never cut.
std::optional<std::wstring> FromUtf8(std::string_view text, size_t maxLength);

// Both fold A to Z only.
std::wstring ToLower(std::wstring text);
bool EqualsIgnoringCase(std::wstring_view a, std::wstring_view b);

// Reads like atoi: white space, a sign, then digits up to anything else. Clamps to 32 bits.
int32_t ParseInteger(std::string_view text);

GUID NewGuid();
// The registry form, with braces. Nothing else is read as a GUID.
std::wstring GuidToText(const GUID& guid);
std::optional<GUID> GuidFromText(std::wstring_view text);
// Orders GUIDs as keys, by their bytes.
struct GuidLess {
    bool operator()(const GUID& a, const GUID& b) const { return std::memcmp(&a, &b, sizeof(GUID)) < 0; }
};

// Fills a record's field, cut to fit and terminated.
template <class Char, size_t N>
void CopyToField(Char (&field)[N], std::type_identity_t<std::basic_string_view<Char>> text) {
    field[text.copy(field, N - 1)] = 0;
}

// Reads a record's field, which its writer may have left unterminated.
template <class Char, size_t N>
std::basic_string<Char> FieldText(const Char (&field)[N]) {
    return {field, std::find(field, field + N, Char{})};
}
