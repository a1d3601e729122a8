// A tile effect played from a pool reuses an ended one; restarted, it must look frame by frame
// like a new one made at the same moment, and hide (not go) when it ends.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "core_game/features/special_tile_views.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/testing/headless_fixture.h"

namespace qb::testing {
namespace {

/// Runs a call inside its Update, as the field's tap spawns its effect in the middle of a frame.
class InFrame final : public engine::Behaviour {
public:
    // Runs once, in the next Update after it is set; tests set it and then step one frame.
    std::function<void()> call;
    void Update() override {
        if (!call) return;
        // Moved out and cleared before it runs, so that it cannot run again in the next frame and
        // the call itself may set a new one.
        auto now = std::move(call);
        call = nullptr;
        now();
    }
    std::string TypeName() const override { return "InFrame"; }
};

// Puts an effect's visible state into one string, so that two effects can be compared whole and a
// mismatch prints both. Nine digits are enough to tell any two different floats apart, and the
// sprite is compared by address.
std::string Look(SpecialTileEffect* e) {
    if (!e) return "gone";
    std::ostringstream s;
    s.precision(9);
    engine::GameObject* go = e->gameObject();
    const engine::Vector3 p = go->transform()->position(), sc = go->transform()->localScale();
    auto* sr = go->GetComponent<engine::SpriteRenderer>();
    s << (go->activeInHierarchy() ? "shown " : "hidden ") << p.x << ',' << p.y << ',' << p.z << ' ' << sc.x << ',' << sc.y
      << ' ' << sr->color().a << ' ' << static_cast<const void*>(sr->sprite().get()) << ' ' << e->picture();
    return s.str();
}

TEST(SpecialTileEffectPool, ARestartedEffectLooksLikeANewOneEveryFrameAndHidesAtItsEnd) {
    engine::HeadlessFixture fx;
    auto* driver = engine::GameObject::Create("Driver")->AddComponent<InFrame>();
    engine::GameObject* parent = engine::GameObject::Create("Board");
    fx.Step();
    SpecialTileEffect::Pool pool;
    SpecialTileEffect* first = nullptr;
    driver->call = [&] { first = SpecialTileEffect::Spawn("✨", {1.f, 2.f, -0.5f}, 0.8f, parent->transform(), pool); };
    fx.Step();
    ASSERT_NE(first, nullptr);
    // The pool can only hand this effect out again once it has ended, so it is played to its end
    // first.
    for (int i = 0; i < 60 && first->running(); ++i) fx.Step();
    ASSERT_FALSE(first->running());
    EXPECT_FALSE(first->gameObject()->activeSelf()) << "an ended pooled effect hides";
    ASSERT_TRUE(engine::Handle<SpecialTileEffect>(first)) << "and stays for the next one";

    struct Case {
        const char* picture;
        Vec3 place;
        float size;
    };
    const Case cases[] = {{"✨", {-1.f, 0.5f, -0.2f}, 0.6f}, {"💥", {0.f, -3.f, -0.1f}, 1.2f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        SpecialTileEffect* reused = nullptr;
        SpecialTileEffect* fresh = nullptr;
        // Both are spawned in the same Update, so they have the same age in every later frame.
        // Only the first call gets the pool; the other makes a new effect.
        driver->call = [&] {
            reused = SpecialTileEffect::Spawn(c.picture, c.place, c.size, parent->transform(), pool);
            fresh = SpecialTileEffect::Spawn(c.picture, c.place, c.size, parent->transform());
        };
        fx.Step();
        ASSERT_EQ(reused, first) << "the ended effect is reused";
        // The new effect is destroyed when it ends, so it is followed through a handle; the raw
        // pointer would then be invalid.
        engine::Handle<SpecialTileEffect> freshAlive(fresh);
        for (int frame = 0; frame < 60 && freshAlive; ++frame) {
            // The first six characters are "shown " or "hidden". Without this check two effects
            // that were both hidden would also compare equal.
            ASSERT_EQ(Look(reused).substr(0, 6), "shown ");
            ASSERT_EQ(Look(reused), Look(freshAlive.get())) << "frame " << frame;
            fx.Step();
        }
        fx.Step();
        EXPECT_FALSE(freshAlive) << "a new one goes at its end";
        EXPECT_FALSE(reused->running());
        EXPECT_FALSE(reused->gameObject()->activeSelf());
    }
    // Three spawns went through the pool and it still holds one effect: each later one reused the
    // first, and those made without the pool never entered it.
    EXPECT_EQ(pool.size(), 1u);
}

}  // namespace
}  // namespace qb::testing
