// Which slots of a metafile's table of objects hold an object while the platform plays it back. The player
// keeps each object that a record makes in a slot until a record deletes it, and deletes what is left at
// the end: an object made into a slot that is in use, or made when no slot is free, is a GDI handle that
// nothing ever deletes. A few bytes of such records exhaust the process's handles.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <queue>
#include <vector>

class ObjectSlots {
public:
    explicit ObjectSlots(uint32_t count);

    // An enhanced metafile names the slot of each object that it makes.
    bool FillAt(uint32_t slot);
    // A 16-bit metafile's objects go to the lowest free slot. Nothing when none is free.
    std::optional<uint32_t> FillLowest();
    void Empty(uint32_t slot);

private:
    std::vector<bool> m_used;
    // Candidates for the lowest free slot; one may have been filled since by its index.
    std::priority_queue<uint32_t, std::vector<uint32_t>, std::greater<>> m_free;
};
