#include "foundation/wbaselib/file_encrypt.h"

#include <gtest/gtest.h>

#include "classlib/file.h"
#include "foundation/test_key.h"
#include "support/temp_folder.h"

namespace {

class EncipheredFile : public testing::Test {
protected:
    std::optional<std::string> Load(std::string_view bytes, std::string_view check = {}) {
        return WBASELIB::CFileEncrypt().LoadFile(temp.Write(L"file", bytes), check);
    }

    TempFolder temp;
};

TEST_F(EncipheredFile, GivesItsDataBackAcrossPieces) {
    for (const size_t size : {0, 1, 16, 65536, 65537}) {
        std::string plain;
        while (plain.size() < size) plain += static_cast<char>(plain.size() % 251);
        EXPECT_TRUE(Load(Enciphered(plain)) == plain) << size;
    }
}

TEST_F(EncipheredFile, NeedsExactlyItsCheckBytes) {
    const std::string file = Enciphered("data", "1234");
    EXPECT_EQ(Load(file, "1234"), "data");
    EXPECT_FALSE(Load(file, "1235"));
    EXPECT_FALSE(Load(file));
    EXPECT_FALSE(Load(Enciphered("data"), "1234"));
}

TEST_F(EncipheredFile, IsRefusedWhenCutOrAlteredInItsHeader) {
    const std::string file = Enciphered("seventeen letters");
    for (size_t size = 0; size < file.size(); ++size) EXPECT_FALSE(Load(file.substr(0, size))) << size;
    for (size_t at = 0; at < file.size() - 32; ++at) {
        std::string altered = file;
        altered[at] ^= 0x40;
        EXPECT_FALSE(Load(altered)) << at;
    }
    EXPECT_FALSE(Load(file + "12345678"));
    EXPECT_FALSE(Load(MakeContainer(BuildKey(), std::string(1, '\0'), "an empty file key")));
}

TEST_F(EncipheredFile, CanBeReadByTwoClientsThatStartTogether) {
    const std::wstring path = temp.Write(L"file", Enciphered("data"));
    const CFile other = CFile::OpenForReading(path);
    EXPECT_EQ(WBASELIB::CFileEncrypt().LoadFile(path), "data");
}

}  // namespace
