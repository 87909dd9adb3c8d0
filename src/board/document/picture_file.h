// Which files a board opens by itself, without the host's converter.
#pragma once

#include <algorithm>
#include <string_view>

#include "foundation/text.h"

// Takes an extension without its dot, in any case. Board files count as pictures.
inline bool IsPictureFile(std::wstring_view extension) {
    constexpr std::wstring_view kExtensions[] = {L"bmp", L"jpg", L"jpeg", L"ico", L"emf", L"cur",
                                                 L"wmf", L"qrb", L"gif",  L"png", L"tiff"};
    return std::ranges::any_of(kExtensions,
                               [&](std::wstring_view known) { return EqualsIgnoringCase(known, extension); });
}
