/*
 * Checks that a board saved to a file can be opened again from that file alone, and that the names
 * written for it are those of the shared header. The fixture puts a peer's board into the meeting,
 * the tests hand over its files through the recording file service, and then they save, close and
 * reopen. The last part holds two tables of element and attribute names. It compares them with
 * their documented spelling and then walks the XML of saved files and sent messages against them,
 * gathering the names met so that coverage can be checked too.
 */
#include <set>

#include "foundation/text.h"
#include "multiboard/member.h"
#include "support/picture_bytes.h"
#include "zelo/object_rule.h"
#include "zelo/shared_doc_names.h"

namespace {

// Group of the files behind the pages, which kBackground names for the whole document. kPicture is
// the group of a picture object's file.
const std::string kPages = "{AAAAAAAA-0001-0002-0304-05060708090A}";
const std::string kPicture = "{BBBBBBBB-0001-0002-0304-05060708090A}";
const std::string kBackground = "<BG Guid='" + kPages + "' Name='讲稿' ExName='ppt'/>";

std::string FileXml(const std::string& group) {
    // Each group its own upload: entries that name one upload share its copy.
    return "<File Guid='" + group + "' Link='at " + group + "' AppID='1' CheckCode='1'/>";
}

// Boards that came from a peer, with their files through the file service.
class Saving : public MeetingTest {
protected:
    static constexpr BoardId kPeersBoard = 7;

    // The document has to be in place before Ann joins, since it is from there that she gets the
    // board. The order of the files decides the transfer numbers used with Deliver: the first
    // group listed is transfer 1, the second is 2.
    void JoinWith(const std::string& doc, const std::string& files) {
        meeting.SetDocument("<Doc>" + ItemXml(kPeersBoard, doc, "<FileList>" + files + "</FileList>") +
                            "</Doc>");
        ann.Join();
    }

    // Gives the bytes of an 8 by 6 PNG in one color. Each call writes over a.png, so only the
    // returned bytes may be kept, and they can be delivered under another name.
    std::string PictureBytes(COLORREF color) const {
        EXPECT_TRUE(Canvas({8, 6}, color).Save(temp.Path(L"a.png")));
        return ReadBytes(temp.Path(L"a.png"));
    }

    // Nothing but the saved file is left to open the board from.
    BoardId Reopen(BoardId board) {
        // The same name serves each round, so a second call saves over the file from which the
        // board was opened.
        const std::wstring path = temp.Path(L"白板.qrb");
        EXPECT_TRUE(ann->SaveBoard(board, BoardSaveFormat::Qrb, path));
        ann->CloseBoard(board);
        // Deleting everything else in the folder, copies of the pages included, leaves a board
        // that relied on files outside its .qrb with nothing to show.
        for (const std::wstring& file : temp.AllFiles()) {
            if (temp.Path(file) != path) DeleteFileW(temp.Path(file).c_str());
        }
        // The reopened board has an ID of its own, which the caller must use from here on.
        return ann.NewBoard(path.c_str());
    }
};

TEST_F(Saving, KeepsAPeersPagesAndPicturesTwiceOver) {
    // The picture spans 10 to 50 both ways on the second page. The point (25, 25) therefore lies
    // in it, while (80, 60), the middle of the 160 by 120 page, shows the background.
    const std::string picture =
        "<Obj ID='1' Type='10'><Stream Guid='" + kPicture +
        "' Name='图.png' Pos='0' Len='0'/><Pt Id='1' X='10' Y='10'/><Pt Id='2' X='50' Y='50'/></Obj>";
    JoinWith("<Doc Count='2' Width='160' Height='120'>" + kBackground + PageXml(2, picture) + "</Doc>",
             FileXml(kPages) + FileXml(kPicture));
    // The second page's file arrives before the first's, so pages must be placed by file index and
    // not by order of arrival.
    ann.files.Deliver(1, 1, L"二.png", PictureBytes(kGreen));
    ann.files.Deliver(1, 0, L"一.png", PictureBytes(kRed));
    ann.files.Deliver(2, 0, L"图.png", PictureBytes(kBlue));

    BoardId board = kPeersBoard;
    // The first round saves what came from a peer, the second what came from a file. Anything lost
    // in reading the file back shows only in the second.
    for (int round = 0; round < 2; ++round) {
        board = Reopen(board);
        ASSERT_TRUE(ann->SaveBoard(board, BoardSaveFormat::Bmp, temp.Path(L"p.bmp")));
        // Saving as p.bmp writes one picture for each page into a folder p, numbered from 0, so
        // page 2 is p1.bmp.
        const Canvas second = Canvas::OfFile(temp.Path(L"p\\p1.bmp"));
        EXPECT_EQ(Canvas::OfFile(temp.Path(L"p\\p0.bmp")).At(80, 60), kRed);
        EXPECT_EQ(second.At(80, 60), kGreen);
        EXPECT_EQ(second.At(25, 25), kBlue);
    }
}

TEST_F(Saving, APeersMetafileThatLiesIsRefusedAndTheRestOfItsPageShows) {
    const std::string lying = "{CCCCCCCC-0001-0002-0304-05060708090A}";
    // Builds a picture 40 wide and 40 high whose left edge is given. With 10 and 60 the two cover
    // 10 to 50 and 60 to 100, so x = 30 tests only the first and x = 80 only the second.
    const auto pictureXml = [](int id, const std::string& group, const std::string& name, int left) {
        return "<Obj ID='" + std::to_string(id) + "' Type='10'><Stream Guid='" + group + "' Name='" + name +
               "' Pos='0' Len='0'/><Pt Id='1' X='" + std::to_string(left) + "' Y='10'/><Pt Id='2' X='" +
               std::to_string(left + 40) + "' Y='50'/></Obj>";
    };
    JoinWith("<Doc Count='1' Width='160' Height='120'>" + kBackground +
                 PageXml(1, pictureXml(1, lying, "图.emf", 10) + pictureXml(2, kPicture, "图.png", 60)) +
                 "</Doc>",
             FileXml(kPages) + FileXml(lying) + FileXml(kPicture));
    ann.files.Deliver(1, 0, L"一.png", PictureBytes(kRed));
    // A metafile is read by stepping from record to record by the size each one states, and a size
    // of 0 never leads to the next.
    ann.files.Deliver(2, 0, L"图.emf", EmfWithRecordSize(0));
    ann.files.Deliver(3, 0, L"图.png", PictureBytes(kBlue));

    ASSERT_TRUE(ann->SaveBoard(kPeersBoard, BoardSaveFormat::Bmp, temp.Path(L"p.bmp")));
    const Canvas page = Canvas::OfFile(temp.Path(L"p\\p0.bmp"));
    // Red is the background: nothing was drawn where the refused metafile would stand. The blue
    // picture after it on the same page must still appear.
    EXPECT_EQ(page.At(30, 30), kRed);
    EXPECT_EQ(page.At(80, 30), kBlue);
}

TEST_F(Saving, KeepsAPeersPresentationTwiceOver) {
    // Three pages share one .mht file, and the document gives no size. Type 2 is what makes the
    // board a presentation.
    JoinWith("<Doc Count='3' Width='0' Height='0' Type='2'>" + kBackground + "</Doc>", FileXml(kPages));
    ann.files.Deliver(1, 0, L"讲稿.mht", "the slides");

    BoardId board = kPeersBoard;
    for (int round = 0; round < 2; ++round) {
        board = Reopen(board);
        EXPECT_EQ(ann.view.lastKind, BoardKind::Presentation);
        EXPECT_EQ(ann.Board(board).GetPageCount(), 3);
        const auto path =
            ann->GetFileManager().GetFilePath(ann->GetDocGuid(board), ann->GetPageFileName(board, 1));
        // With no path the read is tried on an empty name, so a lost file is not taken out of an
        // empty optional.
        EXPECT_EQ(ReadBytes(path.value_or(L"")), "the slides");
    }
}

TEST_F(Saving, ASavedCopyComesAndGoesWithoutHarmToThePeersBoard) {
    JoinWith(DocXml(1, kBackground), FileXml(kPages));
    ann.files.Deliver(1, 0, L"1.png", "at first");
    ASSERT_TRUE(ann->SaveBoard(kPeersBoard, BoardSaveFormat::Qrb, temp.Path(L"copy.qrb")));
    // The peer's file changes after the save, so the copy and the board now hold different bytes
    // under the same name and group. Opening the copy must not put "at first" back, and closing it
    // must not remove the peer's file.
    ann.files.Deliver(1, 0, L"1.png", "as it is now");

    const BoardId copy = ann.NewBoard(temp.Path(L"copy.qrb").c_str());
    ASSERT_NE(copy, 0U);
    ann->CloseBoard(copy);
    EXPECT_EQ(ReadBytes(ann.files.At(1).path + L"1.png"), "as it is now");
}

// Where each name of a board may stand, in the header's words and as the formats page spells it.
struct NamePlace {
    // Taken from the header's constants, as are the attributes, while the documented text is typed
    // out by hand. That is what makes comparing the two a real check.
    const char* element;
    std::vector<const char*> attributes;
    const char* documented;  // The element, then its attributes.
};

// The lists are static because FindNamePlace hands out pointers into them. The order of attributes
// counts only for the comparison with the documented text; the walk accepts them in any order.
const std::vector<NamePlace>& BoardNamePlaces() {
    using A = DocAttribute;
    using C = DocContent;
    static const std::vector<NamePlace> places = {
        {DocElement::Doc, {C::PageCount, C::Width, C::Height, A::Type}, "Doc Count Width Height Type"},
        {C::Background,
         {A::Guid, C::FileName, C::Extension, C::Position, C::Length},
         "BG Guid Name ExName Pos Len"},
        {DocElement::Page, {A::PageId}, "Page Id"},
        {DocElement::Obj,
         {A::Id, A::Type, C::LineStyle, C::LineWidth, C::LineColor, C::BrushColor, C::BrushStyle, C::FillMode,
          C::TextColor, A::X, A::Y},
         "Obj ID Type LS LW LC BC BS FM TC X Y"},
        {C::Point, {C::PointId, A::X, A::Y}, "Pt Id X Y"},
        {C::Font,
         {C::FaceName, C::Width, C::Height, C::Weight, C::Underline, C::StrikeOut, C::CharSet},
         "Font Name Width Height Weight Underline StrikeOut CharSet"},
        {C::Text, {}, "Text"},
        {C::Stream, {A::Guid, C::FileName, C::StreamPos, C::StreamLen}, "Stream Guid Name Pos Len"},
    };
    return places;
}

// The shared document around the boards.
const std::vector<NamePlace>& ItemNamePlaces() {
    using A = DocAttribute;
    static const std::vector<NamePlace> places = {
        {DocElement::WBItem, {A::Id, A::Name}, "WBItem ID Name"},
        {DocElement::FileList, {}, "FileList"},
        {DocElement::File, {A::Guid, A::Link, A::AppId, A::CheckCode}, "File Guid Link AppID CheckCode"},
        {DocElement::Tool, {A::Sel, A::Zoom}, "Tool Sel Zoom"},
        {DocElement::Rotate, {A::Angle}, "Rotate Angle"},
        {DocElement::BkColor, {A::Color}, "BkColor color"},
        {DocElement::Indicator, {A::X, A::Y}, "Indicator X Y"},
        {DocElement::Scroll, {A::PtX, A::PtY}, "Scroll ptX ptY"},
        {DocElement::Action, {A::Name}, "Action Name"},
        {DocElement::WBSel, {A::Sel}, "WBSel Sel"},
    };
    return places;
}

TEST(DocNames, TheHeaderSpellsEveryNameAsTheFormatsPageDoes) {
    for (const auto* places : {&BoardNamePlaces(), &ItemNamePlaces()}) {
        for (const NamePlace& place : *places) {
            std::string spelled = place.element;
            // Joins the constants with spaces, so the point's place becomes "Pt Id X Y". Case
            // counts: Page has Id where Obj has ID, and BkColor has a lower-case color.
            for (const char* attribute : place.attributes) spelled += std::string(" ") + attribute;
            EXPECT_EQ(spelled, place.documented);
        }
    }
}

// Each name that the walk met, as "Element" or "Element Attribute".
using NamesMet = std::set<std::string>;

// Null for an element that has no place.
const NamePlace* FindNamePlace(const std::string& element) {
    // The comparison is exact, and the board's table is searched before that of the shared
    // document.
    for (const auto* places : {&BoardNamePlaces(), &ItemNamePlaces()}) {
        for (const NamePlace& place : *places) {
            if (element == place.element) return &place;
        }
    }
    return nullptr;
}

// Every element below must be one of the places, and every attribute one of its place's.
void ExpectOnlyKnownNames(const TiXmlElement& element, NamesMet& met) {
    const std::string name = element.ValueStr();
    const NamePlace* place = FindNamePlace(name);
    if (!place) {
        ADD_FAILURE() << "an element the header does not name: " << name;
        // Without a place there are no attributes to compare with, so the walk stops at this
        // element and its children are not visited.
        return;
    }
    met.insert(name);
    for (const TiXmlAttribute* attribute = element.FirstAttribute(); attribute;
         attribute = attribute->Next()) {
        const std::string attributeName = attribute->Name();
        EXPECT_TRUE(std::ranges::any_of(place->attributes, [&](const char* a) { return attributeName == a; }))
            << "an attribute the header does not give " << name << ": " << attributeName;
        // Kept together with its element, since the same attribute, such as Width in Doc and in
        // Font, has to be met in each place.
        met.insert(name + " " + attributeName);
    }
    for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement())
        ExpectOnlyKnownNames(*child, met);
}

// What a member needs of each object, of the document's background and of a page's.
void ExpectReadableContent(const TiXmlElement& doc) {
    // The document's background and a page's have different readers: the first names a group for
    // the pages, the second a single picture. Either may be missing, and then there is nothing to
    // check.
    if (const TiXmlElement* background = doc.FirstChildElement(DocContent::Background)) {
        EXPECT_TRUE(ReadDocBackgroundFields(*background));
    }
    for (const TiXmlElement* page = doc.FirstChildElement(DocElement::Page); page;
         page = page->NextSiblingElement(DocElement::Page)) {
        if (const TiXmlElement* background = page->FirstChildElement(DocContent::Background)) {
            EXPECT_TRUE(ReadPictureSourceFields(*background));
        }
        for (const TiXmlElement* object = page->FirstChildElement(DocElement::Obj); object;
             object = object->NextSiblingElement(DocElement::Obj))
            EXPECT_TRUE(IsReadableObject(*object)) << *object;
    }
}

// Each element of a path, and the attribute that picks one of its kind.
void ExpectOnlyKnownPathNames(std::string_view path, NamesMet& met) {
    // Takes the path apart segment by segment. "WBItem ID=7/Doc/Page Id=1" gives WBItem with ID,
    // then Doc, then Page with Id.
    while (!path.empty()) {
        const std::string_view segment = path.substr(0, path.find('/'));
        // The last segment has no slash after it, so its size plus one would pass the end of the
        // path, and remove_prefix must not be given more than there is.
        path.remove_prefix(std::min(path.size(), segment.size() + 1));
        const std::string element(segment.substr(0, segment.find(' ')));
        TiXmlElement named(element);
        // A segment longer than its element name has a picking attribute. For "ID=7" the part
        // before the equals sign is set on a made-up element with an empty value, so the walk for
        // real XML can check it as well.
        if (segment.size() > element.size()) {
            const std::string_view picked = segment.substr(element.size() + 1);
            named.SetAttribute(std::string(picked.substr(0, picked.find('='))), "");
        }
        ExpectOnlyKnownNames(named, met);
    }
}

TiXmlElement ParsedElement(const std::string& xml) {
    TiXmlDocument document;
    document.Parse(xml.c_str(), nullptr, TIXML_ENCODING_UTF8);
    const TiXmlElement* root = document.RootElement();
    EXPECT_TRUE(root) << xml;
    // Returns a copy, as the root belongs to the document and goes with it at the end of the
    // function. XML that cannot be parsed has already failed the expectation and gives an element
    // with an empty name.
    return root ? *root : TiXmlElement("");
}

// Reads four bytes, lowest first: 1C 00 00 00 gives 28. The cast to an unsigned byte keeps values
// above 7F from spreading their sign into the higher bits, and at() throws if the bytes run out.
uint32_t U32At(const std::string& bytes, size_t offset) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value |= uint32_t{static_cast<uint8_t>(bytes.at(offset + i))} << (8 * i);
    return value;
}

// Each kind of object once, written as the formats page shows them.
const std::string kEveryObject =
    "<Obj ID='1' Type='1' LS='0' LW='4' LC='255'><Pt Id='1' X='10' Y='20'/><Pt Id='2' X='110' Y='20'/></Obj>"
    "<Obj ID='2' Type='2' LS='1' LW='2' LC='0'><Pt Id='1' X='10' Y='40'/><Pt Id='2' X='110' Y='40'/></Obj>"
    "<Obj ID='3' Type='3' LS='0' LW='3' LC='65280'><Pt Id='1' X='10' Y='60'/><Pt Id='2' X='60' Y='70'/>"
    "<Pt Id='3' X='110' Y='60'/></Obj>"
    "<Obj ID='4' Type='4' LS='0' LW='8' LC='65535'><Pt Id='1' X='10' Y='80'/><Pt Id='2' X='60' Y='90'/>"
    "<Pt Id='3' X='110' Y='80'/></Obj>"
    "<Obj ID='5' Type='5' LS='0' LW='2' LC='0' BC='255' BS='0' FM='1'><Pt Id='1' X='10' Y='100'/>"
    "<Pt Id='2' X='60' Y='150'/></Obj>"
    "<Obj ID='6' Type='6' LS='2' LW='1' LC='0' BC='65280' BS='2' FM='2'><Pt Id='1' X='70' Y='100'/>"
    "<Pt Id='2' X='120' Y='150'/></Obj>"
    "<Obj ID='7' Type='7' LS='0' LW='2' LC='0' BC='16711680' BS='0' FM='0'><Pt Id='1' X='130' Y='100'/>"
    "<Pt Id='2' X='180' Y='150'/></Obj>"
    "<Obj ID='8' Type='8' TC='255'><Font Name='Arial' Width='0' Height='-24' Weight='700' Underline='1' "
    "StrikeOut='0' CharSet='0'/><Text>words</Text><Pt Id='1' X='200' Y='10'/><Pt Id='2' X='400' "
    "Y='60'/></Obj>"
    "<Obj ID='9' Type='9' X='300' Y='300'/>"
    "<Obj ID='10' Type='10'><Stream Guid='" +
    kPicture +
    "' Name='图.png' Pos='0' Len='0'/><Pt Id='1' X='10' Y='200'/><Pt Id='2' X='50' Y='240'/></Obj>";

// A board's names have one home, the shared header: whatever the module writes of a board, to its file or to
// the others, is named from there, and what it writes a member reads.
TEST_F(Saving, NamesEveryPartOfABoardAsTheSharedHeaderDoes) {
    // A second board is needed for a background that belongs to one page. In the XML given here,
    // Pos and Len of a BG stand only on this board and ExName only on the other.
    constexpr BoardId kPageBoard = 8;
    const std::string pageGroup = "{DDDDDDDD-0001-0002-0304-05060708090A}";
    meeting.SetDocument(
        "<Doc>" +
        ItemXml(kPeersBoard, DocXml(2, kBackground + PageXml(1, kEveryObject)),
                "<FileList>" + FileXml(kPages) + FileXml(kPicture) + "</FileList>") +
        ItemXml(kPageBoard,
                DocXml(1, PageXml(1, "<BG Guid='" + pageGroup + "' Name='底.png' Pos='0' Len='0'/>")),
                "<FileList>" + FileXml(pageGroup) + "</FileList>") +
        SelectionXml(kPeersBoard) + "</Doc>");
    ann.Join();
    // The files of each group by index, since the position in the list is the index passed to
    // Deliver.
    const std::map<std::string, std::vector<std::wstring>> groupFiles = {
        {kPages, {L"一.png", L"二.png"}}, {kPicture, {L"图.png"}}, {pageGroup, {L"底.png"}}};
    // Runs over a copy, so the loop does not depend on the service's list staying unchanged while
    // files are delivered.
    for (const auto& transfer : std::vector(ann.files.transfers)) {
        // StringFromGUID2 writes 38 characters and a terminator, with braces and capital hex
        // digits, the same form as the group constants that serve as keys.
        wchar_t guid[40]{};
        StringFromGUID2(transfer.guid, guid, std::size(guid));
        const auto files = groupFiles.find(ToUtf8(guid));
        if (transfer.upload || files == groupFiles.end()) continue;
        for (uint32_t index = 0; index < files->second.size(); ++index)
            ann.files.Deliver(transfer.id, index, files->second[index], PictureBytes(kRed));
    }

    // Filled by both boards and by files and messages alike, because the last check asks for the
    // names of all of them together.
    NamesMet met;
    for (const BoardId board : {kPeersBoard, kPageBoard}) {
        SCOPED_TRACE(board);
        const std::wstring path = temp.Path(L"board" + std::to_wstring(board) + L".qrb");
        ASSERT_TRUE(ann->SaveBoard(board, BoardSaveFormat::Qrb, path));
        // The header's fourth and fifth words are where the board's XML lies and how long it is.
        const std::string qrb = ReadBytes(path);
        // Seven 32-bit words. The two read next take up bytes 12 to 19, so a shorter file has to
        // stop the test here.
        ASSERT_GE(qrb.size(), 28u);
        const TiXmlElement saved = ParsedElement(qrb.substr(U32At(qrb, 12), U32At(qrb, 16)));
        EXPECT_EQ(saved.ValueStr(), DocElement::Doc);
        ExpectOnlyKnownNames(saved, met);
        ExpectReadableContent(saved);

        // What the others receive of it.
        ann.session.sent.clear();
        // Opening the saved file makes the board Ann's own, so she now has to send all of it to
        // the others.
        ASSERT_NE(ann.NewBoard(path.c_str()), 0u);
        PumpMessages();
        const std::vector<wire::Message> sent = ann.session.TakeSent();
        EXPECT_FALSE(sent.empty());
        for (const wire::Message& message : sent) {
            // The path is checked before the test for empty XML, because a message without XML
            // still names elements in its path.
            ExpectOnlyKnownPathNames(message.path, met);
            if (message.xml.empty()) continue;
            const TiXmlElement xml = ParsedElement(message.xml);
            ExpectOnlyKnownNames(xml, met);
            // Only a message that carries a whole board has a Doc below its root. The others are
            // checked for their names alone.
            if (const TiXmlElement* doc = xml.FirstChildElement(DocElement::Doc)) ExpectReadableContent(*doc);
        }
    }
    // The walk met every name of a board, so none could hide.
    for (const NamePlace& place : BoardNamePlaces()) {
        // Without this a name that was never written would pass unnoticed. Only the board's own
        // table has to be met in full.
        EXPECT_TRUE(met.contains(place.element)) << place.element;
        for (const char* attribute : place.attributes)
            EXPECT_TRUE(met.contains(std::string(place.element) + " " + attribute))
                << place.element << " " << attribute;
    }
}

}  // namespace
