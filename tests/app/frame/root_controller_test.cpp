/*
 * Checks the order in which the resident and game system groups run, what happens when a system
 * throws, and how scene controllers drive the root. Spies put into system slots or added as scene
 * systems write "name:phase" entries to one shared trace, and a test clears it just before the
 * phase it measures. Slots are filled before the resident group initialises, because that is when
 * the spies have to be in place. The later tests create controller components instead of calling
 * Boot, and let engine frames do the rest.
 */
#include "app/frame/root_controller.h"

#include <algorithm>

#include "app/application/application_service.h"
#include "app/services/basic_services.h"
#include "app/systems/profile_systems.h"
#include "app/systems/system_groups.h"
#include "model/game/GameEventSystems.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/manage/ManageMatcher.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileMatcher.h"
#include "model/profile/ProfileEntity.h"
#include "platform/engine/game_object.h"
#include "tests/app/app_fixture.h"

namespace qb {
namespace {

using testing::AppFixture;

// The function-local static lives for the whole process, so entries of one test would reach the
// next if SetUp did not clear them. It is returned by reference so that spies can append and tests
// can clear the same vector.
std::vector<std::string>& Trace() {
    static std::vector<std::string> trace;
    return trace;
}

// Implements all four phases, so a single object shows which of them its group calls and in what
// order. An entry is written at the call itself, which makes the trace the true call order across
// groups.
class Spy : public ecs::IInitializeSystem, public ecs::IExecuteSystem, public ecs::ICleanupSystem, public ecs::ITearDownSystem {
public:
    explicit Spy(std::string name) : name_(std::move(name)) {}
    void Initialize() override { Trace().push_back(name_ + ":init"); }
    void Execute() override { Trace().push_back(name_ + ":execute"); }
    void Cleanup() override { Trace().push_back(name_ + ":cleanup"); }
    void TearDown() override { Trace().push_back(name_ + ":teardown"); }

private:
    std::string name_;
};

// The slot is captured by value because the factory is kept and run after this function has
// returned. The slot's own name becomes the spy's name, and the expected lists compare against
// that.
void InstallSpy(SystemSlot slot) {
    SystemSlots::Install(slot, [slot](Contexts&, const Services&) { return std::make_unique<Spy>(ToString(slot)); });
}

// Keeps the entries that end in the phase and cuts off the phase and its colon:
// "InputSystems:cleanup" has 20 characters, less 7 and 1 leaves the 12 of "InputSystems". The
// strict size test keeps the subtractions from wrapping below zero. Order and repeats are
// preserved, so the result can be compared as a sequence or simply counted.
std::vector<std::string> Only(const std::string& phase) {
    std::vector<std::string> out;
    for (const auto& t : Trace())
        if (t.size() > phase.size() && t.compare(t.size() - phase.size(), phase.size(), phase) == 0)
            out.push_back(t.substr(0, t.size() - phase.size() - 1));
    return out;
}

class RootControllerTest : public AppFixture {
protected:
    // The trace is cleared after the base setup, so that entries left by an earlier test and any
    // written during the setup are both gone.
    void SetUp() override {
        AppFixture::SetUp();
        Trace().clear();
    }
};

// The loop stops short of BattlePassStateControlSystem, so that slot and those after it get no
// spy. Comparing the whole vector catches a missing, an extra and a repeated initialisation as
// well as a wrong order. A new resident slot has to be entered here at the place where it
// initialises.
TEST_F(RootControllerTest, ResidentSlotsInitialiseInTheGroupOrder) {
    for (int i = 0; i < static_cast<int>(SystemSlot::BattlePassStateControlSystem); ++i) InstallSpy(static_cast<SystemSlot>(i));
    Boot();
    ASSERT_TRUE(root().residentInitialized());
    std::vector<std::string> expected = {
        "DialogStartSystem", "BeforeLevelFeature", "NextLevelSystem", "UITriggerFeature", "TemporaryOfferSystem",
        "OfferSelectionSystem", "OffersAutoshowSystem", "BoughtOverrideSystem", "BoughtSystem", "NotificationSystem",
        "FxCleanupSystem", "ProfileSystemsLoad", "LiveopsFeatureLoad", "MigrationSystem",
        // profile systems (ProfileInitFinishSystem stands fourth and is no slot)
        "LevelAbortRecoverySystem", "LevelLostSystem", "TaskProcessingFeature", "CleanUpLevelsInDaySystem",
        "BattlePassExtraHeartsSystem", "HeartsRegenerateSystem", "AvgStreakSystem", "WinStreakSystem",
        "CompetitionCollectorSystem", "MoneyboxProgressiveSystem", "CountTodaysLevelsSystem", "RewardSystem",
        "ImmortalitySystem", "RewardedAdCheckInternetSystem", "SpendRewardedAdSystem", "SpendSystem", "RewardFxSystem",
        "SpendFxSystem", "AnalyticsFeature", "BlockWhenRewardAdsSystem", "InterstitialAdsSystem",
        "RewardedAdsPropertiesSystem", "CompetitionFeature", "MoneyboxSystem", "OfferChainSystem", "UIPreloadSystem",
        "AdCallbackSystem", "CleanupPolicySystem", "PlaytimeSystem", "RMFPurchaseSystem", "RMFMetricsSystem",
        "InputSystems", "ProfileSystemsSave", "LiveopsFeatureSave"};
    EXPECT_EQ(Only("init"), expected);
}

TEST_F(RootControllerTest, ProfileReadyComesAfterTheThirdProfileSystemAndTheSettingsBeforeThem) {
    // The current entity exists (profile defaults) before the first profile system initialises,
    // and ProfileReady is set after the third and before the fourth slot.
    std::vector<std::string> seen;
    // Builds a factory for a slot. The name is copied into the inner lambda, which outlives this
    // call, while the result vector is held by reference and must stay alive through Boot.
    auto probe = [&seen](const char* name) {
        return [&seen, name](Contexts& c, const Services&) {
            struct Probe : ecs::IInitializeSystem {
                Contexts* c;
                std::vector<std::string>* seen;
                std::string name;
                void Initialize() override {
                    // The state is read inside Initialize, at the very moment the slot has its
                    // turn; reading it after Boot would show the final state for both probes. The
                    // flags are appended to the name, as in "fifth current ready".
                    bool ready = !c->profile().GetGroup(ProfileMatcher::ProfileReady()).GetEntities().empty();
                    seen->push_back(name + (c->profile().isCurrent() ? " current" : "") + (ready ? " ready" : ""));
                }
            };
            auto p = std::make_unique<Probe>();
            p->c = &c;
            p->seen = &seen;
            p->name = name;
            return p;
        };
    };
    // The third and fifth profile systems are probed because the one between them,
    // ProfileInitFinishSystem, is no slot and cannot be replaced by a probe.
    SystemSlots::Install(SystemSlot::TaskProcessingFeature, probe("third"));
    SystemSlots::Install(SystemSlot::CleanUpLevelsInDaySystem, probe("fifth"));
    Boot();
    EXPECT_EQ(seen, (std::vector<std::string>{"third current", "fifth current ready"}));
}

class AutosaveDisabledTest : public RootControllerTest, public ::testing::WithParamInterface<std::vector<std::string>> {
protected:
    std::vector<std::string> launchArguments() const override { return GetParam(); }
};

// The load spy is there to show that only the saves are dropped: the profile is still read. Had
// the spies not been installed at all, the exact list would fail too.
TEST_P(AutosaveDisabledTest, LeavesBothSavesOut) {
    InstallSpy(SystemSlot::ProfileSystemsLoad);
    InstallSpy(SystemSlot::ProfileSystemsSave);
    InstallSpy(SystemSlot::LiveopsFeatureSave);
    Boot();
    EXPECT_EQ(Only("init"), (std::vector<std::string>{"ProfileSystemsLoad"}));
}

// A level index has the same effect as the explicit switch, and it has it even when no number
// follows the argument.
INSTANTIATE_TEST_SUITE_P(LaunchArguments, AutosaveDisabledTest,
                         ::testing::Values(std::vector<std::string>{"--autosave_disable", "1"},
                                           std::vector<std::string>{"--levelindex", "12"},
                                           std::vector<std::string>{"--levelindex"}));

TEST_F(RootControllerTest, FrameRunsResidentExecuteGameExecuteGameCleanupResidentCleanup) {
    InstallSpy(SystemSlot::InputSystems);
    Boot();
    root().AddGameSystem(std::make_shared<Spy>("scene"));
    // Cleared here because Boot has already recorded the initialisation of the resident spy, and
    // adding the scene system may record one as well.
    Trace().clear();
    Frames(1);
    // The game group runs nested inside the resident one: resident systems execute first and clean
    // up last, so what they create in a frame is still there for the scene systems' cleanup.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"InputSystems:execute", "scene:execute", "scene:cleanup", "InputSystems:cleanup"}));
}

// There is no Boot here: the game group already has its members before the resident group
// initialises. The size is asserted first because the lines below index up to 3 and would read
// past the end of a shorter list.
TEST_F(RootControllerTest, GameGroupHoldsBindingScenesViewsAndGameEventsInOrder) {
    const auto& members = root().gameSystems().systems();
    ASSERT_EQ(members.size(), 4u);  // the battle-pass slot is empty
    EXPECT_NE(dynamic_cast<BindOptionsSystem*>(members[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<SystemAggregator*>(members[1].get()), nullptr);
    EXPECT_NE(dynamic_cast<ViewSystems*>(members[2].get()), nullptr);
    EXPECT_NE(dynamic_cast<GameEventSystems*>(members[3].get()), nullptr);
}

// The steps before Boot must not reach the spy, and TearDown takes the initialised flag back,
// which stops later frames in the same way. The trace is cleared after the first TearDown because
// that call writes an entry of its own.
TEST_F(RootControllerTest, NothingRunsUntilTheResidentGroupInitialisedAndAfterTearDown) {
    InstallSpy(SystemSlot::InputSystems);
    root().FrameStep();
    root().StartStep();
    EXPECT_TRUE(Trace().empty());
    Boot();
    root().TearDown();
    EXPECT_FALSE(root().residentInitialized());
    Trace().clear();
    Frames(2);
    root().TearDown();  // a second quit notice finds nothing to do
    EXPECT_TRUE(Trace().empty());
}

TEST_F(RootControllerTest, TearDownCleansTheGameGroupThenTearsDownBothAndEmptiesTheSceneSystems) {
    InstallSpy(SystemSlot::InputSystems);
    Boot();
    auto scene = std::make_shared<Spy>("scene");
    root().AddGameSystem(scene);
    Trace().clear();
    root().TearDown();
    // The resident spy gets a teardown but no cleanup here; only the game group is cleaned first.
    // The game group goes before the resident one, the reverse of the order in which they execute.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"scene:cleanup", "scene:teardown", "InputSystems:teardown"}));
    EXPECT_EQ(root().gameSystems().sceneSystems().count(), 0);
}

TEST_F(RootControllerTest, FailedResidentInitialisationIsLoggedAndRetriedAtTheNextWake) {
    // The counter lives outside the system, so it keeps counting whether a retry reuses the object
    // or builds a new one. The first wake makes it 1 and throws, the second makes it 2 and
    // succeeds, and the third leaves it at 2.
    int attempts = 0;
    SystemSlots::Install(SystemSlot::MigrationSystem, [&attempts](Contexts&, const Services&) {
        struct Flaky : ecs::IInitializeSystem {
            int* attempts;
            void Initialize() override {
                if (++*attempts == 1) throw InvalidOperationException("store unreadable");
            }
        };
        auto f = std::make_unique<Flaky>();
        f->attempts = &attempts;
        return f;
    });
    LogCapture log;
    root().WakeStep();
    EXPECT_FALSE(root().residentInitialized());
    EXPECT_TRUE(log.Contains("store unreadable"));
    root().WakeStep();
    EXPECT_TRUE(root().residentInitialized());
    root().WakeStep();  // once it succeeded, a later wake does nothing
    EXPECT_EQ(attempts, 2);
}

/// Throws from its execute while `failing` holds, with the message it is given.
class Faulty : public ecs::IExecuteSystem {
public:
    bool failing = true;
    std::string message = "group of two";
    void Execute() override {
        if (failing) throw InvalidOperationException(message);
    }
};

TEST_F(RootControllerTest, AThrowingSystemIsNamedInTheLogRarelyWhileItRepeatsAndTheRestOfTheFrameRuns) {
    InstallSpy(SystemSlot::InputSystems);
    // The group owns the system; this pointer only lets the test switch the fault off later. The
    // factory sets it during Boot, hence the null check after it.
    Faulty* resident = nullptr;
    SystemSlots::Install(SystemSlot::MigrationSystem, [&resident](Contexts&, const Services&) {
        auto f = std::make_unique<Faulty>();
        resident = f.get();
        return f;
    });
    Boot();
    ASSERT_NE(resident, nullptr);
    auto scene = std::make_shared<Faulty>();
    root().AddGameSystem(scene);
    auto after = std::make_shared<Spy>("after");
    root().AddGameSystem(after);
    // Counts error lines only, so the notice that a system runs again is not included.
    auto lines = [](const LogCapture& log, const std::string& text) {
        int n = 0;
        for (const auto& l : log.lines()) n += l.level == LogLevel::Error && l.message.find(text) != std::string::npos;
        return n;
    };

    LogCapture log;
    Trace().clear();
    Frames(1);
    // Both faults are caught at their own member: every later system and both cleanups ran.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"InputSystems:execute", "after:execute", "after:cleanup", "InputSystems:cleanup"}));
    // The resident and the scene fault have the same type and therefore the same name in the log,
    // so two lines mean one for each.
    EXPECT_EQ(lines(log, "qb::(anonymous namespace)::Faulty.Execute failed: group of two"), 2) << "named, with the message";

    // The same fault every frame: logged again at 2, 4, 8, ... failures, not every frame.
    Frames(299);
    // The trace was not cleared after the first frame, so it covers 300 frames with two cleanups
    // each, one by "after" and one by InputSystems.
    EXPECT_EQ(Only("cleanup").size(), 600u);
    // The powers of two up to 300 are 1, 2, 4, 8, 16, 32, 64, 128 and 256, which makes nine lines
    // for each of the two systems. Their counts run separately, although both share a type name.
    EXPECT_EQ(lines(log, "Faulty.Execute failed"), 2 * 9) << "1, 2, 4, ... 256 of 300";
    EXPECT_TRUE(log.Contains("(256 times in a row)"));

    // Another message is news at once; a clean run after failures is told once.
    scene->message = "something else";
    resident->failing = false;
    Frames(2);
    // The new message fails in two frames and both failures are logged, but the line for the
    // second does not contain this exact text, so the count here is 1 while the error total at the
    // end includes both.
    EXPECT_EQ(lines(log, "failed: something else"), 1);
    EXPECT_TRUE(log.Contains("Faulty.Execute runs again after 300 failures"));
    scene->failing = false;
    Frames(3);
    // The changed message restarted the count: it says 2 and not 302. Three clean frames follow
    // the fault.
    EXPECT_TRUE(log.Contains("Faulty.Execute runs again after 2 failures"));
    EXPECT_EQ(log.Count(LogLevel::Error), 2 * 9 + 2) << "something else: its first and its second failure";
}

// Counts its calls before it throws, so the test can tell a listener that was called and failed
// from one that was never reached.
class BrokenReadyListener : public IAnyFxReadyOriginListener {
public:
    int calls = 0;
    void OnAnyFxReadyOrigin(ManageEntity*) override {
        ++calls;
        throw InvalidOperationException("listener broke");
    }
};

// The listener is called from ManageEventSystems, a resident system, and the exception is caught
// around that system, so the game group still executes. The resident cleanup then removes the
// FxReadyOrigin mark. That is why the second frame calls no listener and logs nothing: the calls
// stay at 1 and so do the errors.
TEST_F(RootControllerTest, AListenerThatThrowsIsLoggedAtTheResidentBoundaryAndTheFrameGoesOn) {
    Boot();
    ManageContext& manage = contexts().manage();
    // Registered by its address, so it has to outlive the frames run below.
    BrokenReadyListener broken;
    manage.CreateEntity()->AddAnyFxReadyOriginListener(&broken);
    manage.CreateEntity()->isFxReadyOrigin(true);
    auto after = std::make_shared<Spy>("after");
    root().AddGameSystem(after);
    LogCapture log;
    Trace().clear();
    Frames(1);
    EXPECT_EQ(broken.calls, 1);
    EXPECT_TRUE(log.Contains("qb::ManageEventSystems.Execute failed: listener broke"));
    EXPECT_EQ(Trace(), (std::vector<std::string>{"after:execute", "after:cleanup"}));
    EXPECT_EQ(manage.GetGroup(ManageMatcher::FxReadyOrigin()).count(), 0) << "the resident cleanup still ran";
    Frames(1);
    EXPECT_EQ(broken.calls, 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

// StartStep initialises the game group, so a system added afterwards has missed that pass and is
// initialised by AddGameSystem itself.
TEST_F(RootControllerTest, GameGroupInitialisesOnceAndLaterSetsWhenAdded) {
    Boot();
    auto early = std::make_shared<Spy>("early");
    root().StartStep();
    root().AddGameSystem(early);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"early:init"}));
}

// The second removal finds the set gone and must not clean up or tear down again. A set that is
// taken out gets both calls, cleanup first, as at the teardown of the root.
TEST_F(RootControllerTest, RemovingASceneSetRunsItsCleanupAndTearDownOnlyWhenItWasThere) {
    Boot();
    auto set = std::make_shared<Spy>("set");
    root().AddGameSystem(set);
    Trace().clear();
    root().RemoveGameSystem(set);
    root().RemoveGameSystem(set);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"set:cleanup", "set:teardown"}));
}

// ---- scene controllers ----

class SceneControllerTest : public RootControllerTest {
protected:
    // Adding the component wakes it at once, and the controller's wake initialises the root. These
    // tests therefore call no Boot, and whatever the wake should find must be set up before this
    // call.
    template <class T>
    T* Controller(const char* name) {
        engine::GameObject* go = engine::GameObject::Create(name);
        return go->AddComponent<T>();
    }
    /// Engine frames: the controllers' own hooks drive the root.
    void Step(int frames) { engine.Step(frames); }
};

TEST_F(SceneControllerTest, NewPlayerGetsTheLevelStartIntentAndNoSceneSwitch) {
    std::string switched;
    Controller<PreloaderControllerBehaviour>("Preloader");
    ASSERT_TRUE(root().residentInitialized());
    // Subscribing after the wake is early enough, since the switch is decided in the frames
    // stepped below.
    root().services().Application->sceneLoad().Subscribe([&switched](const std::string& s) { switched = s; });
    Step(3);
    EXPECT_TRUE(contexts().manage().isServicesStarted());
    EXPECT_TRUE(contexts().manage().isLevelStartIntent());
    EXPECT_EQ(switched, "");
}

// The saved scene is used only when hasMetaScene is set; otherwise the profile has no scene of its
// own and the defaults fill one in. Level 0 gives the intent even with a scene saved, so the level
// is decisive before the scene is looked at.
struct ReturningCase {
    int level;
    bool hasMetaScene;
    std::string expectedSwitch;  // "" = the intent instead
    std::string savedScene = "Builder-Map_02";
};

class PreloaderDecisionTest : public SceneControllerTest, public ::testing::WithParamInterface<ReturningCase> {};

TEST_P(PreloaderDecisionTest, DecidesByTheSavedLevel) {
    const ReturningCase& c = GetParam();
    // A saved profile, as the load would leave it.
    ProfileContext& profile = contexts().profile();
    // The profile is filled before the controller exists, because its wake runs the resident
    // initialisation that works on this data.
    profile.isCurrent(true);
    profile.currentEntity()->AddPermLevel(c.level);
    if (c.hasMetaScene) profile.SetCurrentMetaScene(c.savedScene);
    std::string switched;
    Controller<PreloaderControllerBehaviour>("Preloader");  // wakes at once: the root exists
    root().services().Application->sceneLoad().Subscribe([&switched](const std::string& s) { switched = s; });
    Step(3);
    EXPECT_EQ(switched, c.expectedSwitch);
    // The two outcomes exclude each other: the intent is set exactly when no scene switch is
    // expected.
    EXPECT_EQ(contexts().manage().isLevelStartIntent(), c.expectedSwitch.empty());
    // What the player goes to is what is saved, so that the next start goes there too.
    if (!c.expectedSwitch.empty()) {
        EXPECT_EQ(profile.currentMetaScene().sceneName, c.expectedSwitch);
    }
}

INSTANTIATE_TEST_SUITE_P(Players, PreloaderDecisionTest,
                         ::testing::Values(ReturningCase{0, true, ""},
                                           ReturningCase{7, true, "Builder-Map_02"},
                                           // the profile defaults set the first scene of the buildings list
                                           ReturningCase{7, false, "Builder-Map_01"},
                                           // the stand-in default scene, which the map data does not list
                                           ReturningCase{7, true, "Builder-Map_01", "Builder-Map_05"},
                                           // a saved name that leads nowhere: the first map scene
                                           ReturningCase{7, true, "Builder-Map_01", ""},
                                           ReturningCase{7, true, "Builder-Map_01", "DevoVariz"},
                                           ReturningCase{7, true, "Builder-Map_01", "Builder-Map_99"}));

TEST_F(SceneControllerTest, HeldBackKeyOnAMapMakesOneBackButtonRequestAndReleasingRearms) {
    Controller<BuilderControllerBehaviour>("Map");
    Step(1);
    std::size_t requests = 0;
    // The cleanup systems destroy the request in its frame: count the requests made per frame.
    auto frameWithKey = [&](bool down) {
        engine.input().FeedKey(engine::KeyCode::Escape, down);
        engine.Step(1);
    };
    contexts().manage().GetGroup(ManageMatcher::UIBackButton()).OnEntityAdded.Add(
        [&requests](auto&, auto*, int, auto*) { ++requests; });
    // Four frames with the key down make one request. Only the frame with the key up arms it
    // again, so the next press brings the total to 2.
    for (int i = 0; i < 4; ++i) frameWithKey(true);
    EXPECT_EQ(requests, 1u);
    frameWithKey(false);
    frameWithKey(true);
    EXPECT_EQ(requests, 2u);
}

// A frame is stepped before each check, once for the controller to install its set and once for
// the destruction to take effect. The pointer comparison proves that the installed set is the very
// one the controller holds. The map pointer must not be used after the Destroy call.
TEST_F(SceneControllerTest, ASceneControllerInstallsItsSetAndRemovesItWhenDestroyed) {
    auto* map = Controller<BuilderControllerBehaviour>("Map");
    Step(1);
    SystemAggregator& scenes = root().gameSystems().sceneSystems();
    ASSERT_EQ(scenes.count(), 1);
    EXPECT_TRUE(scenes.Contains(map->gameSystem().get()));
    engine::Object::Destroy(map->gameObject());
    Step(1);
    EXPECT_EQ(scenes.count(), 0);
}

}  // namespace
}  // namespace qb
