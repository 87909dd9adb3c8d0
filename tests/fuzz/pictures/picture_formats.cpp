#include "fuzz/pictures/picture_formats.h"

namespace {

constexpr PictureGenerator kGenerators[] = {
    {L"bmp", MakeBmp},  {L"png", MakePng},    {L"gif", MakeGif}, {L"jpg", MakeJpeg}, {L"tiff", MakeTiff},
    {L"ico", MakeIcon}, {L"cur", MakeCursor}, {L"emf", MakeEmf}, {L"wmf", MakeWmf},
};

}  // namespace

std::span<const PictureGenerator> PictureGenerators() {
    return kGenerators;
}
