// The transform that a blit record gives its source, through which the platform reads the part of the
// record's bitmap: a part that lies within the bitmap as written may be read far outside it.
#pragma once

#include "board/objects/picture_formats/dib_walk.h"

// From the part's coordinates to the bitmap's pixels: x' = x m11 + y m21 + dx, y' = x m12 + y m22 + dy.
struct PartTransform {
    double m11 = 1;
    double m12 = 0;
    double m21 = 0;
    double m22 = 1;
    double dx = 0;
    double dy = 0;
};

// The pixels that the platform reads for the part: the box of its corners through the transform, rounded
// as the platform rounds. Nothing when the transform's numbers are not finite or reach too far.
std::optional<DibPart> TransformedPart(const DibPart& part, const PartTransform& transform);
