// The game context's component table, camera defaults and the departure of AdSettingsWithCounter.
#include <gtest/gtest.h>

#include "tests/model/lookup_table.h"

#include "model/game/GameComponentsLookup.h"
#include "model/game/GameContext.h"
#include "model/game/GameEntity.h"
#include "model/game/GameMatcher.h"
#include "model/root/Contexts.h"
#include "foundation/ecs/errors.h"

namespace qb {
namespace {

using qb::model_tests::ComponentRow;

// Pins component numbers, camera defaults and indexed lookups of the game context. The rows below
// are the expected side of a comparison that ExpectComponentTable runs against the names and types
// reported by GameComponentsLookup. The context tests then work through entities: each builds its
// own context, so nothing carries over from one test to the next. The powerup test writes two
// records, changes one and looks it up again by type, which shows that the lookup follows the
// entity through a replacement.
const ComponentRow kGameComponents[] = {
    {0, "AdSettingsWithCounter", "AdSettingsWithCounter"},
    {1, "Animated", "AnimatedComponent"},
    {2, "AnyFocusListener", "AnyFocusListenerComponent"},
    {3, "AnyFocusRemovedListener", "AnyFocusRemovedListenerComponent"},
    {4, "Asset", "AssetComponent"},
    {5, "BindOptions", "BindOptionsComponent"},
    {6, "BuilderObject", "BuilderObjectComponent"},
    {7, "Camera", "CameraComponent"},
    {8, "CameraLimits", "CameraLimitsComponent"},
    {9, "CameraLimitsEllipse", "CameraLimitsEllipseComponent"},
    {10, "CameraLimitsHard", "CameraLimitsHardComponent"},
    {11, "Displace", "DisplaceComponent"},
    {12, "Focus", "FocusComponent"},
    {13, "FocusListener", "FocusListenerComponent"},
    {14, "FocusRemovedListener", "FocusRemovedListenerComponent"},
    {15, "FrictionTime", "FrictionTimeComponent"},
    {16, "Interactive", "InteractiveComponent"},
    {17, "Manned", "MannedComponent"},
    {18, "OutOfBounds", "OutOfBoundsComponent"},
    {19, "PowerupForReward", "PowerupForRewardComponent"},
    {20, "PreviousDisplace", "PreviousDisplaceComponent"},
    {21, "SkipSystem", "SkipSystemComponent"},
    {22, "Smooth", "SmoothComponent"},
    {23, "Translation", "TranslationComponent"},
    {24, "Velocity", "VelocityComponent"},
    {25, "View", "ViewComponent"},
};

TEST(GameLookupTest, EveryIndexNamesTheComponentOfTheTable) {
    // Checked while compiling, so renumbering these two neighbours stops the build before a test
    // can run.
    static_assert(GameComponentsLookup::Focus == 12 && GameComponentsLookup::FocusListener == 13);
    qb::model_tests::ExpectComponentTable<GameComponentsLookup>(26, kGameComponents);
}

TEST(GameContextTest, AFreshCameraHoldsItsTuningAndASecondSetIsRefused) {
    const CameraComponent fresh;
    EXPECT_EQ(fresh.springForce, 3.f);
    EXPECT_EQ(fresh.minSpeed, 0.1f);
    EXPECT_EQ(fresh.frictionTime, 0.95f);
    EXPECT_EQ(fresh.maxSpeed, 15.f);
    EXPECT_EQ(fresh.cameraDrag, 1000.f);

    GameContext game;
    // The values differ from the defaults above and do not matter here: what makes the next call
    // fail is that a camera entity already exists.
    game.SetCamera(1, 2, 3, 4, 5);
    try {
        game.SetCamera(1, 2, 3, 4, 5);
        // FAIL records the failure and returns without throwing, so the catch below cannot hide a
        // call that was accepted.
        FAIL() << "expected the framework's error";
    } catch (const ecs::EntitasException& e) {
        EXPECT_EQ(e.message(), "Could not set Camera!\nGame already has an entity with CameraComponent!");
        EXPECT_EQ(e.hint(),
                  "You should check if the context already has a cameraEntity before setting it or use "
                  "context.ReplaceCamera().");
    }
}

TEST(GameContextTest, TheCounterBaseHasAMatcherOfIndexZeroWhoseGroupStaysEmpty) {
    GameContext game;
    // An entity with another component keeps the context from being empty, so a count of zero
    // comes from the matcher and not from a lack of entities.
    game.CreateEntity()->AddFocus(true);
    const ecs::Matcher& m = GameMatcher::AdSettingsWithCounter();
    EXPECT_EQ(m.allOfIndices(), std::vector<int>{0});
    EXPECT_EQ(game.GetGroup(m).count(), 0);
}

TEST(GameContextTest, APowerupRecordIsFoundByItsTypeAndReplacedInPlace) {
    // Local empty types serve as keys: TypeOf gives each its own identity, and no real powerup
    // class is needed.
    struct PowerupHint {};
    struct PowerupUndo {};
    Contexts contexts;
    GameContext& game = contexts.game();
    EXPECT_EQ(game.GetEntityWithPowerupForReward(ecs::TypeOf<PowerupHint>()), nullptr);
    GameEntity* record = game.CreateEntity();
    record->AddPowerupForReward(ecs::TypeOf<PowerupHint>(), "Levels", 4);
    // A second record under another type makes the lookup choose; with one record, returning
    // whatever exists would pass.
    game.CreateEntity()->AddPowerupForReward(ecs::TypeOf<PowerupUndo>(), "Levels", 9);

    // The key stays the same while pack and index change, from Levels 4 to Bonus 2. The entity
    // must remain findable under the type it already had.
    record->ReplacePowerupForReward(ecs::TypeOf<PowerupHint>(), "Bonus", 2);

    GameEntity* found = game.GetEntityWithPowerupForReward(ecs::TypeOf<PowerupHint>());
    // Fatal on purpose, because the lines below dereference the result.
    ASSERT_EQ(found, record);
    EXPECT_EQ(found->powerupForReward().levelPack, "Bonus");
    EXPECT_EQ(found->powerupForReward().levelIndex, 2);
}

}  // namespace
}  // namespace qb
