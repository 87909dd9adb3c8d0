// Where a picture file keeps its offsets, lengths and counts, so that the fuzzer can lie in those.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct LayoutField {
    size_t offset;
    size_t size;  // 1, 2 or 4 bytes.
    bool bigEndian = false;
};

// Of a BMP, TIFF, PNG, GIF or icon. Empty for another format.
std::vector<LayoutField> FindLayoutFields(const std::string& file);
uint32_t ReadField(const std::string& file, const LayoutField& field);
void WriteField(std::string& file, const LayoutField& field, uint32_t value);
