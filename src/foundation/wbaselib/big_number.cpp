/*
 * Does unsigned arithmetic on 32-bit words, from which the text, byte and power functions are
 * built. Reading a text multiplies by the radix and adds a digit at a time; writing divides the
 * digits off again. Between calls zero is an empty vector and the top word is never 0. Equality,
 * BitLength and the loop in ToText rely on that, so steps that may leave zeros on top end in
 * Normalize.
 */
#include "foundation/wbaselib/big_number.h"

#include <algorithm>
#include <bit>

#include "foundation/wbaselib/montgomery.h"

namespace WBASELIB {
namespace {

constexpr std::string_view kDigits = "0123456789ABCDEF";
constexpr size_t kWordBytes = sizeof(uint32_t);

}  // namespace

void CBigNumber::Normalize() {
    while (!m_words.empty() && m_words.back() == 0) m_words.pop_back();
}

void CBigNumber::SetWord(uint32_t value) {
    m_words.clear();
    AddWord(value);
}

void CBigNumber::AddWord(uint32_t value) {
    for (uint32_t& word : m_words) {
        word += value;
        // `value` becomes the carry. A sum that wrapped is smaller than what was added: 0xFFFFFFFF
        // + 2 leaves 1, and 1 < 2 carries 1.
        value = word < value ? 1 : 0;
    }
    if (value != 0) m_words.push_back(value);
}

void CBigNumber::MulWord(uint32_t value) {
    uint64_t carry = 0;
    for (uint32_t& word : m_words) {
        // This fits 64 bits: even (2^32 - 1)^2 plus a carry of 2^32 - 1 stays below 2^64.
        carry += uint64_t{word} * value;
        word = static_cast<uint32_t>(carry);
        carry >>= kWordBits;
    }
    m_words.push_back(static_cast<uint32_t>(carry));
    Normalize();
}

uint32_t CBigNumber::DivWord(uint32_t divisor) {
    uint64_t rest = 0;
    // Long division from the top word down. `rest` starts each step below the divisor, so the
    // quotient fits one word. The divisor must not be 0.
    for (size_t i = m_words.size(); i-- > 0;) {
        rest = rest << kWordBits | m_words[i];
        m_words[i] = static_cast<uint32_t>(rest / divisor);
        rest %= divisor;
    }
    Normalize();
    return static_cast<uint32_t>(rest);
}

size_t CBigNumber::BitLength() const {
    return m_words.empty() ? 0 : m_words.size() * kWordBits - std::countl_zero(m_words.back());
}

void CBigNumber::GetBytes(std::span<uint8_t> out, size_t position) const {
    for (size_t i = out.size(); i-- > 0; ++position) {
        // Positions above the number read as 0, which pads `out` with leading zeros.
        const uint32_t word = position / kWordBytes < m_words.size() ? m_words[position / kWordBytes] : 0;
        out[i] = static_cast<uint8_t>(word >> position % kWordBytes * 8);
    }
}

void CBigNumber::SetBytes(std::span<const uint8_t> bytes, size_t position) {
    // The + 1 rounds up and may add a spare word, which Normalize removes: 4 bytes at position 0
    // make 2 words.
    m_words.resize(std::max(m_words.size(), (position + bytes.size()) / kWordBytes + 1));
    for (size_t i = bytes.size(); i-- > 0; ++position) {
        uint32_t& word = m_words[position / kWordBytes];
        const size_t shift = position % kWordBytes * 8;
        word = (word & ~(0xFFu << shift)) | uint32_t{bytes[i]} << shift;
    }
    Normalize();
}

bool CBigNumber::FromText(Radix radix, std::string_view text) {
    const auto base = static_cast<uint32_t>(radix);
    SetWord(0);
    for (const char c : text) {
        const size_t digit = kDigits.find(c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c);
        // A character outside kDigits gives npos, which is also >= base; "A" gives 10 and fails
        // only in decimal.
        if (digit >= base) return false;
        MulWord(base);
        AddWord(static_cast<uint32_t>(digit));
    }
    return true;
}

std::string CBigNumber::ToText(Radix radix) const {
    std::string text;
    CBigNumber rest = *this;
    do {
        // Dividing before testing makes zero come out as "0". Digits arrive lowest first, hence
        // the reversal.
        text += kDigits[rest.DivWord(static_cast<uint32_t>(radix))];
    } while (!rest.m_words.empty());
    std::ranges::reverse(text);
    return text;
}

std::optional<CBigNumber> CBigNumber::ModExp(const CBigNumber& base, const CBigNumber& exponent,
                                             const CBigNumber& modulus) {
    if (modulus.m_words.empty() || modulus.m_words[0] % 2 == 0) return std::nullopt;
    const size_t exponentBits = exponent.BitLength();
    if (exponentBits == 1) return base;

    CBigNumber result;
    if (exponentBits == 0) {
        result.SetWord(1);
    } else {
        result.m_words = Montgomery(modulus.m_words).Power(base.m_words, exponent.m_words, exponentBits);
        result.Normalize();
    }
    return result;
}

}  // namespace WBASELIB
