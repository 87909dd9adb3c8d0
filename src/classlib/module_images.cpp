#include "classlib/module_images.h"

#include <map>

#include "classlib/handles.h"
#include "classlib/win_app.h"

namespace {

// One table for each kind of image, freed with the module's other globals.
template <auto Destroy>
HICON LoadOnce(UINT type, UINT resourceId) {
    using Image = UniqueHandle<HICON, Destroy>;
    static std::map<UINT, Image> loaded;
    Image& image = loaded[resourceId];
    if (!image) {
        image = Image(static_cast<HICON>(
            LoadImageW(GetModuleInstance(), MAKEINTRESOURCEW(resourceId), type, 0, 0, LR_DEFAULTSIZE)));
    }
    return image;
}

}  // namespace

HCURSOR GetModuleCursor(UINT resourceId) {
    return LoadOnce<DestroyCursor>(IMAGE_CURSOR, resourceId);
}

HICON GetModuleIcon(UINT resourceId) {
    return LoadOnce<DestroyIcon>(IMAGE_ICON, resourceId);
}
