#include "foundation/wbaselib/rsa.h"

#include <algorithm>

namespace WBASELIB {
namespace {

constexpr uint8_t kBlockType = 2;
constexpr size_t kHeaderSize = 4;
constexpr size_t kFixedBytes = kHeaderSize + 1;
constexpr std::string_view kPadding = "ZELO block fill.";

}  // namespace

bool CRSA::SetKey(std::string_view modulus, std::string_view publicExponent,
                  std::string_view privateExponent) {
    return m_modulus.FromHex(modulus) && m_publicExponent.FromHex(publicExponent) &&
           m_privateExponent.FromHex(privateExponent);
}

int CRSA::PublicDecrypt(std::span<uint8_t> out, const CBigNumber& input) const {
    const std::optional<CBigNumber> block = CBigNumber::ModExp(input, m_publicExponent, m_modulus);
    if (!block || BlockSize() < kFixedBytes) return kArithmeticFailed;

    uint8_t header[kHeaderSize]{};
    block->GetBytes(header, BlockSize() - kHeaderSize);
    if (header[1] != kBlockType) return kWrongBlockType;
    const size_t length = header[2] | header[3] << 8;
    if (length >= out.size()) return kTooLong;

    block->GetBytes(out.first(length), 0);
    out[length] = 0;
    return static_cast<int>(length);
}

std::optional<CBigNumber> CRSA::PrivateEncrypt(std::span<const uint8_t> data) const {
    if (data.size() + kFixedBytes > BlockSize()) return std::nullopt;
    std::vector<uint8_t> bytes(BlockSize());
    bytes[1] = kBlockType;
    bytes[2] = static_cast<uint8_t>(data.size());
    bytes[3] = static_cast<uint8_t>(data.size() >> 8);
    for (size_t i = 0; i < bytes.size() - data.size() - kFixedBytes; ++i) {
        bytes[kHeaderSize + i] = kPadding[i % kPadding.size()];
    }
    std::ranges::copy_backward(data, bytes.end());

    CBigNumber block;
    block.SetBytes(bytes, 0);
    return CBigNumber::ModExp(block, m_privateExponent, m_modulus);
}

}  // namespace WBASELIB
