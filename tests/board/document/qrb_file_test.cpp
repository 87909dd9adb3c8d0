/*
 * Exercises saving and opening of board files through whole documents, comparing the saved bytes
 * with ones laid out by hand. A typical test builds bytes with `Qrb` and `Record`, opens them
 * through the fixture, and then looks at the board's XML, its rendered colours, the file manager's
 * records and the folders on disk. Opening extracts the files the board names into one folder per
 * group GUID, and closing takes them away again unless another board still uses them. Boards with
 * the same GUIDs therefore share folders, which several tests rely on. Damaged or oversized input
 * is built by giving false offsets and counts or by patching sound bytes.
 */
#include <atomic>
#include <thread>

#include "board/document/doc_fixture.h"
#include "board/document/qrb_bytes.h"
#include "classlib/handles.h"
#include "foundation/file_group_claim.h"
#include "foundation/paths.h"
#include "foundation/wbaselib/folders.h"
#include "support/picture_bytes.h"
#include "support/test_host.h"

namespace {

using qrb_bytes::Group;
using qrb_bytes::Qrb;
using qrb_bytes::Record;
using qrb_bytes::U16;
using qrb_bytes::U32;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr GUID kPages = {0xAAAAAAAA, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
constexpr GUID kPicture = {0xBBBBBBBB, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
// The folder name is the text form of the group's GUID, so a test can plant files where an
// extraction will write and can look for them afterwards.
const std::wstring kPagesFolder = L"~zelo.tmp\\{AAAAAAAA-0001-0002-0304-05060708090A}\\";
const std::wstring kPictureFolder = L"~zelo.tmp\\{BBBBBBBB-0001-0002-0304-05060708090A}\\";
// The background names a group, and the pages take that group's files in the order of its records.
// The spelling matters as well: saving a board loaded from this text has to give back the same
// bytes.
const std::string kXml = R"(<Doc Count="2" Width="40" Height="30" Type="1">)"
                         R"(<BG Guid="{AAAAAAAA-0001-0002-0304-05060708090A}" Name="1" ExName="png" />)"
                         R"(<Page Id="1" /><Page Id="2" /></Doc>)";
// Where the first group's data starts: 28 bytes of header and 157 of XML make 185. It is built
// from `kXml`, so it has to stay below it in this file.
const size_t kDataStart = 28 + kXml.size();

// Overwrites as many bytes as `with` has, so that the length and all other offsets stay as they
// were and just the patched field is wrong.
std::string Patched(std::string bytes, size_t offset, const std::string& with) {
    return bytes.replace(offset, with.size(), with);
}

class QrbFile : public DocFixture {
protected:
    // The source file is deleted as soon as the board is open. What a test sees afterwards must
    // come from memory or from the extracted files, and listings of `temp` do not include the
    // source.
    CWBDoc& OpenBytes(const std::string& bytes) {
        const std::wstring path = temp.Write(L"given.qrb", bytes);
        CWBDoc& doc = OpenDoc({path});
        DeleteFileW(path.c_str());
        return doc;
    }

    // Saves into a folder of its own, so that the saved file does not turn up in a test's listing
    // of `temp`.
    static std::string Save(const CWBDoc& doc) {
        const TempFolder out;
        EXPECT_TRUE(doc.SaveQrb(out.Path(L"白板.qrb")));
        return ReadBytes(out.Path(L"白板.qrb"));
    }

    // A one-page board whose pictures name every file of the file, in groups of the same size.
    static std::string QrbNamingAll(size_t groupCount, size_t filesEach) {
        std::string pictures;
        std::vector<Group> groups;
        for (size_t g = 0; g < groupCount; ++g) {
            Group& group = groups.emplace_back(Group{NewGuid(), "", {}});
            for (size_t f = 0; f < filesEach; ++f) {
                const std::wstring name = std::to_wstring(f) + L".png";
                pictures += PictureXml(group.guid, name, {0, 0, 5, 5});
                // Each record points at byte 28, the first byte of the XML, with a size of 1.
                // Thousands of files can so share one byte, and the board file stays small.
                group.records.push_back(Record(28, 1, name));
            }
        }
        return Qrb("<Doc Count='1' Width='40' Height='30'><Page Id='1'>" + pictures + "</Page></Doc>",
                   groups);
    }

    // The old board is closed before the bytes are opened, so its extracted files cannot help the
    // new one. Callers go on with the returned board in place of the one they passed in.
    CWBDoc& Reopen(CWBDoc& doc) {
        const std::string bytes = Save(doc);
        Close(doc);
        return OpenBytes(bytes);
    }
};

TEST_F(QrbFile, IsSavedByteForByteAsLaidOut) {
    // Without files there is no table: its offset and the group count are both 0.
    EXPECT_EQ(Save(LoadDoc(kXml)), Qrb(kXml));

    const std::string first = ReadBytes(WritePicture(L"pages\\1.png", kRed));
    // The last byte differs from the rest, so a copy that loses or repeats a part of the 100,000
    // bytes does not compare equal.
    const std::string large = std::string(99'999, 'x') + 'y';
    CWBDoc& doc = NewDoc();
    doc.Open({.paths = {temp.Path(L"pages\\1.png"), temp.Path(L"pages\\gone.png")}, .group = kPages});
    files.AddLocalFile(IdOf(doc), kPicture, false, temp.Path(), FileNameOf(temp.Write(L"图.bmp", large)));

    // A file that is missing when the board is saved keeps its record, with offset and size 0, so
    // the pages after it do not move up.
    const std::vector records = {Record(kDataStart, first.size(), L"1.png"), Record(0, 0, L"gone.png")};
    // The second group's data follows the first group's records. These take 24 bytes for `1.png`
    // and 30 for `gone.png`, so `next` is `kDataStart + first.size() + 54`.
    const size_t next = kDataStart + first.size() + records[0].size() + records[1].size();
    EXPECT_TRUE(Save(doc) == Qrb(kXml, {{kPages, first, records},
                                        {kPicture, large, {Record(next, large.size(), L"图.bmp")}}}));
}

TEST_F(QrbFile, OpensOneBuiltByHandAndTakesItsFilesAwayAgain) {
    const std::string red = ReadBytes(WritePicture(L"red.png", kRed));
    // Two leftovers lie in the folders before the board opens. The one whose size differs from its
    // record is replaced. The other has the 4 bytes its record asks for and is kept: the record
    // points at `<Doc`, yet the file still reads `size` afterwards.
    temp.Write(kPagesFolder + L"第二.png", "left over, of another size");
    temp.Write(kPictureFolder + L"same", "size");
    // 257 units is the longest name that is taken; 258 breaks the group in a later test.
    const std::wstring longest(257, L'n');
    std::string xml = LoadDoc(kXml).ToXmlString();
    // 15 is the length of the page element being replaced.
    xml.replace(xml.find("<Page Id=\"2\" />"), 15,
                "<Page Id='2'>" + PictureXml(kPicture, L"same", {0, 0, 5, 5}) + "</Page>");
    // Loading the edited text and writing it out again gives the board's own spelling, which the
    // opened board is compared with.
    const std::string expected = LoadDoc(xml).ToXmlString();
    CWBDoc& doc = OpenBytes(
        Qrb(xml, {{NewGuid(), "", {}},
                  {kPages, red, {Record(0, 0, longest), Record(28 + xml.size(), red.size(), L"第二.png")}},
                  {kPicture, "", {Record(28, 4, L"same")}}}));

    EXPECT_EQ(doc.ToXmlString(), expected);
    // The first record has no bytes, so page 1 is white, but it still holds its place: the red
    // file is page 2, and the group counts two files.
    EXPECT_THAT(ColorsAt(doc, 20, 15), ElementsAre(kWhite, kRed));
    EXPECT_EQ(ReadBytes(temp.Path(kPictureFolder + L"same")), "size");
    const auto records = files.GetBoardFiles(IdOf(doc));
    ASSERT_EQ(records.size(), 2U);
    EXPECT_EQ(std::tie(records[0].isDocument, records[0].fileCount, records[0].extension),
              std::make_tuple(true, 2, L"qrb"));
    EXPECT_FALSE(records[1].isDocument);
    Close(doc);
    // Closing removes the planted leftovers too, since they became files of this board.
    EXPECT_THAT(temp.AllFiles(), ElementsAre(L"red.png"));
}

TEST_F(QrbFile, OpensPicturesThatPointPastTheirEndAsBlankPagesAndSavesThemAsTheyCame) {
    const std::string xml = R"(<Doc Count="5" Width="40" Height="30" Type="1">)"
                            R"(<BG Guid="{AAAAAAAA-0001-0002-0304-05060708090A}" Name="1" ExName="png" />)"
                            R"(<Page Id="1" /><Page Id="2" /><Page Id="3" /><Page Id="4" /><Page Id="5" />)"
                            R"(</Doc>)";
    std::string data;
    std::vector<std::string> records;
    for (const PictureFormat format : {PictureFormat::Bmp, PictureFormat::Tiff, PictureFormat::Png,
                                       PictureFormat::Emf, PictureFormat::Wmf}) {
        const std::string bytes = PicturePointingPastItsEnd(format);
        // The offset is taken before the picture is appended to `data`, so it is where this
        // picture starts. The names are 1 to 5, without an extension.
        records.push_back(
            Record(28 + xml.size() + data.size(), bytes.size(), std::to_wstring(records.size() + 1)));
        data += bytes;
    }
    const std::string file = Qrb(xml, {{kPages, data, records}});
    CWBDoc& doc = OpenBytes(file);
    EXPECT_EQ(doc.ToXmlString(), xml);
    EXPECT_THAT(ColorsAt(doc, 20, 15), ElementsAre(kWhite, kWhite, kWhite, kWhite, kWhite));
    // The pictures cannot be drawn, but their bytes must still be saved unchanged.
    EXPECT_TRUE(Save(doc) == file);
}

TEST_F(QrbFile, RefusesAHeaderThatDoesNotFitTheFile) {
    const std::string good = Qrb(kXml);
    // In turn: shorter than the 28-byte header, longer than the size it states, a wrong signature,
    // either half of the second field not 0, an XML size one too large, then an XML size and an
    // XML offset near the 32-bit limit, and a board of no pages.
    for (const std::string& bytes :
         {good.substr(0, 27), good + ' ', Patched(good, 0, "qrb "), Patched(good, 4, U16(1)),
          Patched(good, 6, U16(1)), Patched(good, 16, U32(kXml.size() + 1)),
          Patched(good, 16, U32(0xFFFFFFF0)), Patched(good, 12, U32(0xFFFFFFFF)), Qrb("<Doc Count='0'/>")}) {
        EXPECT_FALSE(NewDoc().LoadQrb(temp.Write(L"bad.qrb", bytes)));
    }
}

TEST_F(QrbFile, ABrokenGroupEndsTheExtractionAndLeavesNothingButTheBoardOpens) {
    // A good record comes before the bad one, so the test also shows that a file listed ahead of
    // the damage does not stay on disk.
    const auto with = [](const std::string& record) {
        return Qrb(kXml, {{kPages, std::string(2000, 'x'), {Record(28, 2000, L"good.png"), record}},
                          {kPicture, "", {Record(28, 4, L"later.png")}}});
    };
    const std::string sound = with(Record(28, 4, L"a.png"));
    // The sums must not wrap in 32 bits. 28 + 0xFFFFFFF0 would come out as 12, and 0xFFFFFFFF + 2
    // as 1, both of which look like places inside the file. The fourth record would fit alone, but
    // with `good.png` it asks for 4000 bytes, more than the whole file has. The last two patches
    // hit the first group's entry, 56 bytes before the end: its record count at +16 and its
    // records' offset at +20.
    std::vector<std::string> cases = {with(Record(0, 0, std::wstring(258, L'n'))),
                                      with(Record(28, 0xFFFFFFF0, L"a.png")),
                                      with(Record(0xFFFFFFFF, 2, L"a.png")),
                                      with(Record(28, 2000, L"more-than-it-holds.png")),
                                      Patched(sound, 24, U32(0x0924924A)),  // Times 28, this wraps to 24.
                                      Patched(sound, 20, U32(0xFFFFFFF0)),
                                      Patched(sound, sound.size() - 40, U32(0xFFFFFFFF)),
                                      Patched(sound, sound.size() - 36, U32(0xFFFFFFF0))};
    // Names that would lead out of the group's folder, name a drive or a device, or name nothing.
    // Each must end the extraction as a bad offset does.
    for (const wchar_t* name : {L"..", L"..\\x.png", L"a/b.png", L"C:x.png", L"NUL", L""}) {
        cases.push_back(with(Record(28, 4, name)));
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const CWBDoc& doc = OpenBytes(cases[i]);
        EXPECT_EQ(doc.GetPageCount(), 2);
        EXPECT_THAT(temp.AllFiles(), IsEmpty());
        EXPECT_THAT(files.GetBoardFiles(IdOf(doc)), IsEmpty());
    }
}

TEST_F(QrbFile, CannotChangeTheFilesOfAnotherBoard) {
    // This board stays open, so it holds the group while the next two files ask for the same GUID.
    OpenBytes(Qrb(kXml, {{kPages, "mine", {Record(kDataStart, 4, L"1.png")}}}));
    const std::string data(2000, 'x');
    Close(OpenBytes(Qrb(kXml, {{kPages, data, {Record(28, 2000, L"1.png")}}})));
    // Two records of 2000 bytes ask for more than the file holds, so this is also a broken group.
    // Clearing up after it must not take the folder that the first board uses.
    Close(OpenBytes(Qrb(kXml, {{kPages, data, {Record(28, 2000, L"a"), Record(28, 2000, L"b")}}})));
    EXPECT_THAT(temp.AllFiles(), ElementsAre(kPagesFolder + L"1.png"));
    EXPECT_EQ(ReadBytes(temp.Path(kPagesFolder + L"1.png")), "mine");
}

TEST_F(QrbFile, LeavesTheFilesOfAnotherWhiteboardAlone) {
    // A second file manager stands for the other whiteboard. It is declared before the board that
    // points to it and so outlives it.
    CFileManager otherFiles;
    CWBDoc other;
    other.Init(1, &otherFiles);
    ASSERT_TRUE(other.LoadQrb(
        temp.Write(L"a.qrb", Qrb(kXml, {{kPages, "mine", {Record(kDataStart, 4, L"1.png")}}}))));

    // The size of 9 differs from the 4 bytes on disk. A leftover would be replaced for that, but
    // this file is in use by the other board.
    Close(OpenBytes(Qrb(kXml, {{kPages, "", {Record(28, 9, L"1.png")}}})));
    EXPECT_EQ(ReadBytes(temp.Path(kPagesFolder + L"1.png")), "mine");
    // Once the last board using the folder lets go, the folder does go away.
    otherFiles.RemoveBoardFiles(1);
    EXPECT_FALSE(Exists(temp.Path(kPagesFolder)));
}

// Another whiteboard may sweep its old folders at any moment, and takes what no claim holds: the files of a
// board that opens are claimed before they are written.
TEST_F(QrbFile, KeepsEveryFileItWritesFromASweepThatRunsMeanwhile) {
    // 20 folders and 400 files keep the extraction busy while the sweep runs, and stay under the
    // bounds of 500 folders and 1000 files, so all of them are expected.
    constexpr size_t kGroups = 20;
    constexpr size_t kFilesEach = 20;
    const std::string bytes = QrbNamingAll(kGroups, kFilesEach);
    std::atomic<bool> opened = false;
    std::thread sweeper([&] {
        // With a date this far ahead, age spares no folder, and a claim is what keeps one from the
        // sweep.
        const SYSTEMTIME farAhead{.wYear = 9000, .wMonth = 1, .wDay = 1};
        while (!opened) {
            WBASELIB::DeleteOldEntries(GetModuleTempFolder(), 5, farAhead,
                                       FileGroupClaim::RemoveUnclaimedFolder);
        }
    });
    CWBDoc& doc = OpenBytes(bytes);
    // The flag ends the sweeper's loop. The thread is joined before the counts, so no sweep is
    // still running when the folders are listed.
    opened = true;
    sweeper.join();
    EXPECT_EQ(files.GetBoardFiles(IdOf(doc)).size(), kGroups);
    EXPECT_EQ(temp.AllFiles().size(), kGroups * kFilesEach);
}

TEST_F(QrbFile, CannotMakeFoldersWithoutEnd) {
    TestHost host;
    host.CaptureTrace();
    // The one group with a record is the last of 6000, beyond the 5000 that are read. The board
    // still opens with both its pages.
    std::vector<Group> groups(6000, {{}, "", {}});
    groups.back() = {kPicture, "", {Record(28, 4, L"a.png")}};
    EXPECT_EQ(OpenBytes(Qrb(kXml, groups)).GetPageCount(), 2);
    EXPECT_THAT(temp.AllFiles(), IsEmpty());
    EXPECT_THAT(host.trace.lines,
                ElementsAre(L"A board file lists 6000 file groups: only the first 5000 are read.\n"));
}

// The extraction ends at the bound, taking the files of the group that crosses it up to the bound, and the
// board opens with all its pages and objects; the pictures whose files were left in the file show blank.
TEST_F(QrbFile, ABoardThatAsksAnOpenForTooManyFilesOrFoldersOpensWithThoseWithinTheBound) {
    struct Case {
        size_t groups;
        size_t filesEach;
        size_t groupsTaken;
        size_t filesTaken;
    };
    TestHost host;
    host.CaptureTrace();
    // The first two cases meet a bound exactly and must not be reported; the next two exceed it by
    // one. With 3 groups of 334 the third group crosses the bound: 668 files are taken before it
    // and 332 from it, so it still gets a folder. With 2 groups of 1000 the first uses up the
    // bound, so the second gets none. 5000 groups is the most that are read without the other
    // message.
    for (const Case c : {Case{500, 1, 500, 500},
                         {1, 1000, 1, 1000},
                         {501, 1, 500, 500},
                         {1, 1001, 1, 1000},
                         {3, 334, 3, 1000},
                         {2, 1000, 1, 1000},
                         {5000, 1, 500, 500}}) {
        SCOPED_TRACE(testing::Message() << c.groups << " groups of " << c.filesEach);
        // The host collects lines over the whole loop, so each case starts from an empty list.
        host.trace.lines.clear();
        const std::wstring path = temp.Write(L"given.qrb", QrbNamingAll(c.groups, c.filesEach));
        CWBDoc& doc = NewDoc();
        EXPECT_TRUE(doc.Open({.paths = {path}}));
        DeleteFileW(path.c_str());
        ASSERT_EQ(doc.GetPageCount(), 1);
        // Pictures whose files were left behind must still be on the page, so this counts what was
        // asked for, not what was taken.
        EXPECT_EQ(doc.GetPage(1)->GetPictures().size(), c.groups * c.filesEach);
        EXPECT_EQ(WBASELIB::ListFolder(temp.Path(L"~zelo.tmp")).size(), c.groupsTaken);
        EXPECT_EQ(temp.AllFiles().size(), c.filesTaken);
        EXPECT_EQ(files.GetBoardFiles(IdOf(doc)).size(), c.groupsTaken);
        const bool cut = c.filesTaken < c.groups * c.filesEach;
        EXPECT_EQ(
            host.trace.lines,
            cut ? std::vector<std::wstring>{L"A board file asks for more than 1000 files or 500 folders: "
                                            L"its files are taken only up to those.\n"}
                : std::vector<std::wstring>{});
        Close(doc);
        EXPECT_THAT(temp.AllFiles(), IsEmpty());
    }
}

// A converted document of more pages than an open may extract files for keeps the first pages' files.
TEST_F(QrbFile, ADocumentOfMorePagesThanTheBoundOpensWithItsFirstPages) {
    constexpr size_t kPageCount = 1001;
    const std::string xml = "<Doc Count='" + std::to_string(kPageCount) +
                            "' Width='40' Height='30'><BG Guid='" + ToUtf8(GuidToText(kPages)) +
                            "' Name='talk' ExName='ppt'/></Doc>";
    // A byte each, one after the other.
    std::vector<std::string> records;
    for (size_t i = 0; i < kPageCount; ++i)
        records.push_back(Record(28 + xml.size() + i, 1, std::to_wstring(i) + L".png"));
    CWBDoc& doc = OpenBytes(Qrb(xml, {{kPages, std::string(kPageCount, 'x'), records}}));
    ASSERT_EQ(doc.GetPageCount(), static_cast<int>(kPageCount));
    EXPECT_EQ(temp.AllFiles().size(), 1000U);
    // Pages count from 1 and the files here from 0, so page 1000 shows `999.png`, the thousandth
    // and last file taken. Page 1001 exists but has no background name.
    EXPECT_EQ(doc.GetPage(1000)->GetBgName(), L"999.png");
    EXPECT_TRUE(files.GetFilePath(kPages, L"999.png"));
    EXPECT_EQ(doc.GetPage(1001)->GetBgName(), L"");
    Close(doc);
    EXPECT_THAT(temp.AllFiles(), IsEmpty());
}

TEST_F(QrbFile, ExtractsOnlyWhatTheBoardUsesAndShowsIt) {
    const std::string red = ReadBytes(WritePicture(L"red.png", kRed));
    const std::string xml = "<Doc Count='1' Width='40' Height='30'><Page Id='1'>" +
                            PictureXml(kPicture, L"red.png", {0, 0, 40, 30}) + "</Page></Doc>";
    const size_t redStart = 28 + xml.size();
    // Thousands of groups of one-byte files that nothing on the board names, and one twice.
    std::vector<Group> groups(4998, {{}, "", {Record(28, 1, L"x")}});
    for (Group& group : groups) group.guid = NewGuid();
    groups.insert(groups.begin(),
                  {kPicture, red, {Record(redStart, red.size(), L"red.png"), Record(28, 1, L"y")}});
    // The second entry for the same GUID offers a file that the board does not name. It must add
    // neither a file nor a second record for the group.
    groups.push_back({kPicture, "", {Record(28, 1, L"z")}});
    const std::wstring groupFolders = temp.Path(L"~zelo.tmp");

    CWBDoc& doc = OpenBytes(Qrb(xml, groups));
    EXPECT_THAT(ColorsAt(doc, 20, 15), ElementsAre(kRed));
    EXPECT_THAT(temp.AllFiles(), ElementsAre(L"red.png", kPictureFolder + L"red.png"));
    EXPECT_EQ(WBASELIB::ListFolder(groupFolders).size(), 1U);
    EXPECT_EQ(files.GetBoardFiles(IdOf(doc)).size(), 1U);
    Close(doc);
    EXPECT_THAT(WBASELIB::ListFolder(groupFolders), IsEmpty());
    EXPECT_THAT(temp.AllFiles(), ElementsAre(L"red.png"));
}

TEST_F(QrbFile, MakesNoFolderForAGroupThatHoldsNoneOfTheFilesTheBoardNames) {
    // Pictures that each name a group of the file, which holds a file of another name only.
    std::string pictures;
    std::vector<Group> groups;
    for (int i = 0; i < 50; ++i) {
        const GUID guid = NewGuid();
        pictures += PictureXml(guid, L"a.png", {0, 0, 5, 5});
        // The GUID matches a picture but the file name does not, so knowing the group is not
        // enough to make a folder for it.
        groups.push_back({guid, "", {Record(28, 1, L"b.png")}});
    }
    const std::string xml =
        "<Doc Count='1' Width='40' Height='30'><Page Id='1'>" + pictures + "</Page></Doc>";

    CWBDoc& doc = OpenBytes(Qrb(xml, groups));
    EXPECT_EQ(doc.GetPage(1)->GetObjectCount(), 50U);
    EXPECT_EQ(WBASELIB::ListFolder(temp.Path(L"~zelo.tmp")).size(), 0U);
    EXPECT_EQ(files.GetBoardFiles(IdOf(doc)).size(), 0U);
}

TEST_F(QrbFile, NeitherAFileNorAPeerReachesTheUsersFolderThroughAKnownGuid) {
    temp.Write(L"home\\secret.txt", "the secret");
    CWBDoc& own = NewDoc();
    // Opening a local picture ties `kPages` to the user's own folder, `home`, which also holds a
    // file that was never put on the board.
    own.Open({.paths = {WritePicture(L"home\\1.png", kRed)}, .group = kPages});
    const std::string prying = "<Doc Count='1' Width='40' Height='30'><Page Id='1'><BG " +
                               Source(kPages, L"secret.txt") + "/>" + PictureXml(kPages, L"secret.txt") +
                               "</Page></Doc>";
    // The file uses the same GUID, names `secret.txt` on its page and brings records for `1.png`
    // and `new`. Nothing may be written to `home`, and closing this board may not delete anything
    // there.
    CWBDoc& opened = OpenBytes(Qrb(prying, {{kPages, "", {Record(28, 4, L"1.png"), Record(28, 4, L"new")}}}));
    EXPECT_EQ(Save(opened).find("the secret"), std::string::npos);
    Close(opened);
    EXPECT_THAT(ColorsAt(own, 20, 15), ElementsAre(kRed));
    EXPECT_THAT(temp.AllFiles(), ElementsAre(L"home\\1.png", L"home\\secret.txt"));

    // The same XML now goes to the board that does own the group, as a peer's would. Saving must
    // still leave out the file that the XML names.
    ASSERT_TRUE(own.FromXmlString(prying.c_str()));
    EXPECT_EQ(Save(own).find("the secret"), std::string::npos);
}

TEST_F(QrbFile, OpenedTwiceItShowsAndSavesOnBothBoardsWhicheverClosesFirst) {
    CWBDoc& source = OpenDoc({WritePicture(L"page.png", kRed)});
    InsertPicture(source, 1, WritePicture(L"picture.png", kBlue));
    const std::string bytes = Save(source);
    // The source is closed first, so the two boards opened next share the extracted folders with
    // each other alone.
    Close(source);
    // Both orders are tried, because the board that extracted the files may close before the one
    // that found them there.
    for (const int closed : {0, 1}) {
        CWBDoc* docs[] = {&OpenBytes(bytes), &OpenBytes(bytes)};
        Close(*docs[closed]);
        CWBDoc& left = *docs[1 - closed];
        EXPECT_EQ(Render(left)[0].At(5, 5), kRed);
        EXPECT_EQ(Render(left)[0].At(20, 15), kBlue);
        // Saving reads the extracted files again, so it shows that they are complete after the
        // other board has closed, not merely that a picture is still in memory.
        EXPECT_TRUE(Save(left) == bytes);
        Close(left);
        EXPECT_THAT(temp.AllFiles(), ElementsAre(L"page.png", L"picture.png"));
    }
}

// Records without a file name, as a peer's downloads have them.
TEST_F(QrbFile, KeepsAPeersPicturesAndPagesWithBackgroundsOfTheirOwn) {
    // These files go straight into the group folders, where the two records added below say they
    // are.
    WritePicture(kPagesFolder + L"3.png", kRed);
    WritePicture(kPagesFolder + L"extra.png", kBlack);
    WritePicture(kPictureFolder + L"a.png", kGreen);
    WritePicture(kPictureFolder + L"b.png", kBlue);
    CWBDoc* doc = &LoadDoc("<Doc Count='4' Width='40' Height='30'><BG Guid='" + ToUtf8(GuidToText(kPages)) +
                           "' Name='' ExName=''/><Page Id='1'>" + PictureXml(kPicture, L"b.png") +
                           "</Page><Page Id='2'><BG " + Source(kPicture, L"a.png") +
                           "/></Page><Page Id='4'><BG " + Source(kPages, L"extra.png") + "/></Page></Doc>");
    files.AddLocalDocFile(1, kPages, true, 0, temp.Path(kPagesFolder), {}, {}, {});
    files.AddLocalFile(1, kPicture, true, temp.Path(kPictureFolder), {});
    // The index counts from 0, so this is page 3, which has no element of its own in the XML. Page
    // 1 keeps an empty background, and the blue seen there comes from its picture.
    doc->SetPageBackgroundFile(kPages, 2, L"3.png");  // The first page's file has not arrived.
    // Taken after the background is set, so that the name has to survive both rounds.
    const std::string xml = doc->ToXmlString();

    for (int round = 0; round < 2; ++round) {
        doc = &Reopen(*doc);
        EXPECT_EQ(doc->ToXmlString(), xml);
        EXPECT_THAT(ColorsAt(*doc, 20, 15), ElementsAre(kBlue, kGreen, kRed, kBlack));
    }
}

TEST_F(QrbFile, StoresAPresentationOnceForAllItsSlides) {
    const std::string page =
        "var gMainDoc=[new hrefList,new hrefList,new hrefList];" + std::string(5000, ' ');
    CWBDoc* doc = &OpenDoc({temp.Write(L"talk.mht", page)});
    for (int round = 0; round < 2; ++round) {
        // The page is 5054 bytes long, so even two copies would exceed this bound, and one per
        // slide would exceed it further.
        EXPECT_LT(Save(*doc).size(), 2 * page.size());
        doc = &Reopen(*doc);
        EXPECT_EQ(doc->GetKind(), BoardKind::Presentation);
        // The last slide must lead to the same file as the others. If its path is not found, the
        // read cannot match `page`, and the test fails.
        EXPECT_EQ(ReadBytes(files.GetFilePath(doc->GetGuid(), doc->GetPage(3)->GetBgName()).value_or(L"")),
                  page);
    }
}

TEST_F(QrbFile, AFailedSaveLeavesTheFileThatWasThere) {
    const std::wstring path = temp.Write(L"board.qrb", "last week's work");
    // A board on which nothing has been opened cannot be saved, and the attempt must not touch the
    // existing file.
    EXPECT_FALSE(NewDoc().SaveQrb(path));

    // This takes no room on the disk, but the format's offsets cannot hold it.
    {
        // The handle shares with nobody, so the block closes it before the board needs to read the
        // file.
        const KernelHandle huge(CreateFileW(temp.Path(L"huge.bmp").c_str(), GENERIC_WRITE, 0, nullptr,
                                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        DWORD ignored = 0;
        constexpr DWORD kSetSparse = 0x900C4;
        DeviceIoControl(huge, kSetSparse, nullptr, 0, nullptr, 0, &ignored, nullptr);
        // One byte written at 0xFFFFFFF0 makes a file of 0xFFFFFFF1 bytes. That size fits in 32
        // bits with 14 to spare, but the 28-byte header alone already pushes the end past the
        // limit.
        ASSERT_TRUE(SetFilePointerEx(huge, {.QuadPart = 0xFFFFFFF0}, nullptr, FILE_BEGIN) &&
                    WriteFile(huge, "x", 1, &ignored, nullptr));
    }
    CWBDoc& doc = OpenDoc({});
    InsertPicture(doc, 1, temp.Path(L"huge.bmp"));
    EXPECT_FALSE(doc.SaveQrb(path));
    EXPECT_EQ(ReadBytes(path), "last week's work");
    // A failed save must not leave a partly written file beside the old one either.
    EXPECT_THAT(temp.AllFiles(), ElementsAre(L"board.qrb", L"huge.bmp"));

    // Without the huge picture the board can be saved, so the next failure comes from the missing
    // folder.
    doc.GetPage(1)->DeleteAllObjects();
    EXPECT_FALSE(doc.SaveQrb(temp.Path(L"no-folder\\board.qrb")));
    // A format value without a meaning of its own is saved as a board file, and this time the old
    // content is replaced.
    EXPECT_TRUE(doc.Export(BoardSaveFormat{77}, path, 0));
    EXPECT_TRUE(ReadBytes(path) == Qrb(doc.ToXmlString()));
}

// The system's list of processors claims a page of bytes and holds a few: a file that cannot be read whole.
TEST_F(QrbFile, AFileThatCannotBeReadWholeLeavesItsGroupEmptyAndTheOthersAreSaved) {
    const GUID cut = NewGuid();
    const std::string red = ReadBytes(WritePicture(L"pages\\1.png", kRed));
    const std::string green = ReadBytes(WritePicture(L"pages\\2.png", kGreen));
    const std::string blue = ReadBytes(WritePicture(L"blue.png", kBlue));
    CWBDoc& doc = NewDoc();
    doc.Open({.paths = {temp.Path(L"pages\\1.png"), temp.Path(L"pages\\2.png")}, .group = kPages});
    // The drive letter is where Wine shows the Unix root. The group is registered between the two
    // sound ones, so the test covers both what comes before it and what comes after.
    files.AddLocalFile(IdOf(doc), cut, false, L"Z:\\sys\\devices\\system\\cpu\\", L"online");
    files.AddLocalFile(IdOf(doc), kPicture, false, temp.Path(), L"blue.png");
    AddObject(doc, 1, PictureXml(kPicture, L"blue.png", {0, 0, 20, 15}));
    AddObject(doc, 2, PictureXml(cut, L"online", {0, 0, 20, 15}));
    const std::string xml = doc.ToXmlString();

    const size_t data = 28 + xml.size();
    const std::vector pages = {Record(data, red.size(), L"1.png"),
                               Record(data + red.size(), green.size(), L"2.png")};
    // The unreadable group adds nothing here: the third group's data starts right after the first
    // group's two records of 24 bytes each.
    const size_t next = data + red.size() + green.size() + pages[0].size() + pages[1].size();
    // `Qrb` gives a group without records the offset at which they would start, while saving
    // writes 0. The patch goes to the second of three entries, 56 bytes before the end, at +20
    // within it.
    std::string expected = Qrb(xml, {{kPages, red + green, pages},
                                     {cut, "", {}},
                                     {kPicture, blue, {Record(next, blue.size(), L"blue.png")}}});
    // Its entry names no table, and none of its bytes stay behind.
    expected = Patched(expected, expected.size() - 2 * 28 + 20, U32(0));
    const std::string saved = Save(doc);
    EXPECT_TRUE(saved == expected);
    CWBDoc& reopened = OpenBytes(saved);
    // The unreadable picture lay over this point on page 2, so the page's own green shows through
    // there.
    EXPECT_THAT(ColorsAt(reopened, 5, 5), ElementsAre(kBlue, kGreen));
    EXPECT_THAT(ColorsAt(reopened, 35, 25), ElementsAre(kRed, kGreen));
}

TEST_F(QrbFile, ABoardWithEverythingComesBackTheSameTwice) {
    CWBDoc* doc = &OpenDoc({WritePicture(L"文稿\\一.png", RGB(255, 250, 220), {400, 300}),
                            WritePicture(L"文稿\\二.png", RGB(220, 240, 255), {400, 300})});
    for (int type = 1; type <= 7; ++type) {
        // Shapes are 40 wide and 14 apart: type 1 starts at 14, and type 7 at 338 ends at 378,
        // inside the page's 400.
        const LONG left = 54 * type - 40;
        AddObject(*doc, 1,
                  "<Obj ID='" + std::to_string(type) + "' Type='" + std::to_string(type) +
                      "' LS='0' LW='4' LC='200' BC='65280' BS='0' FM='1'>" +
                      Corners({left, 20, left + 40, 110}) + "</Obj>");
    }
    // The two spaces in a row and the escaped angle brackets are there to be lost or changed if
    // the text is not written back exactly.
    AddObject(
        *doc, 1,
        "<Obj ID='8' Type='8' TC='0'><Font Name='宋体' Width='0' Height='-24' Weight='400' Underline='0' "
        "StrikeOut='0' CharSet='0'/><Text>白板  &lt;ZELO&gt;</Text>" +
            Corners({20, 140, 260, 200}) + "</Obj>");
    AddObject(*doc, 2, "<Obj ID='9' Type='9' X='60' Y='60'/>");
    // Both pictures have the same file name but come from different folders. Their colours show
    // whether saving and opening keep them apart.
    InsertPicture(*doc, 1, WritePicture(L"照片.png", kBlue), {200, 200, 280, 260});
    InsertPicture(*doc, 2, WritePicture(L"other\\照片.png", kRed), {200, 200, 280, 260});
    const std::string xml = doc->ToXmlString();
    const auto pages = Render(*doc);
    EXPECT_THAT(ColorsAt(*doc, 240, 230), ElementsAre(kBlue, kRed));

    for (int round = 0; round < 2; ++round) {
        doc = &Reopen(*doc);
        EXPECT_EQ(doc->ToXmlString(), xml);
        const auto again = Render(*doc);
        // Each round is compared with the first rendering, not with the round before, so small
        // changes cannot add up unseen. `at` throws if a page has been lost.
        for (size_t i = 0; i < pages.size(); ++i) EXPECT_EQ(again.at(i).CountDifferences(pages[i]), 0);
    }
}

}  // namespace
