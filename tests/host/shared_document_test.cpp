// Whatever the relay takes from one member, a later joiner's module must take from the relay.
#include "host/meeting/shared_document.h"

#include <gtest/gtest.h>

#include <random>

#include "foundation/xml.h"
#include "foundation/xml_guard.h"
#include "multiboard/packets/doc_reassembly.h"

namespace {

static_assert(SharedDocument::kLimit.nodes <= kMaxXmlNodes);
static_assert(SharedDocument::kLimit.bytes <= CDocReassembly::kMaxDocumentBytes);

bool Add(SharedDocument& document, const std::string& path, const std::string& xml) {
    return document.Apply({.type = DocMessage::Type::Add, .path = path, .xml = xml});
}

bool ModuleReads(const SharedDocument& document) {
    TiXmlElement root("");
    return ParseXmlElement(document.Print().c_str(), root) != nullptr;
}

TEST(SharedDocument, TakesAsManyAttributesAsAModuleDoes) {
    std::string attributes;
    for (int i = 0; i < kMaxXmlAttributes; ++i) attributes += " a" + std::to_string(i) + "=''";
    SharedDocument document;
    EXPECT_TRUE(Add(document, "", "<a><b" + attributes + "/></a>"));
    EXPECT_FALSE(Add(document, "", "<a><b" + attributes + " more=''/></a>"));
    EXPECT_TRUE(ModuleReads(document));
}

TEST(SharedDocument, CountsElementsAttributesAndTextsAndGetsThemBack) {
    SharedDocument document({.bytes = 1000, .nodes = 4});
    EXPECT_TRUE(Add(document, "", "<a b='1'>text</a>"));
    EXPECT_FALSE(Add(document, "", "<c/>"));
    EXPECT_TRUE(document.Apply({.type = DocMessage::Type::Replace, .path = "a", .xml = "<a b='2' c='3'/>"}));
    EXPECT_TRUE(document.Apply({.type = DocMessage::Type::Delete, .path = "a"}));
    EXPECT_TRUE(Add(document, "", "<c/><c/><c/>"));
}

TEST(SharedDocument, StaysWithinItsBytesWhenElementsGainEndTags) {
    const std::string name(40, 'n');
    for (size_t limit = 50; limit < 110; ++limit) {
        SharedDocument document({.bytes = limit, .nodes = 100});
        Add(document, "", '<' + name + "/>");
        while (Add(document, name, "<a/>")) {
        }
        EXPECT_LE(document.Print().size(), limit);
    }
}

TEST(SharedDocument, OddMarkupThatItTakesReadsBack) {
    const char* const pieces[] = {"<a>",  "</a>", "<b/>",         "<a c=",    "'",
                                  "\"",   ">",    "/>",           " ",        "x",
                                  "&#",   "&#x",  "0;",           "F0;",      "&",
                                  "<!--", "-->",  "<![CDATA[",    "]]>",      "<?xml",
                                  "<!",   "<",    "\xEF\xBB\xBF", "\xC0\x80", "\xF5\x80\x80\x80"};
    std::minstd_rand random(1);
    int taken = 0;
    for (int i = 0; i < 20000; ++i) {
        std::string xml = "<a>";
        for (int count = random() % 7; count > 0; --count) xml += pieces[random() % std::size(pieces)];
        SharedDocument document;
        taken += Add(document, "", xml + "</a>");
        ASSERT_TRUE(ModuleReads(document)) << xml;
    }
    EXPECT_GT(taken, 1000);
}

}  // namespace
