// Walks XML from outside exactly as TinyXML will, to refuse what TinyXML cannot take safely.
//
// TinyXML recurses once per level, compares each attribute with all before it, spends a hundred bytes or
// more on every node, and steps over the terminator after a cut-off UTF-8 sequence. The walk is linear
// and reads no further than TinyXML would. A text that passes may still be malformed.
#pragma once

#include <cstddef>
#include <string>

inline constexpr int kMaxXmlDepth = 64;
inline constexpr int kMaxXmlAttributes = 256;      // Of one element.
inline constexpr size_t kMaxXmlNodes = 6'000'000;  // Attributes included; a stroke's point takes 4.

// For TiXmlElement::Parse and TiXmlDocument::Parse, both reading UTF-8. The element itself is at depth 1;
// one that must stand lower in a tree of bounded depth passes what room is left below its parent.
bool IsSafeXmlElement(const char* text, int maxDepth = kMaxXmlDepth);
bool IsSafeXmlDocument(const char* text);

// Whether TinyXML skips all of the text as white space.
bool IsBlankToXmlReader(const std::string& text);
