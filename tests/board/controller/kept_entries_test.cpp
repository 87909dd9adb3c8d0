/*
 * Checks how MatchKeptObjects pairs the current objects with those kept earlier: for each current
 * entry it gives the index of the kept entry with the same address and revision, or nothing where
 * there is none.
 */
#include "board/controller/kept_entries.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAreArray;

// Three objects, told apart by their address.
const int objects[3] = {};
const int* const a = &objects[0];
const int* const b = &objects[1];
const int* const c = &objects[2];

TEST(KeptObjects, AreMatchedByObjectAndRevisionAndNeverPastTheList) {
    constexpr std::optional<size_t> none;
    struct Case {
        const char* what;
        std::vector<KeptObject> kept;
        std::vector<KeptObject> current;
        std::vector<std::optional<size_t>> places;
    };
    // Matches must follow the order of the kept list: in the out-of-order row b takes index 1, so
    // a, kept at index 0, comes too late and gets none.
    const Case cases[] = {
        {"unchanged", {{a, 1}, {b, 2}}, {{a, 1}, {b, 2}}, {0, 1}},
        {"one removed", {{a, 1}, {b, 2}, {c, 3}}, {{a, 1}, {c, 3}}, {0, 2}},
        {"one changed, one added", {{a, 1}, {b, 2}}, {{a, 1}, {b, 5}, {c, 6}}, {0, none, none}},
        {"old, but never kept", {}, {{a, 1}, {b, 2}}, {none, none}},
        {"two of one revision", {{a, 1}, {b, 1}}, {{a, 1}, {b, 1}}, {0, 1}},
        {"one revision, the other kept", {{a, 1}}, {{a, 1}, {b, 1}}, {0, none}},
        {"one revision, out of order", {{a, 1}, {b, 1}}, {{b, 1}, {a, 1}}, {1, none}},
        {"the last kept one reached early", {{a, 1}, {b, 2}}, {{b, 2}, {c, 1}, {a, 1}}, {1, none, none}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        EXPECT_THAT(MatchKeptObjects(row.kept, row.current, 4), ElementsAreArray(row.places));
    }
}

}  // namespace
