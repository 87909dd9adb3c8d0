// Gives every test a burst of guarded blocks of its own.
#include <gtest/gtest.h>

#include "support/checked/guard_allocator.h"

namespace {

class GuardEachTest : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo& /*test*/) override { RestartGuardBurst(); }
};

// GoogleTest owns its listeners.
const bool kRegistered = (testing::UnitTest::GetInstance()->listeners().Append(new GuardEachTest), true);

}  // namespace
