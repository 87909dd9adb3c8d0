// MD5 (RFC 1321) from initial values of our own. Free of Windows, for the build's tools.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace WBASELIB {

using HashDigest = std::array<uint8_t, 16>;

struct HashContext {
    std::array<uint32_t, 4> state;
    uint64_t bitCount;
    std::array<uint8_t, 64> buffer;
};

HashContext HashInit();
void HashUpdate(HashContext& context, std::span<const uint8_t> bytes);
// Leaves the context all zeros.
HashDigest HashFinal(HashContext& context);
HashDigest HashBuffer(std::span<const uint8_t> bytes);

}  // namespace WBASELIB
