// Ambient loops rest once the player has left the game alone for the rest time: they end the
// loop they are in, hold their rest value, keep the loop from counting as moving, and go on at
// the next input of any kind. Other tweens never rest.
#include <gtest/gtest.h>

#include <functional>

#include "platform/engine/engine.h"
#include "platform/engine/testing/headless_fixture.h"
#include "platform/tween/tween.h"

namespace qb::engine {
namespace {

constexpr int kFps = 60;

TEST(AmbientLoopTest, AmbientLoopsEndTheirLoopHoldTheirRestValueAndGoOnAtInput) {
    struct Case {
        const char* what;
        bool ambient;
        tween::LoopType type;
        bool rests;
        bool atEnd = false;  ///< a yoyo told to rest at its far end
    };
    const Case cases[] = {
        {"an ambient pulse", true, tween::LoopType::Restart, true},
        {"an ambient yoyo", true, tween::LoopType::Yoyo, true},
        {"an ambient yoyo resting at its far end", true, tween::LoopType::Yoyo, true, true},
        {"a gameplay loop", false, tween::LoopType::Restart, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessFixture fx;
        float value = 0.f;
        auto t = tween::Tweens::To<float>([&value] { return value; }, [&value](const float& v) { value = v; }, 1.f, 0.7f);
        t->SetEase(tween::Ease::Linear).SetLoops(-1, c.type).SetAmbient(c.ambient, c.atEnd);
        fx.Step(8 * kFps);
        ASSERT_TRUE(fx.engine().ambientResting());
        fx.Step(2 * kFps);  // the loop under way ends (a yoyo: back at its start)
        const float held = value;
        fx.Step(30);
        if (c.rests) {
            EXPECT_TRUE(t->resting());
            EXPECT_NEAR(held, c.atEnd ? 1.f : 0.f, 1e-4f) << "rests at its start, or its far end";
            EXPECT_EQ(value, held);
            EXPECT_EQ(tween::Tweens::MovingCount(), 0);
        } else {
            EXPECT_NE(value, held);
            EXPECT_EQ(tween::Tweens::MovingCount(), 1);
        }
        fx.Click(10.f, 10.f);
        fx.Step(10);
        EXPECT_FALSE(fx.engine().ambientResting());
        EXPECT_FALSE(t->resting());
        EXPECT_NE(value, held) << "it goes on";
        tween::Tweens::KillAll();
    }
}

TEST(AmbientLoopTest, AnyKindOfInputPutsTheRestOff) {
    const std::pair<const char*, std::function<void(HeadlessFixture&)>> inputs[] = {
        {"a press", [](HeadlessFixture& fx) { fx.Click(100.f, 100.f); }},
        {"a pointer move", [](HeadlessFixture& fx) { fx.input().QueueMouseMove({50.f, 60.f}); }},
        {"a key", [](HeadlessFixture& fx) { fx.PressKey(KeyCode::Space); }},
        {"a window event", [](HeadlessFixture& fx) { fx.engine().NoteInput(); }},
    };
    for (const auto& [what, feed] : inputs) {
        SCOPED_TRACE(what);
        HeadlessFixture fx;
        fx.Step(8 * kFps - 5);
        EXPECT_FALSE(fx.engine().ambientResting());
        fx.Step(10);
        EXPECT_TRUE(fx.engine().ambientResting());
        feed(fx);
        fx.Step(2);
        EXPECT_FALSE(fx.engine().ambientResting());
        EXPECT_LT(fx.engine().secondsWithoutInput(), 0.1);
        EXPECT_FALSE(AmbientResting());
    }
}

}  // namespace
}  // namespace qb::engine
