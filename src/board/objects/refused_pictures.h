// The picture bytes that were refused, known by the state of the file that held them, so that no picture
// that names them reads them again while that file stays as it was.
#pragma once

#include "board/objects/picture_source.h"
#include "classlib/file.h"

// What refused them: their price refuses them for every decoder.
enum class PictureRefusal { Price, GdiPlus, Ole };

// Whether the bytes of the source in a file of that stamp were refused by their price, or by that decoder.
bool IsPictureRefused(const FileStamp& file, const PictureSource& source, PictureRefusal by);
void NotePictureRefused(const FileStamp& file, const PictureSource& source, PictureRefusal by);
