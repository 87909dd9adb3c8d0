/*
 * Loads an enciphered file and returns its plain data. LoadFile takes the fields through a
 * ContainerReader, recovers the Blowfish key with the public RSA key, compares the check bytes and
 * only then deciphers the body. The reader keeps one file position and one count of bytes left, so
 * its methods must be called in the order of the layout. A missing or oversized field ends the
 * load with no result.
 */
#include "foundation/wbaselib/file_encrypt.h"

#include "classlib/file.h"
#include "foundation/byte_reader.h"
#include "foundation/wbaselib/blowfish.h"
#include "foundation/wbaselib/container_format.h"
#include "foundation/wbaselib/public_key.h"

namespace WBASELIB {
namespace {

using namespace ContainerFormat;

constexpr size_t kFileKeyCapacity = 512;

// The fields of one file, in order. Nothing is allocated for more bytes than the file has left.
class ContainerReader {
public:
    explicit ContainerReader(const std::wstring& path)
        : m_file(CFile::OpenForReading(path)), m_left(m_file.GetLength().value_or(0)) {}

    std::optional<uint32_t> Word() {
        uint32_t word = 0;
        return Read(&word, sizeof(word)) ? std::optional(word) : std::nullopt;
    }

    std::optional<std::string> KeyText() {
        const std::optional<uint32_t> size = Word();
        if (!size || *size > kMaxKeyTextSize) return std::nullopt;
        std::string text(*size, '\0');
        return Read(text.data(), text.size()) ? std::optional(text) : std::nullopt;
    }

    std::optional<std::string> CheckBytes(const CBlowfish& cipher, uint32_t length) {
        // Rounds up to whole padding units: 17 gives 32, and 0 stays 0. The 64-bit sum keeps a
        // length near 2^32 from wrapping to a small one.
        return Decipher(cipher, length, (uint64_t{length} + kPadding - 1) / kPadding * kPadding);
    }

    std::optional<std::string> Body(const CBlowfish& cipher, uint32_t length) {
        return Decipher(cipher, length, m_left);
    }

private:
    bool Read(void* buffer, size_t size) {
        if (size > m_left) return false;
        m_left -= size;
        return m_file.Read(buffer, size);
    }

    // The first `length` bytes of the next `stored`.
    std::optional<std::string> Decipher(const CBlowfish& cipher, uint32_t length, uint64_t stored) {
        // Both lengths can come from the file, so they are held against what is left before
        // `reserve` uses one.
        if (length > stored || stored > m_left) return std::nullopt;
        std::string plain;
        plain.reserve(length);
        std::vector<uint8_t> piece;
        for (; plain.size() < length; stored -= piece.size()) {
            piece.resize(static_cast<size_t>(std::min<uint64_t>(stored, kPieceSize)));
            if (piece.size() % kPadding != 0 || !Read(piece.data(), piece.size())) return std::nullopt;
            // The default mode enciphers blocks independently, so cutting the data into pieces
            // changes nothing. A chained mode would start over from the initial vector at each
            // piece.
            cipher.Decrypt(piece, piece);
            // Drops the padding: for length 20 in 32 stored bytes, 20 are kept.
            plain += AsText(piece).substr(0, length - plain.size());
        }
        return plain;
    }

    // Must stay ahead of m_left, whose initializer asks the open file for its length. An unknown
    // length counts as 0, and then the first read fails.
    CFile m_file;
    uint64_t m_left;
};

}  // namespace

CFileEncrypt::CFileEncrypt() {
    m_key.SetKey(kPublicModulus, kPublicExponent);
}

std::optional<std::string> CFileEncrypt::LoadFile(const std::wstring& path, std::string_view expectedCheck) {
    m_random.Seed(m_random.Rand());

    ContainerReader in(path);
    const std::optional<uint32_t> maskedLength = in.Word();
    const std::optional<std::string> wrappedKey = in.KeyText();
    const std::optional<uint32_t> checkLength = in.Word();
    if (!maskedLength || !wrappedKey || !checkLength || *checkLength != expectedCheck.size())
        return std::nullopt;

    const std::optional<std::string> fileKey = UnwrapFileKey(*wrappedKey);
    if (!fileKey) return std::nullopt;
    CBlowfish cipher;
    cipher.Initialize(AsBytes(*fileKey));

    // An empty optional equals no text, so a failed read is refused here as well. With no check
    // bytes expected, both sides are empty and match.
    if (in.CheckBytes(cipher, *checkLength) != expectedCheck) return std::nullopt;
    return in.Body(cipher, *maskedLength ^ kLengthMask);
}

std::optional<std::string> CFileEncrypt::UnwrapFileKey(std::string wrapped) const {
    for (char& c : wrapped) c = static_cast<char>(c ^ kKeyTextMask);
    CBigNumber number;
    uint8_t key[kFileKeyCapacity]{};
    // An empty key is refused here because CBlowfish::Initialize would throw for it.
    if (!number.FromHex(wrapped) || m_key.PublicDecrypt(key, number) < 0 || key[0] == 0) return std::nullopt;
    // The key ends at its first zero byte, so a file key cannot contain one.
    return reinterpret_cast<const char*>(key);
}

}  // namespace WBASELIB
