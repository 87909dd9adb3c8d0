#include "foundation/wbaselib/lock.h"

#include <gtest/gtest.h>

#include <future>

using namespace WBASELIB;

namespace {

TEST(Lock, LetsItsHolderInAgainAndKeepsOtherThreadsOut) {
    WLock lock;
    const auto tryOnce = [&] {
        const bool taken = lock.TryLock();
        if (taken) lock.Unlock();
        return taken;
    };
    {
        const WAutoLock held(&lock);
        const WAutoLock nothing(nullptr);
        EXPECT_TRUE(tryOnce());
        EXPECT_FALSE(std::async(std::launch::async, tryOnce).get());
    }
    EXPECT_TRUE(std::async(std::launch::async, tryOnce).get());
}

}  // namespace
