#include "board/controller/kept_entries.h"

std::vector<std::optional<size_t>> MatchKeptObjects(std::span<const KeptObject> kept,
                                                    std::span<const KeptObject> current, Revision seen) {
    std::vector<std::optional<size_t>> places;
    places.reserve(current.size());
    size_t next = 0;
    for (const KeptObject& object : current) {
        std::optional<size_t> place;
        if (object.revision <= seen) {
            // An object and its revision together, since a revision alone might stand for two.
            size_t at = next;
            while (at < kept.size() && kept[at] != object) ++at;
            if (at < kept.size()) {
                place = at;
                next = at + 1;
            }
        }
        places.push_back(place);
    }
    return places;
}
