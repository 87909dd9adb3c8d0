// Writes the header with Blowfish's initial tables: the first 1,042 words of the fraction of pi.
// usage: write_pi_words HEADER
#include <array>
#include <cstdint>
#include <fstream>
#include <iostream>

namespace {

constexpr size_t kTableWords = 18 + 4 * 256;
constexpr size_t kSpareWords = 2;  // These take the rounding errors.

// The whole part, then the fraction in base 2^32. In a sum, words run over until they are carried.
using Fixed = std::array<int64_t, 1 + kTableWords + kSpareWords>;

Fixed Divided(Fixed number, int64_t divisor) {
    int64_t rest = 0;
    for (int64_t& word : number) {
        rest = (rest << 32) + word;
        word = rest / divisor;
        rest %= divisor;
    }
    return number;
}

// sum += factor * arctan(1 / x), by its power series.
void AddArctangent(Fixed& sum, int64_t factor, int64_t x) {
    Fixed power = Divided({1}, x);
    for (int64_t n = 1; power != Fixed{}; n += 2, factor = -factor) {
        const Fixed term = Divided(power, n);
        for (size_t i = 0; i < sum.size(); ++i) sum[i] += factor * term[i];
        power = Divided(power, x * x);
    }
}

// Machin's formula.
Fixed Pi() {
    Fixed pi{};
    AddArctangent(pi, 16, 5);
    AddArctangent(pi, -4, 239);
    for (size_t i = pi.size() - 1; i > 0; --i) {
        pi[i - 1] += pi[i] >> 32;
        pi[i] &= UINT32_MAX;
    }
    return pi;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: write_pi_words HEADER\n";
        return 2;
    }
    const Fixed pi = Pi();
    std::ofstream out(argv[1]);
    out << "// Made by tools/write_pi_words.cpp.\n#pragma once\n\n#include <cstdint>\n\n"
        << "inline constexpr uint32_t kPiWords[] = {\n"
        << std::hex;
    for (size_t i = 1; i <= kTableWords; ++i) out << "    0x" << pi[i] << ",\n";
    out << "};\n" << std::flush;
    return out ? 0 : 1;
}
