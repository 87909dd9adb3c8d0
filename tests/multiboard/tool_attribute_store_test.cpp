#include "multiboard/tool_attribute_store.h"

#include <gmock/gmock.h>

#include "multiboard/multi_wb_controler.h"
#include "support/temp_folder.h"

TEST(ToolAttributeStore, WritesAllKeysInOrderWhenTheControllerEndsAndReadsThemBack) {
    const TempFolder temp;
    const std::wstring path = temp.Path(L"wbconfig.ini");
    const LOGFONTW font{-31, 9, 100, 200, 700, 1, 2, 3, 134, 4, 5, 6, 0x12, L"Courier New"};
    {
        CMultiWBControler controler(path);
        controler.SetLineStyle(4);
        controler.SetLineWidth(3);
        controler.SetLineColor(0xFFFFFFFF);
        controler.SetTextColor(255);
        controler.SetFillMode(2);
        controler.SetBrushStyle(6);
        controler.SetBrushColor(0x010000);
        controler.SetFont(font);
        EXPECT_FALSE(Exists(path));
    }
    const std::string expected =
        "[toolattrib]\r\nLineStyle=4\r\nLineWidth=3\r\nLineColor=-1\r\nTextColor=255\r\nFillMode=2\r\n"
        "BrushStyle=6\r\nBrushColor=65536\r\nFaceName=Courier New\r\nlfWeight=700\r\nlfHeight=-31\r\n"
        "lfItalic=1\r\nlfOrientation=200\r\nlfEscapement=100\r\nlfUnderline=2\r\nlfStrikeOut=3\r\n"
        "lfCharSet=134\r\nlfOutPrecision=4\r\nlfClipPrecision=5\r\nlfQuality=6\r\n";
    EXPECT_EQ(ReadBytes(path), expected);

    const ToolAttributes read = CMultiWBControler(path).GetToolAttributes();
    SaveToolAttributes(temp.Path(L"copy.ini"), read);
    EXPECT_EQ(ReadBytes(temp.Path(L"copy.ini")), expected);
    EXPECT_EQ(read.font.lfWidth, 0);
    EXPECT_EQ(read.font.lfPitchAndFamily, 0x30);
}

TEST(ToolAttributeStore, KeepsTheDefaultWhereAValueIsMissingOrOutOfRange) {
    const TempFolder temp;
    const ToolAttributes read = LoadToolAttributes(
        temp.Write(L"wbconfig.ini",
                   "[toolattrib]\r\nLineStyle=5\r\nFillMode=-1\r\nBrushStyle=7\r\nLineWidth=0\r\n"
                   "lfHeight=-99999999999\r\nlfItalic=257\r\nlfWeight=bold\r\nTextColor=12px\r\n"
                   "FaceName=" +
                       std::string(40, 'f')));
    EXPECT_THAT((std::array{read.lineStyle, read.fillMode, read.brushStyle, read.lineWidth}),
                testing::Each(0U));
    EXPECT_EQ(read.lineColor, 0x00FF00U);
    EXPECT_EQ(read.textColor, 12U);
    EXPECT_EQ(read.font.lfHeight, INT32_MIN);
    EXPECT_EQ(read.font.lfItalic, 1);
    EXPECT_EQ(read.font.lfWeight, 0);
    EXPECT_EQ(read.font.lfFaceName, std::wstring(31, L'f'));
}

TEST(ToolAttributeStore, TheDefaultFaceSurvivesAnyCodePage) {
    const TempFolder temp;
    const std::wstring path = temp.Path(L"wbconfig.ini");
    for (int run = 0; run < 3; ++run)
        EXPECT_STREQ(CMultiWBControler(path).GetToolAttributes().font.lfFaceName, L"宋体");
}
