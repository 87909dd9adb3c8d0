// Structured pictures of every format that a board decodes. Each generator puts an honest file together,
// and now and then lies in its structure: counts, sizes, offsets and parts repeated many thousands of times.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "fuzz/mutator.h"

struct PictureGenerator {
    const wchar_t* extension;  // As a file opened as a board is named.
    std::string (*make)(Mutator& mutator);
};

// One row for each format.
std::span<const PictureGenerator> PictureGenerators();

// A device-independent bitmap: its header and colours, and its pixels, as icons and metafiles hold it.
struct Dib {
    std::string info;
    std::string bits;
    uint32_t width = 0;  // What the honest header says, so that a record can aim inside or outside it.
    uint32_t height = 0;
};
// An icon's image has a mask after its pixels, and a header that counts both in its height.
Dib MakeDib(Mutator& mutator, bool withMask = false);

std::string MakeBmp(Mutator& mutator);
std::string MakePng(Mutator& mutator);
std::string MakeGif(Mutator& mutator);
std::string MakeJpeg(Mutator& mutator);
std::string MakeTiff(Mutator& mutator);
std::string MakeIcon(Mutator& mutator);
std::string MakeCursor(Mutator& mutator);
std::string MakeEmf(Mutator& mutator);
std::string MakeWmf(Mutator& mutator);
