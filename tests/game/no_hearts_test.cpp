// A player without hearts in the whole game: the play button on the map asks the lives popup
// instead of starting; a refill for diamonds starts the level. A replay after a loss in the core
// scene asks it too, and closing it there goes back to the map.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/application/application_service.h"
#include "core/base/log.h"
#include "core_game/popups/core_popups.h"
#include "core_game/popups/more_lives_popup.h"
#include "core_game/scene/devovariz_scene.h"
#include "core_game/screen/core_screen_flow.h"
#include "economy/goods/goods_settings.h"
#include "game/game.h"
#include "model/manage/services.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui/button.h"
#include "tests/app/app_fixture.h"
#include "tests/game/scripted_player.h"
#include "ui/framework/ui_frame.h"
#include "ui/framework/ui_service.h"

namespace qb::testing {
namespace {

class NoHeartsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(std::getenv("QB_LOG") == nullptr);
        char pattern[] = "/tmp/qb_no_hearts_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dataDir = pattern;
        Start();
    }
    void TearDown() override {
        Stop();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
        Log::SetQuiet(false);
    }
    /// A run of the game on the test's data folder.
    void Start() {
        engine::EngineSettings s;
        s.headless = true;
        s.dataDir = dataDir;
        fx = std::make_unique<engine::HeadlessFixture>(s);
        ResetFrame({"--levelseed", "12345"}, dataDir);
        Game::Install(fx->engine(), {"--levelseed", "12345"});
    }
    void Stop() {
        if (!fx) return;
        if (RootController::HasInstance()) RootController::Instance().TearDown();
        fx->Shutdown();
        RootController::Destroy();
        Game::Reset();
        ResetFrame();
        fx.reset();
    }
    template <class F>
    bool StepUntil(F done, int frames) {
        for (int i = 0; i < frames && !done(); ++i) fx->Step();
        return done();
    }
    ProfileEntity* Current() { return Contexts::sharedInstance().profile().currentEntity(); }
    int Hearts() { return Current()->hasHearts() ? Current()->hearts().amount : -1; }
    std::string Scene() {
        IApplicationService* app = ServicesInstance::Application();
        return app ? app->CurrentScene() : std::string();
    }
    std::string MetaScene() { return Contexts::sharedInstance().profile().currentMetaScene().sceneName; }
    std::string Window() {
        IUIService* ui = ServicesInstance::UI();
        IUIFrame* frame = ui ? ui->ui() : nullptr;
        return frame ? frame->CurrentWindow().value_or(std::string()) : std::string();
    }
    DevoVarizBehaviour* Core() { return engine::GameObject::FindObjectOfType<DevoVarizBehaviour>(); }
    bool PlaysLevel(int level) {
        return StepUntil([&] { return Scene() == "DevoVariz" && CoreFieldLevel() == level && !CoreFieldWon(); }, 900);
    }
    /// The lives popup once it has come in, as a player sees it before pressing.
    UIMoreLivesPopupController* LivesPopup() {
        UIMoreLivesPopupController* popup = nullptr;
        StepUntil([&] {
            popup = Window() == "MoreLivesPopup" ? engine::GameObject::FindObjectOfType<UIMoreLivesPopupController>() : nullptr;
            return popup && popup->IsVisible() && !popup->IsAnimated();
        }, 120);
        return popup && popup->IsVisible() ? popup : nullptr;
    }
    /// No hearts and no immortality.
    void Drain() {
        Current()->ReplaceHearts(0);
        if (Current()->hasImmortalityUntil()) Current()->RemoveImmortalityUntil();
    }

    std::string dataDir;
    std::unique_ptr<engine::HeadlessFixture> fx;
};

TEST_F(NoHeartsTest, PlayWithoutHeartsAsksForLivesAndARefillForDiamondsStartsTheLevel) {
    // A new player's first run starts level 1 and saves; the next run opens on the map.
    ASSERT_TRUE(PlaysLevel(1));
    ASSERT_TRUE(StepUntil([&] { return std::filesystem::exists(dataDir + "/profile.dat"); }, 600));
    fx->Step(10);
    Stop();
    Start();
    ASSERT_TRUE(StepUntil([&] { return !Scene().empty() && Scene() == MetaScene() && engine::GameObject::Find("Play"); }, 600))
        << "scene '" << Scene() << "'";
    fx->Step(5);
    const int price = EconomySettings::GoodsBalans().More_Lives().Amount();
    ASSERT_GT(price, 0);
    Drain();
    Current()->ReplaceDiamonds(price - 1);
    fx->Step(2);
    const int level = Current()->permLevel().value;

    auto* play = engine::GameObject::Find("Play")->GetComponent<engine::Button>();
    ASSERT_NE(play, nullptr);
    play->onClick().Invoke();
    UIMoreLivesPopupController* popup = LivesPopup();
    ASSERT_NE(popup, nullptr) << "window '" << Window() << "'";
    fx->Step(30);
    EXPECT_EQ(Scene(), MetaScene()) << "no level without a heart";

    // Too few diamonds: the shop comes up, nothing is spent; the popup is back once it closes.
    popup->UI_Refill();
    ASSERT_TRUE(StepUntil([&] { return Window() == "MarketWindow"; }, 120)) << "window '" << Window() << "'";
    EXPECT_EQ(Current()->diamonds().amount, price - 1);
    EXPECT_EQ(Scene(), MetaScene());
    ServicesInstance::UI()->ui()->CloseWindow("MarketWindow");
    popup = LivesPopup();
    ASSERT_NE(popup, nullptr) << "window '" << Window() << "'";

    Current()->ReplaceDiamonds(price + 5);
    popup->UI_Refill();
    ASSERT_TRUE(PlaysLevel(level)) << "scene '" << Scene() << "', window '" << Window() << "'";
    fx->Step(5);
    EXPECT_EQ(Current()->diamonds().amount, 5) << "paid once";
    EXPECT_EQ(Hearts(), EconomySettings::Profile().maxHearts() - 1) << "refilled, then one taken by the start";
}

TEST_F(NoHeartsTest, AReplayWithoutHeartsAfterALossAsksForLivesAndClosingItGoesBackToTheMap) {
    ASSERT_TRUE(PlaysLevel(1));
    ASSERT_TRUE(StepUntil([] { return TapFirstAvailable(); }, 600)) << "a first move";
    ASSERT_TRUE(StepUntil([&] { return Core()->field()->IsFirstMoveDone(); }, 300));
    Drain();
    fx->Step(2);

    Core()->flow()->ShowLevelLostPopup();
    UILevelLostPopupController* lost = nullptr;
    ASSERT_TRUE(StepUntil([&] {
        lost = Window() == "LevelLostPopup" ? engine::GameObject::FindObjectOfType<UILevelLostPopupController>() : nullptr;
        return lost && lost->IsVisible() && !lost->IsAnimated();
    }, 120)) << "window '" << Window() << "'";
    lost->UI_Replay();

    UIMoreLivesPopupController* popup = LivesPopup();
    ASSERT_NE(popup, nullptr) << "window '" << Window() << "', scene '" << Scene() << "'";
    EXPECT_EQ(Scene(), "DevoVariz");
    popup->UI_Close();
    EXPECT_TRUE(StepUntil([&] { return Scene() == MetaScene(); }, 600)) << "scene '" << Scene() << "'";
    fx->Step(10);
    EXPECT_EQ(Scene(), MetaScene());
    EXPECT_EQ(Hearts(), 0);
    EXPECT_EQ(Window(), "");
}

}  // namespace
}  // namespace qb::testing
