// Every level of the shipped pack loads, passes validation and spawns into whole triples.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "board/framework/feature_queries.h"
#include "core/base/log.h"
#include "levels/balance/level_design_mode.h"
#include "levels/packs/level_pack.h"
#include "levels/spawner/level_spawner.h"
#include "tests/levels/level_fixtures.h"
#include "tests/support/manual_clock.h"

namespace qb {
namespace {

// Walks the pack from level 1 to three numbers past its end and spawns each level with three
// seeds. The scopes fix the clock, the tile definitions and play mode, and remove the tuning
// settings, so no auto-saw alters the balance.
TEST(ShippedLevelsTest, ClassicPackIsPlayableFromFirstToLast) {
    ManualClock clock;
    ScopedClock clockScope(clock);
    ScopedTilesConfig defs(&testing::ShippedDefinition());
    ScopedLevelDesignMode play(false);
    ScopedLevelTuning noTuning(nullptr);
    const LogLevel before = Log::MinLevel();
    Log::SetMinLevel(LogLevel::Warning);

    auto packs = LevelPacksSO::LoadDefault();
    ILevelsPack* pack = packs->GetByName(kClassicLevelPack);
    ASSERT_NE(pack, nullptr);
    const int last = pack->LastLevelIndex();
    EXPECT_GE(last, 40);

    std::set<std::string> seen;
    int previousTiles = 0;
    for (int number = 1; number <= last + 3; ++number) {
        int repetition = -1;
        auto ref = pack->GetLevelAtIndex(number, repetition);
        Level* level = ref->Load();
        ASSERT_NE(level, nullptr) << number;
        EXPECT_EQ(repetition, number > last ? 1 : 0) << number;
        // Past the end only the load and the repetition of 1 are checked; these levels already had
        // their full check.
        if (number > last) continue;
        seen.insert(level->name());
        SCOPED_TRACE(level->name());
        EXPECT_TRUE(level->Validate().empty()) << level->Validate().front();
        EXPECT_EQ(level->RegularTiles() % 3, 0);
        EXPECT_GE(level->RegularTiles(), previousTiles);  // the pack grows
        previousTiles = level->RegularTiles();

        for (int seed : {1, 20240, -77}) {
            LevelSpawner spawner(*level);
            const LevelRuntimeBalance balance = spawner.TuneBalance(number, repetition, seed, 7);
            const auto& tiles = spawner.Spawn(balance, {});
            // The extra tile is the automove one that the spawner puts first.
            ASSERT_EQ(static_cast<int>(tiles.size()), level->TotalTiles() + 1);
            std::map<std::string, int> counts;
            for (TileModel* t : tiles)
                if (IsColored(*t)) ++counts[t->Color()];
            // Uncoloured tiles were left out of the counts, so each entry must be a whole number
            // of triples.
            for (const auto& [colour, n] : counts) {
                EXPECT_FALSE(colour.empty());
                EXPECT_EQ(n % 3, 0) << colour;
            }
            // The spawner falls back to v2 when a newer mixer fails, so that name in the line
            // would reveal a failed mix.
            EXPECT_EQ(spawner.LastCheckSum().find(": v2_"), std::string::npos) << spawner.LastCheckSum();
            auto structure = spawner.ConstructStructure(false);
            // The tiles take vertices 0 to size - 1, so the root gets the next index.
            EXPECT_EQ(structure->RootIdx(), static_cast<int>(tiles.size()));
        }
        ref->Release();
    }
    // The set is as large as the pack only if no two levels share a name.
    EXPECT_EQ(static_cast<int>(seen.size()), last);
    EXPECT_TRUE(previousTiles >= 150 && previousTiles <= 300) << previousTiles;
    Log::SetMinLevel(before);
}

}  // namespace
}  // namespace qb

namespace qb {
namespace {

// Pinned: a change here changes every player's level 10 for that seed.
TEST(ShippedLevelsTest, LevelTenWithSeed1234IsPinned) {
    ManualClock clock;  // the palette's order is read at 2024-01-15 12:00 local
    ScopedClock clockScope(clock);
    ScopedTilesConfig defs(&testing::ShippedDefinition());
    ScopedLevelDesignMode play(false);
    ScopedLevelTuning noTuning(nullptr);
    // An order cached earlier under another clock could change the pinned colours, so it is
    // dropped before the palette is used.
    dynamic_cast<const RegularConfigSO&>(*ZRCoreOptions::RegularConfig()).ClearCache();
    auto packs = LevelPacksSO::LoadDefault();
    int repetition = 0;
    auto ref = packs->GetByName("Levels")->GetLevelAtIndex(10, repetition);
    LevelSpawner spawner(*ref->Load());
    const auto& tiles = spawner.Spawn(spawner.TuneBalance(10, repetition, 1234, 7), {});
    // 32-bit FNV-1a over the colours in tile order. The comma ends each colour, so 1 then 12 and
    // 11 then 2 do not feed it the same bytes, and the cast keeps a negative char from spreading
    // its sign bits.
    std::uint32_t hash = 2166136261u;
    for (TileModel* t : tiles)
        for (char c : t->Color() + ",") hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    // 4D2 is the seed 1234 in hex. The last field combines the seed with the generator's next
    // draw, so it also reacts to a change in the number of draws.
    EXPECT_EQ(spawner.LastCheckSum(), "Контрольная сумма уровня Level 010 Tutorial House: v4_4D2_72ACD1BE");
    EXPECT_EQ(hash, 980270453u);
}

}  // namespace
}  // namespace qb
