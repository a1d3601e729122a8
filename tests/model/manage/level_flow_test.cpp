// Raising, restarting and reading the level-start intent.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/manage/ManageEventSystems.h"
#include "model/manage/ManageMatcher.h"
#include "model/manage/level_flow.h"
#include "model/root/Contexts.h"

namespace qb {
namespace {

// Drives a single pending level-start intent through raising, replacing, restarting and reading.
// The scene name given to RaiseLevelStart decides whether a second start is refused or takes the
// place of the first. The spy counts notifications after each Execute, while creationIndex tells a
// fresh entity from a kept one. ChooseLevel finally turns the optional pack and level on the
// intent into a definite choice.
struct StartSpy : IAnyLevelStartIntentListener {
    int calls = 0;
    void OnAnyLevelStartIntent(ManageEntity*) override { ++calls; }
};

class LevelFlowTest : public ::testing::Test {
protected:
    // The listener sits on an entity of its own, so replacing an intent does not remove it.
    LevelFlowTest() : events_(contexts_) { manage().CreateEntity()->AddAnyLevelStartIntentListener(&spy_); }
    ManageContext& manage() { return contexts_.manage(); }
    int intents() { return manage().GetGroup(ManageMatcher::LevelStartIntent()).count(); }

    // Must stay above events_, which is constructed from it; members are initialised in
    // declaration order.
    Contexts contexts_;
    ManageEventSystems events_;
    StartSpy spy_;
};

TEST_F(LevelFlowTest, APendingStartIsRefusedOutsideTheCoreScene) {
    ManageEntity* first = RaiseLevelStart(manage(), "Builder1", std::string("Levels"), 7);
    ASSERT_NE(first, nullptr);
    const int creation = first->creationIndex();
    events_.Execute();

    // Null tells the caller that nothing was raised; the pending Levels 7 is not overwritten by
    // Bonus 2.
    EXPECT_EQ(RaiseLevelStart(manage(), "Builder1", std::string("Bonus"), 2), nullptr);
    events_.Execute();

    EXPECT_EQ(intents(), 1);
    ManageEntity* pending = manage().levelStartIntentEntity();
    EXPECT_EQ(pending->creationIndex(), creation);
    EXPECT_EQ(pending->levelPack().value, "Levels");
    EXPECT_EQ(pending->level().value, 7);
    EXPECT_EQ(spy_.calls, 1);
}

TEST_F(LevelFlowTest, InTheCoreSceneANewStartReplacesThePendingOneWithAFreshEntity) {
    ManageEntity* first = RaiseLevelStart(manage(), kCoreSceneName, std::string("Levels"), 7);
    // Read before the second raise, which destroys this entity. The pointer alone would not prove
    // a new entity, as pooled ones can be reused.
    const int firstCreation = first->creationIndex();
    first->AddSkipSystem({});
    events_.Execute();

    int closed = 0;
    // The presence of this holder is what lets the close callback run; its value may be null.
    manage().ReplaceUIService(nullptr);
    ManageEntity* second = RaiseLevelStart(manage(), kCoreSceneName, std::nullopt, std::nullopt, [&] { ++closed; });
    events_.Execute();

    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->creationIndex(), firstCreation);
    EXPECT_EQ(intents(), 1);
    EXPECT_FALSE(second->hasLevel() || second->hasLevelPack() || second->hasSkipSystem());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(spy_.calls, 2);
}

TEST_F(LevelFlowTest, WindowsAreClosedOnlyWhenTheUIHolderExists) {
    int closed = 0;
    RaiseLevelStart(manage(), kCoreSceneName, std::nullopt, std::nullopt, [&] { ++closed; });
    EXPECT_EQ(closed, 0);
}

TEST_F(LevelFlowTest, RestartCarriesPackAndIndexOverToAFreshIntent) {
    ManageEntity* first = RaiseLevelStart(manage(), kCoreSceneName, std::string("Bonus"), 3);
    const int firstCreation = first->creationIndex();
    first->AddSkipSystem({});

    ManageEntity* again = RestartLevel(manage(), kCoreSceneName);

    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->creationIndex(), firstCreation);
    EXPECT_EQ(again->levelPack().value, "Bonus");
    EXPECT_EQ(again->level().value, 3);
    // Pack and index are carried over, but the skip setting belongs to the old attempt.
    EXPECT_FALSE(again->hasSkipSystem());
    EXPECT_EQ(intents(), 1);
}

TEST_F(LevelFlowTest, TheIntentChoosesItsLevel) {
    struct Case {
        std::optional<std::string> pack;
        std::optional<int> level;
        std::string expectedPack;
        int expectedLevel;
    };
    const Case cases[] = {
        {std::string("Bonus"), 4, "Bonus", 4},
        {std::string("Bonus"), std::nullopt, "Bonus", 0},  // a pack without index plays its first level
        {std::nullopt, 9, "Levels", 9},
        {std::nullopt, std::nullopt, "Levels", 42},  // neither: the saved level of the classic pack
    };
    for (const Case& c : cases) {
        // The core scene lets each row replace the intent of the row before; elsewhere the second
        // row would get null.
        ManageEntity* intent = RaiseLevelStart(manage(), kCoreSceneName, c.pack, c.level);
        EXPECT_EQ(intent->hasLevelPack(), c.pack.has_value());
        EXPECT_EQ(intent->hasLevel(), c.level.has_value());
        // The saved level 42 goes in for every row but counts only when both pack and level are
        // absent.
        const LevelChoice choice = ChooseLevel(*intent, 42);
        EXPECT_EQ(choice.pack, c.expectedPack);
        EXPECT_EQ(choice.levelIndex, c.expectedLevel);
    }
}

}  // namespace
}  // namespace qb
