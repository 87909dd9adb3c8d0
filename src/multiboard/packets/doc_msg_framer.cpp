#include "multiboard/packets/doc_msg_framer.h"

#include <zlib.h>

#include <algorithm>

namespace {

constexpr uint8_t kStored = 0;
constexpr uint8_t kPacked = 1;
constexpr size_t kShortestPackedBody = 257;

}  // namespace

void CDocMsgFramer::Init() {
    if (!m_buffers) m_buffers = std::make_unique<Buffers>();
}

std::span<const uint8_t> CDocMsgFramer::Pack(std::span<const uint8_t> body) {
    if (!m_buffers || body.size() >= kBufferBytes) return {};
    const std::span frame(m_buffers->frame);

    uLongf packedBytes = kBufferBytes - 1;
    if (body.size() >= kShortestPackedBody &&
        compress(&frame[1], &packedBytes, body.data(), static_cast<uLong>(body.size())) == Z_OK) {
        frame[0] = kPacked;
        return frame.first(1 + packedBytes);
    }
    frame[0] = kStored;
    std::ranges::copy(body, &frame[1]);
    return frame.first(1 + body.size());
}

std::span<const uint8_t> CDocMsgFramer::Unpack(std::span<const uint8_t> frame) {
    if (!m_buffers || frame.size() < 2) return {};
    const std::span body(m_buffers->body);
    const auto payload = frame.subspan(1);

    if (frame[0] == kPacked) {
        uLongf bodyBytes = kBufferBytes;
        if (uncompress(body.data(), &bodyBytes, payload.data(), static_cast<uLong>(payload.size())) != Z_OK)
            return {};
        return body.first(bodyBytes);
    }
    if (frame[0] != kStored || payload.size() > kBufferBytes) return {};
    std::ranges::copy(payload, body.begin());
    return body.first(payload.size());
}
