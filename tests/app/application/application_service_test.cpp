/*
 * Drives scene switches, network polling and pause through a booted root controller on the
 * headless engine, then the splash panel on its own. A switch asks the panel host for the splash
 * panel, waits for its in-transition, loads the scene while the notifier reports progress, hides
 * the panel, and raises scene-ready after the out-transition. RecordingHost stands in for the UI,
 * and the tests fire both transitions by hand, so the state between two stages can be checked.
 * Time moves when a test steps frames or updates tweens, which makes the timings exact.
 */
#include "app/application/application_service.h"

#include "app/application/splash_panel.h"
#include "app/services/basic_services.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "tests/app/app_fixture.h"

namespace qb {
namespace {

using testing::AppFixture;

/// A panel whose transitions end when the test says so.
class ManualPanel : public IUIPanel {
public:
    Event<>& InTransitionFinished() override { return in; }
    Event<>& OutTransitionFinished() override { return out; }
    // Invoking `in` lets a waiting switch start its load; invoking `out` lets it raise
    // scene-ready. Until the test does so, the switch stays where it is.
    Event<> in, out;
};

// Hands out the same panel for each show and hide, and null for an id other than "SplashPanel".
// `shown`, `progress` and `hidden` add up over the whole test, so a second switch appends to what
// the first one left.
class RecordingHost : public ShellUIService::IPanelHost {
public:
    IUIPanel* ShowPanel(const std::string& id, std::any properties) override {
        if (id != "SplashPanel") return nullptr;
        // any_cast throws if the service passes properties of another type, so a mismatch fails
        // the test instead of being recorded wrongly.
        shown.push_back(std::any_cast<UISplashPanelProperties>(properties));
        // Subscribed while the panel is being shown, so that the first progress value is caught
        // too: the switch test expects a 0 in the list as soon as SwitchScene returns. The
        // notifier may be null.
        if (auto& n = shown.back().notifier) n->progress.Subscribe([this](float p) { progress.push_back(p); });
        return &panel;
    }
    IUIPanel* HidePanel(const std::string& id) override {
        if (id != "SplashPanel") return nullptr;
        ++hidden;
        return &panel;
    }
    ManualPanel panel;
    std::vector<UISplashPanelProperties> shown;
    std::vector<float> progress;
    int hidden = 0;
};

class ApplicationServiceTest : public AppFixture {
protected:
    void SetUp() override {
        // Must come first: the base SetUp calls ResetFrame, which replaces the service factories
        // and would throw away the UI factory installed below.
        AppFixture::SetUp();
        for (const char* name : {"Preloader", "Builder-Map_01", "DevoVariz", "Extra"})
            engine.scenes().RegisterScene(name, [](engine::Scene&) {});
        engine.scenes().loadFrames(4);
        host = std::make_shared<RecordingHost>();
        // Runs when the root creates its services, so the host has to exist before Boot. The
        // lambda captures the fixture; ResetFrame in the base TearDown drops the factory while the
        // fixture is still alive.
        ServiceFactories::Instance().UI = [this](Contexts& c) {
            auto ui = std::make_unique<ShellUIService>(c);
            ui->host(host);
            return ui;
        };
        // Loaded and stepped before Boot, so that the application service finds "Preloader" as the
        // current scene and the first switch has a scene to come from.
        engine.scenes().LoadScene("Preloader");
        engine.Step(1);
        Boot();
        // The concrete type is needed for switching() and sceneChanging(). The subscriptions
        // follow Boot, so `ready` and `added` start with what happens after it.
        app = dynamic_cast<EngineApplicationService*>(root().services().Application);
        app->sceneReady().Subscribe([this](const std::string& s) { ready.push_back(s); });
        app->sceneAdded().Subscribe([this](const std::string& s) { added.push_back(s); });
    }
    /// Engine frames with the root's frame step (the time service's timers) in each.
    void Step(int frames) {
        // Both steps are needed in each frame: the engine's advances the scene loads, the root's
        // runs the timers behind the network check. At 60 frames a second, Step(70) covers about
        // 1.17 seconds.
        for (int i = 0; i < frames; ++i) {
            engine.Step(1);
            root().FrameStep();
        }
    }

    std::shared_ptr<RecordingHost> host;
    EngineApplicationService* app = nullptr;
    std::vector<std::string> ready, added;
};

TEST_F(ApplicationServiceTest, ASwitchRunsBehindTheSplashPanelWithProgressThenReady) {
    app->SwitchScene("DevoVariz");
    ASSERT_EQ(host->shown.size(), 1u);
    EXPECT_EQ(host->shown[0].prevSceneName, "Preloader");
    EXPECT_EQ(host->shown[0].sceneName, "DevoVariz");
    EXPECT_EQ(host->progress, (std::vector<float>{0.f}));
    // Frames alone must not start the load; it waits for the in-transition, however long that
    // takes.
    Step(3);
    EXPECT_EQ(app->CurrentScene(), "Preloader") << "nothing loads before the panel is shown";
    host->panel.in.Invoke();
    Step(10);
    // At least the first 0, a value on the way and the final 1. The loop below allows equal
    // neighbours but no step back, since the bar would otherwise jump backwards.
    ASSERT_GE(host->progress.size(), 3u);
    EXPECT_FLOAT_EQ(host->progress.back(), 1.f);
    for (std::size_t i = 1; i < host->progress.size(); ++i) EXPECT_GE(host->progress[i], host->progress[i - 1]);
    EXPECT_EQ(app->CurrentScene(), "DevoVariz");
    EXPECT_EQ(host->hidden, 1);
    EXPECT_TRUE(ready.empty()) << "ready only once the panel has hidden";
    host->panel.out.Invoke();
    EXPECT_EQ(ready, (std::vector<std::string>{"DevoVariz"}));
    EXPECT_EQ(added.back(), "DevoVariz");
}

// Two refusals and one acceptance: the calls while the panel shows and while the scene loads leave
// one panel shown, and the call after the load brings the second. A refusal is also logged and
// leaves a warning among the crash reports.
TEST_F(ApplicationServiceTest, ASecondSwitchIsRefusedUntilTheLoadHasFinished) {
    app->SwitchScene("DevoVariz");
    LogCapture log;
    app->SwitchScene("Builder-Map_01");  // while the panel shows
    EXPECT_TRUE(log.Contains("Trying to SwitchScene while switching scene already"));
    bool warned = false;
    for (const auto& r : sdk::CrashReports::records()) warned |= r.kind == "warning";
    EXPECT_TRUE(warned);
    host->panel.in.Invoke();
    Step(1);
    app->SwitchScene("Builder-Map_01");  // while loading
    EXPECT_EQ(host->shown.size(), 1u);
    // The load finishes (notifier cleared) before the engine activates the scene: accepted then.
    while (app->switching()) Step(1);
    EXPECT_EQ(app->sceneChanging(), "DevoVariz");
    app->SwitchScene("Builder-Map_01");
    EXPECT_EQ(host->shown.size(), 2u);
    EXPECT_EQ(host->shown[1].sceneName, "Builder-Map_01");
}

// The failure is known as soon as the in-transition ends, without a frame step. The panel must be
// hidden and the switch closed at that point, or the following SwitchScene would be refused and
// `shown` would stay at 1.
TEST_F(ApplicationServiceTest, AFailedLoadEndsTheSwitchSoThatTheNextOneIsAccepted) {
    LogCapture log;
    app->SwitchScene("NoSuchScene");
    host->panel.in.Invoke();
    EXPECT_FALSE(app->switching());
    EXPECT_EQ(host->hidden, 1);
    app->SwitchScene("DevoVariz");
    EXPECT_EQ(host->shown.size(), 2u);
}

TEST_F(ApplicationServiceTest, WithoutAUIRootTheSceneLoadsDirectlyAndIsStillReportedReady) {
    host.reset();
    auto* ui = dynamic_cast<ShellUIService*>(root().services().UI);
    ui->host(nullptr);
    std::vector<std::string> loads;
    app->sceneLoad().Subscribe([&loads](const std::string& s) { loads.push_back(s); });
    // What the level start does: input off at the switch, back on at the scene-ready.
    bool input = true;
    app->SwitchScene("DevoVariz");
    // Set after SwitchScene returns, as a caller would do it. If scene-ready were raised inside
    // SwitchScene, the handler would miss it or run before this line, and the input would stay
    // off; hence the check that `ready` is still empty.
    input = false;
    app->sceneReady().Subscribe([&](const std::string&) { input = true; });
    // Already false although the scene is not there yet: on the direct path switching() does not
    // cover the load, and sceneReady is the sign to wait for.
    EXPECT_FALSE(app->switching());
    EXPECT_TRUE(ready.empty()) << "not before the scene is there";
    Step(2);
    EXPECT_EQ(app->CurrentScene(), "DevoVariz");
    EXPECT_EQ(loads, (std::vector<std::string>{"DevoVariz"}));
    EXPECT_EQ(ready, (std::vector<std::string>{"DevoVariz"}));
    EXPECT_TRUE(input);
    // Additive scenes and later switches do not raise it again; the next switch raises its own.
    app->AppendScene("Extra");
    Step(2);
    EXPECT_EQ(ready.size(), 1u);
    app->SwitchScene("Builder-Map_01");
    Step(2);
    EXPECT_EQ(ready, (std::vector<std::string>{"DevoVariz", "Builder-Map_01"}));
}

// The name of the scene being switched to is what a later load is matched against, so a failed
// direct switch has to clear it. After the second switch `ready` holds "DevoVariz" alone.
TEST_F(ApplicationServiceTest, ADirectSwitchToAnUnknownSceneLeavesNoSwitchPending) {
    auto* ui = dynamic_cast<ShellUIService*>(root().services().UI);
    ui->host(nullptr);
    LogCapture log;
    app->SwitchScene("NoSuchScene");
    EXPECT_TRUE(app->sceneChanging().empty());
    Step(2);
    EXPECT_TRUE(ready.empty());
    app->SwitchScene("DevoVariz");
    Step(2);
    EXPECT_EQ(ready, (std::vector<std::string>{"DevoVariz"}));
}

TEST_F(ApplicationServiceTest, AdditiveScenesRaiseAddedAndRemoved) {
    std::vector<std::string> removed;
    app->sceneRemoved().Subscribe([&removed](const std::string& s) { removed.push_back(s); });
    app->AppendScene("Extra");
    Step(1);
    EXPECT_EQ(added.back(), "Extra");
    app->RemoveScene("Extra");
    Step(2);
    EXPECT_EQ(removed, (std::vector<std::string>{"Extra"}));
}

// The state starts as not connected and changes with the first check, so being online from the
// start still raises one `true`. The second 70 frames contain the check that notices the loss and
// raises one `false`.
TEST_F(ApplicationServiceTest, ReachabilityIsPolledAndChangesAreRaisedOnce) {
    std::vector<bool> changes;
    app->onNetworkStateChanged().Subscribe([&changes](bool on) { changes.push_back(on); });
    EXPECT_FALSE(app->IsNetworkConnected());
    Step(70);  // past the first check at 1 second
    EXPECT_EQ(changes, (std::vector<bool>{true}));
    engine.engine().online(false);
    Step(70);
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    int crumbs = 0;
    for (const auto& r : sdk::CrashReports::records()) crumbs += r.message == "There is no network availible on device";
    // At least two messages stand against a single `false` in `changes`: a repeated result is
    // logged again but not raised again.
    EXPECT_GE(crumbs, 2) << "every check without network leaves a breadcrumb";
}

// The check due at 1 second moves to 1 second after the return. The return comes after 30 frames,
// at 0.5 s, so the check is due at 1.5 s: 75 frames (1.25 s) see none, 95 frames (about 1.58 s)
// see it.
TEST_F(ApplicationServiceTest, ComingBackRaisesPauseAndMovesTheNextCheckOneSecondLater) {
    std::vector<bool> pauses, changes;
    app->pause().Subscribe([&pauses](bool p) { pauses.push_back(p); });
    app->onNetworkStateChanged().Subscribe([&changes](bool on) { changes.push_back(on); });
    Step(30);
    app->NotifyAppPause(true);
    app->NotifyAppPause(false);
    Step(45);  // 1.25 s after start, but only 0.75 s after coming back
    EXPECT_TRUE(changes.empty());
    Step(20);
    EXPECT_EQ(changes, (std::vector<bool>{true}));
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
}

// ---- the splash panel ----

class SplashPanelTest : public ::testing::Test {
protected:
    // Tweens live in a process-wide list. They are killed before the panel is destroyed, so none
    // is left that still moves its slider.
    void TearDown() override { tween::Tweens::KillAll(); }
    UISplashPanelController panel;
};

// Coming from the preloader gives "load", going from a builder map to the level scene gives
// "core", and going to a map gives "meta". An unknown target also falls back to "meta", but logs
// it, which is expected for "Credits" alone. The null notifier shows that the look does not depend
// on one.
TEST_F(SplashPanelTest, TheLookFollowsTheScenes) {
    struct Case {
        const char* from;
        const char* to;
        const char* look;
    };
    for (Case c : {Case{"Preloader", "DevoVariz", "load"}, Case{"Builder-Map_01", "DevoVariz", "core"},
                   Case{"DevoVariz", "Builder-Map_02", "meta"}, Case{"DevoVariz", "Credits", "meta"}}) {
        LogCapture log;
        panel.SetProperties({c.from, c.to, nullptr});
        ASSERT_NE(panel.current(), nullptr);
        EXPECT_EQ(panel.current()->_splashObject, c.look) << c.from << " -> " << c.to;
        EXPECT_EQ(log.Contains("Unknown scene transition screen"), std::string(c.to) == "Credits");
    }
}

TEST_F(SplashPanelTest, TheBarFollowsTheNotifierQuickerNearTheEnd) {
    // The values fit 0.5 - 0.35 * progress, with progress held between 0 and 1: 0.2 gives 0.43, 1
    // gives 0.15, while 2 and -1 give the same as 1 and 0.
    EXPECT_FLOAT_EQ(UISplashPanelController::TweenDuration(0.2f), 0.43f);
    EXPECT_FLOAT_EQ(UISplashPanelController::TweenDuration(1.f), 0.15f);
    EXPECT_FLOAT_EQ(UISplashPanelController::TweenDuration(2.f), 0.15f);
    EXPECT_FLOAT_EQ(UISplashPanelController::TweenDuration(-1.f), 0.5f);

    auto notifier = std::make_shared<SceneStateNotifier>();
    panel.SetProperties({"Preloader", "DevoVariz", notifier});
    notifier->OnProgress(0.f);
    EXPECT_EQ(panel._progressSlider->value, 0.f);
    notifier->OnProgress(0.5f);
    // The way to 0.5 takes 0.5 - 0.35 * 0.5 = 0.325 seconds, so after 0.1 seconds the bar must lie
    // strictly between the ends. The full second below is more than enough to finish it.
    tween::Tweens::Update(0.1f, 0.1f);
    float midway = panel._progressSlider->value;
    EXPECT_GT(midway, 0.f);
    EXPECT_LT(midway, 0.5f);
    tween::Tweens::Update(1.f, 1.f);
    EXPECT_FLOAT_EQ(panel._progressSlider->value, 0.5f);
    // After OnLoaded the panel no longer listens, so the 0.9 starts no tween and the bar stays at
    // 0.5 even after another second.
    notifier->OnLoaded();
    notifier->OnProgress(0.9f);  // no longer followed
    tween::Tweens::Update(1.f, 1.f);
    EXPECT_FLOAT_EQ(panel._progressSlider->value, 0.5f);
}

}  // namespace
}  // namespace qb
