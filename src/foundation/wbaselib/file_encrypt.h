// Reads the enciphered files of container_format.h with the built-in public key.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "foundation/wbaselib/random_generator.h"
#include "foundation/wbaselib/rsa.h"

namespace WBASELIB {

class CFileEncrypt {
public:
    CFileEncrypt();

    // The plain data. Nothing for a file that is unreadable, malformed or made with another key, or whose
    // check bytes are not the expected ones.
    std::optional<std::string> LoadFile(const std::wstring& path, std::string_view expectedCheck = {});

    // The file key out of its stored form. Never an empty one.
    std::optional<std::string> UnwrapFileKey(std::string wrapped) const;

private:
    CRandomGenerator m_random;
    CRSA m_key;
};

}  // namespace WBASELIB
