// The fuzzer's honest pictures must decode, or the decoders' deep paths are never reached.
#include <gtest/gtest.h>

#include <shlwapi.h>

#include <memory>

#include "classlib/gdi_plus.h"
#include "classlib/handles.h"
#include "foundation/text.h"
#include "fuzz/pictures/picture_formats.h"
#include "fuzz/pictures/picture_parts.h"

namespace {

constexpr uint32_t kSeeds = 40;
// Larger ones hold thousands of parts, which take long to decode and say nothing more here.
constexpr size_t kMostDecodedBytes = 200'000;
constexpr size_t kLeastDecoded = 8;

// Through a stream that answers nothing past its end, as the module's does.
bool Decodes(const std::string& file) {
    ComPtr<IStream> stream;
    stream.Attach(
        SHCreateMemStream(reinterpret_cast<const BYTE*>(file.data()), static_cast<UINT>(file.size())));
    Gdiplus::Image image(stream.Get(), TRUE);
    return image.GetLastStatus() == Gdiplus::Ok && image.GetWidth() > 0 && image.GetHeight() > 0;
}

TEST(PictureGenerators, MakeHonestFilesThatDecode) {
    const HonestPictures honest;
    for (const PictureGenerator& generator : PictureGenerators()) {
        // GDI+ here decodes no cursors, and its player crashes on some honest metafiles of the older
        // kind, which the fuzzer reports. Both are made for the module's own checks.
        const std::wstring_view extension = generator.extension;
        if (extension == L"cur" || extension == L"wmf") continue;
        size_t decoded = 0;
        for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
            Mutator mutator(seed);
            const std::string file = generator.make(mutator);
            if (file.size() > kMostDecodedBytes) continue;
            EXPECT_TRUE(Decodes(file)) << ToUtf8(generator.extension) << " of seed " << seed;
            ++decoded;
        }
        EXPECT_GE(decoded, kLeastDecoded) << ToUtf8(generator.extension);
    }
}

}  // namespace
