// Where the file manager finds a picture's bytes.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

class TiXmlElement;

struct PictureSource {
    GUID guid{};
    std::wstring name;
    uint32_t pos = 0;
    uint32_t len = 0;  // 0 is the whole file.

    bool operator==(const PictureSource&) const = default;
};

// The attributes of a "Stream" or "BG" element. A name that could leave the group's folder is refused.
std::optional<PictureSource> ReadPictureSource(const TiXmlElement& element);
// Fails for a name too long to be read back.
bool WritePictureSource(TiXmlElement& element, const PictureSource& source);
