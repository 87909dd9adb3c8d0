// UTF-8 into and out of fixed buffers, and the text of an XML child.
#pragma once

#include <cstddef>
#include <span>

class TiXmlElement;

namespace WBASELIB {

// Both answer the units written, terminator included, and add a second zero. So n units of text need
// room for n + 2; with less the answer is 0 and nothing is written. A null text gives 0 and an empty buffer.
size_t Utf8ToWide(const char* text, std::span<wchar_t> out);
size_t WideToUtf8(const wchar_t* text, std::span<char> out);

// Of the first child element of that name; null when it is missing or empty. The element owns the text.
const char* GetChildText(const TiXmlElement& element, const char* name);

}  // namespace WBASELIB
