#include "board/objects/picture_formats/gif_format.h"

#include "board/objects/picture_formats/picture_costs.h"

#include <algorithm>
#include <utility>

using namespace picture_cost;

namespace {

constexpr uint64_t kScreenAt = 6;
constexpr uint64_t kScreenEnd = 13;
constexpr uint64_t kFrameHeaderSize = 10;  // With its introducer.
constexpr uint8_t kMostCodeSize = 11;
constexpr uint32_t kMostCodeBits = 12;
enum : uint8_t { kFrame = ',', kExtension = '!', kTrailer = ';' };

uint64_t PaletteSize(uint8_t flags) {
    return flags & 0x80 ? 6 << (flags & 7) : 0;
}

struct Walked {
    uint64_t frames = 0;
    uint64_t extensions = 0;
    uint64_t blocks = 0;
    uint64_t dataBlocks = 0;
    uint64_t clearCodes = 0;
    uint64_t framePixels = 0;
    uint64_t largestFrame = 0;
};

// Where the sub-blocks that begin there end, past their empty one, counting them. Nothing when they run
// past the end or there are more than that many.
std::optional<uint64_t> SkipBlocks(const PictureFields& gif, uint64_t at, uint64_t& count, uint64_t most) {
    for (; gif.Holds(at); at += 1 + gif.U8(at)) {
        if (gif.U8(at) == 0) return at + 1;
        if (++count > most) return std::nullopt;
    }
    return std::nullopt;
}

// What decoding what was walked so far costs, but for the screen's bitmap.
uint64_t WorkOf(const Walked& walked, uint64_t fileBytes) {
    return walked.framePixels * kGifPixelWork + walked.frames * kGifFrameWork +
           walked.extensions * kGifExtensionWork + walked.blocks * kGifBlockWork +
           walked.dataBlocks * kGifDataBlockWork + walked.clearCodes * kGifClearCodeWork +
           fileBytes * kGifFileByteWork;
}

// Follows a frame's codes through its sub-blocks, which begin there, as they widen with the table, up to
// the end code, and counts those that clear the table, past that many no further.
uint64_t CountClearCodes(const PictureFields& gif, uint64_t at, uint8_t leastCodeSize, uint64_t most) {
    const uint32_t clear = 1U << leastCodeSize;
    uint32_t width = leastCodeSize + 1U;
    uint32_t next = clear + 2;
    bool afterClear = true;  // The first code after a clear adds nothing to the table.
    uint32_t held = 0;
    uint32_t heldBits = 0;
    uint64_t clears = 0;
    for (; gif.Holds(at) && gif.U8(at) != 0; at += 1 + gif.U8(at)) {
        const ByteSpan block = gif.From(at + 1);
        for (const uint8_t byte : block.first(std::min<size_t>(gif.U8(at), block.size()))) {
            held |= uint32_t{byte} << heldBits;
            for (heldBits += 8; heldBits >= width;) {
                const uint32_t code = held & ((1U << width) - 1);
                // Before the width changes with the code.
                held >>= width;
                heldBits -= width;
                if (code == clear + 1) return clears;
                if (code == clear) {
                    if (++clears > most) return clears;
                    width = leastCodeSize + 1U;
                    next = clear + 2;
                    afterClear = true;
                } else if (!std::exchange(afterClear, false) && next < 1U << kMostCodeBits &&
                           ++next == 1U << width && width < kMostCodeBits) {
                    ++width;
                }
            }
        }
    }
    return clears;
}

}  // namespace

// A frame may be larger than its screen, and all frames are unpacked at once.
std::optional<PictureCost> WalkGif(ByteSpan file) {
    const PictureFields gif{file};
    if (!AsText(file).starts_with("GIF87a") && !AsText(file).starts_with("GIF89a")) return std::nullopt;
    Walked walked;
    const uint64_t screenPalette = PaletteSize(gif.U8(kScreenAt + 4));
    uint64_t at = kScreenEnd + screenPalette;
    // Decoders stop at the trailer, and at anything that starts no block, as at the end.
    while (gif.Holds(at) && (gif.U8(at) == kFrame || gif.U8(at) == kExtension)) {
        std::optional<uint64_t> next;
        if (gif.U8(at) == kExtension) {
            // An extension is kept in the list of blocks even when it has none of its own.
            if (++walked.extensions + walked.blocks > kMaxGifBlocks) return std::nullopt;
            next = SkipBlocks(gif, at + 2, walked.blocks, kMaxGifBlocks - walked.extensions);
        } else {
            const uint64_t area = ClaimedArea(gif.U16(at + 5), gif.U16(at + 7));
            walked.largestFrame = std::max(walked.largestFrame, area);
            walked.framePixels += area;
            const uint64_t framePalette = PaletteSize(gif.U8(at + 9));
            const uint64_t data = at + kFrameHeaderSize + framePalette;
            // The platform's decoder crashes on a frame that has no colours to look its codes up in.
            if (screenPalette == 0 && framePalette == 0) return std::nullopt;
            if (++walked.frames > kMaxGifFrames || gif.U8(data) > kMostCodeSize) return std::nullopt;
            next = SkipBlocks(gif, data + 1, walked.dataBlocks, UINT64_MAX);
            const uint64_t work = WorkOf(walked, file.size());
            if (next && work <= kMaxWork) {
                const uint64_t mostClears = (kMaxWork - work) / kGifClearCodeWork;
                walked.clearCodes += CountClearCodes(gif, data + 1, gif.U8(data), mostClears);
            }
            // Every object that shows a refused picture walks it again, so a walk ends once its price is
            // past the bound: what follows could only add to it.
            if (WorkOf(walked, file.size()) > kMaxWork) break;
        }
        if (!next) return std::nullopt;
        at = *next;
    }
    const uint64_t screen =
        std::max(ClaimedArea(gif.U16(kScreenAt), gif.U16(kScreenAt + 2)), walked.largestFrame);
    PictureCost cost{
        walked.framePixels + screen * kBitmapPixelBytes,
        WorkOf(walked, file.size()),
    };
    cost.pixels = screen;
    return cost;
}
