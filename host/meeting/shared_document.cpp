#include "host/meeting/shared_document.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "foundation/xml_guard.h"
#include "host/meeting/xml_print.h"
#include "zelo/bk_color.h"
#include "zelo/file_entry_rule.h"
#include "zelo/object_rule.h"
#include "zelo/shared_doc_bounds.h"
#include "zelo/shared_doc_names.h"

namespace {

// One member's rubbish must not make the document one that later members refuse or cannot hold.
constexpr int kMaxDepth = 8;

using Elements = std::vector<std::unique_ptr<TiXmlElement>>;

// Text cut into pieces of a fixed size as it is written.
class Pieces {
public:
    explicit Pieces(size_t pieceBytes) : m_pieceBytes(pieceBytes) {}

    Pieces& operator+=(std::string_view text) {
        while (!text.empty()) {
            if (m_pieces.empty() || m_pieces.back().size() == m_pieceBytes) {
                m_pieces.emplace_back().reserve(m_pieceBytes);
            }
            const size_t taken = std::min(m_pieceBytes - m_pieces.back().size(), text.size());
            m_pieces.back().append(text.substr(0, taken));
            text.remove_prefix(taken);
        }
        return *this;
    }
    Pieces& operator+=(char c) { return *this += std::string_view(&c, 1); }

    std::vector<std::string> Take() { return std::move(m_pieces); }

private:
    size_t m_pieceBytes;
    std::vector<std::string> m_pieces;
};

int CountAttributes(const TiXmlElement& element) {
    int count = 0;
    for (const TiXmlAttribute* attribute = element.FirstAttribute(); attribute; attribute = attribute->Next())
        ++count;
    return count;
}

// An empty element is charged for its end tag too, which it gains with its first child. `depth` is where the
// element stands below the root, or will once it is added.
void AddNodes(SharedDocument::Size& size, const TiXmlElement& element, int depth) {
    size.nodes += 1 + CountAttributes(element);
    if (depth > 0 && depth <= PathIndex::kDepth) ++size.indexed;
    if (element.NoChildren()) size.bytes += element.ValueStr().size() + 1;
    for (const TiXmlNode* child = element.FirstChild(); child; child = child->NextSibling()) {
        if (const TiXmlElement* inner = child->ToElement()) {
            AddNodes(size, *inner, depth + 1);
        } else {
            ++size.nodes;
        }
    }
}

SharedDocument::Size Measure(const TiXmlElement& element, int depth, SharedDocument::Size sum = {}) {
    sum.bytes += XmlPrint::PrintedBytes(element);
    AddNodes(sum, element, depth);
    return sum;
}

// TinyXML takes a lead byte's whole sequence unseen, even when a quote or the terminator is inside it. Fed
// like a printer's writer, so that an element is checked as printed without a copy of its text.
class SequenceCheck {
public:
    SequenceCheck& operator+=(std::string_view text) {
        for (const char c : text) *this += c;
        return *this;
    }
    SequenceCheck& operator+=(char c) {
        const auto byte = static_cast<unsigned char>(c);
        if (((byte & 0xC0) == 0x80) != (m_due > 0)) m_broken = true;
        m_due = m_due > 0 ? m_due - 1 : (byte >= 0xC0) + (byte >= 0xE0) + (byte >= 0xF0);
        return *this;
    }
    bool IsWhole() const { return !m_broken && m_due == 0; }

private:
    int m_due = 0;
    bool m_broken = false;
};

bool HasWholeSequences(std::string_view text) {
    SequenceCheck check;
    check += text;
    return check.IsWhole();
}

bool PrintsWholeSequences(const TiXmlElement& element) {
    SequenceCheck check;
    XmlPrint::AppendElement(check, element);
    return check.IsWhole();
}

// Members take the first element of the text, or of a run each one up to the first that does not parse.
// Empty too when one that they take is not sound, or too deep or wide to stand below that parent. The
// shape is walked before TinyXML sees the text, so that no markup costs more than one pass over it.
std::atomic<size_t> g_parsedBytes = 0;

Elements ParseChildrenFor(const TiXmlNode& parent, const std::string& xml, bool run) {
    int levels = kMaxDepth;
    for (const TiXmlNode* above = &parent; above; above = above->Parent()) --levels;
    if (!HasWholeSequences(xml)) return {};

    Elements elements;
    for (const char* rest = xml.c_str(); rest && *rest;) {
        // Members refuse what their own walk does, as a text that does not parse.
        if (!IsSafeXmlElement(rest)) break;
        if (!IsSafeXmlElement(rest, levels)) return {};
        auto element = std::make_unique<TiXmlElement>("");
        const char* start = rest;
        rest = element->Parse(rest, nullptr, TIXML_ENCODING_UTF8);
        g_parsedBytes += static_cast<size_t>((rest ? rest : xml.c_str() + xml.size()) - start);
        if (!rest) break;
        if (!PrintsWholeSequences(*element)) return {};
        elements.push_back(std::move(element));
        if (!run) break;
    }
    return elements;
}

// A path's first segment, split as members split it.
using Segment = DocPathParts;

std::optional<int32_t> NumberOf(const TiXmlElement& element, std::string_view name) {
    const char* value = element.Attribute(std::string(name).c_str());
    return value ? std::optional(ParseDocNumber(value)) : std::nullopt;
}

bool Has(const TiXmlElement& element, std::string_view name) {
    return element.Attribute(std::string(name).c_str()) != nullptr;
}

using Key = PathKey;
using Step = PathStep;

// The key of the segment when it is what the step asks for, else nothing. Members read only the element
// of a segment without a key, and a key's number like any other.
std::optional<std::string_view> KeyOf(const Step& step, const Segment& segment) {
    if (segment.element != step.element) return std::nullopt;
    if (step.key == Key::None) return segment.element;
    if (segment.attribute != step.attribute || !segment.value) return std::nullopt;
    if (step.key == Key::Guid && !HasGuidShape(*segment.value)) return std::nullopt;
    return segment.value;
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
using Content = DocContent;

constexpr int kMaxPagesOfBoard = 65535;

bool IsObject(const TiXmlElement& object) {
    return object.ValueStr() == Elem::Obj && IsReadableObject(object);
}

// A member reads a page's objects from its first "Obj" to its end, whatever their names, and skips those it
// cannot read. Only a page where each that a path could name is one that they read means the same to the
// document as to them. A module writes an object that has lost its shape as an empty "Obj".
bool IsWholePage(const TiXmlElement& page) {
    const TiXmlElement* child = page.FirstChildElement(Elem::Obj);
    for (; child; child = child->NextSiblingElement()) {
        if (Has(*child, Attr::Id) && !IsObject(*child)) return false;
    }
    return true;
}

// A board's pages are numbered by their place, and a member loads each "Page" by its id from the first on.
// Only pages that stand in their places, all of them and nothing else, mean the same to everyone.
bool IsWholeDoc(const TiXmlElement& doc) {
    const int32_t count = NumberOf(doc, Content::PageCount).value_or(0);
    if (count < 1 || count > kMaxPagesOfBoard || NumberOf(doc, Content::Width).value_or(-1) < 0 ||
        NumberOf(doc, Content::Height).value_or(-1) < 0) {
        return false;
    }
    int32_t number = 0;
    for (const TiXmlElement* page = doc.FirstChildElement(Elem::Page); page;
         page = page->NextSiblingElement()) {
        if (page->ValueStr() != Elem::Page || NumberOf(*page, Attr::PageId) != ++number ||
            !IsWholePage(*page))
            return false;
    }
    return number == count;
}

int64_t CountPages(const TiXmlElement& root) {
    int64_t pages = 0;
    for (const TiXmlElement* board = root.FirstChildElement(Elem::WBItem); board;
         board = board->NextSiblingElement(Elem::WBItem)) {
        const TiXmlElement* doc = board->FirstChildElement(Elem::Doc);
        pages += doc ? NumberOf(*doc, Content::PageCount).value_or(0) : 0;
    }
    return pages;
}

// A board that a member makes when it comes: without these parts it makes none.
bool IsWholeBoard(const TiXmlElement& board) {
    const TiXmlElement* doc = board.FirstChildElement(Elem::Doc);
    return Has(board, Attr::Id) && Has(board, Attr::Name) && board.FirstChildElement(Elem::FileList) &&
           board.FirstChildElement(Elem::Tool) && doc && IsWholeDoc(*doc);
}

bool IsBkColor(const TiXmlElement& color) {
    const std::optional<int32_t> index = NumberOf(color, Attr::Color);
    return index && BkColorFromIndex(*index);
}

bool IsFile(const TiXmlElement& file) {
    const char* guid = file.Attribute(Attr::Guid);
    return file.ValueStr() == Elem::File && guid && HasGuidShape(std::string_view(guid)) &&
           Has(file, Attr::Link) && Has(file, Attr::AppId) && Has(file, Attr::CheckCode);
}

// What a change does at the end of its path.
enum class Effect {
    AddBoard,     // A new board, at the root.
    Append,       // Those of the elements that members read, into the element at the path.
    AppendFiles,  // The files of one list that members read, into the list of the board at the path.
    SetChild,     // One element, into the element at the path, over the one of its name there.
    Set,          // One element, over the one at the path, or beside it when it is not there.
    Replace,      // One element, over the one at the path, which has the same key and type.
    Remove,       // The element at the path.
    RemoveFile,   // Every file of that id, on whichever board: members keep one list of files.
};

// Whether members read what follows the rule's steps. Where they do, the path must end there.
enum class Tail { Ends, Ignored };

}  // namespace

// Where and how members apply a change. Anything else they drop, and so does the document.
struct SharedDocument::Rule {
    DocMessage::Type type;
    std::array<Step, 4> path;  // Up to the first step without an element.
    Tail tail;
    Effect effect;
    std::string_view element = {};               // What the XML holds.
    std::array<std::string_view, 4> needs = {};  // Attributes without which members ignore it.
    bool (*fits)(const TiXmlElement&) = nullptr;
};

namespace {

using Type = DocMessage::Type;

// A board's child that a replace sets whole, at its own path.
constexpr SharedDocument::Rule ReplacedChild(const char* element, std::array<std::string_view, 4> needs,
                                             bool (*fits)(const TiXmlElement&) = nullptr) {
    return {Type::Replace, {kAtBoard, Step{element}}, Tail::Ignored, Effect::Set, element, needs, fits};
}

constexpr SharedDocument::Rule kRules[] = {
    {Type::Add, {}, Tail::Ends, Effect::AddBoard, Elem::WBItem, {}, IsWholeBoard},
    {Type::Add, {}, Tail::Ends, Effect::SetChild, Elem::WBSel, {Attr::Sel}},
    {Type::Replace, {Step{Elem::WBSel}}, Tail::Ignored, Effect::Set, Elem::WBSel, {Attr::Sel}},
    {Type::Delete, {kAtBoard}, Tail::Ends, Effect::Remove},
    {Type::Add, {kAtBoard}, Tail::Ends, Effect::SetChild, Elem::Tool, {Attr::Sel, Attr::Zoom}},
    {Type::Add, {kAtBoard}, Tail::Ends, Effect::SetChild, Elem::Rotate, {Attr::Angle}},
    {Type::Add, {kAtBoard}, Tail::Ends, Effect::SetChild, Elem::BkColor, {Attr::Color}, IsBkColor},
    {Type::Add, {kAtBoard}, Tail::Ends, Effect::SetChild, Elem::Doc, {}, IsWholeDoc},
    {Type::Add, {kAtBoard}, Tail::Ends, Effect::AppendFiles, Elem::FileList},
    ReplacedChild(Elem::Tool, {Attr::Sel, Attr::Zoom}),
    ReplacedChild(Elem::Rotate, {Attr::Angle}),
    ReplacedChild(Elem::BkColor, {Attr::Color}, IsBkColor),
    ReplacedChild(Elem::Indicator, {Attr::X, Attr::Y}),
    ReplacedChild(Elem::Scroll, {Attr::PtX, Attr::PtY}),
    ReplacedChild(Elem::Action, {Attr::Name}),
    {Type::Add, {kAtBoard, Step{Elem::FileList}}, Tail::Ignored, Effect::Append, Elem::File, {}, IsFile},
    {Type::Delete, {kAtBoard, Step{Elem::FileList}, kAtFile}, Tail::Ignored, Effect::RemoveFile},
    {Type::Add, {kAtBoard, Step{Elem::Doc}, kAtPage}, Tail::Ignored, Effect::Append, Elem::Obj, {}, IsObject},
    {Type::Replace,
     {kAtBoard, Step{Elem::Doc}, kAtPage, kAtObject},
     Tail::Ignored,
     Effect::Replace,
     Elem::Obj,
     {},
     IsObject},
    {Type::Delete, {kAtBoard, Step{Elem::Doc}, kAtPage, kAtObject}, Tail::Ignored, Effect::Remove},
};

}  // namespace

// The end of a path in the document. Only the last step may be missing.
struct SharedDocument::Place {
    TiXmlElement* parent = nullptr;
    TiXmlElement* target = nullptr;
    std::string_view key;
};

namespace {

std::optional<SharedDocument::Place> Resolve(TiXmlElement& root, const SharedDocument::Rule& rule,
                                             std::string_view path, PathIndex& index) {
    SharedDocument::Place place{.target = &root};
    for (const Step& step : rule.path) {
        if (step.element.empty()) break;
        if (!place.target) return std::nullopt;
        const Segment segment = SplitDocPathParts(path);
        const std::optional<std::string_view> key = KeyOf(step, segment);
        if (!key) return std::nullopt;
        place = {.parent = place.target, .target = index.Find(*place.target, step, *key), .key = *key};
        path = segment.rest;
    }
    if (rule.tail == Tail::Ends && !path.empty()) return std::nullopt;
    return place;
}

bool HasAll(const TiXmlElement& element, const SharedDocument::Rule& rule) {
    if (element.ValueStr() != rule.element) return false;
    for (const std::string_view name : rule.needs) {
        if (!name.empty() && !Has(element, name)) return false;
    }
    return !rule.fits || rule.fits(element);
}

// The pages of a board that the change makes or loads anew, if any.
const TiXmlElement* NewDoc(const SharedDocument::Rule& rule, const TiXmlElement& element) {
    if (rule.effect == Effect::AddBoard) return element.FirstChildElement(Elem::Doc);
    return rule.effect == Effect::SetChild && rule.element == Elem::Doc ? &element : nullptr;
}

// Which of a list's new entries members take, one after the other: `taken` holds the groups taken so far.
bool TakesFile(const FileEntries& held, const TiXmlElement& list, const TiXmlElement& file,
               std::set<std::string>& taken) {
    std::string lower = file.Attribute(Attr::Guid);
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return std::tolower(c); });
    const bool holds = held.Holds(list, lower) || taken.contains(lower);
    if (!TakesFileEntry(holds, held.CountOn(list) + taken.size())) return false;
    taken.insert(std::move(lower));
    return true;
}

// Members take the first entry of a group on a board, and ignore the others.
void DropHeldFiles(const FileEntries& held, const TiXmlElement& list, Elements& files) {
    std::set<std::string> taken;
    std::erase_if(files, [&](const auto& file) { return !TakesFile(held, list, *file, taken); });
}

// A new board's list keeps only the entries that members take from it, so that a later change of the
// list counts as theirs.
void TrimNewFileList(const FileEntries& held, TiXmlElement& board) {
    TiXmlElement* list = board.FirstChildElement(Elem::FileList);
    if (!list) return;
    std::set<std::string> taken;
    for (TiXmlElement* file = list->FirstChildElement(Elem::File); file;) {
        TiXmlElement* next = file->NextSiblingElement(Elem::File);
        if (!IsFile(*file) || !TakesFile(held, *list, *file, taken)) list->RemoveChild(file);
        file = next;
    }
}

// The files of one list, as members take them from a list added to a board.
Elements TakeFiles(Elements lists) {
    Elements files;
    if (lists.empty()) return files;
    for (const TiXmlElement* file = lists.front()->FirstChildElement(Elem::File); file;
         file = file->NextSiblingElement(Elem::File)) {
        files.push_back(std::make_unique<TiXmlElement>(*file));
    }
    return files;
}

}  // namespace

SharedDocument::SharedDocument(Size limit, size_t maxHeldBytes)
    : m_limit(limit), m_maxHeldBytes(maxHeldBytes), m_size(Measure(m_root, 0)), m_index(m_root) {
    // Blanks and line ends in people's texts are content.
    TiXmlBase::SetCondenseWhiteSpace(false);
}

SharedDocument::Outcome SharedDocument::Apply(const DocMessage& change) {
    for (const Rule& rule : kRules) {
        const bool removes = rule.effect == Effect::Remove || rule.effect == Effect::RemoveFile;
        if (rule.type != change.type || (!removes && !OpensWith(change.xml, rule.element))) continue;
        if (const std::optional<Place> place = Resolve(m_root, rule, change.path, m_index))
            return Change(rule, *place, change);
    }
    return Outcome::Dropped;
}

size_t SharedDocument::GetParsedBytes() {
    return g_parsedBytes;
}

std::string SharedDocument::Print() const {
    return XmlPrint::Printed(m_root);
}

std::vector<std::string> SharedDocument::Print(size_t pieceBytes) const {
    Pieces pieces(pieceBytes);
    XmlPrint::AppendElement(pieces, m_root);
    return pieces.Take();
}

SharedDocument::Outcome SharedDocument::Change(const Rule& rule, const Place& place,
                                               const DocMessage& change) {
    if (rule.effect == Effect::Remove) return place.target ? Remove(*place.target) : Outcome::Dropped;
    if (rule.effect == Effect::RemoveFile) return RemoveFile(place.key);

    const bool over = rule.effect == Effect::Set || rule.effect == Effect::Replace;
    TiXmlElement* parent = over ? place.parent : place.target;
    if (parent && rule.effect == Effect::AppendFiles)
        parent = m_index.Find(*parent, Step{Elem::FileList}, {});
    if (!parent) return Outcome::Dropped;
    TiXmlElement* old = over ? place.target : nullptr;
    if (rule.effect == Effect::SetChild) old = m_index.Find(*parent, Step{rule.element}, {});
    if (rule.effect == Effect::Replace && !old) return Outcome::Dropped;
    if (change.IsOnlyIfAbsent() && m_index.Find(*parent, Step{rule.element}, {})) return Outcome::Dropped;

    Elements elements = ParseChildrenFor(*parent, change.xml, rule.effect == Effect::Append);
    if (rule.effect == Effect::AppendFiles) {
        elements = TakeFiles(std::move(elements));
        std::erase_if(elements, [](const auto& element) { return !IsFile(*element); });
        DropHeldFiles(m_files, *parent, elements);
    } else if (rule.effect == Effect::Append) {
        std::erase_if(elements, [&](const auto& element) { return !HasAll(*element, rule); });
        if (rule.element == Elem::File) DropHeldFiles(m_files, *parent, elements);
    } else if (!elements.empty() && !HasAll(*elements.front(), rule)) {
        return Outcome::Dropped;
    }
    if (elements.empty()) return Outcome::Dropped;

    const TiXmlElement& first = *elements.front();
    if (rule.effect == Effect::Replace && (NumberOf(first, Attr::Id) != ParseDocNumber(place.key) ||
                                           NumberOf(first, Attr::Type) != NumberOf(*old, Attr::Type))) {
        return Outcome::Dropped;
    }
    if (rule.effect == Effect::AddBoard && (CountChildren(*parent, Elem::WBItem) >= kMaxSharedBoards ||
                                            m_index.Find(*parent, kAtBoard, first.Attribute(Attr::Id)))) {
        return Outcome::Dropped;
    }
    if (rule.effect == Effect::AddBoard) TrimNewFileList(m_files, *elements.front());
    if (const TiXmlElement* doc = NewDoc(rule, first)) {
        const int64_t others =
            CountPages(m_root) - (old ? NumberOf(*old, Content::PageCount).value_or(0) : 0);
        if (others + NumberOf(*doc, Content::PageCount).value_or(0) > kMaxSharedPages)
            return Outcome::Dropped;
    }

    const int depth = m_index.DepthOf(*parent) + 1;
    Size added;
    for (const auto& element : elements) added = Measure(*element, depth, added);
    if (!Resize(added, old ? Measure(*old, depth) : Size{})) return Outcome::Full;
    if (old) {
        m_files.Removed(*old);
        const PathIndex::Place slot = m_index.Removed(*old);
        TiXmlElement& fresh = *parent->ReplaceChild(old, first)->ToElement();
        m_files.Added(fresh);
        m_index.Added(fresh, slot);
    } else {
        for (auto& element : elements) {
            TiXmlElement& linked = *parent->LinkEndChild(element.release())->ToElement();
            m_files.Added(linked);
            m_index.Added(linked);
        }
    }
    DropUnusedFiles();
    return Outcome::Applied;
}

// Members keep one list of files for all boards, and forget a file by its id wherever it stood.
SharedDocument::Outcome SharedDocument::RemoveFile(std::string_view guid) {
    const std::vector<TiXmlElement*> files = m_files.Of(guid);
    if (files.empty() || !ForgetsFileEntry(m_files.IsInUse(guid))) return Outcome::Dropped;
    for (TiXmlElement* file : files) Remove(*file);
    return Outcome::Applied;
}

SharedDocument::Outcome SharedDocument::Remove(TiXmlElement& element) {
    Resize({}, Measure(element, m_index.DepthOf(element)));
    m_files.Removed(element);
    m_index.Removed(element);
    element.Parent()->RemoveChild(&element);
    DropUnusedFiles();
    return Outcome::Applied;
}

// Members forget a group's files with the last picture or background that used it.
void SharedDocument::DropUnusedFiles() {
    for (TiXmlElement* file : m_files.TakeUnused()) Remove(*file);
}

bool SharedDocument::Resize(Size added, Size removed) {
    const Size size{.bytes = m_size.bytes + added.bytes - removed.bytes,
                    .nodes = m_size.nodes + added.nodes - removed.nodes,
                    .indexed = m_size.indexed + added.indexed - removed.indexed};
    if (size.bytes > m_limit.bytes || size.nodes > m_limit.nodes || HeldBytes(size) > m_maxHeldBytes)
        return false;
    m_size = size;
    return true;
}

size_t SharedDocument::HeldBytes(Size size) {
    const uint64_t held = uint64_t{size.nodes} * kNodeBytes +
                          uint64_t{size.indexed} * PathIndex::kEntryBytes +
                          uint64_t{size.bytes} * kBytesPerPrintedByte;
    return static_cast<size_t>(std::min<uint64_t>(held, SIZE_MAX));
}
