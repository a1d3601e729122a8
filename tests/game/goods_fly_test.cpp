// In the whole game: the stars a won level pays fly from the celebration into the goods bar,
// whose counter stays on the old amount until the first star lands and then counts up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_game/settings/devovariz_settings.h"
#include "model/profile/ProfileEntity.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/engine/render/text.h"
#include "platform/engine/transform.h"
#include "tests/game/game_run.h"
#include "tests/support/output_dir.h"
#include "ui/goods/goods_counters.h"

namespace qb::testing {
namespace {

class GoodsFlyGameTest : public GameDataTest {
protected:
    static int DropPieces() {
        engine::GameObject* panel = engine::GameObject::Find("EffectsPanel(Clone)");
        if (!panel) return 0;
        int n = 0;
        engine::Transform* t = panel->transform();
        for (int i = 0; i < t->childCount(); ++i)
            if (t->GetChild(i)->gameObject()->name() == "DropPiece") ++n;
        return n;
    }
};

TEST_F(GoodsFlyGameTest, AWonLevelsStarsFlyIntoTheGoodsBarAndItsCounterTicksUp) {
    const int level = DevoVarizSettingsSO::LoadDefault().minLevelForStarsAndDiamondsReward();
    // The first level of a new player (level-design mode would end it on the core cheat panel).
    GameRun run(dataDir);
    run.pressCelebrationContinue = false;
    ASSERT_TRUE(run.PlaysLevel(1)) << "window '" << run.Window() << "'";
    // A player who has come this far: the level pays stars.
    run.Current()->ReplacePermLevel(level);
    ASSERT_TRUE(run.WinLevel(true));
    const int before = run.Current()->hasStars() ? run.Current()->stars().amount : 0;

    StarsCountController* counter = nullptr;
    ASSERT_TRUE(run.StepUntil([&] {
        counter = engine::GameObject::FindObjectOfType<StarsCountController>();
        return counter && DropPieces() > 0;
    }, 1500)) << "stars take off towards the goods bar";
    const int after = run.Current()->stars().amount;
    ASSERT_GT(after, before) << "the level paid stars";
    auto shown = [&] {
        const std::string text = counter->textLabel->text();
        const std::size_t space = text.find(' ');
        return space == std::string::npos ? -1 : std::atoi(text.c_str() + space + 1);
    };
    run.engine.Step(1);
    EXPECT_EQ(shown(), before) << "the counter waits for the stars: " << counter->textLabel->text();
    std::vector<int> seen{shown()};
    bool shot = false;
    ASSERT_TRUE(run.StepUntil([&] {
        if (!shot && DropPieces() > 0 && run.steps % 20 == 0) {
            shot = engine::SaveScreenshot(run.engine.world(), 540, 960, ScreensDir() + "/goods_stars_flying.png");
        }
        if (shown() != seen.back()) seen.push_back(shown());
        return DropPieces() == 0 && shown() == after;
    }, 600)) << "shows " << shown() << " of " << after;
    EXPECT_TRUE(shot);
    EXPECT_EQ(seen.front(), before);
    EXPECT_EQ(seen.back(), after);
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]) << "it only counts up";

    // Continue, pressed where it is, closes the celebration and the goods bar with it.
    ASSERT_TRUE(run.StepUntil([&] { return run.CelebrationContinueUp() != nullptr; }, 600));
    ASSERT_TRUE(run.ClickUI(run.CelebrationContinueUp(), "Frame/ContinueButton"));
    ASSERT_TRUE(run.StepUntil([&] { return !run.CelebrationUp(); }, 300));
}

}  // namespace
}  // namespace qb::testing
