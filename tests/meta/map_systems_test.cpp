// The map's data and its resident systems on a small map: two buildings, three tasks (A and C
// open with the map, B waits for A), the spend and reward roads of the economy behind them.
#include <gtest/gtest.h>

#include <memory>

#include "core/base/log.h"
#include "core/systems/feature.h"
#include "economy/rewards/reward_systems.h"
#include "economy/spend/spend_systems.h"
#include "platform/sdk/crash_reports.h"
#include "meta/data/builder_data.h"
#include "meta/systems/map_systems.h"
#include "app/application/application_service.h"
#include "model/game/GameContext.h"
#include "model/game/GameEntity.h"
#include "model/options/OptionsContext.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/manage/ManageMatcher.h"
#include "ui/triggers/trigger_handlers.h"
#include "model/profile/ProfileCleanupSystems.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/profile/ProfileEventSystems.h"
#include "model/profile/ProfileMatcher.h"
#include "model/root/Contexts.h"
#include "app/input/view_interfaces.h"
#include "app/services/view_controller.h"
#include "model/game/GameContext.h"
#include "model/manage/ManageContext.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "services/service_interfaces.h"
#include "tests/support/bonus_levels.h"

namespace qb {
namespace {

// Runs the builder map's systems over a small parsed map and checks tasks, purchases and scene
// changes by the entities they leave in the contexts. RequestSkin files a purchase, an Execute
// pass charges or refuses it, and its completion shows the skin, closes the building's tasks, pays
// rewards and opens what was blocked. Tests on the fixture initialize the systems before stepping
// frames; the MapDataTest cases work on parsed settings and run no systems. The scenes stand
// against the alphabet, Builder-Z first, so that sorting them would be noticed.
const char* kMapData = R"({
  "scenes": [
    {"name": "Builder-Z", "properties": [
      {"id": "House", "skins": [
        {"id": "House_1", "price": {"type": "Stars", "amount": 2}},
        {"id": "House_2", "price": {"type": "Stars", "amount": 5}, "minigame": {"levelPack": "Dynamic", "levelOffset": 3}}]},
      {"id": "Well", "skins": [{"id": "Well_1", "price": {"type": "Stars", "amount": 1}}]}]},
    {"name": "Builder-A", "properties": []}
  ],
  "tasks": [
    {"id": "A", "target": "House", "text": "t", "reward": {"type": "Coins", "amount": 7}},
    {"id": "B", "blocker": "A", "target": "Well", "text": "t"},
    {"id": "C", "target": "Well", "text": "t"}
  ]
})";

// Uses contexts of its own instead of the shared instance. The player starts with 3 stars, which
// pay exactly for House_1 (2) and Well_1 (1) but not for House_2 (5); many expected balances below
// follow from that.
class MapSystemsTest : public ::testing::Test {
protected:
    MapSystemsTest() {
        settings = MetaBuilderSettings::FromJson(nlohmann::json::parse(kMapData), "test");
        MetaBuilderSettings::Current(settings);
        current = profile().CreateEntity();
        current->isCurrent(true);
        current->AddStars(3);
        current->AddCoins(0);
        profile().SetCurrentMetaScene("Builder-Z");
        systems.Emplace<BuilderSystems>(contexts);
        systems.Emplace<TaskProcessingFeature>(contexts);
        systems.Emplace<RewardSystem>(contexts);
        systems.Emplace<SpendSystem>(contexts);
        systems.Emplace<ProfileEventSystems>(contexts);
        systems.Emplace<ProfileCleanupSystems>(contexts);
    }
    ~MapSystemsTest() override {
        systems.TearDown();
        // The current settings are shared by the whole process, so they are taken back lest a
        // later test run on this map.
        MetaBuilderSettings::Current(nullptr);
    }
    /// The map comes up with its two buildings in the scene.
    void Start() {
        // A purchase for a building without such an entity is refused, so both buildings get one;
        // the null means that no view stands behind it.
        for (const char* id : {"House", "Well"}) contexts.game().CreateEntity()->AddBuilderObject(PropertyID(id), nullptr);
        systems.Initialize();
    }
    // One Execute and one Cleanup make a frame. Several are run because an entity made in one pass
    // may be picked up in a later one.
    void Frames(int n = 3) {
        for (int i = 0; i < n; ++i) {
            systems.Execute();
            systems.Cleanup();
        }
    }
    ProfileContext& profile() { return contexts.profile(); }
    // An open task is one that has an entity. A task still blocked and a finished one have none,
    // so both read as false.
    bool Open(const char* id) { return profile().GetEntityWithTask(TaskID(id)) != nullptr; }
    int Stars() { return current->stars().amount; }
    /// The one dialogue request for `id` (with its callback), else null.
    ManageEntity* OnlyDialogue(const char* id) {
        ManageEntity* found = nullptr;
        for (ManageEntity* e : contexts.manage().GetGroup(ManageMatcher::StartDialogueIntent()).GetEntities())
            if (e->startDialogueIntent().dialogueId == DialogueID(id)) {
                // A second request for the same dialogue, or one without a callback, makes the
                // result null, so a caller's null check also catches a dialogue asked for twice.
                if (found || !e->hasCallback()) return nullptr;
                found = e;
            }
        return found;
    }

    // Declared before `systems`, so it is built first and destroyed after them, as they work on
    // it.
    Contexts contexts;
    Feature systems;
    std::shared_ptr<MetaBuilderSettings> settings;
    ProfileEntity* current = nullptr;
};

TEST_F(MapSystemsTest, ANewPlayerGetsTheTasksWithoutBlockerOnceAndAReturningOneNone) {
    Start();
    EXPECT_TRUE(Open("A"));
    EXPECT_FALSE(Open("B"));
    EXPECT_TRUE(Open("C"));
    // The map again: tasks are open, none is added.
    FirstTasksSystem(contexts).Initialize();
    // Two and not four: this system is newly made and remembers nothing, so the open tasks in the
    // profile are what stops it from adding A and C again.
    EXPECT_EQ(profile().GetGroup(ProfileMatcher::Task()).GetEntities().size(), 2u);
}

TEST_F(MapSystemsTest, ABoughtSkinFinishesItsTaskPaysItAndOpensTheTaskItBlocked) {
    Start();
    // This files the request and changes no balance or skin yet; the frames that follow do that.
    ASSERT_TRUE(RequestSkin(profile(), PropertyID("House"), SkinID("House_1")));
    Frames();
    EXPECT_EQ(ShownSkin(profile(), PropertyID("House")), SkinID("House_1"));
    EXPECT_TRUE(OwnsSkin(profile(), PropertyID("House"), SkinID("House_1")));
    // 3 stars less the 2 for House_1. Task A then pays its 7 coins, which the empty purse shows
    // below.
    EXPECT_EQ(Stars(), 1);
    EXPECT_FALSE(Open("A"));
    EXPECT_TRUE(Open("B"));
    EXPECT_TRUE(Open("C"));
    EXPECT_EQ(current->coins().amount, 7);

    // One purchase finishes both tasks of a building.
    ASSERT_TRUE(RequestSkin(profile(), PropertyID("Well"), SkinID("Well_1")));
    Frames();
    EXPECT_FALSE(Open("B"));
    EXPECT_FALSE(Open("C"));
    EXPECT_EQ(Stars(), 0);
}

// A task finishes on news of an upgrade to its building. B opens after the well's upgrade was
// announced, so it hears nothing until the upgrades are sent again.
TEST_F(MapSystemsTest, ATaskOpenedAfterItsBuildingWasUpgradedFinishesWhenTheMapComesUpAgain) {
    Start();
    current->ReplaceStars(10);
    // The well first: C finishes; B (also the well) opens only later, with A.
    ASSERT_TRUE(RequestSkin(profile(), PropertyID("Well"), SkinID("Well_1")));
    Frames();
    ASSERT_TRUE(RequestSkin(profile(), PropertyID("House"), SkinID("House_1")));
    Frames();
    ASSERT_TRUE(Open("B"));
    Frames();
    EXPECT_TRUE(Open("B")) << "nothing changed at the well";
    // A new instance is initialized by hand, as happens when the map comes up; the frames after it
    // let B close on the repeated news.
    ResendUpgradesSystem(contexts).Initialize();
    Frames();
    EXPECT_FALSE(Open("B"));
}

// Remembers the switch and nothing more, so a test can read whether input is locked at a given
// moment.
class SwitchInput final : public IInputService {
public:
    bool enabled() const override { return on; }
    void enabled(bool value) override { on = value; }
    bool on = true;
};

// Lets the test choose the object a view is drawn by, so it can check that the stars' flight gets
// that very transform as its target.
struct DrawnView final : IViewController, IProvidesViewObject {
    engine::Transform* object = nullptr;
    engine::Transform* ViewObject() const override { return object; }
};

// A purchase holds the camera and the screens still until its stars have flown to the building
// (the spend's completion), bought or refused; a building outside the loaded scene is refused
// at once with nothing held and nothing charged.
TEST_F(MapSystemsTest, ASkinSpendFliesToItsBuildingUnderTheCameraAndInputLock) {
    SwitchInput input;
    contexts.manage().SetInputService(&input);
    GameEntity* camera = contexts.game().SetCamera(3.f, 0.1f, 0.95f, 15.f, 1000.f);
    // Interactive to begin with, so that both the lock and its release show on the camera.
    camera->isInteractive(true);
    Start();
    auto view = std::make_shared<DrawnView>();
    engine::GameObject* body = engine::GameObject::Create("HouseBody");
    view->object = body->transform();
    contexts.game().GetEntityWithBuilderObject(PropertyID("House"))->AddView(view);
    // Counts the lock requests that are alive; the camera and the input should be free when it is
    // 0.
    auto locks = [&] { return contexts.manage().GetGroup(ManageMatcher::LockRequestCamera()).count(); };

    struct Case {
        const char* skin;
        bool bought;
    };
    // The order matters: House_1 takes 2 of the 3 stars, and the 1 left cannot pay the 5 for
    // House_2, which gives the refused case.
    for (const Case& c : {Case{"House_1", true}, Case{"House_2", false}}) {
        SCOPED_TRACE(c.skin);
        ASSERT_TRUE(RequestSkin(profile(), PropertyID("House"), SkinID(c.skin)));
        // Execute runs without Cleanup, so the test can look at the moment between the charge and
        // the flight's completion.
        systems.Execute();  // charged in this pass; the spend's fly request is made
        ProfileEntity* property = profile().GetEntityWithPermProperty(PropertyID("House"));
        ProfileEntity* spendCopy = nullptr;
        // Stays null when nothing was charged; a completed spend leaves an entity that carries the
        // target of the flight.
        for (ProfileEntity* e : profile().GetGroup(ProfileMatcher::SpendIntentCompleted()).GetEntities()) spendCopy = e;
        if (c.bought) {
            ASSERT_NE(spendCopy, nullptr);
            ASSERT_TRUE(spendCopy->hasTransform());
            // The pointer form of any_cast gives null on another type instead of throwing, so the
            // next line can report a mismatch.
            auto* object = std::any_cast<engine::Handle<engine::Transform>>(&spendCopy->transform().value);
            ASSERT_NE(object, nullptr);
            EXPECT_EQ(object->get(), body->transform()) << "the stars fly to the building's own object";
            EXPECT_EQ(locks(), 1);
            EXPECT_FALSE(camera->isInteractive());
            EXPECT_FALSE(input.on);
            EXPECT_FALSE(property->isBuildingAnimation()) << "the build waits for the stars";
        } else {
            EXPECT_EQ(spendCopy, nullptr);
            EXPECT_EQ(locks(), 0) << "a refusal lets go at once";
            EXPECT_TRUE(input.on);
            // A refusal has no flight to wait for, so the flag that the bought skin gets later is
            // already set in this pass.
            EXPECT_TRUE(property->isBuildingAnimation());
        }
        systems.Cleanup();  // no counter took the flight: its completion runs at the end of the frame
        EXPECT_EQ(locks(), 0);
        EXPECT_TRUE(camera->isInteractive());
        EXPECT_TRUE(input.on);
        EXPECT_EQ(OwnsSkin(profile(), PropertyID("House"), SkinID(c.skin)), c.bought);
        // Settles what this case left behind before the same building is asked for again.
        Frames();
    }

    Log::SetQuiet(true);
    // Without this entity the well counts as outside the loaded scene, although the map data and
    // the tasks still name it.
    contexts.game().GetEntityWithBuilderObject(PropertyID("Well"))->Destroy();
    // The 1 star left would pay for Well_1, so a refusal here comes from the building not being
    // there and not from the price.
    ASSERT_TRUE(RequestSkin(profile(), PropertyID("Well"), SkinID("Well_1")));
    systems.Execute();
    Log::SetQuiet(false);
    EXPECT_EQ(locks(), 0);
    EXPECT_TRUE(input.on);
    EXPECT_EQ(Stars(), 1) << "nothing charged for a building the scene does not show";
    EXPECT_FALSE(OwnsSkin(profile(), PropertyID("Well"), SkinID("Well_1")));
    systems.Cleanup();
    // The body was created in the engine's scene and not in the contexts, so the test removes it
    // itself.
    engine::GameObject::DestroyImmediate(body);
}

TEST_F(MapSystemsTest, TooFewStarsChargeNothingAndKeepTheSkinOnShow) {
    Start();
    ASSERT_TRUE(RequestSkin(profile(), PropertyID("House"), SkinID("House_1")));
    Frames();
    int refused = 0;
    // The handler captures a local by reference and the event outlives this test, so it must be
    // unsubscribed before `refused` goes out of scope.
    auto token = PurchaseRefused().Subscribe([&](const PropertyID&) { ++refused; });
    ASSERT_TRUE(RequestSkin(profile(), PropertyID("House"), SkinID("House_2")));
    Frames();
    PurchaseRefused().Unsubscribe(token);
    EXPECT_EQ(refused, 1);
    // 3 - 2 = 1 after House_1; the refused 5 star skin takes nothing more.
    EXPECT_EQ(Stars(), 1);
    EXPECT_EQ(ShownSkin(profile(), PropertyID("House")), SkinID("House_1"));
    EXPECT_FALSE(OwnsSkin(profile(), PropertyID("House"), SkinID("House_2")));
}

TEST_F(MapSystemsTest, AnOwnedSkinIsShownAgainForFreeAndAnUnknownOneIsRefusedAtOnce) {
    Start();
    current->ReplaceStars(10);
    ASSERT_TRUE(RequestSkin(profile(), PropertyID("House"), SkinID("House_1")));
    Frames();
    ASSERT_TRUE(RequestSkin(profile(), PropertyID("House"), SkinID("House_2")));
    Frames();
    // 10 - 2 - 5 = 3. Going back to House_1 must leave this balance as it is.
    ASSERT_EQ(Stars(), 3);
    ASSERT_TRUE(RequestSkin(profile(), PropertyID("House"), SkinID("House_1")));
    Frames();
    EXPECT_EQ(ShownSkin(profile(), PropertyID("House")), SkinID("House_1"));
    EXPECT_EQ(Stars(), 3) << "an owned skin costs nothing";

    Log::SetQuiet(true);
    // The request itself is accepted even for a skin the map does not have; the systems turn it
    // down in the frames after it.
    ASSERT_TRUE(RequestSkin(profile(), PropertyID("House"), SkinID("Tower_9")));
    Frames();
    Log::SetQuiet(false);
    EXPECT_EQ(ShownSkin(profile(), PropertyID("House")), SkinID("House_1"));
    EXPECT_EQ(Stars(), 3);
}

TEST_F(MapSystemsTest, ASecondRequestInTheSameFrameIsIgnored) {
    Start();
    ASSERT_TRUE(RequestSkin(profile(), PropertyID("House"), SkinID("House_1")));
    // The first request is still pending, so this one returns false and leaves it untouched. The
    // check at the end, 3 - 2 = 1 star, shows that only House_1 was charged.
    EXPECT_FALSE(RequestSkin(profile(), PropertyID("House"), SkinID("House_2")));
    Frames();
    EXPECT_EQ(ShownSkin(profile(), PropertyID("House")), SkinID("House_1"));
    EXPECT_EQ(Stars(), 1);
}

TEST_F(MapSystemsTest, TheMapIsCompletedWhenEveryPricedSkinIsOwnedAndItsBonusLevelPlayed) {
    Start();
    // Exactly the price of everything: 2 + 5 + 1. After the three purchases no star is left, so
    // nothing can be suggested as the next best building.
    current->ReplaceStars(8);
    MapEvaluation before = EvaluateMap(contexts, *settings);
    EXPECT_FALSE(before.completed);
    EXPECT_EQ(before.best, PropertyID("Well")) << "the cheapest skin the stars pay for";
    // One skin at a time with frames between, since a second request for a building with one
    // pending is ignored.
    for (const char* skin : {"House_1", "House_2"}) {
        RequestSkin(profile(), PropertyID("House"), SkinID(skin));
        Frames();
    }
    RequestSkin(profile(), PropertyID("Well"), SkinID("Well_1"));
    Frames();
    MapEvaluation owned = EvaluateMap(contexts, *settings);
    EXPECT_FALSE(owned.completed) << "the bonus level of House_2 is not played";
    EXPECT_FALSE(owned.best.has_value());
    // The owned skin whose bonus level still waits counts among the buildings worth going back for.
    current->ReplaceStars(5);
    // 5 stars match the price of House_2, so equal is enough; with 4 the building is no longer
    // suggested.
    EXPECT_EQ(EvaluateMap(contexts, *settings).best, PropertyID("House"));
    current->ReplaceStars(4);
    EXPECT_FALSE(EvaluateMap(contexts, *settings).best.has_value()) << "its price is more than the stars";
    // The bonus level's record: pack and index (no PermLevelB: offset 3 + 1).
    ProfileEntity* record = profile().CreateEntity();
    record->AddPermLevelPack("Dynamic");
    record->AddPermLevel(4);
    // The record is an entity apart from the current player. Its pack and level index are what
    // mark the bonus level as played, and with that the last condition is met.
    EXPECT_TRUE(EvaluateMap(contexts, *settings).completed);
}

// Buys everything, then lets the helper write the missing win. Its return value is the number of
// levels recorded: 1 for House_2, then 0, because its own first record now counts.
TEST_F(MapSystemsTest, AnOwnedSkinsUnplayedBonusLevelIsRecordedOnceAsWonAndCompletesTheScene) {
    Start();
    current->ReplaceStars(8);
    for (const char* skin : {"House_1", "House_2"}) {
        RequestSkin(profile(), PropertyID("House"), SkinID(skin));
        Frames();
    }
    RequestSkin(profile(), PropertyID("Well"), SkinID("Well_1"));
    Frames();
    ASSERT_FALSE(EvaluateMap(contexts, *settings).completed);
    // Keeps the order of the map data, so index 0 below is House.
    const auto& properties = *settings->getPropertiesCache("Builder-Z");
    // A save that owns the skin from before it had its bonus level: only the non-classic one counts.
    EXPECT_EQ(testing::RecordOwnedBonusLevels(profile(), properties), 1);
    EXPECT_EQ(testing::RecordOwnedBonusLevels(profile(), properties), 0) << "a played level is not recorded again";
    const PriceForSkin* house2 = properties[0].Find(SkinID("House_2"));
    ASSERT_NE(house2, nullptr);
    EXPECT_TRUE(house2->minigame.IsAlreadyPlayed(profile()));
    EXPECT_TRUE(EvaluateMap(contexts, *settings).completed);
}

TEST_F(MapSystemsTest, ACompletedSceneMovesOnOnceAndTheBonusLevelBaseLeavesTheOldScenesLevelsBehind) {
    Start();
    // Two intents in one frame: one move.
    profile().isMetaSceneCompleted(true);
    contexts.manage().CreateEntity()->isNextMetaSceneIntent(true);
    contexts.manage().CreateEntity()->isNextMetaSceneIntent(true);
    // A single frame handles both intents. Two dialogue requests would make OnlyDialogue return
    // null, so the next check also proves that they became one.
    Frames(1);
    // The characters speak first, once; the move waits for their dialogue and then for the queue.
    ManageEntity* dialogue = OnlyDialogue("next-builder-scene");
    ASSERT_NE(dialogue, nullptr);
    EXPECT_EQ(profile().currentMetaScene().sceneName, "Builder-Z");
    // No dialogue system runs in this fixture, so the test ends the dialogue itself. That asks for
    // a place in the UI queue and does not yet move the player.
    dialogue->callback().callback();
    auto actions = contexts.manage().GetGroup(ManageMatcher::UITriggerAction()).GetEntities();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ((*actions.begin())->uITriggerAction().value, UITriggerActionComponent::Type::BeforeGotoNextBuilderScene);
    // Nor does anything work off the trigger queue here, so each queued handler is given the
    // action by hand; the move to the next scene happens inside this call.
    for (ManageEntity* item : contexts.manage().GetGroup(ManageMatcher::UITriggerQueue()).GetEntities())
        item->uITriggerQueue().value->Handle(*actions.begin());
    EXPECT_EQ(profile().currentMetaScene().sceneName, "Builder-A");
    // A player without a base counts bonus levels from 1, so offset 3 was level 4 and the next
    // scene starts at 5.
    EXPECT_EQ(current->permLevelB().value, 5) << "no base yet: 2 + the old scene's largest offset 3";
    EXPECT_FALSE(profile().isMetaSceneCompleted());
    EXPECT_TRUE(profile().isNeedResetCamera());
    EXPECT_TRUE(contexts.manage().GetGroup(ManageMatcher::NextMetaSceneIntent()).GetEntities().empty());

    // From a base of 5 over a scene whose largest offset is 3 the next base is 9.
    profile().ReplaceCurrentMetaScene("Builder-Z");
    // Called directly, so this move passes by the dialogue and the queue.
    NextMetaSceneSystem::Move(contexts, *settings);
    // The old scene's highest bonus level was 5 + 3 = 8, so 9 is the first index that cannot clash
    // with it.
    EXPECT_EQ(current->permLevelB().value, 9);

    // The last scene: the characters say it was the last; then the flags clear, the player stays.
    profile().ReplaceCurrentMetaScene("Builder-A");
    profile().isMetaSceneCompleted(true);
    // Set beforehand so that its clearing at the end of the map can be seen.
    profile().isMetaScenePresentGranted(true);
    contexts.manage().CreateEntity()->isNextMetaSceneIntent(true);
    Frames(1);
    dialogue = OnlyDialogue("last-builder-scene");
    ASSERT_NE(dialogue, nullptr);
    // The flags hold until the dialogue is over; they are cleared by its callback.
    EXPECT_TRUE(profile().isMetaSceneCompleted());
    // The records are shared by the process; they are emptied so that the count of 1 covers this
    // callback alone.
    sdk::CrashReports::ClearForTest();
    Log::SetQuiet(true);
    dialogue->callback().callback();
    Log::SetQuiet(false);
    ASSERT_EQ(sdk::CrashReports::records().size(), 1u) << "the crash reporter hears of the end of the map";
    EXPECT_EQ(sdk::CrashReports::records()[0].kind, "log");
    EXPECT_EQ(sdk::CrashReports::records()[0].message, "Endgame reached");
    EXPECT_EQ(profile().currentMetaScene().sceneName, "Builder-A");
    EXPECT_FALSE(profile().isMetaSceneCompleted());
    EXPECT_FALSE(profile().isMetaScenePresentGranted());
    // No scene follows Builder-A, so no move took place and the base stays where the last one put
    // it.
    EXPECT_EQ(current->permLevelB().value, 9);
}

struct MapOptions : IBuilderOptions {};
// Put beside the map's options to show that clearing the map leaves the core game's options alone.
// The two numbers play no part in the test.
struct CoreOptions : IDevoVarizOptions {
    int startLevel() const override { return 1; }
    int maxLevel() const override { return 9; }
};

TEST_F(MapSystemsTest, RemovingAMapSceneOrTearingTheMapDownClearsTheGameContextAndTheMapOptions) {
    EngineApplicationService app(contexts);
    contexts.manage().ReplaceApplicationService(&app);
    OptionsContext& options = contexts.options();
    options.ReplaceDevoVarizOptions(std::make_shared<CoreOptions>());
    // Adds exactly two entities to the game context, one of them retained, and fresh map options.
    // It is used again after the first clear, to give the tear-down something to remove.
    auto fill = [&] {
        contexts.game().CreateEntity()->AddBuilderObject(PropertyID("House"), nullptr);
        GameEntity* held = contexts.game().CreateEntity();
        held->Retain(this);  // a collector may still hold one: it is destroyed all the same
        held->isAnimated(true);
        options.ReplaceBuilderOptions(std::make_shared<MapOptions>());
        return held;
    };
    // Initialized without Start, so the count that follows holds no building entities, just what
    // the systems create themselves.
    systems.Initialize();
    const int before = contexts.game().count();  // the camera's focus listener
    GameEntity* held = fill();
    app.OnSceneUnloaded("Match3");
    EXPECT_EQ(contexts.game().count(), before + 2) << "another scene's removal leaves the map alone";
    EXPECT_TRUE(options.hasBuilderOptions());

    app.OnSceneUnloaded("Builder-Z");
    // Everything goes, including the entity the systems had made for themselves.
    EXPECT_EQ(contexts.game().count(), 0);
    // Destroyed though still retained: the hold keeps the object from being recycled, so it can
    // still be asked here. That is why Release comes after this check.
    EXPECT_FALSE(held->isEnabled());
    held->Release(this);
    EXPECT_FALSE(options.hasBuilderOptions());
    EXPECT_TRUE(options.hasDevoVarizOptions());

    // Once the scene went, its removal is not heard again; the tear-down clears what came since.
    held = fill();
    held->Release(this);
    app.OnSceneUnloaded("Builder-A");
    // These are the two from fill; the systems' own entity went with the first clear and has not
    // come back.
    EXPECT_EQ(contexts.game().count(), 2);
    systems.TearDown();
    EXPECT_EQ(contexts.game().count(), 0);
    EXPECT_FALSE(options.hasBuilderOptions());
    EXPECT_TRUE(options.hasDevoVarizOptions());
}

// Covers lookups that tests above rely on: the scene order with no scene after the last, a scene's
// largest bonus offset (0 when it has none or is unknown), and how an offset becomes a level
// index.
TEST(MapDataTest, ScenesKeepTheirOrderAndBonusLevelsTheirIndex) {
    auto s = MetaBuilderSettings::FromJson(nlohmann::json::parse(kMapData), "test");
    EXPECT_EQ(s->buildingsData().scenesList, (std::vector<std::string>{"Builder-Z", "Builder-A"}));
    EXPECT_EQ(s->NextScene("Builder-Z"), std::optional<std::string>("Builder-A"));
    EXPECT_EQ(s->NextScene("Builder-A"), std::nullopt);
    EXPECT_EQ(s->levelBOffset("Builder-Z"), 3);
    EXPECT_EQ(s->levelBOffset("Builder-A"), 0);
    EXPECT_EQ(s->levelBOffset("Nowhere"), 0);
    EXPECT_EQ(s->getTaskWithId(TaskID("A ")), nullptr) << "names compare exactly";
    ASSERT_NE(s->getTaskWithId(TaskID("B")), nullptr);
    EXPECT_EQ(s->getTaskWithId(TaskID("B"))->blockerId, TaskID("A"));

    Contexts contexts;
    ProfileEntity* current = contexts.profile().CreateEntity();
    current->isCurrent(true);
    MiniGameArgsType mg;
    // The index is the base plus the offset, with 1 for a missing base: 1 + 4 = 5. With a base of
    // 12 and offset 0 it is 12.
    mg.levelOffset = 4;
    EXPECT_EQ(mg.levelIndex(contexts.profile()), 5);
    current->AddPermLevelB(12);
    mg.levelOffset = 0;
    EXPECT_EQ(mg.levelIndex(contexts.profile()), 12);
}

// Mixes good and broken picture layers to show that a bad one costs just itself, while its
// neighbours, its skin and its scene are still read.
TEST(MapDataTest, PicturesBonusLevelPricesAndTaskIconsAreReadAndABadLayerIsLeftOut) {
    Log::SetQuiet(true);
    auto s = MetaBuilderSettings::FromJson(nlohmann::json::parse(R"({
      "scenes": [{"name": "Builder-P", "water": "#102030",
        "scenery": [{"shape": "panel", "w": 300, "h": 200, "color": "#00FF00"}, {"shape": "star"}, {"e": "🌳", "x": 5, "y": 6, "w": 40}],
        "properties": [{"id": "Hut", "skins": [
          {"id": "Hut_1", "price": {"type": "Stars", "amount": 2},
           "minigame": {"levelPack": "Dynamic", "levelOffset": 1, "price": {"type": "Coins", "amount": 30}},
           "art": [{"shape": "disc", "x": 1, "y": 2, "w": 10, "h": 4, "angle": 45, "alpha": 0.5}, {"x": 3}, {"e": "🛖", "w": 90}]},
          {"id": "Hut_2", "price": {"type": "Stars", "amount": 3}, "art": "not a list"}]}]}],
      "tasks": [{"id": "T", "target": "Hut", "text": "t", "icon": "🔨"}, {"id": "U", "target": "Hut", "text": "u"}]
    })"), "test");
    Log::SetQuiet(false);
    const BuildingsScene* scene = s->getScene("Builder-P");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->water, 0x102030u);
    // Three layers were given. With the star gone the tree moves up from index 2 to 1, which the
    // checks below depend on.
    ASSERT_EQ(scene->scenery.size(), 2u) << "the unknown shape is left out";
    EXPECT_EQ(scene->scenery[0].h, 200.f);
    EXPECT_EQ(scene->scenery[1].emoji, "🌳");
    EXPECT_EQ(scene->scenery[1].h, 40.f) << "an emoji without a height is square";
    const PropertyCache& hut = scene->properties.at(0);
    const PriceForSkin& first = hut.skinPrices.at(0);
    EXPECT_EQ(first.minigame.price.Amount(), 30);
    EXPECT_FALSE(first.minigame.price.isFree());
    EXPECT_TRUE(hut.skinPrices.at(1).minigame.price.isFree()) << "no bonus level, nothing to pay";
    ASSERT_EQ(first.art.size(), 2u) << "a layer that is neither emoji nor shape is left out";
    EXPECT_EQ(first.art[0].angle, 45.f);
    EXPECT_EQ(first.art[0].alpha, 0.5f);
    EXPECT_EQ(first.art[1].emoji, "🛖");
    // The skin itself stays in the list at its own index; its picture alone is lost.
    EXPECT_TRUE(hut.skinPrices.at(1).art.empty()) << "a picture that is no list is none";
    EXPECT_EQ(s->getTaskWithId(TaskID("T"))->icon, "🔨");
    // A task without an icon reads as an empty text and is not treated as broken.
    EXPECT_EQ(s->getTaskWithId(TaskID("U"))->icon, "");
    EXPECT_EQ(s->getScene("Nowhere"), nullptr);
}

// Searches from a level back to the skin whose bonus level it is. Two skins share offset 1, so the
// scene order alone would give the free Well_1; the price decides for Mill_1.
TEST(MapDataTest, ABonusLevelFindsThePricedSkinItPaysForInTheSceneOrder) {
    auto s = MetaBuilderSettings::FromJson(nlohmann::json::parse(R"({
      "scenes": [{"name": "Builder-M", "properties": [
        {"id": "Well", "skins": [{"id": "Well_1", "price": {"type": "Stars", "amount": 0}, "minigame": {"levelPack": "Dynamic", "levelOffset": 1}}]},
        {"id": "Mill", "skins": [{"id": "Mill_1", "price": {"type": "Stars", "amount": 4}, "minigame": {"levelPack": "Dynamic", "levelOffset": 1}},
                                 {"id": "Mill_2", "price": {"type": "Stars", "amount": 6}, "minigame": {"levelPack": "Dynamic", "levelOffset": 2}}]},
        {"id": "Shed", "skins": [{"id": "Shed_1", "price": {"type": "Stars", "amount": 2}}]}]}]
    })"), "test");
    Contexts contexts;
    ProfileEntity* current = contexts.profile().CreateEntity();
    current->isCurrent(true);
    // With a base of 10 the offsets 1 and 2 stand for levels 11 and 12; no skin in the scene
    // reaches 13.
    current->AddPermLevelB(10);
    const struct {
        const char* pack;
        int level;
        const char* skin;  // nullptr: none
    } cases[] = {
        {"Dynamic", 11, "Mill_1"},  // the free well skin of the same level is passed over
        {"Dynamic", 12, "Mill_2"},
        {"Dynamic", 13, nullptr},
        {"Levels", 11, nullptr},  // a classic level pays for no skin
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pack) + " " + std::to_string(c.level));
        const PriceForSkin* price = s->FindPriceForSkin("Builder-M", contexts.profile(), c.pack, c.level);
        if (!c.skin) {
            EXPECT_EQ(price, nullptr);
            continue;
        }
        ASSERT_NE(price, nullptr);
        EXPECT_EQ(price->skinId, SkinID(c.skin));
    }
    // A scene the map does not know gives null, the same answer as a level that matches no skin.
    EXPECT_EQ(s->FindPriceForSkin("Nowhere", contexts.profile(), "Dynamic", 11), nullptr);
}

// Feeds broken entries at each depth, then a root of the wrong kind and a file that does not
// exist. The last two still give a settings object, an empty one, so callers can use it without a
// null check.
TEST(MapDataTest, BrokenEntriesAreLeftOutAndTheRestIsKept) {
    Log::SetQuiet(true);
    auto s = MetaBuilderSettings::FromJson(nlohmann::json::parse(R"({
      "scenes": [{"properties": []},
                 {"name": "Builder-Ok", "properties": [{"skins": []}, {"id": "Hut", "skins": [{"id": "Hut_1", "price": {"type": "Gold", "amount": 1}}]},
                                                       {"id": "Barn", "skins": [{"id": "Barn_1", "price": {"type": "Stars", "amount": 2}}]}]}],
      "tasks": [{"text": "no id"}, {"id": "T", "target": "Barn"}]
    })"), "test");
    auto none = MetaBuilderSettings::FromJson(nlohmann::json::array(), "test");
    auto missing = MetaBuilderSettings::FromSection(nlohmann::json{{"data", "meta/no_such_map.json"}});
    Log::SetQuiet(false);
    // The scene without a name is dropped, so Builder-Ok moves up to index 0.
    ASSERT_EQ(s->scenes().size(), 1u);
    // Three buildings were given: one has no id, and Hut's one skin has a price in a currency that
    // is not known. Only Barn is left.
    ASSERT_EQ(s->scenes()[0].properties.size(), 1u);
    EXPECT_EQ(s->scenes()[0].properties[0].propertyId, PropertyID("Barn"));
    // The task without an id goes, while T is kept although it has no text.
    ASSERT_EQ(s->tasks().size(), 1u);
    EXPECT_TRUE(none->scenes().empty());
    EXPECT_TRUE(missing->scenes().empty());
}

// Guards the shipped data file, so an edit to the map that breaks one of these counts fails here
// and names the building, scene or task concerned.
TEST(MapDataTest, TheShippedMapHasThreeScenesOfSixToTenBuildingsWithThreeSkinsAndTasksForEach) {
    // Read through the game's own asset root.
    auto s = MetaBuilderSettings::FromSection(nlohmann::json{{"data", "meta/builder_settings.json"}});
    ASSERT_GE(s->scenes().size(), 3u);
    for (const BuildingsScene& scene : s->scenes()) {
        // Searching backwards from position 0 can match at the very start alone, so this tests the
        // prefix.
        EXPECT_EQ(scene.name.rfind("Builder-", 0), 0u);
        EXPECT_GE(scene.properties.size(), 6u);
        EXPECT_LE(scene.properties.size(), 10u);
        for (const PropertyCache& p : scene.properties) {
            EXPECT_EQ(p.skinPrices.size(), 3u) << p.propertyId.ToString();
            int targets = 0;
            for (const TaskData& t : s->tasks())
                if (t.targetUpgradeId == p.propertyId) ++targets;
            // As many tasks as the building has skins. Tasks are matched by their target, so a
            // misspelt id shows up as a count below three.
            EXPECT_EQ(targets, 3) << p.propertyId.ToString();
        }
    }
    // Every scene has a bonus level outside the classic pack, so that its skin's bonus step has one to win.
    for (const BuildingsScene& scene : s->scenes()) {
        int bonus = 0;
        for (const PropertyCache& p : scene.properties)
            for (const PriceForSkin& price : p.skinPrices) bonus += price.minigame.IsClassic() ? 0 : 1;
        EXPECT_GE(bonus, 1) << scene.name;
    }
    // Every blocker names a task; only the first scene's tasks open with the map.
    for (const TaskData& t : s->tasks())
        if (t.blockerId.HasName()) {
            // A task opens when its blocker finishes. A blocker that names no task could not
            // finish, and the task behind it would stay closed for good.
            EXPECT_NE(s->getTaskWithId(t.blockerId), nullptr) << t.id.ToString();
        }
}

}  // namespace
}  // namespace qb
