// One conversion, as its steps see it. A step that fails throws HostFailure.
#pragma once

#include <filesystem>
#include <functional>
#include <stop_token>

#include "host/system.h"

// Past this a document is refused before any of its pages is drawn, whatever its kind.
inline constexpr size_t kMaxConvertedPages = 2000;

inline HostFailure TooManyPages() {
    return {L"It has too many pages.", L"它的页数太多。"};
}

struct ConversionJob {
    std::filesystem::path source;
    std::filesystem::path output;   // Ends up holding the pages and nothing else, for it is uploaded whole.
    std::filesystem::path scratch;  // For all that is made on the way.
    std::stop_token stop;
    std::function<void(size_t percent)> reportProgress;
};
