/*
 * Keeps the decoded pictures in one list ordered by last use, each with the objects that share it,
 * so that the oldest can go when the total would pass the memory bound. A copy enters through
 * KeepDecodedPicture, moves to the end at each UseDecodedPicture and is freed when its last user
 * lets go. The running pass lives in variables that all PicturePass objects share. Unless it is an
 * export, what it has used is exempt from release until the outermost pass ends.
 */
#include "board/objects/decoded_pictures.h"

#include <algorithm>

#include "board/objects/pic_object.h"
#include "board/objects/picture_formats/picture_costs.h"
#include "board/objects/reduced_picture.h"

namespace {

// GDI+ may copy all the pixels that it is asked to draw, visible or not.
constexpr uint64_t kMaxPixelsDrawnWhole = 1 << 24;

struct Copy {
    std::unique_ptr<DecodedPicture> picture;
    std::optional<PictureBytes> bytes;  // None for a picture's own copy.
    bool settled = false;               // Its file's stamp tells a later change.
    uint64_t pass = 0;                  // The one that read it, when one ran.
    // Not owned, and called back to make room, so a user has to let go before it is destroyed.
    std::vector<const CPicObject*> users;
};

// The one used longest ago first.
std::vector<Copy> g_copies;
// Those that the running pass has used.
std::vector<const DecodedPicture*> g_held;
std::vector<PicturePass::LookedAt> g_lookedAt;
int g_passDepth = 0;
uint64_t g_passSerial = 0;
PicturePass::Kind g_passKind = PicturePass::Kind::Paint;
bool g_passLeftOut = false;

std::vector<Copy>::iterator FindCopy(const DecodedPicture& picture) {
    return std::ranges::find(g_copies, &picture, [](const Copy& copy) { return copy.picture.get(); });
}

bool IsHeld(const DecodedPicture& picture) {
    return std::ranges::find(g_held, &picture) != g_held.end();
}

// Adds a picture once only, since MakeRoomBeside sums the list and would count a duplicate twice.
void Hold(const DecodedPicture& picture) {
    if (g_passDepth > 0 && !PicturePass::IsExport() && !IsHeld(picture)) g_held.push_back(&picture);
}

// The first pass has serial 1, so the 0 of a copy decoded outside any pass does not match it.
bool IsInRunningPass(uint64_t pass) {
    return g_passDepth > 0 && pass == g_passSerial;
}

uint64_t ReducedBytes(SIZE size, int factor) {
    return uint64_t{static_cast<uint32_t>(size.cx / factor)} * static_cast<uint32_t>(size.cy / factor) *
           picture_cost::kBitmapPixelBytes;
}

// Releases copies used longest ago until `bytes` more fit, keeping those that the pass holds and `kept`,
// which the caller is drawing. False, releasing none, when those alone leave too little.
bool MakeRoomBeside(uint64_t bytes, const DecodedPicture* kept) {
    // What cannot go is summed before anything is released. With a bound of 100, 30 wanted and 50
    // held, a kept 10 makes 90 and passes, while a kept 25 makes 105 and is refused.
    uint64_t held = bytes;
    for (const DecodedPicture* picture : g_held) held += picture->MemoryBytes();
    if (kept && !IsHeld(*kept)) held += kept->MemoryBytes();
    if (held > picture_cost::kMaxMemoryBytes) return false;
    uint64_t total = bytes + DecodedPictureBytes();
    for (size_t i = 0; total > picture_cost::kMaxMemoryBytes && i < g_copies.size();) {
        const DecodedPicture* picture = g_copies[i].picture.get();
        if (IsHeld(*picture) || picture == kept) {
            ++i;
            continue;
        }
        // Subtracted first, since the picture may be gone once its users have released it. The
        // loop below walks a copy of the users, because LetGoOfDecodedPicture shortens the list
        // itself.
        total -= picture->MemoryBytes();
        // The last of them to let go frees it, and the next copy takes its place.
        for (const CPicObject* user : std::vector(g_copies[i].users)) user->ReleasePicture();
        // Compares the address alone, as the picture may be freed. A copy still in place is
        // stepped over, so that the loop ends.
        if (i < g_copies.size() && g_copies[i].picture.get() == picture) ++i;
    }
    return true;
}

}  // namespace

// 4096 x 4096 is exactly the limit and so not huge; one more column makes it so.
bool IsHugePicture(Gdiplus::Image& image) {
    return uint64_t{image.GetWidth()} * image.GetHeight() > kMaxPixelsDrawnWhole;
}

Gdiplus::Image& DecodedPicture::ImageFor(const Gdiplus::Rect& target) {
    if (!raster) return *image;
    const SIZE size = {static_cast<LONG>(image->GetWidth()), static_cast<LONG>(image->GetHeight())};
    const SIZE shown = {target.Width, target.Height};
    int factor = GetReductionFactorFor(size, shown);
    if (IsHugePicture(*image)) {
        // Larger than its copy can be, it is drawn in part.
        const int least = GetReductionFactor(size);
        // If 8192 x 4096 pixels had a least factor of 4, a target over 2048 wide or 1024 high
        // would need more than the copy has.
        if (shown.cx > size.cx / least || shown.cy > size.cy / least) return *image;
        factor = std::max(factor, least);
    }
    if (factor <= 1) return *image;
    // The entry stays null when there is no room, so a later draw tries again.
    auto& copy = reduced[factor];
    if (!copy && MakeRoomBeside(ReducedBytes(size, factor), this))
        copy = MakeReducedPicture(static_cast<Gdiplus::Bitmap&>(*image), factor);
    return copy ? *copy : *image;
}

uint64_t DecodedPicture::MemoryBytes() const {
    uint64_t bytes = cost.memoryBytes;
    for (const auto& [factor, copy] : reduced) {
        if (copy) bytes += uint64_t{copy->GetWidth()} * copy->GetHeight() * picture_cost::kBitmapPixelBytes;
    }
    return bytes;
}

DecodedPicture* FindDecodedPicture(const PictureBytes& bytes) {
    const auto found = std::ranges::find_if(g_copies, [&](const Copy& copy) {
        return copy.bytes == bytes && (copy.settled || IsInRunningPass(copy.pass));
    });
    return found == g_copies.end() ? nullptr : found->picture.get();
}

void UseDecodedPicture(const CPicObject& user, DecodedPicture& picture) {
    const auto found = FindCopy(picture);
    if (found == g_copies.end()) return;
    if (std::ranges::find(found->users, &user) == found->users.end()) found->users.push_back(&user);
    // Using A in A, B, C gives B, C, A: the others keep their order.
    std::rotate(found, found + 1, g_copies.end());
    Hold(picture);
}

DecodedPicture& KeepDecodedPicture(const CPicObject& user, std::unique_ptr<DecodedPicture> picture,
                                   std::optional<PictureBytes> bytes) {
    // Worked out before `bytes` is moved from.
    const bool settled = bytes && IsSettled(bytes->file);
    const uint64_t pass = g_passDepth > 0 ? g_passSerial : 0;
    Copy& copy = g_copies.emplace_back(Copy{std::move(picture), std::move(bytes), settled, pass, {&user}});
    Hold(*copy.picture);
    // Stays valid when the list grows or is reordered, since only the owning pointer moves.
    return *copy.picture;
}

void LetGoOfDecodedPicture(const CPicObject& user, const DecodedPicture& picture) {
    const auto found = FindCopy(picture);
    if (found == g_copies.end()) return;
    std::erase(found->users, &user);
    if (!found->users.empty()) return;
    // Must precede the erase, or the pass would be left with a pointer to a freed picture.
    std::erase(g_held, &picture);
    g_copies.erase(found);
}

uint64_t DecodedPictureBytes() {
    uint64_t bytes = 0;
    for (const Copy& copy : g_copies) bytes += copy.picture->MemoryBytes();
    return bytes;
}

uint64_t DecodedPictureBytesWithout(const CPicObject& user, const DecodedPicture* picture) {
    const auto found = picture ? FindCopy(*picture) : g_copies.end();
    // With copies of 30 and 20, a sole user of the 20 gets 30, but one that shares it gets 50.
    const bool freed = found != g_copies.end() && found->users == std::vector{&user};
    return DecodedPictureBytes() - (freed ? picture->MemoryBytes() : 0);
}

bool MakeRoomForPicture(uint64_t bytes) {
    return MakeRoomBeside(bytes, nullptr);
}

PicturePass::PicturePass(Kind kind) {
    // A nested pass changes neither serial nor kind: a Paint inside an Export still counts as an
    // export.
    if (g_passDepth++ > 0) return;
    ++g_passSerial;
    g_passKind = kind;
    g_passLeftOut = false;
}

PicturePass::~PicturePass() {
    if (--g_passDepth > 0) return;
    g_held.clear();
    g_lookedAt.clear();
}

bool PicturePass::IsExport() {
    return g_passDepth > 0 && g_passKind == Kind::Export;
}

void PicturePass::NoteLeftOut() {
    if (g_passDepth > 0) g_passLeftOut = true;
}

bool PicturePass::LeftSomeOut() const {
    return g_passLeftOut;
}

// The pointer leads into a vector, so it holds only until the next NoteLookedAt or the end of the
// outermost pass.
PicturePass::LookedAt* PicturePass::FindLookedAt(const void* files, const PictureSource& source) {
    const auto found = std::ranges::find_if(
        g_lookedAt, [&](const LookedAt& file) { return file.files == files && file.source == source; });
    return found == g_lookedAt.end() ? nullptr : &*found;
}

void PicturePass::NoteLookedAt(LookedAt file) {
    if (g_passDepth > 0) g_lookedAt.push_back(std::move(file));
}
