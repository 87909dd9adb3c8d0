// RSA with the base library's own block format. Free of Windows, for the build's tools.
//
// A block is as long as the modulus: 0, the type 2, the data's length in 16 bits (low byte first), padding,
// 0, the data.
#pragma once

#include "foundation/wbaselib/big_number.h"

namespace WBASELIB {

class CRSA {
public:
    static constexpr int kArithmeticFailed = -1;
    static constexpr int kTooLong = -2;
    static constexpr int kWrongBlockType = -3;

    // From hexadecimal texts. Only a writer has the private exponent.
    bool SetKey(std::string_view modulus, std::string_view publicExponent,
                std::string_view privateExponent = {});

    // Writes the block's data and a zero. Answers the data's length, or one of the codes with nothing
    // written.
    int PublicDecrypt(std::span<uint8_t> out, const CBigNumber& input) const;
    // Nothing when the data leaves no room for the block's five fixed bytes.
    std::optional<CBigNumber> PrivateEncrypt(std::span<const uint8_t> data) const;

private:
    size_t BlockSize() const { return (m_modulus.BitLength() + 7) / 8; }

    CBigNumber m_modulus;
    CBigNumber m_publicExponent;
    CBigNumber m_privateExponent;
};

}  // namespace WBASELIB
