// When the stores are written (the cadence of the save systems, the pause and final saves, the
// liveops gate, the launch arguments) and how a load merges records into a context.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "app/persistence/save_file.h"
#include "app/persistence/save_systems.h"
#include "core/systems/feature.h"
#include "model/liveops/LiveopsComponentsLookup.h"
#include "model/profile/ProfileComponentsLookup.h"
#include "tests/app/persistence/persistence_fixture.h"
#include "tests/app/persistence/sample_profile.h"

namespace qb::testing {
namespace {

/// Counts saves and keeps the last records; loads what a test puts in.
class CountingIO : public IIOService {
public:
    int saves = 0;
    EntityRecords last;
    // Each Load returns this list whatever store name it is asked for, so a test fills it before
    // it starts a load system.
    EntityRecords toLoad;
    bool IsFile(const std::string&) override { return false; }
    void Delete(const std::string&) override {}
    EntityRecords Load(const std::string&) override { return toLoad; }
    void Save(const EntityRecords& records, const std::string&) override {
        ++saves;
        // Copies the lists and the component pointers in them, not the components.
        last = records;
    }
};

// Drives the real profile save system over the counting service, so no file is involved.
// Initialize is left to each test, because one of them changes the context between the system's
// construction and its start.
class SaveCadenceTest : public PersistenceTest {
protected:
    SaveCadenceTest() : world(MakeWorld()) {
        // Done before the save system is constructed, so the system meets the counting service
        // whether it looks it up then or at the first save.
        world->contexts->manage().ReplaceIOService(&io);
        world->systems = std::make_unique<Feature>();
        world->systems->Add(std::make_unique<ProfileSystemsSave>(*world->contexts, "profile"));
    }
    ProfileContext& profile() { return world->profile(); }
    /// One resident execute; returns the saves it made.
    int Frame() {
        // The difference, not the total: a test can call this repeatedly without resetting the
        // counter.
        const int before = io.saves;
        world->systems->Execute();
        return io.saves - before;
    }

    // Declared before world and so destroyed after it: the context manager is given a plain
    // pointer to this member.
    CountingIO io;
    std::unique_ptr<World> world;
};

TEST_F(SaveCadenceTest, ChangesThatSaveInTheSameFrameAndChangesThatWait) {
    world->systems->Initialize();
    EXPECT_EQ(Frame(), 0) << "nothing collected, nothing written";

    ProfileEntity* e = profile().CreateEntity();
    e->AddCoins(10);  // the entity's first saved component
    EXPECT_EQ(Frame(), 1);
    // The write used up what was collected, so a frame without a new change writes nothing.
    EXPECT_EQ(Frame(), 0);

    struct Step {
        const char* what;
        std::function<void()> change;
        int saves;
    };
    // The steps run in order and share the entity, and each number is the saves of the one frame
    // after the change. Adding or removing a component on an entity that already has a saved one
    // waits, while a replace writes at once. The destroyed entity, index 1, is the one the flag
    // step created.
    const std::vector<Step> steps = {
        {"a further saved component", [&] { e->AddDiamonds(3); }, 0},
        {"a transient component", [&] { e->AddUIPreloadIntent("Shop"); }, 0},
        {"an in-place change", [&] { e->coins().amount = 99; }, 0},
        {"a replace of a saved component", [&] { e->ReplaceCoins(11); }, 1},
        {"a removed component", [&] { e->RemoveDiamonds(); }, 0},
        {"a saved flag on a new entity", [&] { profile().CreateEntity()->isReward(true); }, 1},
        {"a destroyed entity", [&] { profile().GetEntities()[1]->Destroy(); }, 0},
        {"two replaces in one frame", [&] { e->ReplaceCoins(12); e->ReplaceCoins(13); }, 1},
    };
    for (const Step& step : steps) {
        step.change();
        // Exactly one frame per step, so a save that came a frame late would be counted against
        // the next step.
        EXPECT_EQ(Frame(), step.saves) << step.what;
    }
    // What waited is in the next write: the in-place amount was overwritten by the replaces, the
    // diamonds were removed, the transient intent never goes out.
    ASSERT_EQ(io.last.size(), 1u);
    ASSERT_EQ(io.last[0].size(), 1u);
    // The cast is unchecked; it holds because the asserts above left one record with one
    // component, and coins are what the entity still has.
    EXPECT_EQ(static_cast<CoinsComponent&>(*io.last[0][0]).amount, 13);
}

TEST_F(SaveCadenceTest, PauseSavesAndResumeDoesNot) {
    world->systems->Initialize();
    profile().CreateEntity()->AddCoins(1);
    Frame();
    world->app.NotifyAppPause(true);
    // One save from the frame and one from the pause. Nothing changed between them, so the pause
    // save does not depend on a waiting change.
    EXPECT_EQ(io.saves, 2);
    world->app.NotifyAppPause(false);
    EXPECT_EQ(io.saves, 2);
}

TEST_F(SaveCadenceTest, TearDownSavesOnceMoreAndStopsListening) {
    world->systems->Initialize();
    ProfileEntity* e = profile().CreateEntity();
    e->AddCoins(1);
    e->AddDiamonds(2);  // waits for the next save
    world->systems->TearDown();
    // No frame ran before the teardown, so this single save is the final one, and it carries the
    // diamonds that were still waiting.
    EXPECT_EQ(io.saves, 1);
    EXPECT_EQ(io.last[0].size(), 2u);
    world->app.NotifyAppPause(true);
    e->ReplaceCoins(5);
    Frame();
    // Neither the pause nor a frame with replaced coins adds to the count, though both would have
    // saved before the teardown.
    EXPECT_EQ(io.saves, 1);
}

TEST_F(SaveCadenceTest, WhatTheLoadAddsIsWrittenInTheFirstFrame) {
    // The collector exists from construction, before the load runs.
    ProfileEntity* loaded = profile().CreateEntity();
    // Added before Initialize, where a load system placed ahead of the save system would add it.
    loaded->AddPermLevel(40);
    world->systems->Initialize();
    // The change collected before the start must survive Initialize; a collector created or
    // cleared there would give 0 here.
    EXPECT_EQ(Frame(), 1);
}

// The gate opens when the period has passed, or when there is a UI root and the window id is
// either absent or not empty. A change made while it is closed stays collected and goes out in the
// first frame that finds it open.
TEST_F(PersistenceTest, TheLiveopsStoreIsGatedAndHasNoPauseOrFinalSave) {
    auto world = MakeWorld();
    CountingIO io;
    world->contexts->manage().ReplaceIOService(&io);
    auto gate = std::make_unique<LiveopsFeatureSave>(*world->contexts, "liveops", TimeSpan::FromSeconds(5));
    // Taken before the pointer moves into the feature, which owns the system from then on; the
    // reference stays valid because the object itself does not move.
    LiveopsFeatureSave& save = *gate;
    bool uiRoot = false;
    std::optional<std::string> windowId;
    // Both sources read the locals by reference, so a later assignment to uiRoot or windowId is
    // what the next Execute sees.
    save.uiRootSource([&] { return uiRoot; });
    save.windowIdSource([&] { return windowId; });
    world->systems = std::make_unique<Feature>();
    world->systems->Add(std::move(gate));
    world->systems->Initialize();

    LiveopsEntity* e = world->liveops().CreateEntity();
    e->AddLevelTryCount(1);
    world->systems->Execute();
    EXPECT_EQ(io.saves, 1) << "the first period has long passed";

    e->ReplaceLevelTryCount(2);
    clock.AdvanceWall(TimeSpan::FromSeconds(4));
    world->systems->Execute();
    EXPECT_EQ(io.saves, 1) << "within the period and no UI root";
    // 4 + 1.5 = 5.5 seconds since the first save, past the period of 5. No new change is made
    // here: the replace with 2 is what gets written.
    clock.AdvanceWall(TimeSpan::FromSeconds(1.5));
    world->systems->Execute();
    EXPECT_EQ(io.saves, 2) << "the change waited in the collector";

    e->ReplaceLevelTryCount(3);
    world->app.NotifyAppPause(true);
    world->systems->Execute();
    EXPECT_EQ(io.saves, 2) << "no pause save, and the period is closed";

    // The clock stands still from here on, so only the UI state decides. The value 3, held back
    // above, is the change that goes out.
    uiRoot = true;
    world->systems->Execute();
    EXPECT_EQ(io.saves, 3) << "a UI root without a window opens the gate";
    windowId = "";
    e->ReplaceLevelTryCount(4);
    world->systems->Execute();
    EXPECT_EQ(io.saves, 3) << "a window whose id is empty keeps it closed";
    // A named window opens the gate again and releases the waiting value 4.
    windowId = "MainScreen";
    world->systems->Execute();
    EXPECT_EQ(io.saves, 4);

    e->ReplaceLevelTryCount(5);
    // The gate is open at this point, so a frame would have written the 5; the teardown still does
    // not.
    world->systems->TearDown();
    EXPECT_EQ(io.saves, 4) << "no final save: the change is lost";
}

class LoadMergeTest : public PersistenceTest {
protected:
    // The helper's name hides qb::Version inside the fixture and its tests, which is why the value
    // type is written with its namespace there.
    static std::shared_ptr<ecs::IComponent> Version(int major, int minor, int build) {
        auto c = std::make_shared<ProfileVersionComponent>();
        c->value = qb::Version(major, minor, build);
        return c;
    }
    static std::shared_ptr<ecs::IComponent> Coins(int amount) {
        auto c = std::make_shared<CoinsComponent>();
        c->amount = amount;
        return c;
    }
};

TEST_F(LoadMergeTest, ARecordWithAUniqueComponentMergesIntoItsHolder) {
    auto world = MakeWorld();
    CountingIO io;
    world->contexts->manage().ReplaceIOService(&io);
    ProfileEntity* holder = world->profile().SetProfileVersion(qb::Version(0, 1));
    // Created after the holder got its version, so whatever it collects comes from the load.
    auto watch = world->profile().CreateCollector(ProfileMatcher::ProfileVersion());

    // One record for each path: a unique component with a companion, a record without a unique
    // component, and a placeholder that leaves no component behind.
    io.toLoad = {{Version(0, 6, 34), Coins(5)}, {Coins(7)}, {std::make_shared<NonSerializableComponent>()}};
    LoadSystem<ProfileEntity>(*world->contexts, "profile").Initialize();

    EXPECT_EQ(world->profile().GetGroup(ProfileMatcher::ProfileVersion()).count(), 1);
    EXPECT_EQ(world->profile().profileVersion().value, qb::Version(0, 6, 34));
    EXPECT_EQ(holder->coins().amount, 5) << "the rest of the record joins the holder";
    EXPECT_TRUE(watch->empty()) << "copied in place: no replace";
    EXPECT_EQ(world->profile().count(), 3) << "holder, the coins record, the placeholder's empty entity";
}

TEST_F(LoadMergeTest, AUniqueComponentWithoutAHolderMakesANewEntity) {
    auto world = MakeWorld();
    CountingIO io;
    world->contexts->manage().ReplaceIOService(&io);
    // Nobody holds a version yet. The first record's entity becomes the holder, so the second
    // finds it and its later value, 0.6.51, remains.
    io.toLoad = {{Version(0, 6, 50)}, {Version(0, 6, 51)}};
    LoadSystem<ProfileEntity>(*world->contexts, "profile").Initialize();
    EXPECT_EQ(world->profile().count(), 1) << "the second record merged into the first one's entity";
    EXPECT_EQ(world->profile().profileVersion().value, qb::Version(0, 6, 51));
}

TEST_F(PersistenceTest, OutOfRangeValuesOfTheLoadedPlayerAreClampedWithAWarning) {
    struct Case {
        int level, coins, hearts;
        int expectedLevel, expectedCoins, expectedHearts;
        int warnings;
        const char* says;  // a warning names the value it found and the one it set
    };
    // Level 0 stays 0 while -5 becomes 1. The second row's two warnings are therefore for coins
    // and hearts, and only the coins text is looked up.
    const std::vector<Case> cases = {
        {-5, 10, 3, 1, 10, 3, 1, "The saved permanent level -5 is out of range; set to 1"},
        {0, -20, -1, 0, 0, 0, 2, "The saved coins -20 is out of range; set to 0"},  // level 0: a new player
        {7, 0, 0, 7, 0, 0, 0, ""},  // in range: left alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // A folder for each case, so no store carries over; the writing world is gone before the
        // reading one opens it.
        TempFolder own;
        {
            World world(own.path());
            // The flag makes this the current entity, which the next line fetches; it is saved
            // too, and the reading world finds the player by it.
            world.profile().isCurrent(true);
            ProfileEntity* me = world.profile().currentEntity();
            me->AddPermLevel(c.level);
            me->AddCoins(c.coins);
            me->AddHearts(c.hearts);
            SaveSystem<ProfileEntity>(*world.contexts, "profile", ProfileComponentsLookup::componentTypes()).Save(true);
        }
        World world(own.path());
        LogCapture log;
        ProfileSystemsLoad(*world.contexts, "profile").Initialize();
        ProfileEntity* me = world.profile().currentEntity();
        ASSERT_NE(me, nullptr);
        EXPECT_EQ(me->permLevel().value, c.expectedLevel);
        EXPECT_EQ(me->coins().amount, c.expectedCoins);
        EXPECT_EQ(me->hearts().amount, c.expectedHearts);
        EXPECT_EQ(log.Count(LogLevel::Warning), c.warnings);
        // An empty text marks the row that expects no warning.
        if (*c.says) {
            EXPECT_TRUE(log.Contains(c.says)) << c.says;
        }
    }
}

// Checks the table both ways for each listed component type: one declared unique but absent from
// the table fails, and so does one in the table but not declared unique.
TEST(UniqueComponentTableTest, MatchesTheContextDeclarations) {
    const std::vector<std::pair<std::string, const std::vector<ecs::Type>*>> contexts = {
        {"profile", &ProfileComponentsLookup::componentTypes()}, {"liveops", &LiveopsComponentsLookup::componentTypes()}};
    for (const auto& [folder, types] : contexts) {
        std::ifstream in(std::string(QB_SOURCE_DIR) + "/model/" + folder + "/" + folder + ".context.json");
        ASSERT_TRUE(in) << folder;
        const nlohmann::json declaration = nlohmann::json::parse(in);
        std::set<std::string> unique;
        for (const auto& component : declaration["components"])
            if (component.value("unique", false)) unique.insert(component["class"].get<std::string>());
        // The table is asked with the context name from the declaration, not with the folder name.
        const std::string name = declaration["context"];
        for (ecs::Type type : *types) EXPECT_EQ(IsUniqueComponent(name, type), unique.count(type->name()) != 0) << type->name();
    }
}

}  // namespace
}  // namespace qb::testing
