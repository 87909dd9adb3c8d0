#include "foundation/wbaselib/hash.h"

#include <bit>
#include <cmath>

namespace WBASELIB {
namespace {

// Words and bytes are cast into each other throughout.
static_assert(std::endian::native == std::endian::little);

constexpr size_t kSteps = 64;
constexpr size_t kStepsPerRound = 16;
constexpr size_t kLengthOffset = 56;

// Step i of a round takes the input word (firstWord + i * stride) mod 16.
struct Round {
    uint32_t (*mix)(uint32_t b, uint32_t c, uint32_t d);
    size_t firstWord;
    size_t stride;
    int rotations[4];
};

constexpr Round kRounds[] = {
    {[](uint32_t b, uint32_t c, uint32_t d) { return (b & c) | (~b & d); }, 0, 1, {7, 12, 17, 22}},
    {[](uint32_t b, uint32_t c, uint32_t d) { return (b & d) | (c & ~d); }, 1, 5, {5, 9, 14, 20}},
    {[](uint32_t b, uint32_t c, uint32_t d) { return b ^ c ^ d; }, 5, 3, {4, 11, 16, 23}},
    {[](uint32_t b, uint32_t c, uint32_t d) { return c ^ (b | ~d); }, 0, 7, {6, 10, 15, 21}},
};

std::array<uint32_t, kSteps> MakeSines() {
    std::array<uint32_t, kSteps> sines{};
    double angle = 0;
    for (uint32_t& sine : sines) sine = static_cast<uint32_t>(std::ldexp(std::abs(std::sin(++angle)), 32));
    return sines;
}

void HashBlock(HashContext& context) {
    static const std::array<uint32_t, kSteps> kSines = MakeSines();
    const auto words = std::bit_cast<std::array<uint32_t, kStepsPerRound>>(context.buffer);
    std::array<uint32_t, 4> state = context.state;
    for (size_t step = 0; step < kSteps; ++step) {
        const Round& round = kRounds[step / kStepsPerRound];
        const auto [a, b, c, d] = state;
        const uint32_t word = words[(round.firstWord + step * round.stride) % words.size()];
        const uint32_t sum = a + round.mix(b, c, d) + word + kSines[step];
        state = {d, b + std::rotl(sum, round.rotations[step % 4]), b, c};
    }
    for (size_t i = 0; i < state.size(); ++i) context.state[i] += state[i];
}

size_t BufferedBytes(const HashContext& context) {
    return static_cast<size_t>(context.bitCount / 8 % context.buffer.size());
}

void HashByte(HashContext& context, uint8_t byte) {
    context.buffer[BufferedBytes(context)] = byte;
    context.bitCount += 8;
    if (BufferedBytes(context) == 0) HashBlock(context);
}

}  // namespace

HashContext HashInit() {
    return {.state = {0x5A454C4F, 0x9C31E7B5, 0x27D8406A, 0xE16B93C2}, .bitCount = 0, .buffer = {}};
}

void HashUpdate(HashContext& context, std::span<const uint8_t> bytes) {
    for (const uint8_t byte : bytes) HashByte(context, byte);
}

HashDigest HashFinal(HashContext& context) {
    const auto length = std::bit_cast<std::array<uint8_t, sizeof(uint64_t)>>(context.bitCount);
    HashByte(context, 0x80);
    while (BufferedBytes(context) != kLengthOffset) HashByte(context, 0);
    HashUpdate(context, length);
    const auto digest = std::bit_cast<HashDigest>(context.state);
    context = {};
    return digest;
}

HashDigest HashBuffer(std::span<const uint8_t> bytes) {
    HashContext context = HashInit();
    HashUpdate(context, bytes);
    return HashFinal(context);
}

}  // namespace WBASELIB
