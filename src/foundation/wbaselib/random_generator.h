// A pool of pseudo-random bytes, too weak for secrets. Free of Windows, for the build's tools.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <span>

namespace WBASELIB {

class CRandomGenerator {
public:
    explicit CRandomGenerator(uint32_t start = static_cast<uint32_t>(std::time(nullptr))) : m_state(start) {}

    // Stirs the value into the pool.
    void Seed(uint32_t value);
    void GetBytes(std::span<uint8_t> out);

    // The C runtime's rand, on a state of our own: seeding the runtime's would disturb the host.
    uint32_t Rand();

private:
    uint32_t m_state;
    std::array<uint8_t, 1024> m_pool{};
};

}  // namespace WBASELIB
