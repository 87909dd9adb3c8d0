#include "foundation/wbaselib/utilities.h"

#include <tinyxml.h>

#include "foundation/text.h"

namespace WBASELIB {
namespace {

template <class From, class To, class Convert>
size_t ConvertInto(const From* text, std::span<To> out, Convert convert) {
    if (!text) {
        if (!out.empty()) out[0] = 0;
        return 0;
    }
    const std::basic_string<To> converted = convert(text);
    const size_t length = converted.size();
    if (out.size() < length + 2) return 0;
    converted.copy(out.data(), length);
    out[length] = out[length + 1] = 0;
    return length + 1;
}

}  // namespace

size_t Utf8ToWide(const char* text, std::span<wchar_t> out) {
    return ConvertInto(text, out, [](const char* utf8) { return FromUtf8(utf8); });
}

size_t WideToUtf8(const wchar_t* text, std::span<char> out) {
    return ConvertInto(text, out, ToUtf8);
}

const char* GetChildText(const TiXmlElement& element, const char* name) {
    const TiXmlElement* child = element.FirstChildElement(name);
    const TiXmlNode* content = child ? child->FirstChild() : nullptr;
    return content ? content->Value() : nullptr;
}

}  // namespace WBASELIB
