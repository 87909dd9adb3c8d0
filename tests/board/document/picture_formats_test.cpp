// Pictures built byte by byte that lie about what decoding them costs, and honest ones that must still show.
#include <zlib.h>

#include "board/document/doc_fixture.h"
#include "board/objects/picture_formats/gif_format.h"
#include "board/objects/picture_formats/jpeg_format.h"
#include "board/objects/picture_formats/picture_costs.h"
#include "board/objects/picture_formats/picture_formats.h"
#include "board/objects/picture_size.h"
#include "support/doc_frames.h"
#include "support/picture_bytes.h"

using namespace std::string_literals;
using wire::U16;
using wire::U32;

namespace {

std::string Be16(uint32_t value) {
    return {static_cast<char>(value >> 8), static_cast<char>(value)};
}

std::string Be32(uint32_t value) {
    return Be16(value >> 16) + Be16(value);
}

// PNG

std::string Chunk(const std::string& type, const std::string& data) {
    const std::string body = type + data;
    const uLong sum = crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size());
    return Be32(data.size()) + body + Be32(sum);
}

std::string Deflated(const std::string& raw) {
    std::string packed(compressBound(raw.size()), '\0');
    uLongf size = packed.size();
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
             raw.size());
    packed.resize(size);
    return packed;
}

std::string PngHeader(uint32_t width, uint32_t height, uint8_t depth, uint8_t colourType) {
    return "\x89PNG\r\n\x1A\n" +
           Chunk("IHDR", Be32(width) + Be32(height) + char(depth) + char(colourType) + "\0\0\0"s);
}

// Black rows whose data is split into that many chunks, with other chunks before them.
std::string Png(uint32_t width, uint32_t height, uint8_t depth, uint8_t colourType, uint8_t samples,
                const std::string& before = "", size_t dataChunks = 1) {
    const std::string data = Deflated(std::string((1 + (width * samples * depth + 7) / 8) * height, '\0'));
    std::string file = PngHeader(width, height, depth, colourType) + before;
    for (size_t i = 0; i < dataChunks; ++i) {
        file += Chunk("IDAT", data.substr(data.size() * i / dataChunks,
                                          data.size() * (i + 1) / dataChunks - data.size() * i / dataChunks));
    }
    return file + Chunk("IEND", "");
}

std::string Repeated(const std::string& piece, size_t count) {
    std::string all;
    all.reserve(piece.size() * count);
    for (size_t i = 0; i < count; ++i) all += piece;
    return all;
}

// JPEG

std::string Segment(uint8_t marker, const std::string& data) {
    return "\xFF"s + char(marker) + Be16(data.size() + 2) + data;
}

// Grey, each scan of its DC alone, with one code in its table; the coded data is all zero bits.
std::string ProgressiveJpeg(uint16_t width, uint16_t height, size_t scans) {
    const std::string scan = Segment(0xDA, "\1\1\0\0\0\0"s) + std::string(16, '\0');
    return "\xFF\xD8" + Segment(0xDB, '\0' + std::string(64, '\1')) +
           Segment(0xC2, '\x08' + Be16(height) + Be16(width) + "\1\1\x11\0"s) +
           Segment(0xC4, "\0\1"s + std::string(15, '\0') + '\0') + Repeated(scan, scans) + "\xFF\xD9";
}

// GIF

const std::string kGifScreen = "GIF89a" + U16(1) + U16(1) + "\x80\0\0\0\0\0\xFF\xFF\xFF"s;
const std::string kGifFrame = "\x21\xF9\x04\0\x0A\0\0\0,"s + U32(0) + U16(1) + U16(1) + "\0\2\2\x44\1\0"s;
// Of 2000 x 1000 pixels and a whole palette.
const std::string kWideGifScreen = "GIF89a" + U16(2000) + U16(1000) + "\xF7\0\0"s + std::string(768, '\x40');

// A frame of every pixel 1, whose codes clear the table before every so many: no more often than its
// codes stay as wide as they start.
std::string ClearingGifFrame(uint16_t width, uint16_t height, uint8_t leastCodeSize, uint32_t every) {
    const uint32_t clear = 1U << leastCodeSize;
    std::string codes;
    uint32_t used = 0;
    const auto put = [&](uint32_t code) {
        for (uint32_t bit = 0; bit <= leastCodeSize; ++bit, used = (used + 1) % 8) {
            if (used == 0) codes += '\0';
            codes.back() = static_cast<char>(codes.back() | ((code >> bit) & 1) << used);
        }
    };
    for (uint32_t i = 0; i < uint32_t{width} * height; ++i) {
        if (i % every == 0) put(clear);
        put(1);
    }
    put(clear + 1);
    std::string frame = ","s + U32(0) + U16(width) + U16(height) + '\0' + char(leastCodeSize);
    for (size_t at = 0; at < codes.size(); at += 255) {
        const std::string block = codes.substr(at, 255);
        frame += char(block.size()) + block;
    }
    return frame + '\0';
}

// TIFF

// A grey pixel, then blobs that the extra tags claim as undefined bytes, from where each points.
std::string Tiff(const std::vector<std::pair<uint32_t, uint32_t>>& claims, uint32_t blobBytes,
                 uint32_t next = 0) {
    std::vector<std::pair<uint16_t, std::string>> tags = {
        {256, U16(3) + U32(1) + U32(1)}, {257, U16(3) + U32(1) + U32(1)}, {258, U16(3) + U32(1) + U32(8)},
        {259, U16(3) + U32(1) + U32(1)}, {262, U16(3) + U32(1) + U32(1)}, {273, U16(4) + U32(1) + U32(8)},
        {277, U16(3) + U32(1) + U32(1)}, {278, U16(3) + U32(1) + U32(1)}, {279, U16(4) + U32(1) + U32(1)},
    };
    for (size_t i = 0; i < claims.size(); ++i) {
        tags.emplace_back(40000 + i, U16(7) + U32(claims[i].first) + U32(claims[i].second));
    }
    const uint32_t directory = 10 + blobBytes;
    std::string file =
        "II*\0"s + U32(directory) + "\x40\0"s + std::string(blobBytes, '\x55') + U16(tags.size());
    for (const auto& [tag, rest] : tags) file += U16(tag) + rest;
    return file + U32(next == 1 ? directory : next);
}

// A page of one strip that holds those bytes, compressed as it says; the strip claims that many bytes.
std::string StripTiff(const std::string& strip, uint16_t compression, uint16_t side,
                      std::optional<uint32_t> stripBytes = std::nullopt) {
    const std::pair<uint16_t, std::string> tags[] = {
        {256, U16(3) + U32(1) + U16(side) + U16(0)},
        {257, U16(3) + U32(1) + U16(side) + U16(0)},
        {258, U16(3) + U32(1) + U32(8)},
        {259, U16(3) + U32(1) + U16(compression) + U16(0)},
        {262, U16(3) + U32(1) + U32(1)},
        {273, U16(4) + U32(1) + U32(8)},
        {277, U16(3) + U32(1) + U32(1)},
        {278, U16(3) + U32(1) + U16(side) + U16(0)},
        {279, U16(4) + U32(1) + U32(stripBytes.value_or(strip.size()))},
    };
    std::string file = "II*\0"s + U32(8 + strip.size()) + strip + U16(std::size(tags));
    for (const auto& [tag, rest] : tags) file += U16(tag) + rest;
    return file + U32(0);
}

// A grey page in square tiles of that side, packed as it says. One tile given is shared by all the tiles,
// as a writer short of space might do; otherwise the page holds them in order.
std::string TiledTiff(uint32_t width, uint32_t height, uint32_t side, uint16_t compression,
                      const std::vector<std::string>& tiles) {
    const uint32_t count = ((width + side - 1) / side) * ((height + side - 1) / side);
    std::string file = "II*\0"s + U32(0);
    std::string offsets;
    std::string counts;
    for (uint32_t i = 0; i < count; ++i) {
        const std::string& tile = tiles[tiles.size() == 1 ? 0 : i];
        if (tiles.size() > 1 || i == 0) file += tile;
        offsets += U32(file.size() - tile.size());
        counts += U32(tile.size());
    }
    const auto array = [&](const std::string& values) {
        if (count == 1) return values;
        file += values;
        return U32(file.size() - values.size());
    };
    const std::pair<uint16_t, std::string> tags[] = {
        {256, U16(4) + U32(1) + U32(width)},
        {257, U16(4) + U32(1) + U32(height)},
        {258, U16(3) + U32(1) + U32(8)},
        {259, U16(3) + U32(1) + U32(compression)},
        {262, U16(3) + U32(1) + U32(1)},
        {277, U16(3) + U32(1) + U32(1)},
        {322, U16(4) + U32(1) + U32(side)},
        {323, U16(4) + U32(1) + U32(side)},
        {324, U16(4) + U32(count) + array(offsets)},
        {325, U16(4) + U32(count) + array(counts)},
    };
    file.replace(4, 4, U32(file.size()));
    file += U16(std::size(tags));
    for (const auto& [tag, rest] : tags) file += U16(tag) + rest;
    return file + U32(0);
}

bool Accepted(const std::string& file) {
    return PriceDecoding(AsBytes(file)).has_value();
}

class PictureFormats : public DocFixture {
protected:
    CPicObject& AddPicture(const std::string& bytes) {
        InsertPicture(doc, 1, temp.Write(L"p" + std::to_wstring(page.GetObjectCount()), bytes));
        return static_cast<CPicObject&>(*page.GetObjects().back());
    }

    // Neither a board nor the picture tool decodes it.
    void ExpectRefused(const std::string& bytes) {
        EXPECT_FALSE(Accepted(bytes));
        EXPECT_FALSE(AddPicture(bytes).LoadPicture());
        EXPECT_FALSE(GetPictureFileSize(temp.Write(L"opened", bytes)));
    }

    void ExpectShown(const std::string& bytes) {
        EXPECT_TRUE(Accepted(bytes));
        EXPECT_TRUE(AddPicture(bytes).LoadPicture());
        EXPECT_TRUE(GetPictureFileSize(temp.Write(L"opened", bytes)));
    }

    CWBDoc& doc = OpenDoc({});
    CWBPage& page = *doc.GetPage(1);
};

struct Case {
    const char* what;
    std::string bytes;
};

TEST_F(PictureFormats, TiffTagsAreAddedUpAlsoWhenTheyClaimOneBlob) {
    constexpr uint32_t kBlob = 1 << 20;
    const std::vector sameBlob(300, std::pair<uint32_t, uint32_t>(kBlob, 10));
    const Case lying[] = {
        {"tags that all claim one blob", Tiff(sameBlob, kBlob)},
        {"a tag's bytes past the end", Tiff({{kBlob, 10}}, 100)},
        {"a directory that points at itself", Tiff({}, 0, 1)},
        {"a next directory past the end", Tiff({}, 0, 1 << 24)},
        {"a big TIFF", "II+\0"s + U32(8) + std::string(40, '\0')},
    };
    for (const auto& [what, bytes] : lying) {
        SCOPED_TRACE(what);
        ExpectRefused(bytes);
    }
    ExpectShown(Tiff({{64, 10}, {64, 10}}, 64));
    // Each directory is read, so a long chain is refused even when each one is small.
    std::string chain = Tiff({}, 0, 0);
    chain.resize(chain.size() - 4);
    for (uint32_t i = 0; i < 1'000; ++i) chain += U32(chain.size() + 4) + U16(0);
    EXPECT_FALSE(Accepted(chain + U32(0)));
    chain.resize(chain.size() - 6 * 10);
    EXPECT_TRUE(Accepted(chain + U32(0)));
    // Two directories as long as they can be, the second one entry on from the first: only their
    // entries together are too many.
    const std::string entry = U16(0) + U16(0) + U32(0) + U16(0) + U16(0xFFFF);
    const std::string overlapping =
        "II*\0"s + U32(8) + U16(0xFFFF) + Repeated(entry, 65'535) + U32(20) + U32(0) + U32(0) + U32(0);
    EXPECT_FALSE(Accepted(overlapping));
    EXPECT_TRUE(Accepted(overlapping.substr(0, overlapping.size() - 16) + U32(0)));
}

// A JPEG page is decoded by the same decoder as a JPEG file, so its strips are walked as one.
TEST_F(PictureFormats, TiffStripsLieInTheFileAndJpegOnesAreWalked) {
    const std::string slow = ProgressiveJpeg(2000, 2000, 100);
    const std::string quick = ProgressiveJpeg(64, 64, 1);
    const Case lying[] = {
        {"a JPEG strip of many scans", StripTiff(slow, 7, 2000)},
        {"a JPEG strip that is no JPEG stream", StripTiff(std::string(64, '\0'), 7, 64)},
        {"old-style JPEG", StripTiff(quick, 6, 64)},
        {"a strip past the end", StripTiff(std::string(64, '\0'), 1, 8, 1 << 20)},
        {"a compressed strip past the end", StripTiff(quick, 7, 64, quick.size() + 200)},
    };
    for (const auto& [what, bytes] : lying) {
        SCOPED_TRACE(what);
        EXPECT_FALSE(Accepted(bytes));
    }
    EXPECT_TRUE(Accepted(StripTiff(quick, 7, 64)));
    EXPECT_TRUE(Accepted(StripTiff(slow, 1, 8)));  // Uncompressed bytes are only read.
    ExpectShown(StripTiff(std::string(64, '\x80'), 1, 8));
}

// A page more than one tile wide is read row by row, and each row unpacks again every packed tile that it
// crosses, so a page of a thousand bytes can cost minutes.
TEST_F(PictureFormats, PackedTilesCostTheirBytesForEachRowThatCrossesThem) {
    constexpr uint16_t kDeflate = 8, kPackBits = 32773;
    const auto plain = [](uint32_t side) { return std::string(size_t{side} * side, '\x80'); };
    const std::string inflated512 = Deflated(plain(512));
    const std::string repeats512 = Repeated("\x81\x80"s, 512 * 512 / 128);
    // What the reader saw: every one of the 64 tiles points at the same stream of 262,144 bytes of 0x80.
    const std::string forged = TiledTiff(4000, 4000, 512, kDeflate, {inflated512});
    EXPECT_LT(forged.size(), 1'000U);
    ExpectRefused(forged);
    const Case lying[] = {
        {"tiles of 256", TiledTiff(4000, 4000, 256, kDeflate, {Deflated(plain(256))})},
        {"two tiles of 1024 across", TiledTiff(2000, 2000, 1024, kDeflate, {Deflated(plain(1024))})},
        {"a tall page two tiles wide", TiledTiff(1024, 8000, 512, kDeflate, {inflated512})},
        {"a short page", TiledTiff(4000, 512, 512, kDeflate, {inflated512})},
        {"PackBits repeats", TiledTiff(4000, 4000, 512, kPackBits, {repeats512})},
    };
    for (const auto& [what, bytes] : lying) {
        SCOPED_TRACE(what);
        EXPECT_FALSE(Accepted(bytes));
    }
    // One tile wide, each tile is unpacked once, as are tiles stored as they are and packed strips.
    ExpectShown(TiledTiff(512, 4000, 512, kDeflate, {inflated512}));
    EXPECT_TRUE(Accepted(TiledTiff(4000, 4000, 512, 1, {plain(512)})));
    EXPECT_TRUE(Accepted(StripTiff(Deflated(plain(2000)), kDeflate, 2000)));
    // A small photograph in tiles of its own: four of 256, each of other pixels.
    std::vector<std::string> tiles;
    for (char shade : {'\x20', '\x60', '\xA0', '\xE0'}) {
        std::string pixels = plain(256);
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<char>(shade + i * 7 % 31);
        tiles.push_back(Deflated(pixels));
    }
    ExpectShown(TiledTiff(500, 500, 256, kDeflate, tiles));
}

TEST_F(PictureFormats, AProgressiveJpegCostsItsScansTimesItsPixels) {
    ExpectRefused(ProgressiveJpeg(2000, 2000, 100));
    ExpectShown(ProgressiveJpeg(64, 64, 1));
    EXPECT_TRUE(Accepted(ProgressiveJpeg(2000, 2000, 40)));
    std::string baseline = PictureClaiming(PictureFormat::Jpeg, 40, 30);
    const size_t frameAt = baseline.find("\xFF\xC0");
    const size_t scanAt = baseline.find("\xFF\xDA");
    const Case lying[] = {
        {"two frames", std::string(baseline).insert(frameAt, baseline.substr(frameAt, 13))},
        {"a scan before its frame",
         std::string(baseline).insert(frameAt, baseline.substr(scanAt, 10) + std::string(8, '\0'))},
        {"a scan of a component that the frame lacks", std::string(baseline).replace(scanAt + 5, 1, "\2")},
        {"a segment past the end", baseline.substr(0, frameAt + 8)},
        {"no frame", baseline.substr(0, frameAt) + "\xFF\xD9"},
        {"five components", std::string(baseline).replace(frameAt + 9, 1, "\5")},
    };
    for (const auto& [what, bytes] : lying) {
        SCOPED_TRACE(what);
        EXPECT_FALSE(Accepted(bytes));
    }
    // Decoders step over rubbish and fill between segments.
    EXPECT_TRUE(Accepted(baseline.insert(frameAt, "ab\xFF\xFF")));
}

// A photograph as the platform's encoder writes it, baseline and subsampled, so that what it costs grows
// with its pixels alone.
TEST_F(PictureFormats, AnHonestPhotographIsShownUnderASecondsPriceAndRefusedOver) {
    constexpr uint64_t kSecond = 1'000'000'000;  // In the nanoseconds that pictures are priced in.
    const auto photograph = [&](SIZE size) {
        const std::wstring path = temp.Path(L"photograph.jpg");
        EXPECT_TRUE(Canvas(size, RGB(90, 140, 200)).Save(path));
        return ReadBytes(path);
    };
    const std::string under = photograph({6000, 5400});
    const std::string over = photograph({6000, 6000});
    const auto underCost = WalkJpeg(AsBytes(under));
    const auto overCost = WalkJpeg(AsBytes(over));
    ASSERT_TRUE(underCost && overCost);
    EXPECT_LT(underCost->work, kSecond);
    EXPECT_GT(overCost->work, kSecond);
    // Neither by its memory.
    EXPECT_LT(overCost->memoryBytes, picture_cost::kMaxMemoryBytes);
    ExpectShown(under);
    ExpectRefused(over);
}

TEST_F(PictureFormats, PngChunksAreCountedAndPixelsPricedByTheirBytes) {
    ExpectRefused(Png(1, 1, 8, 0, 1, Repeated(Chunk("zzZz", ""), 2'000)));
    ExpectRefused(Png(1, 1, 8, 0, 1, Repeated(Chunk("tEXt", "key\0value"s), 1'100)));
    // Pixels that the old count let through, at eight bytes each and unpacked twice.
    ExpectRefused(PngHeader(6000, 6000, 16, 6) + Chunk("IDAT", Deflated(std::string(1000, '\0'))) +
                  Chunk("IEND", ""));
    EXPECT_TRUE(Accepted(PngHeader(6000, 6000, 1, 0) + Chunk("IEND", "")));
    // What a 16-bit picture holds: its rows of 8 bytes to the pixel, and a bitmap of as many.
    const auto deep = PriceDecoding(AsBytes(PngHeader(1000, 1000, 16, 6) + Chunk("IEND", "")));
    ASSERT_TRUE(deep);
    EXPECT_GE(deep->memoryBytes, 1000 * 1000 * 16);

    // Packed chunks are priced by what they may inflate to, as the bytes in them cannot be trusted.
    for (const char* packed : {"zTXt", "iTXt", "iCCP"}) {
        SCOPED_TRACE(packed);
        EXPECT_FALSE(Accepted(Png(1, 1, 8, 0, 1, Chunk(packed, "key\0\0"s + std::string(500'000, 'x')))));
    }
    ExpectShown(Png(64, 64, 8, 0, 1, Chunk("zTXt", "key\0\0"s + Deflated(std::string(10'000, 'a')))));

    // Many data chunks, as some writers make, are let in.
    ExpectShown(Png(64, 64, 8, 0, 1, Repeated(Chunk("tEXt", "key\0value"s), 100), 3'000));
    ExpectShown(Png(64, 64, 16, 6, 4));
    const Case lying[] = {
        {"a depth that the colour type lacks", Png(8, 8, 4, 2, 3)},
        {"a colour type that is none", Png(8, 8, 8, 5, 3)},
        {"no header first", "\x89PNG\r\n\x1A\n" + Chunk("IEND", "")},
        {"an empty picture", Png(0, 8, 8, 0, 1)},
        {"a cut chunk", Png(8, 8, 8, 0, 1).substr(0, 40)},
    };
    for (const auto& [what, bytes] : lying) {
        SCOPED_TRACE(what);
        EXPECT_FALSE(Accepted(bytes));
    }
}

TEST_F(PictureFormats, GifBlocksAndFramesAreCountedAndPriced) {
    ExpectRefused(kGifScreen + Repeated("!\xFE\1x\0"s, 25'000) + kGifFrame + ";");
    ExpectRefused(kGifScreen + Repeated(kGifFrame, 5'001) + ";");
    // A frame's data split into sub-blocks of a byte each, which decoders copy apart.
    ExpectRefused(kGifScreen + kGifFrame.substr(0, kGifFrame.size() - 1) + Repeated("\1\0"s, 10'000'000) +
                  "\0;"s);
    ExpectShown(kGifScreen + Repeated("!\xFE\1x\0"s, 100) + Repeated(kGifFrame, 100) + ";");
    // Large frames are priced at what unpacking them takes, not by the bytes that encode them.
    const std::string largeFrame = std::string(kGifFrame).replace(13, 4, U16(2000) + U16(2000));
    EXPECT_TRUE(Accepted(kGifScreen + largeFrame + ";"));
    EXPECT_FALSE(Accepted(kGifScreen + Repeated(largeFrame, 3) + ";"));
    // Each clear code sets the decoder's table up again, which costs far more than a pixel.
    ExpectShown(kWideGifScreen + ClearingGifFrame(2000, 1000, 8, 200) + ";");
    ExpectRefused(kWideGifScreen + ClearingGifFrame(2000, 1000, 2, 2) + ";");
    // Five pixels whose codes widen to four bits, then clear back to three.
    const std::string widening = ","s + U32(0) + U16(5) + U16(1) + "\0\2\4\x4C\x12\x94\x02\0"s;
    ExpectShown(kGifScreen.substr(0, 6) + U16(5) + kGifScreen.substr(8) + widening + ";");
    const std::string bareScreen = "GIF89a" + U16(1) + U16(1) + "\0\0\0"s;
    ExpectShown(bareScreen + std::string(kGifFrame).replace(17, 1, "\x80\0\0\0\xFF\xFF\xFF"s) + ";");
    ExpectRefused(bareScreen + kGifFrame + ";");  // No colours anywhere to look the codes up in.
    const Case lying[] = {
        {"a sub-block past the end", kGifScreen + "!\xFE\x40x"s},
        {"frame data past the end", kGifScreen + kGifFrame.substr(0, kGifFrame.size() - 3)},
        {"a code size that is none", kGifScreen + std::string(kGifFrame).replace(18, 1, "\x0C") + ";"},
        {"no signature", "GIF00a" + kGifScreen.substr(6) + kGifFrame + ";"},
        // All frames are unpacked, so one larger than its screen is priced at its own size.
        {"a frame larger than its screen",
         kGifScreen + std::string(kGifFrame).replace(13, 4, U16(30'000) + U16(20'000)) + ";"},
    };
    for (const auto& [what, bytes] : lying) {
        SCOPED_TRACE(what);
        EXPECT_FALSE(Accepted(bytes));
    }
}

// Every object that shows a refused picture walks it again, so the walk reads no further than the bound.
TEST_F(PictureFormats, GifWalkEndsOncePastTheBound) {
    using namespace picture_cost;
    // Each frame clears a million times, past the bound alone; the walk counts the clears of the first only.
    const std::string frame = ClearingGifFrame(2000, 1000, 2, 2);
    for (const size_t frames : {1, 3}) {
        SCOPED_TRACE(frames);
        const auto cost = WalkGif(AsBytes(kWideGifScreen + Repeated(frame, frames) + ";"));
        ASSERT_TRUE(cost);
        EXPECT_GT(cost->work, kMaxWork);
        EXPECT_LE(cost->work, kMaxWork + kGifClearCodeWork);
    }
}

// Blocks and chunks that hold little or nothing each cost the platform's decoder a fixed time, which the
// price must cover: the time is what it was seen to take in the 32-bit build. Past a bound they are refused.
TEST_F(PictureFormats, EmptyBlocksAndChunksArePricedAtWhatThePlatformTakes) {
    struct Repeats {
        const char* what;
        std::string before;
        std::string piece;
        std::string after;
        size_t priced;
        uint64_t seenNanoseconds;
        size_t refused;
    };
    const std::string openFrame = kGifScreen + kGifFrame.substr(0, kGifFrame.size() - 1);
    const std::string onePixel = PngHeader(1, 1, 8, 0) + Chunk("IDAT", Deflated("\0\0"s));
    const Repeats cases[] = {
        {"GIF comments of no sub-blocks", kGifScreen, "!\xFE\0"s, kGifFrame + ";", 5'000, 95'000, 20'000},
        {"GIF graphic controls of no frame", kGifScreen, "!\xF9\4\0\0\0\0\0"s, kGifFrame + ";", 5'000, 90'000,
         20'000},
        {"GIF frame data of one-byte sub-blocks", openFrame, "\1\0"s, "\0;"s, 400'000, 1'400, 1'000'000},
        {"PNG data chunks that are empty", onePixel, Chunk("IDAT", ""), Chunk("IEND", ""), 90'000, 4'000,
         100'001},
    };
    for (const auto& [what, before, piece, after, priced, seenNanoseconds, refused] : cases) {
        SCOPED_TRACE(what);
        const auto cost = PriceDecoding(AsBytes(before + Repeated(piece, priced) + after));
        ASSERT_TRUE(cost);
        EXPECT_GE(cost->work, priced * seenNanoseconds);
        ExpectRefused(before + Repeated(piece, refused) + after);
    }
}

TEST_F(PictureFormats, BitmapsAndIconsKeepTheirRowsAndImagesWithinTheFile) {
    using enum PictureFormat;
    const std::string png = PictureClaiming(Png, 16, 16);
    const auto icon = [](const std::string& image, uint32_t size) {
        return U16(0) + U16(1) + U16(1) + "\x10\x10\0\0"s + U16(1) + U16(32) + U32(size) + U32(22) + image;
    };
    // 16 by 16 at 32 bits, then its mask: 4 bytes to a row.
    const std::string colours = U32(40) + U32(16) + U32(32) + U16(1) + U16(32) + std::string(24, '\0') +
                                std::string(16 * 16 * 4, '\x40');
    const std::string mask(16 * 4, '\0');
    const Case lying[] = {
        {"rows past the end", PictureClaiming(Bmp, 3000, 2000)},
        {"a bit count that is none", PictureClaiming(Bmp, 4, 4).replace(28, 2, U16(7))},
        {"a header size that is none", PictureClaiming(Bmp, 4, 4).replace(14, 4, U32(41))},
        {"run-length pixels of the wrong bit count",
         PictureClaiming(RunLengthBmp, 4, 4).replace(28, 2, U16(24))},
        {"a palette past the end", PictureClaiming(RunLengthBmp, 4, 4).replace(46, 4, U32(256))},
        {"an icon's image past the end", icon(png, png.size() + 1)},
        {"an icon's PNG that points past its end",
         PictureClaiming(PngIcon, 1, 1).replace(22 + 33, 4, Be32(1 << 23))},
        {"an icon's bitmap whose rows pass its end", PictureClaiming(Icon, 1000, 1000)},
        {"an icon of no images", icon("", 0).replace(4, 2, U16(0))},
        {"an icon's bitmap without its mask", icon(colours, colours.size())},
        {"an icon's bitmap with part of its mask", icon(colours + mask.substr(1), colours.size() + 63)},
    };
    for (const auto& [what, bytes] : lying) {
        SCOPED_TRACE(what);
        ExpectRefused(bytes);
    }
    ExpectShown(PictureClaiming(Bmp, 10, -20));  // Rows that run downwards.
    ExpectShown(icon(png, png.size()));
    ExpectShown(icon(colours + mask, colours.size() + mask.size()));
}

}  // namespace
