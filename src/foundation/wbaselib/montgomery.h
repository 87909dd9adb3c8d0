// Powers modulo an odd number, without a division.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace WBASELIB {

inline constexpr size_t kWordBits = 32;

// Numbers are words, least significant first. With n words in the modulus, R is 2^(32n), and the form of a
// number x is the n words of xR mod m.
class Montgomery {
public:
    using Words = std::vector<uint32_t>;

    // The modulus is odd.
    explicit Montgomery(Words modulus);

    // The exponent has `exponentBits` bits, at least one.
    Words Power(const Words& base, const Words& exponent, size_t exponentBits);

private:
    Words ToForm(const Words& number) const;
    // a = ab / R mod m.
    void Multiply(Words& a, const Words& b);
    // Brings a number below 2m, whose bit above its n words is `carry`, below m.
    void ReduceOnce(std::span<uint32_t> number, bool carry) const;

    Words m_modulus;
    uint32_t m_factor;  // -1/m mod 2^32.
    Words m_product;    // The work area of Multiply.
};

}  // namespace WBASELIB
