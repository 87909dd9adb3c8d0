/*
 * Converts texts between UTF-16 and code pages, folds case, and makes, prints and reads GUIDs. The
 * UTF-8 functions are the code-page pair with CP_UTF8 filled in. Each conversion makes the same
 * system call twice, first for the size and then for the characters.
 */
#include "foundation/text.h"

#include <objbase.h>

#include <stdexcept>

#include "zelo/shared_doc_names.h"

namespace {

wchar_t FoldCase(wchar_t c) {
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

}  // namespace

std::string ToCodePage(UINT codePage, std::wstring_view text) {
    const auto convert = [&](char* out, size_t capacity) {
        // With an explicit length no terminator is counted or written, and zero characters inside
        // the text survive. An empty text yields size 0 and so an empty string.
        return WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), out,
                                   static_cast<int>(capacity), nullptr, nullptr);
    };
    std::string result(convert(nullptr, 0), '\0');
    convert(result.data(), result.size());
    return result;
}

std::wstring FromCodePage(UINT codePage, std::string_view text) {
    const auto convert = [&](wchar_t* out, size_t capacity) {
        return MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), out,
                                   static_cast<int>(capacity));
    };
    std::wstring result(convert(nullptr, 0), L'\0');
    convert(result.data(), result.size());
    return result;
}

std::string ToUtf8(std::wstring_view text) {
    return ToCodePage(CP_UTF8, text);
}

std::wstring FromUtf8(std::string_view text) {
    return FromCodePage(CP_UTF8, text);
}

std::optional<std::wstring> FromUtf8(std::string_view text, size_t maxLength) {
    std::wstring result = FromUtf8(text);
    // The limit counts UTF-16 units after conversion, not UTF-8 bytes: "é" is two bytes but counts
    // as 1.
    if (result.size() > maxLength) return std::nullopt;
    return result;
}

std::wstring ToLower(std::wstring text) {
    std::ranges::transform(text, text.begin(), FoldCase);
    return text;
}

bool EqualsIgnoringCase(std::wstring_view a, std::wstring_view b) {
    return std::ranges::equal(a, b, {}, FoldCase, FoldCase);
}

int32_t ParseInteger(std::string_view text) {
    return ParseDocNumber(text);
}

GUID NewGuid() {
    GUID guid{};
    // Throwing keeps a caller from using the zero GUID as if it were new.
    if (FAILED(CoCreateGuid(&guid))) throw std::runtime_error("No GUID could be made");
    return guid;
}

std::wstring GuidToText(const GUID& guid) {
    // 32 digits, 4 hyphens, 2 braces and the terminator make 39.
    wchar_t text[39]{};
    StringFromGUID2(guid, text, std::size(text));
    return text;
}

std::optional<GUID> GuidFromText(std::wstring_view text) {
    GUID guid{};
    // The system is more lenient than this, and differently so from version to version.
    if (!HasGuidShape(text) || FAILED(IIDFromString(std::wstring(text).data(), &guid))) return std::nullopt;
    return guid;
}
