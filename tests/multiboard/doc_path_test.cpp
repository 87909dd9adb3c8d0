/*
 * Checks against literal strings how SplitDocPath cuts the first segment off a path and how
 * ObjectPath writes one.
 */
#include "multiboard/shared_doc/doc_path.h"

#include <gtest/gtest.h>

TEST(DocPath, SplitsOffItsFirstSegment) {
    struct Case {
        const char* path;
        DocPathSegment expected;
    };
    // Blanks before the attribute and after the equals sign are dropped, while a blank after the
    // value stays, so "  2 /" gives "2 ".
    const Case cases[] = {
        {"WBItem ID=7/Doc/Page Id=2", {"WBItem", "ID", "7", "Doc/Page Id=2"}},
        {"WBSel", {"WBSel", {}, {}, ""}},
        {"Doc/Page Id=2", {"Doc", {}, {}, "Page Id=2"}},
        {"Page   Id=  2 /", {"Page", "Id", "2 ", ""}},
        {"Page Id =2", {"Page", "Id ", "2", ""}},
        {"Page Id", {"Page", "Id", {}, ""}},
        {"Page Id=", {"Page", "Id", "", ""}},
        {"Page=2", {"Page=2", {}, {}, ""}},
        {"/Doc", {"", {}, {}, "Doc"}},
        {"", {"", {}, {}, ""}},
    };
    for (const auto& [path, expected] : cases) {
        const DocPathSegment got = SplitDocPath(path);
        EXPECT_EQ(std::tie(got.element, got.attribute, got.value, got.rest),
                  std::tie(expected.element, expected.attribute, expected.value, expected.rest))
            << path;
    }
}

TEST(DocPath, WritesIdsWithTheTopBitSetAsNegativeNumbers) {
    // As signed 32-bit numbers, 0x80000000 is -2147483648 and 0xFFFFFFFE is -2.
    EXPECT_EQ(ObjectPath(0x80000000, 2, 0xFFFFFFFE), "WBItem ID=-2147483648/Doc/Page Id=2/Obj ID=-2");
}
