// Writes bitmaps as the pages of one uncompressed RGB TIFF file.
#pragma once

#include <string>

#include "classlib/handles.h"

struct tiff;

class TiffWriter {
public:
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
