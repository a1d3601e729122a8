/*
 * Checks how a palette of sprites with priorities becomes one flat list, and how names lead to
 * sprites and styles. Sprites are grouped by priority, shuffled inside the group and then taken in
 * turns, one from each group. The shuffle depends on the current clock period, so the fixture sets
 * a manual clock, and the built list is cached until ClearCache.
 */
#include "board/regular/regular_config.h"

#include <gtest/gtest.h>

#include "core/time/clock.h"
#include "tests/support/manual_clock.h"

namespace qb {
namespace {

SpritePtr Sprite(const std::string& name) { return std::make_shared<SpriteAsset>(SpriteAsset{name, name}); }

std::vector<std::string> Names(const std::vector<SpritePtr>& list) {
    std::vector<std::string> out;
    for (const auto& s : list) out.push_back(s->name);
    return out;
}

class RegularConfigTest : public ::testing::Test {
protected:
    RegularConfigTest() : scope_(clock_) { clock_.SetLocalNow(DateTime(2024, 3, 1, 9, 30, 0, DateTimeKind::Local)); }
    RegularConfigSO Palette(const std::vector<std::pair<std::string, int>>& entries) {
        RegularConfigSO c;
        for (const auto& [name, priority] : entries) c.SpritePriority.push_back({Sprite(name), priority});
        return c;
    }
    // The clock stands before scope_ because members are built in declaration order and scope_
    // takes the clock in its constructor. It is also destroyed after scope_.
    ManualClock clock_;
    ScopedClock scope_;
};

TEST_F(RegularConfigTest, FlatListInterleavesPriorityGroups) {
    // Groups [A,B] (shuffled) and [C]: first of group 0, C, second of group 0.
    RegularConfigSO c = Palette({{"A", 0}, {"B", 0}, {"C", 1}});
    const auto flat = Names(c.SpritesFlatCache());
    ASSERT_EQ(flat.size(), 3u);
    EXPECT_EQ(flat[1], "C");
    EXPECT_TRUE((flat[0] == "A" && flat[2] == "B") || (flat[0] == "B" && flat[2] == "A"));
    // Three sprites in two groups average 1.5, and the result is the whole number 1.
    EXPECT_EQ(c.SpritesMeanGroupLength(), 1);

    // Groups of 3 and 1: the fourth turn finds group 1 empty, so one sprite of group 0 is left out.
    RegularConfigSO uneven = Palette({{"A", 0}, {"B", 0}, {"C", 0}, {"D", 1}});
    const auto list = Names(uneven.SpritesFlatCache());
    // Which of A, B and C is left out depends on the shuffle, so the size and the place of D are
    // what can be checked.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1], "D");

    // Groups are ordered by priority whatever order they first appear in.
    RegularConfigSO reversed = Palette({{"Z", 5}, {"Y", 1}});
    EXPECT_EQ(Names(reversed.SpritesFlatCache()), (std::vector<std::string>{"Y", "Z"}));
}

TEST_F(RegularConfigTest, OrderIsFixedWithinAPeriodAndFollowsTheClockWhenRebuilt) {
    std::vector<std::pair<std::string, int>> many;
    // With thirty sprites in one group, two different shuffles are very unlikely to give the same
    // order, which the last check relies on.
    for (int i = 1; i <= 30; ++i) many.emplace_back(std::to_string(i), 0);
    RegularConfigSO c = Palette(many);

    clock_.SetLocalNow(DateTime(2024, 3, 1, 0, 1, 0, DateTimeKind::Local));
    const std::int64_t period = c.CurrentPeriod();
    const auto early = Names(c.SpritesFlatCache());
    clock_.SetLocalNow(DateTime(2024, 3, 1, 3, 59, 0, DateTimeKind::Local));
    EXPECT_EQ(c.CurrentPeriod(), period);
    // Without this the next comparison would just read the cached list and say nothing about the
    // shuffle being repeatable within a period.
    c.ClearCache();
    EXPECT_EQ(Names(c.SpritesFlatCache()), early);

    // 03:59 still belongs to the period of 00:01, and 04:00 begins the next one.
    clock_.SetLocalNow(DateTime(2024, 3, 1, 4, 0, 0, DateTimeKind::Local));
    EXPECT_EQ(c.CurrentPeriod(), period + 1);
    EXPECT_EQ(Names(c.SpritesFlatCache()), early) << "the built list does not follow the clock";
    c.ClearCache();
    EXPECT_NE(Names(c.SpritesFlatCache()), early);
}

TEST_F(RegularConfigTest, StylesAndRandomPicks) {
    RegularConfigSO c = Palette({{"7", 0}, {"8", 0}});
    auto style = c.GetStyleFor("8");
    EXPECT_EQ(style->PictureSprite()->name, "8");
    EXPECT_EQ(style->EditorSprite()->name, "8");
    EXPECT_EQ(style->PicAnimType(), PicAnim::Random);
    // An unknown name gives a style whose picture is null, not a null style, so the result can be
    // dereferenced.
    EXPECT_EQ(c.GetStyleFor("nope")->PictureSprite(), nullptr);
    Rand rnd(5);
    const std::string pick = c.PickRandomColor(rnd);
    EXPECT_TRUE(pick == "7" || pick == "8");

    RegularConfigSO empty;
    EXPECT_EQ(empty.PickRandomColor(rnd), "");
    EXPECT_EQ(empty.SpritesMeanGroupLength(), 0);

    RegularConfigSO twice = Palette({{"x", 0}, {"x", 1}});
    // The palette accepts a name used twice, here under two priorities; the lookup by name is what
    // fails.
    EXPECT_THROW(twice.GetSpriteByName("x"), InvalidOperationException);
}

}  // namespace
}  // namespace qb
