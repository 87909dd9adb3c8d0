// The layout of a board file: the header, the "Doc" text, for each file group the bytes of its files and
// then its file table, and last the table of groups. Integers are little-endian; offsets count from the
// start of the file.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "classlib/file.h"

inline constexpr std::array<char, 4> kQrbMagic = {'Q', 'R', 'B', ' '};
// In UTF-16 code units, the terminating zero included.
inline constexpr size_t kQrbMaxNameLength = 258;

struct QrbHeader {
    std::array<char, 4> magic = kQrbMagic;
    uint32_t reserved = 0;
    uint32_t fileSize = 0;
    uint32_t xmlOffset = 0;
    uint32_t xmlLength = 0;
    uint32_t groupTableOffset = 0;  // 0 without groups.
    uint32_t groupCount = 0;
};
static_assert(sizeof(QrbHeader) == 28);

struct QrbFileGroup {
    GUID guid{};
    uint32_t fileCount = 0;
    uint32_t tableOffset = 0;
    uint32_t tableLength = 0;
};
static_assert(sizeof(QrbFileGroup) == 28);

// Its name follows directly. Offset and size are 0 for a file that could not be read when saving.
struct QrbFileRecord {
    uint32_t dataOffset = 0;
    uint32_t dataSize = 0;
    uint16_t nameLength = 0;
    uint16_t reserved = 0;
};
static_assert(sizeof(QrbFileRecord) == 12);

// How a copy of an embedded file ended: whole, or cut short by the file it reads or the one it writes.
enum class QrbCopy { Whole, ShortRead, ShortWrite };

// Moves an embedded file in or out, from and to the current positions.
[[nodiscard]] inline QrbCopy CopyQrbData(CFile& from, CFile& to, uint32_t size) {
    constexpr uint32_t kChunkBytes = 49152;
    std::vector<std::byte> chunk(std::min(size, kChunkBytes));
    while (size > 0) {
        const uint32_t count = std::min(size, kChunkBytes);
        if (!from.Read(chunk.data(), count)) return QrbCopy::ShortRead;
        if (!to.Write(chunk.data(), count)) return QrbCopy::ShortWrite;
        size -= count;
    }
    return QrbCopy::Whole;
}
