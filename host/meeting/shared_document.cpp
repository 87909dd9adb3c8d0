#include "host/meeting/shared_document.h"

#include <array>
#include <cctype>
#include <memory>
#include <optional>
#include <vector>

#include "zelo/shared_doc_names.h"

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

// As members write them: signed decimal, with nothing around it.
bool IsNumber(std::string_view text) {
    const std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
    if (digits.empty() || digits.size() > 10 ||
        digits.find_first_not_of("0123456789") != std::string_view::npos ||
        (digits.size() > 1 && digits[0] == '0') || text == "-0") {
        return false;
    }
    const int64_t value = std::stoll(std::string(text));
    return value >= INT32_MIN && value <= INT32_MAX;
}

// In braces, as "{01234567-89AB-CDEF-0123-456789ABCDEF}".
bool IsGuid(std::string_view text) {
    constexpr std::string_view kShape = "{........-....-....-....-............}";
    if (text.size() != kShape.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (kShape[i] == '.' ? !std::isxdigit(static_cast<unsigned char>(text[i])) : text[i] != kShape[i])
            return false;
    }
    return true;
}

enum class Key { None, Number, Guid };

// One segment of a path, such as "Page Id=2", or "Tool" for an element that stands once in its parent.
struct Step {
    std::string_view element;
    std::string_view attribute = {};
    Key key = Key::None;
};

// The value of the segment when it is exactly what the step asks for, else nothing.
std::optional<std::string_view> KeyOf(const Step& step, std::string_view segment) {
    if (step.key == Key::None) return segment == step.element ? std::optional(segment) : std::nullopt;
    if (!segment.starts_with(step.element) || segment.substr(step.element.size()).find(' ') != 0)
        return std::nullopt;
    segment.remove_prefix(step.element.size() + 1);
    if (!segment.starts_with(step.attribute) || segment.substr(step.attribute.size()).find('=') != 0)
        return std::nullopt;
    segment.remove_prefix(step.attribute.size() + 1);
    const bool fits = step.key == Key::Number ? IsNumber(segment) : IsGuid(segment);
    return fits ? std::optional(segment) : std::nullopt;
}

TiXmlElement* FindChild(TiXmlElement& parent, const Step& step, std::string_view key) {
    const std::string name(step.element);
    for (TiXmlElement* child = parent.FirstChildElement(name); child;
         child = child->NextSiblingElement(name)) {
        const char* value = child->Attribute(std::string(step.attribute).c_str());
        if (step.key == Key::None || (value && value == key)) return child;
    }
    return nullptr;
}

int CountChildren(const TiXmlElement& parent, std::string_view name) {
    int count = 0;
    for (const TiXmlElement* child = parent.FirstChildElement(std::string(name)); child;
         child = child->NextSiblingElement(std::string(name))) {
        ++count;
    }
    return count;
}

// Whether the XML, past any blanks, opens with that element.
bool OpensWith(std::string_view xml, std::string_view element) {
    xml.remove_prefix(std::min(xml.find_first_not_of(" \t\r\n"), xml.size()));
    if (!xml.starts_with('<') || !xml.substr(1).starts_with(element)) return false;
    const size_t after = element.size() + 1;
    return after < xml.size() && std::string_view(" \t\r\n/>").find(xml[after]) != std::string_view::npos;
}

using Elem = DocElement;
using Attr = DocAttribute;

// A member opens no more boards than this from the meeting.
constexpr int kMaxBoards = 500;
constexpr int kMaxBkColorIndex = 5;

// A board that a member makes when it comes: without these parts it makes none.
bool IsWholeBoard(const TiXmlElement& board) {
    const char* id = board.Attribute(std::string(Attr::Id).c_str());
    return id && IsNumber(id) && board.FirstChildElement(std::string(Elem::FileList)) &&
           board.FirstChildElement(std::string(Elem::Tool)) &&
           board.FirstChildElement(std::string(Elem::Doc));
}

bool IsBkColor(const TiXmlElement& color) {
    const char* index = color.Attribute(std::string(Attr::Color).c_str());
    return index && IsNumber(index) && std::stoi(index) >= 0 && std::stoi(index) <= kMaxBkColorIndex;
}

bool HasGuid(const TiXmlElement& file) {
    const char* guid = file.Attribute(std::string(Attr::Guid).c_str());
    return guid && IsGuid(guid);
}

constexpr Step kAtBoard{Elem::WBItem, Attr::Id, Key::Number};
constexpr Step kAtFile{Elem::File, Attr::Guid, Key::Guid};
constexpr Step kAtPage{Elem::Page, Attr::PageId, Key::Number};
constexpr Step kAtObject{Elem::Obj, Attr::Id, Key::Number};

// What a change does at the end of its path.
enum class Effect {
    AddBoard,  // A new board, at the root.
    Append,    // One or more elements, into the element at the path.
    SetChild,  // One element, into the element at the path, over the one of its name there.
    Set,       // One element, over the one at the path, or beside it when it is not there.
    Replace,   // One element, over the one at the path, which has the same key.
    Remove,    // The element at the path.
};

}  // namespace

// Where and how members apply a change. Anything else they drop, and so does the document.
struct SharedDocument::Rule {
    DocMessage::Type type;
    std::array<Step, 4> path;  // Up to the first step without an element.
    Effect effect;
    std::string_view element = {};               // What the XML holds.
    std::array<std::string_view, 4> needs = {};  // Attributes without which members ignore it.
    bool (*fits)(const TiXmlElement&) = nullptr;
};

namespace {

using Type = DocMessage::Type;

constexpr SharedDocument::Rule kRules[] = {
    {Type::Add, {}, Effect::AddBoard, Elem::WBItem, {Attr::Id, Attr::Name}, IsWholeBoard},
    {Type::Add, {}, Effect::SetChild, Elem::WBSel, {Attr::Sel}},
    {Type::Replace, {Step{Elem::WBSel}}, Effect::Set, Elem::WBSel, {Attr::Sel}},
    {Type::Delete, {kAtBoard}, Effect::Remove},
    {Type::Replace, {kAtBoard, Step{Elem::Tool}}, Effect::Set, Elem::Tool, {Attr::Sel, Attr::Zoom}},
    {Type::Replace, {kAtBoard, Step{Elem::Rotate}}, Effect::Set, Elem::Rotate, {Attr::Angle}},
    {Type::Replace, {kAtBoard, Step{Elem::BkColor}}, Effect::Set, Elem::BkColor, {Attr::Color}, IsBkColor},
    {Type::Replace, {kAtBoard, Step{Elem::Indicator}}, Effect::Set, Elem::Indicator, {Attr::X, Attr::Y}},
    {Type::Replace, {kAtBoard, Step{Elem::Scroll}}, Effect::Set, Elem::Scroll, {Attr::PtX, Attr::PtY}},
    {Type::Replace, {kAtBoard, Step{Elem::Action}}, Effect::Set, Elem::Action, {Attr::Name}},
    {Type::Add,
     {kAtBoard, Step{Elem::FileList}},
     Effect::Append,
     Elem::File,
     {Attr::Guid, Attr::Link, Attr::AppId, Attr::CheckCode},
     HasGuid},
    {Type::Delete, {kAtBoard, Step{Elem::FileList}, kAtFile}, Effect::Remove},
    {Type::Add, {kAtBoard, Step{Elem::Doc}, kAtPage}, Effect::Append, Elem::Obj, {Attr::Id, Attr::Type}},
    {Type::Replace,
     {kAtBoard, Step{Elem::Doc}, kAtPage, kAtObject},
     Effect::Replace,
     Elem::Obj,
     {Attr::Id, Attr::Type}},
    {Type::Delete, {kAtBoard, Step{Elem::Doc}, kAtPage, kAtObject}, Effect::Remove},
};

}  // namespace

// The end of a path in the document. Only the last step may be missing.
struct SharedDocument::Place {
    TiXmlElement* parent = nullptr;
    TiXmlElement* target = nullptr;
    std::string_view key;
};

namespace {

std::optional<SharedDocument::Place> Resolve(TiXmlElement& root, const std::array<Step, 4>& steps,
                                             std::string_view path) {
    SharedDocument::Place place{.target = &root};
    for (const Step& step : steps) {
        if (step.element.empty()) break;
        if (!place.target || path.empty()) return std::nullopt;
        const std::optional<std::string_view> key = KeyOf(step, CutAt(path, '/'));
        if (!key) return std::nullopt;
        place = {.parent = place.target, .target = FindChild(*place.target, step, *key), .key = *key};
    }
    if (!path.empty()) return std::nullopt;
    return place;
}

std::string_view AttributeOf(const TiXmlElement& element, std::string_view name) {
    const char* value = element.Attribute(std::string(name).c_str());
    return value ? value : "";
}

bool HasAll(const TiXmlElement& element, const SharedDocument::Rule& rule) {
    if (element.ValueStr() != rule.element) return false;
    for (const std::string_view name : rule.needs) {
        if (!name.empty() && !element.Attribute(std::string(name).c_str())) return false;
    }
    return !rule.fits || rule.fits(element);
}

}  // namespace

SharedDocument::SharedDocument(Size limit) : m_limit(limit), m_size(Measure(m_root)) {
    // Blanks and line ends in people's texts are content.
    TiXmlBase::SetCondenseWhiteSpace(false);
}

SharedDocument::Outcome SharedDocument::Apply(const DocMessage& change) {
    if (change.type == Type::Clear) {
        m_root.Clear();
        m_size = Measure(m_root);
        return Outcome::Applied;
    }
    for (const Rule& rule : kRules) {
        if (rule.type != change.type ||
            (rule.effect != Effect::Remove && !OpensWith(change.xml, rule.element)))
            continue;
        if (const std::optional<Place> place = Resolve(m_root, rule.path, change.path))
            return Change(rule, *place, change);
    }
    return Outcome::Dropped;
}

std::string SharedDocument::Print() const {
    return Printed(m_root);
}

SharedDocument::Outcome SharedDocument::Change(const Rule& rule, const Place& place,
                                               const DocMessage& change) {
    if (rule.effect == Effect::Remove) return place.target ? Remove(*place.target) : Outcome::Dropped;

    TiXmlElement* parent =
        rule.effect == Effect::Set || rule.effect == Effect::Replace ? place.parent : place.target;
    TiXmlElement* old = rule.effect == Effect::Set || rule.effect == Effect::Replace ? place.target : nullptr;
    if (rule.effect == Effect::SetChild) old = parent->FirstChildElement(std::string(rule.element));
    if (!parent || (rule.effect == Effect::Replace && !old)) return Outcome::Dropped;
    if (change.IsOnlyIfAbsent() && parent->FirstChildElement(std::string(rule.element)))
        return Outcome::Dropped;

    Elements elements = ParseChildrenFor(*parent, change.xml);
    if (elements.empty() || (rule.effect != Effect::Append && elements.size() != 1)) return Outcome::Dropped;
    for (const auto& element : elements) {
        if (!HasAll(*element, rule)) return Outcome::Dropped;
    }
    const TiXmlElement& first = *elements.front();
    if (rule.effect == Effect::Replace && AttributeOf(first, Attr::Id) != place.key) return Outcome::Dropped;
    if (rule.effect == Effect::AddBoard && (CountChildren(*parent, Elem::WBItem) >= kMaxBoards ||
                                            FindChild(*parent, kAtBoard, AttributeOf(first, Attr::Id)))) {
        return Outcome::Dropped;
    }

    Size added;
    for (const auto& element : elements) added = Measure(*element, added);
    if (!Resize(added, old ? Measure(*old) : Size{})) return Outcome::Full;
    if (old) {
        parent->ReplaceChild(old, first);
    } else {
        for (auto& element : elements) parent->LinkEndChild(element.release());
    }
    return Outcome::Applied;
}

SharedDocument::Outcome SharedDocument::Remove(TiXmlElement& element) {
    Resize({}, Measure(element));
    element.Parent()->RemoveChild(&element);
    return Outcome::Applied;
}

bool SharedDocument::Resize(Size added, Size removed) {
    const Size size{m_size.bytes + added.bytes - removed.bytes, m_size.nodes + added.nodes - removed.nodes};
    if (size.bytes > m_limit.bytes || size.nodes > m_limit.nodes) return false;
    m_size = size;
    return true;
}
