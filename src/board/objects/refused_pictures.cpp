#include "board/objects/refused_pictures.h"

#include <algorithm>
#include <vector>

#include "board/objects/picture_formats/picture_costs.h"

namespace {

// A file written this recently may be written again within the resolution of its time, to the same size,
// so its stamp tells nothing yet. FAT keeps times to two seconds.
constexpr uint64_t kUnsettledFileTime = 3 * 10'000'000;  // In the units of FILETIME.
// A peer may name many parts of files; those refused longest ago are read again if they come back.
constexpr size_t kMaxRefusals = 1'024;

struct Refusal {
    FileStamp file;
    // A file that is removed may leave its place on the volume to another of the same size and time.
    PictureSource source;
    PictureRefusal by = PictureRefusal::Price;

    bool Names(const FileStamp& otherFile, const PictureSource& otherSource) const {
        return file == otherFile && source == otherSource;
    }
};

std::vector<Refusal> g_refusals;

uint64_t Now() {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    return uint64_t{now.dwHighDateTime} << 32 | now.dwLowDateTime;
}

// Its price counts its bytes against the memory bound, so it need not be read to be refused.
bool IsTooLarge(const FileStamp& file, const PictureSource& source) {
    const uint64_t bytes = source.len != 0 ? source.len : file.size;
    return bytes > picture_cost::kMaxMemoryBytes;
}

}  // namespace

bool IsPictureRefused(const FileStamp& file, const PictureSource& source, PictureRefusal by) {
    if (IsTooLarge(file, source)) return true;
    return std::ranges::any_of(g_refusals, [&](const Refusal& refusal) {
        return refusal.Names(file, source) && (refusal.by == PictureRefusal::Price || refusal.by == by);
    });
}

void NotePictureRefused(const FileStamp& file, const PictureSource& source, PictureRefusal by) {
    // Also one dated ahead of this clock is tried again at each attempt, as before it settles.
    const uint64_t now = Now();
    if (now < kUnsettledFileTime || file.written > now - kUnsettledFileTime) return;
    if (IsPictureRefused(file, source, by)) return;
    if (g_refusals.size() >= kMaxRefusals) g_refusals.erase(g_refusals.begin());
    g_refusals.push_back({.file = file, .source = source, .by = by});
}
