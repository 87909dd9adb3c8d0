#include "board/objects/picture_formats/picture_formats.h"

#include "board/objects/picture_formats/bmp_format.h"
#include "board/objects/picture_formats/emf_format.h"
#include "board/objects/picture_formats/gif_format.h"
#include "board/objects/picture_formats/icon_format.h"
#include "board/objects/picture_formats/jpeg_format.h"
#include "board/objects/picture_formats/picture_costs.h"
#include "board/objects/picture_formats/png_format.h"
#include "board/objects/picture_formats/tiff_format.h"
#include "board/objects/picture_formats/wmf_format.h"

using namespace std::string_view_literals;

namespace {

struct PictureFormat {
    std::string_view signature;
    uint64_t signatureAt = 0;
    bool raster = true;
    PictureWalk walk = nullptr;
};

constexpr uint64_t kEmfSignatureAt = 40;

// Each format the decoder takes, by the bytes that begin it.
constexpr PictureFormat kFormats[] = {
    {"\x89PNG", 0, true, WalkPng},
    {"\xFF\xD8", 0, true, WalkJpeg},
    {"BM", 0, true, WalkBmp},
    {"GIF", 0, true, WalkGif},
    {"II", 0, true, WalkTiff},
    {"MM", 0, true, WalkTiff},
    {"\0\0\1\0"sv, 0, true, WalkIcon},
    {"\0\0\2\0"sv, 0, true, WalkIcon},
    // Either the header record's type or its signature makes some decoder take a file for a metafile.
    {" EMF", kEmfSignatureAt, false, WalkEmf},
    {"\1\0\0\0"sv, 0, false, WalkEmf},
    {"\xD7\xCD\xC6\x9A", 0, false, WalkWmf},  // Placeable
    {"\1\0\x09\0"sv, 0, false, WalkWmf},      // In memory
    {"\2\0\x09\0"sv, 0, false, WalkWmf},      // On disk
};

bool Begins(const PictureFormat& format, ByteSpan file) {
    return AsText(PictureFields{file}.From(format.signatureAt)).starts_with(format.signature);
}

const PictureFormat* FindFormat(ByteSpan file) {
    const auto* format =
        std::ranges::find_if(kFormats, [&](const PictureFormat& known) { return Begins(known, file); });
    return format == std::end(kFormats) ? nullptr : format;
}

}  // namespace

bool IsRasterPicture(ByteSpan start) {
    const PictureFormat* format = FindFormat(start);
    return format && format->raster;
}

bool IsPictureStart(ByteSpan start) {
    return FindFormat(start) != nullptr;
}

std::optional<PictureCost> PriceDecoding(ByteSpan file) {
    const PictureFormat* format = FindFormat(file);
    auto cost = format ? format->walk(file) : std::nullopt;
    if (!cost) return std::nullopt;
    *cost += {file.size(), 0};
    if (cost->memoryBytes > picture_cost::kMaxMemoryBytes || cost->work > picture_cost::kMaxWork ||
        cost->pixels > kMaxPicturePixels)
        return std::nullopt;
    return cost;
}
