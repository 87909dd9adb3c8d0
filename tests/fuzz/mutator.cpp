#include "fuzz/mutator.h"

#include <algorithm>
#include <vector>

#include "foundation/xml.h"
#include "support/doc_frames.h"

namespace {

// About what one frame unpacks to.
constexpr size_t kMaxRepeatedBytes = 60'000;

constexpr int32_t kEdges[] = {0,
                              1,
                              -1,
                              2,
                              -2,
                              3,
                              90,
                              255,
                              256,
                              258,
                              259,
                              2048,
                              4096,
                              7000,
                              32767,
                              32768,
                              65535,
                              65536,
                              1 << 24,
                              1 << 30,
                              INT32_MAX / 100,
                              46341,
                              -4096,
                              INT32_MAX,
                              INT32_MAX - 9,
                              INT32_MIN,
                              INT32_MIN + 9};

constexpr const char* kNumberTexts[] = {
    "", "-", "abc", " +7", "1e9", "0x10", "4294967295", "2147483648", "-99999999999999999999"};

constexpr const char* kNames[] = {"",
                                  ".",
                                  "..",
                                  "NUL",
                                  "con.png",
                                  "a.png:stream",
                                  "a.png.",
                                  "a.png ",
                                  "*",
                                  "%s%s%n%d",
                                  "%",
                                  "白板.png",
                                  "\xF0\x9F",
                                  "\xFF\xFE",
                                  "a\r\nb",
                                  "\"'<&>",
                                  "pptNext",
                                  "a.mht",
                                  "{00000000-0000-0000-0000-000000000000}",
                                  "Shell.Explorer"};

constexpr const char* kClimbs[] = {"..\\", "../", "..\\..\\", "../../../",  ".. \\..\\", "a\\..\\..\\..\\",
                                   "\\",   "C:",  "C:\\",     "\\\\?\\C:\\"};

constexpr const char* kElementNames[] = {"Doc",  "Page",   "Obj",   "Pt",       "BG",   "Stream", "Font",
                                         "Text", "WBItem", "WBSel", "FileList", "File", "Tool",   "root"};

constexpr const char* kTokens[] = {
    "<",    ">",         "/>",     "</",           "\"",   "=",    "&#x",   "&#0;", "&#xFFFFFFFF;",
    "<!--", "<![CDATA[", "<?xml ", "\xEF\xBB\xBF", "\xF4", "\r\n", "=\r\n", ";",    "[",
    "/",    " "};

void CollectElements(TiXmlElement& element, std::vector<TiXmlElement*>& elements) {
    elements.push_back(&element);
    for (auto* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
        CollectElements(*child, elements);
    }
}

std::vector<TiXmlElement*> ElementsOf(TiXmlElement& root) {
    std::vector<TiXmlElement*> elements;
    CollectElements(root, elements);
    return elements;
}

std::string Repeated(std::string_view text, size_t count) {
    std::string result;
    while (count-- > 0) result += text;
    return result;
}

}  // namespace

int32_t Mutator::Number() {
    if (OneIn(2)) return Pick(kEdges);
    const uint32_t bits = m_random();
    const auto magnitude = static_cast<int32_t>(bits >> (1 + Below(31)));
    return OneIn(4) ? -magnitude : magnitude;
}

uint32_t Mutator::Field(uint32_t honest, size_t chances) {
    if (!OneIn(chances)) return honest;
    switch (Below(3)) {
    case 0: return honest + Below(5) - 2;
    case 1: return 0 - honest;
    default: return Number();
    }
}

std::string Mutator::Name() {
    constexpr size_t kLengths[] = {30, 31, 32, 200, 254, 257, 258, 259, 260, 511, 5000, 20'000};
    constexpr const char* kFillers[] = {"W", "白", "a ", "\n"};
    switch (Below(3)) {
    case 0: return Pick(kNames);
    case 1: return std::string(Pick(kClimbs)) + kVictimName;
    default: const char* filler = Pick(kFillers); return Repeated(filler, Pick(kLengths));
    }
}

std::string Mutator::Xml(const std::string& xml) {
    TiXmlElement root("");
    if (!ParseXmlElement(xml.c_str(), root)) return Bytes(xml);

    // Several edits fall on one element and its children, since harm often takes more than one.
    for (uint32_t places = 1 + Below(5); places > 0; --places) {
        TiXmlElement* place = Pick(ElementsOf(root));
        for (uint32_t climbs = Below(3); climbs > 0 && place != &root; --climbs)
            place = place->Parent()->ToElement();
        for (uint32_t edits = 1 + Below(3); edits > 0; --edits) {
            Edit(OneIn(2) ? *place : *Pick(ElementsOf(*place)));
        }
        if (OneIn(4)) Magnify(*place);
        if (OneIn(6)) Repeat(*place);
    }
    if (OneIn(30)) Nest(*Pick(ElementsOf(root)));

    std::string text = PrintXml(root);
    if (OneIn(60)) text.insert(text.find('>') + 1, Repeated("<a>", 20'000));
    return OneIn(12) ? Bytes(text) : text;
}

std::string Mutator::ValueLike(const std::string& value) {
    if (value.find_first_not_of("-0123456789") != std::string::npos || OneIn(40)) return Name();
    if (OneIn(15)) return Pick(kNumberTexts);
    return std::to_string(OneIn(5) ? static_cast<int32_t>(Below(12)) : Number());
}

void Mutator::Edit(TiXmlElement& element) {
    std::vector<TiXmlAttribute*> attributes;
    for (auto* attribute = element.FirstAttribute(); attribute; attribute = attribute->Next()) {
        attributes.push_back(attribute);
    }
    TiXmlNode* child = element.FirstChild();
    if (OneIn(30)) {
        element.SetValue(Pick(kElementNames));
    } else if (child && OneIn(20)) {
        element.RemoveChild(OneIn(2) ? child : element.LastChild());
    } else if (child && child->ToText()) {
        child->SetValue(ValueLike(child->ValueStr()));
    } else if (!attributes.empty()) {
        TiXmlAttribute* attribute = Pick(attributes);
        if (OneIn(20)) {
            element.RemoveAttribute(attribute->Name());
        } else {
            attribute->SetValue(ValueLike(attribute->ValueStr()));
        }
    }
}

void Mutator::Repeat(TiXmlElement& element) {
    if (!element.Parent()) return;
    const size_t most = kMaxRepeatedBytes / PrintXml(element).size();
    const bool renumbered = element.Attribute("ID") && OneIn(2);
    for (size_t count = OneIn(2) ? most : std::min<size_t>(most, 3); count > 0; --count) {
        TiXmlElement* copy = element.Parent()->InsertAfterChild(&element, element)->ToElement();
        if (renumbered) WriteInt(*copy, "ID", static_cast<int32_t>(1000 + count));
    }
}

void Mutator::Nest(TiXmlElement& element) {
    TiXmlElement* inner = &element;
    for (uint32_t depth = Below(300); depth > 0; --depth) inner = &AppendChild(*inner, element.Value());
}

// Keeps a figure's shape, so that it stays as costly as a figure of that size can be.
void Mutator::Magnify(TiXmlElement& element) {
    const int64_t factor = int64_t{1} << Below(OneIn(3) ? 25 : 11);
    const int64_t shift = OneIn(4) ? Number() : -200 * factor * Below(2);
    for (TiXmlElement* part : ElementsOf(element)) {
        for (const char* name : {"X", "Y"}) {
            const auto value = ReadInt(*part, name);
            if (value)
                WriteInt(*part, name, std::clamp<int64_t>(*value * factor + shift, INT32_MIN, INT32_MAX));
        }
    }
}

std::string Mutator::Bytes(std::string bytes) {
    for (uint32_t edits = 1 + Below(4); edits > 0 && !bytes.empty(); --edits) {
        // Headers are short, and hold most of the lengths.
        const size_t at = Below(OneIn(3) ? std::min<size_t>(bytes.size(), 32) : bytes.size());
        switch (Below(8)) {
        case 0: bytes.resize(at); break;
        case 1: bytes.erase(at, 1 + Below(16)); break;
        case 2: bytes.insert(at, Pick(kTokens)); break;
        case 3: bytes.insert(at, bytes.substr(Below(bytes.size()), 64)); break;
        case 4: bytes.replace(at, 2, wire::U16(Number())); break;
        case 5: bytes.replace(at, 4, wire::U32(Number())); break;
        default: bytes[at] = static_cast<char>(bytes[at] ^ 1 << Below(8));
        }
    }
    return bytes;
}
