// The rules of a PNG file: chunks, each its length, its type, its data and a sum.
#pragma once

#include "board/objects/picture_formats/picture_walk.h"

std::optional<PictureCost> WalkPng(ByteSpan file);
