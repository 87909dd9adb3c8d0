#include "foundation/wbaselib/montgomery.h"

#include <algorithm>
#include <utility>

namespace WBASELIB {
namespace {

// Newton's iteration doubles the correct bits, and an odd number is its own inverse in three.
uint32_t NegatedInverse(uint32_t odd) {
    uint32_t inverse = odd;
    while (odd * inverse != 1) inverse *= 2 - odd * inverse;
    return 0 - inverse;
}

// A wider window saves multiplications only when the exponent is long enough to repay its table.
size_t WindowBits(size_t exponentBits) {
    constexpr size_t kLongestExponent[] = {5, 23, 80, 240, 672, 1792};
    return 1 + std::ranges::count_if(kLongestExponent, [&](size_t limit) { return exponentBits > limit; });
}

uint32_t BitAt(std::span<const uint32_t> number, size_t bit) {
    return number[bit / kWordBits] >> bit % kWordBits & 1;
}

// sum += number * factor. The sum is long enough to take the carry.
void AddProduct(std::span<uint32_t> sum, std::span<const uint32_t> number, uint32_t factor) {
    uint64_t carry = 0;
    for (size_t i = 0; i < number.size() || carry != 0; ++i) {
        carry += sum[i] + (i < number.size() ? uint64_t{number[i]} * factor : 0);
        sum[i] = static_cast<uint32_t>(carry);
        carry >>= kWordBits;
    }
}

}  // namespace

Montgomery::Montgomery(Words modulus)
    : m_modulus(std::move(modulus)),
      m_factor(NegatedInverse(m_modulus[0])),
      m_product(2 * m_modulus.size() + 1) {}

void Montgomery::ReduceOnce(std::span<uint32_t> number, bool carry) const {
    if (!carry &&
        std::lexicographical_compare(number.rbegin(), number.rend(), m_modulus.rbegin(), m_modulus.rend())) {
        return;
    }
    uint64_t borrow = 0;
    for (size_t i = 0; i < number.size(); ++i) {
        const uint64_t difference = uint64_t{number[i]} - m_modulus[i] - borrow;
        number[i] = static_cast<uint32_t>(difference);
        borrow = difference >> kWordBits & 1;
    }
}

// Long division, a bit at a time, of the number followed by n zero words.
Montgomery::Words Montgomery::ToForm(const Words& number) const {
    Words shifted(m_modulus.size() + number.size());
    std::ranges::copy_backward(number, shifted.end());

    Words rest(m_modulus.size());
    for (size_t bit = shifted.size() * kWordBits; bit-- > 0;) {
        uint32_t carry = BitAt(shifted, bit);
        for (uint32_t& word : rest) carry = std::exchange(word, word << 1 | carry) >> (kWordBits - 1);
        ReduceOnce(rest, carry != 0);
    }
    return rest;
}

void Montgomery::Multiply(Words& a, const Words& b) {
    const size_t n = m_modulus.size();
    const std::span<uint32_t> product = m_product;
    std::ranges::fill(product, 0);
    for (size_t i = 0; i < n; ++i) {
        AddProduct(product.subspan(i), a, b[i]);
        // The multiple of m that clears this word.
        AddProduct(product.subspan(i), m_modulus, product[i] * m_factor);
    }
    std::ranges::copy(product.subspan(n, n), a.begin());
    ReduceOnce(a, product.back() != 0);
}

Montgomery::Words Montgomery::Power(const Words& base, const Words& exponent, size_t exponentBits) {
    const size_t windowBits = WindowBits(exponentBits);
    std::vector<Words> oddPowers(size_t{1} << (windowBits - 1), ToForm(base));
    Words square = oddPowers[0];
    Multiply(square, square);
    for (size_t i = 1; i < oddPowers.size(); ++i) {
        oddPowers[i] = oddPowers[i - 1];
        Multiply(oddPowers[i], square);
    }

    Words one(m_modulus.size());
    one[0] = 1;
    Words result = ToForm(one);
    for (size_t left = exponentBits; left > 0;) {
        // A window is a lone zero, or starts and ends with a one.
        size_t end = BitAt(exponent, left - 1) ? left - std::min(left, windowBits) : left - 1;
        while (end < left - 1 && !BitAt(exponent, end)) ++end;
        uint32_t window = 0;
        while (left > end) {
            window = window << 1 | BitAt(exponent, --left);
            Multiply(result, result);
        }
        if (window != 0) Multiply(result, oddPowers[window / 2]);
    }
    Multiply(result, one);
    return result;
}

}  // namespace WBASELIB
