// JPEG files, baseline and progressive: tables, a frame, and scans of entropy-coded data that decode,
// with restart markers, any number of scans and any dimensions.
#include <algorithm>
#include <vector>

#include "fuzz/pictures/picture_formats.h"
#include "fuzz/pictures/picture_parts.h"

using namespace std::string_literals;

namespace {

constexpr size_t kLies = 8;
// A huge frame's scans end early, so that its file stays small.
constexpr uint32_t kMostScanBits = kMaxPictureBytes / 2;
constexpr char kBaseline = '\xC0', kProgressive = '\xC2';

struct Component {
    uint32_t across;  // Sampling factors.
    uint32_t down;
};

struct Frame {
    uint32_t width;
    uint32_t height;
    std::vector<Component> components;
    uint32_t mostAcross = 1;
    uint32_t mostDown = 1;
    uint32_t restartInterval = 0;  // In units, 0 for none.
};

// Bits, most significant first, with a zero after each 0xFF so that no marker appears by chance.
class BitWriter {
public:
    void Put(uint32_t bit) {
        m_byte = m_byte << 1 | bit;
        if (++m_used == 8) Flush();
    }
    // Ones up to the byte's end, as before a marker.
    void Pad() {
        while (m_used != 0) Put(1);
    }
    void Marker(char code) {
        Pad();
        m_bytes += "\xFF"s + code;
    }
    std::string Take() {
        Pad();
        return std::move(m_bytes);
    }

private:
    void Flush() {
        m_bytes += static_cast<char>(m_byte);
        if (m_byte == 0xFF) m_bytes += '\0';
        m_byte = 0;
        m_used = 0;
    }

    std::string m_bytes;
    uint32_t m_byte = 0;
    uint32_t m_used = 0;
};

std::string Segment(Mutator& mutator, char marker, const std::string& data) {
    return "\xFF"s + marker + Be16(MaybeLie(mutator, static_cast<uint32_t>(data.size() + 2), kLies * 4)) +
           data;
}

uint32_t Blocks(uint32_t pixels, uint32_t factor, uint32_t most) {
    return ((pixels * uint64_t{factor} + most - 1) / most + 7) / 8;
}

// Each unit is some blocks, and each block some bits of the one code that every table holds: a zero
// difference for DC, end-of-block for AC. So the data is all zeros, and the picture decodes grey.
std::string EntropyData(const Frame& frame, uint32_t units, uint32_t bitsPerUnit, uint32_t cap) {
    BitWriter writer;
    uint32_t restart = 0;
    for (uint32_t unit = 0; unit < std::min(units, cap); ++unit) {
        if (frame.restartInterval > 0 && unit > 0 && unit % frame.restartInterval == 0) {
            writer.Marker(static_cast<char>(0xD0 + restart++ % 8));
        }
        for (uint32_t bit = 0; bit < bitsPerUnit; ++bit) writer.Put(0);
    }
    return writer.Take();
}

class ScanWriter {
public:
    ScanWriter(Mutator& mutator, const Frame& frame) : m_mutator(mutator), m_frame(frame) {}

    // Every component, interleaved by units of each one's blocks.
    std::string Interleaved(uint32_t start, uint32_t end, uint32_t bitsPerBlock) {
        std::string header(1, static_cast<char>(m_frame.components.size()));
        uint32_t blocksPerUnit = 0;
        for (size_t i = 0; i < m_frame.components.size(); ++i) {
            header += static_cast<char>(i + 1) + "\0"s;
            blocksPerUnit += m_frame.components[i].across * m_frame.components[i].down;
        }
        if (m_frame.components.size() == 1) blocksPerUnit = 1;
        const uint32_t units =
            m_frame.components.size() == 1
                ? Blocks(m_frame.width, 1, 1) * Blocks(m_frame.height, 1, 1)
                : Blocks(m_frame.width, 1, m_frame.mostAcross) * Blocks(m_frame.height, 1, m_frame.mostDown);
        return Scan(header, start, end, units, blocksPerUnit * bitsPerBlock);
    }

    // One component, a block to the unit.
    std::string Alone(size_t index, uint32_t start, uint32_t end, uint32_t bitsPerBlock) {
        const Component& component = m_frame.components[index];
        const uint32_t blocks = Blocks(m_frame.width, component.across, m_frame.mostAcross) *
                                Blocks(m_frame.height, component.down, m_frame.mostDown);
        return Scan("\1"s + static_cast<char>(index + 1) + '\0', start, end, blocks, bitsPerBlock);
    }

private:
    std::string Scan(const std::string& header, uint32_t start, uint32_t end, uint32_t units, uint32_t bits) {
        // Truncated data now and then, which a huge frame needs anyway to stay small.
        const uint32_t restartBits = m_frame.restartInterval > 0 ? 24 / m_frame.restartInterval + 1 : 0;
        const uint32_t cap = Lies(m_mutator, kLies) ? m_mutator.Below(units + 1)
                                                    : kMostScanBits / std::max(bits + restartBits, 1U);
        return Segment(m_mutator, '\xDA', header + static_cast<char>(start) + static_cast<char>(end) + '\0') +
               EntropyData(m_frame, units, bits, cap);
    }

    Mutator& m_mutator;
    const Frame& m_frame;
};

Frame PickFrame(Mutator& mutator) {
    constexpr uint32_t kHuge[] = {16'384, 30'000, 65'000, 65'535};
    Frame frame{.width = Side(mutator, 8192), .height = Side(mutator, 8192)};
    if (Lies(mutator, 16)) frame.width = mutator.Pick(kHuge);
    if (Lies(mutator, 16)) frame.height = mutator.Pick(kHuge);
    frame.components.push_back({1, 1});
    if (mutator.OneIn(2)) {
        constexpr Component kLuma[] = {{1, 1}, {2, 1}, {2, 2}, {1, 2}};
        frame.components = {mutator.Pick(kLuma), {1, 1}, {1, 1}};
        frame.mostAcross = frame.components[0].across;
        frame.mostDown = frame.components[0].down;
    }
    if (mutator.OneIn(4)) frame.restartInterval = 1 + mutator.Below(mutator.OneIn(2) ? 4 : 200);
    return frame;
}

std::string Tables(Mutator& mutator) {
    const std::string oneCode = '\1' + std::string(15, '\0') + '\0';
    std::string tables;
    for (uint32_t count = 1 + mutator.Below(2); count > 0; --count) {
        const bool wide = mutator.OneIn(4);
        tables +=
            Segment(mutator, '\xDB', static_cast<char>(wide ? 0x10 : 0) + Filler(mutator, wide ? 128 : 64));
    }
    std::string codes = '\0' + oneCode + '\x10' + oneCode;
    if (Lies(mutator, kLies)) codes = '\0' + std::string(16, '\xFF') + Filler(mutator, 200);
    return tables + Segment(mutator, '\xC4', codes);
}

std::string FrameHeader(Mutator& mutator, const Frame& frame, char kind) {
    std::string data = Joined(
        {"\x08", Be16(MaybeLie(mutator, frame.height, kLies)), Be16(MaybeLie(mutator, frame.width, kLies)),
         OneByte(MaybeLie(mutator, static_cast<uint32_t>(frame.components.size()), kLies))});
    for (size_t i = 0; i < frame.components.size(); ++i) {
        const Component& component = frame.components[i];
        const uint32_t factors = MaybeLie(mutator, component.across << 4 | component.down, kLies * 2);
        data += std::string{static_cast<char>(i + 1), static_cast<char>(factors), '\0'};
    }
    return Segment(mutator, kind, data);
}

std::string Scans(Mutator& mutator, const Frame& frame, bool progressive) {
    ScanWriter scans(mutator, frame);
    // Two bits a block for a whole coefficient list, one for a DC or AC band.
    if (!progressive) return scans.Interleaved(0, 63, 2);
    std::vector<std::string> all = {scans.Interleaved(0, 0, 1)};
    for (size_t i = 0; i < frame.components.size(); ++i) {
        const uint32_t split = 1 + mutator.Below(63);
        all.push_back(scans.Alone(i, 1, split, 1));
        if (split < 63) all.push_back(scans.Alone(i, split + 1, 63, 1));
    }
    std::string joined;
    for (const std::string& scan : all) joined += scan;
    // The last scan again, perhaps thousands of times.
    if (mutator.OneIn(3)) joined += Repeated(all.back(), Repeats(mutator, all.back().size(), joined.size()));
    return joined;
}

}  // namespace

std::string MakeJpeg(Mutator& mutator) {
    const LyingScope scope(mutator);
    const Frame frame = PickFrame(mutator);
    const bool progressive = mutator.OneIn(2);
    std::string file = "\xFF\xD8"s;
    if (mutator.OneIn(2)) file += Segment(mutator, '\xE0', "JFIF\0\1\1\1\0\x60\0\x60\0\0"s);
    if (mutator.OneIn(6)) file += Repeated(Segment(mutator, '\xFE', "note"), Repeats(mutator, 8));
    file += Tables(mutator);
    if (frame.restartInterval > 0) {
        file += Segment(mutator, '\xDD', Be16(MaybeLie(mutator, frame.restartInterval, kLies)));
    }
    file += FrameHeader(mutator, frame, progressive ? kProgressive : kBaseline);
    file += Scans(mutator, frame, progressive);
    return Lies(mutator, kLies) ? file : file + "\xFF\xD9";
}
