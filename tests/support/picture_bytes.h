// Picture files written out by hand, so that their headers can claim any size.
#pragma once

#include <cstdint>
#include <string>

enum class PictureFormat { Png, Bmp, RunLengthBmp, Gif, Jpeg, Tiff, Icon, PngIcon, Emf, Wmf, Count };

// A small file, whose pixels end early when the size is large. Fields of 16 bits take the low ones.
std::string PictureClaiming(PictureFormat format, uint32_t width, uint32_t height);
// Every pixel is there and black, packed to about a byte for 8,000 of them.
std::string WholePng(uint32_t width, uint32_t height);
// A small picture that sends its decoder far past its end: a bitmap's pixel offset, a TIFF's first
// directory or the length of a PNG's data chunk. Other formats are returned whole.
std::string PicturePointingPastItsEnd(PictureFormat format);
