#include "foundation/xml.h"

#include <memory>

#include "foundation/text.h"
#include "foundation/xml_guard.h"

namespace {

// TinyXML drops a text of nothing but white space and byte-order marks, even one written as character
// references. Only a CDATA section brings it back.
class ExactPrinter : public TiXmlPrinter {
public:
    using TiXmlPrinter::Visit;

    bool Visit(const TiXmlText& text) override {
        if (text.ValueStr().empty() || !IsBlankToXmlReader(text.ValueStr())) return TiXmlPrinter::Visit(text);
        TiXmlText section(text);
        section.SetCDATA(true);
        return TiXmlPrinter::Visit(section);
    }
};

}  // namespace

const char* ParseXmlElement(const char* text, TiXmlElement& element) {
    if (!text || !IsSafeXmlElement(text)) return nullptr;
    return element.Parse(text, nullptr, TIXML_ENCODING_UTF8);
}

bool ParseXmlDocument(const char* text, TiXmlDocument& document) {
    if (!text || !IsSafeXmlDocument(text)) return false;
    document.Parse(text, nullptr, TIXML_ENCODING_UTF8);
    return !document.Error();
}

std::string PrintXml(const TiXmlElement& element) {
    ExactPrinter printer;
    printer.SetStreamPrinting();
    element.Accept(&printer);
    return printer.Str();
}

TiXmlElement& AppendChild(TiXmlElement& parent, const char* name) {
    return *parent.LinkEndChild(std::make_unique<TiXmlElement>(name).release())->ToElement();
}

void WriteInt(TiXmlElement& element, const char* name, int32_t value) {
    element.SetAttribute(name, std::to_string(value).c_str());
}

void WriteText(TiXmlElement& element, const char* name, std::wstring_view text) {
    element.SetAttribute(name, ToUtf8(text).c_str());
}

void WriteGuid(TiXmlElement& element, const char* name, const GUID& guid) {
    WriteText(element, name, GuidToText(guid));
}

std::optional<int32_t> ReadInt(const TiXmlElement& element, const char* name) {
    const char* value = element.Attribute(name);
    if (!value) return std::nullopt;
    return ParseInteger(value);
}

std::optional<std::wstring> ReadText(const TiXmlElement& element, const char* name, size_t maxLength) {
    const char* value = element.Attribute(name);
    if (!value) return std::nullopt;
    return FromUtf8(value, maxLength);
}

std::optional<GUID> ReadGuid(const TiXmlElement& element, const char* name) {
    const char* value = element.Attribute(name);
    if (!value) return std::nullopt;
    return GuidFromText(FromUtf8(value));
}
