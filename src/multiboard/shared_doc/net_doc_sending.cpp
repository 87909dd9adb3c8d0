/*
 * Builds XML for local board changes and hands it to the message writer as adds, replaces and
 * deletes, addressed by path. A Send method makes an element with a small helper, or takes the
 * object's own XML, and passes it to Add, Replace or Delete, which return false while no writer is
 * set. Add and Replace also refuse a body longer than kMaxBodyBytes. The helpers serve both a
 * whole board and a single change, so a setting has the same form in either message.
 */
#include <algorithm>
#include <vector>

#include "board/controller/wb_controler.h"
#include "board/document/wb_page.h"
#include "board/objects/pic_object.h"
#include "foundation/text.h"
#include "foundation/trace.h"
#include "foundation/xml.h"
#include "multiboard/multi_wb_controler.h"
#include "multiboard/packets/doc_msg.h"
#include "multiboard/shared_doc/net_doc_processor.h"
#include "zelo/shared_doc_names.h"

namespace {

using Element = DocElement;
using Attribute = DocAttribute;

// The flags of an add are for the other end of the session; no member reads them.
constexpr uint8_t kFirstAddFlag = 2;
// Passed by SendInitialActiveBoard alone; the other adds here leave the second flag at 0.
constexpr uint8_t kInitialSelectionFlag = 1;

constexpr size_t kMaxTitleBytes = 258;
// Enough for any place that an object can be dragged to on a real page.
constexpr size_t kMovedCoordinateChars = 5;

using IntAttribute = std::pair<const char*, int32_t>;

TiXmlElement MakeElement(const char* name, std::initializer_list<IntAttribute> attributes) {
    TiXmlElement element(name);
    for (const auto& [attribute, value] : attributes) WriteInt(element, attribute, value);
    return element;
}

TiXmlElement ToolElement(PageAndZoom shown) {
    return MakeElement(Element::Tool, {{Attribute::Sel, shown.page}, {Attribute::Zoom, shown.zoom}});
}

TiXmlElement RotateElement(int degrees) {
    return MakeElement(Element::Rotate, {{Attribute::Angle, degrees}});
}

TiXmlElement BkColorElement(int presetIndex) {
    return MakeElement(Element::BkColor, {{Attribute::Color, presetIndex}});
}

TiXmlElement IndicatorElement(POINT position) {
    return MakeElement(Element::Indicator, {{Attribute::X, position.x}, {Attribute::Y, position.y}});
}

TiXmlElement ScrollElement(POINT percent) {
    return MakeElement(Element::Scroll, {{Attribute::PtX, percent.x}, {Attribute::PtY, percent.y}});
}

TiXmlElement ActionElement(std::string_view name) {
    TiXmlElement action(Element::Action);
    // SetAttribute takes a C string, and a string_view need not end in a null, hence the copy.
    action.SetAttribute(Attribute::Name, std::string(name).c_str());
    return action;
}

std::string SelectionXml(BoardId board) {
    return PrintXml(MakeElement(Element::WBSel, {{Attribute::Sel, static_cast<int32_t>(board)}}));
}

// Writes each child that ReplaceBoardChild later addresses by name, so a board goes out with the
// elements that those replaces refer to. A helper for a new setting belongs here as well as in its
// Send method.
void SaveBoardItem(BoardId id, const CWBControler& board, TiXmlElement& item) {
    const std::string title = ToUtf8(board.GetTitle());
    WriteInt(item, Attribute::Id, static_cast<int32_t>(id));
    // The limit counts UTF-8 bytes, not characters, and a longer title goes out as an empty name
    // instead of being cut. A title of 100 characters at three bytes each is 300 bytes, so it is
    // left out.
    item.SetAttribute(Attribute::Name, title.size() <= kMaxTitleBytes ? title.c_str() : "");

    // Left empty here: SendAddFile adds each file below it by path.
    AppendChild(item, Element::FileList);
    item.InsertEndChild(ToolElement({.page = board.GetCurPage(), .zoom = board.GetZoom()}));
    item.InsertEndChild(RotateElement(board.GetRotation()));
    item.InsertEndChild(BkColorElement(board.GetBkColorIndex()));
    item.InsertEndChild(IndicatorElement(board.GetIndicatorPosition()));
    // SendBoardInPieces looks this element up without a null check, so it must be appended even
    // for a board with no objects.
    board.GetDoc().SaveXml(AppendChild(item, Element::Doc));
    item.InsertEndChild(ScrollElement(board.GetScroll()));
    item.InsertEndChild(ActionElement(""));
}

struct PageObject {
    int page;
    std::string xml;
};

// Bottom to top within each page.
std::vector<PageObject> TakeObjects(TiXmlElement& doc) {
    // Moves the objects out of the document as printed XML. The emptied pages stay in it, so that
    // the path of each later add still names a page that was sent.
    std::vector<PageObject> objects;
    for (auto* page = doc.FirstChildElement(Element::Page); page;
         page = page->NextSiblingElement(Element::Page)) {
        const int number = ReadInt(*page, Attribute::PageId).value_or(kNoPage);
        // Takes the first object again each time, because RemoveChild deletes the node and a saved
        // position would dangle. For the same reason the XML is printed before the removal.
        while (TiXmlElement* object = page->FirstChildElement(Element::Obj)) {
            objects.push_back({number, PrintXml(*object)});
            page->RemoveChild(object);
        }
    }
    return objects;
}

// How much longer the element can get when the object is moved.
size_t GrowthByMoving(const TiXmlElement& object) {
    size_t growth = 0;
    for (auto* point = object.FirstChildElement(DocContent::Point); point;
         point = point->NextSiblingElement(DocContent::Point)) {
        // A coordinate "7" can grow by 4 and "120" by 2, so that point adds 6 bytes. The min keeps
        // the unsigned subtraction from wrapping when a value already has more than five
        // characters.
        for (const char* axis : {DocAttribute::X, DocAttribute::Y})
            growth +=
                kMovedCoordinateChars - std::min(kMovedCoordinateChars, std::strlen(point->Attribute(axis)));
    }
    return growth;
}

// Excludes the picture by address, not by file, so the answer is the same whether it is still in
// the document or has already been taken out. Pages count from 1.
bool SharesItsFile(const CPicObject& picture, const CWBDoc& doc) {
    const auto hasSameFile = [&](const CPicObject* other) {
        return other != &picture && other->GetSource().guid == picture.GetSource().guid;
    };
    for (int page = 1; page <= doc.GetPageCount(); ++page) {
        if (std::ranges::any_of(doc.GetPage(page)->GetPictures(), hasSameFile)) return true;
    }
    return false;
}

bool CheckFits(size_t bodyBytes, const char* path) {
    if (bodyBytes <= kMaxBodyBytes) return true;
    Trace(L"Doc Message Too Large,Path = %s,Length = %u.\n", FromUtf8(path ? path : "").c_str(),
          static_cast<unsigned>(bodyBytes));
    return false;
}

}  // namespace

bool CMultiWBNetDocProcessor::SendWBItem(BoardId board, bool withFiles) {
    // Init and Reset set and clear the three pointers together, so finding a board also means that
    // the file manager and the writer are there.
    const CWBControler* source = m_controler ? m_controler->FindBoard(board) : nullptr;
    if (!source || source->GetPageCount() < 1) return false;

    // Their links come back as posted messages, so each "File" follows the board that it belongs to.
    if (withFiles) {
        for (const FileTransferRecord& file : m_fileManager->GetBoardFiles(board))
            m_fileManager->SendFile(board, file.guid);
    }
    if (source->GetTitle().empty()) return false;

    TiXmlElement item(Element::WBItem);
    SaveBoardItem(board, *source, item);
    const std::string xml = PrintXml(item);
    const bool fits = AddBodyBytes(nullptr, nullptr, xml.c_str()) <= kMaxBodyBytes;
    // The board is added at the root, so there is no path to count. Sending in pieces strips the
    // objects from the item, which must not be used as a whole board afterwards.
    const bool sent = fits ? Add(nullptr, xml) : SendBoardInPieces(board, item);
    // The selection follows the board that it names. For a board that is not active nothing more
    // is sent, and that counts as success.
    const bool selected = board != m_controler->GetActiveBoard() || SendActiveBoard(board);
    return sent && selected;
}

bool CMultiWBNetDocProcessor::SendBoardInPieces(BoardId board, TiXmlElement& item) {
    const std::vector<PageObject> objects = TakeObjects(*item.FirstChildElement(Element::Doc));
    // Without the board there are no pages to add objects to, so a failure here ends the job.
    if (!Add(nullptr, PrintXml(item))) return false;

    // One object that cannot go is no reason to withhold the rest.
    bool allSent = true;
    // The &= evaluates each Add even after a failure; && would stop at the first one. A single
    // failure still makes the result false.
    for (const PageObject& object : objects) allSent &= Add(PagePath(board, object.page).c_str(), object.xml);
    return allSent;
}

bool CMultiWBNetDocProcessor::SendAddFile(BoardId board, const GUID& guid, const FileLink& link) {
    TiXmlElement file(Element::File);
    WriteGuid(file, Attribute::Guid, guid);
    file.SetAttribute(Attribute::Link, link.link.c_str());
    WriteInt(file, Attribute::AppId, link.appId);
    // The value is written as signed: a check code of 4294967295 goes out as -1, so a reader has
    // to cast it back.
    WriteInt(file, Attribute::CheckCode, static_cast<int32_t>(link.checkCode));
    return Add(BoardChildPath(board, Element::FileList).c_str(), PrintXml(file));
}

bool CMultiWBNetDocProcessor::SendRemoveFile(BoardId board, const GUID& guid) {
    return Delete(FilePath(board, guid));
}

bool CMultiWBNetDocProcessor::SendAddObject(BoardId board, int page, const CWBObject& object) {
    // Add would notice the missing writer too, but only after the object had been turned into XML
    // for nothing.
    if (!m_writer) return false;
    const std::string xml = object.ToXmlString();
    return !xml.empty() && Add(PagePath(board, page).c_str(), xml);
}

bool CMultiWBNetDocProcessor::SendDeleteObject(BoardId board, int page, const CWBObject& object) {
    if (!Delete(ObjectPath(board, page, object.GetId()))) return false;
    // The static_cast below relies on this check.
    if (object.GetType() != WBObjectType::Picture) return true;

    // A member who joins later needs the file for as long as anything on the board shows it.
    const auto& picture = static_cast<const CPicObject&>(object);
    // A successful Delete proves that the writer is set, and so the controller too.
    const CWBControler* owner = m_controler->FindBoard(board);
    // If two pictures show one file, deleting the first sends only the object's delete. Once that
    // one has left the document, deleting the second also removes the file.
    return (owner && SharesItsFile(picture, owner->GetDoc())) ||
           SendRemoveFile(board, picture.GetSource().guid);
}

bool CMultiWBNetDocProcessor::SendModifyObject(BoardId board, int page, const CWBObject& object) {
    if (!m_writer) return false;
    const std::string xml = object.ToXmlString();
    return !xml.empty() && Replace(ObjectPath(board, page, object.GetId()), xml);
}

bool CMultiWBNetDocProcessor::FitsOneMessage(BoardId board, int page, const CWBObject& object) const {
    TiXmlElement element(Element::Obj);
    // With no writer, or an object that yields no XML, there is no message to be too long.
    if (!m_writer || !object.SaveXml(element)) return true;

    // A replace is the longer of the two messages, because its path names the object.
    const std::string path = ObjectPath(board, page, object.GetId());
    return ReplaceBodyBytes(path.c_str(), PrintXml(element).c_str()) + GrowthByMoving(element) <=
           kMaxBodyBytes;
}

bool CMultiWBNetDocProcessor::SendTool(BoardId board, PageAndZoom shown) {
    return ReplaceBoardChild(board, ToolElement(shown));
}

// The page is not sent: the scroll position hangs below the board, not below one of its pages.
bool CMultiWBNetDocProcessor::SendScroll(BoardId board, int /*page*/, POINT percent) {
    return ReplaceBoardChild(board, ScrollElement(percent));
}

bool CMultiWBNetDocProcessor::SendIndicator(BoardId board, POINT position) {
    return ReplaceBoardChild(board, IndicatorElement(position));
}

bool CMultiWBNetDocProcessor::SendAction(BoardId board, std::string_view name) {
    return ReplaceBoardChild(board, ActionElement(name));
}

bool CMultiWBNetDocProcessor::SendRotate(BoardId board, int degrees) {
    return ReplaceBoardChild(board, RotateElement(degrees));
}

bool CMultiWBNetDocProcessor::SendBkColor(BoardId board, int presetIndex) {
    return ReplaceBoardChild(board, BkColorElement(presetIndex));
}

bool CMultiWBNetDocProcessor::SendCloseBoard(BoardId board) {
    return Delete(BoardPath(board));
}

bool CMultiWBNetDocProcessor::SendActiveBoard(BoardId board) {
    // Replaces the root element that SendInitialActiveBoard adds, so the path is just its name.
    return Replace(Element::WBSel, SelectionXml(board));
}

bool CMultiWBNetDocProcessor::SendInitialActiveBoard() {
    return m_controler && Add(nullptr, SelectionXml(m_controler->GetActiveBoard()), kInitialSelectionFlag);
}

bool CMultiWBNetDocProcessor::Add(const char* path, const std::string& xml, uint8_t secondFlag) {
    // The checks run left to right, so an oversized message is traced and never reaches the
    // writer. A null path means the root of the document.
    return m_writer && CheckFits(AddBodyBytes(path, nullptr, xml.c_str()), path) &&
           m_writer->WriteAdd(kFirstAddFlag, secondFlag, path, nullptr, xml.c_str());
}

bool CMultiWBNetDocProcessor::Replace(const std::string& path, const std::string& xml) {
    return m_writer && CheckFits(ReplaceBodyBytes(path.c_str(), xml.c_str()), path.c_str()) &&
           m_writer->WriteReplace(path.c_str(), xml.c_str());
}

bool CMultiWBNetDocProcessor::ReplaceBoardChild(BoardId board, const TiXmlElement& child) {
    // The element's own name ends the path, so the path and the body cannot disagree.
    return Replace(BoardChildPath(board, child.Value()), PrintXml(child));
}

bool CMultiWBNetDocProcessor::Delete(const std::string& path) {
    // Carries a path and no XML, and is not measured against the limit.
    return m_writer && m_writer->WriteDelete(path.c_str());
}
