// Which of the objects that a kept drawing knew are still on its page as they were.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "board/objects/revision.h"

struct KeptObject {
    const void* object;
    Revision revision;
    bool operator==(const KeptObject&) const = default;
};

// For each of the page's objects, in order, the place of the same object in `kept`, or nothing when it is
// new or changed since `seen`. Objects never change places, so the places rise; every other entry of
// `kept` is gone. No place is past the end of `kept`, whatever the two lists hold.
std::vector<std::optional<size_t>> MatchKeptObjects(std::span<const KeptObject> kept,
                                                    std::span<const KeptObject> current, Revision seen);
