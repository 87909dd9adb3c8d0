// Portable network graphics: every bit depth and colour type, interlaced or not, with its data split into
// any number of chunks among thousands of others.
#include <zlib.h>

#include <algorithm>
#include <array>

#include "fuzz/pictures/picture_formats.h"
#include "fuzz/pictures/picture_parts.h"

using namespace std::string_literals;

namespace {

struct ColourType {
    uint8_t type;
    uint32_t channels;
    std::array<uint8_t, 5> depths;  // Those that it allows, then zeros.
};

constexpr uint8_t kPalette = 3;
constexpr ColourType kColourTypes[] = {
    {0, 1, {1, 2, 4, 8, 16}}, {2, 3, {8, 16}}, {kPalette, 1, {1, 2, 4, 8}}, {4, 2, {8, 16}}, {6, 4, {8, 16}},
};

// Where each pass of the interlaced order starts, and its steps across and down.
constexpr uint32_t kPasses[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                    {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
constexpr size_t kLies = 8;
constexpr size_t kChunkBytes = 12;

std::string Chunk(const std::string& type, const std::string& data) {
    const std::string body = type + data;
    const uLong sum = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    return Be32(static_cast<uint32_t>(data.size())) + body + Be32(sum);
}

// Each row opens with its filter; any filter of any bytes decodes.
std::string Rows(Mutator& mutator, uint32_t width, uint32_t height, uint32_t bitsPerPixel) {
    const uint64_t rowBytes = (uint64_t{width} * bitsPerPixel + 7) / 8;
    const std::string row = Filler(mutator, rowBytes);
    std::string rows;
    for (uint32_t y = 0; y < height; ++y)
        rows += static_cast<char>(mutator.OneIn(4) ? mutator.Below(5) : 0) + row;
    return rows;
}

// Empty ones, texts plain, packed and international, and ancillary ones no decoder knows.
std::string OtherChunks(Mutator& mutator) {
    const std::string kinds[] = {Chunk("ruSt", ""),
                                 Chunk("tEXt", "Comment\0a whiteboard"s),
                                 Chunk("zTXt", "Comment\0\0"s + Deflated(std::string(200, 'a'))),
                                 Chunk("iTXt", "Comment\0\0\0en\0\0text"s),
                                 Chunk("gAMA", Be32(45455)),
                                 Chunk("pHYs", Be32(3780) + Be32(3780) + '\1')};
    // The last two may come once only, and before the data.
    const std::string& chunk =
        kinds[mutator.Below(Lies(mutator, 2) ? std::size(kinds) : std::size(kinds) - 2)];
    return Repeated(chunk, Repeats(mutator, chunk.size()));
}

}  // namespace

std::string MakePng(Mutator& mutator) {
    const LyingScope scope(mutator);
    const ColourType& colour = mutator.Pick(kColourTypes);
    const auto depths =
        static_cast<size_t>(std::ranges::count_if(colour.depths, [](uint8_t d) { return d > 0; }));
    const uint8_t depth = colour.depths[mutator.Below(depths)];
    const uint32_t width = Side(mutator, 4096);
    const uint32_t height = Side(mutator, 4096);
    const bool interlaced = mutator.OneIn(3);
    const uint32_t bitsPerPixel = colour.channels * depth;

    std::string raw;
    if (!interlaced) raw = Rows(mutator, width, height, bitsPerPixel);
    for (const auto& [x, y, across, down] : kPasses) {
        if (!interlaced) break;
        const uint32_t passWidth = (width - std::min(width, x) + across - 1) / across;
        const uint32_t passHeight = (height - std::min(height, y) + down - 1) / down;
        if (passWidth > 0 && passHeight > 0) raw += Rows(mutator, passWidth, passHeight, bitsPerPixel);
    }
    std::string data = Deflated(raw);
    if (Lies(mutator, kLies)) data.resize(mutator.Below(data.size() + 1));

    const uint8_t type = static_cast<uint8_t>(MaybeLie(mutator, colour.type, kLies * 2));
    const std::string header =
        Joined({Be32(MaybeLie(mutator, width, kLies)), Be32(MaybeLie(mutator, height, kLies)),
                OneByte(MaybeLie(mutator, depth, kLies * 2)), OneByte(type), OneByte(0), OneByte(0),
                OneByte(MaybeLie(mutator, interlaced, kLies * 2))});
    std::string file = "\x89PNG\r\n\x1A\n"s + Chunk("IHDR", header);
    if (colour.type == kPalette || Lies(mutator, kLies)) {
        const uint32_t entries = MaybeLie(mutator, 1U << std::min<uint8_t>(depth, 8), kLies) % 300;
        file += Chunk("PLTE", Filler(mutator, 3 * entries));
        if (mutator.OneIn(3)) file += Chunk("tRNS", Filler(mutator, entries));
    }
    if (mutator.OneIn(2)) file += OtherChunks(mutator);

    // The data in pieces of any size, down to thousands of one-byte chunks, with others among them.
    constexpr size_t kPieceSizes[] = {1, 7, 100, 8192};
    const size_t piece = mutator.OneIn(3) ? mutator.Pick(kPieceSizes) : data.size();
    const bool mixed = Lies(mutator, 4);  // Data chunks have to follow one another.
    for (size_t at = 0; at < data.size(); at += std::max<size_t>(piece, 1)) {
        if (file.size() > kMaxPictureBytes) break;
        file += Chunk("IDAT", data.substr(at, piece));
        if (mixed && at == 0) file += OtherChunks(mutator);
    }
    if (data.empty()) file += Chunk("IDAT", "");
    if (mutator.OneIn(2)) file += OtherChunks(mutator);
    if (!Lies(mutator, kLies)) file += Chunk("IEND", "");
    if (Lies(mutator, kLies))
        file += Repeated(Chunk("IDAT", data.substr(0, 64)), Repeats(mutator, kChunkBytes + 64, file.size()));
    return file;
}
