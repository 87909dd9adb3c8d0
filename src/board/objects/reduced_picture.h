// A small copy of a huge picture. GDI+ goes through every pixel each time that it draws one shrunk.
#pragma once

#include <memory>

#include "classlib/gdi_plus.h"

// How many pixels, across and down, make one of the copy.
int GetReductionFactor(SIZE size);
// Each pixel is the mean of those that it stands for. Null when the copy cannot be made.
std::unique_ptr<Gdiplus::Bitmap> MakeReducedPicture(Gdiplus::Bitmap& picture, int factor);
