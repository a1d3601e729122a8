// A player without hearts in the whole game: the play button on the map asks the lives popup
// instead of starting; a refill for diamonds starts the level. A replay after a loss in the core
// scene asks it too, and closing it there goes back to the map.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core_game/popups/core_popups.h"
#include "core_game/popups/more_lives_popup.h"
#include "core_game/scene/devovariz_scene.h"
#include "core_game/screen/core_screen_flow.h"
#include "economy/goods/goods_settings.h"
#include "model/manage/services.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/engine/render/text.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "tests/game/game_run.h"
#include "tests/game/scripted_player.h"
#include "tests/support/output_dir.h"
#include "ui/framework/ui_frame.h"
#include "ui/framework/ui_service.h"

namespace qb::testing {
namespace {

class NoHeartsTest : public GameRunTest {
protected:
    NoHeartsTest() : GameRunTest("qb_no_hearts") {}
    std::string MetaScene() { return Contexts::sharedInstance().profile().currentMetaScene().sceneName; }
    DevoVarizBehaviour* Core() { return engine::GameObject::FindObjectOfType<DevoVarizBehaviour>(); }
    bool PlaysLevel(int level) { return run->PlaysLevel(level, 900); }
    /// The lives popup once it has come in, as a player sees it before pressing.
    UIMoreLivesPopupController* LivesPopup() {
        UIMoreLivesPopupController* popup = nullptr;
        run->StepUntil([&] {
            popup = run->Window() == "MoreLivesPopup" ? engine::GameObject::FindObjectOfType<UIMoreLivesPopupController>() : nullptr;
            return popup && popup->IsVisible() && !popup->IsAnimated();
        }, 120);
        return popup && popup->IsVisible() ? popup : nullptr;
    }
    /// No hearts and no immortality.
    void Drain() {
        run->Current()->ReplaceHearts(0);
        if (run->Current()->hasImmortalityUntil()) run->Current()->RemoveImmortalityUntil();
    }
};

TEST_F(NoHeartsTest, PlayWithoutHeartsAsksForLivesAndARefillForDiamondsStartsTheLevel) {
    // A new player's first run starts level 1 and saves; the next run opens on the map.
    ASSERT_TRUE(PlaysLevel(1));
    ASSERT_TRUE(run->StepUntil([&] { return std::filesystem::exists(dataDir + "/profile.dat"); }, 600));
    run->engine.Step(10);
    run.reset();
    run.emplace(dataDir);
    ASSERT_TRUE(run->StepUntil(
        [&] { return !run->Scene().empty() && run->Scene() == MetaScene() && engine::GameObject::Find("Play"); }, 600))
        << "scene '" << run->Scene() << "'";
    run->engine.Step(5);
    const int price = EconomySettings::GoodsBalans().More_Lives().Amount();
    ASSERT_GT(price, 0);
    Drain();
    run->Current()->ReplaceDiamonds(price - 1);
    run->engine.Step(2);
    const int level = run->Current()->permLevel().value;

    auto* play = engine::GameObject::Find("Play")->GetComponent<engine::Button>();
    ASSERT_NE(play, nullptr);
    play->onClick().Invoke();
    UIMoreLivesPopupController* popup = LivesPopup();
    ASSERT_NE(popup, nullptr) << "window '" << run->Window() << "'";
    run->engine.Step(30);
    EXPECT_EQ(run->Scene(), MetaScene()) << "no level without a heart";
    // The top panel counts down to the next heart in place of the stars.
    IUIPanelController* top = ServicesInstance::UI()->ui()->GetPanel("TopPanel");
    ASSERT_NE(top, nullptr);
    engine::Transform* timer = top->screenObject()->transform()->Find("Band/Timer");
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->gameObject()->activeInHierarchy());
    EXPECT_FALSE(top->screenObject()->transform()->Find("Band/Stars")->gameObject()->activeInHierarchy());
    const std::string shown = timer->gameObject()->GetComponent<engine::Text>()->text();
    EXPECT_NE(shown.find('m'), std::string::npos) << shown;
    EXPECT_EQ(shown.find("TIME_"), std::string::npos) << shown;
    // The same time shows once in the top panel: the countdown under the hearts stands aside.
    auto heartsCountdown = [] {
        IUIPanelController* panel = ServicesInstance::UI()->ui()->GetPanel("TopPanel");
        engine::Transform* t = panel ? panel->screenObject()->transform()->Find("Band/HeartsTimer") : nullptr;
        return t ? t->gameObject()->GetComponent<engine::CanvasGroup>()->alpha() : -1.f;
    };
    EXPECT_EQ(heartsCountdown(), 0.f);
    EXPECT_TRUE(engine::SaveScreenshot(run->engine.world(), 540, 960, ScreensDir() + "/more_lives_top_timer.png"));

    // Too few diamonds: the shop comes up, nothing is spent; the popup is back once it closes.
    popup->UI_Refill();
    ASSERT_TRUE(run->StepUntil([&] { return run->Window() == "MarketWindow"; }, 120)) << "window '" << run->Window() << "'";
    EXPECT_EQ(run->Current()->diamonds().amount, price - 1);
    EXPECT_EQ(run->Scene(), MetaScene());
    ServicesInstance::UI()->ui()->CloseWindow("MarketWindow");
    popup = LivesPopup();
    ASSERT_NE(popup, nullptr) << "window '" << run->Window() << "'";

    run->Current()->ReplaceDiamonds(price + 5);
    popup->UI_Refill();
    ASSERT_TRUE(PlaysLevel(level)) << "scene '" << run->Scene() << "', window '" << run->Window() << "'";
    run->engine.Step(5);
    EXPECT_EQ(run->Current()->diamonds().amount, 5) << "paid once";
    EXPECT_EQ(run->Hearts(), EconomySettings::Profile().maxHearts() - 1) << "refilled, then one taken by the start";
    EXPECT_EQ(heartsCountdown(), 1.f) << "the countdown is back once the popup has gone";
}

TEST_F(NoHeartsTest, AReplayWithoutHeartsAfterALossAsksForLivesAndClosingItGoesBackToTheMap) {
    ASSERT_TRUE(PlaysLevel(1));
    ASSERT_TRUE(run->StepUntil([] { return TapFirstAvailable(); }, 600)) << "a first move";
    ASSERT_TRUE(run->StepUntil([&] { return Core()->field()->IsFirstMoveDone(); }, 300));
    Drain();
    run->engine.Step(2);

    Core()->flow()->ShowLevelLostPopup();
    UILevelLostPopupController* lost = nullptr;
    ASSERT_TRUE(run->StepUntil([&] {
        lost = run->Window() == "LevelLostPopup" ? engine::GameObject::FindObjectOfType<UILevelLostPopupController>() : nullptr;
        return lost && lost->IsVisible() && !lost->IsAnimated();
    }, 120)) << "window '" << run->Window() << "'";
    lost->UI_Replay();

    UIMoreLivesPopupController* popup = LivesPopup();
    ASSERT_NE(popup, nullptr) << "window '" << run->Window() << "', scene '" << run->Scene() << "'";
    EXPECT_EQ(run->Scene(), "DevoVariz");
    popup->UI_Close();
    EXPECT_TRUE(run->StepUntil([&] { return run->Scene() == MetaScene(); }, 600)) << "scene '" << run->Scene() << "'";
    run->engine.Step(10);
    EXPECT_EQ(run->Scene(), MetaScene());
    EXPECT_EQ(run->Hearts(), 0);
    // The map's opening dialogue may greet the player first; it is tapped through.
    EXPECT_TRUE(run->StepUntil([&] { return run->Window().empty(); }, 600)) << "window '" << run->Window() << "'";
}

}  // namespace
}  // namespace qb::testing
