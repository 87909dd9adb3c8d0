// Turns a message body into a frame and back: one flag byte, then the body as it is or packed with zlib.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

class CDocMsgFramer {
public:
    void Init();
    // Until the next Init, Pack and Unpack fail.
    void Reset() { m_buffers.reset(); }

    // Both answer an empty span on failure, and else one that lasts until they are called again.
    std::span<const uint8_t> Pack(std::span<const uint8_t> body);
    std::span<const uint8_t> Unpack(std::span<const uint8_t> frame);

private:
    static constexpr size_t kBufferBytes = 0x10000;

    struct Buffers {
        std::array<uint8_t, kBufferBytes> frame{};
        std::array<uint8_t, kBufferBytes> body{};
    };

    std::unique_ptr<Buffers> m_buffers;
};
