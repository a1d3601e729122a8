// The level-win mini game's rules: dealing layouts without repeats (a single layout keeps
// being dealt), covers and ad counts, reward levels by ad count, question marks, the fit into
// the holder, and the shipped settings and layouts.
#include <cmath>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/base/json_reader.h"
#include "core/base/log.h"
#include "core/random/rand.h"
#include "economy/minigame/level_win_rules.h"

namespace qb {
namespace {

using namespace level_win;
using K = WithGoodsItem::GoodsItemType;
using Kind = LevelWinTileDef::Kind;
using Type = LevelWinUISettingsSO::LevelType;

class LevelWinRulesTest : public ::testing::Test {
protected:
    void SetUp() override { Rand::InitState(7); }
    void TearDown() override { Rand::ResetGlobal(); }
    static LevelWinTileDef Tile(float x, float y, Kind kind = Kind::Reward) {
        LevelWinTileDef t;
        t.kind = kind;
        t.x = x;
        t.y = y;
        return t;
    }
    /// Reward level n pays n + 1 coins.
    static LevelWinUISettingsSO Levels(int count) {
        LevelWinUISettingsSO s = LevelWinUISettingsSO::BuiltIn();
        s._rewards.clear();
        for (int n = 0; n < count; ++n) s._rewards.push_back({{{100, WithGoodsItem(K::CoinsComponent, n + 1)}}});
        return s;
    }
};

TEST_F(LevelWinRulesTest, LayoutsAreDealtWithoutRepeatsAndASingleOneOnlyOnce) {
    LevelWinUISettingsSO s = LevelWinUISettingsSO::BuiltIn();
    s._levelIncludeSettings = {{Type::SuperSimple, {0, 5}}, {Type::Simple, {5, INT_MAX}}};
    s._levels = {{"B", Type::Simple}, {"A", Type::SuperSimple}, {"C", Type::Simple}};
    {
        // The window's only layout is dealt once; after that the refill is empty without the
        // layout dealt last, and every game takes the first layout of all.
        LogCapture log;
        std::vector<std::string> dealt;
        for (int k = 0; k < 4; ++k) dealt.push_back(s.SelectLevel(2));
        EXPECT_EQ(dealt, (std::vector<std::string>{"A", "B", "B", "B"}));
        EXPECT_EQ(log.Count(LogLevel::Error), 3);
        EXPECT_EQ(s.lastLevel, "A") << "the fallback is not dealt";
    }
    // From level 5 the window changes at once and its two layouts alternate.
    std::string last = s.SelectLevel(5);
    EXPECT_NE(last, "A");
    for (int k = 0; k < 8; ++k) {
        const std::string next = s.SelectLevel(6);
        EXPECT_NE(next, last);
        EXPECT_NE(next, "A");
        last = next;
    }
    LogCapture log;
    s._levelIncludeSettings = {{Type::Hard, {100, INT_MAX}}};
    EXPECT_EQ(s.SelectLevel(6), "B") << "nothing fits: the first layout";
    EXPECT_TRUE(log.Contains("LevelWin MiniGame SelectLevel(): no level"));
}

TEST_F(LevelWinRulesTest, AdTilesAboveATileChooseItsRewardLevel) {
    // Child order: the last child is on top. A column: a reward under two stacked ads.
    std::vector<LevelWinTileDef> column = {Tile(0, 0), Tile(0, 20, Kind::Ads), Tile(0, 40, Kind::Ads)};
    struct Case {
        int levels;
        int coins;
    };
    for (Case c : {Case{3, 3}, {2, 2}, {1, 1}}) {
        const auto filled = FillLevel(column, Levels(c.levels), 0, Rand::global());
        EXPECT_EQ(filled[0].countAdsAbove, 2);
        ASSERT_TRUE(filled[0].reward.has_value());
        EXPECT_EQ(filled[0].reward->Amount(), c.coins) << c.levels << " reward levels";
        EXPECT_FALSE(filled[1].reward.has_value()) << "ad tiles hold no reward";
    }
    // Counts pass along direct covers only: the ad over the bottom tile reaches it through the
    // middle one, once.
    std::vector<LevelWinTileDef> chain = {Tile(0, 0), Tile(0, 30), Tile(0, 60, Kind::Ads)};
    EXPECT_EQ(FillLevel(chain, Levels(3), 0, Rand::global())[0].countAdsAbove, 1);
    // Two tiles side by side under one ad, both over one bottom tile: two paths, counted twice.
    std::vector<LevelWinTileDef> diamond = {Tile(0, 0), Tile(-100, 100), Tile(100, 100), Tile(0, 200, Kind::Ads)};
    EXPECT_EQ(FillLevel(diamond, Levels(3), 0, Rand::global())[0].countAdsAbove, 2);
    // Fixed rewards win over the levels.
    column[0].fixedRewards = {{1, WithGoodsItem(K::DiamondsComponent, 9)}};
    EXPECT_EQ(FillLevel(column, Levels(3), 0, Rand::global())[0].reward->Amount(), 9);
}

TEST_F(LevelWinRulesTest, QuestionMarksNeverTakeTheFirstAdFreeTileAndOneAllowsNone) {
    std::vector<LevelWinTileDef> row;
    for (int i = 0; i < 6; ++i) row.push_back(Tile(250.f * i, 0));  // none covers another
    LevelWinUISettingsSO s = Levels(1);
    s._questionMarkShowSettings = {{0, 1}, {10, 6}};
    std::set<int> marksSeen;
    for (int seed = 0; seed < 60; ++seed) {
        Rand rand(seed);
        const auto low = FillLevel(row, s, 5, rand);
        for (const auto& t : low) EXPECT_FALSE(t.questionMark) << "q = 1";
        const auto high = FillLevel(row, s, 10, rand);
        int marks = 0;
        for (const auto& t : high) {
            marks += t.questionMark;
            EXPECT_TRUE(t.reward.has_value());
        }
        EXPECT_FALSE(high.back().questionMark) << "tile 0 is the first tile free of ads";
        EXPECT_LE(marks, 4) << "a draw below q - 1";
        marksSeen.insert(marks);
    }
    EXPECT_GT(marksSeen.size(), 2u);
}

TEST_F(LevelWinRulesTest, BoxesTouchingOverlapAndTheLayoutFitsItsHolder) {
    EXPECT_TRUE(Overlap(Tile(0, 0), Tile(180, 0))) << "edges that meet";
    EXPECT_FALSE(Overlap(Tile(0, 0), Tile(181, 0))) << "rects overlapping by less than a tenth";
    EXPECT_EQ(TopStates({Tile(0, 0), Tile(100, 0), Tile(500, 0)}, {true, true, true}), (std::vector<bool>{false, true, true}));
    EXPECT_EQ(TopStates({Tile(0, 0), Tile(100, 0)}, {true, false}), (std::vector<bool>{true, false}));

    struct Case {
        std::vector<LevelWinTileDef> tiles;
        float scale;
    };
    for (const Case& c : {Case{{Tile(100, 50), Tile(700, 50)}, 1000.f / 800.f},   // wide: the width
                          Case{{Tile(0, 0), Tile(0, 1800)}, 1200.f / 2000.f},       // tall: the height
                          Case{{Tile(10, 10)}, 1.4f}}) {                           // small: at most 1.4
        std::vector<LevelWinTileDef> tiles = c.tiles;
        EXPECT_FLOAT_EQ(AlignAndScale(tiles, 1000.f, 1200.f), c.scale);
        float sx = 0, sy = 0;
        for (auto& t : tiles) sx += t.x, sy += t.y;
        EXPECT_NEAR(sx, 0.f, 1e-3f) << "centred";
        EXPECT_NEAR(sy, 0.f, 1e-3f);
    }
    std::vector<LevelWinTileDef> turn = {Tile(100, 0)};
    Rotate(turn, 1);
    EXPECT_NEAR(turn[0].x, 0.f, 1e-4f);
    EXPECT_NEAR(turn[0].y, -100.f, 1e-4f);
}

TEST_F(LevelWinRulesTest, ShippedSettingsAndLayoutsLoadAndBrokenPartsFallBack) {
    LogCapture log;
    const std::string root = std::string(QB_SOURCE_DIR) + "/assets/";
    const auto read = [&](const std::string& path) { return JsonReader::Parse(JsonReader::ReadFile(root + path), path); };
    LevelWinUISettingsSO s = LevelWinUISettingsSO::FromJson(read(LevelWinUISettingsSO::kAsset), "shipped");
    ASSERT_GE(s._levels.size(), 2u);
    for (const auto& [name, type] : s._levels) {
        auto layout = LevelWinLayout::FromJson(read(std::string(LevelWinLayout::kFolder) + name + ".json"), name);
        ASSERT_TRUE(layout.has_value()) << name;
        EXPECT_GE(layout->tiles.size(), 3u);
    }
    for (int L : {0, 4, 5, 11, 12, 40}) EXPECT_FALSE(s.SelectLevel(L).empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 0);

    LogCapture bad;
    const auto broken = LevelWinUISettingsSO::FromJson(
        {{"_levelIncludeSettings", {{{"type", "Nope"}}}}, {"_levels", nlohmann::json::array()}, {"_rewards", {{{"_rewards", {{{"_weight", 0}, {"_reward", {{"_priceType", "CoinsComponent"}, {"_priceAmount", 1}}}}}}}}}},
        "broken");
    EXPECT_EQ(bad.Count(LogLevel::Error), 2);
    EXPECT_EQ(broken._levels.size(), LevelWinUISettingsSO::BuiltIn()._levels.size());
    EXPECT_FALSE(LevelWinLayout::FromJson({{"tiles", nlohmann::json::array()}}, "empty").has_value());
}

}  // namespace
}  // namespace qb
