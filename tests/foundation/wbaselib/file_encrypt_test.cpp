#include "foundation/wbaselib/file_encrypt.h"

#include <gtest/gtest.h>

#include "classlib/file.h"
#include "foundation/byte_reader.h"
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

// The masks are written out, because language files that have shipped depend on them.
TEST_F(EncipheredFile, OpensOneMadeWithOpenSslUnlessItsLengthsLie) {
    const auto load = [&](uint32_t length, const std::string& wrappedKey) {
        const uint8_t check[] = {0xB9, 0x8A, 0x5A, 0x22, 0x01, 0xEC, 0x35, 0x58,
                                 0xEB, 0xBF, 0x65, 0x3F, 0x9D, 0xE8, 0xCB, 0x3F};
        const uint8_t body[] = {0x66, 0x42, 0x7B, 0x8B, 0xDC, 0x91, 0x2A, 0x8D, 0x63, 0xB9, 0x1C,
                                0x8A, 0x63, 0x02, 0x67, 0x46, 0x43, 0x0D, 0x42, 0x5F, 0x01, 0xED,
                                0x10, 0xAB, 0xEB, 0xBF, 0x65, 0x3F, 0x9D, 0xE8, 0xCB, 0x3F};
        ByteWriter file;
        file.U32(length ^ 0x6B1D93C7).U32(static_cast<uint32_t>(wrappedKey.size()));
        for (const char digit : wrappedKey) file.U8(static_cast<uint8_t>(digit ^ 0xB6));
        return Load(AsText(file.U32(4).Bytes(check).Bytes(body).Data()), "mark");
    };
    EXPECT_EQ(load(20, ZELO_WRAPPED_FILE_KEY), "Twenty bytes of data");
    EXPECT_FALSE(load(33, ZELO_WRAPPED_FILE_KEY));
    EXPECT_FALSE(load(UINT32_MAX, ZELO_WRAPPED_FILE_KEY));
    EXPECT_FALSE(load(20, "0" ZELO_WRAPPED_FILE_KEY));
}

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
