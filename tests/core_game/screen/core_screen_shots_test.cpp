// The core screen drawn headless with its power-up buttons, the level-win panel and the
// level-lost popup (docs/screens/core_*.png).
#include <gtest/gtest.h>

#include <filesystem>

#include "board/framework/feature_queries.h"
#include "core_game/scene/devovariz_scene.h"
#include "core_game/settings/devovariz_settings.h"
#include "levels/packs/level_pack.h"
#include "platform/engine/assets.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/l10n/l10n.h"
#include "tests/ui/ui_test_bed.h"
#include "ui/framework/small_screens.h"

namespace qb::testing {
namespace {

const char* kTexts = R"({"core": {
  "core.lost.title": "Out of room", "core.lost.text": "The tray is full.", "core.lost.replay": "Try again",
  "core.lost.home": "Home", "core.win.title": "Level complete!", "core.win.score": "Score",
  "core.win.continue": "Continue"}})";

class CoreScreenShotTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto json = engine::AssetStore::Current().LoadJson("ui/ui_settings.json");
        ASSERT_TRUE(json.has_value());
        bed.settings = UISettings::FromJson(*json);
        ui = &bed.Build();
        strings.LoadLocale("en", kTexts);
        strings.SelectLocale("en");
        ui::Strings(&strings);
    }
    void TearDown() override { ui::Strings(nullptr); }
    // The packs and settings outlive the world that holds the scene.
    std::unique_ptr<LevelPacksSO> packs;
    DevoVarizSettingsSO settings;
    UITestBed bed;
    UIFrame* ui = nullptr;
    l10n::Localization strings;
};

TEST_F(CoreScreenShotTest, ScreenshotsOfTheCoreScreenTheWinPanelAndTheLostPopup) {
    packs = LevelPacksSO::LoadDefault();
    ASSERT_NE(packs, nullptr);
    DevoVarizSceneOptions o;
    o.packs = packs.get();
    o.settings = &settings;
    o.levelIndex = 6;
    o.seed = 2024;
    o.uiFrame = ui;
    DevoVarizBehaviour* d = BuildDevoVarizScene(o);
    ASSERT_NE(d, nullptr);
    const std::string dir = std::string(QB_SOURCE_DIR) + "/docs/screens/";
    std::filesystem::create_directories(dir);
    auto shot = [&](const std::string& name) {
        EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, dir + name)) << name;
    };
    for (int i = 0; i < 600 && !(d->field() && d->field()->IsActive() && d->field()->Tray().IsStaticAll()); ++i) bed.Step();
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
    shot("core_screen_powerups.png");

    // A click on the hint button sends its icon flying and then the hinted tiles to the tray.
    const int before = f.Tray().DropTilesCount();
    const engine::Vector2 hint = d->ButtonScreenPoint(2);
    bed.fx().input().BeginFrame();
    bed.fx().input().FeedMouseButton(0, true, hint);
    d->Update();
    bed.fx().input().BeginFrame();
    bed.fx().input().FeedMouseButton(0, false, hint);
    EXPECT_FALSE(d->powerUps().IsStaticAll());
    bed.Run(0.2f);
    shot("core_screen_powerup_flight.png");
    bed.Run(1.5f);
    EXPECT_GT(f.Tray().DropTilesCount() + 0, -1);
    EXPECT_NE(f.Tray().DropTilesCount(), before);

    // The lost popup as the failed menu ends it (the cleanup offers declined).
    d->flow()->ShowLevelLostPopup();
    bed.Run(0.6f);
    EXPECT_EQ(ui->CurrentWindow(), std::optional<std::string>("LevelLostPopup"));
    shot("core_lost_popup.png");
    ui->CloseAllWindows(false);
    bed.Run(0.5f);

    // The win: every tile leaves, the field completes and shows the celebration.
    f.Cheat_DestroyTiles(3);
    for (int i = 0; i < 60 * 20 && !ui->IsPanelOpen("LevelCelebrationPopup", false); ++i) bed.Step();
    EXPECT_TRUE(ui->IsPanelOpen("LevelCelebrationPopup", false))
        << static_cast<int>(f.State()) << " paused " << DevoVarizBehaviour::Paused << " tray "
        << static_cast<int>(f.Tray().State());
    bed.Run(0.6f);
    shot("core_win_popup.png");
}

}  // namespace
}  // namespace qb::testing
