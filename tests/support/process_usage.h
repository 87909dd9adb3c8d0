// What this process holds of everything that a module could leak.
#pragma once

#include <cstdint>

struct ProcessUsage {
    int gdiObjects = 0;
    int windows = 0;
    int handles = 0;
    int freeTlsSlots = 0;
    int heapBlocks = 0;  // Of every heap, and the checked build's guarded ones.
    int64_t heapBytes = 0;

    static ProcessUsage Now();
};
