// The daily bonus in the whole game, by the pointer alone, at the game's size and at four times its
// pixels: back on the map from a level, the queue opens the bonus; "open all" plays the test ad,
// whose close pays the three chests once; the bonus window goes by itself, the chests open, a tap
// sends their goods flying, and only then does the map's next popup (the race's) come up.
// Nothing opens over the bonus, its ad or its chests.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/values/date_time.h"
#include "core_game/popups/core_popups.h"
#include "core_game/popups/daily_bonus_popup.h"
#include "core_game/popups/level_popups.h"
#include "economy/goods/profile_goods.h"
#include "model/profile/ProfileComponentsLookup.h"
#include "model/profile/ProfileEntity.h"
#include "monetization/ads/test_ad_window.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/button.h"
#include "tests/game/game_run.h"
#include "tests/game/scripted_player.h"
#include "tests/support/output_dir.h"
#include "ui/goods/open_present.h"
#include "ui/goods/reward_plate.h"

namespace qb::testing {
namespace {

constexpr const char* kMap = "Builder-Map_01";

template <class C>
C* Up() {
    C* c = engine::GameObject::FindObjectOfType<C>();
    return c && c->IsVisible() && !c->IsAnimated() ? c : nullptr;
}

/// Goods flying from the chests to the counters.
int DropPieces() {
    engine::GameObject* panel = engine::GameObject::Find("EffectsPanel(Clone)");
    if (!panel) return 0;
    int n = 0;
    engine::Transform* t = panel->transform();
    for (int i = 0; i < t->childCount(); ++i)
        if (t->GetChild(i)->gameObject()->name() == "DropPiece") ++n;
    return n;
}

class DailyBonusPlayTest : public GameDataTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    DailyBonusPlayTest() : GameDataTest("qb_daily_bonus_play") {}

    /// Presses `path` on the screen C once it has come in, and waits for it to go.
    template <class C>
    bool Press(GameRun& run, const std::string& path) {
        C* c = nullptr;
        return run.StepUntil([&] { return (c = Up<C>()) != nullptr; }, 900) && run.ClickUI(c, path) &&
               run.StepUntil([&] { return !c->IsVisible(); }, 600);
    }
    /// Every amount the player holds, with the minutes of endless lives still to come: a chest
    /// of those is paid as the time they end, not as an amount.
    static int Goods(ProfileEntity& player) {
        int sum = 0;
        for (int i = 0; i < ProfileComponentsLookup::TotalComponents; ++i) sum += GoodsAmountAt(player, i);
        // The run's wall clock stands still: the minutes left are the minutes paid.
        if (player.hasImmortalityUntil())
            sum += static_cast<int>(std::lround((player.immortalityUntil().value - DateTime::Now()).TotalMinutes()));
        return sum;
    }
    std::string Shot(GameRun& run, const std::string& name) {
        const auto [w, h] = GetParam();
        const std::string file = ScreensDir() + "/daily_bonus_" + name + "_" + std::to_string(w) + "x" + std::to_string(h) + ".png";
        EXPECT_TRUE(engine::SaveScreenshot(run.engine.world(), w, h, file));
        return file;
    }
};

TEST_P(DailyBonusPlayTest, OpenAllByTheAdPaysEveryChestOnceTheBonusGoesAndTheNextPopupWaitsForTheChests) {
    const auto [width, height] = GetParam();
    GameRun run(dataDir, "12345", {}, width, height);
    ASSERT_TRUE(run.ReachMap(kMap));
    // A player who has come as far as the bonus (and the welcome pack).
    run.Current()->ReplacePermLevel(DailyBonusSettings().MinLevelToStart());
    run.takeRewardScreens = false;

    // Into the level and home again by the pause popup: the map's queue runs on the way back.
    int giftStarts = 0;
    ASSERT_TRUE(run.PlaysLevelPressingGiftStart(run.Level(), giftStarts)) << "window '" << run.Window() << "'";
    float x = 0.f, y = 0.f;
    ASSERT_TRUE(run.StepUntil([] { return CarefulTile() >= 0; }, 600));
    ASSERT_TRUE(SettingsButtonPoint(x, y));
    run.engine.Click(x, y);
    ASSERT_TRUE(Press<UIPauseCorePopupController>(run, "Frame/HomeButton")) << "window '" << run.Window() << "'";
    for (int asks = 0; asks < 3 && run.StepUntil([] { return Up<UILevelExitHeartPopupController>() != nullptr; }, 120); ++asks)
        ASSERT_TRUE(Press<UILevelExitHeartPopupController>(run, "Frame/ExitButton"));

    UIDailyBonusController* bonus = nullptr;
    ASSERT_TRUE(run.StepUntil([&] { return (bonus = Up<UIDailyBonusController>()) != nullptr; }, 1500))
        << "scene '" << run.Scene() << "', window '" << run.Window() << "'";
    engine::Transform* openAll = bonus->screenObject()->transform()->Find("Frame/OpenAllButton");
    ASSERT_NE(openAll, nullptr);
    ASSERT_TRUE(run.StepUntil([&] {
        auto* b = openAll->gameObject()->GetComponent<engine::Button>();
        return openAll->gameObject()->activeInHierarchy() && b && b->interactable();
    }, 900)) << "an ad has loaded for the open-all";
    Shot(run, "choice");

    // From the press until the chests have gone, only the bonus and its ad are ever on top.
    std::set<std::string> onTop;
    std::vector<std::string> order;
    auto watch = [&] {
        const std::string w = run.Window();
        if (!w.empty()) onTop.insert(w);
        if (!w.empty() && (order.empty() || order.back() != w)) order.push_back(w);
    };
    const int before = Goods(*run.Current());
    run.closeAds = false;
    ASSERT_TRUE(run.ClickUI(bonus, "Frame/OpenAllButton"));
    UITestAdWindow* ad = nullptr;
    ASSERT_TRUE(run.StepUntil([&] {
        watch();
        return (ad = Up<UITestAdWindow>()) != nullptr;
    }, 300)) << "window '" << run.Window() << "'";
    engine::Transform* close = ad->screenObject()->transform()->Find("CloseButton");
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(run.StepUntil([&] {
        watch();
        return close->gameObject()->activeInHierarchy();
    }, 900)) << "the countdown ends";
    Shot(run, "ad");
    ASSERT_TRUE(run.ClickUI(ad, "CloseButton"));

    UIOpenPresentWindow* chests = nullptr;
    ASSERT_TRUE(run.StepUntil([&] {
        watch();
        chests = Up<UIOpenPresentWindow>();
        return chests && chests->_tapButton && chests->_tapButton->interactable();
    }, 900)) << "the chests open (window '" << run.Window() << "')";
    ASSERT_EQ(chests->Plates().size(), 3u) << "one reward from each chest";
    int shown = 0;
    for (RewardPlate* p : chests->Plates()) shown += p->amount();
    EXPECT_EQ(Goods(*run.Current()), before + shown) << "the three chests are paid";
    // The bonus window goes by itself, under the chests.
    EXPECT_TRUE(run.StepUntil([&] {
        watch();
        return !bonus->IsVisible();
    }, 120)) << "the bonus window stays (window '" << run.Window() << "')";
    Shot(run, "chests");

    ASSERT_TRUE(run.ClickUI(chests, "Hint"));
    EXPECT_TRUE(run.StepUntil([&] {
        watch();
        return DropPieces() > 0;
    }, 120)) << "the goods fly to the counters";
    Shot(run, "goods_flying");
    ASSERT_TRUE(run.StepUntil([&] {
        if (!chests->IsVisible()) return true;
        watch();
        return false;
    }, 600));
    EXPECT_EQ(Goods(*run.Current()), before + shown) << "paid once";
    EXPECT_EQ(onTop, (std::set<std::string>{"DailyBonusBasePopup", UITestAdWindow::kId}));
    std::string seen;
    for (const auto& w : order) seen += " " + w;
    EXPECT_EQ(order, (std::vector<std::string>{"DailyBonusBasePopup", UITestAdWindow::kId, "DailyBonusBasePopup"})) << seen;

    // Then the map's next popup, on its own, with the chests gone.
    std::string next;
    EXPECT_TRUE(run.StepUntil([&] { return !(next = run.Window()).empty(); }, 600)) << "the queue goes on";
    EXPECT_NE(next, "DailyBonusBasePopup");
    EXPECT_EQ(Up<UIOpenPresentWindow>(), nullptr);
    if (!next.empty()) {
        run.engine.Step(40);
        Shot(run, "next_popup");
    }
}

std::string SizeName(const ::testing::TestParamInfo<std::pair<int, int>>& info) {
    return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
}

INSTANTIATE_TEST_SUITE_P(Sizes, DailyBonusPlayTest, ::testing::Values(std::pair{540, 960}, std::pair{1080, 1920}), SizeName);

}  // namespace
}  // namespace qb::testing
