// The checks that everything from a peer or a file goes through.
#include <gmock/gmock.h>

#include "foundation/byte_reader.h"
#include "foundation/paths.h"
#include "foundation/text.h"
#include "foundation/wbaselib/utilities.h"
#include "foundation/xml.h"
#include "foundation/xml_guard.h"

using namespace testing;

namespace {

std::string Repeated(const std::string& text, int count) {
    std::string result;
    while (count-- > 0) result += text;
    return result;
}

// Feeds the text to both the element and the document parser and expects one verdict, so each
// check made through this helper covers both.
bool Parses(const std::string& text) {
    TiXmlElement element("");
    TiXmlDocument document;
    const bool asElement = ParseXmlElement(text.c_str(), element) != nullptr;
    EXPECT_EQ(ParseXmlDocument(text.c_str(), document), asElement) << text.substr(0, 60);
    return asElement;
}

TEST(Xml, RefusesDeepNestingHoweverItIsDisguised) {
    // Each entry opens exactly one element but also holds something that resembles its end: in a
    // comment, CDATA, a quoted value, or after a byte that begins a longer UTF-8 character. A
    // depth count that fell for it would come out too low.
    for (const char* level : {"<a>", "<a b='/>'>", "<a><!--</a>-->", "<a><![CDATA[></a>]]>", "<a><!</a>",
                              "<a>\xC3</a>", "<a><?xml version='></a>'?>", "<a b='\xC3'/>'>", "<a b=c>"}) {
        const auto nested = [&](int depth) { return Repeated(level, depth) + Repeated("</a>", depth); };
        EXPECT_TRUE(Parses(nested(kMaxXmlDepth))) << level;
        EXPECT_FALSE(Parses(nested(kMaxXmlDepth + 1))) << level;
    }
    // Each level has an unfinished reference whose semicolon comes only after the end tag, so a
    // parser looking for it would skip the tag and nest 100,000 deep.
    EXPECT_FALSE(Parses(Repeated("<a>&#x</a>x41;", 100'000)));
}

TEST(Xml, NeverReadsPastTheTerminator) {
    using namespace std::string_literals;
    // The s suffix keeps the bytes after the zero, while c_str() makes the text end there.
    // Stepping over the zero would find a well-formed rest, so success would betray the overrun.
    for (const std::string& text :
         {"<a>\xC3\0</a>"s, "<a b='\xF0\0xx'/>"s, "<a>&#x\0;</a>"s, "<a><!--\0--></a>"s}) {
        EXPECT_FALSE(Parses(text));
    }
}

TEST(Xml, DoesNotCountMarkupThatIsOnlyQuoted) {
    // 1000 tags used three times, as attribute value, comment and CDATA; the real depth is one.
    const std::string tags = Repeated("<a>", 1000);
    EXPECT_TRUE(Parses("<a b='" + tags + "'><!--" + tags + "--><![CDATA[" + tags + "]]></a>"));
}

TEST(Xml, RefusesAnElementCutAnywhere) {
    const std::string whole =
        "<a b=\"白&#x41;\" c='😀' d=e><?xml version=\"白\"?><!--白--><![CDATA[白]]>😀&amp;&#65;<f /></a>";
    EXPECT_TRUE(Parses(whole));
    // Cuts after each byte, so also within UTF-8 characters, references, quotes and markup.
    for (size_t size = 0; size < whole.size(); ++size) {
        TiXmlElement element("");
        EXPECT_FALSE(ParseXmlElement(whole.substr(0, size).c_str(), element)) << size;
    }
}

TEST(Xml, RefusesLooseReferencesAndExpandsNoEntities) {
    // No valid digit, a stray letter, a missing semicolon, and one whose semicolon lies beyond the
    // closing quote.
    for (const char* text : {"<a>&#xZ;</a>", "<a>&#1F;</a>", "<a>&#12</a>", "<a b='&#'/>1;"}) {
        EXPECT_FALSE(Parses(text)) << text;
    }
    TiXmlDocument document;
    // The declaration is passed over and &e; is not replaced; the oversized character number does
    // not make the parse fail either.
    ASSERT_TRUE(ParseXmlDocument("<!ENTITY e 'expanded'><a>&e;&#xFFFFFFFFFF;</a>", document));
    EXPECT_THAT(document.RootElement()->GetText(), Not(HasSubstr("expanded")));
}

TEST(Xml, RefusesAFloodOfAttributesOrNodes) {
    std::string attributes;
    // Counts up to and including the limit, which makes one attribute too many, each with its own
    // name.
    for (int i = 0; i <= kMaxXmlAttributes; ++i) attributes += " a" + std::to_string(i) + "=''";
    EXPECT_FALSE(Parses("<a" + attributes + "/>"));
    EXPECT_FALSE(Parses("<a>" + Repeated("<b/>", kMaxXmlNodes + 1) + "</a>"));
}

TEST(Xml, ReadsARunOfSiblingsWithoutLookingAhead) {
    const std::string text = "<a n=' -12x'/> <b n='99999999999'></b><c>\xF0";
    TiXmlElement a("");
    TiXmlElement b("");
    // Each call returns where its element ended, so the inner result feeds the outer one. The
    // broken rest is handed back unread.
    EXPECT_STREQ(ParseXmlElement(ParseXmlElement(text.c_str(), a), b), "<c>\xF0");
    // Leading space is skipped and reading stops at the x. A number too large is held at
    // INT32_MAX, and a missing attribute gives no value, not 0.
    EXPECT_EQ(ReadInt(a, "n"), -12);
    EXPECT_EQ(ReadInt(b, "n"), INT32_MAX);
    EXPECT_EQ(ReadInt(b, "m"), std::nullopt);
}

TEST(Xml, CarriesAnyTextOnOneLine) {
    const std::wstring text = L" 白板 \"'<&#x41;>\r\n\t😀 ";
    TiXmlElement written("a");
    WriteText(written, "t", text);
    AppendChild(written, "b").LinkEndChild(new TiXmlText(ToUtf8(text)));
    const std::string xml = PrintXml(written);
    // Line breaks within the text are written as references, so a whole element fits on one line
    // and still reads back unchanged.
    EXPECT_THAT(xml, Not(HasSubstr("\n")));

    TiXmlElement read("");
    ASSERT_TRUE(ParseXmlElement(xml.c_str(), read));
    EXPECT_EQ(ReadText(read, "t", text.size()), text);
    // A text longer than the limit is refused, not cut.
    EXPECT_EQ(ReadText(read, "t", text.size() - 1), std::nullopt);
    EXPECT_EQ(WBASELIB::GetChildText(read, "b"), ToUtf8(text));
}

TEST(ByteReader, ReadsFieldsAndFailsForGoodAtTheEnd) {
    // A little-endian number, then texts led by a 16-bit length: 0, 3 and 9. The length counts a
    // final terminator, so 3 gives "ab" and 0 gives no text without being an error. The 9 exceeds
    // the single byte left, and from then on everything fails.
    const uint8_t bytes[] = {1, 2, 0, 0, 3, 0, 'a', 'b', 'c', 9, 0, 'x'};
    ByteReader in(bytes);
    EXPECT_EQ(in.U16(), 0x0201);
    EXPECT_EQ(in.Text(), std::nullopt);
    EXPECT_EQ(in.Text(), "ab");
    EXPECT_TRUE(in.Ok());
    EXPECT_EQ(in.Text(), std::nullopt);
    EXPECT_EQ(in.U8(), 0);
    EXPECT_FALSE(in.Ok());
    // Cut to 32 bits this length would be 1 and seem to fit.
    EXPECT_TRUE(ByteReader(bytes).Bytes(0x1'0000'0001).empty());
    // With its terminator the text needs 65,536, one more than a 16-bit length can hold.
    EXPECT_FALSE(ByteWriter().Text(std::string(65535, 'x')).Ok());
}

TEST(Paths, PlainFileNameCanOnlyMeanAFileInItsFolder) {
    for (const wchar_t* name : {L"1.png", L"白板 2.tar.gz", L".x", L"console.txt", L"com10"}) {
        EXPECT_TRUE(IsPlainFileName(name)) << name;
    }
    // Besides paths, streams and wildcards, Windows device names are refused, even with an
    // extension, a space or a superscript digit. "com10" and "console.txt" above only resemble
    // them.
    for (const wchar_t* name : {L"", L".", L"..", L".. ", L"..\\x", L"a/b", L"C:x", L"a:stream", L"*.png",
                                L"a\n", L"NUL", L"nul .png", L"Com1.a.b", L"LPT²", L"CONOUT$"}) {
        EXPECT_FALSE(IsPlainFileName(name)) << name;
    }
    EXPECT_EQ(StemOf(L"C:\\a.b\\c.d.dll"), L"c.d");
    EXPECT_EQ(ExtensionOf(L"C:\\a.b\\c"), L"");
}

TEST(Paths, AShortenedNameKeepsItsExtensionAndWholeCharacters) {
    const std::wstring emoji = L"\xD83D\xDE00";  // One character in two halves.
    // The limit is 10. "aaaa", the two halves and ".png" fill it exactly; with five letters the
    // character would be split, so it goes entirely and 9 remain. An extension too long to keep is
    // cut like any other text.
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"short.png", L"short.png"},
        {std::wstring(10, L'a') + L".jpeg", L"aaaaa.jpeg"},
        {std::wstring(20, L'a'), std::wstring(10, L'a')},
        {L"a.b.c.d.e.f.png", L"a.b.c..png"},
        {L"aaaa" + emoji + L"bbb.png", L"aaaa" + emoji + L".png"},
        {L"aaaaa" + emoji + L"bb.png", L"aaaaa.png"},
        {L"a." + std::wstring(20, L'e'), L"a.eeeeeeee"},
    };
    for (const auto& [name, shortened] : cases) EXPECT_EQ(ShortenedFileName(name, 10), shortened) << name;
}

TEST(Text, GuidIsReadInItsRegistryFormAlone) {
    EXPECT_EQ(GuidToText(GuidFromText(L"{deeb95a4-4E68-4968-9CFE-90C3FCE6FAF4}").value()),
              L"{DEEB95A4-4E68-4968-9CFE-90C3FCE6FAF4}");
    // Another identifier, a GUID without braces, and one with a path behind it, which must not
    // slip through on its valid start.
    for (const wchar_t* text : {L"", L"Shell.Explorer", L"DEEB95A4-4E68-4968-9CFE-90C3FCE6FAF4",
                                L"{DEEB95A4-4E68-4968-9CFE-90C3FCE6FAF4}\\.."}) {
        EXPECT_FALSE(GuidFromText(text)) << text;
    }
}

TEST(Text, ConversionRefusesWhatFitsOnlyExactly) {
    std::wstring wide = L"...";
    // "AB" and its terminator need all three places and are refused with the buffer untouched. "A"
    // needs two, and the third is zeroed.
    EXPECT_EQ(WBASELIB::Utf8ToWide("AB", wide), 0u);
    EXPECT_EQ(wide, L"...");
    EXPECT_EQ(WBASELIB::Utf8ToWide("A", wide), 2u);
    EXPECT_THAT(wide, ElementsAre('A', 0, 0));
    char narrow[5];
    // Three bytes and a terminator leave one of the five free. Adding the A would fill all five,
    // so it is refused.
    EXPECT_EQ(WBASELIB::WideToUtf8(L"白", narrow), 4u);
    EXPECT_EQ(WBASELIB::WideToUtf8(L"白A", narrow), 0u);
}

}  // namespace
