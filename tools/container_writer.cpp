#include "tools/container_writer.h"

#include <fstream>
#include <random>
#include <stdexcept>

#include "foundation/wbaselib/blowfish.h"
#include "foundation/wbaselib/container_format.h"
#include "foundation/wbaselib/random_generator.h"

using namespace WBASELIB;
using namespace WBASELIB::ContainerFormat;

namespace {

std::vector<uint8_t> BytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

std::string Word(size_t value) {
    std::string bytes;
    for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>(value >> shift);
    return bytes;
}

std::string WrapFileKey(const CRSA& privateKey, std::string_view fileKey) {
    const std::optional<CBigNumber> wrapped = privateKey.PrivateEncrypt(BytesOf(fileKey));
    if (!wrapped) throw std::runtime_error("the file key does not fit the RSA key");
    std::string text = wrapped->ToHex();
    for (char& c : text) c = static_cast<char>(c ^ kKeyTextMask);
    return text;
}

std::string Encipher(const CBlowfish& cipher, std::string_view plain) {
    std::vector<uint8_t> bytes = BytesOf(plain);
    bytes.resize((plain.size() + kPadding - 1) / kPadding * kPadding);
    if (!bytes.empty()) cipher.Encrypt(bytes, bytes);
    return {bytes.begin(), bytes.end()};
}

}  // namespace

CRSA ReadPrivateKey(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::string modulus;
    std::string publicExponent;
    std::string privateExponent;
    CRSA key;
    if (!(in >> modulus >> publicExponent >> privateExponent) ||
        !key.SetKey(modulus, publicExponent, privateExponent)) {
        throw std::runtime_error("no key in " + path.string());
    }
    return key;
}

std::string NewFileKey() {
    CRandomGenerator random;
    random.Seed(std::random_device()());
    std::array<uint8_t, 64> bytes{};
    random.GetBytes(bytes);
    std::string key;
    for (const uint8_t byte : bytes) key += "0123456789ABCDEF"[byte % 16];
    return key;
}

std::string MakeContainer(const CRSA& privateKey, std::string_view fileKey, std::string_view plain,
                          std::string_view checkBytes) {
    CBlowfish cipher;
    cipher.Initialize(BytesOf(fileKey));
    const std::string wrappedKey = WrapFileKey(privateKey, fileKey);
    return Word(plain.size() ^ kLengthMask) + Word(wrappedKey.size()) + wrappedKey + Word(checkBytes.size()) +
           Encipher(cipher, checkBytes) + Encipher(cipher, plain);
}
