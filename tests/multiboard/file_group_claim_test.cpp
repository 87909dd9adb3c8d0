#include "multiboard/file_group_claim.h"

#include <gmock/gmock.h>

#include <string_view>

#include "foundation/wbaselib/fnv_hash.h"

namespace {

constexpr GUID kGroup = {0xAAAAAAAA, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
const std::wstring kFolder = L"C:\\Users\\Me\\Temp\\~zelo.tmp\\{AAAAAAAA-0001-0002-0304-05060708090A}\\";
// FNV-1a of the folder in lower case, as UTF-16LE, worked out apart from this code.
const std::wstring kName = L"Local\\ZELO.Files.{AAAAAAAA-0001-0002-0304-05060708090A}8B176D170BD210B9";

uint64_t HashOf(std::string_view text) {
    return WBASELIB::FnvHash({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

// The published test vectors of 64-bit FNV-1a.
TEST(FnvHash, GivesThePublishedValues) {
    EXPECT_EQ(HashOf(""), 0xCBF29CE484222325u);
    EXPECT_EQ(HashOf("a"), 0xAF63DC4C8601EC8Cu);
    EXPECT_EQ(HashOf("foobar"), 0x85944171F73967E8u);
}

// Whiteboards of the 32- and the 64-bit build, and of other versions, must see one another's claims.
TEST(FileGroupClaim, IsKnownByANameThatNoBuildChanges) {
    EXPECT_EQ(FileGroupClaim::NameOf(kGroup, kFolder), kName);
    std::wstring upper = kFolder;
    for (wchar_t& c : upper) c = static_cast<wchar_t>(towupper(c));
    EXPECT_EQ(FileGroupClaim::NameOf(kGroup, upper), kName);

    const std::optional<FileGroupClaim> claim = FileGroupClaim::Make(kGroup, kFolder);
    ASSERT_TRUE(claim);
    EXPECT_TRUE(KernelHandle(OpenEventW(SYNCHRONIZE, FALSE, kName.c_str())).Get());
    EXPECT_TRUE(FileGroupClaim::Exists(kGroup, upper));
}

TEST(FileGroupClaim, ThatCannotBeMadeKnownIsNone) {
    // Another kind of object that has the name keeps the claim's event from being made.
    const KernelHandle squatter(CreateMutexW(nullptr, FALSE, kName.c_str()));
    ASSERT_TRUE(squatter.Get());
    EXPECT_FALSE(FileGroupClaim::Make(kGroup, kFolder));
    EXPECT_FALSE(FileGroupClaim::Exists(kGroup, kFolder));
}

}  // namespace
