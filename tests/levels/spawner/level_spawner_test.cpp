#include "levels/spawner/level_spawner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "board/framework/feature_queries.h"
#include "core/base/log.h"
#include "levels/balance/level_design_mode.h"
#include "tests/levels/level_fixtures.h"

namespace qb {
namespace {

using testing::Colors;
using testing::GridLevel;
using testing::RowLevel;

// Plain tiles owned by the test, coloured or not.
struct Tiles {
    std::vector<std::unique_ptr<TileModel>> owned;
    std::vector<TileModel*> list;
    TileModel* Add(bool colored, const std::string& color = "x") {
        owned.push_back(std::make_unique<TileModel>());
        if (colored) owned.back()->AddFeature<RegularFeatureModel>(color);
        list.push_back(owned.back().get());
        return list.back();
    }
    static Tiles Colored(int n) {
        Tiles t;
        for (int i = 0; i < n; ++i) t.Add(true);
        return t;
    }
};

class LevelSpawnerTest : public ::testing::Test {
protected:
    LevelSpawnerTest() : defs_(&testing::ShippedDefinition()), tuning_(nullptr), design_(false) {}
    static LevelRuntimeBalance Balance(std::vector<std::string> types, int seed = 7, int slots = 7) {
        LevelRuntimeBalance b;
        b.seed = seed;
        b.tileTypes = std::move(types);
        b.slotsCount = slots;
        return b;
    }
    ScopedTilesConfig defs_;
    ScopedLevelTuning tuning_;
    ScopedLevelDesignMode design_;
};

TEST_F(LevelSpawnerTest, DealsColoursInTriplesOverColouredTilesOnly) {
    Tiles nine = Tiles::Colored(9);
    LevelSpawner::SetTileColors(nine.list, {"a", "b"});
    EXPECT_EQ(Colors(nine.list), (std::vector<std::string>{"a", "a", "a", "b", "b", "b", "a", "a", "a"}));

    Tiles ten = Tiles::Colored(10);
    ten.list.back()->Color("asset");
    LevelSpawner::SetTileColors(ten.list, {"a"});
    EXPECT_EQ(ten.list.back()->Color(), "asset");
    EXPECT_EQ(ten.list.back()->nexttype(), "asset");

    Tiles two = Tiles::Colored(2);
    LevelSpawner::SetTileColors(two.list, {});  // nothing to deal, nothing to fail
    EXPECT_EQ(Colors(two.list), (std::vector<std::string>{"x", "x"}));

    Tiles mixed;
    for (int i = 0; i < 6; ++i) mixed.Add(i % 2 == 0);  // three coloured among six
    LevelSpawner::SetTileColors(mixed.list, {"q"});
    EXPECT_EQ(Colors(mixed.list), (std::vector<std::string>{"q", "", "q", "", "q", ""}));

    EXPECT_THROW(LevelSpawner::SetTileColors(nine.list, {}), EmptyTileTypesException);
}

TEST_F(LevelSpawnerTest, MixerV2KeepsColoursInsideTheirGroups) {
    bool movedAcrossGroups = false;
    for (int seed = 0; seed < 20; ++seed) {
        Tiles t = Tiles::Colored(9);
        LevelSpawner::SetTileColors(t.list, {"a", "b", "c"});
        Rand grouped(seed);
        LevelSpawner::RandomizeTiles_v2(t.list, 3, grouped);
        EXPECT_EQ(Colors(t.list), (std::vector<std::string>{"a", "a", "a", "b", "b", "b", "c", "c", "c"}));

        LevelSpawner::SetTileColors(t.list, {"a", "b", "c"});
        Rand whole(seed);
        LevelSpawner::RandomizeTiles_v2(t.list, 0, whole);
        const auto c = Colors(t.list);
        if (c[0] != "a" || c[1] != "a" || c[2] != "a") movedAcrossGroups = true;
        EXPECT_EQ(std::multiset<std::string>(c.begin(), c.end()).count("b"), 3u);
    }
    EXPECT_TRUE(movedAcrossGroups);
}

TEST_F(LevelSpawnerTest, MixerV1DrawsOnlyForColouredPairs) {
    Tiles t;
    t.Add(true, "a");
    t.Add(false);
    t.Add(true, "b");
    Rand gen(11);
    LevelSpawner::RandomizeTiles_v1(t.list, 5, gen);
    EXPECT_EQ(t.list[0]->Color(), "a");  // no coloured neighbours: nothing moved, nothing drawn
    Rand fresh(11);
    EXPECT_EQ(gen.Int(), fresh.Int());
}

TEST_F(LevelSpawnerTest, CheckSumNamesTheMixerAndTheNextDraw) {
    auto level = RowLevel(9);
    level->mixGroup_ = 0;  // no curve, no group: mixer v1
    LevelSpawner spawner(*level);
    LevelRuntimeBalance b = Balance({"a", "b", "c"}, -2);
    b.nummix = 0;
    LogCapture log;
    spawner.Spawn(b, {});
    Rand expected(-2);
    const std::uint32_t next = static_cast<std::uint32_t>(-2 ^ expected.Int());
    const std::string line = Format("Контрольная сумма уровня Test: v1_FFFFFFFE_{0:X}", next);
    EXPECT_EQ(spawner.LastCheckSum(), line);
    EXPECT_TRUE(log.Contains(line));
    EXPECT_EQ(Colors(spawner.Tiles()).size(), 10u);
}

TEST_F(LevelSpawnerTest, DifficultyForStepFollowsTheCurve) {
    auto level = RowLevel(3);
    struct Case {
        float curve;
        int step, totalSteps, slots;
        int expected;
    } cases[] = {
        {0.375f, 1, 100, 7, 4},  // 4.5 rounds to even
        {0.625f, 1, 100, 7, 6},  // 5.5
        {0.5f, 1, 100, 7, 5},
        {1.f, 1, 100, 8, 8},
        {0.f, 50, 100, 7, 3},
    };
    for (const Case& c : cases) {
        level->difficulty_ = DifficultyCurve{{{0.f, c.curve}, {1.f, c.curve}}};
        LevelSpawner spawner(*level);
        EXPECT_EQ(spawner.GetDifficultyForStep(c.step, c.totalSteps, c.slots), c.expected) << c.curve;
    }
    // A rising curve: with fewer tiles than slots every step reads the curve at 0.
    level->difficulty_ = DifficultyCurve{{{0.f, 0.f}, {1.f, 1.f}}};
    LevelSpawner spawner(*level);
    EXPECT_EQ(spawner.GetDifficultyForStep(5, 6, 7), 3);
    EXPECT_EQ(spawner.GetDifficultyForStep(93, 100, 7), 7);
    EXPECT_THROW(spawner.GetDifficultyForStep(1, 100, 2), ArgumentOutOfRangeException);
}

TEST_F(LevelSpawnerTest, MutationsMoveEveryTile) {
    struct Case {
        LevelMutateFlags flags;
        Vec3 expected;
    } cases[] = {
        {LevelMutateFlags::FlipHorizontal, Vec3(-1.f, 2.f, 0.f)},
        {LevelMutateFlags::Rotate90, Vec3(2.f, 1.f, 0.f)},
        {LevelMutateFlags::Rotate90 | LevelMutateFlags::FlipVertical, Vec3(-2.f, 1.f, 0.f)},
        {LevelMutateFlags::Rotate180, Vec3(-1.f, -2.f, 0.f)},
    };
    for (const Case& c : cases) {
        auto level = GridLevel({{2.f, 4.f}});  // field position (1, 2)
        level->tileZoom_ = 2.f;
        LevelSpawner spawner(*level);
        LevelRuntimeBalance b = Balance({"a"});
        b.mutateFlags = c.flags;
        const auto& tiles = spawner.Spawn(b, {});
        ASSERT_EQ(tiles.size(), 2u);
        EXPECT_EQ(tiles[1]->fieldPosition(), c.expected) << static_cast<int>(c.flags);
        EXPECT_FLOAT_EQ(tiles[1]->fieldScale().X, testing::kTileScale * 2.f);
    }
}

TEST_F(LevelSpawnerTest, TurnOutZReversesTheStack) {
    auto level = RowLevel(4);
    LevelSpawner spawner(*level);
    LevelRuntimeBalance b = Balance({"a"});
    b.mutateFlags = LevelMutateFlags::TurnOutZ;
    const auto& tiles = spawner.Spawn(b, {});  // automove + 4: depths 0, 0, -0.01, -0.02, -0.03
    ASSERT_EQ(tiles.size(), 5u);
    EXPECT_FLOAT_EQ(tiles[0]->fieldPosition().Z, 0.f);
    EXPECT_FLOAT_EQ(tiles[0]->fieldPosition().X, 3 * testing::kCell);  // the old last tile comes first
    EXPECT_FLOAT_EQ(tiles[4]->fieldPosition().X, 0.f);                  // the automove tile goes last
    EXPECT_FLOAT_EQ(tiles[4]->fieldPosition().Z, -0.03f);
    EXPECT_FLOAT_EQ(tiles[2]->fieldPosition().Z, -0.01f);  // the middle stays
}

TEST_F(LevelSpawnerTest, AutomoveTileComesFirstAndOwnsNoLayoutBase) {
    testing::ScopedFeatureClass<&feature_kinds::Automove> automove;
    auto level = RowLevel(3);
    LevelSpawner spawner(*level);
    const auto& tiles = spawner.Spawn(Balance({"a"}), {});
    ASSERT_EQ(tiles.size(), 4u);
    EXPECT_TRUE(HasFeatureTag(*tiles[0], "IAutomoveFeature"));
    EXPECT_FALSE(IsColored(*tiles[0]));
    EXPECT_EQ(spawner.BaseOf(tiles[0]), nullptr);
    EXPECT_EQ(spawner.BaseOf(tiles[1]), level->Tiles()[0].get());
    auto owned = spawner.TakeTiles();
    ASSERT_EQ(owned.size(), 4u);
    EXPECT_EQ(owned[1].get(), tiles[1]);
}

TEST_F(LevelSpawnerTest, FeaturesFollowTheCascadeAndTheBasisRule) {
    testing::ScopedFeatureClass<&feature_kinds::Ice> ice;
    auto level = std::make_unique<Level>();
    level->version_ = 5;  // obstacles are alterable
    level->cascadeCount_ = 2;
    level->cascadeAlterFeatures_ = LevelAlterCascade::ExceptFirst;
    level->cascadeVector_ = Vec2(1.f, 0.f);
    const Vec3 s(testing::kTileScale, testing::kTileScale, testing::kTileScale);
    level->AddTile(Vec3::Zero, s, {{"IceFeature", ""}});  // an obstacle needing a basis, no colour
    LevelSpawner spawner(*level);
    const auto& tiles = spawner.Spawn(Balance({"a"}), {});
    ASSERT_EQ(tiles.size(), 3u);
    // First layer: a regular basis is added before the ice is copied.
    EXPECT_TRUE(IsColored(*tiles[1]));
    EXPECT_TRUE(HasFeatureTag(*tiles[1], "IIceFeature"));
    ASSERT_EQ(tiles[1]->AsEnumerable().size(), 2u);
    EXPECT_EQ(tiles[1]->AsEnumerable()[0]->Kind().typeName, "RegularFeature");
    // Second layer: converted into a plain regular tile.
    EXPECT_TRUE(IsColored(*tiles[2]));
    EXPECT_FALSE(HasFeatureTag(*tiles[2], "IIceFeature"));
}

TEST_F(LevelSpawnerTest, StructureIsCachedAndMarksRopesAndFlippers) {
    testing::ScopedFeatureClass<&feature_kinds::Rope> rope;
    testing::ScopedFeatureClass<&feature_kinds::Flipper> flipper;
    auto level = std::make_unique<Level>();
    const Vec3 s(testing::kTileScale, testing::kTileScale, testing::kTileScale);
    level->AddTile(Vec3::Zero, s, {testing::Regular(), {"FlipperFeature", ""}});
    level->AddTile(Vec3(0.5f, 0.f, 0.f), s, {testing::Regular(), {"RopeFeature", ""}});
    level->AddTile(Vec3(1.f, 0.f, 0.f), s, {testing::Regular(), {"RopeFeature", ""}, {"FlipperFeature", ""}});
    LevelSpawner spawner(*level);
    const auto& tiles = spawner.Spawn(Balance({"a"}), {});
    auto structure = spawner.ConstructStructure(false);
    EXPECT_EQ(structure->features(), nullptr);
    EXPECT_EQ(spawner.ConstructStructure(true), structure);
    EXPECT_EQ(structure->RootIdx(), static_cast<int>(tiles.size()));
    const auto& cov = structure->coverity();
    EXPECT_EQ(cov[1], ITileBase::Coverity::Detectible);
    EXPECT_EQ(cov[2], ITileBase::Coverity::Distinguishable);
    EXPECT_EQ(cov[3], ITileBase::Coverity::Distinguishable);  // the rope wins

    auto described = LevelSpawner::ConstructStructure(tiles, true);
    ASSERT_NE(described->features(), nullptr);
    EXPECT_EQ((*described->features())[1].size(), 2u);
}

// A three-layer pyramid of 9 + 4 + 1 = 14, trimmed to 12 regular tiles, with a rising curve.
std::unique_ptr<Level> Pyramid() {
    std::vector<std::pair<float, float>> cells;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) cells.emplace_back(x * 1.f, y * 1.f);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) cells.emplace_back(x + 0.5f, y + 0.5f);
    cells.pop_back();
    auto level = GridLevel(cells);
    level->difficulty_ = DifficultyCurve{{{0.f, 0.f}, {1.f, 1.f}}};
    level->mixerVersion_ = ILevel::MixerVersion::v4;
    return level;
}

TEST_F(LevelSpawnerTest, SameLevelAndSeedGiveTheSameColoursAndLine) {
    auto level = Pyramid();
    for (auto version : {ILevel::MixerVersion::v3, ILevel::MixerVersion::v4}) {
        level->mixerVersion_ = version;
        std::vector<std::string> first;
        std::string line;
        for (int run = 0; run < 2; ++run) {
            LevelSpawner spawner(*level);
            spawner.Spawn(Balance({"a", "b", "c", "d"}, 4242), {});
            if (run == 0) {
                first = Colors(spawner.Tiles());
                line = spawner.LastCheckSum();
            } else {
                EXPECT_EQ(Colors(spawner.Tiles()), first);
                EXPECT_EQ(spawner.LastCheckSum(), line);
            }
        }
        EXPECT_NE(line.find(MixerVersionName(version)), std::string::npos) << line;
        std::map<std::string, int> counts;
        for (const auto& c : first)
            if (!c.empty()) ++counts[c];
        for (const auto& [c, n] : counts) EXPECT_EQ(n % 3, 0) << c;
    }
    // Another seed mixes differently (over a few tries at least once).
    bool differs = false;
    for (int seed = 1; seed < 6 && !differs; ++seed) {
        LevelSpawner a(*level), b(*level);
        a.Spawn(Balance({"a", "b", "c", "d"}, 4242), {});
        b.Spawn(Balance({"a", "b", "c", "d"}, 4242 + seed), {});
        differs = Colors(a.Tiles()) != Colors(b.Tiles());
    }
    EXPECT_TRUE(differs);
}

// Two small towers (a tile on two side by side) and three loose tiles, nine coloured tiles of
// three colours and a curve at 0: the simulated tray holds 3, so the emitter hands out whole
// triples, X X X Y Y Y Z Z Z. The v3 walk colours from the top down and gives each colour to
// the lowest ready tile that does not avoid it: strictly its neighbours' colours first (the
// tiles it covers, its coverers and the tiles sharing a coverer, the root included), then only
// its coverers' and the tiles it covers. List positions: 0 the automove tile (no colour),
// 1 2 under 3, 4 5 under 6, then 7 8 9 alone; vertex 10 is the root and 11 the spare.
//   root, 0 and 11 take no colour; the ready set starts as 0 3 6 7 8 9 after the root.
//   X: 3 (the lowest); 2 and 1 now avoid X strictly, and so does every top tile (they share
//      the root with 3): only 11 is left strictly, then the relaxed pass gives 6, then 7
//      (4 and 5 avoid X under 6).
//   Y: 1 (nothing avoids Y yet); 2 shares its coverer with 1, so 4 wins over it; then 5 avoids
//      Y (sibling of 4) and 8 takes it.
//   Z: 2, then 5, then 9.
std::unique_ptr<Level> TwoTowersAndThreeLooseTiles() {
    auto level = GridLevel({{2.f, 0.f}, {3.f, 0.f}, {2.5f, 0.f},  // the first tower
                            {6.f, 0.f}, {7.f, 0.f}, {6.5f, 0.f},  // the second
                            {10.f, 0.f}, {12.f, 0.f}, {14.f, 0.f}});
    level->difficulty_ = DifficultyCurve{{{0.f, 0.f}, {1.f, 0.f}}};
    level->mixerVersion_ = ILevel::MixerVersion::v3;
    return level;
}

TEST_F(LevelSpawnerTest, MixerV3GivesEachColourToTheLowestTileThatDoesNotAvoidIt) {
    auto level = TwoTowersAndThreeLooseTiles();
    constexpr int kSeed = 7;
    // The emitter's order of colours is the dealt a a a b b b c c c sorted by one draw each of
    // a generator seeded from the level's first draw; with this seed it starts X = b, then
    // Y = c, then Z = a.
    Rand first(kSeed);
    Rand r(first.Int());
    std::vector<std::pair<std::int32_t, std::string>> keyed;
    for (const char* c : {"a", "a", "a", "b", "b", "b", "c", "c", "c"}) keyed.emplace_back(r.Int(), c);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<std::string> roles;
    for (const auto& [key, c] : keyed)
        if (std::find(roles.begin(), roles.end(), c) == roles.end()) roles.push_back(c);
    ASSERT_EQ(roles, (std::vector<std::string>{"b", "c", "a"}));

    LevelSpawner spawner(*level);
    const auto& tiles = spawner.Spawn(Balance({"a", "b", "c"}, kSeed), {});
    ASSERT_EQ(tiles.size(), 10u);
    EXPECT_NE(spawner.LastCheckSum().find(": v3_"), std::string::npos) << spawner.LastCheckSum();
    //                                     0    1    2    3    4    5    6    7    8    9
    EXPECT_EQ(Colors(tiles), (std::vector<std::string>{"", "c", "a", "b", "c", "a", "b", "b", "c", "a"}));
}

TEST_F(LevelSpawnerTest, ModernMixerFailureFallsBackToV2) {
    auto level = Pyramid();
    level->mixGroup_ = 3;
    LogCapture log;
    LevelSpawner spawner(*level);
    spawner.Spawn(Balance({"a", "b", "c", "d"}, 99, 2), {});  // a tray of 2 slots cannot exist
    EXPECT_NE(spawner.LastCheckSum().find(": v2_"), std::string::npos) << spawner.LastCheckSum();
    EXPECT_GE(log.Count(LogLevel::Error), 1);
    // v2 with groups of 3 over the colours as dealt: each triple stays where it was dealt.
    const auto colors = Colors(spawner.Tiles());
    for (std::size_t k = 1; k + 2 < colors.size(); k += 3) {
        EXPECT_EQ(colors[k], colors[k + 1]);
        EXPECT_EQ(colors[k], colors[k + 2]);
    }
    // The fallback consumed one more draw of the generator than a plain v2 run.
    Rand gen(99);
    gen.Int();
    gen.Int();
    EXPECT_NE(spawner.LastCheckSum().find(Format("_{0:X}", static_cast<std::uint32_t>(99 ^ gen.Int()))),
              std::string::npos);
}

TEST_F(LevelSpawnerTest, EmptyTileTypesFailTheSpawn) {
    auto level = RowLevel(6);
    LevelSpawner spawner(*level);
    EXPECT_THROW(spawner.Spawn(Balance({}), {}), EmptyTileTypesException);
}

TEST_F(LevelSpawnerTest, CustomTemplateMakesTheTiles) {
    struct Owner : ITileOwner {
        int IndexOf(const ITileModel*) const override { return -1; }
        bool IsRemoved(const ITileModel*) const override { return false; }
        std::vector<ITileModel*> GetNeighbours(ITileModel*) override { return {}; }
        std::vector<ITileModel*> GetParents(ITileModel*) override { return {}; }
        std::vector<ITileModel*> GetChilds(ITileModel*) override { return {}; }
    } owner;
    auto level = RowLevel(3);
    int made = 0;
    TileTemplate tpl;
    tpl.owner = &owner;
    tpl.make = [&](Vec3 p, Vec3 s) {
        ++made;
        return made == 2 ? nullptr : std::make_unique<TileModel>(p, s, &owner);  // the 2nd visit is skipped
    };
    LevelSpawner spawner(*level);
    const auto& tiles = spawner.Spawn(Balance({"a"}), tpl);
    EXPECT_EQ(made, 4);
    EXPECT_EQ(tiles.size(), 3u);
    EXPECT_EQ(tiles[1]->owner(), &owner);
}

}  // namespace
}  // namespace qb
