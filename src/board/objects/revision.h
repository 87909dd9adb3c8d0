// Revision numbers, by which a cached drawing knows that it is out of date.
#pragma once

#include <cstdint>

// One rising sequence serves the whole module, so a number names one state of one thing. 0 is never used.
using Revision = uint64_t;

inline Revision NewRevision() {
    static Revision last = 0;
    return ++last;
}
