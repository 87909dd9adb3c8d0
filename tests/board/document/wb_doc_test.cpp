/*
 * Opens documents through the fixture and checks them mainly by their XML, their page colours and
 * the file records they leave. A document starts from paths, a host's group or XML, and each
 * source has its own answer to bad input: most unreadable files give one blank page, while a
 * refused element leaves the document as it was. Pictures are found through the shared file
 * manager, so a group has to be registered there before its backgrounds can be drawn.
 */
#include "board/document/doc_fixture.h"
#include "board/document/picture_file.h"
#include "zelo/bk_color.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using Document = DocFixture;

constexpr GUID kGroup = {0xAAAAAAAA, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
// Compared as a whole string, so a change in the order or spacing of the attributes fails the
// tests that use it.
constexpr char kBlank[] = R"(<Doc Count="1" Width="800" Height="1024" Type="1">)"
                          R"(<BG Guid="{00000000-0000-0000-0000-000000000000}" Name="" ExName="" />)"
                          R"(<Page Id="1" /></Doc>)";

TEST_F(Document, WhatCannotBeReadOpensAsOneBlankPageButABrokenBoardFileFails) {
    EXPECT_EQ(OpenDoc({}).ToXmlString(), kBlank);
    // In the fourth name the dot belongs to the folder, so the file itself has no extension. The
    // last is a web page whose text lists no slides.
    for (const wchar_t* name : {L"a.txt", L"a.png", L"no-dot", L"a.qrb\\b", L"no-slides.mht"}) {
        EXPECT_EQ(OpenDoc({temp.Write(name, "var gMainDoc;")}).ToXmlString(), kBlank) << name;
    }
    EXPECT_FALSE(NewDoc().Open({.paths = {temp.Write(L"broken.QRB", "QRB ")}}));
}

// The page size is the first picture's 40 by 30, though the second is 90 by 90. The name is split
// at its last dot, which leaves "扫描.1" and "PNG" with its capitals.
TEST_F(Document, PicturesBecomePagesOfTheFirstOnesSize) {
    CWBDoc& doc = NewDoc();
    const std::vector paths = {WritePicture(L"out\\扫描.1.PNG", kRed),
                               WritePicture(L"out\\2.png", kBlue, {90, 90})};
    ASSERT_TRUE(doc.Open({L"Report", paths, true, kGroup, L"pdf"}));
    EXPECT_EQ(doc.ToXmlString(),
              R"(<Doc Count="2" Width="40" Height="30" Type="1">)"
              R"(<BG Guid="{AAAAAAAA-0001-0002-0304-05060708090A}" Name="扫描.1" ExName="PNG" />)"
              R"(<Page Id="1" /><Page Id="2" /></Doc>)");
    EXPECT_THAT(ColorsAt(doc, 35, 25), ElementsAre(kRed, kBlue));
    // A group of pictures is recorded by its folder with an empty file name, whereas the single
    // picture below is recorded under its own name.
    const FileTransferRecord record = files.GetBoardFiles(1).at(0);
    EXPECT_EQ(
        std::tie(record.folder, record.fileName, record.documentName, record.extension, record.fileCount),
        std::make_tuple(temp.Path(L"out\\"), L"", L"Report", L"pdf", 2));
    // The paths were opened with the flag set to true, so closing deletes the pictures. The one
    // opened by its path alone has to outlive its document.
    Close(doc);
    EXPECT_FALSE(Exists(paths[0]));

    const std::wstring own = WritePicture(L"own.png", kRed);
    CWBDoc& single = OpenDoc({own});
    EXPECT_EQ(files.GetBoardFiles(2).at(0).fileName, L"own.png");
    Close(single);
    EXPECT_TRUE(Exists(own));
}

// Each "new hrefList" in the text counts as a slide, so two give two pages. A page with none still
// gets one.
TEST_F(Document, AWebPageHasAPagePerSlideAndNoSize) {
    const CWBDoc& doc = OpenDoc({temp.Write(L"talk.MHT", "var gMainDoc=[new hrefList,new hrefList];")});
    EXPECT_EQ(doc.GetKind(), BoardKind::Presentation);
    EXPECT_EQ(doc.GetSize(), SIZE{});
    ASSERT_EQ(doc.GetPageCount(), 2);
    EXPECT_EQ(doc.GetPage(2)->GetBgName(), L"talk.MHT");
    EXPECT_EQ(OpenDoc({temp.Write(L"plain.html", "<html>")}).GetPageCount(), 1);
}

TEST_F(Document, AHostsGroupGetsItsBackgroundsAsTheyArriveAndKeepsThemOverAReload) {
    SharedFileInfo info{.groupGuid = kGroup, .documentName = L"talk", .width = 40, .height = 30};
    std::ranges::fill(info.extension, L'x');  // Unterminated.
    CWBDoc& doc = NewDoc();
    // The file count is still zero here, and a group without files is refused.
    EXPECT_FALSE(doc.InitFromInfo(info));
    info.fileCount = 3;
    ASSERT_TRUE(doc.InitFromInfo(info));
    EXPECT_THAT(doc.ToXmlString(), HasSubstr(R"(Name="talk" ExName="xxxxxxxxxxxxxxxxxx" />)"));

    const std::wstring path = WritePicture(L"pages\\2.png", kRed);
    files.AddLocalDocFile(1, kGroup, true, 3, FolderOf(path), {}, {}, {});
    doc.SetBkColor(kGreen);
    // Only one of these calls gives a page a picture that can be drawn. The first names another
    // group, index 2 is no picture, and index 3 is past the end, since indexes start at 0 and
    // there are three pages. Setting index 1 twice must be harmless. Pages 1 and 3 therefore stay
    // green and page 2 turns red.
    doc.SetPageBackgroundFile(NewGuid(), 0, path);
    doc.SetPageBackgroundFile(kGroup, 1, path);
    doc.SetPageBackgroundFile(kGroup, 1, path);
    doc.SetPageBackgroundFile(kGroup, 2, temp.Write(L"pages\\3.png", "no picture"));
    doc.SetPageBackgroundFile(kGroup, 3, path);
    EXPECT_THAT(ColorsAt(doc, 20, 15), ElementsAre(kGreen, kRed, kGreen));

    const GUID pasted = NewGuid();
    files.AddLocalFile(1, pasted, true, temp.Path(), FileNameOf(WritePicture(L"pasted.png", kBlue)));
    AddObject(doc, 1, PictureXml(pasted, L"pasted.png"));
    // Loading the document's own XML replaces its pages, yet the red background has to survive
    // without the host sending it again, and so does the green behind page 3.
    ASSERT_TRUE(doc.FromXmlString(doc.ToXmlString().c_str()));
    EXPECT_THAT(ColorsAt(doc, 20, 15), ElementsAre(kBlue, kRed, kGreen));

    // A group without a height has no page size to draw pictures in, so it becomes a presentation.
    info.height = 0;
    CWBDoc& presentation = NewDoc();
    presentation.InitFromInfo(info);
    EXPECT_EQ(presentation.GetKind(), BoardKind::Presentation);
}

TEST_F(Document, ARefusedElementChangesNothing) {
    CWBDoc& doc = OpenDoc({});
    std::string deep = "<Doc Count='1' Width='1' Height='1'>";
    // The elements are never closed. A parser that called itself for each level could exhaust the
    // stack here instead of returning false.
    for (int i = 0; i < 100000; ++i) deep += "<a>";
    for (const char* xml : {"<Doc Width='1' Height='1'/>", "<Doc Count='0' Width='1' Height='1'/>",
                            "<Doc Count='65536' Width='1' Height='1'/>", "<Doc Count='2' Height='1'/>",
                            "<Doc Count='2' Width='1'/>", "<Doc Count='2' Width='-1' Height='1'/>",
                            "<Doc Count='2' Width='1' Height='-1'/>", "", deep.c_str()}) {
        EXPECT_FALSE(doc.FromXmlString(xml));
        EXPECT_EQ(doc.ToXmlString(), kBlank);
    }
}

// Count makes three pages before any is read. Page 2 gets its stamp, Id 0 is broken and stops the
// reading, so page 3 exists but stays empty. The background without ExName is not written back,
// although its Guid is still taken as the document's.
TEST_F(Document, ReadsPagesUpToTheFirstBrokenOne) {
    const std::string stamp = R"(<Obj ID="1" Type="9" X="1" Y="2" />)";
    const CWBDoc& doc = LoadDoc(
        "<Doc Count='3' Width='8' Height='6'><BG Guid='{AAAAAAAA-0001-0002-0304-"
        "05060708090A}' Name='lacks ExName'/><Page Id='2'>" +
        stamp + "</Page><Page Id='0'/><Page Id='3'>" + stamp + "</Page></Doc>");
    EXPECT_EQ(doc.ToXmlString(),
              R"(<Doc Count="3" Width="8" Height="6" Type="1"><Page Id="1" /><Page Id="2">)" + stamp +
                  R"(</Page><Page Id="3" /></Doc>)");
    EXPECT_EQ(doc.GetGuid(), kGroup);
}

TEST_F(Document, KeepsALongNameWhateverItsLengthInUtf8) {
    // Each of the 258 characters takes three bytes in UTF-8, 774 in all, so a limit counted in
    // bytes would cut the name.
    const std::string name = ToUtf8(std::wstring(258, L'名'));
    const std::string xml = R"(<Doc Count="1" Width="8" Height="6" Type="2"><BG Guid=")" +
                            ToUtf8(GuidToText(kGroup)) + R"(" Name=")" + name +
                            R"(" ExName="ppt" /><Page Id="1" /></Doc>)";
    EXPECT_EQ(LoadDoc(xml).ToXmlString(), xml);
}

TEST_F(Document, APagesOwnBackgroundNeedsAPlainName) {
    // These would lead out of the group's folder, to a drive's current folder, to the folder
    // itself, and to a device, which Windows recognises even with an extension.
    for (const wchar_t* name : {L"..\\a.png", L"C:a.png", L".", L"nul.png"}) {
        const CWBDoc& doc = LoadDoc("<Doc Count='1' Width='8' Height='6'><Page Id='1'><BG " +
                                    Source(kGroup, name) + "/></Page></Doc>");
        EXPECT_FALSE(doc.GetPage(1)->GetBackground()) << name;
    }
}

TEST(BoardFunctions, KnowTheirExtensionsAndColours) {
    // Extensions are given without their dot and matched in either case. "tiff" is known but "tif"
    // is not.
    for (const wchar_t* extension : {L"JPG", L"qrb", L"tiff"}) EXPECT_TRUE(IsPictureFile(extension));
    for (const wchar_t* extension : {L"", L"tif", L".png", L"a.png"}) EXPECT_FALSE(IsPictureFile(extension));
    EXPECT_EQ(BkColorFromIndex(5), kBlack);
    EXPECT_FALSE(BkColorFromIndex(-1) || BkColorFromIndex(6) || BkColorToIndex(kRed));
    EXPECT_EQ(BkColorToIndex(0xEBFAFA), 2);
}

}  // namespace
