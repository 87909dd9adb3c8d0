// Makes the enciphered files of container_format.h. The DLL only reads them.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "foundation/wbaselib/rsa.h"

// Each throws a std::exception that says what is wrong.

// From three hexadecimal numbers: the modulus, the public and the private exponent.
WBASELIB::CRSA ReadPrivateKey(const std::filesystem::path& path);

// 64 random hexadecimal digits.
std::string NewFileKey();

std::string MakeContainer(const WBASELIB::CRSA& privateKey, std::string_view fileKey, std::string_view plain,
                          std::string_view checkBytes = {});
