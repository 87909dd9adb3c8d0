/*
 * Runs the Blowfish cipher over single blocks and whole buffers. Initialize has to come first, as
 * it fills the subkeys and boxes that the other methods only read. Encrypt and Decrypt pass a
 * lambda to TransformBlocks, which turns bytes into blocks and back; the chaining value lives in a
 * local beside the lambda, so the object itself does not change.
 */
#include "foundation/wbaselib/blowfish.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "foundation/wbaselib/pi_words.h"

namespace WBASELIB {
namespace {

using Block = CBlowfish::Block;

Block operator^(Block a, Block b) {
    return {a.left ^ b.left, a.right ^ b.right};
}

template <class Transform>
void TransformBlocks(std::span<const uint8_t> in, std::span<uint8_t> out, Transform transform) {
    // Checked before the first write, so a refused call leaves `out` untouched.
    if (in.empty() || in.size() % CBlowfish::kBlockSize != 0 || out.size() < in.size()) {
        throw std::invalid_argument("Incorrect buffer length");
    }
    for (size_t at = 0; at < in.size(); at += CBlowfish::kBlockSize) {
        uint64_t bits = 0;
        for (const uint8_t byte : in.subspan(at, CBlowfish::kBlockSize)) bits = bits << 8 | byte;
        // All eight bytes have been read before one is written, which is what lets both spans be
        // the same buffer.
        const Block block = transform(Block{static_cast<uint32_t>(bits >> 32), static_cast<uint32_t>(bits)});
        bits = uint64_t{block.left} << 32 | block.right;
        for (size_t i = CBlowfish::kBlockSize; i-- > 0; bits >>= 8) out[at + i] = static_cast<uint8_t>(bits);
    }
}

}  // namespace

void CBlowfish::Initialize(std::span<const uint8_t> key, Block initialVector) {
    m_initialVector = initialVector;
    if (key.empty()) throw std::invalid_argument("Incorrect key length");
    key = key.first(std::min(key.size(), kMaxKeySize));

    static_assert(sizeof(kPiWords) == sizeof(m_subkeys) + sizeof(m_boxes));
    std::copy_n(kPiWords, m_subkeys.size(), m_subkeys.begin());
    std::copy_n(kPiWords + m_subkeys.size(), m_boxes.size(), m_boxes.begin());

    size_t next = 0;
    for (uint32_t& subkey : m_subkeys) {
        // The key repeats until all 72 subkey bytes are covered, high byte first: a key of bytes
        // a, b, c gives the words abca, bcab, cabc.
        for (int shift = 24; shift >= 0; shift -= 8) subkey ^= uint32_t{key[next++ % key.size()]} << shift;
    }

    Block block{};
    for (const std::span<uint32_t> table : {std::span<uint32_t>(m_subkeys), std::span<uint32_t>(m_boxes)}) {
        for (size_t i = 0; i < table.size(); i += 2) {
            // Each result is the next input, and is enciphered with the tables as overwritten so
            // far, so the order is part of the cipher. This takes 9 + 512 = 521 encryptions.
            block = EncryptBlock(block);
            table[i] = block.left;
            table[i + 1] = block.right;
        }
    }
}

uint32_t CBlowfish::Feistel(uint32_t half) const {
    const auto box = [&](size_t index) {
        // Each byte of `half` picks from its own box, top byte first: 0x01020304 reads entries 1,
        // 258, 515 and 772.
        return m_boxes[index * kBoxSize + (half >> (24 - 8 * index) & 0xFF)];
    };
    return ((box(0) + box(1)) ^ box(2)) + box(3);
}

template <class Iterator>
Block CBlowfish::RunRounds(Block block, Iterator subkey) const {
    for (size_t round = 0; round < kRounds; ++round) {
        const uint32_t keyed = block.left ^ *subkey++;
        block = {block.right ^ Feistel(keyed), keyed};
    }
    // The iterator has moved past 16 subkeys, so these are the last two. Crossing the halves
    // undoes the swap of the final round.
    return {block.right ^ subkey[1], block.left ^ subkey[0]};
}

Block CBlowfish::EncryptBlock(Block block) const {
    return RunRounds(block, m_subkeys.begin());
}

Block CBlowfish::DecryptBlock(Block block) const {
    // The same rounds with the subkeys in reverse order undo an encryption.
    return RunRounds(block, m_subkeys.rbegin());
}

void CBlowfish::Encrypt(std::span<const uint8_t> in, std::span<uint8_t> out, Mode mode) const {
    Block chain = m_initialVector;
    TransformBlocks(in, out, [&](Block plain) {
        switch (mode) {
        case Mode::Chained: return chain = EncryptBlock(plain ^ chain);
        case Mode::Feedback: return chain = plain ^ EncryptBlock(chain);
        default: return EncryptBlock(plain);
        }
    });
}

void CBlowfish::Decrypt(std::span<const uint8_t> in, std::span<uint8_t> out, Mode mode) const {
    Block chain = m_initialVector;
    TransformBlocks(in, out, [&](Block enciphered) {
        // The enciphered block is what the next one chains on, in both chained modes.
        const Block previous = std::exchange(chain, enciphered);
        switch (mode) {
        case Mode::Chained: return DecryptBlock(enciphered) ^ previous;
        // Feedback only XORs with an enciphered chain value, so undoing it takes EncryptBlock
        // again, not DecryptBlock.
        case Mode::Feedback: return enciphered ^ EncryptBlock(previous);
        default: return DecryptBlock(enciphered);
        }
    });
}

}  // namespace WBASELIB
