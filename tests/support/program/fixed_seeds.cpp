// Every test begins with the same seeds, whichever tests ran before it in the same program: the
// effects, deals and pictures a test draws are the same in every run and on every machine.
// Linked into each test program (a static library would drop an object nothing refers to).
#include <gtest/gtest.h>

#include "core/random/rand.h"

namespace {

constexpr std::int32_t kTestSeed = 1;

class FixedSeeds final : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { qb::Rand::FixSeeds(kTestSeed); }
};

const bool kInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FixedSeeds);
    return true;
}();

}  // namespace
