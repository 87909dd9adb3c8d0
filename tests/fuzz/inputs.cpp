#include "fuzz/inputs.h"

#include "foundation/byte_reader.h"
#include "foundation/text.h"
#include "foundation/wbaselib/blowfish.h"
#include "foundation/wbaselib/container_format.h"
#include "foundation/wbaselib/file_encrypt.h"
#include "fuzz/picture_layout.h"
#include "fuzz/pictures/picture_formats.h"
#include "support/doc_frames.h"
#include "support/picture_bytes.h"
#include "support/shared_xml.h"
#include "support/temp_folder.h"

using std::to_string;
using wire::U16;
using wire::U32;

namespace {

constexpr GUID kBackgrounds = {0xB, 0, 0, {1}};
constexpr GUID kPictures = {0xC, 0, 0, {2}};
constexpr const char* kFileNames[] = {"a.png", "图.jpg"};
constexpr int kPageCount = 2;
constexpr int kObjectTypes = 10;

using Attributes = std::initializer_list<std::pair<const char*, std::string>>;

std::string Element(const std::string& name, Attributes attributes, const std::string& children = "") {
    std::string xml = '<' + name;
    for (const auto& [key, value] : attributes) xml += ' ' + std::string(key) + "=\"" + value + '"';
    return xml + '>' + children + "</" + name + '>';
}

std::string GuidText(const GUID& guid) {
    return ToUtf8(GuidToText(guid));
}

std::string Upto(Mutator& mutator, size_t limit) {
    return to_string(mutator.Below(limit));
}

std::string Utf16(std::wstring_view text) {
    return {reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t)};
}

// One or two of the offsets, lengths and counts that a decoder follows, made to lie.
std::string LieInLayout(Mutator& mutator, std::string file) {
    const std::vector<LayoutField> fields = FindLayoutFields(file);
    if (fields.empty()) return file;
    for (uint32_t count = 1 + mutator.Below(2); count > 0; --count) {
        const LayoutField field = mutator.Pick(fields);
        const uint32_t honest = ReadField(file, field);
        const auto size = static_cast<uint32_t>(file.size());
        const uint32_t number = mutator.Number();
        const uint32_t lies[] = {0,          1,          size,       size - 1,   size + 1, honest + 1,
                                 honest - 1, 2 * honest, 0x00800000, UINT32_MAX, number};
        WriteField(file, field, mutator.Pick(lies));
    }
    return file;
}

// A whole file of any format, which may lie in its structure and then in its layout's fields too.
std::string StructuredPicture(Mutator& mutator, const PictureGenerator& generator) {
    std::string file = generator.make(mutator);
    return mutator.OneIn(4) ? LieInLayout(mutator, std::move(file)) : file;
}

std::string Picture(Mutator& mutator) {
    if (mutator.OneIn(2)) return StructuredPicture(mutator, mutator.Pick(PictureGenerators()));
    constexpr uint32_t kSides[] = {1, 32, 2000, 5000, 7000, 12'000, 20'000, 32'767, 65'535};
    const auto format = static_cast<PictureFormat>(mutator.Below(static_cast<size_t>(PictureFormat::Count)));
    if (mutator.OneIn(3)) {
        const uint32_t side = mutator.OneIn(2) ? 32 : 300;
        return LieInLayout(mutator, format == PictureFormat::Png ? WholePng(side, side)
                                                                 : PictureClaiming(format, side, side));
    }
    if (!mutator.OneIn(4)) return PictureClaiming(format, 32, 24);

    const uint32_t width = mutator.Pick(kSides);
    const uint32_t height = mutator.OneIn(2) ? width : mutator.Pick(kSides);
    switch (mutator.Below(5)) {
    case 0: return WholePng(std::min(width, 20'000U), std::min(height, 20'000U));
    case 1: return mutator.Bytes(PictureClaiming(format, 32, 24));
    case 2: return PictureClaiming(format, mutator.Number(), height);
    default: return PictureClaiming(format, width, height);
    }
}

std::string Source(Mutator& mutator, const char* element) {
    return Element(
        element,
        {{"Guid", GuidText(kPictures)}, {"Name", mutator.Pick(kFileNames)}, {"Pos", "0"}, {"Len", "0"}});
}

// Runs of lines, empty or not, of the kind that a text box can hold.
std::string ManyLines(Mutator& mutator) {
    constexpr const char* kLines[] = {"\n", "\r\n", " \n", "a\n", "白板 白板 白板 白板\n", "\n\n\n\nab cd\n"};
    constexpr uint32_t kCounts[] = {2, 100, 1000, 5000, 20'000};
    std::string text;
    for (uint32_t runs = 1 + mutator.Below(3); runs > 0; --runs) {
        const std::string line = mutator.Pick(kLines);
        const uint32_t count = mutator.Pick(kCounts);
        for (uint32_t i = 0; i < count && text.size() < 100'000; ++i) text += line;
    }
    return text;
}

// With the attributes of every type, so that it still loads when its type is changed.
std::string Object(Mutator& mutator, int id) {
    constexpr int32_t kTallFrames[] = {3000, 300'000, 1 << 22};
    const int type = 1 + mutator.Below(kObjectTypes);
    std::string children;
    bool tall = false;
    if (type == 8) {
        const bool manyLines = mutator.OneIn(4);
        const std::string text = manyLines ? ManyLines(mutator) : "白板 and more";
        tall = manyLines && mutator.OneIn(2);
        children = R"(<Font Name="宋体" Width="0" Height="-16" Weight="400" Underline="1" StrikeOut="0")"
                   R"( CharSet="134" /><Text>)" +
                   text + "</Text>";
    }
    if (type == 10) children = Source(mutator, "Stream");
    const uint32_t points = type == 3 || type == 4 ? 2 + mutator.Below(6) : 2;
    for (uint32_t i = 1; i <= points; ++i) {
        const std::string y = tall && i == points ? to_string(mutator.Pick(kTallFrames)) : Upto(mutator, 300);
        children += Element("Pt", {{"Id", to_string(i)}, {"X", Upto(mutator, 400)}, {"Y", y}});
    }
    return Element("Obj",
                   {{"ID", to_string(id)},
                    {"Type", to_string(type)},
                    {"LS", Upto(mutator, 5)},
                    {"LW", Upto(mutator, mutator.OneIn(4) ? 256 : 9)},
                    {"LC", "255"},
                    {"BC", "65280"},
                    {"BS", Upto(mutator, 7)},
                    {"FM", Upto(mutator, 3)},
                    {"TC", "0"},
                    {"X", Upto(mutator, 400)},
                    {"Y", Upto(mutator, 300)}},
                   children);
}

// One damaged object, as often as fits a frame.
std::string Crowd(Mutator& mutator) {
    const std::string object = mutator.Xml(Object(mutator, 7));
    std::string crowd = object;
    while (!object.empty() && crowd.size() + object.size() < 50'000) crowd += object;
    return crowd;
}

std::string Doc(Mutator& mutator) {
    std::string children;
    if (mutator.OneIn(3)) {
        children = Element("BG", {{"Guid", GuidText(kBackgrounds)}, {"Name", "a"}, {"ExName", "png"}});
    }
    for (int page = 1; page <= kPageCount; ++page) {
        std::string content = mutator.OneIn(10) ? Source(mutator, "BG") : "";
        for (int id = 1; id <= (page == 1 ? 6 : 2); ++id) content += Object(mutator, id);
        if (page == 1 && mutator.OneIn(8)) content += Crowd(mutator);
        children += PageXml(page, content);
    }
    const uint32_t width = mutator.Field(mutator.OneIn(2) ? 400 : 1000, 8);
    return Element("Doc",
                   {{"Count", to_string(mutator.OneIn(60) ? 65535 : kPageCount)},
                    {"Width", to_string(width)},
                    {"Height", to_string(mutator.OneIn(2) ? width : mutator.Field(300, 8))},
                    {"Type", "1"}},
                   children);
}

std::string FileEntry(const GUID& guid) {
    return Element("File", {{"Guid", GuidText(guid)}, {"Link", "link"}, {"AppID", "7"}, {"CheckCode", "9"}});
}

// The children of a board that say how it is shown.
constexpr std::pair<const char*, const char*> kViewElements[] = {
    {"Tool", R"(<Tool Sel="1" Zoom="100" />)"},    {"Tool", R"(<Tool Sel="2" Zoom="-2" />)"},
    {"Tool", R"(<Tool Sel="1" Zoom="400" />)"},    {"Rotate", R"(<Rotate Angle="90" />)"},
    {"BkColor", R"(<BkColor color="1" />)"},       {"Indicator", R"(<Indicator X="50" Y="60" />)"},
    {"Scroll", R"(<Scroll ptX="50" ptY="50" />)"}, {"Action", R"(<Action Name="pptNext" />)"}};

std::string Item(Mutator& mutator, int id) {
    std::string children = Element("FileList", {}, FileEntry(kBackgrounds) + FileEntry(kPictures));
    // Of two with one name the first counts.
    children += mutator.Pick(kViewElements).second;
    for (const auto& [name, xml] : kViewElements) children += mutator.OneIn(4) ? mutator.Xml(xml) : xml;
    return Element("WBItem", {{"ID", to_string(id)}, {"Name", "Board"}}, children + Doc(mutator));
}

std::string Change(Mutator& mutator) {
    const auto number = [&](uint32_t most) { return to_string(mutator.Field(1 + mutator.Below(most), 20)); };
    const auto damaged = [&](const std::string& xml) { return mutator.OneIn(4) ? xml : mutator.Xml(xml); };
    const int id = 1 + mutator.Below(6);
    std::string board = "WBItem ID=" + number(1);
    if (mutator.OneIn(20)) board = mutator.Bytes(board);
    const std::string page = board + "/Doc/Page Id=" + number(kPageCount);
    const std::string object = page + "/Obj ID=" + to_string(id);

    switch (mutator.Below(16)) {
    case 0: return wire::Add("", damaged(Item(mutator, id)));
    case 1: return wire::Add(board, damaged(Doc(mutator)));
    case 2: return wire::Add(board + "/FileList", damaged(FileEntry(kPictures)));
    case 3: return wire::Replace("WBSel", damaged(SelectionXml(id)));
    case 4: return wire::Delete(object);
    case 5: {
        const std::string frames[] = {wire::Delete(board + "/FileList/File Guid=" + GuidText(kPictures)),
                                      wire::Delete(board),
                                      wire::Delete(mutator.Bytes(object)),
                                      wire::ClearAll(),
                                      wire::Leave(),
                                      wire::JoinReply(mutator.Below(2))};
        return mutator.Pick(frames);
    }
    case 6:
    case 7: return wire::Replace(object, damaged(Object(mutator, id)));
    case 8: return wire::Add(page, mutator.OneIn(2) ? Crowd(mutator) : Object(mutator, id));
    case 9:
    case 10: return wire::Add(page, damaged(Object(mutator, id)));
    default:
        const auto [name, xml] = mutator.Pick(kViewElements);
        return wire::Replace(board + '/' + name, damaged(xml));
    }
}

std::string DamageFrame(Mutator& mutator, const std::string& frame) {
    const auto body = wire::BodyOf(frame);
    if (!body || mutator.OneIn(4)) return mutator.Bytes(frame);
    if (mutator.OneIn(10)) return wire::Packed(*body + std::string(mutator.Below(1 << 20), ' '));
    return mutator.OneIn(2) ? wire::Stored(mutator.Bytes(*body)) : wire::Packed(mutator.Bytes(*body));
}

// Appends the group's files and their table, and answers its row of the table of groups.
std::string AppendQrbGroup(Mutator& mutator, const GUID& guid, std::string& file) {
    constexpr size_t kLies = 40;
    std::string table;
    for (const char* honestName : kFileNames) {
        const std::string picture = Picture(mutator);
        const std::string name = Utf16(FromUtf8(mutator.OneIn(8) ? mutator.Name() : honestName) + L'\0');
        for (const size_t field : {file.size(), picture.size()}) table += U32(mutator.Field(field, kLies));
        table += U32(mutator.Field(name.size() / 2, kLies)) + name;
        file += picture;
    }
    const uint32_t copies = mutator.OneIn(20) ? 1000 : 1;
    std::string row(reinterpret_cast<const char*>(&guid), sizeof(guid));
    for (const size_t field : {copies * std::size(kFileNames), file.size(), copies * table.size()}) {
        row += U32(mutator.Field(field, kLies));
    }
    for (uint32_t i = 0; i < copies; ++i) file += table;
    return row;
}

// Thousands of groups of one one-byte file each: a reader may spend a file or a folder on each.
std::string AppendSmallGroups(uint32_t count, std::string& file) {
    const std::string name = Utf16(std::wstring(L"a.png") + L'\0');
    std::string rows;
    for (uint32_t i = 0; i < count; ++i) {
        GUID guid = kPictures;
        guid.Data1 += 1 + i;
        const std::string table = U32(file.size()) + U32(1) + U32(name.size() / 2) + name;
        file += 'x';
        rows += std::string(reinterpret_cast<const char*>(&guid), sizeof(guid)) + U32(1) + U32(file.size()) +
                U32(table.size());
        file += table;
    }
    return rows;
}

}  // namespace

SessionInput MakeSession(Mutator& mutator) {
    constexpr size_t kPartBytes = 3000;
    SessionInput input{.frames = {wire::JoinReply(0)}};
    std::string document = Element("Doc", {}, Item(mutator, 1) + SelectionXml(1));
    if (!mutator.OneIn(3)) document = mutator.Xml(document);
    const uint32_t total = mutator.Field(document.size(), 30);
    for (size_t at = 0; at < document.size(); at += kPartBytes) {
        const uint32_t number = mutator.Field(at / kPartBytes, 100);
        input.frames.push_back(wire::DocumentPart(total, number, document.substr(at, kPartBytes)));
    }
    for (uint32_t changes = mutator.Below(16); changes > 0; --changes) {
        const std::string frame = Change(mutator);
        input.frames.push_back(mutator.OneIn(6) ? DamageFrame(mutator, frame) : frame);
    }
    for (const char* name : kFileNames) input.files.push_back({FromUtf8(name), Picture(mutator)});
    return input;
}

NamedFile MakePictureFile(Mutator& mutator) {
    const std::span<const PictureGenerator> generators = PictureGenerators();
    const PictureGenerator& generator = mutator.Pick(generators);
    // Now and then under another format's name, since a board may go by the name or by the bytes.
    const wchar_t* extension = mutator.OneIn(8) ? mutator.Pick(generators).extension : generator.extension;
    return {std::wstring(L"input.") + extension, StructuredPicture(mutator, generator)};
}

std::string MakeQrb(Mutator& mutator) {
    constexpr size_t kHeaderBytes = 28;
    std::string xml = Doc(mutator);
    if (!mutator.OneIn(5)) xml = mutator.Xml(xml);

    std::string file = std::string(kHeaderBytes, '\0') + xml;
    std::string rows;
    for (const GUID& guid : {kBackgrounds, kPictures}) rows += AppendQrbGroup(mutator, guid, file);
    constexpr uint32_t kSmallGroupCounts[] = {100, 5000, 20'000};
    const uint32_t smallGroups = mutator.OneIn(20) ? mutator.Pick(kSmallGroupCounts) : 0;
    const std::string smallRows = AppendSmallGroups(smallGroups, file);
    const size_t tableOffset = file.size();
    const size_t copies = mutator.OneIn(20) ? 1000 : 1;
    for (size_t i = 0; i < copies; ++i) file += rows;
    file += smallRows;

    std::string header = "QRB " + U32(0);
    for (const size_t field :
         {file.size(), kHeaderBytes, xml.size(), tableOffset, 2 * copies + smallGroups}) {
        header += U32(mutator.Field(field, 40));
    }
    file.replace(0, kHeaderBytes, header);
    if (!mutator.OneIn(8)) return file;

    // With its size put right, or the reader would look no further.
    file = mutator.Bytes(file);
    return file.size() < kHeaderBytes ? file : file.replace(8, 4, U32(file.size()));
}

// The honest file's wrapped key is used again, so this needs no private key.
std::string MakeLanguage(Mutator& mutator, const std::wstring& honestPath) {
    using namespace WBASELIB;
    using namespace WBASELIB::ContainerFormat;
    constexpr size_t kLies = 12;

    const std::string honest = ReadBytes(honestPath);
    ByteReader in(AsBytes(honest));
    in.U32();
    const std::string wrappedKey = honest.substr(8, in.U32());
    CFileEncrypt reader;
    CBlowfish cipher;
    cipher.Initialize(AsBytes(reader.UnwrapFileKey(wrappedKey).value()));

    const std::string source = reader.LoadFile(honestPath).value();
    const size_t root = source.find("<root>");
    std::string xml = mutator.OneIn(10) ? mutator.Bytes(source.substr(0, root)) : source.substr(0, root);
    xml += mutator.Xml(source.substr(root));
    std::vector<uint8_t> body(xml.begin(), xml.end());
    body.resize((xml.size() / kPadding + 1) * kPadding);
    cipher.Encrypt(body, body);

    std::string file = U32(mutator.Field(xml.size(), kLies) ^ kLengthMask);
    file += U32(mutator.Field(wrappedKey.size(), kLies));
    file += mutator.OneIn(kLies) ? mutator.Bytes(wrappedKey) : wrappedKey;
    file += U32(mutator.Field(0, kLies));
    file += AsText(body);
    return mutator.OneIn(5) ? mutator.Bytes(file) : file;
}

std::string MakePresentation(Mutator& mutator) {
    constexpr const char* kPieces[] = {"var gMainDoc",
                                       "new hrefList",
                                       "new href=\r\nList",
                                       "=\r\n",
                                       ";",
                                       "=",
                                       "sld.filters && sld.filters.revealtrans",
                                       "new hrefLis"};
    constexpr uint32_t kCounts[] = {1, 1, 1, 2, 3, 50, 65'536, 500'000};
    std::string page = "MIME-Version: 1.0\r\n\r\nif( sld.filters && sld.filters.revealtrans ) go()\r\n";
    if (!mutator.OneIn(5)) page += "var gMainDoc=3Dnew Array(new hrefList(\"slide1.htm\",1),";
    for (uint32_t runs = mutator.Below(5); runs > 0; --runs) {
        const char* piece = mutator.Pick(kPieces);
        for (uint32_t count = mutator.Pick(kCounts); count > 0; --count) page += piece;
    }
    page += ");\r\n";
    return mutator.OneIn(3) ? mutator.Bytes(page) : page;
}

std::string MakeConfig(Mutator& mutator) {
    constexpr const char* kKeys[] = {"LineStyle",      "LineWidth",       "LineColor",   "TextColor",
                                     "FillMode",       "BrushStyle",      "BrushColor",  "FaceName",
                                     "lfWeight",       "lfHeight",        "lfItalic",    "lfOrientation",
                                     "lfEscapement",   "lfUnderline",     "lfStrikeOut", "lfCharSet",
                                     "lfOutPrecision", "lfClipPrecision", "lfQuality"};
    std::string text = "[toolattrib]\r\n";
    for (const std::string key : kKeys) {
        if (mutator.OneIn(5)) continue;
        const std::string value = mutator.OneIn(8)   ? mutator.Name()
                                  : mutator.OneIn(2) ? to_string(mutator.Number())
                                                     : Upto(mutator, 8);
        for (int count = mutator.OneIn(200) ? 100 : 1; count > 0; --count) text += key + '=' + value + "\r\n";
    }
    if (mutator.OneIn(4)) text = Utf16(L'\xFEFF' + FromUtf8(text));
    return mutator.OneIn(3) ? mutator.Bytes(text) : text;
}
