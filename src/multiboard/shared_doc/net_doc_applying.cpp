#include <algorithm>

#include "board/controller/wb_controler.h"
#include "board/document/bk_color.h"
#include "board/document/wb_page.h"
#include "board/objects/geometry.h"
#include "board/objects/wb_object.h"
#include "foundation/text.h"
#include "foundation/xml.h"
#include "multiboard/multi_wb_controler.h"
#include "multiboard/shared_doc/net_doc_processor.h"

namespace {

constexpr size_t kMaxTitleLength = 258;

// A few bytes from a peer make a window, or 65,535 pages. These bounds
// lie far beyond any real meeting, and keep the host from running out of handles or memory.
constexpr int kMaxSharedBoards = 500;
constexpr int64_t kMaxSharedPages = 200'000;

// Visits the elements of a text that holds several in a row, up to the first that does not parse.
template <class Visit>
void ForEachElement(const char* xml, std::string_view name, const Visit& visit) {
    while (xml && *xml) {
        TiXmlElement element("");
        xml = ParseXmlElement(xml, element);
        if (xml && element.ValueStr() == name) visit(element);
    }
}

std::optional<POINT> ReadPoint(const TiXmlElement& element, const char* xName, const char* yName) {
    const auto x = ReadInt(element, xName);
    const auto y = ReadInt(element, yName);
    return x && y ? std::optional(POINT{*x, *y}) : std::nullopt;
}

void ApplyTool(CWBControler& board, const TiXmlElement& tool) {
    const auto page = ReadInt(tool, "Sel");
    const auto zoom = ReadInt(tool, "Zoom");
    if (page && zoom) board.ApplyRemoteTool(*page, *zoom);
}

void ApplyRotate(CWBControler& board, const TiXmlElement& rotate) {
    if (const auto angle = ReadInt(rotate, "Angle")) board.ApplyRemoteRotation(*angle);
}

void ApplyBkColor(CWBControler& board, const TiXmlElement& color) {
    const auto index = ReadInt(color, "color");
    if (index && BkColorFromIndex(*index)) board.ApplyRemoteBkColor(*index);
}

void ApplyScroll(CWBControler& board, const TiXmlElement& scroll) {
    if (const auto percent = ReadPoint(scroll, "ptX", "ptY")) board.ApplyRemoteScroll(*percent);
}

void ApplyAction(CWBControler& board, const TiXmlElement& action) {
    if (const char* name = action.Attribute("Name")) board.OnAction(name);
}

void ApplyIndicator(CWBControler& board, const TiXmlElement& indicator) {
    if (const auto position = ReadPoint(indicator, "X", "Y")) board.ApplyRemoteIndicator(*position);
}

// The paths of these three begin after the board's "Doc".

void ApplyAddObjects(CWBControler& board, std::string_view path, const char* xml) {
    CWBPage* page = board.GetDoc().GetPage(SplitDocPath(path).NumberOf("Page", "Id").value_or(kNoPage));
    if (!page) return;

    RECT changed{};
    ForEachElement(xml, "Obj", [&](const TiXmlElement& element) {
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
    const auto page = first.NumberOf("Page", "Id");
    const auto id = SplitDocPath(first.rest).NumberOf("Obj", "ID");
    if (!page || !id) return std::nullopt;
    return ObjectAddress{*page, static_cast<uint32_t>(*id)};
}

void ApplyModifyObjects(CWBControler& board, std::string_view path, const char* xml) {
    const auto address = ReadObjectAddress(path);
    CWBPage* page = address ? board.GetDoc().GetPage(address->page) : nullptr;
    CWBObject* object = page ? page->FindObject(address->id) : nullptr;
    if (!object) return;

    const RECT before = board.GetRepaintRectOf(*object);
    if (object->FromXmlString(xml)) board.InvalidateDocRect(Union(before, board.GetRepaintRectOf(*object)));
}

void ApplyDeleteObject(CWBControler& board, std::string_view path) {
    if (const auto address = ReadObjectAddress(path)) board.DeleteObjectById(address->page, address->id);
}

// A path that begins at a board.
struct BoardAddress {
    BoardId id;
    bool isBoardItself;
    DocPathSegment child;
};

std::optional<BoardAddress> ReadBoardAddress(const char* path) {
    const DocPathSegment first = SplitDocPath(path ? path : "");
    const auto id = first.NumberOf("WBItem", "ID");
    if (!id) return std::nullopt;
    return BoardAddress{static_cast<BoardId>(*id), first.rest.empty(), SplitDocPath(first.rest)};
}

}  // namespace

bool CMultiWBNetDocProcessor::OnClearAll() {
    if (m_controler) m_controler->CloseAllRemoteBoards();
    return true;
}

bool CMultiWBNetDocProcessor::OnDocument(const char* xml, uint32_t length) {
    if (!xml || length == 0 || !m_controler) return false;
    TiXmlElement root("");
    if (!ParseXmlElement(xml, root)) return false;

    const uint32_t resetCount = m_resetCount;
    for (auto* item = root.FirstChildElement("WBItem"); item; item = item->NextSiblingElement("WBItem")) {
        ApplyWBItem(*item);
        if (m_resetCount != resetCount) return false;
    }
    const TiXmlElement* selection = root.FirstChildElement("WBSel");
    if (selection) ApplyWBSel(*selection);
    return selection != nullptr;
}

bool CMultiWBNetDocProcessor::OnAddNode(uint8_t /*firstFlag*/, uint8_t /*secondFlag*/, const char* path,
                                        const char* /*name*/, const char* xml) {
    if (!xml || !m_controler) return false;
    if (!path || !*path) return AddToRoot(xml);

    const auto address = ReadBoardAddress(path);
    if (!address) return false;
    if (address->isBoardItself) return AddToBoard(address->id, xml);

    if (address->child.element == "FileList") {
        ForEachElement(xml, "File", [&](const TiXmlElement& file) { ApplyFile(address->id, file); });
    } else if (CWBControler* board = m_controler->FindBoard(address->id);
               board && address->child.element == "Doc") {
        ApplyAddObjects(*board, address->child.rest, xml);
    }
    return true;
}

bool CMultiWBNetDocProcessor::AddToRoot(const char* xml) {
    TiXmlElement element("");
    if (!ParseXmlElement(xml, element)) return false;
    if (element.ValueStr() == "WBSel") ApplyWBSel(element);
    if (element.ValueStr() == "WBItem") ApplyWBItem(element);
    return true;
}

bool CMultiWBNetDocProcessor::AddToBoard(BoardId id, const char* xml) {
    TiXmlElement element("");
    if (!ParseXmlElement(xml, element)) return false;
    CWBControler* board = m_controler->FindBoard(id);
    if (!board) return true;

    const std::string& name = element.ValueStr();
    if (name == "FileList") {
        ApplyFileList(id, element);
    } else if (name == "Doc") {
        if (HasRoomFor(element, board)) board->ApplyRemoteDoc(element);
    } else {
        ApplyIfFollowing(*board, name, element);
    }
    return true;
}

bool CMultiWBNetDocProcessor::OnReplaceNode(const char* path, const char* xml) {
    if (!path || !xml || !m_controler) return false;
    if (SplitDocPath(path).element == "WBSel") {
        TiXmlElement selection("");
        if (!ParseXmlElement(xml, selection)) return false;
        ApplyWBSel(selection);
        return true;
    }

    const auto address = ReadBoardAddress(path);
    if (!address || address->isBoardItself) return false;
    CWBControler* board = m_controler->FindBoard(address->id);
    if (!board) return true;

    if (address->child.element == "Doc") {
        ApplyModifyObjects(*board, address->child.rest, xml);
    } else {
        ReplaceInBoard(*board, address->child.element, xml);
    }
    return true;
}

void CMultiWBNetDocProcessor::ReplaceInBoard(CWBControler& board, std::string_view child, const char* xml) {
    TiXmlElement element("");
    if (!ParseXmlElement(xml, element)) return;

    if (child == "Indicator") {
        ApplyIndicator(board, element);
    } else if (child == "Scroll") {
        ApplyScroll(board, element);
    } else if (child == "Action") {
        ApplyAction(board, element);
    } else {
        ApplyIfFollowing(board, child, element);
    }
}

bool CMultiWBNetDocProcessor::OnDeleteNode(const char* path) {
    const auto address = ReadBoardAddress(path);
    if (!address || !m_controler) return false;

    if (address->isBoardItself) {
        m_controler->CloseRemoteBoard(address->id);
    } else if (address->child.element == "FileList") {
        ApplyDeleteFile(address->child.rest);
    } else if (CWBControler* board = m_controler->FindBoard(address->id);
               board && address->child.element == "Doc") {
        ApplyDeleteObject(*board, address->child.rest);
    }
    return true;
}

void CMultiWBNetDocProcessor::ApplyWBItem(const TiXmlElement& item) {
    const auto number = ReadInt(item, "ID");
    const TiXmlElement* files = item.FirstChildElement("FileList");
    const TiXmlElement* tool = item.FirstChildElement("Tool");
    const TiXmlElement* doc = item.FirstChildElement("Doc");
    if (!number || !item.Attribute("Name") || !files || !tool || !doc || !HasRoomFor(*doc, nullptr)) return;

    const auto id = static_cast<BoardId>(*number);
    const std::wstring title = ReadText(item, "Name", kMaxTitleLength).value_or(L"");
    const auto kind = ReadInt(*doc, "Type").value_or(static_cast<int32_t>(BoardKind::Ordinary));
    CWBControler* board = m_controler->CreateRemoteBoard(id, title, static_cast<BoardKind>(kind));
    if (!board) return;

    // A new board shows no page yet, so it takes all of this whether the member follows or not.
    board->ApplyRemoteDoc(*doc);
    ApplyFileList(id, *files);
    ApplyTool(*board, *tool);
    if (const TiXmlElement* scroll = item.FirstChildElement("Scroll")) ApplyScroll(*board, *scroll);
    if (const TiXmlElement* action = item.FirstChildElement("Action")) ApplyAction(*board, *action);
    if (const TiXmlElement* rotate = item.FirstChildElement("Rotate")) ApplyRotate(*board, *rotate);
    if (const TiXmlElement* color = item.FirstChildElement("BkColor")) ApplyBkColor(*board, *color);
}

void CMultiWBNetDocProcessor::ApplyWBSel(const TiXmlElement& selection) {
    const auto id = ReadInt(selection, "Sel");
    const bool keepsOwnBoard = !m_controler->GetFollow() && m_controler->GetActiveBoard() != 0;
    if (id && !keepsOwnBoard) m_controler->ActivateBoard(static_cast<BoardId>(*id), true);
}

void CMultiWBNetDocProcessor::ApplyFileList(BoardId id, const TiXmlElement& list) {
    for (auto* file = list.FirstChildElement("File"); file; file = file->NextSiblingElement("File"))
        ApplyFile(id, *file);
}

void CMultiWBNetDocProcessor::ApplyFile(BoardId id, const TiXmlElement& file) {
    const auto guid = ReadGuid(file, "Guid");
    const char* link = file.Attribute("Link");
    const auto appId = ReadInt(file, "AppID");
    const auto checkCode = ReadInt(file, "CheckCode");
    if (!m_controler || !guid || !link || !appId || !checkCode) return;

    m_controler->DownloadFile(id, *guid,
                              {link, static_cast<uint16_t>(*appId), static_cast<uint32_t>(*checkCode)});
}

void CMultiWBNetDocProcessor::ApplyDeleteFile(std::string_view path) {
    const auto text = SplitDocPath(path).ValueOf("File", "Guid");
    const auto guid = text ? GuidFromText(FromUtf8(*text)) : std::nullopt;
    if (guid) m_fileManager->RemoveFile(*guid);
}

// A member who does not follow keeps the page, zoom, rotation and colour of a board that shows a page.
void CMultiWBNetDocProcessor::ApplyIfFollowing(CWBControler& board, std::string_view name,
                                               const TiXmlElement& element) {
    if (!m_controler->GetFollow() && board.GetCurPage() != kNoPage) return;
    if (name == "Tool") ApplyTool(board, element);
    if (name == "Rotate") ApplyRotate(board, element);
    if (name == "BkColor") ApplyBkColor(board, element);
}

// `replaced` is the board that the document is for, or null for a new one.
bool CMultiWBNetDocProcessor::HasRoomFor(const TiXmlElement& doc, const CWBControler* replaced) const {
    const int boards = m_controler->GetBoardCount();
    const bool tooManyBoards =
        !replaced && boards >= std::max(kMaxSharedBoards, m_controler->GetMaxBoardCount());
    const int64_t otherPages = m_controler->GetTotalPageCount() - (replaced ? replaced->GetPageCount() : 0);
    return !tooManyBoards && otherPages + ReadInt(doc, "Count").value_or(0) <= kMaxSharedPages;
}
