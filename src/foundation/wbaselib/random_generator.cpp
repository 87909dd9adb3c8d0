#include "foundation/wbaselib/random_generator.h"

#include <bit>

#include "foundation/wbaselib/hash.h"

namespace WBASELIB {

uint32_t CRandomGenerator::Rand() {
    m_state = m_state * 214013 + 2531011;
    return m_state >> 16 & 0x7FFF;
}

void CRandomGenerator::Seed(uint32_t value) {
    uint32_t position = Rand() ^ value;
    for (const uint8_t byte : HashBuffer(std::bit_cast<std::array<uint8_t, sizeof(value)>>(value))) {
        m_pool[position++ % m_pool.size()] ^= byte;
    }
    for (uint8_t& byte : m_pool) byte ^= Rand() % 255;
}

void CRandomGenerator::GetBytes(std::span<uint8_t> out) {
    for (uint8_t& byte : out) byte = m_pool[Rand() % m_pool.size()];
}

}  // namespace WBASELIB
