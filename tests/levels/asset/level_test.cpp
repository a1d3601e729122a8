/*
 * Checks how a level asset validates itself, derives its tile counts and cascade layers, picks its
 * mixer version and difficulty, and survives being written to JSON and read back. Most tests build
 * a Level in memory, set its stored fields directly and then ask the methods what they make of
 * them, so stored and effective values can differ. The tests share no state beyond small helpers
 * that build tiles or JSON text. The loader test goes through real files and expects oversized
 * assets to come back as null with one logged error.
 */
#include "levels/asset/level.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <set>

#include "board/framework/feature_queries.h"
#include "core/base/errors.h"
#include "core/base/log.h"
#include "levels/packs/level_pack.h"

namespace qb {
namespace {

// A feature's data is itself JSON text held in a string. The default gives each tile the same
// colour, which is enough for tests that count tiles or measure the level.
std::vector<LevelFeature> Regular(const char* color = "1") {
    return {{"RegularFeature", std::string("{\"color\":\"") + color + "\"}"}};
}

// A level of n regular tiles laid out in rows of 7, one grid cell apart.
std::unique_ptr<Level> RegularLevel(int n) {
    auto level = std::make_unique<Level>();
    // Integer division gives the row: tile 8 lands at column 1, row 1, which is (0.5, 0.5). The
    // number of rows is n / 7 rounded up, so n alone sets the size that validation measures.
    for (int i = 0; i < n; ++i) level->AddTile(Vec3((i % 7) * 0.5f, (i / 7) * 0.5f, 0), Vec3(0.2048f, 0.2048f, 1), Regular());
    return level;
}

TEST(Level, ValidationCountsLeftoverTiles) {
    // Tiles are matched in threes, so the remainder is what counts: 31 = 3 x 10 + 1 leaves one
    // over and 32 leaves two, each with its own Russian plural form. Zero also divides by three
    // and has a message of its own.
    const struct {
        int tiles;
        std::string first;
    } cases[] = {{31, "red!На уровне 1 лишняя плитка"}, {32, "red!На уровне 2 лишние плитки"}, {0, "На уровне нет игровых плиток"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tiles);
        auto messages = RegularLevel(c.tiles)->Validate();
        ASSERT_FALSE(messages.empty());
        // Just the first message is compared, because levels of these sizes may earn further ones,
        // such as the warning about old balancing.
        EXPECT_EQ(messages.front(), c.first);
    }
    // An empty level names only the missing tiles among the tile-count messages.
    auto empty = RegularLevel(0)->Validate();
    EXPECT_EQ(std::count_if(empty.begin(), empty.end(), [](const std::string& m) { return m.rfind("red!", 0) == 0; }), 0);
}

TEST(Level, ValidationOfSizeMixerAndZoom) {
    // 42 is also a multiple of three, so no leftover message gets in the way of the exact
    // comparisons below.
    auto level = RegularLevel(42);  // 7 x 6 cells: inside the allowed size
    level->mixerVersion_ = ILevel::MixerVersion::v4;
    level->difficulty_ = DifficultyCurve{{{0, 0, 0, 0}, {1, 1, 0, 0}}};
    EXPECT_TRUE(level->Validate().empty());
    // Dropping the curve is enough to bring the v1 warning, although mixerVersion_ still holds v4:
    // validation judges the effective version and not the stored one.
    level->difficulty_.reset();
    EXPECT_EQ(level->Validate(), (std::vector<std::string>{"yellow!Использован устаревший тип балансировки v1"}));
    // The curve is still missing here, yet the balancing warning is no longer expected once the
    // level has a tutorial name. The zoom warning must be the sole message.
    level->name_ = "Tutorial_2";
    level->tileZoom_ = 1.5f;
    EXPECT_EQ(level->Validate(), (std::vector<std::string>{"yellow!Устаревшее масштабирование плиток"}));
    // Both sizes are multiples of three, so the size message comes first: 3 tiles make 3x1 cells
    // and 63 make 63 / 7 = 9 rows.
    auto small = RegularLevel(3);
    EXPECT_EQ(small->Validate()[0], "Слишком маленький уровень, размер 3x1");
    auto big = RegularLevel(63);  // 7 x 9 cells
    EXPECT_EQ(big->Validate()[0], "Слишком большой уровень, размер 7x9");
}

TEST(Level, TileTypesStayWithinTheBounds) {
    Level level;
    level.tileTypesCount_ = 10;
    level.minTTypes_ = 3;
    level.maxTTypes_ = 12;
    // The first argument shifts the stored count before clamping: 10 + 3 = 13 is cut to 12, and 10
    // - 20 = -10 is raised to 3. The second is the seed.
    auto types = level.GetTileTypes(3, 77);
    EXPECT_EQ(types.size(), 12u);
    // A set of the same size proves that no colour was dealt twice.
    EXPECT_EQ(std::set<std::string>(types.begin(), types.end()).size(), 12u);
    EXPECT_EQ(level.GetTileTypes(-20, 77).size(), 3u);
    EXPECT_EQ(level.GetTileTypes(3, 77), types);  // one seed, one set of colours
    EXPECT_NE(level.GetTileTypes(3, 78), types);
    // A minimum above the maximum of 12 leaves no valid count, so the call must throw instead of
    // picking one of the bounds.
    level.minTTypes_ = 13;
    EXPECT_THROW(level.GetTileTypes(0, 1), ArgumentException);
}

TEST(Level, CascadeCountsAndClamps) {
    Level level;
    for (int i = 0; i < 8; ++i) level.AddTile(Vec3(i * 0.5f, 0, 0), Vec3::One, Regular());
    for (int i = 0; i < 2; ++i) level.AddTile(Vec3(i * 0.5f, 1, 0), Vec3::One, {{"HintFeature", ""}});
    // With OnBoth the bonus tiles appear in two of the three layers while regular tiles fill each
    // layer: 8 x 3 + 2 x 2 = 28.
    level.cascadeAlterFeatures_ = LevelAlterCascade::OnBoth;
    level.cascadeCount_ = 3;
    EXPECT_EQ(level.TotalTiles(), 28);
    EXPECT_EQ(level.UnregularMultiplier(), 2);
    EXPECT_EQ(level.BonusTiles(), 4);
    EXPECT_EQ(level.NonRegularBaseTiles(), 4);
    EXPECT_EQ(level.RegularTiles(), 24);
    // The spawn walk must visit as many tiles as TotalTiles promises, since the two are separate
    // ways to the same number.
    int spawned = EnumerateForSpawn(level, [](ITileBase&, Vec3, bool) {});
    EXPECT_EQ(spawned, 28);
    // The stored count is left as it is and clamped when read, to the range 1 to 20.
    level.cascadeCount_ = 0;
    EXPECT_EQ(level.cascadeCount(), 1);
    level.cascadeCount_ = 25;
    EXPECT_EQ(level.cascadeCount(), 20);
    // Still 4 with 20 layers, because OnBoth does not grow with the layer count.
    EXPECT_EQ(level.EnumerateAlgorithmsCount(), (std::vector<std::pair<std::string, int>>{{"HintFeature", 4}}));
}

// The counts saturate at the largest int instead of wrapping. For 300000000 layers the 8 regular
// tiles alone would make 2400000000, past 2147483647. The smallest int counts as one layer, giving
// 8 + 2 = 10. The cap of 20 that cascadeCount() applies does not show in these totals.
TEST(Level, AnyStoredCascadeCountGivesCountsWithoutOverflow) {
    constexpr int kMax = std::numeric_limits<int>::max();
    Level level;
    for (int i = 0; i < 8; ++i) level.AddTile(Vec3(i * 0.5f, 0, 0), Vec3::One, Regular());
    for (int i = 0; i < 2; ++i) level.AddTile(Vec3(i * 0.5f, 1, 0), Vec3::One, {{"HintFeature", ""}});
    const struct {
        LevelAlterCascade mode;
        int cascades, total, bonus;
    } cases[] = {
        {LevelAlterCascade::Copy, kMax, kMax, kMax},
        {LevelAlterCascade::OnBoth, kMax, kMax, 4},
        {LevelAlterCascade::OnFirst, kMax, kMax, 2},
        {LevelAlterCascade::OnFirst, 300000000, kMax, 2},
        {LevelAlterCascade::Copy, std::numeric_limits<int>::min(), 10, 2},
    };
    for (const auto& c : cases) {
        level.cascadeAlterFeatures_ = c.mode;
        level.cascadeCount_ = c.cascades;
        EXPECT_EQ(level.TotalTiles(), c.total) << c.cascades;
        EXPECT_EQ(level.BonusTiles(), c.bonus) << c.cascades;
        // The split into regular and other tiles must add up to the total even when the total is
        // saturated.
        EXPECT_EQ(level.RegularTiles(), c.total - level.NonRegularBaseTiles()) << c.cascades;
    }
}

TEST(Level, CascadePositionsAndDepths) {
    Level level;
    level.AddTile(Vec3(1, 2, 5), Vec3::One, Regular());
    level.AddTile(Vec3(3, 4, 5), Vec3::One, Regular());
    level.cascadeCount_ = 2;
    level.cascadeVector_ = Vec2(1, 1);
    level.cascadeScale_ = 2.f;
    std::vector<Vec3> at;
    EnumerateForSpawn(level, [&](ITileBase&, Vec3 p, bool) { at.push_back(p); });
    ASSERT_EQ(at.size(), 4u);
    // The stored depth of 5 is not used: depth comes from spawn order, with each tile 0.01 below
    // the one before and a further 0.1 for the new layer.
    EXPECT_EQ(at[0], Vec3(1, 2, 0));
    EXPECT_EQ(at[1], Vec3(3, 4, -0.01f));
    EXPECT_EQ(at[2], Vec3(4, 6, -0.02f - 0.1f));  // (p + (1,1)) x 2, 0.11 below the first layer
    // The offset is added before scaling: (3 + 1) x 2 = 8 and (4 + 1) x 2 = 10. Scaling first
    // would give 7 and 9.
    EXPECT_EQ(at[3], Vec3(8, 10, -0.02f - 0.1f - 0.01f));
}

TEST(Level, MixerAndDifficulty) {
    Level level;
    level.mixGroup_ = 4;
    level.mixerVersion_ = ILevel::MixerVersion::v4;
    // A curve with a single key cannot describe a change, and the effective version falls to v2
    // whatever is stored. The second key below lets the stored v4 through.
    level.difficulty_ = DifficultyCurve{{{0, 0.5f, 0, 0}}};
    EXPECT_EQ(level.MixerVer(), ILevel::MixerVersion::v2);
    level.difficulty_ = DifficultyCurve{{{0, 0, 0, 0}, {1, 2, 0, 0}}};
    EXPECT_EQ(level.MixerVer(), ILevel::MixerVersion::v4);
    // Progress outside 0 to 1 is held at the nearer end of the curve.
    EXPECT_EQ(level.GetDifficultyBy(-0.5f), level.GetDifficultyBy(0));
    EXPECT_EQ(level.GetDifficultyBy(7), level.GetDifficultyBy(1));
    // Halfway between values 0 and 2 with flat tangents at both ends, the curve passes through 1.
    EXPECT_FLOAT_EQ(level.GetDifficultyBy(0.5f), 1.f);
}

TEST(Level, JsonRoundTripAndUpgrade) {
    Level level;
    level.name_ = "L7";
    level.version_ = 4;
    level.cascadeAlterFeatures_ = LevelAlterCascade::ExceptBoth;
    level.AddTile(Vec3(1, 2, 0), Vec3(0.5f, 0.5f, 1), {{"RegularFeature", "{\"color\":\"9\"}"}, {"IceFeature", ""}});
    auto loaded = Level::FromJson(level.ToJson());
    EXPECT_EQ(loaded->name(), "L7");
    EXPECT_EQ(loaded->mixerVersion_, ILevel::MixerVersion::v3);  // version 4 upgrades the mixer
    EXPECT_EQ(loaded->cascadeAlterFeatures(), LevelAlterCascade::ExceptBoth);
    ASSERT_EQ(loaded->Tiles().size(), 1u);
    LevelTile& tile = *loaded->Tiles()[0];
    EXPECT_EQ(tile.fieldPosition(), Vec3(1, 2, 0));
    EXPECT_EQ(tile.storedFeatures()[1].type, "IceFeature");
    ITileModel& model = *tile.StaticModel();
    // Callers may keep the pointer or compare by it, as asking again must not build a new model.
    EXPECT_EQ(tile.StaticModel(), &model) << "one flyweight per tile base";
    EXPECT_EQ(model.Base(), &tile);
    EXPECT_TRUE(IsObstacle(model));
    // Tag order matters here: the foundation tag leads and the tag of the last stored feature
    // closes the list.
    EXPECT_EQ(model.Tags().AsEnumerable().front(), FeatureTag("foundation"));
    EXPECT_EQ(model.Tags().AsEnumerable().back(), FeatureTag("IIceFeature"));
    EXPECT_EQ(SafeGetColor(model), "9");
    // The static model describes a tile that stands on no field, so listeners, neighbours and
    // attaching features have to throw and not return something empty.
    EXPECT_THROW(model.Listeners(), NotImplementedException);
    EXPECT_THROW(model.Neighbours(), NotImplementedException);
    EXPECT_THROW(model.AttachFeature(nullptr), NotImplementedException);

    auto old = Level::FromJson(R"({"_version": 3, "_cascadeNoSpecialTiles": false, "_cascadeAlterFeatures": 6})");
    EXPECT_EQ(old->cascadeAlterFeatures(), LevelAlterCascade::Copy);
    // Broken syntax and a value of the wrong kind both surface as FormatException, so a caller has
    // one type to catch.
    EXPECT_THROW(Level::FromJson("[1,2"), FormatException);
    EXPECT_THROW(Level::FromJson(R"({"tiles": [{"position": "x"}]})"), FormatException);
}


// The tiles carry a position and no features, which keeps the text short, so these assets meet the
// tile limits long before the byte limit.
std::string TilesJson(int count, int cascades) {
    std::string text = "{\"_cascadeCount\": " + std::to_string(cascades) + ", \"tiles\": [";
    for (int i = 0; i < count; ++i) text += std::string(i ? "," : "") + "{\"position\": [0, 0, 0]}";
    return text + "]}";
}

TEST(Level, HostileAssetsAreRefusedWithAReasonAndTheirPath) {
    const auto dir = std::filesystem::temp_directory_path() / ("qb_level_assets_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The brackets are closed again in the asset, so the text is well formed and depth is the one
    // reason to refuse it.
    const std::string deep(60000, '[');
    // Limits are tested from both sides: 500 x 20 = 10000 spawned tiles load, while 501 x 20 =
    // 10020 are refused though 501 stored tiles are few. The heavy asset is valid JSON, just two
    // bytes over the size limit.
    const struct {
        const char* id;
        std::string text, refusal;  // empty: loads
    } cases[] = {
        {"deep", R"({"tiles": [{"position": [0, 0, 0], "features": [{"type": "IceFeature", "data": )" + deep +
                     std::string(60000, ']') + "}]}]}",
         "nested deeper than the limit of 64"},
        {"huge", TilesJson(Level::kMaxTiles + 1, 1), "has 10001 tiles, over the limit of 10000"},
        {"cascaded", TilesJson(501, 20), "spawns 10020 tiles over its 20 cascade layers, over the limit of 10000"},
        {"heavy", std::string(Level::kMaxAssetBytes, ' ') + "{}", "bytes, over the limit of 8388608 bytes"},
        {"largest", TilesJson(Level::kMaxTiles, 1), ""},
        {"layered", TilesJson(500, 20), ""},
    };
    FileLevelLoader loader(dir.string());
    for (const auto& c : cases) {
        // The temporary stream closes at the end of this statement, so the whole text is on disk
        // before the loader reads it.
        std::ofstream(dir / (std::string(c.id) + ".json")) << c.text;
        // A new capture for each case starts its error count at zero.
        LogCapture capture;
        auto level = loader.LoadLevel(c.id);
        if (c.refusal.empty()) {
            ASSERT_NE(level, nullptr) << c.id;
            EXPECT_EQ(capture.Count(LogLevel::Error), 0) << c.id;
            continue;
        }
        EXPECT_EQ(level, nullptr) << c.id;
        // This has to be an assertion, because the next line takes the last captured message and
        // needs one to exist.
        ASSERT_EQ(capture.Count(LogLevel::Error), 1) << c.id;
        const std::string& line = capture.lines().back().message;
        EXPECT_NE(line.find(c.refusal), std::string::npos) << line;
        EXPECT_NE(line.find(std::string(c.id) + ".json"), std::string::npos) << line;
    }
    std::filesystem::remove_all(dir);
    // The largest level the editor could write stays well within the byte limit.
    const std::size_t perHundred = RegularLevel(100)->ToJson().size();
    // The limit of 10000 tiles is 100 such hundreds. With the threefold margin, a hundred tiles
    // may take at most about 27962 bytes, or some 279 per tile.
    EXPECT_LT(perHundred * (Level::kMaxTiles / 100) * 3, Level::kMaxAssetBytes);
}

}  // namespace
}  // namespace qb
