// The picture bytes that our own walk refused, known by the state of the file that held them, so that no
// picture that names them reads them again while that file stays as it was. A platform decoder's failure is
// not kept here: it may be a passing want of memory, and the next paint tries again.
#pragma once

#include "board/objects/picture_source.h"
#include "classlib/file.h"

// Whether the bytes of the source in a file of that stamp were refused by their price.
bool IsPictureRefused(const FileStamp& file, const PictureSource& source);
void NotePictureRefused(const FileStamp& file, const PictureSource& source);
