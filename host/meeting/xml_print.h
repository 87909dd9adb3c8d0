// How the relay prints its document's elements, into any writer: a text, pieces of one, or a count of its
// bytes, so that the size of an element is known without a copy of it.
#pragma once

#include <tinyxml.h>

#include <algorithm>
#include <string>
#include <string_view>

namespace XmlPrint {

inline bool IsPlain(char c) {
    return static_cast<unsigned char>(c) >= ' ' && c != '&' && c != '<' && c != '>' && c != '"';
}

// Plain runs go out whole: a writer that cuts its text pays a call for each append.
template <class Out>
void AppendEscaped(Out& out, std::string_view text) {
    while (!text.empty()) {
        const size_t plain = std::ranges::find_if_not(text, IsPlain) - text.begin();
        out += text.substr(0, plain);
        if (plain == text.size()) return;
        out += "&#";
        out += std::to_string(text[plain]);
        out += ';';
        text.remove_prefix(plain + 1);
    }
}

// Unlike TinyXML's printer, this drops comments and unknown nodes, whose text nobody has checked.
template <class Out>
void AppendElement(Out& out, const TiXmlElement& element) {
    out += '<';
    out += element.ValueStr();
    for (const TiXmlAttribute* attribute = element.FirstAttribute(); attribute;
         attribute = attribute->Next()) {
        out += ' ';
        out += attribute->NameTStr();
        out += "=\"";
        AppendEscaped(out, attribute->ValueStr());
        out += '"';
    }
    out += element.NoChildren() ? " />" : ">";
    for (const TiXmlNode* child = element.FirstChild(); child; child = child->NextSibling()) {
        if (const TiXmlElement* inner = child->ToElement()) AppendElement(out, *inner);
        if (const TiXmlText* text = child->ToText(); text && text->CDATA()) {
            out += "<![CDATA[";
            out += text->ValueStr();
            out += "]]>";
        } else if (text) {
            AppendEscaped(out, text->ValueStr());
        }
    }
    if (element.NoChildren()) return;
    out += "</";
    out += element.ValueStr();
    out += '>';
}

std::string Printed(const TiXmlElement& element);
// Of the same text, counted as it would be written.
size_t PrintedBytes(const TiXmlElement& element);

}  // namespace XmlPrint
