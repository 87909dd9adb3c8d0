/*
 * Checks the XML form of the board objects in both directions, by comparing whole strings. The
 * constants and small helpers put together the expected text, so that a case shows just what sets
 * it apart. Reading is then tried with odd but acceptable input, with fonts given in part, and
 * with input that must be refused without a trace.
 */
#include <gmock/gmock.h>

#include "board/objects/object_factory.h"
#include "support/drawing.h"

namespace {

using enum WBObjectType;

// Ends with the closing tag of the object, so it has to come last.
const std::string kPoints = R"(<Pt Id="1" X="10" Y="-20" /><Pt Id="2" X="110" Y="70" /></Obj>)";
const std::string kLine = R"(LS="0" LW="4" LC="255")";
// Starts with a space and ends the opening tag, so it follows the line's attributes directly.
// Colours are numbers with red in the lowest byte: 255 is red, 16711680 is blue.
const std::string kBrush = R"( BC="16711680" BS="0" FM="1">)";
const std::string kFont =
    R"(<Font Name="宋体" Width="0" Height="-24" Weight="400" Underline="0" StrikeOut="0" CharSet="0" />)";

std::string Obj(int type, const std::string& rest) {
    return R"(<Obj ID="7" Type=")" + std::to_string(type) + "\" " + rest;
}

std::string PictureXml(const std::string& name) {
    return R"(<Obj ID="7" Type="10"><Stream Guid="{0000ABCD-0001-0002-0300-000000000000}" Name=")" + name +
           R"(" Pos="3" Len="4" />)" + kPoints;
}

// Reads into an empty object and writes it out again. The id of 7 must match the one in the XML,
// or the reading fails; "refused" cannot be mistaken for an object's XML.
std::string Reloaded(WBObjectType type, const std::string& xml) {
    const auto object = CreateObjectByType(7, type);
    return object->FromXmlString(xml) ? object->ToXmlString() : "refused";
}

TEST(ObjectXml, EveryKindWritesAndReadsItsOwnForm) {
    const auto drawn = [](WBObjectType type) { return Drawn(type, {{10, -20}, {110, 70}}); };
    auto picture = std::make_unique<CPicObject>();
    picture->SetId(7);
    picture->SetSource({0xABCD, 1, 2, {3}}, L"图.png", 3, 4);
    picture->SetFrameRect({10, -20, 110, 70});

    // The stamp writes its top left corner, 16 units from the point clicked: 10 - 16 is -6 and -20
    // - 16 is -36. The text's line end is written as character references, since an XML parser
    // would turn a plain one into a single line feed.
    const std::pair<std::unique_ptr<CWBObject>, std::string> cases[] = {
        {drawn(Line), Obj(1, kLine + ">" + kPoints)},
        {drawn(Arrow), Obj(2, kLine + ">" + kPoints)},
        {drawn(Pen), Obj(3, kLine + ">" + kPoints)},
        {drawn(Highlighter), Obj(4, kLine + ">" + kPoints)},
        {drawn(WBObjectType::Rectangle), Obj(5, kLine + kBrush + kPoints)},
        {drawn(RoundRectangle), Obj(6, kLine + kBrush + kPoints)},
        {drawn(WBObjectType::Ellipse), Obj(7, kLine + kBrush + kPoints)},
        {TextIn({10, -20, 110, 70}, L"白<板\r\nb"),
         Obj(8, R"(TC="0">)" + kFont + "<Text>白&lt;板&#x0D;&#x0A;b</Text>" + kPoints)},
        {drawn(HandStamp), Obj(9, R"(X="-6" Y="-36" />)")},
        {std::move(picture), PictureXml("图.png")},
    };
    for (const auto& [object, xml] : cases) {
        EXPECT_EQ(object->ToXmlString(), xml);
        EXPECT_EQ(Reloaded(object->GetType(), xml), xml);
        // An object that was never drawn has no XML at all.
        EXPECT_EQ(CreateObjectByType(7, object->GetType())->ToXmlString(), "");
    }
}

TEST(ObjectXml, ReadingForgivesOddNumbersAndExtraElements) {
    const std::string line = Obj(1, kLine + ">" + kPoints);
    // Numbers are read as far as they go, so " 10px" is 10 and "+70" is 70, and an element of
    // another name counts as a point if it has the next id.
    const std::string two = R"(<Pt Id="2" X=" 10px" Y="-20"/><Any Id="1" X="110" Y="+70"/>)";
    const std::string third = R"(<Pt Id="3" X="1" Y="1"/></Obj>)";
    // A style that is no number becomes 0, and a width of 260 keeps its low byte: 260 - 256 is 4.
    // A line takes two points and ignores the third.
    EXPECT_EQ(Reloaded(Line, Obj(1, R"(LS="abc" LW="260" LC="255">)" + two + third)), line);
    // A pen could take the third point, but the element without an id before it ends the list.
    EXPECT_EQ(Reloaded(Pen, Obj(3, kLine + ">" + two + R"(<Pt X="1" Y="1"/>)" + third)),
              Obj(3, kLine + ">" + kPoints));
    // The corners given are the top right and the bottom left; they are written back as top left
    // and bottom right.
    EXPECT_EQ(
        Reloaded(RoundRectangle,
                 Obj(6, kLine + kBrush + R"(<Pt Id="1" X="110" Y="-20"/><Pt Id="2" X="10" Y="70"/></Obj>)")),
        Obj(6, kLine + kBrush + kPoints));

    const auto high = Drawn(Line, {{0, 0}});
    high->SetId(0xFFFFFFFE);
    // The id is written as a signed number, so 0xFFFFFFFE becomes -2, and reading it must find the
    // same id again.
    EXPECT_THAT(high->ToXmlString(), testing::StartsWith(R"(<Obj ID="-2" )"));
    EXPECT_TRUE(high->FromXmlString(high->ToXmlString()));
}

TEST(ObjectXml, AFontKeepsWhatItsElementLeavesOut) {
    const auto text = TextIn({}, L"a");
    LOGFONTW font = text->GetFont();
    font.lfItalic = TRUE;
    text->SetFont(font);
    // Without a font element the whole font stays, italics included.
    ASSERT_TRUE(text->FromXmlString(Obj(8, R"(TC="0"><Text>b</Text>)" + kPoints)));
    EXPECT_TRUE(text->GetFont().lfItalic);

    // The face name of 31 characters is not taken, so the old one stays, and so does the height
    // that is not mentioned. The weight is taken, while italics are cleared by the mere presence
    // of the element.
    const std::string longName = R"(<Font Weight="700" Name=")" + std::string(31, 'x') + "\"/>";
    ASSERT_TRUE(text->FromXmlString(Obj(8, R"(TC="0"><Text>b</Text>)" + longName + kPoints)));
    EXPECT_STREQ(text->GetFont().lfFaceName, L"宋体");
    EXPECT_EQ(text->GetFont().lfHeight, -24);
    EXPECT_EQ(text->GetFont().lfWeight, 700);
    EXPECT_FALSE(text->GetFont().lfItalic);
}

TEST(ObjectXml, ARefusedReplacementLeavesTheObjectAsItWas) {
    const std::string onePoint = R"(<Pt Id="1" X="1" Y="1"/></Obj>)";
    // Each entry spoils one thing: the type, the id, an attribute left out, too few points, an
    // empty text, or a file name that has a path, is reserved or is too long.
    const std::pair<WBObjectType, std::string> cases[] = {
        {Line, ""},
        {Line, Obj(2, kLine + ">" + kPoints)},
        {Line, R"(<Obj ID="8" Type="1" )" + kLine + ">" + kPoints},
        {Line, Obj(1, R"(LS="1" LW="1">)" + kPoints)},
        {Pen, Obj(3, kLine + ">" + onePoint)},
        {RoundRectangle, Obj(6, kLine + R"( BC="1" BS="1">)" + kPoints)},
        {RoundRectangle, Obj(6, kLine + kBrush + onePoint)},
        {Text, Obj(8, R"(TC="9"><Text></Text>)" + kPoints)},
        {Text, Obj(8, R"(TC="9"><Text>b</Text>)" + onePoint)},
        {HandStamp, Obj(9, R"(X="1"/>)")},
        {Picture, PictureXml("..\\x.png")},
        {Picture, PictureXml("NUL")},
        {Picture, PictureXml(std::string(259, 'x'))},
    };
    for (const auto& [type, xml] : cases) {
        SCOPED_TRACE(xml);
        // The object has a look and place of its own, unlike those in the XML, so a value taken
        // over before the refusal would show in the comparison.
        const auto object = type == Text ? TextIn({0, 0, 9, 9}, L"a") : Drawn(type, {{0, 0}, {50, 50}}, 9);
        const std::string before = object->ToXmlString();
        EXPECT_FALSE(object->FromXmlString(xml));
        EXPECT_EQ(object->ToXmlString(), before);
    }
}

TEST(ObjectXml, AFileNameIsMeasuredInCharacters) {
    std::string name;
    // 258 characters is one less than the length refused above. In UTF-8 they take 774 bytes, so a
    // limit applied to bytes would turn this name away.
    for (int i = 0; i < 258; ++i) name += "图";
    EXPECT_EQ(Reloaded(Picture, PictureXml(name)), PictureXml(name));
}

}  // namespace
