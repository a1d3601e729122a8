// The undo offer on a tray tile in the core scene: the tap always opens the undo popup. For the
// tile the undo power-up would give back (with the power-ups shown) the popup's accept button
// only points the undo tip at the undo button; for any other tile, and while the power-ups are
// hidden, only its accepted spend gives the tapped tile back.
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
#include "tests/core_game/popups/popup_test_bed.h"

namespace qb::testing {
namespace {

class TrayUndoTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterCoreScreens(ScreenFactoryRegistry::Default());
        ui = BuildGameUI(bed);
        ASSERT_NE(ui, nullptr);
        UseEnglish(strings, R"({"core": {}})");
        packs = LevelPacksSO::LoadDefault();
        ASSERT_NE(packs, nullptr);
    }
    /// The scene on a level (12: past the tutorial levels, power-ups shown); true when in play.
    bool Build(int level = 12) {
        DevoVarizSceneOptions o;
        o.packs = packs.get();
        o.settings = &settings;
        o.levelIndex = level;
        o.seed = 2024;
        o.uiFrame = ui;
        d = BuildDevoVarizScene(o);
        if (!d) return false;
        StepUntil([&] { return d->field() && d->field()->IsActive() && d->field()->Tray().IsStaticAll(); });
        counts = dynamic_cast<LocalPowerUps*>(d->powerUpsSource());
        return d->field()->IsActive() && counts;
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
    /// Records what the opened offer reports, on top of what the scene does with it.
    void RecordReports(UILevelUndoPopupController* popup) {
        auto props = popup->Props();
        auto screen = props->OnSpendAction;
        props->OnSpendAction = [this, screen](bool ok) {
            reports.push_back(ok);
            if (screen) screen(ok);
        };
        UseSpendActionProtocol(nullptr, *props);
    }
    static bool Shown(const engine::Handle<engine::GameObject>& o) { return o && o->activeSelf(); }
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
    std::vector<bool> reports;
};

TEST_F(TrayUndoTest, TheLastTileOffersTheUndoButtonAndAsksForNoPayment) {
    ASSERT_TRUE(Build());
    for (int owned : {0, 2}) {
        SCOPED_TRACE(owned);
        counts->counts[0] = owned;
        reports.clear();
        DropTile* view = OneTileInTray();
        ASSERT_NE(view, nullptr);
        Tile* tile = view->RealTile();
        Click(view);
        UILevelUndoPopupController* popup = UndoPopup();
        ASSERT_NE(popup, nullptr) << "owned undos or not, the tap makes the offer";
        auto props = popup->Props();
        EXPECT_TRUE(props->IsLastTile);
        ASSERT_TRUE(props->UseUndo);
        EXPECT_TRUE(Shown(popup->_acceptUndoSkin));
        EXPECT_FALSE(Shown(popup->_acceptBuySkin));
        EXPECT_EQ(counts->counts[0], owned) << "the offer spends nothing by itself";
        EXPECT_FALSE(d->OfferUndo(view)) << "one offer at a time";
        RecordReports(popup);
        bed.Run(0.5f);
        popup->UI_Accept();
        auto tip = d->tutorials()->tips().find(Tutorials::Tips::Undo);
        ASSERT_NE(tip, d->tutorials()->tips().end());
        ASSERT_TRUE(tip->second);
        EXPECT_TRUE(tip->second->gameObject()->activeSelf()) << "the tip points at the undo button";
        EXPECT_TRUE(reports.empty()) << "the refusal follows the closing";
        bed.Run(1.f);
        EXPECT_EQ(UndoPopup(), nullptr);
        EXPECT_EQ(reports, (std::vector<bool>{false}));
        EXPECT_EQ(TrayCount(), 1) << "the tile waits for the undo button";
        EXPECT_FALSE(tile->activeSelf());
        EXPECT_EQ(counts->counts[0], owned);
        tip->second->gameObject()->SetActive(false);

        // The offer can be made again; the undo button gives the tile back.
        ASSERT_TRUE(d->OfferUndo(view));
        ASSERT_NE(UndoPopup(), nullptr);
        bed.Run(0.5f);
        UndoPopup()->UI_Close();
        bed.Run(1.f);
        if (owned > 0) {
            d->powerUps().button(0).Tap();
            bed.Run(1.5f);
            WaitForTrayAtRest();
            EXPECT_EQ(TrayCount(), 0);
            EXPECT_TRUE(tile->activeSelf());
            EXPECT_EQ(counts->counts[0], owned - 1);
        } else {
            // Nothing owned: a match-free tray of one is left for the next round of the loop.
            d->field()->Tray().DropTile(tile);
            bed.Run(1.5f);
            WaitForTrayAtRest();
            ASSERT_EQ(TrayCount(), 0);
        }
    }
}

TEST_F(TrayUndoTest, AnEarlierTileIsOfferedForPaymentAndOnlyAPaidSpendGivesItBack) {
    ASSERT_TRUE(Build());
    counts->counts[0] = 3;
    DropTile* first = OneTileInTray();
    ASSERT_NE(first, nullptr);
    DropTile* second = OneTileInTray();
    ASSERT_NE(second, nullptr);
    Tile* tile = first->RealTile();

    // Refused: the tile stays, and the offer can be made again.
    Click(first);
    UILevelUndoPopupController* popup = UndoPopup();
    ASSERT_NE(popup, nullptr);
    auto props = popup->Props();
    ASSERT_NE(props, nullptr);
    EXPECT_FALSE(props->IsLastTile);
    EXPECT_FALSE(props->UseUndo) << "the undo power-up would not give this one back";
    EXPECT_EQ(props->SpendSource, "bar_undo");
    EXPECT_FALSE(Shown(popup->_acceptUndoSkin));
    EXPECT_TRUE(Shown(popup->_acceptBuySkin));
    bed.Run(0.5f);
    popup->UI_Close();
    bed.Run(1.f);
    EXPECT_EQ(UndoPopup(), nullptr);
    EXPECT_EQ(TrayCount(), 2);

    // Paid: the spend answers true and the tapped tile comes back; no power-up is spent.
    Click(first);
    popup = UndoPopup();
    ASSERT_NE(popup, nullptr);
    bed.Run(0.5f);
    popup->Props()->OnSpendAction(true);  // what a paid spend answers
    popup->ForceClose();
    bed.Run(1.f);
    WaitForTrayAtRest();
    EXPECT_EQ(TrayCount(), 1);
    EXPECT_TRUE(tile->activeSelf());
    EXPECT_EQ(d->field()->Tray().GetDropTile(second->RealTile()), second) << "the other tile stays";
    EXPECT_EQ(counts->counts[0], 3);
}

TEST_F(TrayUndoTest, WhileThePowerUpsAreHiddenEvenTheLastTileIsOfferedForPayment) {
    ASSERT_TRUE(Build(2));
    ASSERT_TRUE(d->powerUps().dontShowPowerups);
    DropTile* view = OneTileInTray();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(d->OfferUndo(view));
    UILevelUndoPopupController* popup = UndoPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->Props()->IsLastTile);
    EXPECT_FALSE(popup->Props()->UseUndo) << "no button to point at";
    EXPECT_TRUE(Shown(popup->_acceptBuySkin));
}

}  // namespace
}  // namespace qb::testing
