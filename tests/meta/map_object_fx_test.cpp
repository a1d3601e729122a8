// The map objects' effects on scene objects stepped by the frame loop: a tap interrupts the
// idle loop and hands back to it, and a newly bought skin is hidden and brought back in, each
// picture on its own colour, with particles from its own pictures.
#include "meta/scene/map_object_fx.h"

#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/engine/render/particle_system.h"
#include "platform/engine/render/sprite.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/render/texture.h"
#include "platform/engine/testing/headless_fixture.h"

namespace qb {
namespace {

using namespace qb::engine;

// Checks the building effects on scene objects whose time moves by the frames a test steps. The
// idle loop and the tap hop share one transform, so the tests follow how it is handed over and put
// back at rest. The purchase effect first hides a variant's pictures with HideBuilding; RunEffect
// then brings them back, emits particles and reports through its callback. Tweens are kept outside
// the fixture, so all are killed before and after each test, or a leftover could run on into the
// next one.
class MapObjectFxTest : public ::testing::Test {
protected:
    MapObjectFxTest() { tween::Tweens::KillAll(); }
    ~MapObjectFxTest() override { tween::Tweens::KillAll(); }
    // Sixty frames a second, rounded to the nearest whole frame: 0.3 s is 18 frames, 1.9 s is 114.
    // The added half keeps a product just under a whole number from losing a frame.
    void Seconds(float s) { fx.Step(static_cast<int>(s * 60.f + 0.5f)); }
    /// A picture of w x h units.
    SpriteRenderer* Part(const std::string& name, Transform* parent, float w, float h) {
        auto* sr = GameObject::Create(name, parent)->AddComponent<SpriteRenderer>();
        // At 100 pixels per unit a 2 x 3 part gets a 200 x 300 texture, which draws at 2 x 3 units
        // again.
        sr->sprite(Sprite::Create(Texture::Create(static_cast<int>(w * 100.f), static_cast<int>(h * 100.f)), 100.f));
        sr->color(Color(0.2f, 0.4f, 0.6f, 1.f));
        return sr;
    }
    // RunEffect needs both settings for its particles; with `both` false one stays empty, which is
    // the incomplete case tested below.
    static BuildingEffectSO WithParticles(bool both) {
        BuildingEffectSO so;
        so._colorizeEffect = ColorizeParticles{};
        if (both) so._colorizeEffectSpine = ColorizeParticles{};
        return so;
    }

    // Members are destroyed after the destructor's body, so the tweens are killed while this still
    // exists.
    HeadlessFixture fx;
};

TEST_F(MapObjectFxTest, ATapInterruptsTheIdleLoopAndItComesBackAtRestEvenAfterASecondTap) {
    GameObject* house = GameObject::Create("House");
    // A rest position away from the origin, so that a reset to zero would not pass for a return to
    // rest.
    house->transform()->localPosition({1.f, 2.f, 0.f});
    auto sine = std::make_shared<SineFxSO>();
    sine->Y = SineParams(0.5f, 0.f, 3.f);
    auto hop = std::make_shared<TapFxSO>();
    hop->anticipatePower = 0.1f;
    hop->anticipateDuration = 0.2f;
    hop->actionDuration = 0.4f;
    hop->actionPower = 1.f;
    auto* idle = house->AddComponent<MapObjectIdleFx>();
    idle->Setup(sine);
    auto* tap = house->AddComponent<MapObjectTapFx>();
    tap->Setup(hop);
    // Long enough for the loop to start and move the house off y = 2; otherwise the check after
    // the tap would prove nothing.
    Seconds(0.4f);
    ASSERT_TRUE(idle->started());
    EXPECT_NE(house->transform()->localPosition().y, 2.f);

    tap->OnClick();
    EXPECT_FALSE(idle->loopActive);
    EXPECT_FLOAT_EQ(house->transform()->localPosition().y, 2.f) << "the hop starts from the rest pose";
    // The 0.2 s anticipation is over and the 0.4 s action is still on, so the second tap lands in
    // mid-hop.
    Seconds(0.3f);
    EXPECT_TRUE(tap->running());
    tap->OnClick();  // again while it hops
    Seconds(0.2f);
    EXPECT_FALSE(idle->loopActive);
    Seconds(1.f);
    EXPECT_FALSE(tap->running());
    EXPECT_TRUE(idle->loopActive) << "the idle loop comes back after a double tap";
    EXPECT_TRUE(idle->started());
    // The loop is moving the house again, so it is stopped first; that puts back the rest pose,
    // which two taps must not have shifted.
    idle->StopNow();
    EXPECT_FLOAT_EQ(house->transform()->localPosition().x, 1.f);
    EXPECT_FLOAT_EQ(house->transform()->localPosition().y, 2.f);
    EXPECT_FLOAT_EQ(house->transform()->localScale().x, 1.f);
}

// The action asks for 10 s, yet the hop is cut between 1.9 s and 2.1 s, and the house still ends
// at its rest height.
TEST_F(MapObjectFxTest, ATapRunsNoLongerThanItsLongestTime) {
    GameObject* house = GameObject::Create("House");
    auto hop = std::make_shared<TapFxSO>();
    hop->actionDuration = 10.f;
    auto* tap = house->AddComponent<MapObjectTapFx>();
    tap->Setup(hop);
    tap->OnClick();
    Seconds(1.9f);
    EXPECT_TRUE(tap->running());
    Seconds(0.2f);
    EXPECT_FALSE(tap->running());
    EXPECT_FLOAT_EQ(house->transform()->localPosition().y, 0.f);
}

TEST_F(MapObjectFxTest, APartEmitsThirtyParticlesPerSquareUnit) {
    GameObject* variant = GameObject::Create("Variant");
    struct Case {
        float w, h, xScale;
        int count;
    } const cases[] = {{2.f, 3.f, 1.f, 180}, {1.f, 1.f, 2.f, 120}, {0.5f, 0.2f, 1.f, 3}};
    // Worked out: 2 x 3 x 30 = 180. A 1 x 1 part scaled by 2 draws 2 x 1, and the scale counts
    // again, so 4 x 30 = 120. 0.5 x 0.2 x 30 = 3.
    for (const Case& c : cases) {
        SpriteRenderer* sr = Part("Part", variant->transform(), c.w, c.h);
        sr->transform()->localScale({c.xScale, 1.f, 1.f});
        // The drawn size is the world's; a wider part's x scale counts once more.
        EXPECT_EQ(BuildingEffectSO::EmissionFor(BuildingEffectSO::PartArea(sr->gameObject())), c.count)
            << c.w << "x" << c.h << " scaled " << c.xScale;
    }
    // An object without a picture has no area and so asks for no particles.
    EXPECT_EQ(BuildingEffectSO::PartArea(GameObject::Create("Empty")), 0.f);
}

TEST_F(MapObjectFxTest, HidingAndColorizingChangeEachPicturesOwnColour) {
    GameObject* variant = GameObject::Create("Variant");
    SpriteRenderer* wall = Part("Wall", variant->transform(), 2.f, 3.f);
    // A child of the wall, so the effect has to reach nested pictures as well as direct children
    // of the variant.
    SpriteRenderer* roof = Part("Roof", wall->transform(), 1.f, 1.f);
    GameObject::Create("Anchor", variant->transform());  // no picture: listed, emits nothing
    SpriteRenderer* other = Part("OtherHouse", nullptr, 1.f, 1.f);
    // All three pictures share one material, so an effect that changed the material's colour would
    // hide the other house too.
    roof->sharedMaterial(wall->sharedMaterial());
    other->sharedMaterial(wall->sharedMaterial());

    const BuildingEffectSO so = WithParticles(true);
    so.HideBuilding(variant);
    EXPECT_EQ(wall->color().a, 0.f);
    EXPECT_EQ(roof->color().a, 0.f);
    EXPECT_FLOAT_EQ(wall->color().b, 0.6f) << "the colour stays, only alpha goes";
    EXPECT_EQ(other->color().a, 1.f) << "a house drawn alike keeps its own";

    bool done = false;
    so.RunEffect(variant, [&] { done = true; });
    Transform* burst = wall->transform()->Find("ColorizeEffect");
    ASSERT_NE(burst, nullptr);
    // The burst exists as soon as RunEffect returns, but its particles need a frame: 2 x 3 units x
    // 30 = 180.
    fx.Step(1);
    EXPECT_EQ(burst->gameObject()->GetComponent<ParticleSystem>()->particleCount(), 180);
    EXPECT_EQ(burst->gameObject()->GetComponent<ParticleSystem>()->sprite, wall->sprite()) << "shaped like its picture";
    // The pictures are fully back well before the effect ends; the callback comes later, within
    // the next 1.1 s.
    Seconds(0.2f);
    EXPECT_FLOAT_EQ(wall->color().a, 1.f);
    EXPECT_FLOAT_EQ(roof->color().a, 1.f);
    EXPECT_FALSE(done);
    Seconds(1.1f);
    EXPECT_TRUE(done);
}

TEST_F(MapObjectFxTest, AnEffectWithoutBothParticleSettingsStillBringsTheBuildingBack) {
    // One setting missing, then both. Either way the callback runs inside RunEffect, so whoever
    // waits on it is not held up and no burst is left behind.
    for (const BuildingEffectSO& so : {WithParticles(false), BuildingEffectSO()}) {
        GameObject* variant = GameObject::Create("Variant");
        SpriteRenderer* wall = Part("Wall", variant->transform(), 1.f, 1.f);
        so.HideBuilding(variant);
        bool done = false;
        so.RunEffect(variant, [&] { done = true; });
        EXPECT_TRUE(done) << "at once";
        EXPECT_EQ(wall->color().a, 1.f);
        EXPECT_EQ(wall->transform()->Find("ColorizeEffect"), nullptr);
    }
    // The shipped settings have both.
    EXPECT_TRUE(BuildingEffectSO::Shared()._colorizeEffect && BuildingEffectSO::Shared()._colorizeEffectSpine);
}

}  // namespace
}  // namespace qb
