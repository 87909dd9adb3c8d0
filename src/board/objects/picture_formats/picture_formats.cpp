#include "board/objects/picture_formats/picture_formats.h"

#include "board/objects/picture_formats/bmp_format.h"
#include "board/objects/picture_formats/gif_format.h"
#include "board/objects/picture_formats/icon_format.h"
#include "board/objects/picture_formats/jpeg_format.h"
#include "board/objects/picture_formats/png_format.h"
#include "board/objects/picture_formats/tiff_format.h"

using namespace std::string_view_literals;

namespace {

// Metafiles are played, not decoded: their records are priced where they are drawn.
std::optional<PictureCost> WalkMetafile(ByteSpan /*file*/) {
    return PictureCost{};
}

struct PictureFormat {
    std::string_view signature;
    uint64_t signatureAt = 0;
    bool raster = true;
    PictureWalk walk = nullptr;
};

constexpr uint32_t kEmfHeaderRecord = 1;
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
    {" EMF", kEmfSignatureAt, false, WalkMetafile},
    {"\xD7\xCD\xC6\x9A", 0, false, WalkMetafile},  // Placeable
    {"\1\0\x09\0"sv, 0, false, WalkMetafile},      // In memory
    {"\2\0\x09\0"sv, 0, false, WalkMetafile},      // On disk
};

bool Begins(const PictureFormat& format, ByteSpan file) {
    const bool emfRecord =
        format.signatureAt != kEmfSignatureAt || PictureFields{file}.U32(0) == kEmfHeaderRecord;
    return emfRecord && AsText(PictureFields{file}.From(format.signatureAt)).starts_with(format.signature);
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

std::optional<PictureCost> WalkPicture(ByteSpan file) {
    const PictureFormat* format = FindFormat(file);
    return format ? format->walk(file) : PictureCost{};
}

uint64_t CountClaimedPixels(ByteSpan file) {
    const auto cost = WalkPicture(file);
    return cost ? cost->work : 0;
}

bool IsLaidOutWithinFile(ByteSpan file) {
    return WalkPicture(file).has_value();
}
