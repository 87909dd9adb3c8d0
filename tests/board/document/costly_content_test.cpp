// Small files and short texts that ask for gigabytes or minutes.
#include <random>

#include "board/document/doc_fixture.h"
#include "board/objects/decoded_pictures.h"
#include "board/objects/drawing_limits.h"
#include "board/objects/drawing_styles.h"
#include "board/objects/object_factory.h"
#include "board/objects/picture_formats/picture_formats.h"
#include "board/objects/picture_size.h"
#include "board/objects/reduced_picture.h"
#include "board/objects/stroke_objects.h"
#include "classlib/file.h"
#include "classlib/gdi_plus.h"
#include "support/doc_frames.h"
#include "support/drawing.h"
#include "support/picture_bytes.h"

namespace {

using enum PictureFormat;

// A costly object that counts its draws, and may take its time.
struct Counted : CMaskPencilObject {
    Counted(int& counter, const DWORD& slowness) : draws(counter), takesMs(slowness) {}
    void DrawWithGdiPlus(Gdiplus::Graphics&, HDC, Scale) const override {
        ++draws;
        if (takesMs) Sleep(takesMs);
    }
    int& draws;
    const DWORD& takesMs;
};

// How many times over one pass pays for the object on that view, up to 500.
int Admissions(const Canvas& view, const CWBObject& object, DeviceTurn turn = {}) {
    DrawingAllowance allowance(view.Dc(), {}, turn);
    int count = 0;
    while (count < 500 && allowance.Admit(object)) ++count;
    return count;
}

int Admissions(SIZE view, const CWBObject& object, DeviceTurn turn = {}) {
    return Admissions(Canvas(view), object, turn);
}

class CostlyContent : public DocFixture {
protected:
    CPicObject& AddPicture(const std::string& bytes) {
        InsertPicture(doc, 1, temp.Write(L"p" + std::to_wstring(page.GetObjectCount()), bytes));
        return static_cast<CPicObject&>(*page.GetObjects().back());
    }

    // Draws as a view does while a peer's changes arrive, and answers how many were drawn.
    int PaintCounted(int& counted) {
        counted = 0;
        const Canvas view({800, 1000});
        Gdiplus::Graphics graphics(view.Dc());
        EXPECT_FALSE(page.DrawShapes(&graphics, view.Dc(), {}, {0, 0, 800, 1000}));
        return counted;
    }

    CWBDoc& doc = OpenDoc({});
    CWBPage& page = *doc.GetPage(1);
};

TEST(PictureHeader, RefusesWhatEachFormatClaimsBeyondItsBoundAndReadsNoFurtherThanTheFile) {
    for (const PictureFormat format : {Png, Bmp, RunLengthBmp, Gif, Jpeg, Tiff, Icon, PngIcon}) {
        SCOPED_TRACE(static_cast<int>(format));
        const std::string file = PictureClaiming(format, 30'000, 20'000);
        EXPECT_FALSE(PriceDecoding(AsBytes(file)));
        EXPECT_TRUE(PriceDecoding(AsBytes(PictureClaiming(format, 1, 1))));
        for (size_t length = 0; length < std::min<size_t>(file.size(), 200); ++length) {
            PriceDecoding(AsBytes(file).first(length));
        }
    }
    EXPECT_TRUE(PriceDecoding(AsBytes(PictureClaiming(Emf, 30'000, 20'000))));
    EXPECT_FALSE(PriceDecoding(AsBytes(std::string("no picture"))));
    // A metafile's header record may be all there is of it.
    EXPECT_FALSE(PriceDecoding(AsBytes(std::string("\1\0\0\0\x08\0\0\0", 8))));
    for (const PictureFormat format : {Emf, Wmf}) {
        const std::string file = PictureClaiming(format, 1, 1);
        for (size_t length = 0; length < file.size(); ++length) PriceDecoding(AsBytes(file).first(length));
    }
}

// Pictures that cost little to decode for their size, so that only the count of their pixels refuses them.
// A JPEG that large costs more than a second.
TEST(PictureHeader, RefusesAPictureOfMoreThanFiftyMegapixelsHoweverCheapItsDecoding) {
    for (const PictureFormat format : {Png, Tiff}) {
        SCOPED_TRACE(static_cast<int>(format));
        EXPECT_TRUE(PriceDecoding(AsBytes(PictureClaiming(format, 8'000, 6'000))));
        EXPECT_FALSE(PriceDecoding(AsBytes(PictureClaiming(format, 9'000, 6'000))));
    }
    EXPECT_FALSE(PriceDecoding(AsBytes(WholePng(9'000, 6'000))));
}

// Only such a file is read whole to learn its size: a board file is asked about too.
TEST(PictureHeader, TellsAPictureFromOtherFilesByItsStart) {
    for (const PictureFormat format : {Png, Bmp, RunLengthBmp, Gif, Jpeg, Tiff, Icon, PngIcon, Emf, Wmf}) {
        const std::string file = PictureClaiming(format, 10, 10);
        EXPECT_TRUE(IsPictureStart(AsBytes(file).first(std::min(file.size(), kPictureStartBytes))))
            << static_cast<int>(format);
    }
    for (const std::string& other :
         {"QRB " + std::string(40, '\0'), std::string("MIME-Version: 1.0\r\n"), std::string()}) {
        EXPECT_FALSE(IsPictureStart(AsBytes(other))) << other;
    }
}

TEST_F(CostlyContent, APictureThatClaimsTooManyPixelsIsNeverDecoded) {
    for (const std::string& bytes : {WholePng(11'000, 11'000), PictureClaiming(RunLengthBmp, 8000, 8000),
                                     PictureClaiming(Jpeg, 10'000, 10'000)}) {
        EXPECT_FALSE(AddPicture(bytes).LoadPicture());
        EXPECT_FALSE(AddPicture(bytes).LoadOlePicture());
        EXPECT_FALSE(GetPictureFileSize(temp.Write(L"opened.png", bytes)));
    }
    for (const PictureFormat format : {Bmp, RunLengthBmp, Gif, Jpeg, Tiff, Png}) {
        EXPECT_TRUE(AddPicture(PictureClaiming(format, 1, 1)).LoadPicture()) << static_cast<int>(format);
    }
}

TEST_F(CostlyContent, EveryFormatStillOpensAndAPictureThatPointsPastItsEndIsRefusedButKept) {
    std::vector<std::string> readable;
    for (const PictureFormat format : {Png, Bmp, RunLengthBmp, Gif, Jpeg, Tiff, Icon, PngIcon, Emf, Wmf}) {
        readable.push_back(PictureClaiming(format, 1, 1));
    }
    // Nothing after the end chunk's type is needed, so losing its sum is no reason to refuse.
    readable.push_back(PictureClaiming(Png, 1, 1));
    readable.back().resize(readable.back().size() - 4);
    readable.push_back(RecordedEmf());
    readable.push_back(RecordedWmf());
    for (const std::string& bytes : readable) {
        SCOPED_TRACE(bytes.substr(0, 4) + std::to_string(bytes.size()));
        EXPECT_TRUE(PriceDecoding(AsBytes(bytes)));
        EXPECT_TRUE(AddPicture(bytes).LoadPicture());
        EXPECT_TRUE(GetPictureFileSize(temp.Write(L"opened", bytes)));
    }
    const std::string lying[] = {PicturePointingPastItsEnd(Bmp), PicturePointingPastItsEnd(Tiff),
                                 PicturePointingPastItsEnd(Png), PicturePointingPastItsEnd(Emf),
                                 EmfWithRecordSize(4),           PicturePointingPastItsEnd(Wmf)};
    const size_t before = page.GetObjectCount();
    for (const std::string& bytes : lying) {
        SCOPED_TRACE(bytes.substr(0, 2));
        EXPECT_FALSE(PriceDecoding(AsBytes(bytes)));
        const CPicObject& picture = AddPicture(bytes);
        EXPECT_FALSE(picture.LoadPicture());
        EXPECT_FALSE(picture.LoadOlePicture());
        // Whatever its name says.
        EXPECT_FALSE(GetPictureFileSize(temp.Write(L"opened.png", bytes)));
        // Not even the paper under it is drawn.
        const Canvas view({60, 40}, kRed);
        Gdiplus::Graphics graphics(view.Dc());
        picture.DrawUnscaled(&graphics, view.Dc());
        picture.DrawUnscaled(nullptr, view.Dc());
        EXPECT_EQ(view.Count(kRed), 60 * 40);
    }
    EXPECT_EQ(page.GetObjectCount(), before + std::size(lying));
}

TEST_F(CostlyContent, AMetafileThatLiesLeavesTheRestOfThePageToShow) {
    for (const std::string& honest : {RecordedEmf(), RecordedWmf()}) {
        CWBDoc& shown = OpenDoc({});
        InsertPicture(shown, 1, temp.Write(L"lying.emf", EmfWithRecordSize(0)), {0, 0, 40, 30});
        InsertPicture(shown, 1, temp.Write(L"honest", honest), {50, 0, 90, 30});
        InsertPicture(shown, 1, temp.Write(L"lying.wmf", PicturePointingPastItsEnd(Wmf)), {100, 0, 140, 30});
        const Canvas shot = std::move(Render(shown).front());
        EXPECT_EQ(shot.At(20, 10), kWhite);
        EXPECT_EQ(shot.At(60, 10), kRed);
        EXPECT_EQ(shot.At(80, 10), kRed);  // Where its bitmaps are.
        EXPECT_EQ(shot.At(70, 28), kWhite);
        EXPECT_EQ(shot.At(120, 10), kWhite);
    }
}

TEST_F(CostlyContent, PicturesTakeTurnsAtTheMemoryOfTheLargest) {
    const std::string bytes = WholePng(6000, 6000);
    const CPicObject* pictures[] = {&AddPicture(bytes), &AddPicture(bytes), &AddPicture(bytes)};
    for (const int index : {0, 1, 0, 2}) ASSERT_TRUE(pictures[index]->LoadPicture());
    EXPECT_GT(pictures[0]->GetDecodeCost().memoryBytes, 0U);
    EXPECT_EQ(pictures[1]->GetDecodeCost().memoryBytes, 0U);
    EXPECT_TRUE(pictures[1]->LoadPicture());
}

// Two of them fit in memory together. The upper ones are drawn and the lowest is left out, rather than all
// decoded in turn at every pass; a later pass decodes none, as their files held shut show.
TEST_F(CostlyContent, PicturesThatCannotAllBeHeldShowWhatFitsAndAreNotDecodedInTurn) {
    const std::string bytes = WholePng(6000, 6000);
    std::vector<std::wstring> paths;
    for (LONG i = 0; i < 3; ++i) {
        paths.push_back(temp.Write(L"p" + std::to_wstring(i), bytes));
        InsertPicture(doc, 1, paths.back(), {i * 100, 0, i * 100 + 90, 90});
    }
    const auto shown = [&] {
        const Canvas view({300, 100});
        {
            Gdiplus::Graphics graphics(view.Dc());
            page.DrawShapes(&graphics, view.Dc(), {}, {0, 0, 300, 100});
        }
        std::vector<bool> drawn;
        for (int i = 0; i < 3; ++i) drawn.push_back(view.At(i * 100 + 45, 45) == kBlack);
        return drawn;
    };
    EXPECT_THAT(shown(), testing::ElementsAre(false, true, true));
    std::vector<CFile> shut;
    for (const std::wstring& path : paths) shut.emplace_back(path, GENERIC_READ, 0, OPEN_EXISTING);
    EXPECT_THAT(shown(), testing::ElementsAre(false, true, true));
}

// A stretch at high quality takes 0.6 µs for each pixel shown, however small the picture: a paint that let
// in as many as it lets in pictures drawn at their own size took 5 s over 850 x 600.
TEST_F(CostlyContent, APictureStretchedOverTheViewIsPricedByWhatItsStretchTakes) {
    constexpr SIZE kView = {850, 600};
    CPicObject& small = AddPicture(WholePng(32, 24));
    small.SetFrameRect({0, 0, kView.cx, kView.cy});
    CPicObject& large = AddPicture(WholePng(kView.cx, kView.cy));
    large.SetFrameRect({0, 0, kView.cx, kView.cy});
    ASSERT_TRUE(small.LoadPicture() && large.LoadPicture());

    const int copies = Admissions(kView, large);
    EXPECT_GE(copies, 8);
    EXPECT_LE(Admissions(kView, small) * 8, copies);
    // Turned, its pixels are no longer copied one for one.
    EXPECT_LE(Admissions(kView, large, TurnOf(90)) * 8, copies);
}

// An export is no paint: even after a paint has left the lowest out, it draws them all, one after another.
TEST_F(CostlyContent, AnExportDrawsEveryPictureOfAPageThatCannotHoldThemAll) {
    const std::string bytes = WholePng(6000, 6000);
    for (LONG i = 0; i < 3; ++i) {
        InsertPicture(doc, 1, temp.Write(L"p" + std::to_wstring(i), bytes), {i * 100, 0, i * 100 + 90, 90});
    }
    {
        const Canvas view({300, 100});
        Gdiplus::Graphics graphics(view.Dc());
        page.DrawShapes(&graphics, view.Dc(), {}, {0, 0, 300, 100});
    }
    struct Case {
        BoardSaveFormat format;
        const wchar_t* path;
        const wchar_t* written;
    };
    for (const Case& row : {Case{BoardSaveFormat::Bmp, L"out.bmp", L"out\\out0.bmp"},
                            Case{BoardSaveFormat::Tiff, L"out.tif", L"out.tif"}}) {
        SCOPED_TRACE(ToUtf8(row.path));
        ASSERT_TRUE(doc.Export(row.format, temp.Path(row.path), 0));
        const Canvas shot = Canvas::OfFile(temp.Path(row.written));
        for (int i = 0; i < 3; ++i) EXPECT_EQ(shot.At(i * 100 + 45, 45), kBlack) << i;
    }
}

TEST_F(CostlyContent, ABrokenPictureIsTriedAgainOnceItsBytesChange) {
    const std::string whole = WholePng(40, 40);
    const CPicObject& picture = AddPicture(std::string(whole.size(), '\0'));
    EXPECT_FALSE(picture.LoadPicture());
    temp.Write(L"p0", whole);
    EXPECT_TRUE(picture.LoadPicture());
}

// An export is a paint of its own: what it cannot pay for in its grace stays out, and the page is saved.
TEST_F(CostlyContent, AnExportDrawsWhatItsGraceLetsInAndSavesThePage) {
    constexpr DWORD kNoTime = 0;
    DWORD costlyMs = 0;
    int costly = 0;
    int ordinary = 0;
    int topmost = 0;
    for (int i = 0; i < 200; ++i) {
        Drag(page.AddObject(std::make_unique<Counted>(costly, costlyMs)), {{0, 0}, {800, 1000}});
        CWBObject& cheap = page.AddObject(std::make_unique<Counted>(ordinary, kNoTime));
        cheap.SetLineWidth(2);  // A hairline is paid for by all the area that it spans.
        Drag(cheap, {{0, 0}, {300, 20}});
    }
    Drag(page.AddObject(std::make_unique<Counted>(topmost, kNoTime)), {{0, 0}, {800, 1000}});

    EXPECT_TRUE(doc.Export(BoardSaveFormat::Tiff, temp.Path(L"fast.tiff"), 0));
    EXPECT_EQ(costly, 200);

    costly = ordinary = topmost = 0;
    costlyMs = 20;
    EXPECT_TRUE(doc.Export(BoardSaveFormat::Tiff, temp.Path(L"slow.tiff"), 0));
    EXPECT_EQ(topmost, 1);
    EXPECT_THAT(costly, testing::AllOf(testing::Ge(1), testing::Lt(200)));
    EXPECT_EQ(ordinary, 200);
}

TEST_F(CostlyContent, APageSpendsItsGraceOnceAndChangesInQuickSuccessionShareIt) {
    const DWORD costlyMs = 10;
    int costly = 0;
    for (int i = 0; i < 200; ++i) {
        Drag(page.AddObject(std::make_unique<Counted>(costly, costlyMs)), {{0, 0}, {800, 1000}});
    }
    const auto paint = [&] { return PaintCounted(costly); };
    const int first = paint();
    const int paid = paint();
    EXPECT_LT(paid + 20, first);
    EXPECT_EQ(paint(), paid);

    // An export draws on a grace of its own and spends none of the page's.
    costly = 0;
    EXPECT_TRUE(doc.Export(BoardSaveFormat::Tiff, temp.Path(L"slow.tiff"), 0));
    EXPECT_GT(costly, paid);
    EXPECT_EQ(paint(), paid);

    // It comes back over seconds, not with each change.
    page.GetObjects().front()->SetLineColor(kBlue);
    EXPECT_LT(paint(), (first + paid) / 2);
}

// Beyond what it pays for, a paint spends at most half of the second that it may take.
TEST_F(CostlyContent, APaintSpendsNoMoreThanHalfASecondOnWhatItCannotPayFor) {
    constexpr DWORD kCostlyMs = 10;
    constexpr int kMostGraced = 600 / kCostlyMs;
    int costly = 0;
    for (int i = 0; i < 200; ++i) {
        Drag(page.AddObject(std::make_unique<Counted>(costly, kCostlyMs)), {{0, 0}, {800, 1000}});
    }
    const int first = PaintCounted(costly);
    const int paid = PaintCounted(costly);  // The grace is spent on this content.
    // A slow machine draws fewer.
    EXPECT_LE(first - paid, kMostGraced);
}

// A stretch over the view took some 0.3 s: begun just before the grace ran out, it ran on as long.
TEST_F(CostlyContent, TheGraceLetsInOnlyWhatItsPriceSaysWillEndWithinIt) {
    constexpr SIZE kView = {850, 600};
    const std::string bytes = WholePng(32, 24);
    std::vector<const CPicObject*> pictures;
    for (int i = 0; i < 10; ++i) {
        CPicObject& picture = AddPicture(bytes);
        picture.SetFrameRect({0, 0, kView.cx, kView.cy});
        pictures.push_back(&picture);
    }
    const auto drawn = [&](ULONGLONG msEach) {
        ULONGLONG now = 1'000'000;
        DrawingGrace grace([&] { return now; });
        const Canvas view(kView);
        DrawingAllowance allowance(view.Dc(), {});
        int count = 0;
        const auto draw = [&](const CPicObject*) {
            ++count;
            now += msEach;
        };
        allowance.DrawAll(pictures, std::identity{}, draw, grace, 1);
        return count;
    };
    // The allowance pays for the top one. The grace lets in the lowest, and no more once what is left of it
    // is less than the 0.3 s that each is priced at.
    EXPECT_EQ(drawn(200), 2);
    EXPECT_EQ(drawn(0), 10);
}

// However often a view repaints, the time between its passes adds up.
TEST(DrawingGrace, ComesBackAtItsRateThroughPassesInQuickSuccession) {
    ULONGLONG now = 1'000'000;
    DrawingGrace grace([&] { return now; });
    grace.Spend(1, grace.Take(1), false);
    ASSERT_EQ(grace.Take(1), 0u);
    // Passes a millisecond apart, each of which earns a tenth of a millisecond back.
    constexpr ULONGLONG kWatchedMs = 300;
    for (ULONGLONG i = 0; i < kWatchedMs; ++i) {
        ++now;
        grace.Take(1);
    }
    EXPECT_EQ(grace.Take(1), kWatchedMs * DrawingGrace::kGraceMs / DrawingGrace::kRefillMs);
}

// A draw took 20-140 µs in the 32-bit build however little it drew, so a peer's 20,000 dots were drawn
// whole at every paint, for free, for seconds. Here each draw takes what the slowest small one did. A page
// of a few thousand strokes still shows whole at every pass, with its grace spent or not.
TEST_F(CostlyContent, APassDrawsOfThousandsOfTinyStrokesWhatItCanPayForAndAnOrdinaryPageWhole) {
    constexpr RECT kView = {0, 0, 800, 600};
    const Canvas view(Extent(kView));
    Gdiplus::Graphics graphics(view.Dc());
    uint64_t spentUs = 0;
    DrawingGrace grace([&] { return 1'000'000 + spentUs / 1000; });
    const auto drawn = [&](const CWBPage& shown, uint64_t usEach, bool whole) {
        int count = 0;
        const auto counted = [&](const CWBObject&) {
            ++count;
            spentUs += usEach;
            return true;
        };
        EXPECT_EQ(shown.DrawObjectsApart(&graphics, view.Dc(), {}, kView, counted, grace), whole);
        return count;
    };

    for (int i = 0; i < 20'000; ++i) {
        const POINT at = {10 + i * 37 % 780, 10 + i * 53 % 580};
        page.AddObject(Drawn(WBObjectType::Pen, {at, {at.x + 5, at.y + 3}, {at.x + 2, at.y + 8}}));
    }
    // The view's allowance pays for 4,096 of them, the small ones share 4,096 more, and the grace lets in
    // 3,125 draws of 0.16 ms.
    const int first = drawn(page, 160, false);
    EXPECT_THAT(first, testing::AllOf(testing::Ge(11'000), testing::Le(11'400)));
    // With the grace spent on this content, a pass draws no more than it pays for.
    EXPECT_EQ(drawn(page, 160, false), 8'192);

    // With no grace left at all, as after quick repeated paints.
    CWBPage& busy = *OpenDoc({}).GetPage(1);
    for (int i = 0; i < 6'000; ++i) {
        const POINT at = {10 + i * 37 % 780, 10 + i * 53 % 580};
        busy.AddObject(Drawn(WBObjectType::Pen, {at, {at.x + 20, at.y + 10}, {at.x + 30, at.y + 25}}, 2));
    }
    EXPECT_EQ(drawn(busy, 160, true), 6'000);
    EXPECT_EQ(drawn(busy, 160, true), 6'000);

    // On a machine where each draw takes a millisecond, an ordinary page still shows whole, and its
    // objects leave most of the allowance.
    CWBPage& ordinary = *OpenDoc({}).GetPage(1);
    for (LONG i = 0; i < 50; ++i) {
        const POINT at = {10 + i * 15, 10 + i * 11};
        for (const WBObjectType type : {WBObjectType::Line, WBObjectType::Rectangle, WBObjectType::Ellipse,
                                        WBObjectType::RoundRectangle, WBObjectType::Highlighter}) {
            ordinary.AddObject(Drawn(type, {at, {at.x + 60, at.y + 40}}, 2));
        }
        auto stroke = CreateObjectByType(7, WBObjectType::Pen);
        stroke->SetLineWidth(4);
        stroke->OnLButtonDown(at);
        for (LONG step = 1; step < 20; ++step) stroke->OnMouseMove({at.x + step * 3, at.y + step % 4 * 5});
        stroke->OnLButtonUp({at.x + 60, at.y});
        ordinary.AddObject(std::move(stroke));
    }
    EXPECT_EQ(drawn(ordinary, 1000, true), 300);
    EXPECT_EQ(drawn(ordinary, 1000, true), 300);
}

TEST_F(CostlyContent, AHighlighterIsPaidForByTheSquareOfItsLength) {
    const auto admitted = [&](LONG length) {
        CMaskPencilObject stroke;
        stroke.SetLineWidth(2);
        Drag(stroke, {{0, 0}, {length, 20}});
        return Admissions({300, 400}, stroke);
    };
    EXPECT_EQ(admitted(1000), 500);
    EXPECT_THAT(admitted(75'000), testing::AllOf(testing::Ge(1), testing::Le(20)));
}

// A pen one pixel wide is drawn pixel by pixel over all the area that its line spans: such a highlighter
// took four times as long as one two pixels wide, and a page of them over a second.
TEST_F(CostlyContent, AHairlineIsPaidForByTheAreaThatItSpans) {
    struct Case {
        WBObjectType type;
        uint8_t fillMode;
        bool outlined;
    };
    for (const auto& [type, fillMode, outlined] :
         {Case{WBObjectType::Highlighter, FillMode::Outline, true},
          Case{WBObjectType::Pen, FillMode::Outline, true}, Case{WBObjectType::Line, FillMode::Fill, true},
          Case{WBObjectType::Ellipse, FillMode::Outline, true},
          Case{WBObjectType::Ellipse, FillMode::Fill, false},
          Case{WBObjectType::Rectangle, FillMode::Outline, false}}) {
        SCOPED_TRACE(static_cast<int>(type));
        const auto admitted = [&](uint8_t width) {
            const auto shape = Drawn(type, {{0, 0}, {800, 0}, {0, 600}, {800, 600}}, width);
            shape->SetFillMode(fillMode);
            return Admissions({800, 600}, *shape);
        };
        if (outlined) {
            EXPECT_LT(admitted(0) * 3, admitted(2));
            EXPECT_EQ(admitted(1), admitted(0));
        } else {
            // Only its ink differs.
            EXPECT_NEAR(admitted(0), admitted(2), 2);
        }
    }
}

// GDI+ draws a curve as the straight pieces that it is cut into, and every sharp bend cuts it again. A
// scribble of a thousand points took 16 ms a draw for a pen and 19 ms for a highlighter, where a stroke
// of twenty points as people draw them took a fifth of a millisecond and stays free.
TEST_F(CostlyContent, AStrokeIsPaidForByThePiecesThatItsCurveIsCutInto) {
    const auto stroke = [](WBObjectType type, int count, LONG step) {
        std::mt19937 random(1);
        std::uniform_int_distribution<LONG> move(-step, step);
        auto object = CreateObjectByType(7, type);
        object->SetLineWidth(4);
        POINT point{400, 300};
        object->OnLButtonDown(point);
        for (int i = 1; i < count; ++i) {
            point = {std::clamp<LONG>(point.x + move(random), 0, 800),
                     std::clamp<LONG>(point.y + move(random), 0, 600)};
            object->OnMouseMove(point);
        }
        object->OnLButtonUp(point);
        return object;
    };
    for (const WBObjectType type : {WBObjectType::Pen, WBObjectType::Highlighter}) {
        SCOPED_TRACE(static_cast<int>(type));
        EXPECT_LE(Admissions({800, 600}, *stroke(type, 1000, 20)), 30);
        EXPECT_EQ(Admissions({800, 600}, *stroke(type, 20, 6)), 500);
    }
}

// A solid fill of the view took some 8 ms, as long as 60 ms of allowance; a hatched one no less.
TEST_F(CostlyContent, AFillIsPaidForByTheAreaThatItCoversAndAHatchedOneBySeveralTimesThat) {
    for (const WBObjectType type : {WBObjectType::Ellipse, WBObjectType::RoundRectangle}) {
        SCOPED_TRACE(static_cast<int>(type));
        const auto admitted = [&](uint8_t fillMode, uint8_t brushStyle) {
            const auto shape = Drawn(type, {{-100, -100}, {1000, 800}}, 2);
            shape->SetFillMode(fillMode);
            shape->SetBrushStyle(brushStyle);
            return Admissions({800, 600}, *shape);
        };
        EXPECT_THAT(admitted(FillMode::Fill, kSolidBrushStyle),
                    testing::AllOf(testing::Ge(25), testing::Le(50)));
        EXPECT_THAT(admitted(FillMode::OutlineAndFill, kSolidBrushStyle),
                    testing::AllOf(testing::Ge(25), testing::Le(50)));
        EXPECT_THAT(admitted(FillMode::OutlineAndFill, 1), testing::AllOf(testing::Ge(8), testing::Le(20)));
        // An outline is paid for by the area that it spans, not by what a fill covers.
        EXPECT_GT(admitted(FillMode::Outline, kSolidBrushStyle),
                  2 * admitted(FillMode::Fill, kSolidBrushStyle));
    }
}

TEST_F(CostlyContent, ALineIsPaidForByItsInkAndADashedOneByItsDashes) {
    const auto admitted = [&](uint8_t width, uint8_t style) {
        const auto shape = Drawn(WBObjectType::Rectangle, {{-10, -10}, {4000, 4000}}, width);
        shape->SetFillMode(FillMode::Outline);
        shape->SetLineStyle(style);
        return Admissions({800, 600}, *shape);
    };
    constexpr uint8_t kSolid = 0;
    constexpr uint8_t kDashed = 2;
    EXPECT_GT(admitted(1, kSolid), 50);
    EXPECT_LT(admitted(40, kSolid) * 2, admitted(4, kSolid));
    EXPECT_LE(admitted(1, kDashed), 2);
    EXPECT_THAT(admitted(4, kDashed), testing::AllOf(testing::Ge(3), testing::Le(8)));
    EXPECT_GT(admitted(4, kSolid), 10 * admitted(4, kDashed));

    // A translucent stroke too: this one took a quarter of a second a draw.
    CMaskPencilObject stroke;
    stroke.SetLineWidth(6);
    stroke.SetLineStyle(3);
    Drag(stroke, {{83'602, 33}, {114, 52}, {312, 203}, {7, 65}});
    const Canvas view({800, 600});
    DrawingAllowance allowance(view.Dc(), {});
    EXPECT_TRUE(allowance.Admit(stroke));
    EXPECT_FALSE(allowance.Admit(stroke));
}

// A line's outline is filled over every row of the area that it spans, however thin or dashed its pen:
// each of these took 9 to 13 ms a draw across a view of 1000 x 800, where a pass is meant to take well
// under a second. Shapes of an ordinary size, dashed, still draw whole.
TEST_F(CostlyContent, ALineIsPaidForByTheAreaThatItSpansHoweverThinOrDashed) {
    constexpr SIZE kView = {1000, 800};
    struct Case {
        WBObjectType type;
        uint8_t width;
        uint8_t style;
        POINT end;
        int fewest;
        int most;
    };
    constexpr POINT kAcross = {990, 790};
    for (const auto& [type, width, style, end, fewest, most] :
         {Case{WBObjectType::Line, 2, 0, kAcross, 20, 70}, Case{WBObjectType::Arrow, 8, 3, kAcross, 20, 70},
          Case{WBObjectType::Ellipse, 2, 0, kAcross, 20, 70},
          Case{WBObjectType::Rectangle, 1, 0, kAcross, 20, 70},
          Case{WBObjectType::RoundRectangle, 32, 2, kAcross, 20, 70},
          Case{WBObjectType::Rectangle, 4, 1, {210, 160}, 40, 500},
          Case{WBObjectType::Ellipse, 2, 4, {210, 160}, 40, 500}}) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(type) << " " << int{width} << " " << int{style});
        const auto shape = Drawn(type, {{10, 10}, end}, width);
        shape->SetFillMode(FillMode::Outline);
        shape->SetLineStyle(style);
        EXPECT_THAT(Admissions(kView, *shape), testing::AllOf(testing::Ge(fewest), testing::Le(most)));
    }
}

// GDI+ walks all of a figure's span on the bitmap, however little of it a paint shows: each of these took
// 7 to 10 ms a draw, or a line 20 long and 248 wide 1 to 3 ms, in a paint of 40 x 40 pixels as over the
// whole view, where they were priced as that small paint's pixels and so were free.
TEST_F(CostlyContent, AFigureIsPaidForByAllItsSpanHoweverLittleOfItAPaintShows) {
    struct Case {
        WBObjectType type;
        uint8_t width;
        uint8_t fillMode;
        RECT drag;
    };
    constexpr RECT kAcross = {10, 10, 990, 790};
    constexpr RECT kShort = {400, 400, 420, 400};
    for (const auto& [type, width, fillMode, drag] :
         {Case{WBObjectType::Rectangle, 2, FillMode::Outline, kAcross},
          Case{WBObjectType::RoundRectangle, 2, FillMode::Outline, kAcross},
          Case{WBObjectType::Ellipse, 1, FillMode::Outline, kAcross},
          Case{WBObjectType::Line, 2, FillMode::Outline, kAcross},
          Case{WBObjectType::Ellipse, 2, FillMode::Fill, kAcross},
          Case{WBObjectType::Line, 248, FillMode::Outline, kShort},
          Case{WBObjectType::Pen, 248, FillMode::Outline, kShort},
          Case{WBObjectType::Highlighter, 248, FillMode::Outline, kShort}}) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(type) << " " << int{width});
        const auto shape = Drawn(type, {TopLeft(drag), BottomRight(drag)}, width);
        shape->SetFillMode(fillMode);
        const Canvas view({1000, 800});
        IntersectClipRect(view.Dc(), 380, 380, 420, 420);
        EXPECT_LE(Admissions(view, *shape), 70);
    }
}

TEST_F(CostlyContent, DecodingAPictureIsPaidForHoweverSmallItIs) {
    const std::string bytes = PictureClaiming(Png, 1, 1);
    std::vector<const CPicObject*> pictures;
    for (int i = 0; i < 100; ++i) pictures.push_back(&AddPicture(bytes));
    const Canvas view({800, 600});
    const auto admitted = [&] {
        DrawingAllowance allowance(view.Dc(), {});
        return std::ranges::count_if(pictures,
                                     [&](const CPicObject* picture) { return allowance.Admit(*picture); });
    };
    const auto first = admitted();
    EXPECT_THAT(first, testing::AllOf(testing::Ge(10), testing::Le(50)));
    // Those that are decoded cost little from then on.
    EXPECT_GT(admitted(), first + 10);
}

// A raster picture is drawn in part and pays at its decoding; a metafile is played whole at each draw.
TEST_F(CostlyContent, APageOfHeavyMetafilesLeavesSomeOutWhereRasterPicturesAllShow) {
    const auto admitted = [&](const std::wstring& path) {
        constexpr RECT kFrame = {0, 0, 400, 300};
        const GUID group = InsertPicture(doc, 1, path, kFrame);
        for (int i = 0; i < 9; ++i) AddObject(doc, 1, PictureXml(group, FileNameOf(path), kFrame));
        const Canvas view({800, 600});
        DrawingAllowance allowance(view.Dc(), {});
        const auto count = std::ranges::count_if(
            page.GetObjects(), [&](const auto& object) { return allowance.Admit(*object); });
        page.Clear();
        return count;
    };
    EXPECT_EQ(admitted(temp.Write(L"light.emf", RecordedEmf())), 10);
    EXPECT_EQ(admitted(WritePicture(L"raster.png", kRed, {400, 300})), 10);
    // One such takes some 0.6 s to play, more than the whole allowance lasts, and only one goes beyond it;
    // a tenth of it, 60 ms.
    EXPECT_EQ(admitted(temp.Write(L"heavy.emf", RecordedEmf(150'000))), 1);
    EXPECT_THAT(admitted(temp.Write(L"half.emf", RecordedEmf(15'000))),
                testing::AllOf(testing::Ge(2), testing::Le(4)));
    // One of a few pixels that fills them again and again fills the frame as often: 0.3 s.
    constexpr uint32_t kFills = 10'000;
    std::string fills;
    for (uint32_t i = 0; i < kFills; ++i) {
        fills += wire::U32(EMR_RECTANGLE) + wire::U32(24) + wire::U32(0) + wire::U32(0) + wire::U32(1) +
                 wire::U32(1);
    }
    std::string small = PictureClaiming(Emf, 1, 1);
    small.replace(48, 8, wire::U32(small.size() + fills.size()) + wire::U32(3 + kFills)).insert(88, fills);
    EXPECT_EQ(admitted(temp.Write(L"small.emf", small)), 1);
    // One that would take seconds at each draw is not drawn at all.
    EXPECT_FALSE(AddPicture(RecordedEmf(300'000)).LoadPicture());
}

TEST_F(CostlyContent, ReadingAFileIsPaidForEvenWhenItsPictureIsRefused) {
    std::string refused = PictureClaiming(Png, 8000, 8000);
    refused.resize(20'000'000);
    const GUID group = InsertPicture(doc, 1, temp.Write(L"refused.png", refused));
    // Each names bytes of its own, so that the refusal of one tells nothing of another.
    for (size_t i = 1; i < 100; ++i) {
        std::string xml = PictureXml(group, L"refused.png");
        xml.replace(xml.find("Len='0'"), 7, "Len='" + std::to_string(refused.size() - i) + "'");
        AddObject(doc, 1, xml);
    }
    ASSERT_EQ(page.GetObjectCount(), 100U);
    const Canvas view({800, 600});
    DrawingAllowance allowance(view.Dc(), {});
    const auto tried = std::ranges::count_if(page.GetObjects(),
                                             [&](const auto& object) { return allowance.Admit(*object); });
    EXPECT_THAT(tried, testing::AllOf(testing::Ge(1), testing::Le(10)));
}

// Each is read and walked before it is refused for what its playback would cost: a page of a hundred must
// not have them all walked in one pass.
TEST_F(CostlyContent, MetafilesTooCostlyToPlayArePaidForTheirReadingWhenRefused) {
    constexpr uint16_t kEllipse = 0x0418;
    std::string ellipses;
    for (int i = 0; i < 100'000; ++i) ellipses += wire::U32(7) + wire::U16(kEllipse) + std::string(8, '\0');
    const std::string file = WmfWithRecord(ellipses);
    const GUID group = InsertPicture(doc, 1, temp.Write(L"ellipses.wmf", file));
    for (int i = 0; i < 99; ++i) AddObject(doc, 1, PictureXml(group, L"ellipses.wmf"));
    ASSERT_EQ(page.GetObjectCount(), 100U);
    const Canvas view({800, 600});
    DrawingAllowance allowance(view.Dc(), {});
    uint64_t read = 0;
    const auto admitted = std::ranges::count_if(page.GetObjects(), [&](const auto& object) {
        const bool paid = allowance.Admit(*object);
        read += static_cast<const CPicObject&>(*object).GetLastReadBytes();
        return paid;
    });
    EXPECT_LE(admitted, 10);
    EXPECT_LE(read, 15 * file.size());
}

TEST_F(CostlyContent, ATextIsPaidForByTheLinesThatCanShowToo) {
    const auto admitted = [&](const RECT& frame, wchar_t fill) {
        return Admissions({300, 3000}, *TextIn(frame, std::wstring(3000, fill)));
    };
    const int inOneLine = admitted({0, 0, 30'000, 60'000}, L'x');
    EXPECT_THAT(inOneLine, testing::AllOf(testing::Ge(20), testing::Lt(500)));
    EXPECT_LT(admitted({0, 0, 200, 60'000}, L'\n') * 3, inOneLine * 2);
    // Where the frame or the area holds few of them.
    EXPECT_NEAR(admitted({0, 0, 200, 16}, L'\n'), inOneLine, 3);
    EXPECT_EQ(admitted({0, 0, 200, 1'000'000}, L'\n'), admitted({0, 0, 200, 60'000}, L'\n'));
    EXPECT_GT(admitted({0, 0, 200, 1'000}, L'\n'), admitted({0, 0, 200, 60'000}, L'\n'));
}

// A text is laid out once, character by character, however it wraps.
TEST_F(CostlyContent, AParagraphThatWrapsIsPaidForByItsCharactersAndTheLinesThatCanShow) {
    const auto admitted = [&](const RECT& frame, const std::wstring& text) {
        return Admissions({800, 600}, *TextIn(frame, text));
    };
    const std::wstring wide(2000, L'白');
    const int inOneLine = admitted({0, 0, 40'000, 20}, wide);
    EXPECT_GE(admitted({0, 0, 100, 60'000}, wide), inOneLine / 2);
    EXPECT_GE(admitted({0, 0, 100, 40}, wide), inOneLine / 2);

    const auto drawable = [](const RECT& frame, const std::wstring& text) {
        return IsWithinDrawingLimits(*TextIn(frame, text), {});
    };
    EXPECT_TRUE(drawable({32, 194, 124, 1 << 22}, std::wstring(20'000, L'白')));
    EXPECT_TRUE(drawable({0, 0, 400'000, 20}, std::wstring(20'000, L'白')));
    EXPECT_TRUE(drawable({0, 0, 100, 1 << 22}, std::wstring(100'000, L'x')));
}

TEST_F(CostlyContent, ALargePageIsExportedWithoutSeams) {
    CWBDoc& large = LoadDoc("<Doc Count='1' Width='2000' Height='3000'/>");
    InsertPicture(large, 1, WritePicture(L"red.png", kRed), {100, 10, 200, 2990});
    AddObject(large, 1,
              "<Obj ID='1' Type='5' LS='0' LW='1' LC='0' BC='16711680' BS='0' FM='2'>" +
                  Corners({300, 10, 310, 2990}) + "</Obj>");
    const Canvas exported = std::move(Render(large).front());
    for (int y = 200; y < 2800; ++y) {
        ASSERT_EQ(exported.At(150, y), kRed) << y;
        ASSERT_EQ(exported.At(305, y), kBlue) << y;
    }
}

TEST(LargePicture, ShowsThePartThatIsInView) {
    PictureFiles files;
    const auto picture = files.Picture(files.Add({4400, 4000}), {0, 0, 4400, 4000});
    for (const auto& [zoom, rotation] :
         {std::pair(100, 0), {50, 0}, {200, 0}, {50, 90}, {100, 180}, {10, 0}, {25, 90}}) {
        SCOPED_TRACE(testing::Message() << zoom << "% at " << rotation);
        const Scale scale = {zoom, 100};
        const SIZE size = Scaled(SIZE{4400, 4000}, scale);
        // Where its two colours meet.
        const POINT middle = {size.cx / 2, size.cy / 3};
        const POINT corner = Difference(RotatePoint(rotation, size, middle), {50, 50});
        const Canvas view({100, 100});
        {
            const ScopedDCState state(view.Dc());
            SetViewportOrgEx(view.Dc(), -corner.x, -corner.y, nullptr);
            Gdiplus::Graphics graphics(view.Dc());
            SetRotationTransform(graphics, rotation, RotateSize(rotation, size));
            picture->Draw(&graphics, view.Dc(), scale);
        }
        EXPECT_NEAR(view.Count(kGreen), 5000, 300);
        EXPECT_NEAR(view.Count(kBlue), 5000, 300);
    }
}

// Drawn at a hundredth, 4400 x 4000 pixels are halved six times, to 68 x 62 pixels of 4 bytes, which the
// memory bound counts once, however many pictures draw the copy.
TEST(LargePicture, CountsItsReducedCopyAgainstTheMemoryBound) {
    constexpr uint64_t kReducedBytes = uint64_t{68} * 62 * 4;
    PictureFiles files;
    const GUID group = files.Add({4400, 4000});
    const auto picture = files.Picture(group, {0, 0, 4400, 4000});
    const auto other = files.Picture(group, {0, 0, 4400, 4000});
    const Canvas view({100, 100});
    Gdiplus::Graphics graphics(view.Dc());
    picture->Draw(&graphics, view.Dc(), {1, 100});
    ASSERT_TRUE(picture->IsLoaded());
    const uint64_t decoded = picture->GetDecodeCost().memoryBytes;
    EXPECT_EQ(DecodedPictureBytes(), decoded + kReducedBytes);
    other->Draw(&graphics, view.Dc(), {1, 100});
    EXPECT_EQ(DecodedPictureBytes(), decoded + kReducedBytes);
    EXPECT_GT(view.Count(kGreen), 0);
    EXPECT_GT(view.Count(kBlue), 0);
}

TEST(LargePicture, IsReducedToTheMeanOfWhatCanBeSeen) {
    EXPECT_EQ(GetReductionFactor({7000, 7000}), 4);
    Gdiplus::ARGB pixels[] = {0xFF000000, 0xFFC80000, 0xFF0000FF, 0x00FF0000,  //
                              0xFF000000, 0xFFC80000, 0xFF0000FF, 0x00FF0000};
    Gdiplus::Bitmap picture(4, 2, 16, PixelFormat32bppARGB, reinterpret_cast<BYTE*>(pixels));
    const auto reduced = MakeReducedPicture(picture, 2);
    ASSERT_TRUE(reduced);
    for (const auto& [x, expected] : {std::pair(0, 0xFF640000U), {1, 0x7F0000FFU}}) {
        Gdiplus::Color color;
        reduced->GetPixel(x, 0, &color);
        EXPECT_EQ(color.GetValue(), expected);
    }
}

}  // namespace
