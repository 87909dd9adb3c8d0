// Writes bitmaps as the pages of one uncompressed RGB TIFF file.
#pragma once

#include <cstdint>
#include <string>

#include "classlib/handles.h"

struct tiff;

// The offsets of the format are 32 bits wide.
inline constexpr uint64_t kMaxTiffFileBytes = UINT32_MAX;

class TiffWriter {
public:
    // At most what AddPage adds for a bitmap of that size: its rows, its directory and the places of its
    // rows.
    static uint64_t GetPageBytes(SIZE size);

    // Replaces what is at the path. The file is closed when this goes.
    explicit TiffWriter(const std::wstring& path);
    TiffWriter(const TiffWriter&) = delete;
    TiffWriter& operator=(const TiffWriter&) = delete;
    ~TiffWriter();

    explicit operator bool() const { return m_tiff != nullptr; }
    // The bitmap must not be selected into a device context. Nothing is left buffered afterwards.
    [[nodiscard]] bool AddPage(HBITMAP bitmap);

private:
    bool WriteTags(SIZE size);
    bool WriteRows(HBITMAP bitmap, SIZE size);

    tiff* m_tiff;
};
