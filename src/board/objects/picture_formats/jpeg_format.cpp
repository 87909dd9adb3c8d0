/*
 * Prices a JPEG file from its headers alone, without decoding a sample. WalkJpeg steps from marker
 * to marker; ReadFrame turns the frame header into a sample count for each component, and
 * ScanSamples looks those counts up for each scan, so the frame must come before the first scan.
 * SkipCodedData then finds where the markers resume. Memory and work are summed only at the end,
 * because whether coefficients are kept depends on how many scans were met.
 */
#include "board/objects/picture_formats/jpeg_format.h"

#include <array>

#include "board/objects/picture_formats/picture_costs.h"

using namespace picture_cost;

namespace {

enum : uint8_t {
    kTemporary = 0x01,
    kStartOfImage = 0xD8,
    kEndOfImage = 0xD9,
    kStartOfScan = 0xDA,
    kFirstRestart = 0xD0,
    kLastRestart = 0xD7,
    kHuffmanTables = 0xC4,
    kArithmeticTables = 0xCC,
    kReserved = 0xC8,
};
constexpr uint64_t kMarkerSize = 2;
constexpr uint8_t kMostComponents = 4;
constexpr uint8_t kMostSampling = 4;

struct Component {
    uint8_t id = 0;
    uint8_t across = 0;
    uint8_t down = 0;
    uint64_t samples = 0;
};

// Only the first count components are filled. Readers cut the array to them, so that a scan naming
// id 0 cannot match an unused one.
struct Frame {
    bool progressive = false;
    uint32_t width = 0;
    uint32_t height = 0;
    std::array<Component, kMostComponents> components{};
    uint8_t count = 0;
};

// Markers 0xC0 to 0xCF start a frame, except the three in that range with other uses.
bool StartsFrame(uint8_t marker) {
    return marker >> 4 == 0xC && marker != kHuffmanTables && marker != kReserved &&
           marker != kArithmeticTables;
}

bool IsProgressive(uint8_t marker) {
    return (marker & 3) == 2;
}

// Samples are decoded in blocks of 8, and whole units of the most sampled component.
std::optional<Frame> ReadFrame(const PictureFields& jpeg, uint64_t at, uint16_t length) {
    constexpr uint64_t kBlock = 8;
    Frame frame{IsProgressive(jpeg.U8(at + 1)), jpeg.U16(at + 7), jpeg.U16(at + 5)};
    frame.count = jpeg.U8(at + 9);
    if (frame.width == 0 || frame.height == 0 || frame.count == 0 || frame.count > kMostComponents ||
        length < 8 + 3 * frame.count)
        return std::nullopt;
    uint8_t mostAcross = 1;
    uint8_t mostDown = 1;
    for (uint8_t i = 0; i < frame.count; ++i) {
        const uint64_t field = at + 10 + 3 * i;
        Component& component = frame.components[i];
        component = {jpeg.U8(field), static_cast<uint8_t>(jpeg.U8(field + 1) >> 4),
                     static_cast<uint8_t>(jpeg.U8(field + 1) & 0xF)};
        if (component.across == 0 || component.down == 0 || component.across > kMostSampling ||
            component.down > kMostSampling)
            return std::nullopt;
        mostAcross = std::max(mostAcross, component.across);
        mostDown = std::max(mostDown, component.down);
    }
    // Rounded up to whole units: 17 pixels across with a largest factor of 2 make (17 + 15) / 16 =
    // 2 units. If the height is 17 too, a 2 x 2 component has 2 * 2 * 2 * 2 * 64 = 1,024 samples
    // and a 1 x 1 component 256.
    const uint64_t unitsAcross = (frame.width + kBlock * mostAcross - 1) / (kBlock * mostAcross);
    const uint64_t unitsDown = (frame.height + kBlock * mostDown - 1) / (kBlock * mostDown);
    for (Component& component : std::span(frame.components).first(frame.count)) {
        component.samples = unitsAcross * component.across * unitsDown * component.down * kBlock * kBlock;
    }
    return frame;
}

// The samples that a scan decodes. Nothing when it names no component of the frame.
std::optional<uint64_t> ScanSamples(const PictureFields& jpeg, uint64_t at, uint16_t length,
                                    const Frame& frame) {
    const uint8_t count = jpeg.U8(at + 4);
    if (count == 0 || count > kMostComponents || length < 6 + 2 * count) return std::nullopt;
    uint64_t samples = 0;
    for (uint8_t i = 0; i < count; ++i) {
        const uint8_t id = jpeg.U8(at + 5 + 2 * i);
        const auto components = std::span(frame.components).first(frame.count);
        const auto component = std::ranges::find(components, id, &Component::id);
        if (component == components.end()) return std::nullopt;
        // A component named twice is counted twice.
        samples += component->samples;
    }
    return samples;
}

// Where the coded data after a scan's header ends: at the first marker that is neither a stuffed byte nor a
// restart.
uint64_t SkipCodedData(const PictureFields& jpeg, uint64_t at) {
    // Moves one byte at a time, so the second of two 0xFF bytes is itself tried as the start of a
    // marker.
    for (; jpeg.Holds(at + 1); ++at) {
        if (jpeg.U8(at) != 0xFF) continue;
        const uint8_t next = jpeg.U8(at + 1);
        if (next != 0 && next != 0xFF && (next < kFirstRestart || next > kLastRestart)) return at;
    }
    return jpeg.file.size();
}

}  // namespace

std::optional<PictureCost> WalkJpeg(ByteSpan file) {
    const PictureFields jpeg{file, true};
    std::optional<Frame> frame;
    uint64_t segments = 0;
    uint64_t scans = 0;
    uint64_t scanSamples = 0;
    for (uint64_t at = kMarkerSize; jpeg.Holds(at + 1);) {
        const uint8_t marker = jpeg.U8(at + 1);
        if (jpeg.U8(at) != 0xFF || marker == 0xFF || marker == 0) {
            ++at;  // Decoders step over rubbish and fill between segments.
            continue;
        }
        if (marker == kEndOfImage) break;
        // These stand alone, with no length to read after them.
        if (marker == kTemporary || marker == kStartOfImage ||
            (marker >= kFirstRestart && marker <= kLastRestart)) {
            at += kMarkerSize;
            continue;
        }
        const uint16_t length = jpeg.U16(at + kMarkerSize);
        const uint64_t end = at + kMarkerSize + length;
        // The length counts its own two bytes, so less than 2 is a lie. A scan's header counts as
        // a segment too.
        if (length < 2 || end > file.size() || ++segments > kMaxJpegSegments) return std::nullopt;
        if (StartsFrame(marker)) {
            // A second frame is an error to the decoder, which would have priced the first alone.
            if (frame) return std::nullopt;
            frame = ReadFrame(jpeg, at, length);
            if (!frame) return std::nullopt;
        }
        if (marker == kStartOfScan) {
            const auto samples = frame ? ScanSamples(jpeg, at, length, *frame) : std::nullopt;
            if (!samples || ++scans > kMaxJpegScans) return std::nullopt;
            scanSamples += *samples;
            // Coded data has no length of its own, so its end must be searched for.
            at = SkipCodedData(jpeg, end);
            continue;
        }
        at = end;
    }
    if (!frame) return std::nullopt;

    // Each component once, however many scans there are: with 1,536 samples and two scans of them
    // all, scanSamples is 3,072.
    uint64_t samples = 0;
    for (const Component& component : std::span(frame->components).first(frame->count))
        samples += component.samples;
    const uint64_t pixels = ClaimedArea(frame->width, frame->height);
    // A baseline file of several scans is priced as keeping its coefficients too.
    const bool kept = frame->progressive || scans > 1;
    const uint64_t coefficients = kept ? samples * kJpegCoefficientBytes : 0;
    PictureCost cost{
        pixels * (frame->count + kBitmapPixelBytes) + coefficients,
        SaturatingSum(pixels * kJpegPixelWork + samples * kJpegSampleWork + scanSamples * kJpegScanSampleWork,
                      file.size() * kJpegFileByteWork + segments * kJpegSegmentWork),
    };
    // Widened before multiplying, since two 16-bit sizes can pass 32 bits once other factors join.
    cost.pixels = uint64_t{frame->width} * frame->height;
    return cost;
}
