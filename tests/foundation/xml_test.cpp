// What a user types must come back from a file or a peer unchanged.
#include "foundation/xml.h"

#include <gmock/gmock.h>

#include <random>

#include "foundation/text.h"

namespace {

std::string Printed(const std::wstring& text) {
    TiXmlElement element("Obj");
    WriteText(element, "Name", text);
    AppendChild(element, "Text").InsertEndChild(TiXmlText(ToUtf8(text)));
    return PrintXml(element);
}

void ExpectSurvives(const std::wstring& text) {
    const std::string xml = Printed(text);
    SCOPED_TRACE(xml);
    TiXmlElement element("");
    ASSERT_TRUE(ParseXmlElement(xml.c_str(), element));
    EXPECT_EQ(ReadText(element, "Name", text.size()), text);
    const char* content = element.FirstChildElement("Text")->GetText();
    EXPECT_EQ(FromUtf8(content ? content : ""), text);
    EXPECT_EQ(PrintXml(element), xml);
}

TEST(XmlText, PrintsOrdinaryTextsInTheFormThatPeersKnow) {
    EXPECT_EQ(
        Printed(L" 白 <&>\r\n'"),
        R"(<Obj Name=" 白 &lt;&amp;&gt;&#x0D;&#x0A;&apos;"><Text> 白 &lt;&amp;&gt;&#x0D;&#x0A;&apos;</Text></Obj>)");
    EXPECT_EQ(Printed(L""), R"(<Obj Name=""><Text></Text></Obj>)");
}

// The references hold only with the correction that Debian's TinyXML has in its printer.
TEST(XmlText, GivesEveryTextBackAsItWasTyped) {
    for (const wchar_t* text : {L"&#x41;",
                                L"a&#x<b",
                                L"&#x",
                                L"&#x\"/>",
                                L"&#65;",
                                L"&amp;",
                                L"&",
                                L"\"'",
                                L"]]>",
                                L"<![CDATA[x]]>",
                                L"<!--",
                                L"  two  blanks  ",
                                L"\r\nline\r\n\r\n",
                                L"\x01\x7F",
                                L"白板\U0001F600",
                                L" ",
                                L"\r\n",
                                L" \t\v\f ",
                                L"\xFEFF",
                                L"\xFEFF x",
                                L" \xFFFF",
                                L"\x3000",
                                L"\xA0"}) {
        ExpectSurvives(text);
    }
}

TEST(XmlText, GivesMixturesOfAwkwardCharactersBack) {
    const wchar_t* const pieces[] = {L"&",  L"#", L"&#x", L"4",  L";",  L"<",      L"]]>",
                                     L"\"", L"'", L" ",   L"\r", L"\n", L"\xFEFF", L"白"};
    std::minstd_rand random;
    for (int round = 0; round < 1000 && !HasFailure(); ++round) {
        std::wstring text;
        for (int i = 0; i <= round % 6; ++i) text += pieces[random() % std::size(pieces)];
        ExpectSurvives(text);
    }
}

}  // namespace
