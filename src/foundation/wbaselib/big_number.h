// An unsigned integer of any length, with what RSA needs of it. Free of Windows, for the build's tools.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace WBASELIB {

class CBigNumber {
public:
    enum class Radix : uint32_t { Decimal = 10, Hexadecimal = 16 };

    bool operator==(const CBigNumber&) const = default;

    void SetWord(uint32_t value);
    void AddWord(uint32_t value);
    void MulWord(uint32_t value);
    // Returns the remainder.
    uint32_t DivWord(uint32_t divisor);

    // 0 for zero.
    size_t BitLength() const;

    // Most significant first; the last byte is the one `position` bytes above the least significant.
    void GetBytes(std::span<uint8_t> out, size_t position) const;
    void SetBytes(std::span<const uint8_t> bytes, size_t position);

    // False at the first character that is no digit; the number then holds the digits before it.
    bool FromText(Radix radix, std::string_view text);
    bool FromHex(std::string_view text) { return FromText(Radix::Hexadecimal, text); }
    // In upper case.
    std::string ToText(Radix radix) const;
    std::string ToHex() const { return ToText(Radix::Hexadecimal); }

    // Nothing for an even or zero modulus. The exponents 0 and 1 give 1 and the base, unreduced. Its time
    // depends on the exponent, so it suits no secret that an attacker can time.
    static std::optional<CBigNumber> ModExp(const CBigNumber& base, const CBigNumber& exponent,
                                            const CBigNumber& modulus);

private:
    void Normalize();

    std::vector<uint32_t> m_words;  // Least significant first, with no zero on top.
};

}  // namespace WBASELIB
