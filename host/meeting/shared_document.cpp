#include "host/meeting/shared_document.h"

#include <memory>
#include <vector>

namespace {

// One member's rubbish must not make the document one that later members refuse or cannot hold.
constexpr int kMaxDepth = 8;
constexpr int kMaxAttributes = 256;

using Elements = std::vector<std::unique_ptr<TiXmlElement>>;

void AppendEscaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        const bool plain =
            static_cast<unsigned char>(c) >= ' ' && c != '&' && c != '<' && c != '>' && c != '"';
        if (plain) {
            out += c;
        } else {
            out += "&#" + std::to_string(c) + ';';
        }
    }
}

// Unlike TinyXML's printer, this drops comments and unknown nodes, whose text nobody has checked.
void AppendElement(std::string& out, const TiXmlElement& element) {
    out += '<' + element.ValueStr();
    for (const TiXmlAttribute* attribute = element.FirstAttribute(); attribute;
         attribute = attribute->Next()) {
        out += ' ' + attribute->NameTStr() + "=\"";
        AppendEscaped(out, attribute->ValueStr());
        out += '"';
    }
    out += element.NoChildren() ? " />" : ">";
    for (const TiXmlNode* child = element.FirstChild(); child; child = child->NextSibling()) {
        if (const TiXmlElement* inner = child->ToElement()) AppendElement(out, *inner);
        if (const TiXmlText* text = child->ToText(); text && text->CDATA()) {
            out += "<![CDATA[" + text->ValueStr() + "]]>";
        } else if (text) {
            AppendEscaped(out, text->ValueStr());
        }
    }
    if (!element.NoChildren()) out += "</" + element.ValueStr() + '>';
}

std::string Printed(const TiXmlElement& element) {
    std::string text;
    AppendElement(text, element);
    return text;
}

int CountAttributes(const TiXmlElement& element) {
    int count = 0;
    for (const TiXmlAttribute* attribute = element.FirstAttribute(); attribute; attribute = attribute->Next())
        ++count;
    return count;
}

// An empty element is charged for its end tag too, which it gains with its first child.
void AddNodes(SharedDocument::Size& size, const TiXmlElement& element) {
    size.nodes += 1 + CountAttributes(element);
    if (element.NoChildren()) size.bytes += element.ValueStr().size() + 1;
    for (const TiXmlNode* child = element.FirstChild(); child; child = child->NextSibling()) {
        if (const TiXmlElement* inner = child->ToElement()) {
            AddNodes(size, *inner);
        } else {
            ++size.nodes;
        }
    }
}

SharedDocument::Size Measure(const TiXmlElement& element, SharedDocument::Size sum = {}) {
    sum.bytes += Printed(element).size();
    AddNodes(sum, element);
    return sum;
}

bool FitsShape(const TiXmlElement& element, int levels) {
    if (levels < 1 || CountAttributes(element) > kMaxAttributes) return false;
    for (const TiXmlElement* child = element.FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        if (!FitsShape(*child, levels - 1)) return false;
    }
    return true;
}

// TinyXML takes a lead byte's whole sequence unseen, even when a quote or the terminator is inside it.
bool HasWholeSequences(std::string_view text) {
    int due = 0;
    for (const unsigned char byte : text) {
        if (((byte & 0xC0) == 0x80) != (due > 0)) return false;
        due = due > 0 ? due - 1 : (byte >= 0xC0) + (byte >= 0xE0) + (byte >= 0xF0);
    }
    return due == 0;
}

// Empty unless the text is a run of sound elements that may stand below that parent.
Elements ParseChildrenFor(const TiXmlNode& parent, const std::string& xml) {
    int levels = kMaxDepth;
    for (const TiXmlNode* above = &parent; above; above = above->Parent()) --levels;
    if (!HasWholeSequences(xml)) return {};

    Elements elements;
    for (const char* rest = xml.c_str(); *rest;) {
        TiXmlElement& element = *elements.emplace_back(std::make_unique<TiXmlElement>(""));
        rest = element.Parse(rest, nullptr, TIXML_ENCODING_UTF8);
        if (!rest || !FitsShape(element, levels) || !HasWholeSequences(Printed(element))) return {};
    }
    return elements;
}

// Takes what comes before the separator off the text, and the separator too.
std::string_view CutAt(std::string_view& text, char separator) {
    const std::string_view head = text.substr(0, text.find(separator));
    text.remove_prefix(std::min(head.size() + 1, text.size()));
    return head;
}

// A segment is "Name" or "Name Attribute=value".
TiXmlElement* FindChild(TiXmlElement& parent, std::string_view segment) {
    const std::string name(CutAt(segment, ' '));
    const std::string attribute(CutAt(segment, '='));
    for (TiXmlElement* child = parent.FirstChildElement(name); child;
         child = child->NextSiblingElement(name)) {
        const std::string* value = child->Attribute(attribute);
        if (attribute.empty() || (value && *value == segment)) return child;
    }
    return nullptr;
}

}  // namespace

SharedDocument::SharedDocument(Size limit) : m_limit(limit), m_size(Measure(m_root)) {
    // Blanks and line ends in people's texts are content.
    TiXmlBase::SetCondenseWhiteSpace(false);
}

bool SharedDocument::Apply(const DocMessage& change) {
    switch (change.type) {
    case DocMessage::Type::Add: return Add(change);
    case DocMessage::Type::Replace: return Replace(change);
    case DocMessage::Type::Delete: return Delete(change);
    case DocMessage::Type::Clear:
        m_root.Clear();
        m_size = Measure(m_root);
        return true;
    default: return false;
    }
}

std::string SharedDocument::Print() const {
    return Printed(m_root);
}

bool SharedDocument::Add(const DocMessage& change) {
    TiXmlElement* parent = Find(change.path);
    if (!parent) return false;
    Elements elements = ParseChildrenFor(*parent, change.xml);
    if (elements.empty() || (change.onlyIfAbsent && parent->FirstChildElement(elements[0]->Value())))
        return false;

    Size added;
    for (const auto& element : elements) added = Measure(*element, added);
    if (!Resize(added, {})) return false;
    for (auto& element : elements) parent->LinkEndChild(element.release());
    return true;
}

bool SharedDocument::Replace(const DocMessage& change) {
    TiXmlElement* old = Find(change.path);
    if (!old || old == &m_root) return false;
    const Elements elements = ParseChildrenFor(*old->Parent(), change.xml);
    if (elements.size() != 1 || elements[0]->ValueStr() != old->ValueStr()) return false;

    if (!Resize(Measure(*elements[0]), Measure(*old))) return false;
    old->Parent()->ReplaceChild(old, *elements[0]);
    return true;
}

bool SharedDocument::Delete(const DocMessage& change) {
    TiXmlElement* element = Find(change.path);
    if (!element || element == &m_root) return false;
    Resize({}, Measure(*element));
    return element->Parent()->RemoveChild(element);
}

bool SharedDocument::Resize(Size added, Size removed) {
    const Size size{m_size.bytes + added.bytes - removed.bytes, m_size.nodes + added.nodes - removed.nodes};
    if (size.bytes > m_limit.bytes || size.nodes > m_limit.nodes) return false;
    m_size = size;
    return true;
}

TiXmlElement* SharedDocument::Find(std::string_view path) {
    TiXmlElement* element = &m_root;
    while (element && !path.empty()) element = FindChild(*element, CutAt(path, '/'));
    return element;
}
