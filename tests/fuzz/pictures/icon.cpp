// Icons and cursors: a table of entries, each pointing at a bitmap with its mask or at a whole PNG file,
// and perhaps thousands of entries sharing one image.
#include <algorithm>
#include <vector>

#include "fuzz/pictures/picture_formats.h"
#include "fuzz/pictures/picture_parts.h"

namespace {

constexpr size_t kLies = 8;
constexpr size_t kHeaderBytes = 6;
constexpr size_t kEntryBytes = 16;
constexpr uint16_t kIconType = 1, kCursorType = 2;

// An entry's width or height, which 0 gives as 256: a PNG holds it at 16 or 20, a bitmap at 4 or 8, where
// the height counts the mask too.
char EntrySide(Mutator& mutator, const std::string& image, size_t which) {
    if (Lies(mutator, kLies) || image.size() < 24) return static_cast<char>(mutator.Below(256));
    const bool png = image.starts_with("\x89PNG");
    const size_t at = png ? 16 + 4 * which : 4 + 4 * which;
    uint32_t side = 0;
    for (size_t i = 0; i < 4; ++i) {
        side |= uint32_t{static_cast<uint8_t>(image[at + i])} << 8 * (png ? 3 - i : i);
    }
    if (!png && which == 1) side /= 2;
    return static_cast<char>(side >= 256 ? 0 : side);
}

std::string MakeIconFile(Mutator& mutator, uint16_t type) {
    const LyingScope scope(mutator);
    std::vector<std::string> images;
    for (uint32_t count = 1 + mutator.Below(3); count > 0; --count) {
        if (mutator.OneIn(2)) {
            images.push_back(MakePng(mutator));
        } else {
            const Dib dib = MakeDib(mutator, true);
            images.push_back(dib.info + dib.bits);
        }
    }
    const uint32_t shares = mutator.OneIn(4) ? Repeats(mutator, kEntryBytes) : 0;
    const auto entries = static_cast<uint32_t>(std::min<size_t>(images.size() + shares, UINT16_MAX));

    std::string table;
    std::string data;
    size_t at = kHeaderBytes + kEntryBytes * entries;
    for (uint32_t i = 0; i < entries; ++i) {
        // The ones past the images' own point at the first.
        const bool own = i < images.size();
        const std::string& image = images[own ? i : 0];
        const size_t offset = own ? at + data.size() : at;
        table += std::string{EntrySide(mutator, image, 0), EntrySide(mutator, image, 1),
                             static_cast<char>(mutator.Below(3) * 16), '\0'};
        table += type == kCursorType ? Joined({Le16(mutator.Below(64)), Le16(mutator.Below(64))})
                                     : Le16(1) + Le16(32);
        table += Le32(MaybeLie(mutator, static_cast<uint32_t>(image.size()), kLies));
        table += Le32(MaybeLie(mutator, static_cast<uint32_t>(offset), kLies));
        if (own) data += image;
    }
    return Joined({Le16(0), Le16(MaybeLie(mutator, type, kLies * 2)), Le16(MaybeLie(mutator, entries, kLies)),
                   table, data});
}

}  // namespace

std::string MakeIcon(Mutator& mutator) {
    return MakeIconFile(mutator, kIconType);
}

std::string MakeCursor(Mutator& mutator) {
    return MakeIconFile(mutator, kCursorType);
}
