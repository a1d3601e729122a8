// The core screen drawn headless with its power-up buttons, the level-win panel, the level-lost
// popup and the in-level offers and warnings (docs/screens/core_*.png).
#include <gtest/gtest.h>

#include "board/framework/feature_queries.h"
#include "core_game/popups/core_popups.h"
#include "core_game/popups/level_popups.h"
#include "core_game/powerups/power_ups_behaviour.h"
#include "core_game/scene/devovariz_scene.h"
#include "core_game/settings/devovariz_settings.h"
#include "levels/packs/level_pack.h"
#include "platform/engine/assets.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/l10n/l10n.h"
#include "tests/core_game/popups/popup_test_bed.h"
#include "tests/support/output_dir.h"
#include "tests/ui/ui_test_bed.h"
#include "ui/framework/small_screens.h"

namespace qb::testing {
namespace {

const char* kTexts = R"({"core": {
  "core.lost.title": "Out of room", "core.lost.text": "The tray is full.", "core.lost.replay": "Try again",
  "core.lost.home": "Home", "core.win.title": "Level complete!", "core.win.score": "Score",
  "core.win.continue": "Continue", "core.undo.title": "Take it back?", "core.undo.text": "Return the tile to the field.",
  "core.undo.use": "Undo", "core.offer.watchAd": "Watch", "core.addSlot.title": "One more slot",
  "core.addSlot.text": "An eighth slot for this level.", "core.cleanup.title": "Out of room",
  "core.LevelCleanupPopup.text": "Clear the tray and play on?", "core.exitHeart.title": "Leave the level?",
  "core.exitHeart.text": "Leaving now costs a heart.", "core.exitHeart.exit": "Leave", "core.pause.title": "Pause",
  "core.pause.continue": "Continue", "core.pause.restart": "Restart", "core.pause.home": "Home",
  "core.settings.sound": "Sound", "core.settings.music": "Music", "core.settings.vibration": "Vibration",
  "core.settings.feedback": "Feedback", "core.hud.level": "Level {level}"}})";

class CoreScreenShotTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui = BuildGameUI(bed);
        ASSERT_NE(ui, nullptr);
        UseEnglish(strings, kTexts);
    }
    void TearDown() override { ui::Strings(nullptr); }
    /// The core scene on the level of `levelIndex`, stepped until its field plays with the tray at
    /// rest; nullptr when it cannot be built.
    DevoVarizBehaviour* BuildLevel(int levelIndex) {
        packs = LevelPacksSO::LoadDefault();
        if (!packs) {
            ADD_FAILURE() << "no level packs";
            return nullptr;
        }
        DevoVarizSceneOptions o;
        o.packs = packs.get();
        o.settings = &settings;
        o.levelIndex = levelIndex;
        o.seed = 2024;
        o.uiFrame = ui;
        DevoVarizBehaviour* d = BuildDevoVarizScene(o);
        if (!d) return nullptr;
        for (int i = 0; i < 600 && !(d->field() && d->field()->IsActive() && d->field()->Tray().IsStaticAll()); ++i) bed.Step();
        return d;
    }
    /// Saves the screen as docs/screens/`name`.
    void Shot(const std::string& name) {
        const std::string dir = ScreensDir();
        EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, dir + name)) << name;
    }
    // The packs and settings outlive the world that holds the scene.
    std::unique_ptr<LevelPacksSO> packs;
    DevoVarizSettingsSO settings;
    UITestBed bed;
    UIFrame* ui = nullptr;
    l10n::Localization strings;
};

TEST_F(CoreScreenShotTest, ScreenshotsOfTheCoreScreenTheWinPanelAndTheLostPopup) {
    DevoVarizBehaviour* d = BuildLevel(6);
    ASSERT_NE(d, nullptr);
    Field& f = *d->field();
    ASSERT_TRUE(f.IsActive());
    auto firstFree = [&] {
        for (int i = 0; i < f.TileCount(); ++i)
            if (f.GetTile(i)->activeSelf() && f.GetTile(i)->IsAvailable() && IsColored(*f.GetTile(i))) return i;
        return -1;
    };
    for (int n = 0; n < 4;) {
        if (f.IsActive() && f.Tray().IsStaticAll() && f.Tray().HasFreeSpace() && firstFree() >= 0) {
            f.Tap(TapMove::OnTile(firstFree()));
            ++n;
        }
        bed.Step(6);
    }
    bed.Run(1.5f);
    EXPECT_TRUE(d->powerUps().button(2).available());
    Shot("core_screen_powerups.png");

    // A click on the hint button sends its icon flying and then the hinted tiles to the tray.
    const int before = f.Tray().DropTilesCount();
    // The button acts once released on it, as its bounce passes three quarters.
    const engine::Vector2 hint = d->ButtonScreenPoint(2);
    bed.fx().Click(hint.x, hint.y);
    for (int i = 0; i < 30 && d->powerUps().IsStaticAll(); ++i) bed.Step();
    EXPECT_FALSE(d->powerUps().IsStaticAll());
    bed.Run(0.2f);
    Shot("core_screen_powerup_flight.png");
    bed.Run(1.5f);
    ASSERT_EQ(before, 1);
    EXPECT_EQ(f.Tray().DropTilesCount(), 0);  // the hint brought the two that complete the triple

    // The lost popup as the failed menu ends it (the cleanup offers declined).
    d->flow()->ShowLevelLostPopup();
    bed.Run(0.6f);
    EXPECT_EQ(ui->CurrentWindow(), std::optional<std::string>("LevelLostPopup"));
    Shot("core_lost_popup.png");
    ui->CloseAllWindows(false);
    bed.Run(0.5f);

    // The win: every tile leaves, the field completes and shows the celebration.
    f.Cheat_DestroyTiles(3);
    for (int i = 0; i < 60 * 20 && !ui->IsPanelOpen("LevelCelebrationPopup", false); ++i) bed.Step();
    EXPECT_TRUE(ui->IsPanelOpen("LevelCelebrationPopup", false))
        << static_cast<int>(f.State()) << " paused " << DevoVarizBehaviour::Paused << " tray "
        << static_cast<int>(f.Tray().State());
    bed.Run(0.6f);
    Shot("core_win_popup.png");
}

TEST_F(CoreScreenShotTest, ScreenshotsOfTheUndoOfferTheOtherOffersAndTheWarnings) {
    RegisterCoreScreens(ScreenFactoryRegistry::Default());
    SetCoreRewardedAds([](const std::string&, std::function<void(bool)>) {});  // the ad buttons show
    DevoVarizBehaviour* d = BuildLevel(12);
    ASSERT_NE(d, nullptr);
    Field& f = *d->field();
    ASSERT_TRUE(f.IsActive());
    // Three tiles of different colours in the tray; no undos owned, so a tap on one offers it.
    dynamic_cast<LocalPowerUps*>(d->powerUpsSource())->counts[0] = 0;
    DropTile* last = nullptr;
    for (int n = 0; n < 3; ++n) {
        const int before = f.Tray().DropTilesCount();
        for (int i = 0; i < f.TileCount(); ++i) {
            Tile& t = *f.GetTile(i);
            if (!t.activeSelf() || !t.IsAvailable() || !IsColored(t) || f.Tray().CountTilesWithType(t.Color()) > 0) continue;
            f.Tap(TapMove::OnTile(i));
            for (int k = 0; k < 300 && !(f.Tray().DropTilesCount() > before && f.Tray().IsStaticAll()); ++k) bed.Step();
            last = f.Tray().GetDropTile(&t);
            break;
        }
    }
    ASSERT_NE(last, nullptr);
    ASSERT_TRUE(d->OfferUndo(last));
    bed.Run(0.6f);
    ASSERT_EQ(ui->CurrentWindow(), std::optional<std::string>("LevelUndoPopup"));
    auto* undo = engine::GameObject::FindObjectOfType<UILevelUndoPopupController>();
    ASSERT_NE(undo, nullptr);
    EXPECT_NE(undo->tileCopy(), nullptr);
    EXPECT_NE(undo->arrowCopy(), nullptr);
    Shot("core_undo_popup.png");
    undo->UI_Close();
    bed.Run(1.f);

    struct Popup {
        const char* screen;
        std::shared_ptr<IWindowProperties> props;
        const char* file;
    };
    for (const Popup& p : {Popup{"LevelAddSlotPopup", std::make_shared<UILevelAddSlotPopupProperties>(), "core_add_slot_popup.png"},
                           Popup{"LevelCleanupPopup", std::make_shared<UILevelCleanupPopupProperties>(), "core_cleanup_popup.png"},
                           Popup{"LevelExitHeartPopup", std::make_shared<UILevelExitHeartPopupProperties>(),
                                 "core_exit_heart_popup.png"},
                           Popup{"PauseCorePopup", std::make_shared<UIPauseMetaPopupProperties>(), "core_pause_popup.png"}}) {
        ASSERT_NE(ui->OpenWindow(p.screen, p.props), nullptr) << p.screen;
        bed.Run(0.6f);
        EXPECT_EQ(ui->CurrentWindow(), std::optional<std::string>(p.screen));
        Shot(p.file);
        ui->CloseAllWindows(false);
        bed.Run(0.5f);
    }
    SetCoreRewardedAds({});
}

}  // namespace
}  // namespace qb::testing
