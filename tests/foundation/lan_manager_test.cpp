/*
 * Checks how language files are found, deciphered, validated and searched, and how values are put
 * into their texts. Most tests write small enciphered sources to a temporary folder, reload from
 * there and look texts up. The loaded languages are static state shared by the whole program, so
 * the fixture frees them before each reload and brings the shipped ones back afterwards. The last
 * two tests need no files and check the file filter and the placeholder rules alone.
 */
#include "foundation/lan_manager.h"

#include <gmock/gmock.h>

#include "foundation/lan_text.h"
#include "foundation/multi_white_board_app.h"
#include "foundation/test_key.h"
#include "foundation/xml.h"
#include "support/temp_folder.h"

using namespace testing;

namespace {

constexpr char kFont[] = "<Font>F</Font>";

// Builds a language file before enciphering. The font is a parameter so that a test can leave it
// out or make it too long, and texts may even close the section and open another.
std::string Source(int codePage, const std::string& texts, const std::string& font = kFont) {
    return "<root><Info><Codepage>" + std::to_string(codePage) + "</Codepage><Language>L</Language>" + font +
           "</Info><P-WB>" + texts + "</P-WB></root>";
}

class Languages : public Test {
protected:
    // Later tests rely on the shipped languages, so the ones loaded here are dropped and the
    // application's start loads the shipped ones again.
    ~Languages() override {
        CLanManager::FreeLanguages();
        CWMultiWhiteBoardApp().Start();
    }

    bool Reload() {
        CLanManager::FreeLanguages();
        return CLanManager::LoadLanguages(temp.Path());
    }

    TempFolder temp;
};

TEST_F(Languages, BothShippedOnesHoldEveryTextAndEnglishIsCurrent) {
    EXPECT_EQ(LanText(TextId::Caption), L"Whiteboard");
    // Ranges of text ids, both ends included.
    const std::pair<uint32_t, uint32_t> ranges[] = {
        {1, 3},         {32771, 32780}, {32782, 32791}, {32796, 32796}, {32798, 32798},
        {32822, 32822}, {32824, 32824}, {32844, 32844}, {32848, 32849}, {35000, 35000},
        {35004, 35014}, {35016, 35016}, {35019, 35024}, {35026, 35028}, {35100, 35100}};
    for (const int32_t codePage : {kCodePageWestern, kCodePageChinese}) {
        ASSERT_TRUE(CLanManager::SelectLanguage(codePage));
        for (const auto& [first, last] : ranges) {
            for (uint32_t id = first; id <= last; ++id) {
                const bool takesValue = id == 1 || id == 35019 || (id >= 35007 && id <= 35012);
                EXPECT_NE(LanText(id), L"") << id;
                // The "#" shows up only where a text has a placeholder, so this holds in both
                // directions: the listed ids take a value and the others do not.
                EXPECT_EQ(FillPlaceholder(LanText(id), L"#").find(L'#') != std::wstring::npos, takesValue)
                    << id;
            }
        }
    }
    // A language that is not loaded is refused and the selection stays: Chinese, chosen last by
    // the loop, is still current.
    EXPECT_FALSE(CLanManager::SelectLanguage(1250));
    EXPECT_EQ(LanText(TextId::Caption), L"白板");

    wchar_t resource[20]{};
    LoadStringW(GetModuleInstance(), TextId::Caption, resource, std::size(resource));
    EXPECT_STREQ(resource, L"白板");
}

TEST_F(Languages, DefaultIsChineseOrElseTheFirstAndBadFilesAreSkipped) {
    const std::string good = Enciphered(Source(936, "<ID1>" + std::string(100, 'x') + "</ID1>"));
    std::string altered = good;
    // Swaps 16 bytes for 16 others, so the length still fits and only the content is damaged.
    altered.replace(good.size() - 64, 16, "sixteen new ones");
    temp.Write(L"altered", altered);
    temp.Write(L"cut", good.substr(0, good.size() - 16));
    temp.Write(L"empty", "");
    // A good file, but in a subfolder, which is not searched.
    temp.Write(L"folder\\good", good);
    temp.Write(L"fontless", Enciphered(Source(936, "", "")));
    temp.Write(L"malformed", Enciphered(Source(936, "<ID1>")));
    temp.Write(L"long font", Enciphered(Source(936, "", "<Font>" + std::string(255, 'F') + "</Font>")));
    temp.Write(L"no info", Enciphered("<root/>"));
    temp.Write(L"no root", Enciphered("<other/>"));
    temp.Write(L"plain", Source(936, ""));
    EXPECT_FALSE(Reload());
    EXPECT_EQ(LanText(1), L"");

    // Now one file is good. It is not Chinese, yet it becomes the default because nothing better
    // is there; its declaration and comment ahead of the root do no harm.
    temp.Write(L"x", Enciphered("<?xml version='1.0'?><!-- -->" + Source(1250, "<ID1>first</ID1>")));
    EXPECT_TRUE(Reload());
    EXPECT_EQ(LanText(1), L"first");
    temp.Write(L"y", Enciphered(Source(936, "<ID1>second</ID1>")));
    // Of two Chinese files the first wins, and it also goes before the other language in "x",
    // which was found earlier.
    temp.Write(L"z", Enciphered(Source(936, "<ID1>third</ID1>")));
    EXPECT_TRUE(Reload());
    EXPECT_EQ(LanText(1), L"second");
}

TEST_F(Languages, LookUpTheFirstMatchAndNeverCutIt) {
    temp.Write(
        L"a",
        Enciphered(Source(
            1, "<ID7>seven</ID7><ID7>again</ID7><Title>t</Title><ID8> </ID8></P-WB><P-WB><ID9>x</ID9>")));
    ASSERT_TRUE(Reload());
    EXPECT_EQ(CLanManager::GetText(L"P-WB", L"7", 5), L"seven");
    EXPECT_EQ(CLanManager::GetText(L"P-WB", L"ID7", 5), L"seven");
    EXPECT_EQ(CLanManager::GetText(L"P-WB", L"Title", 5), L"t");
    // "seven" has five characters; with room for four the answer is nothing, not a shortened text.
    EXPECT_FALSE(CLanManager::GetTextById(L"P-WB", 7, 4));
    EXPECT_FALSE(CLanManager::GetTextString(L"P-WB", 8));
    EXPECT_FALSE(CLanManager::GetTextString(L"P-WB", 9));
    EXPECT_FALSE(CLanManager::GetTextString(L"Other", 7));
}

TEST_F(Languages, AloneHaveTheirWhiteSpaceCondensed) {
    EXPECT_FALSE(TiXmlBase::IsWhiteSpaceCondensed());
    // The flag is static in TinyXML and holds for every parse in the program.
    TiXmlBase::SetCondenseWhiteSpace(true);  // As while the module starts.
    temp.Write(L"a", Enciphered("\xEF\xBB\xBF" + Source(1, "<ID1>\r\n\t Two\r\n   lines </ID1>")));
    ASSERT_TRUE(Reload());
    EXPECT_EQ(LanText(1), L"Two lines");
}

TEST(LanguageFiles, OnlyArchivedOnesOfLessThanAGibibyteAreRead) {
    struct Case {
        DWORD attributes;
        DWORD sizeHigh;
        DWORD sizeLow;
        bool read;
    };
    // 0x3FFFFFFF is one byte short of a gibibyte and the largest size accepted. The last row is 4
    // GiB and 5 bytes: looking at the low half alone would take it for five bytes.
    for (const Case& row :
         {Case{FILE_ATTRIBUTE_ARCHIVE, 0, 0, true},
          Case{FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY, 0, 0x3FFFFFFF, true},
          Case{FILE_ATTRIBUTE_NORMAL, 0, 100, false}, Case{FILE_ATTRIBUTE_DIRECTORY, 0, 0, false},
          Case{FILE_ATTRIBUTE_ARCHIVE, 0, 0x40000000, false},
          Case{FILE_ATTRIBUTE_ARCHIVE, 0, 0xFFFFFFFF, false}, Case{FILE_ATTRIBUTE_ARCHIVE, 1, 5, false}}) {
        WIN32_FIND_DATAW entry{
            .dwFileAttributes = row.attributes, .nFileSizeHigh = row.sizeHigh, .nFileSizeLow = row.sizeLow};
        EXPECT_EQ(MayBeLanguageFile(entry), row.read)
            << row.attributes << " " << row.sizeHigh << ":" << row.sizeLow;
    }
}

TEST(LanguageText, IsNeverAPrintfFormat) {
    EXPECT_EQ(FillPlaceholder(L"%d%% done", 42), L"42% done");
    // "%%" becomes "%", the first %s takes the value, and the rest is copied as it stands. The
    // value's own "%d%%" is not expanded again.
    EXPECT_EQ(FillPlaceholder(L"%%s %n %999s %s %s %", L"%d%%"), L"%s %n %999s %d%% %s %");
}

}  // namespace
