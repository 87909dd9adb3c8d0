// The relay keeps an object, and holds a file entry, exactly where the members' own reading would.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "board/document/wb_doc.h"
#include "board/document/wb_page.h"
#include "board/objects/wb_object.h"
#include "foundation/text.h"
#include "foundation/xml.h"
#include "host/meeting/shared_document.h"
#include "host/one_board_document.h"
#include "multiboard/file_manager.h"
#include "support/recording_file_service.h"
#include "support/temp_folder.h"
#include "support/test_host.h"

namespace {

using namespace std::string_literals;
using Outcome = SharedDocument::Outcome;
using Type = DocMessage::Type;

// The group that the pictures and backgrounds below name. kGroup is the same GUID as wide text for
// the member side, so the two must change together, or MemberHolds would look for a group that no
// document uses.
constexpr char kGuid[] = "{0123ABCD-0001-0002-0304-05060708090A}";
// Two points are the fewest that a line, a stroke or a rectangle is read with, and they also serve
// as the frame of a text or a picture. A case that needs fewer or broken points spells them out
// instead.
constexpr char kPoints[] = "<Pt Id='1' X='1' Y='2'/><Pt Id='2' X='30' Y='40'/>";
// Starts with a blank, as kFill and kSource do, because the pieces are joined without a separator:
// " ID='7' Type='1'" followed by this stays well-formed.
constexpr char kLine[] = " LS='0' LW='2' LC='255'";
constexpr char kFill[] = " BC='0' BS='1' FM='1'";

// Puts nothing between the tag's name and the attributes, so these must begin with a blank. They
// are quoted with ' so that the raw text needs no escapes.
std::string Obj(const std::string& attributes, const std::string& children) {
    return "<Obj" + attributes + ">" + children + "</Obj>";
}

std::string Stream(const std::string& attributes) {
    return "<Stream" + attributes + "/>";
}

const std::string kSource = " Guid='"s + kGuid + "' Name='a.png' Pos='0' Len='0'";

// Writes the stream in front of the points, where members expect it. A case that wants it
// elsewhere passes an empty stream and puts the element among the points, as the one whose stream
// splits its points does.
std::string Picture(const std::string& stream, const std::string& points = kPoints) {
    return Obj(" ID='7' Type='10'", stream + points);
}

// One object and the verdict that members and relay must share. Both are held to `read` rather
// than to each other, so a failure shows which side moved, and a mistake common to both is still
// caught.
struct Case {
    const char* what;
    std::string xml;
    bool read;  // Whether members read the object.
};

// Hand-written objects of every type, whole and with each part missing or malformed.
std::vector<Case> Cases() {
    // These three carry the id 7, which RelayReplaces has in its path. A case that drops or
    // changes one attribute writes the whole list out again, so that nothing else about it
    // differs.
    const std::string line = " ID='7' Type='1'"s + kLine;
    const std::string shape = " ID='7' Type='5'"s + kLine + kFill;
    const std::string text = " ID='7' Type='8' TC='0'";
    // The order matters to Original, which takes the first whole object of a type. For type 1 that
    // is "a line" with id 7; were the whole object with ID='x' listed before it, the relay's
    // replace would find no object 7 to change.
    return {
        {"a line", Obj(line, kPoints), true},
        {"an arrow", Obj(" ID='7' Type='2'"s + kLine, kPoints), true},
        {"a pen stroke", Obj(" ID='7' Type='3'"s + kLine, kPoints), true},
        {"a highlighter stroke", Obj(" ID='7' Type='4'"s + kLine, kPoints), true},
        {"a line with three points", Obj(line, kPoints + "<Pt Id='3' X='5' Y='6'/>"s), true},
        {"a line of one point", Obj(line, "<Pt Id='1' X='1' Y='2'/>"), false},
        {"a pen stroke of one point", Obj(" ID='7' Type='3'"s + kLine, "<Pt Id='1' X='1' Y='2'/>"), false},
        {"a line without points", Obj(line, ""), false},
        {"a point without its id", Obj(line, "<Pt X='1' Y='2'/><Pt Id='2' X='3' Y='4'/>"), false},
        {"a point without its y", Obj(line, "<Pt Id='1' X='1' Y='2'/><Pt Id='2' X='3'/>"), false},
        {"a font between the points", Obj(line, "<Pt Id='1' X='1' Y='2'/><Font/><Pt Id='2' X='3' Y='4'/>"),
         false},
        {"points named in any order", Obj(line, "<Pt Id='2' X='1' Y='2'/><Pt Id='1' X='3' Y='4'/>"), true},
        {"a line without its style", Obj(" ID='7' Type='1' LW='2' LC='255'", kPoints), false},
        {"a line without its width", Obj(" ID='7' Type='1' LS='0' LC='255'", kPoints), false},
        {"a line without its colour", Obj(" ID='7' Type='1' LS='0' LW='2'", kPoints), false},
        {"a line whose colour is no number", Obj(" ID='7' Type='1' LS='0' LW='2' LC='abc'", kPoints), true},
        {"an object without an id", Obj(" Type='1'"s + kLine, kPoints), false},
        {"an object whose id is no number", Obj(" ID='x' Type='1'"s + kLine, kPoints), true},
        {"an object without a type", Obj(" ID='7'"s + kLine, kPoints), false},
        {"an object of type 0", Obj(" ID='7' Type='0'"s + kLine, kPoints), false},
        {"an object of type 11", Obj(" ID='7' Type='11'"s + kLine + kFill, kPoints), false},
        {"an object whose type has a tail", Obj(" ID='7' Type=' 1x'"s + kLine, kPoints), true},
        {"a rectangle", Obj(shape, kPoints), true},
        {"a rounded rectangle", Obj(" ID='7' Type='6'"s + kLine + kFill, kPoints), true},
        {"an ellipse", Obj(" ID='7' Type='7'"s + kLine + kFill, kPoints), true},
        {"a rectangle without its brush colour", Obj(" ID='7' Type='5' BS='1' FM='1'"s + kLine, kPoints),
         false},
        {"a rectangle without its brush style", Obj(" ID='7' Type='5' BC='0' FM='1'"s + kLine, kPoints),
         false},
        {"a rectangle without its fill mode", Obj(" ID='7' Type='5' BC='0' BS='1'"s + kLine, kPoints), false},
        {"a rectangle without its line", Obj(" ID='7' Type='5'"s + kFill, kPoints), false},
        {"a rectangle of one point", Obj(shape, "<Pt Id='1' X='1' Y='2'/>"), false},
        {"a text", Obj(text, "<Text>hi</Text>"s + kPoints), true},
        {"a text with its font", Obj(text, "<Font Name='Arial' Height='-12'/><Text>hi</Text>"s + kPoints),
         true},
        {"a text without its colour", Obj(" ID='7' Type='8'", "<Text>hi</Text>"s + kPoints), false},
        {"a text without its text", Obj(text, kPoints), false},
        {"a text whose text is empty", Obj(text, "<Text></Text>"s + kPoints), false},
        {"a text without its frame", Obj(text, "<Text>hi</Text>"), false},
        {"a hand stamp", Obj(" ID='7' Type='9' X='5' Y='6'", ""), true},
        {"a hand stamp without its y", Obj(" ID='7' Type='9' X='5'", kPoints), false},
        {"a picture", Picture(Stream(kSource)), true},
        {"a picture whose GUID is in lower case",
         Picture(Stream(" Guid='{0123abcd-0001-0002-0304-05060708090a}' Name='a.png' Pos='0' Len='0'")),
         true},
        {"a picture with no GUID", Picture(Stream(" Name='a.png' Pos='0' Len='0'")), false},
        {"a picture whose GUID has no braces",
         Picture(Stream(" Guid='0123ABCD-0001-0002-0304-05060708090A' Name='a.png' Pos='0' Len='0'")), false},
        {"a picture whose GUID is a name",
         Picture(Stream(" Guid='Paint.Picture' Name='a.png' Pos='0' Len='0'")), false},
        {"a picture without its name", Picture(Stream(" Guid='"s + kGuid + "' Pos='0' Len='0'")), false},
        {"a picture without its position", Picture(Stream(" Guid='"s + kGuid + "' Name='a.png' Len='0'")),
         false},
        {"a picture without its length", Picture(Stream(" Guid='"s + kGuid + "' Name='a.png' Pos='0'")),
         false},
        {"a picture without its stream", Picture(""), false},
        {"a picture without its frame", Picture(Stream(kSource), ""), false},
        {"a picture whose stream splits its points",
         Picture("", "<Pt Id='1' X='1' Y='2'/>" + Stream(kSource) + "<Pt Id='2' X='3' Y='4'/>"), false},
        {"a picture with a name in Chinese",
         Picture(Stream(" Guid='"s + kGuid + "' Name='\xE5\x9B\xBE.png' Pos='0' Len='0'")), true},
        {"a picture with a name of 258 characters",
         Picture(Stream(" Guid='"s + kGuid + "' Name='" + std::string(254, 'a') + ".png' Pos='0' Len='0'")),
         true},
        {"a picture with a name of 259 characters",
         Picture(Stream(" Guid='"s + kGuid + "' Name='" + std::string(255, 'a') + ".png' Pos='0' Len='0'")),
         false},
    };
}

// Names that could mean a file outside the group's folder.
std::vector<Case> LeavingNames() {
    // Apart from its name, each picture here is whole, so a refusal can come from the name alone.
    // They stay out of Cases because all of them are expected to be refused.
    std::vector<Case> cases;
    for (const char* name :
         {"..", "..\\x.png", "a/b.png", "C:x.png", "NUL", "nul.png", "a.png:s", "*.png", ". "}) {
        // The name doubles as the label in the trace. It points at a string literal, so it stays
        // valid after the loop and after the vector has been returned.
        cases.push_back(
            {name, Picture(Stream(" Guid='"s + kGuid + "' Name='" + name + "' Pos='0' Len='0'")), false});
    }
    return cases;
}

// Takes the way a member takes for an added object: parse the text, then let a page build the
// object. Text that does not parse counts as not read, just like an object that the page turns
// down.
bool MemberAdds(const std::string& xml) {
    TiXmlElement element("");
    if (!ParseXmlElement(xml.c_str(), element)) return false;
    CWBPage page(nullptr);
    return page.LoadObjectXml(element) != nullptr;
}

// Starts from a fresh document for each object, so that nothing kept from an earlier case, such as
// another object with id 7, can decide the outcome.
bool RelayAdds(const std::string& xml) {
    OneBoardDocument document;
    return document.Apply({.type = Type::Add, .path = kPage, .xml = xml}) == Outcome::Applied;
}

// A whole object of the case's type, with the case's id, that the case then replaces.
std::optional<std::string> Original(const std::string& xml) {
    // Finds what a replace needs to start from. The result of this parse is not looked at: an
    // element without a type yields 0 below, which leads to no original.
    TiXmlElement element("");
    ParseXmlElement(xml.c_str(), element);
    // An object without a type becomes 0 here, and no whole case has that type; nor has one the
    // type 11. For these the function returns nothing, and the test then leaves out the replace,
    // as there is no object of that type to replace.
    const int32_t type = ReadInt(element, DocAttribute::Type).value_or(0);
    for (const Case& whole : Cases()) {
        TiXmlElement candidate("");
        ParseXmlElement(whole.xml.c_str(), candidate);
        // The case need not be whole itself: "a line without its style" has type 1 and so gets "a
        // line" as its original. The text is copied out before the temporary list goes.
        if (whole.read && ReadInt(candidate, DocAttribute::Type) == type) return whole.xml;
    }
    return std::nullopt;
}

// Loads the original as an object of a page and then has that object read the new text, which is
// how a member applies a replace. An original that does not load also gives false, which would
// show up as a mismatch for a whole case.
bool MemberReplaces(const std::string& original, const std::string& xml) {
    TiXmlElement element("");
    ParseXmlElement(original.c_str(), element);
    CWBPage page(nullptr);
    CWBObject* object = page.LoadObjectXml(element);
    return object && object->FromXmlString(xml);
}

// Checks first that the original was taken in. Otherwise a refused replace could just mean that
// object 7 was not there, and the cases expected to fail would pass for the wrong reason.
bool RelayReplaces(const std::string& original, const std::string& xml) {
    OneBoardDocument document;
    EXPECT_EQ(document.Apply({.type = Type::Add, .path = kPage, .xml = original}), Outcome::Applied);
    // The path names the object by id 7 whatever id the new text carries, so an object with ID='x'
    // meets the rule that a replace keeps the id.
    return document.Apply({.type = Type::Replace, .path = kPage + "/Obj ID=7"s, .xml = xml}) ==
           Outcome::Applied;
}

// Sends each object through four checks, an add and a replace on either side. The add must give
// the table's verdict; the replace must give it too, unless the new text has another id than the
// original.
TEST(RelayAndMembers, KeepExactlyTheObjectsThatMembersRead) {
    std::vector<Case> cases = Cases();
    // The list lives until the loop ends, so its cases can be moved out rather than copied.
    for (Case& leaving : LeavingNames()) cases.push_back(std::move(leaving));
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        EXPECT_EQ(MemberAdds(test.xml), test.read);
        EXPECT_EQ(RelayAdds(test.xml), test.read);
        // A replace keeps its object's id.
        const bool replaces = test.read && test.xml.find("ID='7'") != std::string::npos;
        // The line with ID='x' shows why the two expectations differ: an add reads it, so `read`
        // is true, but it does not contain ID='7', so both replaces must be refused.
        if (const auto original = Original(test.xml)) {
            EXPECT_EQ(MemberReplaces(*original, test.xml), replaces);
            EXPECT_EQ(RelayReplaces(*original, test.xml), replaces);
        }
    }
}

// A change to the board's document after the entry arrived: a delete of an object, or its replace.
struct Later {
    // Delete or Replace. MemberApplies treats whatever is not a Delete as a replace, so another
    // type here would be misapplied on the member side.
    Type type;
    uint32_t object;
    // The new object for a replace, and empty for a delete, where the member side does not read
    // it.
    std::string xml;
};

// Where the group's entry comes, and when.
enum class Entry { AfterTheDoc, BeforeTheDoc, OnAnotherBoard };

// One history of a file entry, which MemberHolds and RelayHolds play in the same order: entry and
// document in the order that `entry` says, then the later change, then the delete of the entry.
struct UseCase {
    const char* what;
    std::string doc;  // What the board's document holds.
    bool held;        // Whether members still hold the group's entry at the end.
    std::optional<Later> later;
    // With true, `held` tells whether the delete was refused. With false no delete is sent, so an
    // entry that is gone at the end went with the later change alone.
    bool deletesEntry = true;  // Whether a delete of the entry follows.
    Entry entry = Entry::AfterTheDoc;
};

// The board whose list gets the entry, indexed by Entry, so the two must keep the same order:
// AfterTheDoc and BeforeTheDoc give board 1, OnAnotherBoard gives board 2.
constexpr BoardId kEntryBoard[] = {1, 1, 2};

constexpr wchar_t kGroup[] = L"{0123ABCD-0001-0002-0304-05060708090A}";

// Returns nothing because ASSERT_NE needs a void function. A failed assert leaves this function
// only; MemberHolds goes on and still gives its answer.
void MemberApplies(CWBDoc& doc, const Later& later) {
    // Relies on each case's document having a page with id 1, which the test's helpers write.
    CWBPage& page = *doc.GetPage(1);
    if (later.type == Type::Delete) {
        page.RemoveObject(later.object);
        return;
    }
    CWBObject* object = page.FindObject(later.object);
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->FromXmlString(later.xml));
}

// Hands the page files that arrive for the first board to its document, as the controller does.
class PageFiles : public IWMultiFileNotify {
public:
    // Keeps a reference, so the document must outlive this object. MemberHolds declares the
    // document first, and it is therefore destroyed last.
    explicit PageFiles(CWBDoc& doc) : m_doc(doc) {}

    // Files that arrive for board 2 are dropped. With the entry on another board, the document's
    // background thus gets no page files from it and does not come to use the group.
    void OnSubFileReady(BoardId board, const GUID& guid, uint32_t index, const SubFileInfo& info) override {
        if (board == 1) m_doc.SetPageBackgroundFile(guid, index, info.path);
    }
    void OnFileFailed(BoardId, const GUID&, bool) override {}
    void OnFileFinished(BoardId, const GUID&, bool) override {}
    void OnFileProgress(BoardId, const GUID&, bool, uint32_t, uint32_t) override {}
    void OnFileLinkReady(BoardId, const GUID&, const FileLink&) override {}

private:
    CWBDoc& m_doc;
};

// Members refuse the delete while a picture or a background that they read uses the group, and forget the
// group with the last one that goes.
bool MemberHolds(const UseCase& test) {
    // Throws if kGroup is not a GUID, so a typo there ends the test rather than letting it look
    // for the wrong group.
    const GUID group = GuidFromText(kGroup).value();
    const TempFolder temp;
    TestHost host;
    RecordingFileService service;
    const ConversionSetting setting;
    // The last user that goes takes the group with it, so the document stays until the answer is in.
    CWBDoc loaded;
    PageFiles pageFiles(loaded);
    CFileManager files;
    EXPECT_TRUE(
        files.Init(false, &pageFiles, &host, reinterpret_cast<IWSessionService*>(&host), &service, &setting));
    // The document is board 1, the number that PageFiles compares with and that kEntryBoard uses
    // for an entry on the document's own board.
    loaded.Init(1, &files);
    // As the controller takes an entry that names the group of the board's document for that document's.
    const BoardId board = kEntryBoard[static_cast<int>(test.entry)];
    // Compares the GUIDs at the moment of the call. Run before LoadXml, the document does not yet
    // name the group, so the entry is taken for an ordinary one even if the background names it
    // later; run after, it counts as the document's own.
    const auto addEntry = [&] {
        const bool isDocument = board == 1 && loaded.GetGuid() == group;
        EXPECT_TRUE(files.AddRemoteFile(board, group, isDocument, 1, {"upload", 0, 0}));
    };
    if (test.entry == Entry::BeforeTheDoc) addEntry();
    TiXmlElement element("");
    EXPECT_TRUE(ParseXmlElement(test.doc.c_str(), element));
    EXPECT_TRUE(loaded.LoadXml(element));
    // The entry comes after the load here for both AfterTheDoc and OnAnotherBoard; the latter
    // differs in the board alone.
    if (test.entry != Entry::BeforeTheDoc) addEntry();
    // The first page's file of every download that started.
    for (const auto& transfer : std::vector(service.transfers))
        service.Deliver(transfer.id, 0, L"a.png", "a");
    // Comes after the downloads are delivered, so that a background which got its page file
    // already uses the group when a picture goes.
    if (test.later) MemberApplies(loaded, *test.later);
    // What this returns is not checked, since the cases expect a refusal as often as a success.
    // Whether the group can still be found tells them apart.
    if (test.deletesEntry) files.RemoveFile(group);
    const bool held = files.FindFile(group).has_value();
    loaded.Clear();
    files.Uninit();
    return held;
}

// Plays the same history as MemberHolds, but as messages to the relay's document, and then looks
// for the entry in what that prints.
bool RelayHolds(const UseCase& test) {
    OneBoardDocument document;
    const auto apply = [&](Type type, const std::string& path, const std::string& xml = {}) {
        return document.Apply({.type = type, .path = path, .xml = xml}) == Outcome::Applied;
    };
    // Board 2 is made from the same text. The search finds the id of WBItem, as the page writes Id
    // with a small d, and the 6 characters replaced are ID="1" with its quotes.
    std::string other = kBoard;
    other.replace(other.find("ID=\"1\""), 6, "ID=\"2\"");
    EXPECT_TRUE(apply(Type::Add, "", other));
    // Adds the entry to the list of the board that the case asks for: for OnAnotherBoard the path
    // is "WBItem ID=2/FileList". It must be applied in every case, or a missing entry at the end
    // would prove nothing.
    const auto addEntry = [&] {
        const std::string list = "WBItem ID="s + std::to_string(kEntryBoard[static_cast<int>(test.entry)]);
        EXPECT_TRUE(apply(Type::Add, list + "/FileList",
                          "<File Guid='"s + kGuid + "' Link='l' AppID='0' CheckCode='0'/>"));
    };
    if (test.entry == Entry::BeforeTheDoc) addEntry();
    // The board from OneBoardDocument already has a document of one empty page; this hands it the
    // one of the case, with page 1 again, so kPage still leads to its objects.
    EXPECT_TRUE(apply(Type::Add, "WBItem ID=1", test.doc));
    if (test.entry != Entry::BeforeTheDoc) addEntry();
    if (test.later) {
        const std::string object = kPage + "/Obj ID="s + std::to_string(test.later->object);
        EXPECT_TRUE(apply(test.later->type, object, test.later->xml));
    }
    // Not checked, because a refusal is what some cases are about. The path names board 1 even
    // when board 2 holds the entry: the group's GUID decides which entry goes, as in RemoveFile,
    // which is given no board.
    if (test.deletesEntry) apply(Type::Delete, "WBItem ID=1/FileList/File Guid="s + kGuid);
    // The blank after File matters: both boards always print a FileList element, which "<File"
    // alone would match.
    return document.Print().find("<File ") != std::string::npos;
}

// Covers who counts as a user of a group (a picture, a page's background, the document's
// background), what makes such a user unreadable, and what becomes of the entry when a user goes.
TEST(RelayAndMembers, HoldAFileEntryWhileMembersUseItsGroup) {
    const auto doc = [](const std::string& inside) {
        return "<Doc Count='1' Width='8' Height='6'>" + inside + "</Doc>";
    };
    const auto page = [&](const std::string& inside) { return doc("<Page Id='1'>" + inside + "</Page>"); };
    // Puts the background inside page 1, while `whole` puts it beside the pages, where it belongs
    // to the document.
    const auto background = [&](const std::string& attributes) { return page("<BG" + attributes + "/>"); };
    const auto whole = [&](const std::string& attributes) {
        return doc("<BG" + attributes + "/><Page Id='1'/>");
    };
    // A second picture with the id 8, so that deleting object 7 leaves one user behind.
    const auto other = [](const std::string& stream) { return Obj(" ID='8' Type='10'", stream + kPoints); };
    // Differs from kGuid in the last digit alone, B for A, so a replace with it takes the last
    // user from the group although the object stays a whole picture.
    const std::string otherSource =
        " Guid='{0123ABCD-0001-0002-0304-05060708090B}' Name='b.png' Pos='0' Len='0'";
    // The document's background gives its name and extension apart and has no position or length,
    // unlike the stream of a picture or a page's background.
    const std::string wholeSource = " Guid='"s + kGuid + "' Name='a' ExName='png'";
    // Read `held` with the two fields that follow. "The last picture is deleted" sends no delete
    // of the entry and expects false: the change itself dropped it. "Nothing has used it yet when
    // a line goes" also sends none and expects true: an entry goes with its last user, not merely
    // for want of one.
    const UseCase cases[] = {
        {"a picture uses it", page(Picture(Stream(kSource))), true},
        {"the page's background uses it", background(kSource), true},
        {"the background names it in lower case",
         background(" Guid='{0123abcd-0001-0002-0304-05060708090a}' Name='a.png' Pos='0' Len='0'"), true},
        {"the background's name leaves its folder",
         background(" Guid='"s + kGuid + "' Name='..\\a.png' Pos='0' Len='0'"), false},
        {"the background has no name", background(" Guid='"s + kGuid + "' Pos='0' Len='0'"), false},
        {"the background has no position", background(" Guid='"s + kGuid + "' Name='a.png' Len='0'"), false},
        {"the background has no length", background(" Guid='"s + kGuid + "' Name='a.png' Pos='0'"), false},
        {"the document's background uses it", whole(wholeSource), true},
        {"the document's background has no extension", whole(" Guid='"s + kGuid + "' Name='a'"), false},
        {"the document's background has no name", whole(" Guid='"s + kGuid + "' ExName='png'"), false},
        {"the document's background has too long a name",
         whole(" Guid='"s + kGuid + "' Name='" + std::string(259, 'a') + "' ExName='png'"), false},
        {"only a line names it", page(Obj(" ID='7' Type='1'"s + kLine, Stream(kSource) + kPoints)), false},
        {"nothing uses it", page(""), false},
        {"the last picture is deleted", page(Picture(Stream(kSource))), false, Later{Type::Delete, 7, ""},
         false},
        {"one of two pictures is deleted", page(Picture(Stream(kSource)) + other(Stream(kSource))), true,
         Later{Type::Delete, 7, ""}},
        {"the picture is replaced under another GUID", page(Picture(Stream(kSource))), false,
         Later{Type::Replace, 7, Picture(Stream(otherSource))}, false},
        {"the picture is replaced under the same GUID", page(Picture(Stream(kSource))), true,
         Later{Type::Replace, 7, Picture(Stream(kSource))}},
        {"the last picture of the document's own group is deleted",
         doc("<BG Guid='"s + kGuid + "'/><Page Id='1'>" + Picture(Stream(kSource)) + "</Page>"), true,
         Later{Type::Delete, 7, ""}, false},
        {"nothing has used it yet when a line goes", page(Obj(" ID='7' Type='1'"s + kLine, kPoints)), true,
         Later{Type::Delete, 7, ""}, false},
        // The pages of a document's background come only for an entry that downloads.
        {"the document's background names it after its entry came",
         whole(wholeSource),
         false,
         {},
         true,
         Entry::BeforeTheDoc},
        {"the document's background names it and another board holds its entry",
         whole(wholeSource),
         false,
         {},
         true,
         Entry::OnAnotherBoard},
        {"the last picture goes from a document whose background names the group of an earlier entry",
         doc("<BG" + wholeSource + "/><Page Id='1'>" + Picture(Stream(kSource)) + "</Page>"), true,
         Later{Type::Delete, 7, ""}, true, Entry::BeforeTheDoc},
        {"the last picture goes from a document whose background names the group, held on another board",
         doc("<BG" + wholeSource + "/><Page Id='1'>" + Picture(Stream(kSource)) + "</Page>"), false,
         Later{Type::Delete, 7, ""}, false, Entry::OnAnotherBoard},
    };
    for (const UseCase& test : cases) {
        SCOPED_TRACE(test.what);
        // Either side is checked against the table, so when they part, the failing line names the
        // one that left the expected behaviour.
        EXPECT_EQ(MemberHolds(test), test.held);
        EXPECT_EQ(RelayHolds(test), test.held);
    }
}

}  // namespace
