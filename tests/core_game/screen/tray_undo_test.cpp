// The undo offer on a tray tile in the core scene: a tap with undo power-ups spends one and
// gives the tile back (the first time the undo tip points at the button); with none the undo
// popup opens, and only its accepted spend gives the tile back.
#include <gtest/gtest.h>

#include "board/framework/feature_queries.h"
#include "core_game/popups/core_popups.h"
#include "core_game/popups/level_popups.h"
#include "core_game/powerups/power_ups_behaviour.h"
#include "core_game/scene/devovariz_scene.h"
#include "core_game/settings/devovariz_settings.h"
#include "levels/packs/level_pack.h"
#include "platform/engine/assets.h"
#include "platform/l10n/l10n.h"
#include "tests/ui/ui_test_bed.h"
#include "ui/framework/small_screens.h"

namespace qb::testing {
namespace {

class TrayUndoTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterCoreScreens(ScreenFactoryRegistry::Default());
        auto json = engine::AssetStore::Current().LoadJson("ui/ui_settings.json");
        ASSERT_TRUE(json.has_value());
        bed.settings = UISettings::FromJson(*json);
        ui = &bed.Build();
        strings.LoadLocale("en", R"({"core": {}})");
        strings.SelectLocale("en");
        ui::Strings(&strings);
        packs = LevelPacksSO::LoadDefault();
        ASSERT_NE(packs, nullptr);
        DevoVarizSceneOptions o;
        o.packs = packs.get();
        o.settings = &settings;
        o.levelIndex = 12;  // past the tutorial levels, power-ups shown
        o.seed = 2024;
        o.uiFrame = ui;
        d = BuildDevoVarizScene(o);
        ASSERT_NE(d, nullptr);
        StepUntil([&] { return d->field() && d->field()->IsActive() && d->field()->Tray().IsStaticAll(); });
        ASSERT_TRUE(d->field()->IsActive());
        counts = dynamic_cast<LocalPowerUps*>(d->powerUpsSource());
        ASSERT_NE(counts, nullptr);
    }
    void TearDown() override { ui::Strings(nullptr); }
    void StepUntil(const std::function<bool()>& done, int limit = 600) {
        for (int i = 0; i < limit && !done(); ++i) bed.Step();
    }
    /// Sends one free tile to the tray and waits until the tray rests; its view.
    DropTile* OneTileInTray() {
        Field& f = *d->field();
        const int before = f.Tray().DropTilesCount();
        for (int i = 0; i < f.TileCount(); ++i) {
            Tile& t = *f.GetTile(i);
            if (!t.activeSelf() || !t.IsAvailable() || !IsColored(t)) continue;
            if (f.Tray().CountTilesWithType(t.Color()) > 0) continue;  // no match: the tile stays
            f.Tap(TapMove::OnTile(i));
            StepUntil([&] { return f.Tray().DropTilesCount() > before && f.Tray().IsStaticAll(); });
            return f.Tray().GetDropTile(&t);
        }
        return nullptr;
    }
    /// A click on the view, as the back end feeds it.
    void Click(const DropTile* view) {
        const engine::Vector2 at = d->TrayTileScreenPoint(view);
        bed.fx().input().BeginFrame();
        bed.fx().input().FeedMouseButton(0, true, at);
        d->Update();
        bed.fx().input().BeginFrame();
        bed.fx().input().FeedMouseButton(0, false, at);
        d->Update();
    }
    int TrayCount() { return d->field()->Tray().DropTilesCount(); }
    void WaitForTrayAtRest() {
        StepUntil([&] { return d->field()->Tray().IsStaticAll(); });
    }
    /// The undo popup when it is the window on top.
    UILevelUndoPopupController* UndoPopup() {
        if (ui->CurrentWindow() != std::optional<std::string>("LevelUndoPopup")) return nullptr;
        return engine::GameObject::FindObjectOfType<UILevelUndoPopupController>();
    }

    std::unique_ptr<LevelPacksSO> packs;
    DevoVarizSettingsSO settings;
    UITestBed bed;
    UIFrame* ui = nullptr;
    l10n::Localization strings;
    DevoVarizBehaviour* d = nullptr;
    LocalPowerUps* counts = nullptr;
};

TEST_F(TrayUndoTest, WithUndosATapSpendsOneGivesTheTileBackAndShowsTheTipOnce) {
    counts->counts[0] = 2;
    DropTile* view = OneTileInTray();
    ASSERT_NE(view, nullptr);
    Tile* tile = view->RealTile();
    ASSERT_FALSE(d->tutorials()->tutorShown());
    Click(view);
    EXPECT_EQ(counts->counts[0], 1);
    EXPECT_EQ(UndoPopup(), nullptr) << "owned undos need no offer";
    EXPECT_TRUE(d->tutorials()->tutorShown()) << "the first time the undo tip shows";
    auto tip = d->tutorials()->tips().find(Tutorials::Tips::Undo);
    ASSERT_NE(tip, d->tutorials()->tips().end());
    ASSERT_TRUE(tip->second);
    EXPECT_TRUE(tip->second->gameObject()->activeSelf());
    WaitForTrayAtRest();
    EXPECT_EQ(TrayCount(), 0);
    EXPECT_TRUE(tile->activeSelf()) << "the tile is back on the field";

    // The second time spends another, with no tip again.
    tip->second->gameObject()->SetActive(false);
    DropTile* again = OneTileInTray();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(d->OfferUndo(again));
    EXPECT_EQ(counts->counts[0], 0);
    EXPECT_FALSE(tip->second->gameObject()->activeSelf());
}

TEST_F(TrayUndoTest, WithoutUndosTheTapOpensTheOfferAndOnlyAPaidSpendGivesTheTileBack) {
    counts->counts[0] = 0;
    DropTile* view = OneTileInTray();
    ASSERT_NE(view, nullptr);
    Tile* tile = view->RealTile();

    // Refused: the tile stays, and the offer can be made again.
    Click(view);
    UILevelUndoPopupController* popup = UndoPopup();
    ASSERT_NE(popup, nullptr);
    auto props = popup->Props();
    ASSERT_NE(props, nullptr);
    EXPECT_TRUE(props->IsLastTile);
    EXPECT_EQ(props->SpendSource, "bar_undo");
    EXPECT_FALSE(props->UseUndo);
    EXPECT_FALSE(d->tutorials()->tutorShown()) << "the tip teaches the button, not the offer";
    EXPECT_FALSE(d->OfferUndo(view)) << "one offer at a time";
    bed.Run(0.5f);  // opened
    popup->UI_Close();
    bed.Run(1.f);
    EXPECT_EQ(UndoPopup(), nullptr);
    EXPECT_EQ(TrayCount(), 1);

    // Paid: the spend answers true and the tile comes back; no power-up is spent.
    Click(view);
    popup = UndoPopup();
    ASSERT_NE(popup, nullptr);
    bed.Run(0.5f);
    popup->Props()->OnSpendAction(true);  // what a paid spend answers
    popup->ForceClose();
    bed.Run(1.f);
    WaitForTrayAtRest();
    EXPECT_EQ(TrayCount(), 0);
    EXPECT_TRUE(tile->activeSelf());
    EXPECT_EQ(counts->counts[0], 0);
}

}  // namespace
}  // namespace qb::testing
