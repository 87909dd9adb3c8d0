/*
 * Tracks slots twice over: the flags in m_used decide what is in use, while the heap m_free only
 * offers candidates and may lag behind them.
 */
#include "board/objects/picture_formats/object_slots.h"

#include <numeric>

namespace {

std::vector<uint32_t> AllSlots(uint32_t count) {
    std::vector<uint32_t> slots(count);
    std::iota(slots.begin(), slots.end(), 0U);
    return slots;
}

}  // namespace

// Slots in rising order already form a heap.
ObjectSlots::ObjectSlots(uint32_t count) : m_used(count), m_free(std::greater<>(), AllSlots(count)) {}

bool ObjectSlots::FillAt(uint32_t slot) {
    if (slot >= m_used.size() || m_used[slot]) return false;
    m_used[slot] = true;
    return true;
}

std::optional<uint32_t> ObjectSlots::FillLowest() {
    while (!m_free.empty() && m_used[m_free.top()]) m_free.pop();
    if (m_free.empty()) return std::nullopt;
    const uint32_t slot = m_free.top();
    m_used[slot] = true;
    m_free.pop();
    return slot;
}

void ObjectSlots::Empty(uint32_t slot) {
    if (slot >= m_used.size() || !m_used[slot]) return;
    m_used[slot] = false;
    // After FillAt the slot may still be in the heap, so this can add a duplicate, which
    // FillLowest drops while the slot is in use.
    m_free.push(slot);
}
