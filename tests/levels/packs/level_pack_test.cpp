/*
 * Checks how a level number becomes an entry of a pack: it is mapped to a position and a
 * repetition count, and the position picks a reference that loads its level on demand. Numbers
 * from 1 to the last playable level map to themselves; later ones cycle through the repeat range,
 * or through the whole pack if the range is unusable or wrapping is off. Levels are named after
 * their entry, so a name or identifier shows which entry was reached.
 */
#include "levels/packs/level_pack.h"

#include <gtest/gtest.h>

#include <limits>

#include "levels/balance/level_design_mode.h"
#include "levels/balance/level_tuning.h"

namespace qb {
namespace {

// Levels named by identifier, counting loads.
struct FakeLoader : ILevelAssetLoader {
    int loads = 0;
    std::shared_ptr<Level> LoadLevel(const std::string& id) override {
        ++loads;
        auto level = std::make_shared<Level>();
        level->name_ = id;
        return level;
    }
};

// Entries are named e0, e1 and so on and share one loader, so a test that passes its own can count
// the loads of the whole pack.
std::unique_ptr<LevelPackSO> Pack(int entries, int first, int last, std::shared_ptr<ILevelAssetLoader> loader = nullptr) {
    auto pack = std::make_unique<LevelPackSO>();
    pack->name_ = "Levels";
    pack->_firstRepeatableLevel = first;
    pack->_lastPlayableLevel = last;
    if (!loader) loader = std::make_shared<FakeLoader>();
    for (int i = 0; i < entries; ++i) pack->_levels.Add(std::make_shared<AssetReferenceLevel>(std::string("e").append(std::to_string(i)), loader));
    return pack;
}

TEST(LevelPackTest, NumbersMapOntoTheRepeatRange) {
    struct Case {
        int entries, first, last;
        bool wrap;
        int number, position, repetition;
    } cases[] = {
        {30, 5, 20, true, 3, 3, 0},    {30, 5, 20, true, 20, 20, 0},  {30, 5, 20, true, 21, 5, 1},
        {30, 5, 20, true, 52, 20, 2},  {30, 5, 20, false, 21, 21, 0}, {30, 5, 20, false, 31, 1, 1},
        {10, 0, 0, true, 12, 2, 1},    {30, 5, 40, true, 35, 5, 1},
    };
    // The range 5..20 holds 16 numbers, so for 52: 52 - 5 = 47, 47 / 16 = 2 repetitions, 47 % 16 =
    // 15 and 5 + 15 = 20. A last level of 40 in a pack of 30 drops the range, and 35 becomes 35 -
    // 30 = 5.
    for (const Case& c : cases) {
        auto pack = Pack(c.entries, c.first, c.last);
        // -1 matches no expected count, so an output left unwritten fails the check below.
        int repetition = -1;
        EXPECT_EQ(pack->GetIndexWithLoop(c.number, c.wrap, repetition), c.position) << c.number;
        EXPECT_EQ(repetition, c.repetition) << c.number;
    }
    EXPECT_EQ(Pack(10, 0, 0)->LastLevelIndex(), 10);
    EXPECT_EQ(Pack(30, 5, 40)->LastLevelIndex(), 30);
    EXPECT_EQ(Pack(30, 5, 20)->LastLevelIndex(), 20);
}

TEST(LevelPackTest, EveryNumberReachesAnEntry) {
    ScopedLevelDesignMode play(false);
    // A pack that repeats as a whole: the last number of a cycle equals the entry count and
    // takes entry 0, as number 0 does.
    auto whole = Pack(10, 0, 0);
    int repetition = 0;
    EXPECT_EQ(whole->GetLevelAtIndexWithLoop(10, true, repetition).identifier(), "e0");
    EXPECT_EQ(repetition, 0);
    EXPECT_EQ(whole->GetLevelAtIndexWithLoop(0, true, repetition).identifier(), "e0");
    EXPECT_EQ(whole->GetLevelAtIndexWithLoop(9, true, repetition).identifier(), "e9");
    EXPECT_EQ(whole->GetLevelAtIndexWithLoop(20, true, repetition).identifier(), "e0");
    EXPECT_EQ(repetition, 1);
    // A repeat range ending at the entry count behaves the same.
    auto ranged = Pack(45, 21, 45);
    EXPECT_EQ(ranged->GetLevelAtIndexWithLoop(45, true, repetition).identifier(), "e0");
    EXPECT_EQ(ranged->GetLevelAtIndexWithLoop(46, true, repetition).identifier(), "e21");
    EXPECT_EQ(repetition, 1);

    EXPECT_THROW(whole->GetLevelAtIndexWithLoop(-5, true, repetition), LevelPositionOutOfRangeException);
    auto empty = Pack(0, 0, 0);
    EXPECT_THROW(empty->GetLevelAtIndex(3, repetition), EmptyLevelPackException);
    EXPECT_THROW(empty->GetIndexWithLoop(3, true, repetition), EmptyLevelPackException);
    EXPECT_THROW(whole->Editor_Contain(Level()), NotImplementedException);
}

TEST(LevelPackTest, ExtremeNumbersMapWithoutOverflow) {
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    struct Case {
        int entries, first, last;
        bool wrap;
        int number, position, repetition;
    } cases[] = {
        {10, 0, 0, false, kMax, 7, 214748364},
        {10, 0, 0, false, kMin, -8, -214748364},
        {30, 5, 20, true, kMax, 15, 134217727},
        {30, 5, 20, true, kMin, kMin, 0},
        {1, kMin, 1, true, kMax, -3, 1},
    };
    // The last row needs more than 32 bits: its range holds 1 - kMin + 1 = 2147483650 numbers, and
    // kMax - kMin = 4294967295 leaves 2147483645 after one full range, which added to kMin gives
    // -3. Remainders keep their sign, so kMin in a pack of 10 gives -8.
    for (const Case& c : cases) {
        auto pack = Pack(c.entries, c.first, c.last);
        int repetition = -1;
        EXPECT_EQ(pack->GetIndexWithLoop(c.number, c.wrap, repetition), c.position) << c.number;
        EXPECT_EQ(repetition, c.repetition) << c.number;
    }
    // A designer's "--levelindex -2147483648" maps to no entry: refused, not wrapped around.
    int repetition = 0;
    EXPECT_THROW(Pack(10, 0, 0)->GetLevelAtIndexWithLoop(kMin, false, repetition), LevelPositionOutOfRangeException);
    // Any remainder by one entry is 0, which would look like a valid position, yet the number must
    // still be refused.
    EXPECT_THROW(Pack(1, 0, 0)->GetLevelAtIndexWithLoop(kMin, false, repetition), LevelPositionOutOfRangeException);
    EXPECT_THROW(Pack(30, 5, 20)->GetLevelAtIndexWithLoop(kMin, true, repetition), LevelPositionOutOfRangeException);
}

TEST(LevelPackTest, LevelDesignModeDropsTheRepeatRange) {
    auto pack = Pack(30, 5, 20);
    int repetition = -1;
    {
        // The mode is read at each lookup, so one pack answers differently inside and outside the
        // block: 21 is an entry of its own for a designer and wraps to 5 in play.
        ScopedLevelDesignMode design(true);
        EXPECT_EQ(pack->GetLevelAtIndex(21, repetition)->Load()->name(), "e21");
        EXPECT_EQ(repetition, 0);
    }
    ScopedLevelDesignMode play(false);
    EXPECT_EQ(pack->GetLevelAtIndex(21, repetition)->Load()->name(), "e5");
    EXPECT_EQ(repetition, 1);
}

TEST(LevelPackTest, ReferencesLoadOnDemandAndRelease) {
    auto loader = std::make_shared<FakeLoader>();
    auto pack = Pack(3, 0, 0, loader);
    auto ref = pack->GetLevelAtIndex(1);
    EXPECT_EQ(loader->loads, 0);
    Level* a = ref->Load();
    EXPECT_EQ(ref->Load(), a);
    EXPECT_EQ(loader->loads, 1);
    ref->Release();
    // The pack's own entry reports the release, so the returned reference shares its state, and
    // the next Load() has to go to the loader again.
    EXPECT_FALSE(pack->_levels[1]->IsLoaded());
    ref->Load();
    EXPECT_EQ(loader->loads, 2);
}

TEST(LevelPackTest, PacksByNameAndOptions) {
    LevelPacksSO packs;
    packs._packs.push_back(Pack(12, 0, 0));
    // Pack names match regardless of case.
    EXPECT_NE(packs.GetByName("levels"), nullptr);
    EXPECT_EQ(packs.GetByName("Other"), nullptr);
    DevoVarizOptionsSO options(&packs, "Levels");
    EXPECT_EQ(options.startLevel(), 1);
    EXPECT_EQ(options.maxLevel(), 12);
    // An unknown pack name yields 0 levels, not an exception.
    EXPECT_EQ(DevoVarizOptionsSO(&packs, "missing").maxLevel(), 0);
}

TEST(LevelPackTest, NumbersPastTheEndArePickedFromThePlayerOrder) {
    ScopedLevelDesignMode play(false);
    auto pack = Pack(30, 5, 20);
    // 20 is the last playable level, so it is still returned unchanged.
    EXPECT_EQ(IfOffLimits_ChooseRandIndex(*pack, 20, 77, nullptr), 20);
    const int pick = IfOffLimits_ChooseRandIndex(*pack, 21, 77, nullptr);
    EXPECT_EQ(pick, 59);  // 40 + the seeded draw below rndMax 20
    EXPECT_EQ(IfOffLimits_ChooseRandIndex(*pack, 500, 77, nullptr), pick);  // only the order counts
    // A range of 0 or less leaves nothing to draw from, so the result is the base of 40.
    for (int rndMax : {0, -4}) {
        LevelTuningValues remote;
        remote.Set("quillbay_extraLeveling_rndMax", rndMax);
        EXPECT_EQ(IfOffLimits_ChooseRandIndex(*pack, 21, 77, &remote), 40) << rndMax;
    }
    ScopedLevelDesignMode design(true);
    EXPECT_EQ(IfOffLimits_ChooseRandIndex(*pack, 21, 77, nullptr), 21);
}

}  // namespace
}  // namespace qb
