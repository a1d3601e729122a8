// An object that removes itself after a time of unpaused play.
#include <gtest/gtest.h>

#include "core_game/effects/destroy_by_time.h"
#include "core_game/scene/devovariz_scene.h"
#include "platform/engine/game_object.h"
#include "platform/engine/testing/headless_fixture.h"

namespace qb {
namespace {

// The pause flag is static, so it outlives the objects made here; the test sets it before the
// first frame and clears it before the end.
TEST(DestroyByTimeTest, CountsOnlyWhileTheBoardRunsAndGoesInTheFirstFreeFrameAtZero) {
    engine::HeadlessFixture fx;
    engine::Handle<engine::GameObject> now = engine::GameObject::Create("Now");
    now->AddComponent<DestroyByTime>()->_time = 0.f;
    engine::Handle<engine::GameObject> later = engine::GameObject::Create("Later");
    later->AddComponent<DestroyByTime>()->_time = 0.5f;

    DevoVarizBehaviour::Paused = true;
    fx.Step(120);  // two seconds under a popup
    EXPECT_TRUE(now.get() && later.get());
    EXPECT_FLOAT_EQ(later->GetComponent<DestroyByTime>()->counted(), 0.f);

    DevoVarizBehaviour::Paused = false;
    fx.Step(2);
    EXPECT_EQ(now.get(), nullptr);
    EXPECT_NE(later.get(), nullptr);
    // Two frames have run since the pause ended; 30 more make 32, about 0.53 s at 60 frames a
    // second, just past the 0.5 s set here.
    fx.Step(30);
    EXPECT_EQ(later.get(), nullptr);
}

}  // namespace
}  // namespace qb
