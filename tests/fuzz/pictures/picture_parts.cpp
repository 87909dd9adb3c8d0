#include "fuzz/pictures/picture_parts.h"

#include <zlib.h>

#include <algorithm>

namespace {

// The fuzzer makes one input at a time.
int g_scopes = 0;
bool g_honest = false;
bool g_allHonest = false;

std::string Ordered(uint32_t value, size_t size, bool bigEndian) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[bigEndian ? size - 1 - i : i] = static_cast<char>(value >> 8 * i);
    return bytes;
}

}  // namespace

std::string Be16(uint32_t value) {
    return Ordered(value, 2, true);
}

std::string Be32(uint32_t value) {
    return Ordered(value, 4, true);
}

std::string Le16(uint32_t value) {
    return Ordered(value, 2, false);
}

std::string Le32(uint32_t value) {
    return Ordered(value, 4, false);
}

std::string OneByte(uint32_t value) {
    return std::string(1, static_cast<char>(value));
}

std::string Repeated(const std::string& part, size_t count) {
    std::string whole;
    whole.reserve(part.size() * count);
    for (size_t i = 0; i < count; ++i) whole += part;
    return whole;
}

std::string Joined(std::initializer_list<std::string> parts) {
    std::string whole;
    for (const std::string& part : parts) whole += part;
    return whole;
}

uint32_t Repeats(Mutator& mutator, size_t partBytes, size_t usedBytes) {
    constexpr uint32_t kFew[] = {0, 1, 1, 1, 2, 3, 8};
    constexpr uint32_t kMany[] = {100, 1000, 2000, 5000, 20'000, 50'000, 100'000, 700'000};
    const uint32_t count = mutator.OneIn(4) ? mutator.Pick(kMany) : mutator.Pick(kFew);
    const size_t left = kMaxPictureBytes - std::min(usedBytes, kMaxPictureBytes);
    return static_cast<uint32_t>(std::min<size_t>(count, left / std::max<size_t>(partBytes, 1)));
}

uint32_t Side(Mutator& mutator, uint32_t largest) {
    constexpr uint32_t kSmall[] = {1, 2, 3, 7, 8, 9, 15, 16, 17, 31, 33, 64, 100};
    constexpr uint32_t kLarge[] = {257, 640, 1000, 2049, 4096, 8192};
    const uint32_t side = mutator.OneIn(8) ? mutator.Pick(kLarge) : mutator.Pick(kSmall);
    return std::min(side, largest);
}

uint32_t Lie(Mutator& mutator, uint32_t honest) {
    const uint32_t lies[] = {
        0,           1,      2,      3,       4,          7,          honest - 1, honest + 1,    2 * honest,
        honest << 8, 0x7FFF, 0xFFFF, 0x10000, 0x7FFFFFFF, 0x80000000, UINT32_MAX, UINT32_MAX - 3};
    return mutator.OneIn(4) ? static_cast<uint32_t>(mutator.Number()) : mutator.Pick(lies);
}

LyingScope::LyingScope(Mutator& mutator) {
    if (g_scopes++ == 0) g_honest = mutator.OneIn(2) || g_allHonest;
}

LyingScope::~LyingScope() {
    --g_scopes;
}

HonestPictures::HonestPictures() {
    g_allHonest = true;
}

HonestPictures::~HonestPictures() {
    g_allHonest = false;
}

bool Lies(Mutator& mutator, size_t chances) {
    return !g_honest && mutator.OneIn(chances);
}

uint32_t MaybeLie(Mutator& mutator, uint32_t honest, size_t chances) {
    return Lies(mutator, chances) ? Lie(mutator, honest) : honest;
}

std::string Filler(Mutator& mutator, size_t size) {
    std::string bytes(size, '\0');
    const uint32_t step = mutator.Below(4) * 37;
    const uint32_t start = mutator.Below(256);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(start + step * (i / 61));
    return bytes;
}

std::string Deflated(const std::string& raw) {
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(size, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
              static_cast<uLong>(raw.size()), Z_BEST_SPEED);
    packed.resize(size);
    return packed;
}
