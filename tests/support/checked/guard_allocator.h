// The checked build's operator new, in place of the address sanitizer that MinGW lacks.
//
// A guarded block ends at a page that cannot be touched, and cannot itself be touched once it is freed. That
// costs system calls, so only a first burst of blocks is guarded, and a sample after it. The others come from
// the heap: a write past either end traps when they are freed, and freeing them spoils their bytes.
#pragma once

#include <cstdint>

// Guards the next blocks without a gap again.
void RestartGuardBurst();
// Makes one allocation of this thread's or another's fail with std::bad_alloc: the one after the next
// `count`. For tests of what a failed allocation leaves behind. With kNoFailedAllocation, none fails.
void FailAllocationAfter(uint64_t count);
inline constexpr uint64_t kNoFailedAllocation = UINT64_MAX;
// What operator new was asked for since the process began, in bytes: so that a test can see that a block
// of a known size was not copied.
uint64_t BytesAllocated();
