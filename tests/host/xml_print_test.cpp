#include "host/meeting/xml_print.h"

#include <gtest/gtest.h>

namespace {

// What the relay prints is what its document counts, escapes and all, so that the bound is one figure.
TEST(XmlPrint, CountsTheBytesThatItPrints) {
    struct Case {
        const char* xml;
        const char* printed;  // Written out by hand.
    };
    constexpr Case kCases[] = {
        {"<A/>", "<A />"},
        {"<A></A>", "<A />"},
        {"<Obj ID='1' Name=\"a b\"/>", R"(<Obj ID="1" Name="a b" />)"},
        {"<A B='&amp;&lt;&gt;&quot;&apos;'/>", R"(<A B="&#38;&#60;&#62;&#34;'" />)"},
        {"<A B='&#9;x&#10;'/>", R"(<A B="&#9;x&#10;" />)"},
        {"<T>a &amp; b</T>", "<T>a &#38; b</T>"},
        {"<T>\xC3\xA9\xE4\xB8\xAD</T>", "<T>\xC3\xA9\xE4\xB8\xAD</T>"},
        {"<T><![CDATA[<&>]]></T>", "<T><![CDATA[<&>]]></T>"},
        {"<A><!-- gone --></A>", "<A></A>"},
        {"<A X='1'><B><C Y='2'/>t</B><D/></A>", R"(<A X="1"><B><C Y="2" />t</B><D /></A>)"},
    };
    TiXmlBase::SetCondenseWhiteSpace(false);
    for (const Case& row : kCases) {
        SCOPED_TRACE(row.xml);
        TiXmlElement element("");
        ASSERT_TRUE(element.Parse(row.xml, nullptr, TIXML_ENCODING_UTF8));
        EXPECT_EQ(XmlPrint::Printed(element), row.printed);
        EXPECT_EQ(XmlPrint::PrintedBytes(element), std::string_view(row.printed).size());
    }
}

}  // namespace
