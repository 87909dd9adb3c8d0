/*
 * Checks the replaced operator new from outside, by asking the system whether addresses are
 * committed instead of touching them, which would crash the test.
 */
#include <windows.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

bool IsAccessible(uintptr_t address) {
    MEMORY_BASIC_INFORMATION page{};
    return VirtualQuery(reinterpret_cast<void*>(address), &page, sizeof(page)) && page.State == MEM_COMMIT;
}

TEST(GuardAllocator, BlockCannotBeTouchedPastItsEndOrAfterItIsFreed) {
    // All are multiples of 16, so no tail padding lies between the block's end and the guard page.
    for (const size_t size : {16, 4096, 100'000}) {
        void* block = operator new(size);
        const volatile auto address = reinterpret_cast<uintptr_t>(block);
        EXPECT_TRUE(IsAccessible(address + size - 1));
        EXPECT_FALSE(IsAccessible(address + size));
        operator delete(block);
        EXPECT_FALSE(IsAccessible(address));
    }
}

TEST(GuardAllocator, ServesFarMoreBlocksThanThereAreMappings) {
    // They all live at once, so the cap on guarded blocks must send the rest to the heap.
    std::vector<std::unique_ptr<int>> blocks(1'000'000);
    for (auto& block : blocks) block = std::make_unique<int>(7);
    EXPECT_EQ(*blocks.back(), 7);
}

}  // namespace
