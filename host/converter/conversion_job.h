// One conversion, as its steps see it. A step that fails throws HostFailure.
#pragma once

#include <filesystem>
#include <functional>
#include <stop_token>

struct ConversionJob {
    std::filesystem::path source;
    std::filesystem::path output;   // Ends up holding the pages and nothing else, for it is uploaded whole.
    std::filesystem::path scratch;  // For all that is made on the way.
    std::stop_token stop;
    std::function<void(size_t percent)> reportProgress;
};
