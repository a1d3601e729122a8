// The input context's table and its end-of-frame cleanup.
#include <gtest/gtest.h>

#include "tests/model/lookup_table.h"

#include "model/game/GameContext.h"
#include "model/game/GameEntity.h"
#include "model/input/InputCleanupSystems.h"
#include "model/input/InputComponentsLookup.h"
#include "model/input/InputContext.h"
#include "model/input/InputEntity.h"
#include "model/root/Contexts.h"

namespace qb {
namespace {

using qb::model_tests::ComponentRow;

// Pins the input component table and checks that a cleanup pass destroys a frame's input entities
// and nothing else. The fixture watches a group matching any of the six components, so each entity
// that leaves raises a counter. The test fills a frame with a pinch and a click, runs the cleanup,
// then runs it again on an empty frame.
const ComponentRow kInputComponents[] = {
    {0, "TouchEntity", "TouchEntityComponent"},
    {1, "TouchPlayerId", "TouchPlayerIdComponent"},
    {2, "TouchPosition", "TouchPositionComponent"},
    {3, "TouchRotate", "TouchRotateComponent"},
    {4, "TouchScale", "TouchScaleComponent"},
    {5, "TouchType", "TouchTypeComponent"},
};

TEST(InputLookupTest, EveryIndexNamesTheComponentOfTheTable) {
    qb::model_tests::ExpectComponentTable<InputComponentsLookup>(6, kInputComponents);
}

class InputCleanupTest : public ::testing::Test {
protected:
    InputCleanupTest() : cleanup_(contexts_) {
        // An entity stays in an any-of group until its last component goes, so the counter
        // measures entities and not components. An index missing from this list would let an
        // entity carrying just that component go uncounted.
        contexts_.input().GetGroup(ecs::Matcher::AnyOf({0, 1, 2, 3, 4, 5}))
            .OnEntityRemoved.Add([this](ecs::Group<InputEntity>&, InputEntity*, int, ecs::IComponent*) { ++left_; });
    }
    InputContext& input() { return contexts_.input(); }

    // Declared before cleanup_, because members are built in declaration order and cleanup_ is
    // constructed from it.
    Contexts contexts_;
    InputCleanupSystems cleanup_;
    int left_ = 0;
};

TEST_F(InputCleanupTest, AFramesInputEntitiesAreGoneAfterTheCleanupEachDestroyedOnce) {
    // A pinch carries every component but the hit entity.
    InputEntity* pinch = input().CreateEntity();
    pinch->AddTouchType(TypeTouch::Pinch);
    pinch->AddTouchPlayerId(0);
    pinch->AddTouchPosition(Vec2(10, 20));
    pinch->AddTouchScale(0.5f);
    pinch->AddTouchRotate(-0.25f);
    // A building's buy button: a click on its entity, without a position.
    GameEntity* building = contexts_.game().CreateEntity();
    InputEntity* click = input().CreateEntity();
    click->AddTouchType(TypeTouch::Click);
    click->AddTouchEntity(building);

    EXPECT_NO_THROW(cleanup_.Cleanup());
    EXPECT_EQ(input().count(), 0);
    // Two entities with seven components between them, five on the pinch and two on the click,
    // give exactly two removals.
    EXPECT_EQ(left_, 2);
    EXPECT_TRUE(building->isEnabled()) << "the hit game entity is not the input's to destroy";

    cleanup_.Cleanup();  // a frame without input
    // Still two: the second pass finds nothing left to destroy.
    EXPECT_EQ(left_, 2);
}

}  // namespace
}  // namespace qb
