/*
 * Draws board objects onto an off-screen canvas and judges the result by single pixels, by counts
 * of a colour or by the box around the ink. The parameterised tests run twice, once with a GDI+
 * graphics and once with null in its place, so both ways of drawing answer to the same
 * expectations, with separate numbers where the two differ. Text is also drawn through narrow
 * clips and into a recording, to compare a part with the whole and to count the lines written. The
 * picture tests put files into a temporary store, and change them between draws to tell a kept
 * decoding from a fresh one.
 */
#include <gmock/gmock.h>

#include "board/objects/object_factory.h"
#include "board/objects/picture_size.h"
#include "classlib/gdi_plus.h"
#include "foundation/text.h"
#include "support/doc_frames.h"
#include "support/drawing.h"
#include "support/picture_bytes.h"
#include "support/process_usage.h"

namespace {

using namespace std::string_literals;
using enum WBObjectType;

constexpr SIZE kCanvasSize = {200, 200};
// 200 x 200 is 40,000 pixels. A count of the ground colour that equals this means that nothing was
// drawn.
constexpr int kAllPixels = kCanvasSize.cx * kCanvasSize.cy;
// A scale is a fraction: 200 over 100 doubles, so a point at (10, 50) is expected at (20, 100).
constexpr Scale kDouble = {200, 100};

// The box around everything that is not white.
RECT InkOf(const Canvas& canvas) {
    // A canvas without ink gives the rectangle of zeros. The ground must be white, or the ground
    // itself counts as ink.
    RECT ink{};
    for (LONG y = 0; y < canvas.Size().cy; ++y) {
        for (LONG x = 0; x < canvas.Size().cx; ++x) {
            if (canvas.At(x, y) != kWhite) ink = Union(ink, RectAt({x, y}, {1, 1}));
        }
    }
    return ink;
}

// The parameter says which way an object draws: true hands it a GDI+ graphics, false leaves it the
// device context alone.
class ObjectDrawing : public testing::TestWithParam<bool> {
protected:
    static bool WithGdiPlus() { return GetParam(); }

    // Draws the object once on a fresh canvas, so nothing carries over from one call to the next.
    // The member pointer lets the same path run `DrawHandles` instead of `Draw`.
    static Canvas Paint(const CWBObject& object, Scale scale = {}, COLORREF ground = kWhite,
                        void (CWBObject::*draw)(Gdiplus::Graphics*, HDC, Scale) const = &CWBObject::Draw) {
        Canvas canvas(kCanvasSize, ground);
        // The graphics is made in both runs, but an object sees it in the GDI+ run alone; in the
        // other it gets null and must manage with the device context.
        Gdiplus::Graphics graphics(canvas.Dc());
        (object.*draw)(WithGdiPlus() ? &graphics : nullptr, canvas.Dc(), scale);
        return canvas;
    }
};

INSTANTIATE_TEST_SUITE_P(, ObjectDrawing, testing::Bool(),
                         [](const auto& test) { return test.param ? "GdiPlus" : "Gdi"; });

// Expects a stroke's width to grow with the scale, a dashed style to leave gaps, and style 5 to
// draw nothing.
TEST_P(ObjectDrawing, LinesScaleWithTheirWidthAndFollowTheirStyle) {
    for (const WBObjectType type : {Line, Arrow, Pen}) {
        SCOPED_TRACE(static_cast<int>(type));
        const auto line = Drawn(type, {{10, 50}, {90, 50}});
        // The line moves to y = 100 and its width of 4 becomes 8, so it covers about 96 to 104:
        // row 102 is inside and row 107 outside.
        const Canvas wide = Paint(*line, kDouble);
        EXPECT_EQ(wide.At(40, 102), kRed);
        EXPECT_EQ(wide.At(40, 107), kWhite);

        line->SetLineWidth(1);
        // At half size the 80 units become about 40 pixels, so more than 30 red ones show that a
        // width of 1 does not vanish when it is halved.
        const int solid = Paint(*line, {50, 100}).Count(kRed);
        EXPECT_GT(solid, 30);
        line->SetLineStyle(2);
        EXPECT_LT(Paint(*line, {50, 100}).Count(kRed), solid);
        line->SetLineStyle(5);
        EXPECT_EQ(Paint(*line).Count(kWhite), kAllPixels);
    }
}

TEST_P(ObjectDrawing, AnArrowHasItsHeadAtTheEnd) {
    // The arrow runs from right to left, so its head is at x = 20. A shaft of width 8 ends 4
    // pixels from y = 100, which makes red at y = 105 part of the head, while y = 106 near the
    // tail must stay white.
    const Canvas canvas = Paint(*Drawn(Arrow, {{180, 100}, {20, 100}}, 8));
    // The two ways draw heads of different shape, so the barb is looked for 12 pixels behind the
    // tip with GDI+ and 70 behind it with GDI.
    const int nearBarbs = WithGdiPlus() ? 32 : 90;
    EXPECT_EQ(canvas.At(nearBarbs, 105), kRed);
    EXPECT_EQ(canvas.At(168, 106), kWhite);
}

TEST_P(ObjectDrawing, AllFourCornersOfAWideOutlineAreJoined) {
    // A width of 16 reaches 8 pixels beyond the frame. The probes lie 3 or 4 pixels diagonally
    // outside the corners, which the four sides cover only if they are joined there; an outline
    // whose start and end do not meet leaves one of them white.
    const Canvas canvas = Paint(*Drawn(WBObjectType::Rectangle, {{40, 40}, {160, 120}}, 16));
    for (const POINT corner : {POINT{36, 36}, POINT{163, 36}, POINT{163, 123}, POINT{36, 123}}) {
        EXPECT_EQ(canvas.At(corner.x, corner.y), kRed) << corner.x << ", " << corner.y;
    }
}

TEST_P(ObjectDrawing, EveryCornerOfAThickOutlineIsDrawnAlike) {
    struct Case {
        WBObjectType type;
        RECT frame;
        int spread;  // Curves come out a little differently in each quarter.
    };
    // The last frame is 20 x 10, no larger than the pen's width of 20, so there the outline has no
    // room for a hole.
    for (const Case& row :
         {Case{WBObjectType::Rectangle, {40, 50, 140, 100}, 0}, Case{RoundRectangle, {40, 50, 140, 100}, 15},
          Case{RoundRectangle, {40, 50, 60, 60}, 15}}) {
        SCOPED_TRACE(static_cast<int>(row.type));
        const RECT& frame = row.frame;
        const auto shape = Drawn(row.type, {TopLeft(frame), BottomRight(frame)}, 20);
        shape->SetFillMode(FillMode::Outline);
        // `Paint` is not used here because the graphics needs its smoothing set before the draw.
        const Canvas canvas(kCanvasSize);
        Gdiplus::Graphics graphics(canvas.Dc());
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
        shape->Draw(WithGdiPlus() ? &graphics : nullptr, canvas.Dc(), {});

        // The 10 x 10 blocks just outside the corners, where the outline's halves meet.
        std::vector<int> inks;
        // Half of the 20 wide outline lies outside the frame, so a square corner can fill a whole
        // block of 100 pixels. Smoothed edge pixels are not pure red and are not counted.
        for (const POINT block :
             {POINT{frame.right, frame.top - 10}, POINT{frame.right, frame.bottom},
              POINT{frame.left - 10, frame.bottom}, POINT{frame.left - 10, frame.top - 10}}) {
            int ink = 0;
            for (LONG y = block.y; y < block.y + 10; ++y) {
                for (LONG x = block.x; x < block.x + 10; ++x) ink += canvas.At(x, y) == kRed;
            }
            inks.push_back(ink);
        }
        // The corners are compared with one another and not with a fixed number, so a different
        // rounding passes as long as all four share it.
        EXPECT_LE(std::ranges::max(inks) - std::ranges::min(inks), row.spread)
            << testing::PrintToString(inks);
    }
}

TEST_P(ObjectDrawing, TheHighlighterLetsTheGroundShow) {
    // Red over a ground of (100, 0, 200). GDI+ mixes them half and half: (100 + 255) / 2 is about
    // 178, and 200 / 2 is 100. GDI combines the bits: 100 & 255 is 100, and 200 & 0 is 0.
    const COLORREF mixed =
        Paint(*Drawn(Highlighter, {{10, 50}, {90, 50}}, 8), {}, RGB(100, 0, 200)).At(50, 50);
    EXPECT_NEAR(GetRValue(mixed), WithGdiPlus() ? 178 : 100, 2);
    EXPECT_NEAR(GetBValue(mixed), WithGdiPlus() ? 100 : 0, 2);
}

TEST_P(ObjectDrawing, ShapesFollowTheirFillModeAndBrush) {
    for (const WBObjectType type : {WBObjectType::Rectangle, RoundRectangle, WBObjectType::Ellipse}) {
        SCOPED_TRACE(static_cast<int>(type));
        // The corners are given bottom right first, so these checks also need the frame to be put
        // in order. Doubled, it spans 20 to 180.
        const auto shape = Drawn(type, {{90, 90}, {10, 10}});
        for (const uint8_t mode : {FillMode::Outline, FillMode::OutlineAndFill, FillMode::Fill}) {
            shape->SetFillMode(mode);
            const Canvas canvas = Paint(*shape, kDouble);
            // The doubled outline covers about 16 to 24, so row 18 is red where there is an
            // outline. A fill alone begins at 20 and leaves that row white.
            EXPECT_EQ(canvas.At(100, 18), mode == FillMode::Fill ? kWhite : kRed);
            EXPECT_EQ(canvas.At(100, 100), mode == FillMode::Outline ? kWhite : kBlue);
        }
        // The loop ends with `Fill`, so this canvas has no outline to hide the corners. The pixel
        // at (21, 21) is filled in a plain rectangle alone; (30, 30) lies within the rounded
        // corner but outside the ellipse, being 99 pixels from the centre with a radius of 80.
        const Canvas solid = Paint(*shape, kDouble);
        EXPECT_EQ(solid.At(20 + 1, 20 + 1) == kBlue, type == WBObjectType::Rectangle);
        EXPECT_EQ(solid.At(30, 30) == kBlue, type != WBObjectType::Ellipse);

        shape->SetBrushStyle(5);
        // This hatch colours about one pixel in eight of what the solid brush does; the margin of
        // 300 allows for where its lines meet the edge.
        EXPECT_NEAR(Paint(*shape, kDouble).Count(kBlue), solid.Count(kBlue) / 8.0, 300);
        shape->SetBrushStyle(9);
        // Style 9 fills with GDI+ alone; without it no blue appears.
        EXPECT_EQ(Paint(*shape).Count(kBlue) > 0, WithGdiPlus());
    }
    // A frame 80 wide and 8 high must still have a filled middle row, so the rounding has to
    // shrink with the shorter side.
    EXPECT_EQ(Paint(*Drawn(RoundRectangle, {{10, 10}, {90, 18}}, 1)).At(50, 14), kBlue);
}

TEST_P(ObjectDrawing, TextWrapsInItsFrameAndGrowsWithTheScale) {
    // The frame is 60 wide and the font 24 high, so four such characters cannot share a line.
    const auto text = TextIn({10, 10, 70, 90}, L"白板 白板");
    const RECT ink = InkOf(Paint(*text));
    // A union that equals the outer box proves that the ink lies within it. The box is a little
    // wider than the frame, as glyphs may overhang it.
    EXPECT_EQ(Union(ink, {8, 10, 75, 90}), (RECT{8, 10, 75, 90}));
    // One line of a 24 pixel font is not this tall, so there must be at least two.
    EXPECT_GT(Height(ink), 40);
    EXPECT_NEAR(Height(InkOf(Paint(*text, kDouble))), 2 * Height(ink), 8);
}

// The band of a tall canvas that a clip leaves open.
Canvas TextInBand(const CWBObject& text, SIZE size, LONG top, LONG bottom) {
    Canvas canvas(size);
    // The clip leaves coordinates as they are, so a pixel of the band can be compared with the
    // same pixel of the whole canvas.
    IntersectClipRect(canvas.Dc(), 0, top, size.cx, bottom);
    Gdiplus::Graphics graphics(canvas.Dc());
    text.Draw(&graphics, canvas.Dc(), {});
    return canvas;
}

// Counts the text writes among a recording's records.
int CALLBACK CountTextWrites(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM counted) {
    *reinterpret_cast<int*>(counted) += record->iType == EMR_EXTTEXTOUTW;
    // Anything but zero lets the enumeration go on to the next record.
    return 1;
}

// How many lines a draw of the text writes in that band of a view, recorded as GDI is asked to write them.
int LinesWrittenInBand(const CWBObject& text, SIZE size, LONG top, LONG bottom) {
    const HDC recording = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    if (!recording) return -1;
    IntersectClipRect(recording, 0, top, size.cx, bottom);
    // Without a graphics the text is written by GDI calls, which the recording keeps as records to
    // be counted.
    text.Draw(nullptr, recording, {});
    // Closing ends the recording context and yields the metafile, which has to be deleted in its
    // turn.
    const HENHMETAFILE metafile = CloseEnhMetaFile(recording);
    int written = 0;
    EnumEnhMetaFile(nullptr, metafile, CountTextWrites, &written, nullptr);
    DeleteEnhMetaFile(metafile);
    return written;
}

// Drawing may skip lines outside the clip, but must not shift or lose those inside it. The three
// texts put this to blank lines, to both kinds of line end, to wrapped lines and to a single
// paragraph without a break.
TEST(TextDrawing, AnyBandOfATallTextShowsWhatTheWholeTextDoes) {
    std::wstring mixed;
    std::wstring wrapped;
    for (int i = 0; i < 150; ++i) {
        mixed += (i % 7 == 0 ? L"ab cd ef gh" : i % 5 == 0 ? L"ij" : L"") + L"\r\n"s;
        wrapped +=
            (i % 3 == 0 ? L"line " + std::to_wstring(i) + L" of a long text that wraps in its frame" : L"") +
            L"\n";
    }
    std::wstring oneParagraph;
    for (int i = 0; i < 100; ++i) oneParagraph += L"a paragraph that wraps " + std::to_wstring(i) + L" ";
    constexpr SIZE kTall = {240, 5000};
    for (const auto& [lines, right] :
         {std::pair(mixed, 60), {wrapped, 60}, {wrapped, 200}, {oneParagraph, 90}}) {
        const auto text = TextIn({10, 10, right, kTall.cy}, lines);
        const Canvas whole = TextInBand(*text, kTall, 0, kTall.cy);
        // Makes sure that the text is tall enough for bands well below its top to have something
        // to show.
        ASSERT_GT(InkOf(whole).bottom, 2000);
        for (const LONG top : {0, 5, 300, 1234, 1800, 2500, 4800}) {
            SCOPED_TRACE(top);
            const Canvas band = TextInBand(*text, kTall, top, top + 150);
            int differences = 0;
            // Rows outside the band are clipped away and differ from the whole by design, so they
            // are left out.
            for (LONG y = top; y < std::min(top + 150, kTall.cy); ++y) {
                for (LONG x = 0; x < kTall.cx; ++x) differences += band.At(x, y) != whole.At(x, y);
            }
            EXPECT_EQ(differences, 0);
        }
    }
}

// A clip hides lines that are written in vain, so pixels cannot show the waste. The recording can:
// a draw that skips nothing would write tens of thousands of lines here.
TEST(TextDrawing, OnlyTheLinesInViewAreWritten) {
    const std::wstring feeds(20'000, L'\n');
    // The bottom at 1 << 22, about 4.2 million, keeps the frame from ending before its text does.
    const auto tall = TextIn({10, 10, 100, 1 << 22}, feeds + L"ab");
    // Starts at 300, under a view that ends at 200.
    const auto below = TextIn({10, 300, 100, 1 << 22}, feeds + L"ab");
    // 20,000 lines of at least 24 pixels make 480,000, so 200,000 pixels down the view falls among
    // the blank lines.
    const auto inMiddle = TextIn({10, -200'000, 100, 1 << 22}, feeds + L"ab");
    std::wstring wordsAndFeeds;
    for (int i = 0; i < 20'000; ++i) wordsAndFeeds += L"ab cd\n\n";
    // Two feeds a round make 40,000 lines, which end above the view as long as a line is less than
    // 37.5 pixels high.
    const auto wordsAbove = TextIn({10, -1'500'000, 100, 1 << 22}, wordsAndFeeds);
    // One paragraph that wraps to thousands of lines.
    const auto narrow = TextIn({32, 194, 124, 1 << 22}, std::wstring(20'000, L'白'));
    // Three characters of 24 pixels fit in a width of 90, so this one wraps to more than 1,300
    // lines.
    const auto longParagraph = TextIn({10, 10, 100, 1 << 22}, std::wstring(4000, L'白'));
    std::wstring wrappingParagraphs;
    for (int i = 0; i < 200; ++i) wrappingParagraphs += std::wstring(1000, L'白') + L"\n";
    // 200 paragraphs of some 334 lines each make about 66,800 lines, which end above the view if a
    // line is less than about 44 pixels high.
    const auto wrappingAbove = TextIn({10, -3'000'000, 100, 1 << 22}, wrappingParagraphs);
    // A band 200 pixels high holds a few dozen lines of any font that can be read.
    constexpr int kMostLinesInView = 40;
    struct Case {
        const char* name;
        const CWBObject* text;
        // Whether lines of the text fall in the view. Blank ones count too: "tall" has nothing but
        // feeds there and is still expected to write.
        bool shows;
    };
    const Case cases[] = {
        {"tall", tall.get(), true},
        {"below", below.get(), false},
        {"in the middle", inMiddle.get(), true},
        {"words above", wordsAbove.get(), false},
        {"narrow", narrow.get(), true},
        {"long paragraph", longParagraph.get(), true},
        {"wrapping above", wrappingAbove.get(), false},
    };
    for (const auto& [name, text, shows] : cases) {
        SCOPED_TRACE(name);
        const int written = LinesWrittenInBand(*text, {200, 200}, 0, 200);
        EXPECT_LE(written, kMostLinesInView);
        EXPECT_EQ(written > 0, shows);
    }
}

TEST_P(ObjectDrawing, TheStampAndHandlesScale) {
    const auto stamp = Drawn(HandStamp, {{50, 50}});
    const RECT ink = InkOf(Paint(*stamp, kDouble));
    // The stamp is 32 units a side about its point, so doubled it covers 100 - 32 to 100 + 32. The
    // width is checked as well, since an unscaled stamp would also fit in that box.
    EXPECT_EQ(Union(ink, {68, 68, 132, 132}), (RECT{68, 68, 132, 132}));
    EXPECT_GT(Width(ink), 56);
    EXPECT_EQ(InkOf(Paint(*stamp, kDouble, kWhite, &CWBObject::DrawHandles)), (RECT{63, 63, 105, 105}));

    const Canvas handles =
        Paint(*Drawn(Line, {{20, 20}, {60, 30}}), kDouble, kWhite, &CWBObject::DrawHandles);
    // The ends are drawn at (40, 40) and (120, 60), and a handle reaches 5 units each way, 10 when
    // doubled.
    EXPECT_EQ(InkOf(handles), (RECT{30, 30, 130, 70}));
    // With GDI+ the handle lets half of the white through, 255 / 2; with GDI it is solid.
    EXPECT_NEAR(GetRValue(handles.At(40, 40)), WithGdiPlus() ? 127 : 0, 1);
}

TEST_P(ObjectDrawing, APictureShowsOnceItsFileIsThereAndIsDecodedOnce) {
    PictureFiles files;
    const GUID guid = NewGuid();
    const auto picture = files.Picture(guid, {10, 10, 90, 50});
    // Before the file is there, a draw must leave the ground untouched.
    EXPECT_EQ(Paint(*picture, kDouble, kBlack).Count(kBlack), kAllPixels);

    files.Arrive(guid);
    Paint(*picture);
    // The file is spoiled after the first draw, so the next one can succeed only from what was
    // decoded before.
    files.folder.Write(GuidToText(guid) + L"\\" + PictureFiles::kName, "no picture");
    const Canvas canvas = Paint(*picture, kDouble, kBlack);
    EXPECT_EQ(canvas.At(30, 30), kGreen);
    EXPECT_EQ(canvas.At(170, 90), kBlue);
    // The doubled frame ends at y = 100, so this pixel is still ground.
    EXPECT_EQ(canvas.At(100, 105), kBlack);

    picture->ReleasePicture();
    // Once released, the picture has to be decoded again, and the file no longer holds one.
    EXPECT_EQ(Paint(*picture, kDouble, kBlack).Count(kBlack), kAllPixels);
}

// The player deletes what a metafile's table of objects holds at its end, but not an object that another
// was made over, nor one made with every slot full: thousands of those used up the process's handles.
TEST_P(ObjectDrawing, APictureLeavesNoHandlesBehind) {
    using wire::U16;
    using wire::U32;
    constexpr uint32_t kObjects = 2000;
    // Seven fields of 4 bytes, hence the size of 28.
    const auto pen = [](uint32_t slot) {
        return U32(EMR_CREATEPEN) + U32(28) + U32(slot) + U32(PS_SOLID) + U32(1) + U32(0) + U32(0);
    };
    // Sizes in the 16-bit records count words of 2 bytes: this pen has 16 bytes, so 8 words, and
    // the deletion below has 8 bytes, so 4.
    const std::string oldPen = U32(8) + U16(0x02FA) + U16(PS_SOLID) + U32(1) + U32(0);
    const std::string oldDeleted = U32(4) + U16(0x01F0) + U16(1);
    std::string overOthers, kept, withSlotsFull = oldPen;
    for (uint32_t i = 1; i <= kObjects; ++i) {
        // The first puts each pen over the last in slot 1. The second gives each its own slot,
        // which takes a table one larger than the count, as slot 0 is the metafile's.
        overOthers += pen(1);
        kept += pen(i);
        // Slot 0 is held by the first pen. A round frees slot 1, fills it again, and then makes a
        // pen when both slots are taken: one stray pen a round.
        withSlotsFull += oldDeleted + oldDeleted + oldPen + oldPen;
    }
    const struct {
        std::string file;
        bool drawn;
    } pictures[] = {
        {EmfWithRecord(overOthers, 2, kObjects), false},
        {WmfWithRecord(withSlotsFull, 2), false},
        {EmfWithRecord(kept, kObjects + 1, kObjects), true},
    };
    for (const auto& [file, drawn] : pictures) {
        PictureFiles files;
        const GUID guid = files.Add();
        files.folder.Write(GuidToText(guid) + L"\\" + PictureFiles::kName, file);
        const auto picture = files.Picture(guid, {0, 0, 100, 100});
        // Counted for the whole process, just before the draw. Even one object leaked per pen
        // would raise it by 2,000, far over the 20 allowed for other changes.
        const int before = ProcessUsage::Now().gdiObjects;
        EXPECT_EQ(Paint(*picture, {}, kBlack).Count(kBlack) < kAllPixels, drawn) << file.size();
        picture->ReleasePicture();
        EXPECT_LT(ProcessUsage::Now().gdiObjects - before, 20) << file.size();
    }
}

// The platform plays a metafile over all of its target, so a peer's zoom of thousands would take it
// seconds and gigabytes however little of it shows. A raster picture is drawn in part, at any scale.
TEST(PictureDrawing, AMetafileIsPlayedOnlyOverATargetOfSensibleSize) {
    PictureFiles files;
    const GUID metafile = files.Add();
    files.folder.Write(GuidToText(metafile) + L"\\" + PictureFiles::kName, RecordedEmf());
    const GUID raster = files.Add();
    constexpr RECT kFrame = {0, 0, 128, 128};
    constexpr Scale kHuge = {25'600, 100};  // 32,768 pixels a side.
    // The number is how many draws the huge scale adds: none for the metafile, one for the raster
    // picture.
    for (const auto& [guid, drawsAtHugeScale] : {std::pair{metafile, 0}, std::pair{raster, 1}}) {
        const auto picture = files.Picture(guid, kFrame);
        Canvas canvas(kCanvasSize, kBlack);
        Gdiplus::Graphics graphics(canvas.Dc());
        picture->Draw(&graphics, canvas.Dc(), {});
        ASSERT_EQ(picture->GetDrawCount(), 1U);
        picture->Draw(&graphics, canvas.Dc(), kHuge);
        EXPECT_EQ(picture->GetDrawCount(), 1U + drawsAtHugeScale);
        // Refused or not, the picture's paper hides what lies under it.
        EXPECT_EQ(canvas.Count(kBlack), 0);
    }
}

// Passes by ending: without the limits these take minutes or gigabytes, or overflow.
TEST_P(ObjectDrawing, AbsurdSizesDoNoHarm) {
    PictureFiles files;
    const GUID guid = files.Add();
    const auto keepsGroup = files.Picture(guid, {});
    for (const LONG reach : {1000L, 60'000L, 8'000'000L, LONG_MAX}) {
        // With a reach of `LONG_MAX` the frame is about twice as wide as a `LONG` can hold, so
        // plain subtraction of its sides would overflow.
        const RECT frame = {-reach, -reach, reach, reach};
        std::vector<std::unique_ptr<CWBObject>> objects;
        for (int type = 1; type <= 7; ++type) {
            objects.push_back(
                Drawn(static_cast<WBObjectType>(type), {TopLeft(frame), BottomRight(frame)}, 1));
        }
        objects.push_back(Drawn(HandStamp, {{reach - 1000, 0}}));
        objects.push_back(files.Picture(guid, frame));
        objects.push_back(TextIn({0, 0, reach, reach}, L"白板"));
        objects.back()->SetFont({.lfHeight = -reach});

        for (const auto& object : objects) {
            object->SetLineStyle(2);
            object->SetBrushStyle(3);
            for (const int32_t zoom : {100, 10'000, INT32_MAX}) {
                Paint(*object, {zoom, 100});
                Paint(*object, {zoom, 100}, kWhite, &CWBObject::DrawHandles);
            }
            // These extremes come after the painting, since they move the object from where the
            // paints need it. The results of the calls are ignored: returning at all is what
            // counts.
            object->MoveHandle(1, {LONG_MIN, LONG_MAX});
            object->Offset({LONG_MAX, LONG_MIN});
            object->HitTestRect(object->GetRepaintRect());
            object->GetHandleCursor(0, INT32_MIN);
        }
    }
}

TEST_P(ObjectDrawing, FiguresLookTheSameFarFromTheOrigin) {
    for (int type = 1; type <= 7; ++type) {
        const auto object =
            Drawn(static_cast<WBObjectType>(type), {{10, 10}, {60, 170}, {93, 20}, {180, 111}});
        object->SetBrushStyle(2);
        const int ink = kAllPixels - Paint(*object).Count(kWhite);
        for (const LONG distance : {5'000L, 40'000L, 1'000'000L}) {
            object->Offset({distance, distance});
            const Canvas canvas(kCanvasSize);
            // Shifts the view back by the distance, so the figure lands on the same pixels. 40,000
            // and beyond no longer fit in a 16-bit coordinate.
            SetViewportOrgEx(canvas.Dc(), -distance, -distance, nullptr);
            Gdiplus::Graphics graphics(canvas.Dc());
            object->DrawUnscaled(WithGdiPlus() ? &graphics : nullptr, canvas.Dc());
            EXPECT_NEAR(kAllPixels - canvas.Count(kWhite), ink, ink / 10.0) << type << " at " << distance;
            // Taken back, so that the next distance does not add to this one.
            object->Offset({-distance, -distance});
        }
    }
}

TEST(Stroke, ALongOneIsDrawnWithoutGaps) {
    const auto stroke = CreateObjectByType(1, Pen);
    stroke->OnLButtonDown({0, 5});
    // Steps of 7 are long enough to be kept, which gives the stroke over 1,400 points.
    for (LONG x = 0; x < 10'000; x += 7) stroke->OnMouseMove({x, 5});
    stroke->OnLButtonUp({10'000, 5});
    const Canvas canvas({10'000, 10});
    Gdiplus::Graphics graphics(canvas.Dc());
    stroke->DrawUnscaled(&graphics, canvas.Dc());
    for (int x = 0; x < 10'000; ++x) ASSERT_EQ(canvas.At(x, 5), kBlack) << x;
}

TEST(HandStamp, TurnsWithThePageOnAScrolledContext) {
    const auto stamp = Drawn(HandStamp, {{50, 30}});
    const auto paint = [&](int32_t rotation, bool handles) {
        Canvas canvas(kCanvasSize);
        SetViewportOrgEx(canvas.Dc(), -10, -10, nullptr);
        Gdiplus::Graphics graphics(canvas.Dc());
        // The origin is shifted by 10, so the canvas shows 10 to 210 of a page of 220 x 220. That
        // window is centred and turns onto itself, which is why the ink can be compared with a
        // rectangle turned within the canvas.
        SetRotationTransform(graphics, rotation, {220, 220});
        handles ? stamp->DrawHandles(&graphics, canvas.Dc(), {}) : stamp->Draw(&graphics, canvas.Dc(), {});
        return canvas;
    };
    for (const bool handles : {false, true}) {
        const RECT upright = InkOf(paint(0, handles));
        for (const int32_t rotation : {90, 180, -90}) {
            EXPECT_EQ(InkOf(paint(rotation, handles)), RotateRect(rotation, kCanvasSize, upright))
                << rotation;
        }
    }
}

TEST(PictureSize, OnlyAHighResolutionShrinksAPicture) {
    const float screen = GetDeviceCaps(CClientDC(nullptr), LOGPIXELSX);
    // Below 1.25 times the screen's resolution and at it the pixels are kept; at 3 times, 120 x 90
    // becomes 40 x 30. At 500 times nothing would be left of it, and the size is 400 x 300
    // instead.
    const std::pair<float, SIZE> cases[] = {
        {0.5, {120, 90}}, {1.25, {120, 90}}, {3, {40, 30}}, {500, {400, 300}}};
    for (const auto& [factor, size] : cases) {
        Gdiplus::Bitmap bitmap(120, 90);
        bitmap.SetResolution(screen * factor, screen * factor);
        EXPECT_EQ(ImageSizeForScreen(bitmap), size) << factor;
    }
    const TempFolder temp;
    Canvas({30, 20}).Save(temp.Path(L"图.png"));
    EXPECT_EQ(GetPictureFileSize(temp.Path(L"图.png")), (SIZE{30, 20}));
    EXPECT_FALSE(GetPictureFileSize(temp.Write(L"a.png", "no picture")));
}

}  // namespace
