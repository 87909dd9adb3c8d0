// Packs pictures of slides into the single-file web page that a presentation board plays.
#pragma once

#include <filesystem>
#include <vector>

// Writes "slides.mht" into the folder. The slides are PNG files. Throws HostFailure.
void WriteSlideShow(const std::vector<std::filesystem::path>& slides, const std::filesystem::path& folder);
