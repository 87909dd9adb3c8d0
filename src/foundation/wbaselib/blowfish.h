// The Blowfish block cipher. Free of Windows, for the build's tools.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace WBASELIB {

class CBlowfish {
public:
    static constexpr size_t kBlockSize = 8;
    static constexpr size_t kMaxKeySize = 56;

    // Eight bytes as two big-endian halves.
    struct Block {
        uint32_t left;
        uint32_t right;
    };

    enum class Mode { Plain = 0, Chained = 1, Feedback = 2 };  // ECB, CBC and 64-bit CFB.

    // Cuts a longer key to kMaxKeySize. Throws std::invalid_argument for an empty one.
    void Initialize(std::span<const uint8_t> key, Block initialVector = {});

    Block EncryptBlock(Block block) const;
    Block DecryptBlock(Block block) const;

    // Each call is a message of its own, from the initial vector on. `out` may be `in`. Both throw
    // std::invalid_argument unless the input is one or more whole blocks that fit the output.
    void Encrypt(std::span<const uint8_t> in, std::span<uint8_t> out, Mode mode = Mode::Plain) const;
    void Decrypt(std::span<const uint8_t> in, std::span<uint8_t> out, Mode mode = Mode::Plain) const;

private:
    static constexpr size_t kRounds = 16;
    static constexpr size_t kBoxSize = 256;

    uint32_t Feistel(uint32_t half) const;
    template <class Iterator>
    Block RunRounds(Block block, Iterator subkey) const;

    Block m_initialVector{};
    std::array<uint32_t, kRounds + 2> m_subkeys{};
    std::array<uint32_t, 4 * kBoxSize> m_boxes{};
};

}  // namespace WBASELIB
