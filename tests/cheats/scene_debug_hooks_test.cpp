// The core scene's debugging hooks (the developer's cheat panels call them), level-design mode
// and the back key, run headless with the UI frame and the data model.
#include <gtest/gtest.h>

#include <algorithm>

#include "board/framework/feature_queries.h"
#include "cheats/scene_debug_hooks.h"
#include "core_game/effects/cat_animations.h"
#include "core_game/effects/screen_effects.h"
#include "core_game/popups/core_popups.h"
#include "core_game/popups/popup_kit.h"
#include "core_game/scene/devovariz_scene.h"
#include "core_game/screen/core_cheat_panel.h"
#include "core_game/screen/profile_bridge.h"
#include "core_game/settings/devovariz_settings.h"
#include "levels/balance/level_design_mode.h"
#include "model/bot/ZRCRobotContext.h"
#include "model/bot/ZRCRobotEntity.h"
#include "model/bot/ZRCRobotEventSystems.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "platform/engine/assets.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/ui/rect_transform.h"
#include "services/service_interfaces.h"
#include "tests/app/app_fixture.h"
#include "tests/ui/ui_test_bed.h"
#include "ui/triggers/ui_systems.h"
#include "ui/framework/screen_ids.h"
#include "ui/framework/ui_builders.h"
#include "ui/framework/ui_settings.h"
#include "ui/widgets/control_widgets.h"

namespace qb::testing {
namespace {

using Move = ResultsComponent::Move;
using RobotState = StateComponent::State;

/// Stands in for the core cheat panel: a panel over its record and nothing else.
class FakeCheatCorePanel final : public PanelController<UICoreCheatPanelProperties> {
public:
    std::string TypeName() const override { return "FakeCheatCorePanel"; }
};

class DebugHooksTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallCoreSceneHooks();
        auto json = engine::AssetStore::Current().LoadJson("ui/ui_settings.json");
        ASSERT_TRUE(json.has_value());
        bed.settings = UISettings::FromJson(*json);
        packs = LevelPacksSO::LoadDefault();
        ASSERT_NE(packs, nullptr);
    }
    /// The scene on level 12 (past the tutorials; every HUD part shows).
    DevoVarizBehaviour* Build(int level = 12) {
        ui = &bed.Build();
        DevoVarizSceneOptions o;
        o.packs = packs.get();
        settings._automoveUnlockLevel = 1 << 20;  // tiles counted here: no automove joins them
        o.settings = &settings;
        o.levelIndex = level;
        o.seed = 2024;
        o.uiFrame = ui;
        o.contexts = &contexts;
        return BuildDevoVarizScene(o);
    }
    bool StepUntil(const std::function<bool()>& done, int limit = 60 * 30) {
        for (int i = 0; i < limit && !done(); ++i) bed.Step();
        return done();
    }
    bool StepUntilReady(DevoVarizBehaviour* d) {
        return StepUntil([d] { return d->field()->IsActive() && d->field()->Tray().IsStaticAll(); });
    }
    /// Available coloured tiles on the field, in list order.
    static std::vector<int> Free(const Field& f) {
        std::vector<int> out;
        for (int i = 0; i < f.TileCount(); ++i)
            if (f.GetTile(i)->activeSelf() && f.GetTile(i)->IsAvailable() && IsColored(*f.GetTile(i))) out.push_back(i);
        return out;
    }
    static int ActiveTiles(const Field& f) {
        int n = 0;
        for (int i = 0; i < f.TileCount(); ++i) n += f.GetTile(i)->activeSelf() ? 1 : 0;
        return n;
    }
    ManageEntity* WinIntent() {
        for (ManageEntity* e : contexts.manage().GetEntities())
            if (e->isLevelWinIntent()) return e;
        return nullptr;
    }
    ZRCRobotEntity* Robot() { return contexts.zRCRobot().GetEntityWithPlaygroundId(DevoVarizBehaviour::RobotPlaygroundID); }

    // The data, packs and settings outlive the world that holds the scene.
    Contexts contexts;
    std::unique_ptr<LevelPacksSO> packs;
    DevoVarizSettingsSO settings;
    UITestBed bed;
    UIFrame* ui = nullptr;
};

TEST_F(DebugHooksTest, EachHudSwitchFlipsItsOwnPartOfTheHud) {
    DevoVarizBehaviour* d = Build();
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(StepUntilReady(d));
    using engine::GameObject;
    GameObject* score = GameObject::Find("Score");
    GameObject* bar = GameObject::Find("StarsBarObject");
    GameObject* back = GameObject::Find("Back");
    GameObject* button = d->TutorTarget(ITutorialScene::Target::HintButton);
    ASSERT_TRUE(score && bar && back && button && d->mascot() && d->finger());
    // What each switch shows, read from the scene.
    const std::function<bool()> shown[5] = {
        [&] { return d->finger()->GetMode() == 1 && d->finger()->gameObject()->activeSelf(); },
        [&] { return button->activeSelf(); },
        [&] { return score->activeSelf(); },
        [&] { return bar->activeSelf() && d->mascot()->gameObject()->activeSelf(); },
        [&] { return back->activeSelf(); },
    };
    const bool atStart[5] = {false, true, true, true, true};
    const std::function<void()> toggle[5] = {[&] { d->Cheat_1(); }, [&] { d->Cheat_2(); }, [&] { d->Cheat_3(); },
                                             [&] { d->Cheat_4(); }, [&] { d->Cheat_5(); }};
    auto expectAll = [&](int flipped, const char* when) {
        for (int k = 0; k < 5; ++k) {
            const bool expected = atStart[k] != (k == flipped);
            EXPECT_EQ(shown[k](), expected) << "switch " << k + 1 << " " << when << " flipping " << flipped + 1;
            EXPECT_EQ(d->HudSwitch(k + 1), expected) << "switch " << k + 1 << " " << when;
        }
    };
    expectAll(-1, "at start");
    for (int n = 0; n < 5; ++n) {
        toggle[n]();
        bed.Step(2);  // the HUD's own pass must not undo the switch
        expectAll(n, "after one toggle");
        toggle[n]();
        bed.Step(2);
        expectAll(-1, "after two toggles");
    }
    // A hidden power-ups panel takes no clicks; shown again, its button takes the same click.
    const engine::Vector2 at = d->ButtonScreenPoint(2);
    auto* press = button->GetComponent<MyButton>();
    ASSERT_NE(press, nullptr);
    d->Cheat_2();
    bed.fx().Click(at.x, at.y);
    bed.Step(30);
    EXPECT_TRUE(d->powerUps().IsStaticAll());
    EXPECT_FLOAT_EQ(press->animationTime(), -1.f);
    EXPECT_TRUE(d->field()->IsActive());
    d->Cheat_2();
    bed.Step(2);
    bed.fx().MouseDown(at.x, at.y);
    bed.Step(5);
    EXPECT_GE(press->animationTime(), 0.f) << "the shown button is pressed";
    bed.fx().MouseUp(at.x + 200.f, at.y);
    bed.Step(30);
}

TEST_F(DebugHooksTest, TheScoreLineShowsLevelAndScoreBetweenTheMascotAndTheSettingsButton) {
    // A four-digit level with a four-digit score: about the widest line a level shows.
    DevoVarizBehaviour* d = Build(2000);
    ASSERT_TRUE(StepUntilReady(d));
    d->field()->AddScore(8888 - d->field()->Score(), Vec3(0.f, 0.f, 0.f), 0);
    bed.Step(2);
    EXPECT_EQ(d->scoreLine(), "Level 2000   8888");
    using engine::GameObject;
    GameObject* score = GameObject::Find("Score");
    GameObject* gear = GameObject::Find("SettingsButton");
    ASSERT_TRUE(score && gear && d->mascot());
    const float half = 0.5f * d->scoreLineWidth();
    ASSERT_GT(half, 0.f);
    const float x = score->transform()->position().x;
    auto* gearSr = gear->GetComponent<engine::SpriteRenderer>();
    const float gearLeft = gear->transform()->position().x - 0.5f * gearSr->sprite()->size().x * gear->transform()->localScale().x;
    const float mascotRight = d->mascot()->transform()->position().x + 0.4f;  // its collider's radius
    EXPECT_LT(x + half, gearLeft);
    EXPECT_GT(x - half, mascotRight);
}

TEST_F(DebugHooksTest, CheatWinEndsTheLevelWithTheStarsGiven) {
    DevoVarizBehaviour* d = Build();
    ASSERT_TRUE(StepUntilReady(d));
    d->Cheat_Win(2);
    ASSERT_TRUE(StepUntil([&] { return WinIntent() != nullptr; }));
    EXPECT_EQ(d->field()->HowManyStars(), 2);
    EXPECT_EQ(WinIntent()->stars().amount, 2);
    EXPECT_EQ(ActiveTiles(*d->field()), 0);
}

TEST_F(DebugHooksTest, CheatOneMoveMakesAHintMoveButNotWhileTheFieldAppears) {
    DevoVarizBehaviour* d = Build();
    bed.Step();
    ASSERT_TRUE(d->field()->IsAppearing());
    const int all = ActiveTiles(*d->field());
    d->Cheat_OneMove();
    ASSERT_TRUE(StepUntilReady(d));
    bed.Step(30);
    EXPECT_EQ(ActiveTiles(*d->field()), all);
    EXPECT_EQ(d->field()->Tray().DropTilesCount(), 0);

    d->Cheat_OneMove();
    bed.Step(5);
    const int taken = all - ActiveTiles(*d->field());
    EXPECT_GE(taken, 1);
    EXPECT_LE(taken, 3);  // one hint: at most a triple
    EXPECT_TRUE(d->powerUps().IsStaticAll());  // no button was used
}

TEST_F(DebugHooksTest, CheatRestartClosesTheWindowsAndPanelsAndPlaysAgain) {
    DevoVarizBehaviour* d = Build();
    ASSERT_TRUE(StepUntilReady(d));
    const int onField = ActiveTiles(*d->field());
    d->field()->Tap(TapMove::OnTile(Free(*d->field()).front()));
    bed.Step(10);
    ASSERT_EQ(d->field()->MovesMade(), 1);
    ASSERT_TRUE(d->flow()->ShowLevelWinPopup({}));
    d->flow()->ShowPausePopup();
    bed.Run(0.6f);
    ASSERT_TRUE(DevoVarizBehaviour::Paused);
    ASSERT_TRUE(ui->CurrentWindow().has_value());

    d->Cheat_Restart();
    EXPECT_FALSE(DevoVarizBehaviour::Paused);
    EXPECT_EQ(d->field()->MovesMade(), 0);
    bed.Run(1.f);
    EXPECT_FALSE(ui->CurrentWindow().has_value());
    EXPECT_FALSE(ui->IsPanelOpen("LevelCelebrationPopup", true));
    EXPECT_FALSE(DevoVarizBehaviour::Paused);
    ASSERT_TRUE(StepUntilReady(d));  // the new try plays
    EXPECT_EQ(ActiveTiles(*d->field()), onField);
}

TEST_F(DebugHooksTest, CheatRobotPlayHandsTheLevelAndTrayToANewRun) {
    DevoVarizBehaviour* d = Build();
    ASSERT_TRUE(StepUntilReady(d));
    const int taken = Free(*d->field()).front();
    d->field()->Tap(TapMove::OnTile(taken));
    bed.Step(10);
    ASSERT_TRUE(StepUntilReady(d));

    d->Cheat_RobotPlay();
    ZRCRobotEntity* first = Robot();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->hasState());
    EXPECT_EQ(first->state().value, RobotState::ReadyToPlay);
    ASSERT_TRUE(first->hasStateData());
    EXPECT_TRUE(first->stateData().value->removed()[taken]);
    ASSERT_TRUE(first->hasCollectorState());
    EXPECT_EQ(first->collectorState().value->TilesIndexes(), std::vector<int>{taken});
    ASSERT_TRUE(first->hasResultsListener());
    EXPECT_EQ(first->resultsListener().value, std::vector<IResultsListener*>{d});

    // Asked again, the old run goes and a new one takes its place.
    const int firstIndex = first->creationIndex();
    d->Cheat_RobotPlay();
    ZRCRobotEntity* second = Robot();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->creationIndex(), firstIndex);
    EXPECT_EQ(contexts.zRCRobot().count(), 1);
    EXPECT_EQ(second->resultsListener().value, std::vector<IResultsListener*>{d});

    // With robot moves queued, the hook drops them and leaves the run alone.
    d->field()->SetRobotPlay({Move{Free(*d->field()).front()}});
    d->Cheat_RobotPlay();
    EXPECT_FALSE(d->field()->HasRobotMoves());
    EXPECT_EQ(Robot(), second);
}

class RobotResultsTest : public DebugHooksTest, public ::testing::WithParamInterface<RobotState> {};

TEST_P(RobotResultsTest, OnlyAFinishedRunQueuesItsMovesAndOnlyThoseOnTilesStillOnTheField) {
    const bool finished = GetParam() == RobotState::Finished;
    DevoVarizBehaviour* d = Build();
    ASSERT_TRUE(StepUntilReady(d));
    const int gone = Free(*d->field()).front();
    d->field()->Tap(TapMove::OnTile(gone));
    bed.Step(10);
    ASSERT_TRUE(StepUntilReady(d));
    const std::vector<int> free = Free(*d->field());
    ASSERT_GE(free.size(), 2u);
    d->Cheat_RobotPlay();
    ZRCRobotEntity* e = Robot();
    ASSERT_NE(e, nullptr);

    // The solver's answer, delivered as the resident systems deliver it: a tile already taken
    // and an index past the field's list are dropped. The queue is a stack: the list's last
    // move is played first.
    ResultsEventSystem delivery(contexts);
    e->ReplaceState(GetParam());
    e->AddResults(ResultsComponent::Result::Win, {Move{free[1]}, Move{gone}, Move{100000}, Move{free[0]}}, 1234);
    delivery.Execute();

    EXPECT_EQ(Robot(), nullptr);  // the run is over either way
    EXPECT_EQ(contexts.zRCRobot().count(), 0);
    EXPECT_EQ(d->field()->HasRobotMoves(), finished);
    EXPECT_EQ(d->field()->RobotMovesLeft(), finished ? 2 : 0);
    StepUntil([&] { return !d->field()->HasRobotMoves(); }, 60 * 10);
    EXPECT_EQ(d->field()->GetTile(free[0])->activeSelf(), !finished);
    EXPECT_EQ(d->field()->GetTile(free[1])->activeSelf(), !finished);
    EXPECT_EQ(d->field()->MovesMade(), finished ? 3 : 1);
}

INSTANTIATE_TEST_SUITE_P(States, RobotResultsTest,
                         ::testing::Values(RobotState::Finished, RobotState::Playing, RobotState::Failed,
                                           RobotState::ReadyToPlay));

TEST_F(DebugHooksTest, ResultsForATryThatARestartReplacedAreDropped) {
    DevoVarizBehaviour* d = Build();
    ASSERT_TRUE(StepUntilReady(d));
    ResultsEventSystem delivery(contexts);
    d->Cheat_RobotPlay();
    ZRCRobotEntity* e = Robot();
    ASSERT_NE(e, nullptr);
    d->Manage("RestartLevel");
    ASSERT_TRUE(StepUntilReady(d));
    e->ReplaceState(RobotState::Finished);
    e->AddResults(ResultsComponent::Result::Win, {Move{Free(*d->field()).front()}}, 0);
    delivery.Execute();
    EXPECT_FALSE(d->field()->HasRobotMoves());
    EXPECT_EQ(Robot(), nullptr);
}

TEST_F(DebugHooksTest, ADestroyedSceneStopsListeningToItsRobotRun) {
    DevoVarizBehaviour* d = Build();
    ASSERT_TRUE(StepUntilReady(d));
    d->Cheat_RobotPlay();
    ZRCRobotEntity* e = Robot();
    ASSERT_NE(e, nullptr);
    bed.fx().Shutdown();  // the scene goes with the world
    EXPECT_FALSE(e->hasResultsListener());
}

TEST_F(DebugHooksTest, CheatSpacePausesAndResumesQueuedRobotMoves) {
    DevoVarizBehaviour* d = Build();
    ASSERT_TRUE(StepUntilReady(d));
    Field& f = *d->field();
    d->Cheat_Space();  // nothing queued: nothing starts
    EXPECT_FALSE(f.HasRobotMoves());
    EXPECT_FALSE(f.IsRobotPlay());
    const std::vector<int> free = Free(f);
    f.SetRobotPlay({Move{free[0]}});
    ASSERT_TRUE(f.IsRobotPlay());
    d->Cheat_Space();
    EXPECT_FALSE(f.IsRobotPlay());
    bed.Step(60);
    EXPECT_TRUE(f.GetTile(free[0])->activeSelf());  // paused: not played
    EXPECT_EQ(f.RobotMovesLeft(), 1);
    d->Cheat_Space();
    EXPECT_TRUE(f.IsRobotPlay());
    bed.Step(60);
    EXPECT_FALSE(f.GetTile(free[0])->activeSelf());
}

TEST_F(DebugHooksTest, ManageNextFrameRunsTheCommandTwoUnpausedFramesOn) {
    DevoVarizBehaviour* d = Build();
    ASSERT_TRUE(StepUntilReady(d));
    d->field()->Tap(TapMove::OnTile(Free(*d->field()).front()));
    bed.Step(10);
    ASSERT_EQ(d->field()->MovesMade(), 1);
    d->flow()->ShowPausePopup();
    ASSERT_TRUE(StepUntil([] { return DevoVarizBehaviour::Paused; }));
    d->ManageNextFrame("RestartLevel");
    bed.Run(1.f);  // a window holds the board: the counter waits
    EXPECT_EQ(d->field()->MovesMade(), 1);
    ui->CloseAllWindows(false);
    bed.Step();  // the driver sees the window gone and lets go of the board
    ASSERT_FALSE(DevoVarizBehaviour::Paused);
    EXPECT_EQ(d->field()->MovesMade(), 1);
    bed.Step();
    EXPECT_EQ(d->field()->MovesMade(), 1);
    bed.Step();
    EXPECT_EQ(d->field()->MovesMade(), 0);
}

// ---- level-design mode ----

class LevelDesignTest : public DebugHooksTest {
protected:
    // A game run earlier in the process has put the cheats' own panel in the default registry
    // under the panel's id, where it wins over the factory the settings name: for the test,
    // the settings' factory stands there instead, and the earlier one comes back after it
    // (without one, the settings' factory stays: it builds what they name anyway).
    void SetUp() override {
        DebugHooksTest::SetUp();
        ScreenFactoryRegistry& registry = ScreenFactoryRegistry::Default();
        ScreenSpec byId;
        byId.id = ScreenIds::CheatCorePanel;
        if (registry.Has(byId.id)) earlier_ = *registry.Find(byId);
        for (const ScreenSpec& s : bed.settings.screensToRegister)
            if (s.id == ScreenIds::CheatCorePanel) UseForCheatPanel(s.factory);
    }
    void TearDown() override {
        if (earlier_) ScreenFactoryRegistry::Default().Register(ScreenIds::CheatCorePanel, earlier_);
        DebugHooksTest::TearDown();
    }
    /// The panel's id built by the registry's factory `name`.
    static void UseForCheatPanel(const std::string& name) {
        ScreenFactoryRegistry& registry = ScreenFactoryRegistry::Default();
        ScreenSpec byName;
        byName.factory = name;
        const ScreenFactory* named = registry.Find(byName);
        ASSERT_NE(named, nullptr) << name;
        registry.Register(ScreenIds::CheatCorePanel, *named);
    }

    ScopedLevelDesignMode design_{true};

private:
    ScreenFactory earlier_;
};

class LevelDesignFallbackTest : public LevelDesignTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LevelDesignFallbackTest, WithoutTheCheatPanelTheUsualMenusRun) {
    // The shipped settings list a bare placeholder panel for it (true), or it is not listed.
    if (!GetParam()) {
        auto& specs = bed.settings.screensToRegister;
        specs.erase(std::remove_if(specs.begin(), specs.end(), [](const ScreenSpec& s) { return s.id == "CheatCorePanel"; }),
                    specs.end());
    }
    DevoVarizBehaviour* d = Build();
    ASSERT_TRUE(StepUntilReady(d));
    EXPECT_FALSE(d->LevelDesignPanelShown());
    d->Cheat_Win(3);
    EXPECT_TRUE(StepUntil([&] { return ui->IsPanelOpen("LevelCelebrationPopup", false); }));
    EXPECT_FALSE(ui->IsPanelOpen("CheatCorePanel", true));
    EXPECT_NE(WinIntent(), nullptr);
    d->Manage("LevelFailedMenu");
    bed.Run(0.5f);
    EXPECT_EQ(ui->CurrentWindow(), std::optional<std::string>("LevelCleanupPopup"));
}

INSTANTIATE_TEST_SUITE_P(PlaceholderOrAbsent, LevelDesignFallbackTest, ::testing::Bool());

TEST_F(LevelDesignTest, TheCheatPanelTakesThePlaceOfTheMenusAtTheEndOfALevel) {
    ScreenFactoryRegistry::Default().Register("FakeCheatCorePanel", [](const ScreenSpec& s, engine::Transform* p) -> IUIScreenController* {
        return popup_kit::Finish<FakeCheatCorePanel>(ui::StretchRect(s.id + "(Clone)", p), s);
    });
    UseForCheatPanel("FakeCheatCorePanel");
    DevoVarizBehaviour* d = Build();
    ASSERT_TRUE(StepUntilReady(d));
    d->Cheat_Win(3);
    ASSERT_TRUE(StepUntil([&] { return ui->IsPanelOpen("CheatCorePanel", false); }));
    auto* panel = dynamic_cast<FakeCheatCorePanel*>(ui->GetPanel("CheatCorePanel"));
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->Props(), nullptr);
    EXPECT_EQ(panel->Props()->GameManager.get(), d);
    bed.Run(1.f);
    EXPECT_FALSE(ui->IsPanelOpen("LevelCelebrationPopup", true));
    EXPECT_EQ(WinIntent(), nullptr);  // the level-win intent is not raised either

    // A loss too: no revive offer, no level-lost popup.
    d->Manage("LevelFailedMenu");
    bed.Run(0.5f);
    EXPECT_FALSE(ui->CurrentWindow().has_value());
    EXPECT_TRUE(ui->IsPanelOpen("CheatCorePanel", false));

    // The panel's restart goes through the driver it was given.
    panel->Props()->GameManager->Cheat_Restart();
    bed.Run(1.f);
    EXPECT_FALSE(ui->IsPanelOpen("CheatCorePanel", true));
    EXPECT_TRUE(StepUntilReady(d));
}

// ---- where the robot's results are delivered ----

class ResidentRobotResultsTest : public AppFixture {};

TEST_F(ResidentRobotResultsTest, TheRootControllersFrameDeliversTheRobotsResults) {
    struct Spy final : IResultsListener {
        std::vector<int> scores;
        void OnResults(ZRCRobotEntity*, const ResultsComponent::Result&, const std::vector<Move>&, int finalScore) override {
            scores.push_back(finalScore);
        }
    } spy;
    Boot();
    ZRCRobotEntity* e = contexts().zRCRobot().CreateEntity();
    e->AddResultsListener(&spy);
    e->AddResults(ResultsComponent::Result::Win, {Move{1}}, 77);
    Frames(1);
    EXPECT_EQ(spy.scores, std::vector<int>{77});
    e->RemoveResultsListener(&spy);
}

// ---- the profile bridge ----

TEST(ProfileBridgeTest, ReadsAndWritesTheCurrentProfilesLevelAndDiamonds) {
    Contexts contexts;
    ProfileBridge none(nullptr);
    EXPECT_EQ(none.debugCurrentLevel(), -1);
    EXPECT_EQ(none.DiamondsAmount(), 0);
    none.debugCurrentLevel(5);  // logged, nothing to write to

    ProfileBridge bridge(&contexts);
    EXPECT_EQ(bridge.debugCurrentLevel(), -1);  // no current profile yet
    EXPECT_EQ(bridge.DiamondsAmount(), 0);
    contexts.profile().isCurrent(true);
    ProfileEntity* current = contexts.profile().currentEntity();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(bridge.debugCurrentLevel(), -1);
    EXPECT_EQ(bridge.DiamondsAmount(), 0);
    bridge.debugCurrentLevel(17);
    ASSERT_TRUE(current->hasPermLevel());
    EXPECT_EQ(current->permLevel().value, 17);
    EXPECT_EQ(bridge.debugCurrentLevel(), 17);
    current->AddDiamonds(42);
    EXPECT_EQ(bridge.DiamondsAmount(), 42);
}

/// The game's input switch, as the input service holds it.
class SwitchInput final : public IInputService {
public:
    bool enabled() const override { return on; }
    void enabled(bool value) override { on = value; }
    bool on = true;
};

/// The back key through the UI's back-button system, as the core scene's frame runs it.
class BackKeyTest : public DebugHooksTest {
protected:
    void SetUp() override {
        DebugHooksTest::SetUp();
        d = Build();
        ASSERT_NE(d, nullptr);
        back = std::make_unique<UIBackButtonSystem>(contexts);
        back->Attach(ui);
        back->Activate();
        ASSERT_TRUE(StepUntilReady(d));
    }
    void TearDown() override {
        if (back) back->TearDown();
    }
    /// One frame's reading of the key, down or up: the scene reads it, the system acts on the
    /// requests, and the requests go (the manage cleanup). Answers the requests made.
    int Frame(bool down) {
        bed.fx().input().BeginFrame();
        bed.fx().input().FeedKey(engine::KeyCode::Escape, down);
        d->Update();
        back->Execute();
        int made = 0;
        for (ManageEntity* e : contexts.manage().GetEntities())
            if (e->hasUIBackButton()) {
                ++made;
                e->Destroy();
            }
        return made;
    }
    std::string Window() const { return ui->CurrentWindow().value_or(std::string()); }

    DevoVarizBehaviour* d = nullptr;
    std::unique_ptr<UIBackButtonSystem> back;
};

TEST_F(BackKeyTest, OnePressInPlayOpensThePausePopupOnce) {
    int shown = 0;
    const auto token = ui->WindowChange().Subscribe([&](IUIWindowController*, bool visible) { shown += visible ? 1 : 0; });
    EXPECT_EQ(Frame(true), 1);
    EXPECT_EQ(Frame(true), 0) << "a held key asks once";
    EXPECT_EQ(Frame(true), 0);
    bed.Run(0.6f);
    EXPECT_EQ(Window(), "PauseCorePopup");
    EXPECT_EQ(Frame(false), 0);
    // Under the popup (a window that locks input) the next press changes nothing.
    EXPECT_EQ(Frame(true), 1);
    bed.Run(0.6f);
    EXPECT_EQ(Window(), "PauseCorePopup");
    EXPECT_EQ(shown, 1) << "no second popup";
    ui->WindowChange().Unsubscribe(token);
}

TEST_F(BackKeyTest, NoPausePopupUnderALockingWindowNorDuringTheWinSequence) {
    // A tray tile's offer is up: the press is asked for and refused by the lock.
    Field& f = *d->field();
    f.Tap(TapMove::OnTile(Free(f).front()));
    ASSERT_TRUE(StepUntil([&] { return f.Tray().DropTilesCount() == 1 && f.Tray().IsStaticAll(); }));
    ASSERT_TRUE(d->OfferUndo(f.Tray().OwnedViews().front().get()));
    bed.Run(0.6f);
    ASSERT_EQ(Window(), "LevelUndoPopup");
    ASSERT_TRUE(f.IsActive()) << "the level is in play under the offer";
    EXPECT_EQ(Frame(true), 1);
    EXPECT_EQ(Frame(false), 0);
    bed.Run(0.6f);
    EXPECT_EQ(Window(), "LevelUndoPopup");
    ui->CloseAllWindows(true);
    bed.Run(0.6f);
    ASSERT_EQ(Window(), "");

    // The win sequence: no window yet, and still no pause popup.
    d->Cheat_Win(3);
    ASSERT_TRUE(StepUntil([&] { return !f.IsActive(); }));
    ASSERT_EQ(Window(), "");
    EXPECT_EQ(Frame(true), 1);
    EXPECT_EQ(Frame(false), 0);
    bed.Run(0.3f);
    EXPECT_NE(Window(), "PauseCorePopup");
}

TEST_F(BackKeyTest, WhileInputIsOffAHeldKeyAsksEveryFrame) {
    SwitchInput input;
    contexts.manage().SetInputService(&input);
    input.on = false;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Frame(true), 1) << "frame " << i;
    input.on = true;
    EXPECT_EQ(Frame(true), 1) << "the first frame back on still asks";
    EXPECT_EQ(Frame(true), 0) << "then the held key is marked";
    EXPECT_EQ(Frame(false), 0);
    contexts.manage().RemoveInputService();
}

}  // namespace
}  // namespace qb::testing
