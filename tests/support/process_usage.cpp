/*
 * Takes one snapshot of what the process holds, so that a snapshot from before some work can be
 * compared with one from after. Each helper counts one kind of resource by asking the system. Now
 * runs them in order, and AddHeaps goes last because it adds to the block count that the guarded
 * blocks began. A leak raises these numbers, except for the free TLS slots, where it lowers them.
 */
#include "support/process_usage.h"

#include <windows.h>

#include <span>
#include <vector>

#include "classlib/handles.h"

namespace {

// Wine answers 0, but keeps the process's own table of GDI handles where Windows keeps the shared one.
int CountGdiObjects() {
    if (const DWORD count = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS)) return count;
    constexpr size_t kTableInPeb = sizeof(void*) == 8 ? 0xF8 : 0x94;
    constexpr size_t kCellBytes = 24;
    constexpr size_t kTypeInCell = 14;
    // A byte pointer, so that the offsets above count bytes and not elements.
    const uint8_t* peb =
        FindExport<const uint8_t*(WINAPI*)()>(GetModuleHandleW(L"ntdll.dll"), "RtlGetCurrentPeb")();
    const uint8_t* table = *reinterpret_cast<const uint8_t* const*>(peb + kTableInPeb);
    int count = 0;
    // Cell 2, for example, is judged by byte 2 * 24 + 14 = 62.
    for (size_t cell = 0; cell < 0x10000; ++cell) count += table[cell * kCellBytes + kTypeInCell] != 0;
    return count;
}

int CountWindowsBelow(HWND parent) {
    int count = 0;
    // Each found window is the starting point for the next search. One of another thread is passed
    // over with everything below it.
    for (HWND window = nullptr; (window = FindWindowExW(parent, window, nullptr, nullptr));) {
        if (GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId())
            count += 1 + CountWindowsBelow(window);
    }
    return count;
}

// Wine does not count these either. The lowest free value is always the next to be used.
int CountHandles() {
    int count = 0;
    DWORD flags = 0;
    // Handle values are multiples of 4. The call gives 1 for an open one and 0 otherwise, so the
    // sum is the count.
    for (uintptr_t value = 4; value < 0x2000; value += 4)
        count += GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags);
    return count;
}

int CountFreeTlsSlots() {
    std::vector<DWORD> slots;
    // Takes slots until none is left, so another thread that asks for one meanwhile is refused.
    for (DWORD slot; (slot = TlsAlloc()) != TLS_OUT_OF_INDEXES;) slots.push_back(slot);
    for (const DWORD slot : slots) TlsFree(slot);
    return static_cast<int>(slots.size());
}

void AddHeaps(ProcessUsage& usage) {
    HANDLE heaps[64]{};
    for (const HANDLE heap : std::span(heaps, GetProcessHeaps(std::size(heaps), heaps))) {
        HeapLock(heap);
        // The zeroed entry starts the walk at the heap's beginning. The lock keeps blocks from
        // changing under it, and nothing in the loop allocates.
        for (PROCESS_HEAP_ENTRY entry{}; HeapWalk(heap, &entry);) {
            if (!(entry.wFlags & PROCESS_HEAP_ENTRY_BUSY)) continue;
            ++usage.heapBlocks;
            usage.heapBytes += entry.cbData;
        }
        HeapUnlock(heap);
    }
}

// Each is the committed part of a region that was reserved without access.
int CountGuardedBlocks() {
    int count = 0;
    MEMORY_BASIC_INFORMATION region{};
    // The query gives 0 beyond the last address a process can use, which ends the loop.
    for (uintptr_t at = 0; VirtualQuery(reinterpret_cast<void*>(at), &region, sizeof(region));
         at += region.RegionSize) {
        count += region.State == MEM_COMMIT && region.AllocationProtect == PAGE_NOACCESS;
    }
    return count;
}

}  // namespace

ProcessUsage ProcessUsage::Now() {
    ProcessUsage usage{.gdiObjects = CountGdiObjects(),
                       .windows = CountWindowsBelow(GetDesktopWindow()) + CountWindowsBelow(HWND_MESSAGE),
                       .handles = CountHandles(),
                       .freeTlsSlots = CountFreeTlsSlots(),
                       .heapBlocks = CountGuardedBlocks()};
    AddHeaps(usage);
    return usage;
}
