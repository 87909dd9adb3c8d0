/*
 * Checks how an ini section is written to and read from real files in a temporary folder. A
 * section goes in as a list of keys with values; reading fills in what the file holds and leaves
 * the given default elsewhere. The tests compare bytes on disk as well as values read back,
 * because encoding and key order matter too.
 */
#include "foundation/ini_file.h"

#include <windows.h>
#include <gmock/gmock.h>

#include "support/temp_folder.h"

using namespace testing;

namespace {

TEST(IniFile, IsCreatedInKeyOrderAndUpdatedAroundOtherSections) {
    const TempFolder temp;
    const std::wstring path = temp.Path(L"a.ini");
    IniSection read{L"s", {{L"B"}, {L"A"}, {L"Missing", L"default"}}};
    EXPECT_FALSE(CIniFile::ReadSection(path, read));
    EXPECT_TRUE(CIniFile::WriteSection(path, {L"s", {{L"B", L"1"}, {L"A", L"x y"}}}));
    // The keys appear in the order given, B before A, not sorted.
    EXPECT_EQ(ReadBytes(path), "[s]\r\nB=1\r\nA=x y\r\n");

    temp.Write(L"a.ini", ReadBytes(path) + "[other]\r\nK=v\r\n");
    // Names B alone: A and the other section must survive the update.
    EXPECT_TRUE(CIniFile::WriteSection(path, {L"s", {{L"B", L"2"}}}));
    EXPECT_TRUE(CIniFile::ReadSection(path, read));
    EXPECT_THAT(read.keys, ElementsAre(FieldsAre(L"B", L"2"), FieldsAre(L"A", L"x y"),
                                       FieldsAre(L"Missing", L"default")));
    EXPECT_THAT(ReadBytes(path), HasSubstr("K=v"));
    EXPECT_FALSE(CIniFile::WriteSection(temp.Path(L"no folder\\a.ini"), read));
}

TEST(IniFile, ValueThatTheCodePageCannotHoldIsWrittenEmpty) {
    // The expected byte E9 for é, and the lack of any byte for the Chinese name, hold in code page
    // 1252.
    if (GetACP() != 1252) GTEST_SKIP() << "needs a Western system";
    const TempFolder temp;
    for (const std::wstring& path :
         {temp.Path(L"new.ini"), temp.Write(L"old.ini", "[s]\r\nFace=Arial\r\n")}) {
        EXPECT_TRUE(CIniFile::WriteSection(path, {L"s", {{L"Face", L"宋体"}, {L"Fits", L"é"}}}));
        EXPECT_EQ(ReadBytes(path), "[s]\r\nFace=\r\nFits=\xE9\r\n");
    }
}

TEST(IniFile, UnicodeFileHoldsAnyValue) {
    const TempFolder temp;
    const std::wstring_view start = L"\xFEFF[s]\r\n";
    // Writes the UTF-16 text byte for byte, two bytes a character, with its byte order mark in
    // front.
    const std::wstring path =
        temp.Write(L"a.ini", {reinterpret_cast<const char*>(start.data()), 2 * start.size()});
    IniSection read{L"s", {{L"Face"}}};
    EXPECT_TRUE(CIniFile::WriteSection(path, {L"s", {{L"Face", L"宋体 ไทย"}}}));
    EXPECT_TRUE(CIniFile::ReadSection(path, read));
    EXPECT_EQ(read.keys[0].value, L"宋体 ไทย");
}

TEST(IniFile, EmptyValueKeepsTheDefaultAndALongOneIsCut) {
    const TempFolder temp;
    IniSection read{L"s", {{L"Empty", L"default"}, {L"Long"}}};
    EXPECT_TRUE(
        CIniFile::ReadSection(temp.Write(L"a.ini", "[s]\r\nEmpty=\r\nLong=" + std::string(300, 'x')), read));
    EXPECT_EQ(read.keys[0].value, L"default");
    // 300 characters come back as the first 254.
    EXPECT_EQ(read.keys[1].value, std::wstring(254, L'x'));
}

TEST(IniFile, SaysSoWhenNeitherWriterCanWrite) {
    const TempFolder temp;
    // The path is the folder itself, which cannot be opened as a file.
    EXPECT_FALSE(CIniFile::WriteSection(temp.Path(), {L"s", {{L"A", L"1"}}}));
}

}  // namespace
