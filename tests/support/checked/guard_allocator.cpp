#include "support/checked/guard_allocator.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr size_t kPageSize = 4096;
constexpr size_t kAlignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

constexpr uint64_t kBurst = 1000;
constexpr uint64_t kSampleEvery = 211;  // A prime, so as not to fall in step with a loop.
// Each takes two of the process's mappings, which run out at about 21,000 blocks.
constexpr int kMaxGuarded = 4000;
constexpr size_t kQuarantineSize = 512;

constexpr uint8_t kFreshByte = 0xCD;
constexpr uint8_t kFreedByte = 0xDD;
constexpr uint8_t kTailByte = 0xFD;
constexpr uint64_t kLiveMark = 0x4B434F4C424F4C5A;
// Filling all of a huge block would touch pages that the program never does.
constexpr size_t kMaxFill = 64 * 1024;

// Lies right before the block.
struct alignas(kAlignment) Header {
    void* region;  // Null for a block from the heap.
    size_t size;
    size_t tail;  // Bytes of kTailByte after the block.
    uint64_t mark;
};

std::atomic<uint64_t> g_blocksSinceBurst{0};
// One more than the allocations still to serve, or 0 for none: kNoFailedAllocation wraps to it.
std::atomic<uint64_t> g_failIn{0};
std::atomic<int> g_guarded{0};
std::atomic<uint64_t> g_bytesAllocated{0};

// Keeps the addresses of the last freed regions from being used again, until this module unloads.
class Quarantine {
public:
    ~Quarantine() {
        s_closed = true;
        for (auto& slot : s_regions) Release(slot.exchange(nullptr));
    }

    static void Add(void* region) {
        VirtualFree(region, 0, MEM_DECOMMIT);
        Release(s_closed ? region : s_regions[s_next++ % kQuarantineSize].exchange(region));
    }

private:
    static void Release(void* region) {
        if (region) VirtualFree(region, 0, MEM_RELEASE);
    }

    // Static, because other objects are freed before this one is made and after it is gone.
    static inline std::atomic<void*> s_regions[kQuarantineSize];
    static inline std::atomic<size_t> s_next;
    static inline std::atomic<bool> s_closed;
} g_quarantine;

size_t RoundUp(size_t size, size_t unit) {
    return (size + unit - 1) / unit * unit;
}

bool FailsNow() {
    uint64_t left = g_failIn;
    while (left != 0 && !g_failIn.compare_exchange_weak(left, left - 1)) {
    }
    return left == 1;
}

bool ShouldGuard() {
    const uint64_t index = g_blocksSinceBurst++;
    return (index < kBurst || index % kSampleEvery == 0) && g_guarded < kMaxGuarded;
}

Header* AllocateGuarded(size_t size) {
    const size_t padded = RoundUp(size, kAlignment);
    const size_t committed = RoundUp(sizeof(Header) + padded, kPageSize);
    auto* region =
        static_cast<uint8_t*>(VirtualAlloc(nullptr, committed + kPageSize, MEM_RESERVE, PAGE_NOACCESS));
    if (!region) return nullptr;
    if (!VirtualAlloc(region, committed, MEM_COMMIT, PAGE_READWRITE)) {
        VirtualFree(region, 0, MEM_RELEASE);
        return nullptr;
    }
    ++g_guarded;
    return new (region + committed - padded - sizeof(Header)) Header{region, size, padded - size, kLiveMark};
}

Header* AllocateFromHeap(size_t size) {
    void* memory = std::malloc(sizeof(Header) + size + kAlignment);
    return memory ? new (memory) Header{nullptr, size, kAlignment, kLiveMark} : nullptr;
}

}  // namespace

void RestartGuardBurst() {
    g_blocksSinceBurst = 0;
}

void FailAllocationAfter(uint64_t count) {
    g_failIn = count + 1;
}

uint64_t BytesAllocated() {
    return g_bytesAllocated;
}

// The library's array and nothrow forms lead to these.
void* operator new(size_t size) {
    if (size > PTRDIFF_MAX || FailsNow()) throw std::bad_alloc();
    g_bytesAllocated += size;
    Header* header = ShouldGuard() ? AllocateGuarded(size) : nullptr;
    if (!header) header = AllocateFromHeap(size);
    if (!header) throw std::bad_alloc();

    auto* block = reinterpret_cast<uint8_t*>(header + 1);
    std::memset(block, kFreshByte, std::min(size, kMaxFill));
    std::memset(block + size, kTailByte, header->tail);
    return block;
}

void operator delete(void* block) noexcept {
    if (!block) return;
    Header* header = static_cast<Header*>(block) - 1;
    if (header->mark != kLiveMark) __builtin_trap();
    const uint8_t* tail = static_cast<uint8_t*>(block) + header->size;
    if (std::any_of(tail, tail + header->tail, [](uint8_t byte) { return byte != kTailByte; }))
        __builtin_trap();

    if (header->region) {
        --g_guarded;
        Quarantine::Add(header->region);
        return;
    }
    std::memset(static_cast<void*>(header), kFreedByte, sizeof(Header) + std::min(header->size, kMaxFill));
    // Or the compiler drops the stores to memory that is about to be freed.
    asm volatile("" : : "r"(header) : "memory");
    std::free(header);
}

void operator delete(void* block, size_t /*size*/) noexcept {
    operator delete(block);
}
