// The override of the tests' wall-clock scale is read strictly: a typo neither shortens nor
// stretches a limit, and says so.
#include <gtest/gtest.h>

#include "tests/support/deadline.h"

namespace qb::testing {
namespace {

TEST(DeadlineTest, TheScaleOverrideTakesAWholeNumberFrom1To100AndElseKeepsTheBuildsOwnSayingWhy) {
    const struct Case {
        const char* text;
        int built;
        int scale;
        bool refused;
    } cases[] = {
        {nullptr, 1, 1, false}, {"", 8, 8, false},     {"3", 1, 3, false},    {"1", 8, 1, false},
        {"100", 1, 100, false}, {"0", 8, 8, true},     {"-2", 1, 1, true},    {"101", 8, 8, true},
        {"2.5", 1, 1, true},    {"abc", 8, 8, true},   {"4x", 1, 1, true},    {"99999999999999999999", 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(unset)");
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(TimeScaleFrom(c.text, c.built), c.scale);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(said.find("is not a whole number from 1 to 100") != std::string::npos, c.refused) << said;
    }
}

}  // namespace
}  // namespace qb::testing
