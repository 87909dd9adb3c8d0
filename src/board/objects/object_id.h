// Ids that members of a meeting make without asking each other.
#pragma once

#include <cstdint>

// The thread and the time fill the upper half; a counter keeps the ids of one tick apart.
class CIdGenerator {
public:
    uint32_t Next();

private:
    uint32_t m_counter = 1;
};

uint32_t NewObjectId();
