// Writes a board file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "board/ports/multi_file_manager.h"

// A file group to embed. A name may repeat, and may be empty to hold a page's place.
struct QrbGroupSource {
    FileTransferRecord record;
    std::vector<std::wstring> fileNames;
};

// A file that cannot be opened is stored as an empty record. Any other trouble fails the whole.
[[nodiscard]] bool WriteQrbFile(const std::wstring& path, std::string_view xml,
                                const std::vector<QrbGroupSource>& groups);
