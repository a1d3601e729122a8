// The cheats in the real game: F1 opens the cheat panel over the level in play, its buttons act
// on the core scene, and in level-design mode ("--levelindex") the level ends on the core cheat
// panel instead of the usual menus.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "cheats/cheat_panel.h"
#include "cheats/core_cheat_panel.h"
#include "cheats/debug_objects.h"
#include "core_game/field/field.h"
#include "core_game/scene/devovariz_scene.h"
#include "core_game/scene/score_counter.h"
#include "core/time/clock.h"
#include "platform/engine/debug_lines.h"
#include "platform/engine/render/camera.h"
#include "levels/structure/level_structure_data.h"
#include "meta/data/builder_data.h"
#include "meta/dialogues/dialogue_window.h"
#include "platform/engine/input.h"
#include "platform/engine/render/text.h"
#include "ui/framework/small_screens.h"
#include "platform/engine/render/scene_renderer.h"
#include "tests/support/output_dir.h"
#include "tests/game/game_run.h"

namespace qb::testing {
namespace {

using CheatsGameTest = GameDataTest;

IUIFrame* Frame() {
    IUIService* ui = ServicesInstance::UI();
    return ui ? ui->ui() : nullptr;
}

/// The panel `id` once it is up and has come in, else null.
IUIScreenController* PanelUp(const std::string& id) {
    IUIFrame* frame = Frame();
    IUIScreenController* p = frame ? frame->GetPanel(id) : nullptr;
    return p && p->IsVisible() && !p->IsAnimated() ? p : nullptr;
}

/// F1 pressed, as a developer does, until the cheat panel is up.
IUIScreenController* OpenCheats(GameRun& run) {
    run.engine.PressKey(engine::KeyCode::F1);
    IUIScreenController* panel = nullptr;
    run.StepUntil([&] { return (panel = PanelUp(UICheatPanelController::kScreenId)) != nullptr; }, 120);
    return panel;
}

/// The level `level` in play with its field up and taking taps.
DevoVarizBehaviour* PlayReady(GameRun& run, int level) {
    // An offer that pops up on the way sits under the cheat panel: the panel is closed first.
    if (IUIScreenController* panel = PanelUp(UICheatPanelController::kScreenId)) {
        run.StepUntil([&] { return CoreFieldLevel() == level || !run.Window().empty(); }, 300);
        if (!run.Window().empty()) run.ClickUI(panel->screenObject()->transform(), "Close");
    }
    if (!run.PlaysLevel(level)) return nullptr;
    auto* core = engine::GameObject::FindObjectOfType<DevoVarizBehaviour>();
    if (!core || !run.StepUntil([&] { return core->field()->IsActive() && core->field()->Tray().IsStaticAll(); }, 600))
        return nullptr;
    return core;
}

bool Press(GameRun& run, const std::string& button) {
    IUIScreenController* panel = PanelUp(UICheatPanelController::kScreenId);
    if (!panel) panel = OpenCheats(run);
    if (!panel || !run.ClickUI(panel->screenObject()->transform(), button)) return false;
    run.StepUntil([] { return false; }, 40);
    return true;
}

/// A button of the panel's second page: the page is turned first.
bool PressOnSecondPage(GameRun& run, const std::string& button) {
    IUIScreenController* panel = PanelUp(UICheatPanelController::kScreenId);
    auto* cheats = panel ? dynamic_cast<UICheatPanelController*>(panel) : nullptr;
    if (!(cheats && cheats->page() == 1) && !Press(run, "MorePage")) return false;
    return Press(run, button);
}

/// Levels won from the panel until the map shows with no window over it.
bool ReachMap(GameRun& run) {
    auto onMap = [&] { return run.Scene().rfind("Builder", 0) == 0 && run.Window().empty(); };
    for (int level = 1; level <= 10 && !onMap(); ++level) {
        if (!PlayReady(run, level) || !Press(run, "Win3")) return false;
        if (!run.StepUntil([&] { return onMap() || CoreFieldLevel() == level + 1; }, 1500)) return false;
    }
    if (!run.StepUntil(onMap, 900)) return false;
    run.StepUntil([] { return false; }, 30);
    return true;
}

TEST_F(CheatsGameTest, ThePanelOverTheFieldBlocksItsTapsAndHidingTheUILeavesTheFieldPlayable) {
    GameRun run(dataDir);
    DevoVarizBehaviour* core = PlayReady(run, 1);
    ASSERT_NE(core, nullptr);
    const int depth = core->field()->tapZone().depth();
    ASSERT_FALSE(core->field()->tapZone().IsVoid());

    ASSERT_NE(OpenCheats(run), nullptr);
    EXPECT_TRUE(core->field()->tapZone().IsVoid());
    // Hiding the UI, then showing it, each closes the panel: the field takes taps again.
    for (const char* button : {"HideUI", "ShowUI", "Close"}) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(Press(run, button));
        EXPECT_FALSE(PanelUp(UICheatPanelController::kScreenId));
        EXPECT_EQ(core->field()->tapZone().depth(), depth);
        EXPECT_FALSE(core->field()->tapZone().IsVoid());
    }
    // F1 again closes it as well.
    ASSERT_NE(OpenCheats(run), nullptr);
    run.engine.PressKey(engine::KeyCode::F1);
    run.StepUntil([] { return false; }, 40);
    EXPECT_FALSE(PanelUp(UICheatPanelController::kScreenId));
    EXPECT_EQ(core->field()->tapZone().depth(), depth);
}

TEST_F(CheatsGameTest, TheHudSwitchesAndTheWinButtonActOnTheLevelInPlay) {
    GameRun run(dataDir);
    DevoVarizBehaviour* core = PlayReady(run, 1);
    ASSERT_NE(core, nullptr);
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        const bool before = core->HudSwitch(n);
        ASSERT_TRUE(Press(run, "Cheat" + std::to_string(n)));
        EXPECT_NE(core->HudSwitch(n), before);
        // The panel stays for the next switch.
        EXPECT_TRUE(PanelUp(UICheatPanelController::kScreenId));
    }
    const int level = run.Level();
    ASSERT_TRUE(Press(run, "Win2"));
    EXPECT_FALSE(PanelUp(UICheatPanelController::kScreenId));
    // Won: the game goes on to the next level.
    EXPECT_TRUE(run.PlaysLevel(level + 1, 1200));
}

TEST_F(CheatsGameTest, RobotPlayFromThePanelSolvesTheLevelInPlayAndTapsItToTheWin) {
    GameRun run(dataDir);
    DevoVarizBehaviour* core = PlayReady(run, 1);
    ASSERT_NE(core, nullptr);
    const int level = run.Level();
    ASSERT_TRUE(Press(run, "RobotPlay"));
    EXPECT_FALSE(PanelUp(UICheatPanelController::kScreenId)) << "the panel makes way for the replay";
    // The solver's line reaches the field, which plays it tile by tile to the win.
    EXPECT_TRUE(run.StepUntil([&] { return core->field()->HasRobotMoves(); }, 600));
    EXPECT_TRUE(run.PlaysLevel(level + 1, 3000));
}

// The temporary folder the dump writes into, pointed at the test's own for a scope.
class ScopedTempDir {
public:
    explicit ScopedTempDir(const std::string& dir) {
        if (const char* old = std::getenv("TMPDIR")) old_ = old;
        setenv("TMPDIR", dir.c_str(), 1);
    }
    ~ScopedTempDir() {
        if (old_) setenv("TMPDIR", old_->c_str(), 1);
        else unsetenv("TMPDIR");
    }

private:
    std::optional<std::string> old_;
};

TEST_F(CheatsGameTest, TheLevelGraphButtonWritesTheLevelsGraphAndItsRebuiltCopyAndNamesThemInTheLog) {
    GameRun run(dataDir, "12345", {"--levelindex", "16"});
    DevoVarizBehaviour* core = PlayReady(run, 16);
    ASSERT_NE(core, nullptr);
    const std::string dir = OutputDir("structure_dump");
    std::filesystem::remove_all(std::filesystem::path(dir) / "zrdots");
    const std::filesystem::path dot = std::filesystem::path(dir) / "zrdots" / "zrcrobot.level16.dot";
    const std::filesystem::path copy = std::filesystem::path(dir) / "zrdots" / "zrcrobot.level16.structure.json";
    {
        ScopedTempDir temp(dir);
        LogCapture log;
        ASSERT_TRUE(Press(run, "StructureDump"));
        EXPECT_TRUE(log.Contains("level structure graph written to " + dot.string()));
        EXPECT_TRUE(log.Contains(copy.string()));
    }
    std::ifstream in(dot);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.rfind("digraph", 0), 0u) << text.substr(0, 40);
    EXPECT_NE(text.find("root"), std::string::npos);
    EXPECT_NE(text.find("xlabel=\"#0\""), std::string::npos);
    std::ifstream copyIn(copy);
    const std::string json((std::istreambuf_iterator<char>(copyIn)), std::istreambuf_iterator<char>());
    const SerializeCopycat stored = SerializeCopycat::FromJson(json);
    EXPECT_EQ(stored.removed.size(), static_cast<std::size_t>(core->field()->TileCount()));
    EXPECT_EQ(stored.nodes.size(), stored.removed.size());

    // A temporary folder that cannot be written: logged, and the level plays on.
    const std::string blocked = dir + "not_a_folder";
    std::ofstream(blocked) << "x";
    {
        ScopedTempDir temp(blocked);
        LogCapture log;
        ASSERT_TRUE(Press(run, "StructureDump"));
        EXPECT_TRUE(log.Contains("the level structure dump failed"));
        EXPECT_FALSE(log.Contains("feature descriptions"));
    }
    EXPECT_TRUE(run.StepUntil([&] { return core->field()->IsActive(); }, 300));
}

TEST_F(CheatsGameTest, TheDialogueButtonShowsTheGamesFirstDialogueInItsWindow) {
    GameRun run(dataDir);
    ASSERT_NE(PlayReady(run, 1), nullptr);
    ASSERT_TRUE(Press(run, "Dialogue"));
    EXPECT_FALSE(PanelUp(UICheatPanelController::kScreenId));
    ASSERT_TRUE(run.StepUntil([&] { return run.Window() == "DialogueWindow"; }, 300)) << run.Window();
    auto* window = engine::GameObject::FindObjectOfType<UIDialogueWindowController>();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->data(), nullptr);
    EXPECT_EQ(window->data()->id, DialogueSettings::Current()->dialogues().front()->id);
}

// The message box through the trigger queue: it opens over a blurred board with its text and
// its buttons' texts, its OK runs its action, and the message queued behind it follows once it
// has closed; that one's No closes it too.
TEST_F(CheatsGameTest, TheMessageBoxOpensFromTheQueueItsOkRunsItsActionAndTheNextMessageFollows) {
    GameRun run(dataDir);
    ASSERT_NE(PlayReady(run, 1), nullptr);
    std::vector<std::string> accepted;
    Log::Sink old = Log::SetSink([&](LogLevel, std::string_view tag, std::string_view message) {
        if (tag == "Cheats") accepted.emplace_back(message);
    });
    auto box = [&]() -> MessageBoxWindow* {
        MessageBoxWindow* w = nullptr;
        run.StepUntil([&] {
            w = engine::GameObject::FindObjectOfType<MessageBoxWindow>();
            return w && w->IsVisible() && !w->IsAnimated() && run.Window() == "MessageBox";
        }, 300);
        return w && w->IsVisible() && !w->IsAnimated() ? w : nullptr;
    };
    auto text = [](MessageBoxWindow* w, const std::string& path) {
        engine::Transform* t = w->transform()->Find(path);
        auto* label = t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
        return label ? label->text() : std::string("<none>");
    };
    ASSERT_TRUE(Press(run, "MessageBox"));
    MessageBoxWindow* first = box();
    ASSERT_NE(first, nullptr) << "window '" << run.Window() << "'";
    EXPECT_FALSE(PanelUp(UICheatPanelController::kScreenId)) << "the panel made way";
    EXPECT_EQ(text(first, "Frame/ScrollArea/Text"), CheatText("cheats.debug.messageBoxText"));
    EXPECT_EQ(text(first, "Frame/YesButton/Label"), "OK");
    EXPECT_EQ(text(first, "Frame/NoButton/Label"), "No");
    EXPECT_TRUE(engine::SaveScreenshot(run.engine.world(), 540, 960, ScreensDir() + "/message_box.png"));
    ASSERT_TRUE(run.ClickUI(first, "Frame/YesButton"));
    // The next message pops in: it grows from a little smaller to its full size.
    float smallest = 1.f;
    run.StepUntil([&] {
        auto* w = engine::GameObject::FindObjectOfType<MessageBoxWindow>();
        if (w && w->IsAnimated()) smallest = std::min(smallest, w->transform()->localScale().x);
        return w && w->IsVisible() && !w->IsAnimated() && w->Props() && w->Props()->text == CheatText("cheats.debug.messageBoxAfter");
    }, 300);
    EXPECT_EQ(accepted, std::vector<std::string>{"the message box was accepted"});

    MessageBoxWindow* second = box();
    ASSERT_NE(second, nullptr) << "the queued message follows";
    EXPECT_LT(smallest, 0.95f) << "it popped in";
    EXPECT_FLOAT_EQ(second->transform()->localScale().x, 1.f);
    EXPECT_EQ(text(second, "Frame/ScrollArea/Text"), CheatText("cheats.debug.messageBoxAfter"));
    ASSERT_TRUE(run.ClickUI(second, "Frame/NoButton"));
    ASSERT_TRUE(run.StepUntil([&] { return run.Window().empty(); }, 120));
    Log::SetSink(old);
    EXPECT_EQ(accepted.size(), 1u) << "No runs no accept";
}

TEST_F(CheatsGameTest, InLevelDesignModeTheLevelEndsOnTheCoreCheatPanelWhoseRestartPlaysItAgain) {
    GameRun run(dataDir, "12345", {"--levelindex", "3"});
    ASSERT_NE(PlayReady(run, 3), nullptr);
    ASSERT_TRUE(Press(run, "Win3"));
    IUIScreenController* panel = nullptr;
    ASSERT_TRUE(run.StepUntil([&] { return (panel = PanelUp(UICoreCheatPanelController::kScreenId)) != nullptr; }, 1200));
    EXPECT_EQ(run.Window(), "");  // in place of the usual end-of-level menus
    engine::Transform* done = panel->screenObject()->transform()->Find("Frame/Done");
    ASSERT_NE(done, nullptr);
    const std::string figures = done->gameObject()->GetComponent<engine::Text>()->text();
    EXPECT_EQ(figures.find("{"), std::string::npos) << figures;
    EXPECT_TRUE(engine::SaveScreenshot(run.engine.world(), 540, 960, ScreensDir() + "core_cheat_panel.png"));

    ASSERT_TRUE(run.ClickUI(panel->screenObject()->transform(), "Frame/RestartButton"));
    EXPECT_NE(PlayReady(run, 3), nullptr);
    EXPECT_FALSE(PanelUp(UICoreCheatPanelController::kScreenId));
}

TEST_F(CheatsGameTest, LevelStepsInTheCoreSceneMoveTheLevelByExactlyOne) {
    // Below the race's first level: a step there would go by the map to introduce the race.
    GameRun run(dataDir);
    ASSERT_NE(PlayReady(run, 1), nullptr);
    ASSERT_TRUE(Press(run, "NextLevel"));
    ASSERT_NE(PlayReady(run, 2), nullptr);
    EXPECT_EQ(run.Level(), 2);
    ASSERT_TRUE(Press(run, "PrevLevel"));
    ASSERT_NE(PlayReady(run, 1), nullptr);
    EXPECT_EQ(run.Level(), 1);
    ASSERT_TRUE(Press(run, "NextLevel"));
    ASSERT_NE(PlayReady(run, 2), nullptr);
    EXPECT_EQ(run.Level(), 2);
}

TEST_F(CheatsGameTest, WinsFromThePanelLeadToTheMapWhereBuySkinsBuysOneSkinOfEveryBuildingButTheLast) {
    GameRun run(dataDir);
    auto onMap = [&] { return run.Scene().rfind("Builder", 0) == 0 && run.Window().empty(); };
    for (int level = 1; level <= 10 && !onMap(); ++level) {
        ASSERT_NE(PlayReady(run, level), nullptr) << "level " << level;
        ASSERT_TRUE(Press(run, "Win3"));
        ASSERT_TRUE(run.StepUntil([&] { return onMap() || CoreFieldLevel() == level + 1; }, 1500));
    }
    ASSERT_TRUE(run.StepUntil(onMap, 900)) << run.Scene() << " " << run.Window();
    run.StepUntil([] { return false; }, 30);
    ProfileContext& profile = Contexts::sharedInstance().profile();
    const std::vector<PropertyCache>* buildings =
        MetaBuilderSettings::Current()->getPropertiesCache(profile.currentMetaScene().sceneName);
    ASSERT_TRUE(buildings && buildings->size() >= 2);
    std::vector<std::optional<SkinSet>> before;
    for (const PropertyCache& p : *buildings) {
        ProfileEntity* e = profile.GetEntityWithPermProperty(p.propertyId);
        before.push_back(e && e->hasPermUpgrade() ? e->permUpgrade().boughtSkins : std::nullopt);
    }

    ASSERT_TRUE(Press(run, "BuyAll"));
    for (std::size_t i = 0; i < buildings->size(); ++i) {
        const PropertyCache& p = (*buildings)[i];
        SCOPED_TRACE(p.propertyId.ToString());
        ProfileEntity* e = profile.GetEntityWithPermProperty(p.propertyId);
        const int skins = static_cast<int>(p.skinPrices.size());
        const int had = before[i] ? before[i]->Count() : 0;
        const int has = e && e->hasPermUpgrade() && e->permUpgrade().boughtSkins ? e->permUpgrade().boughtSkins->Count() : 0;
        if (i + 1 == buildings->size()) {
            EXPECT_EQ(has, had);
        } else {
            EXPECT_EQ(has, std::min(had + 1, skins));
            if (had < skins) {
                EXPECT_EQ(e->permUpgrade().skinId, p.skinPrices[static_cast<std::size_t>(had)].skinId);
            }
        }
    }
}

TEST_F(CheatsGameTest, TheScoreCounterTextShowsWithThePanelAndAfterShowUIStaysWhenItHides) {
    UICheatPanelController::_tmScoreCounterForceShow = false;  // one for all panels: as a new game has it
    GameRun run(dataDir);
    DevoVarizBehaviour* core = PlayReady(run, 1);
    ASSERT_NE(core, nullptr);
    const std::vector<ScoreCounter*> counters = engine::GameObject::FindObjectsOfType<ScoreCounter>(true);
    ASSERT_EQ(counters.size(), 1u);
    engine::GameObject* text = counters.front()->textObject();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(counters.front()->text().rfind("Level 1: ", 0), 0u) << counters.front()->text();
    EXPECT_FALSE(text->activeSelf()) << "a developer's text, hidden in play";
    ASSERT_NE(OpenCheats(run), nullptr);
    EXPECT_TRUE(text->activeSelf());
    // Each step: the button, then whether the text shows once the panel has gone.
    const std::pair<const char*, bool> steps[] = {{"Close", false}, {"HideUI", false}, {"ShowUI", true}, {"Close", true}};
    for (const auto& [button, after] : steps) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(Press(run, button));
        ASSERT_FALSE(PanelUp(UICheatPanelController::kScreenId));
        EXPECT_EQ(text->activeSelf(), after);
    }
    EXPECT_TRUE(engine::SaveScreenshot(run.engine.world(), 540, 960, ScreensDir() + "cheats_score_counter.png"));
    // Hiding the UI takes the forced text away again.
    ASSERT_TRUE(Press(run, "HideUI"));
    EXPECT_FALSE(text->activeSelf());
}

TEST_F(CheatsGameTest, TheSecondPagesArrowsPointAtTheTilesThatTakeATapAndTheMouseCameraComesAndGoes) {
    GameRun run(dataDir);
    DevoVarizBehaviour* core = PlayReady(run, 1);
    ASSERT_NE(core, nullptr);
    engine::Debug::ClearLines();
    int open = 0;
    for (int i = 0; i < core->field()->TileCount(); ++i)
        open += core->field()->GetTile(i)->activeSelf() && core->field()->GetTile(i)->IsAvailable() ? 1 : 0;
    ASSERT_GT(open, 0);
    ASSERT_TRUE(PressOnSecondPage(run, "Arrows"));
    EXPECT_EQ(engine::Debug::lines().size(), static_cast<std::size_t>(3 * open));
    EXPECT_TRUE(engine::SaveScreenshot(run.engine.world(), 540, 960, ScreensDir() + "cheats_arrows.png"));
    run.StepUntil([] { return false; }, 6 * 60);  // their five seconds are over
    EXPECT_TRUE(engine::Debug::LinesAt(Clock().time()).empty());

    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    ASSERT_TRUE(PressOnSecondPage(run, "MouseCamera"));
    EXPECT_NE(camera->GetComponent<TestCameraController>(), nullptr);
    ASSERT_TRUE(PressOnSecondPage(run, "MouseCamera"));
    EXPECT_EQ(camera->GetComponent<TestCameraController>(), nullptr);
}

TEST_F(CheatsGameTest, MultiClickOnTheMapOpensTheTasksAndPressesPlayInOneCall) {
    GameRun run(dataDir);
    ASSERT_TRUE(ReachMap(run));
    const int level = run.Level();
    engine::GameObject* tasks = engine::GameObject::Find("Canvas")->transform()->Find("TasksPanel")->gameObject();
    ASSERT_FALSE(tasks->activeSelf());
    ASSERT_NE(OpenCheats(run), nullptr);
    ASSERT_TRUE(Press(run, "MorePage"));
    IUIScreenController* panel = PanelUp(UICheatPanelController::kScreenId);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(run.ClickUI(panel->screenObject()->transform(), "MultiClick"));
    EXPECT_TRUE(run.StepUntil([&] { return tasks->activeSelf(); }, 10)) << "the first press opened the tasks";
    // The second asked to start the level: its start window comes up.
    EXPECT_TRUE(run.StepUntil([&] { return run.Window().rfind("LevelStart", 0) == 0; }, 120)) << run.Window();
    // The tasks popup is a window: the start window takes its place.
    EXPECT_FALSE(tasks->activeSelf());
    EXPECT_EQ(run.Level(), level);
}

}  // namespace
}  // namespace qb::testing
