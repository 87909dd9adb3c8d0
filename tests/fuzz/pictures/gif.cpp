// Graphics interchange files: a screen and its palette, then any number of extensions and frames, each
// cut into sub-blocks.
#include <algorithm>

#include "fuzz/pictures/picture_formats.h"
#include "fuzz/pictures/picture_parts.h"

using namespace std::string_literals;

namespace {

constexpr size_t kLies = 8;
constexpr size_t kMostSubBlock = 255;

// Codes of a few bits, least significant first.
class CodeWriter {
public:
    void Put(uint32_t code, uint32_t bits) {
        for (uint32_t i = 0; i < bits; ++i) {
            if (m_used == 0) m_bytes += '\0';
            m_bytes.back() = static_cast<char>(m_bytes.back() | ((code >> i) & 1) << m_used);
            m_used = (m_used + 1) % 8;
        }
    }
    const std::string& Bytes() const { return m_bytes; }

private:
    std::string m_bytes;
    uint32_t m_used = 0;
};

// A clear code after every two pixels keeps the table, and so the code size, from growing: plain to write
// and honest for every decoder.
std::string Compressed(Mutator& mutator, uint32_t pixels, uint32_t minimumBits) {
    const uint32_t clear = 1U << minimumBits;
    const uint32_t bits = minimumBits + 1;
    CodeWriter writer;
    for (uint32_t i = 0; i < pixels; ++i) {
        if (i % 2 == 0) writer.Put(clear, bits);
        writer.Put(mutator.Below(clear), bits);
    }
    writer.Put(clear + 1, bits);
    return writer.Bytes();
}

// The length of each block comes before it; an empty one ends them.
std::string SubBlocks(Mutator& mutator, const std::string& data) {
    const size_t most = mutator.OneIn(4) ? 1 + mutator.Below(kMostSubBlock) : kMostSubBlock;
    std::string blocks;
    for (size_t at = 0; at < data.size(); at += most) {
        const std::string block = data.substr(at, most);
        blocks += static_cast<char>(block.size()) + block;
    }
    return Lies(mutator, kLies * 2) ? blocks : blocks + '\0';
}

std::string Palette(Mutator& mutator, uint32_t sizeBits) {
    return Filler(mutator, 3 * (size_t{2} << sizeBits));
}

std::string Extension(Mutator& mutator) {
    switch (mutator.Below(4)) {
    case 0: return "!\xFE"s + SubBlocks(mutator, Filler(mutator, mutator.Below(300)));
    case 1: return "!\xFF\x0BNETSCAPE2.0\3\1"s + Le16(mutator.Below(3)) + '\0';
    case 2: return Joined({"!\xF9\4"s, OneByte(mutator.Below(32)), Le16(mutator.Below(10)), "\0\0"s});
    default:
        return "!\x01\x0C"s + Le16(0) + Le16(0) + Le16(8) + Le16(8) + "\x08\x08\1\0"s +
               SubBlocks(mutator, "text");
    }
}

std::string Frame(Mutator& mutator, uint32_t screenWidth, uint32_t screenHeight) {
    const bool fits = !Lies(mutator, kLies);
    const uint32_t width = fits ? 1 + mutator.Below(screenWidth) : Side(mutator, 8192);
    const uint32_t height = fits ? 1 + mutator.Below(screenHeight) : Side(mutator, 8192);
    const uint32_t left = fits ? mutator.Below(screenWidth - width + 1) : Lie(mutator, 0);
    const uint32_t top = fits ? mutator.Below(screenHeight - height + 1) : Lie(mutator, 0);
    const bool local = mutator.OneIn(3);
    const uint32_t paletteBits = mutator.Below(8);
    const uint32_t flags = (local ? 0x80 | paletteBits : 0) | (mutator.OneIn(4) ? 0x40 : 0);

    std::string frame = Joined({",", Le16(left), Le16(top), Le16(MaybeLie(mutator, width, kLies)),
                                Le16(MaybeLie(mutator, height, kLies)), OneByte(flags)});
    if (local) frame += Palette(mutator, paletteBits);
    const uint32_t minimumBits = std::clamp<uint32_t>(local ? paletteBits + 1 : 2, 2, 8);
    const uint64_t pixels = std::min<uint64_t>(uint64_t{width} * height, kMaxPictureBytes / 4);
    std::string data = Compressed(mutator, static_cast<uint32_t>(pixels), minimumBits);
    if (Lies(mutator, kLies)) data = Filler(mutator, data.size());
    frame += static_cast<char>(MaybeLie(mutator, minimumBits, kLies));
    return frame + SubBlocks(mutator, data);
}

}  // namespace

std::string MakeGif(Mutator& mutator) {
    const LyingScope scope(mutator);
    const uint32_t width = Side(mutator, 4096);
    const uint32_t height = Side(mutator, 4096);
    // With no palette at all, a decoder has no colours to give an index.
    const bool global = !Lies(mutator, 4);
    const uint32_t paletteBits = 1 + mutator.Below(7);
    std::string file =
        Joined({(mutator.OneIn(4) ? "GIF87a" : "GIF89a"), Le16(MaybeLie(mutator, width, kLies)),
                Le16(MaybeLie(mutator, height, kLies)), OneByte(global ? 0xF0 | paletteBits : 0), "\0\0"s});
    if (global) file += Palette(mutator, paletteBits);

    // Runs of one extension or one frame, some of them thousands long.
    for (uint32_t runs = 1 + mutator.Below(4); runs > 0 && file.size() < kMaxPictureBytes; --runs) {
        const std::string part = mutator.OneIn(2) ? Extension(mutator) : Frame(mutator, width, height);
        file += Repeated(part, Repeats(mutator, part.size(), file.size()));
    }
    file += Frame(mutator, width, height);
    return Lies(mutator, kLies) ? file : file + ';';
}
