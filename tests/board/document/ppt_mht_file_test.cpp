/*
 * Checks, on files written to a temporary folder, that one call both patches a presentation page
 * in place and counts its slides, and that a failed call leaves the earlier count standing.
 */
#include "board/document/ppt_mht_file.h"

#include <gmock/gmock.h>

#include "support/temp_folder.h"
#include "support/test_host.h"

namespace {

TEST(PresentationFile, IsPatchedOnceAndCountedAcrossSoftLineBreaks) {
    const TempFolder temp;
    TestHost host;
    host.CaptureTrace();
    // The three entries between `gMainDoc=` and the next semicolon count; the ones before and
    // after must not.
    const std::string slides =
        "){} new hrefList; var gMainDoc=3D[new hrefList(1),new hr=\r\nefList(2),"
        "n=\r\n=\r\ne=\r\nw hrefList(3)]=\r\n; new hrefList";
    const std::wstring path = temp.Write(L"讲.mht", "if(sld.filters && sld.filters.revealtrans" + slides);
    for (int round = 0; round < 2; ++round) {
        CPPTMHTFile file;
        ASSERT_TRUE(file.PatchAndCountSlides(path));
        EXPECT_EQ(file.GetSlideCount(), 3);
        // `if(false` and 33 spaces fill the 41 bytes of the text they replace, so nothing behind
        // it moves.
        EXPECT_EQ(ReadBytes(path), "if(false" + std::string(33, ' ') + slides);
    }
    EXPECT_THAT(host.trace.lines, testing::ElementsAre(L"Replace ppt code.\n"));
}

TEST(PresentationFile, AFailureKeepsTheLastCount) {
    const TempFolder temp;
    std::string page = "var gMainDoc=[new hrefList];";
    // One byte short of 32 MiB is accepted; the same page with one more space is refused.
    page.resize((32 << 20) - 1, ' ');
    CPPTMHTFile file;
    ASSERT_TRUE(file.PatchAndCountSlides(temp.Write(L"large.mht", page)));

    EXPECT_FALSE(file.PatchAndCountSlides(temp.Write(L"large.mht", page + ' ')));
    EXPECT_FALSE(file.PatchAndCountSlides(temp.Write(L"a.mht", "new hrefList;")));
    EXPECT_FALSE(file.PatchAndCountSlides(temp.Write(L"b.mht", "; var gMainDoc=[new hrefList]")));
    EXPECT_FALSE(file.PatchAndCountSlides(temp.Path(L"missing.mht")));
    EXPECT_EQ(file.GetSlideCount(), 1);
}

}  // namespace
