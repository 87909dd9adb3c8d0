// 64-bit FNV-1a, a published hash that gives the same value in every build, for names that processes of
// different builds must agree on.
#pragma once

#include <cstdint>
#include <span>

namespace WBASELIB {

constexpr uint64_t kFnvOffsetBasis = 0xCBF29CE484222325;
constexpr uint64_t kFnvPrime = 0x100000001B3;

constexpr uint64_t FnvHash(std::span<const uint8_t> bytes, uint64_t hash = kFnvOffsetBasis) {
    for (const uint8_t byte : bytes) hash = (hash ^ byte) * kFnvPrime;
    return hash;
}

}  // namespace WBASELIB
