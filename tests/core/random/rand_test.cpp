#include "core/random/rand.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/base/errors.h"

namespace qb {
namespace {

// Expected values worked out from the generator's definition with a separate script, not from
// this code: .NET's new Random(seed).Next() and friends.
TEST(NetRandomTest, ReproducesTheDotNetSequences) {
    struct Case {
        std::int32_t seed;
        std::vector<std::int32_t> next;
    } cases[] = {
        {0, {1559595546, 1755192844, 1649316166, 1198642031, 442452829}},
        {1, {534011718, 237820880, 1002897798, 1657007234, 1412011072}},
        {42, {1434747710, 302596119, 269548474, 1122627734, 361709742}},
        {-42, {1434747710, 302596119, 269548474, 1122627734, 361709742}},  // the seed's magnitude counts
        // int.MinValue seeds like int.MaxValue; the table then wraps in 32 bits, which shows by the third draw.
        {INT32_MIN, {1559595546, 1755192844, 1649316172, 1198642031, 442452829}},
        {INT32_MAX, {1559595546, 1755192844, 1649316172, 1198642031, 442452829}},
    };
    for (const auto& c : cases) {
        NetRandom r(c.seed);
        for (std::size_t i = 0; i < c.next.size(); ++i) EXPECT_EQ(r.Next(), c.next[i]) << "seed " << c.seed << " draw " << i;
    }
}

TEST(NetRandomTest, BoundedRangedLargeRangeDoublesAndBytes) {
    NetRandom a(42);
    std::vector<std::int32_t> bounded;
    for (int i = 0; i < 8; ++i) bounded.push_back(a.Next(100));
    EXPECT_EQ(bounded, (std::vector<std::int32_t>{66, 14, 12, 52, 16, 26, 72, 51}));

    NetRandom b(7);
    std::vector<std::int32_t> ranged;
    for (int i = 0; i < 8; ++i) ranged.push_back(b.Next(-5, 5));
    EXPECT_EQ(ranged, (std::vector<std::int32_t>{-2, 3, 1, -5, -2, 1, -5, 4}));

    // A range wider than int.MaxValue takes two draws per value.
    NetRandom c(7);
    std::vector<std::int32_t> large;
    for (int i = 0; i < 4; ++i) large.push_back(c.Next(INT32_MIN, INT32_MAX));
    EXPECT_EQ(large, (std::vector<std::int32_t>{822959690, -1419354886, -786909591, -91104739}));

    NetRandom d(3);
    EXPECT_DOUBLE_EQ(d.NextDouble(), 0.2935192125353586);
    EXPECT_DOUBLE_EQ(d.NextDouble(), 0.6975812123611482);

    NetRandom e(5);
    std::vector<std::uint8_t> bytes(6);
    e.NextBytes(bytes);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{244, 221, 133, 207, 206, 30}));
}

TEST(NetRandomTest, ArgumentErrors) {
    NetRandom r(1);
    EXPECT_THROW(r.Next(-1), ArgumentOutOfRangeException);
    try {
        r.Next(5, 4);
        FAIL();
    } catch (const ArgumentOutOfRangeException& e) {
        EXPECT_STREQ(e.what(), "'minValue' cannot be greater than maxValue.");
    }
    EXPECT_EQ(r.Next(5, 5), 5);
    EXPECT_EQ(r.Next(0), 0);
}

class RandTest : public ::testing::Test {
protected:
    void TearDown() override {
        Rand::ResetGlobal();
        Rand::SetSeedSource(nullptr);
    }
};

TEST_F(RandTest, SameSeedSameSequenceAcrossAllDraws) {
    Rand a(123), b(123);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(a.Int(), b.Int());
        EXPECT_EQ(a.Int(10), b.Int(10));
        EXPECT_EQ(a.Int(-3, 3), b.Int(-3, 3));
        EXPECT_EQ(a.Float(), b.Float());
        EXPECT_EQ(a.Float(2, 4), b.Float(2, 4));
        EXPECT_EQ(a.Bool(0.5f), b.Bool(0.5f));
    }
}

TEST_F(RandTest, RangesAndEdges) {
    Rand r(9);
    for (int i = 0; i < 500; ++i) {
        EXPECT_EQ(r.Int(1), 0);
        int v = r.Int(0, 10);
        EXPECT_TRUE(v >= 0 && v < 10);
        float f = r.Float(2, 3);
        EXPECT_TRUE(f >= 2 && f <= 3);
        EXPECT_FALSE(r.Bool(0));
    }
    EXPECT_EQ(r.Int(5, 5), 5);
    EXPECT_THROW(r.Int(-1), ArgumentOutOfRangeException);
    EXPECT_THROW(r.Int(2, 1), ArgumentOutOfRangeException);
    std::vector<int> empty;
    EXPECT_THROW(r.Element(empty), ArgumentOutOfRangeException);
    std::vector<int> one{7};
    EXPECT_EQ(r.Element(one), 7);
}

TEST_F(RandTest, GlobalInstanceIsSetByInitStateOnly) {
    EXPECT_FALSE(Rand::HasGlobal());
    EXPECT_THROW(Rand::global(), InvalidOperationException);
    Rand seededFromNothing;  // no global: seed 0
    EXPECT_EQ(seededFromNothing.Int(), 1559595546);

    Rand::InitState(42);
    int first = Rand::global().Int();
    EXPECT_EQ(first, 1434747710);
    Rand::InitState(42);  // restarts the sequence
    EXPECT_EQ(Rand::global().Int(), first);
    // A seedless Rand takes its seed from the global sequence.
    Rand child;
    EXPECT_EQ(child.Int(), NetRandom(302596119).Next());
}

TEST_F(RandTest, PickWeightedDrawsOutsideTheGlobalSequence) {
    // r = 1 + Next(total) of a fresh generator; seeds 1..6 over weights 0, 3, 0, 1 give
    // r = 1, 4, 2, 4, 2, 4 and so the indices below.
    int seed = 0;
    Rand::SetSeedSource([&] { return ++seed; });
    Rand::InitState(5);
    Rand reference(5);
    std::vector<int> picks;
    for (int i = 0; i < 6; ++i) picks.push_back(Rand::PickWeighted({0, 3, 0, 1}));
    EXPECT_EQ(picks, (std::vector<int>{1, 3, 1, 3, 1, 3}));
    EXPECT_EQ(Rand::global().Int(), reference.Int());  // untouched

    EXPECT_THROW(Rand::PickWeighted({}), InvalidOperationException);
    EXPECT_THROW(Rand::PickWeighted({0, 0}), InvalidOperationException);
    EXPECT_THROW(Rand::PickWeighted({-2, 1}), ArgumentOutOfRangeException);
}

TEST_F(RandTest, PickWeightedNeverPicksZeroWeights) {
    Rand::SetSeedSource(nullptr);
    int counts[4] = {};
    for (int i = 0; i < 4000; ++i) ++counts[Rand::PickWeighted({0, 3, 0, 1})];
    EXPECT_EQ(counts[0], 0);
    EXPECT_EQ(counts[2], 0);
    EXPECT_GT(counts[1], 2 * counts[3]);  // about three times as often
}

TEST_F(RandTest, FixedSeedsRepeatTheirSequenceAndATestsOwnSourceStillWins) {
    // Every test begins with fixed seeds again (tests/support/program/fixed_seeds.cpp).
    auto draw = [](int n) {
        std::vector<std::int32_t> seeds;
        for (int i = 0; i < n; ++i) seeds.push_back(Rand::NextSeed());
        return seeds;
    };
    Rand::FixSeeds(77);
    ASSERT_TRUE(Rand::SeedsFixed());
    const std::vector<std::int32_t> first = draw(8);
    NetRandom same(77);
    for (std::int32_t seed : first) EXPECT_EQ(seed, same.Next());
    Rand::FixSeeds(77);
    EXPECT_EQ(draw(8), first) << "fixing again begins the sequence anew";

    // A seeded Rand and the root's seeds come from the sequence, a test's own source overrides it,
    // and giving the source back brings the sequence back where it was.
    Rand::FixSeeds(77);
    Rand::SetSeedSource([] { return 5; });
    EXPECT_EQ(draw(2), (std::vector<std::int32_t>{5, 5}));
    Rand::SetSeedSource(nullptr);
    EXPECT_EQ(draw(8), first);

    // The operating system's seeds: neither the sequence nor repeated from run to run.
    Rand::UnfixSeeds();
    EXPECT_FALSE(Rand::SeedsFixed());
    EXPECT_NE(draw(8), first);
}

}  // namespace
}  // namespace qb
