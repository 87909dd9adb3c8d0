/*
 * Checks how text is broken into lines and how character indices and points map to each other.
 * Line widths come from measuring sample strings with the layout itself, so the cases hold
 * whatever pixel widths the font gives on a machine.
 */
#include "board/objects/text_layout.h"

#include <gmock/gmock.h>

namespace {

const LOGFONTW kFont = {.lfHeight = -24, .lfWeight = FW_NORMAL, .lfFaceName = L"宋体"};

// With INT32_MAX as the limit no sample here wraps, so the widest line is the whole text.
LONG WidthOf(std::wstring_view text) {
    return static_cast<LONG>(TextLayout(text, kFont, INT32_MAX).GetWidestLine());
}

// A line is a range with an exclusive end. Spaces at a break lie outside the ranges, so "aaa
// bbb" yields two pieces of three letters.
std::vector<std::wstring> LinesOf(std::wstring_view text, LONG width) {
    const TextLayout layout(text, kFont, width);
    std::vector<std::wstring> lines;
    for (const TextLayout::Line& line : layout.GetLines())
        lines.emplace_back(text.substr(line.begin, line.end - line.begin));
    return lines;
}

TEST(TextLayout, BreaksAtSpacesBetweenWideCharactersAndInsideWordsTooLongForALine) {
    struct Case {
        const wchar_t* text;
        const wchar_t* room;  // What one line holds, with a pixel to spare.
        std::vector<std::wstring> lines;
    };
    const Case cases[] = {
        {L"aaa bbb", L"aaa b", {L"aaa", L"bbb"}},
        {L"aaa   bbb", L"aaa   b", {L"aaa", L"bbb"}},
        {L"aaaaaaaa", L"aaa", {L"aaa", L"aaa", L"aa"}},
        {L"你好世界", L"你好", {L"你好", L"世界"}},
        {L"白板ab白板", L"白板a", {L"白板", L"ab白", L"板"}},
        {L"你好，世界", L"你好", {L"你", L"好，", L"世界"}},
        {L"ab\r\n\r\ncd\nef", L"abcdef", {L"ab", L"", L"cd", L"ef"}},
        {L"", L"a", {L""}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.text)));
        EXPECT_EQ(LinesOf(row.text, WidthOf(row.room) + 1), row.lines);
    }
}

TEST(TextLayout, FindsCharactersByTheirPlace) {
    // The break falls at the space, index 3, so the first line ends at 3 and the second runs from
    // 4 to 7.
    const TextLayout layout(L"aaa bbb", kFont, WidthOf(L"aaa b") + 1);
    ASSERT_EQ(layout.GetLines().size(), 2u);
    EXPECT_EQ(layout.GetLineOf(2), 0u);
    EXPECT_EQ(layout.GetLineOf(5), 1u);
    EXPECT_DOUBLE_EQ(layout.GetOffset(4), 0);
    EXPECT_EQ(layout.GetIndexInLine(1, layout.GetOffset(6)), 6u);
    EXPECT_EQ(layout.GetIndexInLine(0, 1e9), 3u) << "the end of a line";
    EXPECT_EQ(layout.GetIndexAt(1e9, 1e9), 7u) << "below the last line";
    EXPECT_EQ(layout.GetIndexAt(-5, -5), 0u);
}

}  // namespace
