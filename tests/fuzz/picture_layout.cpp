#include "fuzz/picture_layout.h"

#include <cstdint>
#include <set>

namespace {

using Fields = std::vector<LayoutField>;

void AddIfInside(Fields& fields, const std::string& file, LayoutField field) {
    if (uint64_t{field.offset} + field.size <= file.size()) fields.push_back(field);
}

Fields BmpFields(const std::string& file) {
    Fields fields;
    // File size, pixel offset, header size, width, height, compression, image size, colours used.
    for (const size_t at : {2, 10, 14, 18, 22, 30, 34, 46}) AddIfInside(fields, file, {at, 4});
    return fields;
}

Fields TiffFields(const std::string& file) {
    const bool big = file[0] == 'M';
    Fields fields;
    AddIfInside(fields, file, {4, 4, big});
    // In 64 bits, so that a directory near 4 GB cannot wrap round to the start.
    const uint64_t directory64 = ReadField(file, {4, 4, big});
    if (directory64 + 2 > file.size()) return fields;
    const auto directory = static_cast<size_t>(directory64);
    AddIfInside(fields, file, {directory, 2, big});
    const uint32_t count = ReadField(file, {directory, 2, big});
    for (uint32_t i = 0; i < count && directory + 2 + 12 * (i + 1) <= file.size(); ++i) {
        const size_t entry = directory + 2 + 12 * i;
        for (const auto& [at, size] : {std::pair<size_t, size_t>{2, 2}, {4, 4}, {8, 4}}) {
            fields.push_back({entry + at, size, big});
        }
    }
    AddIfInside(fields, file, {directory + 2 + 12 * size_t{count}, 4, big});  // The next directory.
    return fields;
}

Fields PngFields(const std::string& file, size_t start) {
    Fields fields;
    for (size_t at = start + 8; at + 12 <= file.size();) {
        fields.push_back({at, 4, true});
        // A length that runs past the end ends the walk before it can wrap the offset round.
        const uint64_t length = ReadField(file, {at, 4, true});
        if (length > file.size() - at - 12) break;
        at += 12 + static_cast<size_t>(length);
    }
    return fields;
}

Fields GifFields(const std::string& file) {
    Fields fields;
    const auto paletteSize = [&](size_t at) {
        const uint32_t flags = ReadField(file, {at, 1});
        return flags & 0x80 ? size_t{3} << ((flags & 7) + 1) : 0;
    };
    // The screen's size and its palette's flags.
    for (const size_t at : {6, 8}) AddIfInside(fields, file, {at, 2});
    AddIfInside(fields, file, {10, 1});
    size_t at = 13 + paletteSize(10);
    while (at < file.size() && (file[at] == ',' || file[at] == '!')) {
        if (file[at] == ',') {
            for (const size_t field : {1, 3, 5, 7}) AddIfInside(fields, file, {at + field, 2});
            AddIfInside(fields, file, {at + 9, 1});
            at += 10 + paletteSize(at + 9);
            AddIfInside(fields, file, {at, 1});  // The least code size.
            ++at;
        } else {
            at += 2;
        }
        // Sub-blocks, each led by its length, up to an empty one.
        while (at < file.size()) {
            fields.push_back({at, 1});
            const size_t length = static_cast<uint8_t>(file[at]);
            at += 1 + length;
            if (length == 0) break;
        }
    }
    return fields;
}

Fields IconFields(const std::string& file) {
    Fields fields;
    // Thousands of entries may share one image of thousands of chunks: each image is walked once.
    std::set<size_t> images;
    AddIfInside(fields, file, {4, 2});
    const uint32_t count = ReadField(file, {4, 2});
    for (uint32_t i = 0; i < count && 6 + 16 * (i + 1) <= file.size(); ++i) {
        const size_t entry = 6 + 16 * i;
        for (const auto& [at, size] : {std::pair<size_t, size_t>{0, 1}, {1, 1}, {6, 2}, {8, 4}, {12, 4}}) {
            fields.push_back({entry + at, size});
        }
        const size_t image = ReadField(file, {entry + 12, 4});
        if (image >= file.size() || !images.insert(image).second) continue;
        const Fields inner = file.compare(image, 4, "\x89PNG") == 0 ? PngFields(file, image)
                                                                    : Fields{{image, 4}, {image + 4, 4}};
        for (const LayoutField& field : inner) AddIfInside(fields, file, field);
    }
    return fields;
}

}  // namespace

std::vector<LayoutField> FindLayoutFields(const std::string& file) {
    if (file.starts_with("BM")) return BmpFields(file);
    if (file.starts_with("II") || file.starts_with("MM")) return TiffFields(file);
    if (file.starts_with("\x89PNG")) return PngFields(file, 0);
    if (file.starts_with("GIF")) return GifFields(file);
    if (file.size() >= 4 && file.compare(0, 4, std::string("\0\0\1\0", 4)) == 0) return IconFields(file);
    return {};
}

uint32_t ReadField(const std::string& file, const LayoutField& field) {
    uint32_t value = 0;
    for (size_t i = 0; i < field.size && field.offset + i < file.size(); ++i) {
        const size_t shift = 8 * (field.bigEndian ? field.size - 1 - i : i);
        value |= uint32_t{static_cast<uint8_t>(file[field.offset + i])} << shift;
    }
    return value;
}

void WriteField(std::string& file, const LayoutField& field, uint32_t value) {
    for (size_t i = 0; i < field.size && field.offset + i < file.size(); ++i) {
        const size_t shift = 8 * (field.bigEndian ? field.size - 1 - i : i);
        file[field.offset + i] = static_cast<char>(value >> shift);
    }
}
