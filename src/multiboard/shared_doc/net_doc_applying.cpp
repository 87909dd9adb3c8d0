/*
 * Applies changes to the shared document, each a path with an XML fragment or a path alone, to the
 * boards open here. The public handlers find the depth that a path leads to: the root, a board,
 * one of its children, or something below its files or its document. Tables then pair the name
 * found there with the function that applies it. What the presenter shows is remembered as it
 * arrives, whether or not this member follows, and ShowWhatThePresenterShows applies it later from
 * that memory.
 */
#include <algorithm>

#include "board/controller/wb_controler.h"
#include "board/document/wb_page.h"
#include "board/objects/geometry.h"
#include "board/objects/wb_object.h"
#include "foundation/text.h"
#include "foundation/xml.h"
#include "multiboard/multi_wb_controler.h"
#include "multiboard/shared_doc/net_doc_processor.h"
#include "zelo/bk_color.h"
#include "zelo/shared_doc_bounds.h"
#include "zelo/shared_doc_names.h"

// A board's child that comes whole: added to the board, or replacing the one at its path.
struct BoardChild {
    const char* element;
    bool whenAdded;  // The rest count only as a replace.
    bool followed;   // A member who does not follow keeps these once the board shows a page.
    bool shown;      // Part of what the presenter shows, which a member who follows again takes at once.
    void (*apply)(CWBControler& board, const TiXmlElement& child);
};

namespace {

using Element = DocElement;
using Attribute = DocAttribute;

constexpr size_t kMaxTitleLength = 258;

// Visits the elements of a text that holds several in a row, up to the first that does not parse.
template <class Visit>
void ForEachElement(const char* xml, std::string_view name, const Visit& visit) {
    // The parser answers where the next element begins, or null on failure. Elements with another
    // name are passed over without ending the loop, and those before a broken one have already
    // been visited.
    while (xml && *xml) {
        TiXmlElement element("");
        xml = ParseXmlElement(xml, element);
        if (xml && element.ValueStr() == name) visit(element);
    }
}

// Both coordinates or nothing: an x of 5 without a y moves nothing.
std::optional<POINT> ReadPoint(const TiXmlElement& element, const char* xName, const char* yName) {
    const auto x = ReadInt(element, xName);
    const auto y = ReadInt(element, yName);
    return x && y ? std::optional(POINT{*x, *y}) : std::nullopt;
}

void ApplyTool(CWBControler& board, const TiXmlElement& tool) {
    const auto page = ReadInt(tool, Attribute::Sel);
    const auto zoom = ReadInt(tool, Attribute::Zoom);
    // A tool that lacks either number is dropped whole, so the page does not change without its
    // zoom.
    if (page && zoom) board.ApplyRemoteTool({.page = *page, .zoom = *zoom});
}

void ApplyRotate(CWBControler& board, const TiXmlElement& rotate) {
    if (const auto angle = ReadInt(rotate, Attribute::Angle)) board.ApplyRemoteRotation(*angle);
}

void ApplyBkColor(CWBControler& board, const TiXmlElement& color) {
    const auto index = ReadInt(color, Attribute::Color);
    // The board is given the index, not the colour; the lookup only keeps out an index that has no
    // colour.
    if (index && BkColorFromIndex(*index)) board.ApplyRemoteBkColor(*index);
}

void ApplyScroll(CWBControler& board, const TiXmlElement& scroll) {
    if (const auto percent = ReadPoint(scroll, Attribute::PtX, Attribute::PtY))
        board.ApplyRemoteScroll(*percent);
}

void ApplyAction(CWBControler& board, const TiXmlElement& action) {
    if (const char* name = action.Attribute(Attribute::Name)) board.OnAction(name);
}

void ApplyIndicator(CWBControler& board, const TiXmlElement& indicator) {
    if (const auto position = ReadPoint(indicator, Attribute::X, Attribute::Y))
        board.ApplyRemoteIndicator(*position);
}

// The paths of these three begin after the board's "Doc".

void ApplyAddObjects(CWBControler& board, std::string_view path, const char* xml) {
    CWBPage* page = board.GetDoc().GetPage(
        SplitDocPath(path).NumberOf(Element::Page, Attribute::PageId).value_or(kNoPage));
    if (!page) return;

    // Gathers the areas of all the objects that loaded, so that one repaint covers them. An object
    // that does not load adds nothing and does not stop the rest.
    RECT changed{};
    ForEachElement(xml, Element::Obj, [&](const TiXmlElement& element) {
        if (CWBObject* object = page->LoadObjectXml(element))
            changed = Union(changed, board.GetRepaintRectOf(*object));
    });
    board.InvalidateDocRect(changed);
}

struct ObjectAddress {
    int page;
    uint32_t id;
};

std::optional<ObjectAddress> ReadObjectAddress(std::string_view path) {
    const DocPathSegment first = SplitDocPath(path);
    const auto page = first.NumberOf(Element::Page, Attribute::PageId);
    const auto id = SplitDocPath(first.rest).NumberOf(Element::Obj, Attribute::Id);
    if (!page || !id) return std::nullopt;
    // Paths carry ids as signed numbers, so object 4294967295 arrives as -1 and the cast restores
    // it.
    return ObjectAddress{*page, static_cast<uint32_t>(*id)};
}

void ApplyModifyObjects(CWBControler& board, std::string_view path, const char* xml) {
    const auto address = ReadObjectAddress(path);
    // Each lookup needs the one before it, so a bad path, an unknown page and an unknown object
    // all end at the one test for null below.
    CWBPage* page = address ? board.GetDoc().GetPage(address->page) : nullptr;
    CWBObject* object = page ? page->FindObject(address->id) : nullptr;
    if (!object) return;

    // Must be taken before the object changes. If it moves, the place it left has to be repainted
    // as well as the new one.
    const RECT before = board.GetRepaintRectOf(*object);
    if (object->FromXmlString(xml)) board.InvalidateDocRect(Union(before, board.GetRepaintRectOf(*object)));
}

void ApplyDeleteObject(CWBControler& board, std::string_view path) {
    if (const auto address = ReadObjectAddress(path)) board.DeleteObjectById(address->page, address->id);
}

// A path that begins at a board.
struct BoardAddress {
    BoardId id;
    // True when nothing follows the board's segment. "WBItem ID=7" is the board itself, while
    // "WBItem ID=7/Doc/Page Id=2" has the child "Doc".
    bool isBoardItself;
    // The segment after the board's, with the deeper path in its rest. It points into the path's
    // text, so an address must not outlive the path it was read from.
    DocPathSegment child;
};

std::optional<BoardAddress> ReadBoardAddress(const char* path) {
    // A null path is read as an empty one, which names no board. OnDeleteNode relies on this, as
    // it passes its path on untested.
    const DocPathSegment first = SplitDocPath(path ? path : "");
    const auto id = first.NumberOf(Element::WBItem, Attribute::Id);
    if (!id) return std::nullopt;
    return BoardAddress{static_cast<BoardId>(*id), first.rest.empty(), SplitDocPath(first.rest)};
}

// In the order in which a member who follows again takes them: a scroll is a share of what the zoom shows.
constexpr BoardChild kBoardChildren[] = {
    {.element = Element::Tool, .whenAdded = true, .followed = true, .shown = true, .apply = ApplyTool},
    {.element = Element::Rotate, .whenAdded = true, .followed = true, .shown = true, .apply = ApplyRotate},
    {.element = Element::BkColor, .whenAdded = true, .followed = true, .shown = true, .apply = ApplyBkColor},
    {.element = Element::Indicator,
     .whenAdded = false,
     .followed = false,
     .shown = false,
     .apply = ApplyIndicator},
    {.element = Element::Scroll, .whenAdded = false, .followed = false, .shown = true, .apply = ApplyScroll},
    {.element = Element::Action, .whenAdded = false, .followed = false, .shown = false, .apply = ApplyAction},
};

// Null for FileList and Doc too: they are not in the table, and the callers handle them apart.
const BoardChild* FindBoardChild(std::string_view element) {
    for (const BoardChild& child : kBoardChildren) {
        if (element == child.element) return &child;
    }
    return nullptr;
}

}  // namespace

bool CMultiWBNetDocProcessor::OnClearAll() {
    if (m_controler) m_controler->CloseAllRemoteBoards();
    return true;
}

bool CMultiWBNetDocProcessor::OnDocument(const char* xml, uint32_t length) {
    // The length is only tested for zero. Parsing is not told it, so the text has to end with a
    // zero of its own.
    if (!xml || length == 0 || !m_controler) return false;
    TiXmlElement root("");
    if (!ParseXmlElement(xml, root)) return false;

    // A new board's notice may end the meeting, which resets this processor.
    const auto inSameMeeting = [&, resetCount = m_resetCount] { return m_resetCount == resetCount; };
    // The boards come before the selection, so that the one it names can be shown at once.
    for (auto* item = root.FirstChildElement(Element::WBItem); item;
         item = item->NextSiblingElement(Element::WBItem)) {
        // A reset during an item changes m_resetCount. The rest of the document then belongs to a
        // meeting that is over, and is left alone.
        if (!CallOut(inSameMeeting, [&] { ApplyWBItem(*item); })) return false;
    }
    const TiXmlElement* selection = root.FirstChildElement(Element::WBSel);
    if (selection) ApplyWBSel(*selection);
    // Tells whether there was a selection at all. The boards stay applied without one.
    return selection != nullptr;
}

bool CMultiWBNetDocProcessor::OnAddNode(uint8_t /*firstFlag*/, uint8_t /*secondFlag*/, const char* path,
                                        const char* /*name*/, const char* xml) {
    if (!xml || !m_controler) return false;
    // The depth of the path decides: no path adds to the root, a path that ends at a board adds a
    // child to it, and a longer one adds below such a child.
    if (!path || !*path) return AddToRoot(xml);

    const auto address = ReadBoardAddress(path);
    if (!address) return false;
    if (address->isBoardItself) return AddToBoard(address->id, xml);
    ApplyBelowChild(Change::Add, address->id, address->child, xml);
    return true;
}

bool CMultiWBNetDocProcessor::AddToRoot(const char* xml) {
    using Apply = void (CMultiWBNetDocProcessor::*)(const TiXmlElement&);
    static constexpr std::pair<const char*, Apply> kRootChildren[] = {
        {Element::WBSel, &CMultiWBNetDocProcessor::ApplyWBSel},
        {Element::WBItem, &CMultiWBNetDocProcessor::ApplyWBItem},
    };
    TiXmlElement element("");
    if (!ParseXmlElement(xml, element)) return false;
    // The two names differ, so at most one entry applies. An element with any other name is
    // accepted and ignored.
    for (const auto& [name, apply] : kRootChildren) {
        if (element.ValueStr() == name) (this->*apply)(element);
    }
    return true;
}

bool CMultiWBNetDocProcessor::AddToBoard(BoardId id, const char* xml) {
    TiXmlElement element("");
    if (!ParseXmlElement(xml, element)) return false;
    CWBControler* board = m_controler->FindBoard(id);
    // Not an error: ApplyWBItem may have turned the board down for lack of room, and later changes
    // to it still arrive. They count as handled and do nothing.
    if (!board) return true;

    const std::string& name = element.ValueStr();
    if (name == Element::FileList) {
        ApplyFileList(id, element);
    } else if (name == Element::Doc) {
        // The pages that the board has now are about to be replaced, so passing the board keeps
        // them from being counted against the new document.
        if (HasRoomFor(element, board)) board->ApplyRemoteDoc(element);
    } else if (const BoardChild* child = FindBoardChild(name); child && child->whenAdded) {
        ApplyBoardChild(id, *board, *child, element);
    }
    return true;
}

bool CMultiWBNetDocProcessor::OnReplaceNode(const char* path, const char* xml) {
    if (!path || !xml || !m_controler) return false;
    // The selection lies at the root and belongs to no board, so it has to be caught before
    // ReadBoardAddress, which would refuse its path.
    if (SplitDocPath(path).element == Element::WBSel) {
        TiXmlElement selection("");
        if (!ParseXmlElement(xml, selection)) return false;
        ApplyWBSel(selection);
        return true;
    }

    const auto address = ReadBoardAddress(path);
    if (!address || address->isBoardItself) return false;
    CWBControler* board = m_controler->FindBoard(address->id);
    if (!board) return true;

    // A child from the table comes as one element and is parsed here. Anything else is handed on
    // as text, since the routes below do their own parsing and some take several elements in a
    // row.
    if (const BoardChild* child = FindBoardChild(address->child.element)) {
        TiXmlElement element("");
        if (ParseXmlElement(xml, element)) ApplyBoardChild(address->id, *board, *child, element);
    } else {
        ApplyBelowChild(Change::Replace, address->id, address->child, xml);
    }
    return true;
}

bool CMultiWBNetDocProcessor::OnDeleteNode(const char* path) {
    const auto address = ReadBoardAddress(path);
    if (!address || !m_controler) return false;

    if (address->isBoardItself) {
        m_controler->CloseRemoteBoard(address->id);
    } else {
        // A delete brings no text, and neither of the two delete routes looks at this argument.
        ApplyBelowChild(Change::Delete, address->id, address->child, nullptr);
    }
    return true;
}

// The changes whose path leads on into a board's files or its document.
void CMultiWBNetDocProcessor::ApplyBelowChild(Change change, BoardId boardId, const DocPathSegment& child,
                                              const char* fragment) {
    using Apply =
        void (*)(CMultiWBNetDocProcessor & self, BoardId id, std::string_view rest, const char* xml);
    struct Route {
        Change change;
        const char* element;
        Apply apply;
    };
    // A route is chosen by the change and the child's name together. There is none for a replace
    // below FileList, so such a change does nothing. A new route needs a pair that is not here
    // yet, since the loop below does not stop at the first match.
    static constexpr Route kRoutes[] = {
        {Change::Add, Element::FileList,
         [](CMultiWBNetDocProcessor& self, BoardId id, std::string_view, const char* xml) {
             ForEachElement(xml, Element::File, [&](const TiXmlElement& file) { self.ApplyFile(id, file); });
         }},
        {Change::Add, Element::Doc,
         [](CMultiWBNetDocProcessor& self, BoardId id, std::string_view rest, const char* xml) {
             // The board is looked up here because OnAddNode and OnDeleteNode come this way
             // without having checked that it is open.
             if (CWBControler* board = self.m_controler->FindBoard(id)) ApplyAddObjects(*board, rest, xml);
         }},
        {Change::Replace, Element::Doc,
         [](CMultiWBNetDocProcessor& self, BoardId id, std::string_view rest, const char* xml) {
             if (CWBControler* board = self.m_controler->FindBoard(id)) ApplyModifyObjects(*board, rest, xml);
         }},
        {Change::Delete, Element::FileList,
         [](CMultiWBNetDocProcessor& self, BoardId, std::string_view rest, const char*) {
             // A file is removed by its GUID alone, so the board's id is left unused.
             self.ApplyDeleteFile(rest);
         }},
        {Change::Delete, Element::Doc,
         [](CMultiWBNetDocProcessor& self, BoardId id, std::string_view rest, const char*) {
             if (CWBControler* board = self.m_controler->FindBoard(id)) ApplyDeleteObject(*board, rest);
         }},
    };
    for (const Route& route : kRoutes) {
        if (route.change == change && child.element == route.element)
            route.apply(*this, boardId, child.rest, fragment);
    }
}

void CMultiWBNetDocProcessor::ApplyWBItem(const TiXmlElement& item) {
    const auto number = ReadInt(item, Attribute::Id);
    const TiXmlElement* files = item.FirstChildElement(Element::FileList);
    const TiXmlElement* tool = item.FirstChildElement(Element::Tool);
    const TiXmlElement* doc = item.FirstChildElement(Element::Doc);
    // All that is required is checked before the board is created, so an incomplete item leaves no
    // half-filled board behind. Scroll, action, rotation and colour may be missing.
    if (!number || !item.Attribute(Attribute::Name) || !files || !tool || !doc || !HasRoomFor(*doc, nullptr))
        return;

    const auto id = static_cast<BoardId>(*number);
    const std::wstring title = ReadText(item, Attribute::Name, kMaxTitleLength).value_or(L"");
    // A document without a type makes an ordinary board.
    const auto kind = ReadInt(*doc, Attribute::Type).value_or(static_cast<int32_t>(BoardKind::Ordinary));
    CWBControler* board = m_controler->CreateRemoteBoard(id, title, static_cast<BoardKind>(kind));
    if (!board) return;

    // A new board shows no page yet, so it takes all of this whether the member follows or not.
    board->ApplyRemoteDoc(*doc);
    ApplyFileList(id, *files);
    // What was remembered for an earlier board with this id has to go. If that one was rotated and
    // this item has no rotation, the old angle would otherwise be applied to the new board when
    // the member follows again.
    std::erase_if(m_presenterShows, [id](const auto& shown) { return shown.first.first == id; });
    RememberPresenterShows(id, *tool);
    // Comes after the document, since the tool names one of its pages, and before the scroll,
    // which depends on the zoom.
    ApplyTool(*board, *tool);
    if (const TiXmlElement* scroll = item.FirstChildElement(Element::Scroll)) {
        RememberPresenterShows(id, *scroll);
        ApplyScroll(*board, *scroll);
    }
    // Applied but not remembered: an action is a single event, and following again must not repeat
    // it.
    if (const TiXmlElement* action = item.FirstChildElement(Element::Action)) ApplyAction(*board, *action);
    if (const TiXmlElement* rotate = item.FirstChildElement(Element::Rotate)) {
        RememberPresenterShows(id, *rotate);
        ApplyRotate(*board, *rotate);
    }
    if (const TiXmlElement* color = item.FirstChildElement(Element::BkColor)) {
        RememberPresenterShows(id, *color);
        ApplyBkColor(*board, *color);
    }
    if (m_presentersBoard == id) ShowThePresentersBoard();
}

void CMultiWBNetDocProcessor::ApplyWBSel(const TiXmlElement& selection) {
    const auto id = ReadInt(selection, Attribute::Sel);
    if (!id) return;
    // Kept even if the board cannot be shown now, because ApplyWBItem and
    // ShowWhatThePresenterShows both come back to it. A selection without a number leaves the
    // earlier choice in place.
    m_presentersBoard = static_cast<BoardId>(*id);
    ShowThePresentersBoard();
}

// A choice may name a board that is still on its way, or none, as a joiner's does: it never leaves this
// member showing nothing, and it is taken when its board arrives.
void CMultiWBNetDocProcessor::ShowThePresentersBoard() {
    if (!m_presentersBoard || !m_controler->FindBoard(*m_presentersBoard)) return;
    // A member who does not follow and has board 3 open stays there when the presenter picks 7.
    // With no board active, 7 is shown even to that member.
    const bool keepsOwnBoard = !m_controler->GetFollow() && m_controler->GetActiveBoard() != 0;
    if (!keepsOwnBoard) m_controler->ActivateBoard(*m_presentersBoard, true);
}

void CMultiWBNetDocProcessor::RememberPresenterShows(BoardId id, const TiXmlElement& element) {
    // One entry for each board and element name: a newer scroll takes the place of the older one,
    // so only the latest state is applied later.
    m_presenterShows.insert_or_assign({id, element.ValueStr()}, element);
}

void CMultiWBNetDocProcessor::ShowWhatThePresenterShows() {
    if (!m_controler) return;
    // Showing a board tells the host, which may change anything, so the boards come first and from a copy.
    const auto shows = m_presenterShows;
    // The table is the outer loop, so its order holds across boards: with boards 3 and 7
    // remembered, the tools of both are applied before the scroll of either.
    for (const BoardChild& child : kBoardChildren) {
        for (const auto& [address, element] : shows) {
            // Looked up anew for each entry, as applying an earlier one may have closed the board.
            // Entries for a board that is gone are skipped.
            CWBControler* board =
                address.second == child.element ? m_controler->FindBoard(address.first) : nullptr;
            if (board) child.apply(*board, element);
        }
    }
    ShowThePresentersBoard();
}

void CMultiWBNetDocProcessor::ApplyFileList(BoardId id, const TiXmlElement& list) {
    for (auto* file = list.FirstChildElement(Element::File); file;
         file = file->NextSiblingElement(Element::File))
        ApplyFile(id, *file);
}

void CMultiWBNetDocProcessor::ApplyFile(BoardId id, const TiXmlElement& file) {
    const auto guid = ReadGuid(file, Attribute::Guid);
    const char* link = file.Attribute(Attribute::Link);
    const auto appId = ReadInt(file, Attribute::AppId);
    const auto checkCode = ReadInt(file, Attribute::CheckCode);
    // A file needs all four attributes; with one missing or unreadable, no download is started.
    if (!m_controler || !guid || !link || !appId || !checkCode) return;

    // The check code is read as a signed number and cast back, so -1 stands for 4294967295.
    m_controler->DownloadFile(id, *guid,
                              {link, static_cast<uint16_t>(*appId), static_cast<uint32_t>(*checkCode)});
}

void CMultiWBNetDocProcessor::ApplyDeleteFile(std::string_view path) {
    const auto text = SplitDocPath(path).ValueOf(Element::File, Attribute::Guid);
    // A segment that is not a file, or a GUID that cannot be read, leaves this empty, and nothing
    // is removed.
    const auto guid = text ? GuidFromText(FromUtf8(*text)) : std::nullopt;
    if (guid) m_fileManager->RemoveFile(*guid);
}

void CMultiWBNetDocProcessor::ApplyBoardChild(BoardId id, CWBControler& board, const BoardChild& child,
                                              const TiXmlElement& element) {
    // Comes before the test for following, so a change that is held back below is still there when
    // the member follows again.
    if (child.shown) RememberPresenterShows(id, element);
    if (!child.followed) {
        child.apply(board, element);
        return;
    }
    // Without following, a board on page 4 keeps its page, zoom, rotation and colour. A board that
    // shows no page yet takes them anyway, or it would stay blank.
    if (!m_controler->GetFollow() && board.GetCurPage() != kNoPage) return;
    child.apply(board, element);
}

// `replaced` is the board that the document is for, or null for a new one.
bool CMultiWBNetDocProcessor::HasRoomFor(const TiXmlElement& doc, const CWBControler* replaced) const {
    const int boards = m_controler->GetBoardCount();
    // The larger of the two limits counts. A document for a board that is already open adds no
    // board, so it passes this test even at the limit.
    const bool tooManyBoards =
        !replaced && boards >= std::max(kMaxSharedBoards, m_controler->GetMaxBoardCount());
    // With 30 pages in all, 10 of them on the replaced board, a new document of 15 is measured as
    // 20 + 15 = 35. The sum is made in 64 bits, so a huge page count in the message cannot wrap
    // round to a small one. A missing count adds 0.
    const int64_t otherPages = m_controler->GetTotalPageCount() - (replaced ? replaced->GetPageCount() : 0);
    return !tooManyBoards && otherPages + ReadInt(doc, DocContent::PageCount).value_or(0) <= kMaxSharedPages;
}
