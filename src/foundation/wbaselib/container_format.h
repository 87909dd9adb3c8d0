// The layout of an enciphered file, for its reader here and its writer among the build's tools.
//
//   u32      the plain length ^ kLengthMask
//   u32, ... the file key, wrapped with the private RSA key: hexadecimal digits, each ^ kKeyTextMask
//   u32, ... check bytes, which the reader must know beforehand; language files have none
//   ...      the plain data
//
// Numbers are little-endian. Check bytes and data are each padded to a multiple of kPadding and enciphered
// under the file key with Blowfish, block by block. The key that unwraps is public, so this keeps out casual
// edits and is no secrecy.
#pragma once

#include <cstdint>

namespace WBASELIB::ContainerFormat {

inline constexpr uint32_t kLengthMask = 0x6B1D93C7;
inline constexpr uint8_t kKeyTextMask = 0xB6;
inline constexpr uint32_t kMaxKeyTextSize = 256;
inline constexpr uint32_t kPadding = 16;
inline constexpr uint32_t kPieceSize = 65536;

}  // namespace WBASELIB::ContainerFormat
