// Small copies of a picture that is drawn shrunk. GDI+ goes through every pixel that it is given each time
// that it draws one, however small the target.
#pragma once

#include <memory>

#include "classlib/gdi_plus.h"

// How many pixels, across and down, make one of the copy of a huge picture.
int GetReductionFactor(SIZE size);
// The same for a picture drawn into a target of that size: a power of two that leaves the copy at least
// as large as the target, so that it still has a pixel for each of the target's. 1 for none.
int GetReductionFactorFor(SIZE size, SIZE target);
// Each pixel is the mean of those that it stands for. Null when the copy cannot be made.
std::unique_ptr<Gdiplus::Bitmap> MakeReducedPicture(Gdiplus::Bitmap& picture, int factor);
