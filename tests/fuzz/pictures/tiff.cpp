// Tagged image files in either byte order: strips or tiles, stored as they are or packed, several
// directories, thousands of tags that may all claim one blob, and a chain of directories that may loop.
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "fuzz/pictures/picture_formats.h"
#include "fuzz/pictures/picture_parts.h"

using namespace std::string_literals;

namespace {

constexpr size_t kLies = 10;
constexpr uint16_t kShort = 3, kLong = 4, kUndefined = 7;
constexpr uint16_t kFirstPrivateTag = 40'000;
constexpr uint32_t kUncompressed = 1;
constexpr uint32_t kLzw = 5;
constexpr uint32_t kDeflate = 8;
constexpr uint32_t kPackBits = 32'773;
constexpr uint32_t kPackings[] = {kLzw, kDeflate, kPackBits};
// Wide tiles, each packed, are unpacked again for every row that crosses them.
constexpr uint32_t kTileSides[] = {16, 32, 64, 256, 512, 1024};

struct Entry {
    uint16_t tag;
    uint16_t type;
    uint32_t count;
    std::string value;  // In the file's order; written in place when it fits four bytes.
};

class TiffWriter {
public:
    explicit TiffWriter(bool bigEndian) : m_big(bigEndian), m_file(bigEndian ? "MM\0*"s : "II*\0"s) {
        m_file += U32(0);
    }

    std::string U16(uint32_t value) const { return m_big ? Be16(value) : Le16(value); }
    std::string U32(uint32_t value) const { return m_big ? Be32(value) : Le32(value); }

    uint32_t Append(const std::string& bytes) {
        if (m_file.size() % 2) m_file += '\0';
        const auto at = static_cast<uint32_t>(m_file.size());
        m_file += bytes;
        return at;
    }

    Entry Numbers(uint16_t tag, const std::vector<uint32_t>& values, uint16_t type = kLong) {
        std::string bytes;
        for (const uint32_t value : values) bytes += type == kShort ? U16(value) : U32(value);
        return {tag, type, static_cast<uint32_t>(values.size()), bytes};
    }

    // Answers where it went, so that the one before it can point here.
    uint32_t Directory(Mutator& mutator, std::vector<Entry> entries) {
        if (!Lies(mutator, kLies)) std::ranges::stable_sort(entries, {}, &Entry::tag);
        std::string directory = U16(MaybeLie(mutator, static_cast<uint32_t>(entries.size()), kLies * 2));
        std::string values;
        for (Entry& entry : entries) {
            std::string field = entry.value;
            if (field.size() > 4) field = U32(Append(entry.value));
            field.resize(4, '\0');
            directory +=
                U16(entry.tag) + U16(entry.type) + U32(MaybeLie(mutator, entry.count, kLies * 4)) + field;
        }
        const uint32_t at = Append(directory + U32(0));
        m_nextFields.push_back(at + 2 + 12 * static_cast<uint32_t>(entries.size()));
        return at;
    }

    // Links the directories in order, or back to one of them.
    std::string Finish(Mutator& mutator, const std::vector<uint32_t>& directories) {
        m_file.replace(4, 4, U32(MaybeLie(mutator, directories.front(), kLies * 2)));
        for (size_t i = 0; i + 1 < directories.size(); ++i)
            m_file.replace(m_nextFields[i], 4, U32(directories[i + 1]));
        if (Lies(mutator, kLies)) m_file.replace(m_nextFields.back(), 4, U32(mutator.Pick(directories)));
        return std::move(m_file);
    }

private:
    bool m_big;
    std::string m_file;
    std::vector<uint32_t> m_nextFields;
};

// Runs of up to 128 bytes: a byte repeated, or literal ones led by their length less one.
std::string PackBits(Mutator& mutator, const std::string& raw) {
    std::string packed;
    for (size_t at = 0; at < raw.size(); at += 128) {
        const std::string run = raw.substr(at, 128);
        if (run.size() > 1 && run.find_first_not_of(run[0]) == std::string::npos) {
            packed += static_cast<char>(1 - run.size()) + run.substr(0, 1);
        } else {
            packed += static_cast<char>(run.size() - 1) + run;
        }
    }
    if (Lies(mutator, kLies)) packed += "\x81\x7F"s;  // A repeat that runs past what a row holds.
    return packed;
}

// Codes of 9 to 12 bits, most significant first, that widen one code early as TIFF readers expect.
class LzwWriter {
public:
    std::string Pack(const std::string& raw) {
        Put(kClear);
        int prefix = -1;
        for (const char c : raw) {
            const auto byte = static_cast<uint8_t>(c);
            if (prefix < 0) {
                prefix = byte;
                continue;
            }
            const uint32_t key = static_cast<uint32_t>(prefix) << 8 | byte;
            if (const auto found = m_table.find(key); found != m_table.end()) {
                prefix = static_cast<int>(found->second);
                continue;
            }
            Put(static_cast<uint32_t>(prefix));
            m_table.emplace(key, m_next);
            Grow();
            prefix = byte;
        }
        if (prefix >= 0) {
            Put(static_cast<uint32_t>(prefix));
            Grow();
        }
        Put(kEnd);
        if (m_used > 0) m_packed += static_cast<char>(m_bits << (8 - m_used));
        return std::move(m_packed);
    }

private:
    static constexpr uint32_t kClear = 256, kEnd = 257, kFirstFree = 258, kLastFree = 4'094;
    static constexpr uint32_t kLeastWidth = 9;

    void Put(uint32_t code) {
        for (uint32_t bit = m_width; bit-- > 0;) {
            m_bits = (m_bits << 1) | ((code >> bit) & 1);
            if (++m_used == 8) {
                m_packed += static_cast<char>(m_bits);
                m_bits = m_used = 0;
            }
        }
    }

    // A code was given out: widen, or start the table again once it is full.
    void Grow() {
        if (++m_next == kLastFree) {
            Put(kClear);
            m_table.clear();
            m_next = kFirstFree;
            m_width = kLeastWidth;
        } else if (m_next > (1U << m_width) - 1) {
            ++m_width;
        }
    }

    std::string m_packed;
    std::unordered_map<uint32_t, uint32_t> m_table;
    uint32_t m_next = kFirstFree;
    uint32_t m_width = kLeastWidth;
    uint32_t m_bits = 0;
    uint32_t m_used = 0;
};

std::string Packed(Mutator& mutator, uint32_t compression, const std::string& raw) {
    switch (compression) {
    case kPackBits: return PackBits(mutator, raw);
    case kLzw: return LzwWriter().Pack(raw);
    case kDeflate: return Deflated(raw);
    default: return raw;
    }
}

// One page: its tags, and its pixels in strips or tiles.
std::vector<Entry> Page(Mutator& mutator, TiffWriter& writer) {
    constexpr uint32_t kBitsChoices[] = {1, 4, 8, 8, 16};
    const uint32_t width = Side(mutator, 2048);
    const uint32_t height = Side(mutator, 2048);
    const uint32_t samples = mutator.OneIn(2) ? 3 : 1;
    const uint32_t bits = samples == 3 ? 8 : mutator.Pick(kBitsChoices);
    const uint32_t compression = mutator.OneIn(2) ? mutator.Pick(kPackings) : kUncompressed;
    const bool tiled = mutator.OneIn(3);
    const uint32_t tileSide = mutator.Pick(kTileSides);
    const uint32_t pieceWidth = tiled ? tileSide : width;
    const uint32_t rowBytes = (pieceWidth * samples * bits + 7) / 8;
    const uint32_t rows =
        tiled ? tileSide : std::max<uint32_t>(1, mutator.OneIn(2) ? height : 1 + mutator.Below(16));
    const uint32_t pieces = tiled ? ((width + tileSide - 1) / tileSide) * ((height + tileSide - 1) / tileSide)
                                  : (height + rows - 1) / rows;

    // Pieces may share one run of bytes, as a writer short of space might do.
    std::vector<uint32_t> offsets;
    std::vector<uint32_t> counts;
    const bool shared = mutator.OneIn(4);
    for (uint32_t i = 0; i < pieces && i < 200'000; ++i) {
        if (shared && i > 0) {
            offsets.push_back(offsets.front());
            counts.push_back(counts.front());
            continue;
        }
        std::string piece =
            Filler(mutator, std::min<uint64_t>(uint64_t{rowBytes} * rows, kMaxPictureBytes / 8));
        piece = Packed(mutator, compression, piece);
        offsets.push_back(writer.Append(piece));
        counts.push_back(MaybeLie(mutator, static_cast<uint32_t>(piece.size()), kLies * 4));
    }

    std::vector<Entry> entries = {
        writer.Numbers(256, {width}),
        writer.Numbers(257, {height}),
        writer.Numbers(258, std::vector<uint32_t>(samples, bits), kShort),
        writer.Numbers(259, {compression}, kShort),
        writer.Numbers(262, {samples == 3 ? 2U : 1U}, kShort),
        writer.Numbers(277, {samples}, kShort),
    };
    if (tiled) {
        for (const uint16_t tag : {322, 323}) entries.push_back(writer.Numbers(tag, {tileSide}));
        entries.push_back(writer.Numbers(324, offsets));
        entries.push_back(writer.Numbers(325, counts));
    } else {
        entries.push_back(writer.Numbers(273, offsets));
        entries.push_back(writer.Numbers(278, {rows}));
        entries.push_back(writer.Numbers(279, counts));
    }
    return entries;
}

// Tags no reader knows, each claiming the same blob: reading every one costs the blob's size each time.
void AddSharingTags(Mutator& mutator, TiffWriter& writer, std::vector<Entry>& entries) {
    constexpr uint32_t kBlobSizes[] = {16, 4096, 100'000, 1 << 20};
    const uint32_t blobSize = mutator.Pick(kBlobSizes);
    const uint32_t blob = writer.Append(Filler(mutator, blobSize));
    const uint32_t count = std::min<uint32_t>(Repeats(mutator, 12), UINT16_MAX - kFirstPrivateTag);
    for (uint32_t i = 0; i < count; ++i) {
        const auto tag =
            static_cast<uint16_t>(mutator.OneIn(50) ? mutator.Below(UINT16_MAX) : kFirstPrivateTag + i);
        entries.push_back({tag, kUndefined, blobSize, writer.U32(blob)});
    }
}

}  // namespace

std::string MakeTiff(Mutator& mutator) {
    const LyingScope scope(mutator);
    TiffWriter writer(mutator.OneIn(2));
    std::vector<uint32_t> directories;
    for (uint32_t pages = 1 + (mutator.OneIn(4) ? mutator.Below(5) : 0); pages > 0; --pages) {
        std::vector<Entry> entries = Page(mutator, writer);
        if (mutator.OneIn(3)) AddSharingTags(mutator, writer, entries);
        directories.push_back(writer.Directory(mutator, entries));
    }
    return writer.Finish(mutator, directories);
}
