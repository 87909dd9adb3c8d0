// The one way into and out of TinyXML, and the value formats that all our XML shares.
#pragma once

#include <windows.h>

#include <tinyxml.h>

#include <cstdint>
#include <optional>
#include <string>

// Parses the element at the start of UTF-8 text from outside, and returns where it ended. Null for a null
// text, a malformed element, or nesting deep enough to exhaust the stack.
const char* ParseXmlElement(const char* text, TiXmlElement& element);
// The same for a whole document.
bool ParseXmlDocument(const char* text, TiXmlDocument& document);

// Compact, with no declaration. ParseXmlElement gives every text and attribute back exactly.
std::string PrintXml(const TiXmlElement& element);

TiXmlElement& AppendChild(TiXmlElement& parent, const char* name);

// Numbers are signed 32-bit decimals, ids and colours included.
void WriteInt(TiXmlElement& element, const char* name, int32_t value);
void WriteText(TiXmlElement& element, const char* name, std::wstring_view text);
void WriteGuid(TiXmlElement& element, const char* name, const GUID& guid);

// Each gives nothing for a missing attribute. A number is read like atoi, so "abc" is 0.
std::optional<int32_t> ReadInt(const TiXmlElement& element, const char* name);
// Also nothing for more than `maxLength` characters.
std::optional<std::wstring> ReadText(const TiXmlElement& element, const char* name, size_t maxLength);
// Also nothing for a text that is no GUID.
std::optional<GUID> ReadGuid(const TiXmlElement& element, const char* name);
