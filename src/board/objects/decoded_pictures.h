// The decoded copies of picture files: one for all the pictures that name the same bytes of a file in the
// same state, held together to one memory bound, and the passes that keep what they have drawn decoded.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "board/objects/picture_formats/picture_walk.h"
#include "board/objects/picture_source.h"
#include "classlib/file.h"
#include "classlib/gdi_plus.h"
#include "classlib/handles.h"

#include <ocidl.h>

class CPicObject;

enum class PictureDecoder { GdiPlus, Ole };

// The bytes that a copy was decoded from, and by which decoder.
struct PictureBytes {
    PictureSource source;
    FileStamp file;
    PictureDecoder decoder = PictureDecoder::GdiPlus;

    bool operator==(const PictureBytes&) const = default;
};

// One picture decoded, for the pictures that use it. It lives while one of them does.
struct DecodedPicture {
    ComPtr<IStream> stream;  // The image goes on reading from it.
    bool raster = false;
    std::unique_ptr<Gdiplus::Image> image;  // A Bitmap for a raster file.
    // By their reduction factors. Each draw of a shrunk picture uses the smallest that has pixels enough.
    std::map<int, std::unique_ptr<Gdiplus::Bitmap>> reduced;
    ComPtr<IPicture> olePicture;
    PictureCost cost;

    // The image, or a small copy of it that has pixels enough for the target. A copy is made only when the
    // memory bound leaves room for it beside the others.
    Gdiplus::Image& ImageFor(const Gdiplus::Rect& target);
    // What decoding took, with the small copy once it is made.
    uint64_t MemoryBytes() const;
};

// Too many pixels for GDI+ to draw whole at each paint.
bool IsHugePicture(Gdiplus::Image& image);

// A copy of those bytes that a picture may use, without reading the file again: its stamp may be trusted
// once the file has settled, and within the pass that read it. Null when there is none.
DecodedPicture* FindDecodedPicture(const PictureBytes& bytes);
// The picture uses the copy from now on, and again: it becomes the one used last, and the pass holds it.
void UseDecodedPicture(const CPicObject& user, DecodedPicture& copy);
// Takes a copy that the picture decoded. Without bytes it is the picture's own, which no other finds.
DecodedPicture& KeepDecodedPicture(const CPicObject& user, std::unique_ptr<DecodedPicture> copy,
                                   std::optional<PictureBytes> bytes);
// The last picture to let go of a copy frees it.
void LetGoOfDecodedPicture(const CPicObject& user, const DecodedPicture& copy);
// What the copies take together, each counted once.
uint64_t DecodedPictureBytes();
// The same, less what would be freed if that picture let go of its copy.
uint64_t DecodedPictureBytesWithout(const CPicObject& user, const DecodedPicture* copy);
// All copies together may take what the largest may. Those that have to go are decoded again when drawn.
// False, releasing none, when those that the pass holds leave too little.
bool MakeRoomForPicture(uint64_t bytes);

// While one lasts, as for one pass over a page, the pictures that it loaded stay decoded: one that there is
// no room for is left out rather than released in turn with them. An export's pass holds none instead, so
// that a picture it has drawn may make room for the next. Passes may nest; the outermost counts.
class PicturePass {
public:
    enum class Kind { Paint, Export };

    explicit PicturePass(Kind kind = Kind::Paint);
    ~PicturePass();
    PicturePass(const PicturePass&) = delete;
    PicturePass& operator=(const PicturePass&) = delete;

    static bool IsExport();
    // Notes a picture that found no room while a pass lasts.
    static void NoteLeftOut();
    // Whether some picture found no room since the outermost pass began.
    bool LeftSomeOut() const;

    // A file that the running pass has looked at, so that many pictures of one file look once: its stamp,
    // and once priced, what decoding it costs. Null outside a pass, or before the file is looked at.
    struct LookedAt {
        const void* files;
        PictureSource source;
        std::optional<FileStamp> stamp;
        bool priced = false;
        std::optional<PictureCost> price;
        // By decoder: one that failed on the bytes is tried again at the next pass, not in this one.
        std::array<bool, 2> decoderFailed{};

        bool& DecoderFailed(PictureDecoder decoder) { return decoderFailed[static_cast<size_t>(decoder)]; }
    };
    static LookedAt* FindLookedAt(const void* files, const PictureSource& source);
    static void NoteLookedAt(LookedAt file);
};
