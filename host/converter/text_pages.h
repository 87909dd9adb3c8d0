// Lays a text file out on pages.
#pragma once

#include "host/converter/conversion_job.h"

// Reads UTF-8, UTF-16 with a byte-order mark, or else the system's code page. Writes a PNG file per page.
void LayOutText(const ConversionJob& job, const std::filesystem::path& folder);
