#include <cstring>

#include "board/document/bmp_file.h"
#include "board/document/doc_fixture.h"
#include "board/document/qrb_bytes.h"
#include "board/objects/picture_formats/picture_formats.h"
#include "support/doc_frames.h"
#include "support/full_disk.h"
#include "support/linux_program.h"
#include "support/picture_bytes.h"

namespace {

using qrb_bytes::Qrb;
using testing::ElementsAre;
using testing::HasSubstr;
using namespace std::string_literals;

class PageExport : public DocFixture {
protected:
    // Red and green pages with a blue square near the top left corner. Their rows need padding, and more
    // than one band.
    CWBDoc& TwoPages() {
        CWBDoc& doc =
            OpenDoc({WritePicture(L"in\\1.png", kRed, {801, 600}), WritePicture(L"in\\2.png", kGreen)});
        for (const int page : {1, 2}) {
            AddObject(doc, page,
                      "<Obj ID='1' Type='5' LS='0' LW='1' LC='0' BC='16711680' BS='0' FM='2'>" +
                          Corners({10, 30, 30, 50}) + "</Obj>");
        }
        return doc;
    }

    // Pages of that size, each with a picture of the file at each frame.
    CWBDoc& PagesShowing(const std::wstring& path, int pages, SIZE size, std::initializer_list<RECT> frames) {
        CWBDoc& doc = NewDoc();
        const GUID group = NewGuid();
        EXPECT_TRUE(files.AddLocalFile(IdOf(doc), group, false, FolderOf(path), FileNameOf(path)));
        std::string xml = "<Doc Count='" + std::to_string(pages) + "' Width='" + std::to_string(size.cx) +
                          "' Height='" + std::to_string(size.cy) + "'>";
        for (int i = 1; i <= pages; ++i) {
            xml += "<Page Id='" + std::to_string(i) + "'>";
            for (const RECT& frame : frames) xml += PictureXml(group, FileNameOf(path), frame);
            xml += "</Page>";
        }
        EXPECT_TRUE(doc.FromXmlString((xml + "</Doc>").c_str()));
        return doc;
    }
};

TEST_F(PageExport, BothFormatsHoldEveryPageAtEveryRotation) {
    struct Case {
        int rotation;
        const char* size;
        const char* square;
    };
    CWBDoc& doc = TwoPages();
    for (const Case& row : {Case{0, "801x600", "20,40"}, Case{90, "600x801", "560,20"},
                            Case{-180, "801x600", "781,560"}, Case{-90, "600x801", "40,781"}}) {
        SCOPED_TRACE(row.rotation);
        ASSERT_TRUE(doc.Export(BoardSaveFormat::Tiff, temp.Path(L"白板.tif"), row.rotation));
        ASSERT_TRUE(doc.Export(BoardSaveFormat::Bmp, temp.Path(L"白板.bmp"), row.rotation));
        std::string pages = std::string(row.size) + " 0000FF FF0000;";
        pages.append(row.size).append(" 0000FF 00FF00;");
        const std::string format = std::string("%wx%h %[hex:p{") + row.square + "}] %[hex:p{300,300}];";
        EXPECT_EQ(RunLinuxProgram(
                      {"convert", LinuxPath(temp.Path(L"白板.tif")), LinuxPath(temp.Path(L"白板\\白板0.bmp")),
                       LinuxPath(temp.Path(L"白板\\白板1.bmp")), "-depth", "8", "-format", format, "info:"}),
                  pages + pages);
    }
    const std::string info = RunLinuxProgram({"tiffinfo", LinuxPath(temp.Path(L"白板.tif"))});
    for (const char* line : {"Resolution: 96, 96 pixels/inch", "Bits/Sample: 8", "Compression Scheme: None",
                             "RGB color", "Samples/Pixel: 3", "Rows/Strip: 1", "single image plane"}) {
        EXPECT_THAT(info, HasSubstr(line));
    }
}

TEST_F(PageExport, TheLastPixelOfEveryTiffRowIsInOrderToo) {
    CWBDoc& doc = LoadDoc("<Doc Count='1' Width='4' Height='2'/>");
    doc.SetBkColor(RGB('r', 'g', 'b'));
    ASSERT_TRUE(doc.ExportTiff(temp.Path(L"a.tif"), 0));
    EXPECT_EQ(RunLinuxProgram({"convert", LinuxPath(temp.Path(L"a.tif")), "rgb:-"}),
              "rgbrgbrgbrgbrgbrgbrgbrgb");
}

TEST_F(PageExport, TextsStayUprightAndInPlace) {
    CWBDoc& doc = LoadDoc("<Doc Count='1' Width='100' Height='100'/>");
    AddObject(
        doc, 1,
        "<Obj ID='8' Type='8' TC='0'><Font Name='Tahoma' Width='0' Height='-24' Weight='400' Underline='0' "
        "StrikeOut='0' CharSet='0'/><Text>Up</Text>" +
            Corners({10, 10, 90, 50}) + "</Obj>");
    const auto upright = Render(doc);
    EXPECT_LT(upright[0].Count(kWhite), 100 * 100);
    for (const int rotation : {90, 180, 270})
        EXPECT_EQ(Render(doc, rotation)[0].CountDifferences(upright[0]), 0);
}

TEST_F(PageExport, OnlyTheLastComponentOfThePathHasAnExtension) {
    CWBDoc& doc = LoadDoc("<Doc Count='2' Width='4' Height='2'/>");
    ASSERT_TRUE(doc.ExportBmp(temp.Path(L"v1.0\\new\\b"), 0));
    ASSERT_TRUE(doc.ExportBmp(temp.Path(L"v1.0/new/b"), 0));
    EXPECT_THAT(temp.AllFiles(), ElementsAre(L"v1.0\\new\\b\\b0", L"v1.0\\new\\b\\b1"));
}

TEST_F(PageExport, AFailureIsReportedAndLeavesWhatWasThere) {
    const std::wstring tiff = temp.Write(L"a.tif", "old");
    const std::wstring bmp = temp.Write(L"a\\a1.bmp", "old");
    temp.Write(L"a\\a0.bmp", "old");
    for (const std::string size : {"Width='0' Height='0'", "Width='2147483647' Height='2147483647'",
                                   "Width='30000' Height='30000'", "Width='1' Height='9000000'"}) {
        CWBDoc& doc = LoadDoc("<Doc Count='2' " + size + "/>");
        EXPECT_FALSE(doc.ExportTiff(tiff, 0) || doc.ExportBmp(temp.Path(L"a.bmp"), 90)) << size;
    }
    EXPECT_FALSE(NewDoc().ExportTiff(tiff, 0) || NewDoc().ExportBmp(temp.Path(L"a.bmp"), 0));
    {
        const CFile viewers[] = {CFile::OpenForReading(tiff), CFile::OpenForReading(bmp)};
        CWBDoc& doc = LoadDoc("<Doc Count='2' Width='4' Height='2'/>");
        EXPECT_FALSE(doc.ExportTiff(tiff, 0) || doc.ExportBmp(temp.Path(L"a.bmp"), 0));
    }
    // The first page was written before the second could not be, and gave way again.
    EXPECT_EQ(ReadBytes(tiff) + ReadBytes(temp.Path(L"a\\a0.bmp")) + ReadBytes(bmp), "oldoldold");
    EXPECT_THAT(temp.AllFiles(), ElementsAre(L"a.tif", L"a\\a0.bmp", L"a\\a1.bmp"));

    DeleteFileW(temp.Path(L"a\\a0.bmp").c_str());
    {
        const CFile viewer = CFile::OpenForReading(bmp);
        EXPECT_FALSE(LoadDoc("<Doc Count='2' Width='4' Height='2'/>").ExportBmp(temp.Path(L"a.bmp"), 0));
    }
    EXPECT_THAT(temp.AllFiles(), ElementsAre(L"a.tif", L"a\\a1.bmp"));
}

// So that the user hears that the board is too large, rather than that it could not be saved.
TEST_F(PageExport, APageTooLargeForOneBitmapIsTooLargeToExportAndAPageWithoutSizeFails) {
    const std::pair<const char*, SaveResult::Outcome> sizes[] = {
        {"Width='65536' Height='1'", SaveResult::TooCostly},
        {"Width='1' Height='65536'", SaveResult::TooCostly},
        {"Width='7072' Height='7071'", SaveResult::TooCostly},  // 50,006,112 pixels.
        {"Width='2147483647' Height='2147483647'", SaveResult::TooCostly},
        {"Width='0' Height='0'", SaveResult::Failed},
        {"Width='65535' Height='1'", SaveResult::Saved},
    };
    for (const auto& [size, outcome] : sizes) {
        CWBDoc& doc = LoadDoc("<Doc Count='1' " + std::string(size) + "/>");
        for (const BoardSaveFormat format : {BoardSaveFormat::Bmp, BoardSaveFormat::Tiff}) {
            SCOPED_TRACE(testing::Message() << size << ", format " << static_cast<int>(format));
            const TempFolder out;
            EXPECT_EQ(doc.Export(format, out.Path(L"b.bmp"), 0).outcome, outcome);
            EXPECT_EQ(out.AllFiles().size(), outcome == SaveResult::Saved ? 1U : 0U);
        }
    }
}

// One pixel to the page unit, at the screen's 32 bits per pixel, behind the 54 bytes of the headers.
constexpr uint64_t kBmpPageBytes = 54 + 800 * 4 * 1024;

TEST_F(PageExport, IsRefusedBeforeItStartsWhenItsPagesWouldNotFitOnTheDisk) {
    struct Case {
        BoardSaveFormat format;
        uint64_t room;
        SaveResult::Outcome outcome;
    };
    CWBDoc& doc = LoadDoc("<Doc Count='3' Width='800' Height='1024'/>");
    for (const Case& row : {Case{BoardSaveFormat::Bmp, 3 * kBmpPageBytes - 1, SaveResult::TooLarge},
                            Case{BoardSaveFormat::Tiff, 3 * 800 * 3 * 1024, SaveResult::TooLarge},
                            Case{BoardSaveFormat::Bmp, 3 * kBmpPageBytes, SaveResult::Saved},
                            Case{BoardSaveFormat::Tiff, 3 * kBmpPageBytes, SaveResult::Saved}}) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(row.format) << ", " << row.room << " bytes free");
        const TempFolder out;
        const bool bmp = row.format == BoardSaveFormat::Bmp;
        {
            const ReportedFreeSpace disk(row.room);
            EXPECT_EQ(doc.Export(row.format, out.Path(bmp ? L"b.bmp" : L"b.tif"), 90).outcome, row.outcome);
        }
        const bool saved = row.outcome == SaveResult::Saved;
        EXPECT_EQ(out.AllFiles().size(), saved ? (bmp ? 3 : 1) : 0);
        EXPECT_EQ(Exists(out.Path(L"b")), bmp && saved);
    }
}

TEST_F(PageExport, IsRefusedWhenItWouldWriteMorePagesThanAFileOrAnyoneCanTake) {
    // The whole lying board file: its header and its text.
    const std::string xml = "<Doc Count=\"65535\" Width=\"800\" Height=\"1024\" Type=\"1\"></Doc>";
    CWBDoc& doc = NewDoc();
    ASSERT_TRUE(doc.Open({.paths = {temp.Write(L"lie.qrb", Qrb(xml))}}));
    ASSERT_EQ(doc.GetPageCount(), 65535);
    const ReportedFreeSpace disk(UINT64_MAX);
    for (const BoardSaveFormat format : {BoardSaveFormat::Bmp, BoardSaveFormat::Tiff}) {
        EXPECT_EQ(doc.Export(format, temp.Path(L"out\\lie.tiff"), 0).outcome, SaveResult::TooCostly);
    }
    // 800 x 1024 pixels, three bytes each, on 2,000 pages: more than the format's 4 GB.
    CWBDoc& fewer = LoadDoc("<Doc Count='2000' Width='800' Height='1024'/>");
    EXPECT_EQ(fewer.Export(BoardSaveFormat::Tiff, temp.Path(L"out\\fewer.tiff"), 0).outcome,
              SaveResult::TooCostly);
    EXPECT_THAT(temp.AllFiles(), ElementsAre(L"lie.qrb"));
}

// Each page costs its drawing and its pixels, and a file of its own a look through those made before it, so
// the smallest of board files can ask for an export of minutes.
TEST_F(PageExport, IsRefusedBeforeItStartsWhenItsPagesWouldTakeTooLong) {
    struct Case {
        BoardSaveFormat format;
        int pages;
        int side;
        SaveResult::Outcome outcome;
    };
    const ReportedFreeSpace disk(UINT64_MAX);
    for (const Case& row : {Case{BoardSaveFormat::Bmp, 5000, 8, SaveResult::TooCostly},
                            Case{BoardSaveFormat::Bmp, 130, 4000, SaveResult::TooCostly},
                            Case{BoardSaveFormat::Bmp, 300, 8, SaveResult::Saved},
                            Case{BoardSaveFormat::Tiff, 200, 8, SaveResult::Saved}}) {
        SCOPED_TRACE(testing::Message() << row.pages << " pages of " << row.side);
        const std::string side = std::to_string(row.side);
        const std::string xml =
            "<Doc Count='" + std::to_string(row.pages) + "' Width='" + side + "' Height='" + side + "'/>";
        CWBDoc& doc = NewDoc();
        ASSERT_TRUE(doc.Open({.paths = {temp.Write(L"board.qrb", Qrb(xml))}}));
        const TempFolder out;
        EXPECT_EQ(doc.Export(row.format, out.Path(L"b.bmp"), 0).outcome, row.outcome);
        const bool saved = row.outcome == SaveResult::Saved;
        const size_t pageFiles = row.format == BoardSaveFormat::Bmp ? row.pages : 1;
        EXPECT_EQ(out.AllFiles().size(), saved ? pageFiles : 0);
        Close(doc);
    }
}

// A metafile is played whole at each draw, wherever it is clipped.
TEST_F(PageExport, PlaysEachMetafileOnceHoweverManyBandsShowIt) {
    // Two bands of the export, the second of 306 rows.
    CWBDoc& doc = LoadDoc("<Doc Count='1' Width='1000' Height='4500'/>");
    const std::wstring path = temp.Write(L"red.emf", RecordedEmf());
    const GUID group = InsertPicture(doc, 1, path, {0, 0, 100, 100});
    InsertPicture(doc, 1, path, {0, 0, 1000, 4400});
    AddObject(doc, 1,
              "<Obj ID='1' Type='5' LS='0' LW='1' LC='0' BC='16711680' BS='0' FM='2'>" +
                  Corners({10, 4300, 30, 4320}) + "</Obj>");
    CWBPage& page = *doc.GetPage(1);
    page.SetBackground(group, FileNameOf(path), 0, 0, false);
    const auto& objects = page.GetObjects();
    const auto* corner = dynamic_cast<const CPicObject*>(objects[0].get());
    const auto* whole = dynamic_cast<const CPicObject*>(objects[1].get());
    ASSERT_TRUE(corner && whole);

    for (const int rotation : {0, 90}) {
        SCOPED_TRACE(rotation);
        const uint64_t before[] = {page.GetBackground()->GetDrawCount(), corner->GetDrawCount(),
                                   whole->GetDrawCount()};
        const auto rendered = Render(doc, rotation);
        ASSERT_EQ(rendered.size(), 1U);
        EXPECT_EQ(page.GetBackground()->GetDrawCount() - before[0], 1U);
        EXPECT_EQ(corner->GetDrawCount() - before[1], 1U);
        // A turned page plays it in each band that shows it.
        EXPECT_EQ(whole->GetDrawCount() - before[2], rotation == 0 ? 1U : 2U);
        // The square lies over the pictures.
        const POINT square = rotation == 0 ? POINT{20, 4310} : POINT{4500 - 4310, 20};
        EXPECT_EQ(rendered[0].At(square.x, square.y), kBlue);
    }
}

// Each page decodes its pictures again. Here one that is priced at most of a second lies on every page: 400
// of them would keep the whiteboard waiting for minutes, 3 do not.
TEST_F(PageExport, IsRefusedBeforeItStartsWhenDecodingItsPicturesWouldTakeTooLong) {
    using wire::U16;
    using wire::U32;
    std::string gif = "GIF89a" + U16(1) + U16(1) + "\x80\0\0\0\0\0\xFF\xFF\xFF,"s + U32(0) + U16(1) + U16(1) +
                      "\0\2\2\x44\1"s;
    for (int i = 0; i < 450'000; ++i) gif += "\1\0"s;  // Sub-blocks of a byte each.
    gif += "\0;"s;
    const auto price = PriceDecoding(AsBytes(gif));
    ASSERT_TRUE(price);
    ASSERT_GT(price->work, 800'000'000U);
    const std::wstring path = temp.Write(L"slow.gif", gif);
    const ReportedFreeSpace disk(UINT64_MAX);
    for (const int pages : {400, 3}) {
        SCOPED_TRACE(pages);
        CWBDoc& doc = PagesShowing(path, pages, {40, 30}, {{10, 10, 30, 20}});
        const TempFolder out;
        const SaveResult::Outcome expected = pages == 3 ? SaveResult::Saved : SaveResult::TooCostly;
        EXPECT_EQ(doc.Export(BoardSaveFormat::Bmp, out.Path(L"b.bmp"), 0).outcome, expected);
        EXPECT_EQ(doc.Export(BoardSaveFormat::Tiff, out.Path(L"b.tif"), 0).outcome, expected);
        EXPECT_EQ(out.AllFiles().size(), pages == 3 ? 4U : 0U);
    }
}

// An export draws a page as a paint of its own would, on a grace of its own: a paint of the screen that
// left some out and spent the page's grace does not leave the export without it, nor make it fail.
TEST_F(PageExport, DrawsAPageThatAPaintShowsInPartOnAGraceOfItsOwn) {
    CWBDoc& doc = LoadDoc("<Doc Count='1' Width='800' Height='600'/>");
    const std::wstring path = temp.Write(L"busy.emf", RecordedEmf(150'000));
    for (LONG i = 0; i < 10; ++i) InsertPicture(doc, 1, path, {i * 80, 0, i * 80 + 80, 600});
    const CWBPage& page = *doc.GetPage(1);
    const auto drawn = [&] {
        uint64_t draws = 0;
        for (const CPicObject* picture : page.GetPictures()) draws += picture->GetDrawCount();
        return draws;
    };
    {
        const Canvas view({800, 600});
        Gdiplus::Graphics graphics(view.Dc());
        ASSERT_FALSE(page.DrawShapes(&graphics, view.Dc(), {}, {0, 0, 800, 600}));
    }
    const ReportedFreeSpace disk(UINT64_MAX);
    for (const BoardSaveFormat format : {BoardSaveFormat::Tiff, BoardSaveFormat::Bmp}) {
        SCOPED_TRACE(static_cast<int>(format));
        const TempFolder out;
        const uint64_t before = drawn();
        EXPECT_EQ(doc.Export(format, out.Path(L"busy.tif"), 0).outcome, SaveResult::Saved);
        EXPECT_EQ(out.AllFiles().size(), 1U);
        EXPECT_GE(drawn(), before + 1);
        EXPECT_LT(drawn(), before + page.GetPictures().size());
    }
}

// Each page plays its metafiles and draws its objects, which the price counts as a paint does: sixty pages
// of these two take more than a minute, one does not.
TEST_F(PageExport, IsRefusedBeforeItStartsWhenDrawingItsPagesWouldTakeTooLong) {
    const std::wstring path = temp.Write(L"busy.emf", RecordedEmf(150'000));
    const ReportedFreeSpace disk(UINT64_MAX);
    for (const int pages : {60, 1}) {
        SCOPED_TRACE(pages);
        CWBDoc& doc = PagesShowing(path, pages, {800, 600}, {{0, 0, 80, 600}, {400, 0, 480, 600}});
        const TempFolder out;
        const bool fits = pages == 1;
        const SaveResult::Outcome expected = fits ? SaveResult::Saved : SaveResult::TooCostly;
        EXPECT_EQ(doc.Export(BoardSaveFormat::Tiff, out.Path(L"b.tif"), 0).outcome, expected);
        EXPECT_EQ(doc.Export(BoardSaveFormat::Bmp, out.Path(L"b.bmp"), 0).outcome, expected);
        EXPECT_EQ(out.AllFiles().size(), fits ? 2U : 0U);
        // Both exports played both.
        for (const CPicObject* picture : doc.GetPage(1)->GetPictures())
            EXPECT_EQ(picture->GetDrawCount(), fits ? 2U : 0U);
        Close(doc);
    }
}

// A turned page is priced as it is drawn: a quarter turn lays the level edges of these rectangles across the
// rows that the platform sorts a fill's edges on. Such a page took 1 ms to draw upright and 0.16 s turned,
// so that an export of these that went ahead would take half a minute; with three times as many rectangles
// each page would take 2.5 s turned, and the picture would be left out.
TEST_F(PageExport, IsRefusedBeforeItStartsWhenDrawingItsPagesTurnedWouldTakeTooLong) {
    constexpr int kPages = 150;
    const std::wstring path = temp.Write(L"flat.emf", EmfFillingRectangles(200, 14, 1));
    const ReportedFreeSpace disk(UINT64_MAX);
    CWBDoc& doc = PagesShowing(path, kPages, {1000, 40}, {{0, 0, 1000, 40}});
    struct Case {
        BoardSaveFormat format;
        int rotation;
        SaveResult::Outcome outcome;
    };
    for (const Case& row :
         {Case{BoardSaveFormat::Tiff, 0, SaveResult::Saved}, Case{BoardSaveFormat::Bmp, 0, SaveResult::Saved},
          Case{BoardSaveFormat::Tiff, 90, SaveResult::TooCostly},
          Case{BoardSaveFormat::Bmp, 90, SaveResult::TooCostly},
          Case{BoardSaveFormat::Tiff, -270, SaveResult::TooCostly}}) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(row.format) << " at " << row.rotation);
        const TempFolder out;
        const bool bmp = row.format == BoardSaveFormat::Bmp;
        const CPicObject& picture = *doc.GetPage(1)->GetPictures().front();
        const uint64_t draws = picture.GetDrawCount();
        // One that went ahead took minutes: the rest would too.
        ASSERT_EQ(doc.Export(row.format, out.Path(bmp ? L"b.bmp" : L"b.tif"), row.rotation).outcome,
                  row.outcome);
        const bool saved = row.outcome == SaveResult::Saved;
        const size_t pageFiles = bmp ? kPages : 1;
        EXPECT_EQ(out.AllFiles().size(), saved ? pageFiles : 0);
        EXPECT_EQ(picture.GetDrawCount() - draws, saved ? 1U : 0U);
    }
}

TEST_F(PageExport, KeepsNoPictureDecoded) {
    CWBDoc& doc = OpenDoc({WritePicture(L"a.png", kRed)});
    EXPECT_THAT(ColorsAt(doc, 20, 15), ElementsAre(kRed));
    DeleteFileW(temp.Path(L"a.png").c_str());
    EXPECT_THAT(ColorsAt(doc, 20, 15), ElementsAre(kWhite));
}

TEST_F(PageExport, AFullDiskLeavesWhatWasThereInEveryFormat) {
    CWBDoc& doc = OpenDoc({WritePicture(L"in.png", kRed, {200, 200})});
    InsertPicture(doc, 1, temp.Write(L"large.bmp", std::string(100'000, 'x')));
    const std::wstring targets[] = {temp.Write(L"a.qrb", "old"), temp.Write(L"a.tif", "old"),
                                    temp.Write(L"a\\a0.bmp", "old")};
    const auto before = temp.AllFiles();
    {
        const FullDisk full(90'000);
        EXPECT_FALSE(doc.SaveQrb(targets[0]));
        EXPECT_FALSE(doc.ExportTiff(targets[1], 0));
        EXPECT_FALSE(doc.ExportBmp(temp.Path(L"a.bmp"), 0));
        EXPECT_FALSE(doc.ExportBmp(temp.Path(L"new\\a.bmp"), 0));
    }
    for (const std::wstring& target : targets) EXPECT_EQ(ReadBytes(target), "old");
    EXPECT_EQ(temp.AllFiles(), before);
    EXPECT_FALSE(Exists(temp.Path(L"new\\a")));
}

TEST(BmpFile, HasAColourTableWhereTheDepthNeedsOneAndFailsOnARefusedWrite) {
    const TempFolder temp;
    const WORD rows[] = {0x0080, 0x0040};
    const CBitmap bitmap(CreateBitmap(2, 2, 1, 1, rows));
    ASSERT_TRUE(WriteBmpFile(bitmap, temp.Path(L"a.bmp")));
    const std::string bytes = ReadBytes(temp.Path(L"a.bmp"));
    ASSERT_EQ(bytes.size(), 70U);
    std::array<uint32_t, 17> words{};
    std::memcpy(words.data(), bytes.data() + 2, sizeof(words));
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_THAT(words, ElementsAre(70, 0, 62, 40, 2, 2, 0x10001, 0, 8, 0, 0, 2, 0, 0, 0xFFFFFF, 0x40, 0x80));

    CFile readOnly = CFile::OpenForReading(temp.Path(L"a.bmp"));
    EXPECT_FALSE(WriteBmp(bitmap, readOnly));
    EXPECT_FALSE(WriteBmpFile(nullptr, temp.Path(L"b.bmp")));
    EXPECT_THAT(temp.AllFiles(), ElementsAre(L"a.bmp"));
}

}  // namespace
