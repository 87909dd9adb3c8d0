// What every picture generator shares: byte orders, counts that can run to many thousands, and lies.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "fuzz/mutator.h"

// Room for hundreds of thousands of small records, yet an input that is quick to make again from its seed.
inline constexpr size_t kMaxPictureBytes = 12 << 20;

std::string Be16(uint32_t value);
std::string Be32(uint32_t value);
std::string Le16(uint32_t value);
std::string Le32(uint32_t value);
std::string OneByte(uint32_t value);
std::string Repeated(const std::string& part, size_t count);
// Parts made in the order written, which a chain of + does not promise: one seed gives one file.
std::string Joined(std::initializer_list<std::string> parts);

// How often a part comes: mostly once or a few times, now and then as often as what is left of
// kMaxPictureBytes allows, once a file has so many bytes.
uint32_t Repeats(Mutator& mutator, size_t partBytes, size_t usedBytes = 0);
// An honest side, small, at a block's or a byte's edge, or now and then large.
uint32_t Side(Mutator& mutator, uint32_t largest);
// While the outermost lives, the picture being made is honest all through or lies where the chances say:
// honest ones reach a decoder's deep paths, however many parts they hold.
class LyingScope {
public:
    explicit LyingScope(Mutator& mutator);
    LyingScope(const LyingScope&) = delete;
    LyingScope& operator=(const LyingScope&) = delete;
    ~LyingScope();
};
// While it lives, every picture made is honest, so that a test can see that those decode.
class HonestPictures {
public:
    HonestPictures();
    HonestPictures(const HonestPictures&) = delete;
    HonestPictures& operator=(const HonestPictures&) = delete;
    ~HonestPictures();
};
// Whether to lie here, once in so many chances, in a picture that lies.
bool Lies(Mutator& mutator, size_t chances);
// A value that a structural field should not hold: nothing, off by one, too far, or the most it can say.
uint32_t Lie(Mutator& mutator, uint32_t honest);
// The honest value, or a lie once in so many chances.
uint32_t MaybeLie(Mutator& mutator, uint32_t honest, size_t chances);
// Bytes that follow a pattern, so that large images pack small.
std::string Filler(Mutator& mutator, size_t size);
// A zlib stream of those bytes, packed quickly.
std::string Deflated(const std::string& raw);
