#include "board/objects/refused_pictures.h"

#include <algorithm>
#include <vector>

#include "board/objects/picture_formats/picture_costs.h"

namespace {

// A peer may name many parts of files; those refused longest ago are read again if they come back.
constexpr size_t kMaxRefusals = 1'024;

struct Refusal {
    FileStamp file;
    // A file that is removed may leave its place on the volume to another of the same size and time.
    PictureSource source;

    bool Names(const FileStamp& otherFile, const PictureSource& otherSource) const {
        return file == otherFile && source == otherSource;
    }
};

std::vector<Refusal> g_refusals;

// Its price counts its bytes against the memory bound, so it need not be read to be refused.
bool IsTooLarge(const FileStamp& file, const PictureSource& source) {
    const uint64_t bytes = source.len != 0 ? source.len : file.size;
    return bytes > picture_cost::kMaxMemoryBytes;
}

}  // namespace

bool IsPictureRefused(const FileStamp& file, const PictureSource& source) {
    if (IsTooLarge(file, source)) return true;
    return std::ranges::any_of(g_refusals,
                               [&](const Refusal& refusal) { return refusal.Names(file, source); });
}

void NotePictureRefused(const FileStamp& file, const PictureSource& source) {
    // Its stamp tells nothing yet, so it is tried again at each attempt.
    if (!IsSettled(file)) return;
    if (IsPictureRefused(file, source)) return;
    if (g_refusals.size() >= kMaxRefusals) g_refusals.erase(g_refusals.begin());
    g_refusals.push_back({.file = file, .source = source});
}
