// The first level's core screen with its tutor up and the mascot by the score
// (docs/screens/core_tutorial.png), and the level whose tutor the core screen picks.
#include <gtest/gtest.h>

#include "core_game/effects/cat_animations.h"
#include "core_game/scene/devovariz_scene.h"
#include "core_game/settings/devovariz_settings.h"
#include "levels/asset/level.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "platform/engine/assets.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/l10n/l10n.h"
#include "tests/core_game/play_support.h"
#include "tests/support/output_dir.h"
#include "tests/ui/ui_test_bed.h"
#include "ui/framework/small_screens.h"

namespace qb::testing {
namespace {

// Builds the core scene from the shipped first level, renamed as a tutorial, and checks which
// tutor comes up and how it treats taps. The first test runs without a data model: it waits for
// the tutor, saves the screenshot, then taps beside the lesson's tile and on it. The second hands
// the scene a Contexts and shows that the tutor then depends on the current profile's level, while
// levelIndex still picks the field.
TEST(CoreTutorialShot, LevelOneShowsItsTutorOnTheTopTileAndBlocksOtherTaps) {
    UITestBed bed;
    l10n::Localization strings;
    strings.LoadLocale("en", R"({"core": {"core.tutorial.1": "Tap a tile to send it to the tray"}})");
    strings.SelectLocale("en");
    // Installs a pointer to a local object, so it has to be cleared again before the test ends.
    ui::Strings(&strings);
    // The shipped first level, marked as a tutorial level.
    auto text = engine::AssetStore::Current().LoadText("levels/level_001.json");
    ASSERT_NE(text, nullptr);
    std::shared_ptr<Level> first = Level::FromJson(text->text());
    first->name_ = "Level 001 Tutorial";
    CodePack pack;
    // The same level fills both slots, so the lesson is played whichever of them the index picks.
    pack.levels = {first, first};
    DevoVarizSettingsSO settings;
    DevoVarizSceneOptions o;
    o.packs = &pack;
    o.settings = &settings;
    o.levelIndex = 1;
    o.seed = 2024;
    DevoVarizBehaviour* d = BuildDevoVarizScene(o);
    ASSERT_NE(d, nullptr);
    // tutorials() is tested first because it may still be null in the early frames; the wait gives
    // up after 600 steps.
    for (int i = 0; i < 600 && !(d->tutorials() && d->tutorials()->ShownTutor()); ++i) bed.Step();
    ASSERT_NE(d->tutorials()->ShownTutor(), nullptr);
    Tutorial* tutor = d->tutorials()->ShownTutor();
    EXPECT_EQ(tutor->gameObject()->name(), "1");
    // Lets the tutor finish appearing, so that the screenshot and the taps meet it fully shown.
    bed.Run(1.2f);
    ASSERT_TRUE(tutor->fullyShown());
    ASSERT_NE(d->mascot(), nullptr);

    const std::string dir = ScreensDir();
    EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, dir + "core_tutorial.png"));

    // A tap beside the lesson's tile does not reach the board; the tap on it does and closes it.
    Field& f = *d->field();
    // TileScreenPoint takes an index while GetTopTile gives a tile, hence the search; -1 means it
    // was not found.
    int top = -1;
    for (int i = 0; i < f.TileCount(); ++i)
        if (f.GetTile(i) == f.GetTopTile()) top = i;
    ASSERT_GE(top, 0);
    const engine::Vector2 tile = d->TileScreenPoint(top);
    bed.fx().Click(20.f, 20.f);
    bed.Step(4);
    EXPECT_EQ(f.Tray().DropTilesCount(), 0);
    bed.fx().Click(tile.x, tile.y);
    bed.Step(3);
    // Closing starts within these few frames, but the tutor stays the shown one until it is over,
    // so the final state is checked after a further 0.6 seconds.
    EXPECT_TRUE(tutor->closing());
    bed.Run(0.6f);
    EXPECT_EQ(f.Tray().DropTilesCount(), 1);
    EXPECT_EQ(d->tutorials()->ShownTutor(), nullptr);
    ui::Strings(nullptr);
}

TEST(CoreTutorialLevel, WithTheDataModelTheTutorIsThePlayersLevelsNotTheFields) {
    auto text = engine::AssetStore::Current().LoadText("levels/level_001.json");
    ASSERT_NE(text, nullptr);
    std::shared_ptr<Level> lesson = Level::FromJson(text->text());
    lesson->name_ = "Level 001 Tutorial";
    CodePack pack;
    pack.levels = {lesson, lesson, lesson};
    DevoVarizSettingsSO settings;
    struct Case {
        const char* what;
        bool profile;
        int permLevel;  // < 0: none
        const char* tutor;  // empty: none shows
    };
    // The first case sets the player's level to 2 against a levelIndex of 1, so a tutor chosen by
    // the field would be named "1" and fail. The other two lack a level for different reasons: no
    // current profile, or a current one with no level set.
    for (Case c : {Case{"the player's level 2", true, 2, "2"}, {"no current profile", false, -1, ""},
                   {"a profile without a level", true, -1, ""}}) {
        SCOPED_TRACE(c.what);
        Contexts contexts;  // outlives the world that holds the scene
        UITestBed bed;
        if (c.profile) {
            contexts.profile().isCurrent(true);
            if (c.permLevel >= 0) contexts.profile().currentEntity()->ReplacePermLevel(c.permLevel);
        }
        DevoVarizSceneOptions o;
        o.packs = &pack;
        o.settings = &settings;
        o.levelIndex = 1;  // the field plays the first lesson either way
        o.seed = 2024;
        o.contexts = &contexts;
        DevoVarizBehaviour* d = BuildDevoVarizScene(o);
        ASSERT_NE(d, nullptr);
        // Waits for the field and not for a tutor, since two of the cases never show one.
        for (int i = 0; i < 600 && !(d->field() && d->field()->IsActive() && d->field()->Tray().IsStaticAll()); ++i)
            bed.Step();
        // Gives a tutor time to come up, so that finding none means something.
        bed.Step(10);
        Tutorial* shown = d->tutorials()->ShownTutor();
        if (*c.tutor) {
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->gameObject()->name(), c.tutor);
        } else {
            EXPECT_EQ(shown, nullptr);
        }
        // The -1 that marks a case without a level is also the number the tutorials report for it.
        EXPECT_EQ(d->tutorials()->numLevel(), c.permLevel);
    }
}

}  // namespace
}  // namespace qb::testing
