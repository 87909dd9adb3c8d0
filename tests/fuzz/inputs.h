// Each kind of outside input: an honest one is put together, and damaged on every level on the way.
#pragma once

#include <string>
#include <vector>

#include "fuzz/mutator.h"

struct NamedFile {
    std::wstring name;
    std::string bytes;
};

struct SessionInput {
    std::vector<std::string> frames;  // From the join reply on.
    std::vector<NamedFile> files;     // What every download brings.
};

SessionInput MakeSession(Mutator& mutator);
// A picture file of any format, named to be opened as a board.
NamedFile MakePictureFile(Mutator& mutator);
std::string MakeQrb(Mutator& mutator);
// Out of an honest language file.
std::string MakeLanguage(Mutator& mutator, const std::wstring& honestPath);
std::string MakePresentation(Mutator& mutator);
std::string MakeConfig(Mutator& mutator);
