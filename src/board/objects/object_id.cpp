/*
 * Builds ids from a shifted sum plus a counter, starting at 1, that all NewObjectId calls share.
 */
#include "board/objects/object_id.h"

#include <windows.h>

uint32_t CIdGenerator::Next() {
    return ((GetCurrentThreadId() + GetTickCount()) << 16) + m_counter++;
}

uint32_t NewObjectId() {
    static CIdGenerator generator;
    return generator.Next();
}
