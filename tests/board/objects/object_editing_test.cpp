/*
 * Drives board objects with mouse calls and edits, and checks their answers, points, bounds and
 * cursors without drawing anything. The gesture tests cover how an object comes into being; the
 * others take a finished one and move its handles, shift it or test points against it. Handles are
 * numbered from the top left corner clockwise, 0 to 7, and a line has one for each end.
 */
#include <gmock/gmock.h>

#include "board/objects/object_factory.h"
#include "board/objects/object_id.h"
#include "board/objects/stroke_objects.h"
#include "support/drawing.h"

namespace {

using enum WBObjectType;
using testing::ElementsAre;

TEST(ObjectGesture, EachKindAnswersInItsOwnWay) {
    using enum ToolResult;
    using Answers = std::array<ToolResult, 5>;
    // The five answers are for press, move, release, a second press and a right release. A dragged
    // kind is finished by the release, a clicked one by the first press, and a text stays open
    // until a further click.
    constexpr Answers kDragged = {Continue, Continue, Commit, Discard, Discard};
    constexpr Answers kClicked = {Commit, Commit, Commit, Discard, Discard};
    const std::pair<WBObjectType, Answers> cases[] = {{Line, kDragged},
                                                      {Highlighter, kDragged},
                                                      {WBObjectType::Ellipse, kDragged},
                                                      {HandStamp, kClicked},
                                                      {Picture, kClicked},
                                                      {Text, {Continue, Continue, Continue, Commit, Commit}}};
    for (const auto& [type, expected] : cases) {
        const auto object = CreateObjectByType(1, type);
        // A braced list is evaluated from left to right, so the calls reach the object in this
        // order.
        const Answers answers = {object->OnLButtonDown({1, 1}), object->OnMouseMove({9, 9}),
                                 object->OnLButtonUp({20, 20}), object->OnLButtonDown({1, 1}),
                                 object->OnRButtonUp({1, 1})};
        EXPECT_EQ(answers, expected) << static_cast<int>(type);
    }
    // A move without a press before it has no stroke to extend.
    EXPECT_EQ(CPencilObject().OnMouseMove({}), Discard);
}

TEST(ObjectGesture, AStrokeSkipsShortStepsAndMakesAClickVisible) {
    // A move counts from a distance of 3: (2, 2) is 2.8 away and dropped, (3, 0) is kept. The
    // release at (4, 0) is too near to add a point.
    EXPECT_THAT(Drawn(Pen, {{0, 0}, {2, 2}, {3, 0}, {4, 0}}, 1)->GetPoints(),
                ElementsAre(POINT{0, 0}, POINT{3, 0}));
    // The release is measured along the axes, so it is kept where a move is not.
    EXPECT_THAT(Drawn(Pen, {{0, 0}, {9, 0}, {11, 2}}, 1)->GetPoints(),
                ElementsAre(POINT{0, 0}, POINT{9, 0}, POINT{11, 2}));
    // A click alone would be a stroke of no length, so a second point is added 5 units away in
    // both directions.
    EXPECT_THAT(Drawn(Pen, {{10, 10}}, 8)->GetPoints(), ElementsAre(POINT{10, 10}, POINT{15, 15}));
}

TEST(ObjectEditing, PartOfAStrokeKeepsItsLook) {
    const auto stroke = Drawn(Highlighter, {{0, 0}, {10, 0}, {20, 0}, {30, 0}});
    // The 9 runs past the four points, and the part simply ends with the stroke.
    EXPECT_EQ(static_cast<CMultiPtObject&>(*stroke).CopyPart(2, 9)->ToXmlString(),
              Drawn(Highlighter, {{20, 0}, {30, 0}})->ToXmlString());
}

TEST(ObjectEditing, HandlesDragTheirOwnEdges) {
    // The frames expected after handles 0 to 8 are dragged by (3, 5): a corner moves two edges, a
    // side one, and 8 is no handle and moves none.
    const RECT moved[] = {{3, 5, 100, 50}, {0, 5, 100, 50}, {0, 5, 103, 50}, {0, 0, 103, 50}, {0, 0, 103, 55},
                          {0, 0, 100, 55}, {3, 0, 100, 55}, {3, 0, 100, 50}, {0, 0, 100, 50}};
    for (int handle = 0; handle < std::ssize(moved); ++handle) {
        // With a width of 0 the bounds are the frame itself. The corners are given in reverse, so
        // handles must go by the ordered frame.
        const auto box = Drawn(WBObjectType::Rectangle, {{100, 50}, {0, 0}}, 0);
        box->MoveHandle(handle, {3, 5});
        EXPECT_EQ(box->GetBoundRect(), moved[handle]) << handle;
    }
    const auto line = Drawn(Line, {{0, 0}, {9, 9}});
    // A line has handles 0 and 1, so of these three only 1 has an effect.
    for (const int handle : {-1, 1, 2}) line->MoveHandle(handle, {1, 2});
    EXPECT_THAT(line->GetPoints(), ElementsAre(POINT{0, 0}, POINT{10, 11}));
}

TEST(ObjectEditing, CursorsFollowRotationAndAnInsideOutFrame) {
    const auto box = Drawn(WBObjectType::Rectangle, {{0, 0}, {100, 50}});
    EXPECT_EQ(box->GetHandleCursor(0, 0), CursorKind::SizeNWSE);
    EXPECT_EQ(box->GetHandleCursor(1, -90), CursorKind::SizeWE);
    EXPECT_EQ(box->GetHandleCursor(1, 180), CursorKind::SizeNS);
    EXPECT_EQ(box->GetHandleCursor(8, 0), CursorKind::Arrow);
    EXPECT_EQ(TextIn({0, 0, 9, 9}, L"a")->GetHandleCursor(1, 90), CursorKind::SizeNS);

    box->MoveHandle(3, {-151, 0});
    // The right edge goes from 100 to -51, past the left one at 0. The middle of the top is then
    // -51 / 2, cut towards zero to -25.
    EXPECT_EQ(box->GetPoints()[1], (POINT{-25, 0}));
    // Handle 0 now lies at the right of the frame, so its cursor slants the other way.
    EXPECT_EQ(box->GetHandleCursor(0, 0), CursorKind::SizeNESW);
    EXPECT_EQ(box->GetHandleCursor(0, 90), CursorKind::SizeNWSE);
    EXPECT_EQ(box->GetHandleCursor(3, 0), CursorKind::SizeWE);
}

TEST(ObjectEditing, LinesAreHitAlongThemAndTheRestInTheirBounds) {
    const auto line = Drawn(Line, {{0, 0}, {100, 100}});
    EXPECT_TRUE(line->HitTestPoint({50, 52}));
    EXPECT_FALSE(line->HitTestPoint({90, 10}));
    // The handle at 100 covers 95 up to but not including 105.
    EXPECT_EQ(line->HitTestHandle({95, 100}), 1);
    EXPECT_EQ(line->HitTestHandle({105, 100}), CWBObject::kNoHandle);

    const auto stroke = Drawn(Pen, {{0, 0}, {50, 100}, {100, 0}});
    // No part of the stroke is near this point, yet it hits: a pen's stroke is tested by its
    // bounds, here widened by 8, with the far edge excluded.
    EXPECT_TRUE(stroke->HitTestPoint({50, -8}));
    EXPECT_FALSE(stroke->HitTestPoint({108, 0}));

    const auto stamp = Drawn(HandStamp, {{100, 100}});
    EXPECT_EQ(stamp->GetBoundRect(), (RECT{74, 74, 126, 126}));
    EXPECT_EQ(stamp->HitTestHandle({84, 84}), CWBObject::kNoHandle);
}

TEST(ObjectEditing, TheRepaintRectangleCoversTheOldPlaceOnce) {
    const auto line = Drawn(Line, {{0, 0}, {50, 0}}, 0);
    EXPECT_EQ(line->GetRepaintRect(), (RECT{-10, -10, 60, 10}));
    line->Offset({100, 100});
    // The call hands over the old place joined with the new and then forgets the old one, so
    // asking twice gives a smaller rectangle the second time.
    EXPECT_EQ(line->GetRepaintRect(), (RECT{-10, -10, 160, 110}));
    EXPECT_EQ(line->GetRepaintRect(), (RECT{90, 90, 160, 110}));
}

TEST(ObjectId, EachGeneratorCountsOnItsOwnInTheLowerHalf) {
    CIdGenerator first;
    CIdGenerator second;
    EXPECT_EQ(LOWORD(first.Next()), 1);
    EXPECT_EQ(LOWORD(first.Next()), 2);
    EXPECT_EQ(LOWORD(second.Next()), 1);
}

}  // namespace
