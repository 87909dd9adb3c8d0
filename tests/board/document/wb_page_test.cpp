/*
 * Checks one page by itself: which objects a click or a band takes, what is removed, what its XML
 * keeps, and what is painted. The fixture paints on a black canvas, shapes before texts, so pixel
 * counts tell what was covered. The page holds the file manager by pointer and counts as a user of
 * the groups its pictures name, which decides when a group is dropped.
 */
#include "board/document/wb_page.h"

#include <gmock/gmock.h>

#include "classlib/gdi_plus.h"
#include "foundation/text.h"
#include "support/drawing.h"

namespace {

using testing::ElementsAre;

std::unique_ptr<CWBObject> Box(const RECT& frame = {0, 0, 50, 50}) {
    return Drawn(WBObjectType::Rectangle, {TopLeft(frame), BottomRight(frame)});
}

class Page : public testing::Test {
protected:
    Canvas Paint(const RECT& clip = {0, 0, 100, 100}) {
        Canvas canvas({100, 100}, kBlack);
        Gdiplus::Graphics graphics(canvas.Dc());
        page.DrawShapes(&graphics, canvas.Dc(), {}, clip);
        page.DrawTexts(&graphics, canvas.Dc(), {});
        return canvas;
    }

    // Declared before the page so that it is destroyed after it, as the page keeps a pointer to
    // its manager.
    PictureFiles files;
    CWBPage page{&files.manager};
};

TEST_F(Page, AClickTakesTheTopObjectAndABandTakesAll) {
    CWBObject* bottom = &page.AddObject(Box());
    CWBObject* top = &page.AddObject(Box());
    CWBObject* text = &page.AddObject(TextIn({200, 200, 250, 250}, L"a"));
    // Both rectangles are the same small square, which makes this a click. In the next call they
    // lie far apart and make a band, whose hits come topmost first with the text ahead of the
    // shapes.
    EXPECT_THAT(page.CollectHits({10, 10, 14, 14}, {10, 10, 14, 14}), ElementsAre(top));
    EXPECT_THAT(page.CollectHits({10, 10, 15, 11}, {210, 210, 211, 215}), ElementsAre(text, top, bottom));
}

// The objects all carry the ID 7. Removal by reference takes exactly the text, 8 matches nothing,
// and 7 takes the lower box, so the middle one is left.
TEST_F(Page, AmongEqualIdsRemovesTheLowestOrTheOneNamed) {
    page.AddObject(Box());
    const CWBObject& middle = page.AddObject(Box());
    page.RemoveObject(page.AddObject(TextIn({0, 0, 90, 90}, L"a")));
    page.RemoveObject(8);
    page.RemoveObject(7);
    EXPECT_EQ(page.GetObjectCount(), 1U);
    EXPECT_EQ(page.FindObject(7), &middle);
    EXPECT_EQ(Paint().Count(kBlack), 0);
}

TEST_F(Page, SkipsWhatIsBrokenAndWritesOnlyASharedBackground) {
    const std::string background =
        R"(<BG Guid="{0000ABCD-0001-0002-0300-000000000000}" Name="图.png" Pos="1" Len="2" />)";
    const std::string stamp = R"(<Obj ID="5" Type="9" X="1" Y="2" />)";
    // The first three objects are dropped: one has an unknown type, one has no geometry and one
    // has no ID. The stamp after them is still read.
    ASSERT_TRUE(page.FromXmlString(
        R"(<Page Id="3">)" + background +
        R"(<Obj ID="1" Type="11"/><Obj ID="2" Type="1"/><Obj Type="9" X="1" Y="1"/>)" + stamp + "</Page>"));
    EXPECT_EQ(page.ToXmlString(), R"(<Page Id="3">)" + background + stamp + "</Page>");

    page.SetBackground(NewGuid(), L"a.png", 0, 0, false);
    EXPECT_EQ(page.ToXmlString(), R"(<Page Id="3">)" + stamp + "</Page>");
    // A page without an Id is refused, but unlike a refused document it has already lost its
    // objects by then. Its old Id stays.
    EXPECT_FALSE(page.FromXmlString("<Page>" + stamp + "</Page>"));
    EXPECT_EQ(page.ToXmlString(), R"(<Page Id="3" />)");
}

TEST_F(Page, ShowsItsColourUntilTheBackgroundCanBeDrawn) {
    const GUID guid = NewGuid();
    page.SetBkColor(kRed);
    page.SetBackground(guid, PictureFiles::kName, 0, 0, false);
    page.SetSize({100, 100});
    EXPECT_EQ(Paint().Count(kRed), 100 * 100);
    // The page is not told of the arrival, so it has to look for the file again at the next paint.
    files.Arrive(guid);
    EXPECT_EQ(Paint().At(90, 90), kBlue);
}

TEST_F(Page, TheClipSparesShapesButNotTexts) {
    page.AddObject(Box({60, 60, 90, 90}));
    page.AddObject(TextIn({50, 0, 100, 40}, L"白"));
    const Canvas canvas = Paint({0, 0, 10, 10});
    EXPECT_EQ(canvas.Count(kBlue), 0);
    EXPECT_LT(canvas.Count(kWhite), 100 * 100);
}

TEST_F(Page, APaintedObjectRepaintsThePlaceItLeaves) {
    CWBObject& box = page.AddObject(Box());
    CWBObject& text = page.AddObject(TextIn({0, 0, 50, 50}, L"a"));
    // An object has to be painted once before it moves, or there would be no old place to repaint.
    Paint();
    for (CWBObject* object : {&box, &text}) {
        object->Offset({500, 500});
        EXPECT_TRUE(Contains(object->GetRepaintRect(), {0, 0}));
    }
}

TEST_F(Page, AFileGroupLastsAsLongAsAnyPictureUsesIt) {
    const GUID guid = files.Add();
    page.SetBackground(guid, PictureFiles::kName, 0, 0, true);
    // Setting the same group again must not let its count of users reach zero in between, or the
    // group would be removed. The reload below runs the same risk.
    page.SetBackground(guid, PictureFiles::kName, 0, 0, true);
    page.RemoveObject(page.AddObject(files.Picture(guid, {})));
    ASSERT_TRUE(page.FromXmlString(page.ToXmlString()));
    EXPECT_TRUE(files.manager.FindFile(guid));

    const GUID unused = files.Add();
    ASSERT_TRUE(page.FromXmlString(R"(<Page Id="1"><Obj ID="1" Type="10"><Stream Guid=")" +
                                   ToUtf8(GuidToText(unused)) +
                                   R"(" Name="a" Pos="0" Len="0"/></Obj></Page>)"));
    // The new page has no background, so the old group loses its last user and goes. The other is
    // held by the picture object just loaded.
    EXPECT_TRUE(files.manager.FindFile(unused));
    EXPECT_FALSE(files.manager.FindFile(guid));
}

}  // namespace
