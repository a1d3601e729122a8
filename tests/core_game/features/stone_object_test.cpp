// A stone object on its own: its going runs on real time whatever the game clock does, its
// callback runs once however the object goes, and its disappearance variant is one of three.
#include <gtest/gtest.h>

#include "core_game/features/stone_views.h"
#include "platform/engine/game_object.h"
#include "platform/engine/testing/headless_fixture.h"

namespace qb::testing {
namespace {

class LoneStone : public ::testing::Test {
protected:
    template <class B = RockBehaviour>
    B* Make() {
        auto* go = engine::GameObject::Create("Stone");
        B* stone = go->AddComponent<B>();
        stone->Apply(StoneTemplate{}, "🪨");
        return stone;
    }
    void TearDown() override { fx.clock().timeScale(1.f); }
    engine::HeadlessFixture fx;
};

TEST_F(LoneStone, GoesAfterItsDelayOfRealTimeEvenWithTheGameClockStopped) {
    for (const float scale : {1.f, 0.f}) {
        SCOPED_TRACE(scale);
        fx.clock().timeScale(scale);
        RockBehaviour* stone = Make();
        const engine::Handle<RockBehaviour> alive = stone;
        int finished = 0;
        stone->Disappear(0.5f, [&] { ++finished; });
        fx.Step(27);  // 0.45 s
        EXPECT_TRUE(stone->waiting());
        EXPECT_EQ(stone->_animator.Fired("disappear"), 0);
        fx.Step(6);  // 0.55 s
        EXPECT_FALSE(stone->waiting());
        EXPECT_EQ(stone->_animator.Fired("disappear"), 1);
        EXPECT_EQ(finished, 0) << "the callback waits for the end of the disappearance";
        fx.Step(30);  // past the 0.4 s the variant plays
        EXPECT_EQ(alive.get(), nullptr);
        EXPECT_EQ(finished, 1);
    }
}

TEST_F(LoneStone, ItsCallbackRunsOnceHoweverItGoes) {
    struct Case {
        const char* how;
        bool destroyedEarly;
    };
    for (const Case c : {Case{"at the end of its disappearance", false}, Case{"destroyed while it waits", true}}) {
        SCOPED_TRACE(c.how);
        RockLockedBehaviour* stone = Make<RockLockedBehaviour>();
        int finished = 0;
        stone->Disappear(0.2f, [&] { ++finished; });
        if (c.destroyedEarly) engine::Object::Destroy(stone->gameObject());
        fx.Step(90);
        EXPECT_EQ(finished, 1);
    }
    // On the shelf, the click plays and the callback runs at once.
    RockBehaviour* stone = Make();
    int done = 0;
    stone->OnTapOnShelf([&] { ++done; });
    EXPECT_EQ(done, 1);
    EXPECT_EQ(stone->_animator.Fired("clicked"), 1);
}

TEST_F(LoneStone, TheDisappearanceVariantIsOneOfThree) {
    RockBehaviour* stone = Make();
    fx.Step();  // started: a variant drawn
    const int drawn = stone->_animator.GetInteger("disappear_num", -1);
    EXPECT_GE(drawn, 0);
    EXPECT_LT(drawn, 3);
    const int cases[][2] = {{0, 0}, {2, 2}, {3, 0}, {7, 1}, {-1, 2}, {-3, 0}};
    for (const auto& c : cases) {
        stone->SetDisappearNum(c[0]);
        EXPECT_EQ(stone->_animator.GetInteger("disappear_num", -1), c[1]) << c[0];
    }
}

}  // namespace
}  // namespace qb::testing
