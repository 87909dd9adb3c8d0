// Enciphered files made with this build's private key.
#pragma once

#include "foundation/paths.h"
#include "tools/container_writer.h"

inline const WBASELIB::CRSA& BuildKey() {
    static const WBASELIB::CRSA key = ReadPrivateKey(GetModuleFolder() + L"..\\language_key\\numbers.txt");
    return key;
}

inline std::string Enciphered(std::string_view plain, std::string_view checkBytes = {}) {
    return MakeContainer(BuildKey(), "a file key", plain, checkBytes);
}
