// The badge that pops in and pulses, the image whose top edge sways, the chest on its shadow and
// the embossed picture.
#include "ui/widgets/decorations.h"

#include <gtest/gtest.h>

#include "platform/engine/skeleton/skeleton_animation.h"
#include "platform/skeleton/skeleton.h"

#include <cmath>

#include "core/base/log.h"
#include "core/random/rand.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/engine/render/sprite.h"
#include "platform/engine/render/texture.h"
#include "platform/engine/testing/headless_fixture.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/graphic.h"
#include "platform/tween/tween.h"

namespace qb {
namespace {

// Tweens and the random generator are global, so tweens are killed before and after each test, and
// the fixed seed makes random choices repeat from run to run. SetUp also builds the canvas that
// Box() parents its objects to.
class DecorationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        tween::Tweens::KillAll();
        Rand::InitState(11);
        auto* root = engine::GameObject::Create("Canvas");
        root->AddComponent<engine::RectTransform>();
        root->AddComponent<engine::Canvas>();  // canvas units are screen pixels
        canvas = root->transform();
    }
    void TearDown() override { tween::Tweens::KillAll(); }
    engine::GameObject* Box(const char* name, engine::Vector2 size) {
        auto* go = engine::GameObject::Create(name, canvas);
        go->AddComponent<engine::RectTransform>()->sizeDelta(size);
        go->AddComponent<engine::Image>();
        return go;
    }
    /// Steps whole frames of 1/60 s until `seconds` in all.
    void Run(float seconds) { fx.Step(static_cast<int>(seconds * 60.f + 0.5f)); }

    engine::HeadlessFixture fx;
    engine::Transform* canvas = nullptr;
};

TEST_F(DecorationsTest, ABadgePopsInAfterAMomentThenPulsesTowardTheSameScaleWhateverItsOwn) {
    engine::GameObject* go = Box("Badge", {100.f, 50.f});
    // The object sleeps until its scale is 2, since the badge takes its own scale from the object
    // when it wakes.
    go->SetActive(false);
    go->transform()->localScale({2.f, 2.f, 2.f});
    auto* badge = go->AddComponent<BadgeEffect>();
    go->SetActive(true);
    // The test adds no CanvasGroup itself; the badge brings the one it fades.
    auto* group = go->GetComponent<engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    // The pop starts at a third of the badge's own scale: 2 / 3 is about 0.667.
    EXPECT_NEAR(go->transform()->localScale().x, 2.f / 3.f, 1e-5f);
    EXPECT_FLOAT_EQ(group->alpha(), 0.f);
    Run(0.2f);
    EXPECT_NEAR(go->transform()->localScale().x, 2.f / 3.f, 1e-5f) << "still waiting";
    Run(0.2f);
    EXPECT_FLOAT_EQ(group->alpha(), 1.f);
    const float popped = go->transform()->localScale().x;
    EXPECT_NEAR(popped, 2.f, 0.05f);
    // A pulse takes about a second, half of it each way. Its far end is the fixed scale 1.2 and
    // not a multiple of the badge's own, which would give 2.4.
    Run(0.5f);
    EXPECT_NEAR(go->transform()->localScale().x, 1.2f, 0.05f) << "half a pulse: at 1.2, below its own 2";
    Run(0.5f);
    EXPECT_NEAR(go->transform()->localScale().x, 2.f, 0.05f) << "and back";
    EXPECT_TRUE(tween::Tweens::IsTweening(go->transform())) << "pulsing on";

    // Switching off in the middle of a pulse must stop the tween and restore full scale and alpha.
    // A scale left part way would otherwise be recorded as the badge's own the next time it wakes.
    go->SetActive(false);
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 2.f);
    EXPECT_FLOAT_EQ(group->alpha(), 1.f);
    EXPECT_FALSE(tween::Tweens::IsTweening(go->transform()));
    EXPECT_FLOAT_EQ(badge->recordedScale().x, 2.f);
}

TEST_F(DecorationsTest, TheTopEdgeOfASwayingImageRocksWhileItsBottomStays) {
    engine::GameObject* go = Box("Tag", {100.f, 200.f});
    auto* sway = go->AddComponent<SwayingImage>();
    sway->_maxAngle = 10.f;
    sway->_duration = 1.f;
    float widest = 0.f;
    // Sixty frames cover one whole _duration of 1 s, so the sway passes through its widest point
    // within the loop.
    for (int i = 0; i < 60; ++i) {
        fx.Step(1);
        // The scene is rebuilt every frame because the shift is read from the vertices drawn. The
        // image is the only thing on the canvas, hence a single pass of four vertices.
        engine::SceneRenderer scene;
        scene.Build(fx.world(), {540.f, 960.f});
        ASSERT_EQ(scene.passes().size(), 1u);
        const auto& v = scene.passes()[0].vertices();
        ASSERT_EQ(v.size(), 4u);  // top-left, top-right, bottom-right, bottom-left; y down
        const float shift = sway->TopShift();
        // The shift is the sine of the current angle times the height. At a factor of 1 that is
        // sin(10 degrees) * 200, about 34.7 units.
        EXPECT_NEAR(shift, std::sin(sway->rockFactor() * 10.f / 180.f * 3.14159265f) * 200.f, 1e-3f);
        EXPECT_NEAR(v[0].x - v[3].x, shift, 1e-2f) << "the top-left stands out by the shift";
        EXPECT_NEAR(v[1].x - v[2].x, shift, 1e-2f);
        EXPECT_NEAR(v[2].x - v[3].x, 100.f, 1e-2f) << "the bottom keeps its width";
        widest = std::max(widest, std::abs(shift));
    }
    // Sampling once a frame can miss the exact peak, so 90 percent of it, about 31.3 units, is
    // enough.
    EXPECT_GT(widest, 0.9f * std::sin(10.f / 180.f * 3.14159265f) * 200.f) << "a whole sway reaches the full angle";
}

TEST_F(DecorationsTest, AChestShowsInItsLookOnlyForARealChestAndHidesWithItsShadowFading) {
    engine::GameObject* go = Box("Chest", {64.f, 64.f});
    auto* icon = go->AddComponent<ChestWithShadow>();
    icon->_chest = Box("Icon", {56.f, 52.f})->GetComponent<engine::Image>();
    icon->_chestShadow = Box("Shadow", {62.f, 16.f})->GetComponent<engine::Image>();
    // Passing false keeps the local placement under the new parent instead of the world position.
    icon->_chest->transform()->SetParent(go->transform(), false);
    icon->_chestShadow->transform()->SetParent(go->transform(), false);
    const engine::Color gold = engine::Color::FromHex(0xF2B705);
    icon->_looks[PresentType::Chest_3] = gold;

    // This colour differs from the gold look, so any repaint by the None case would be noticed.
    icon->_chest->color(engine::Color::FromHex(0x123456));
    icon->SetChest(PresentType::None);
    EXPECT_FALSE(go->activeSelf()) << "no chest, no icon";
    EXPECT_EQ(icon->chest()->color(), engine::Color::FromHex(0x123456)) << "the chest itself is left alone";

    icon->SetChest(PresentType::Chest_3);
    EXPECT_TRUE(go->activeSelf());
    EXPECT_EQ(icon->chest()->color(), gold);
    // The chest is its skeletal figure, frozen on the first frame of its opening.
    auto* figure = icon->chest()->GetComponentInChildren<engine::SkeletonAnimation>(true);
    ASSERT_NE(figure, nullptr);
    EXPECT_TRUE(figure->freeze);
    ASSERT_NE(figure->AnimationState().GetCurrent(0), nullptr);
    EXPECT_EQ(figure->AnimationState().GetCurrent(0)->animation().name, "open");
    EXPECT_FALSE(figure->AnimationState().GetCurrent(0)->loop);
    Run(1.f);
    EXPECT_FLOAT_EQ(figure->AnimationState().GetCurrent(0)->trackTime, 0.f) << "it stays on that frame";
    EXPECT_FALSE(icon->chest()->enabled()) << "the figure stands in for the flat picture";
    icon->SetGray();
    EXPECT_EQ(icon->chest()->color(), icon->_grayColor);

    icon->Hide();
    EXPECT_FALSE(icon->chest()->gameObject()->activeSelf()) << "the chest goes at once";
    // Half the fade time leaves the shadow partly visible. The full fade time that follows goes
    // well past the end, so the alpha must then be exactly 0.
    Run(ChestWithShadow::kShadowFade / 2.f);
    const float half = icon->_chestShadow->color().a;
    EXPECT_GT(half, 0.f);
    EXPECT_LT(half, 1.f);
    Run(ChestWithShadow::kShadowFade);
    EXPECT_FLOAT_EQ(icon->_chestShadow->color().a, 0.f);

    // Shown again for the next place, whole.
    icon->SetChest(PresentType::Chest_3);
    // SetChest has to undo both effects of Hide, the deactivated chest object and the faded
    // shadow, because the same icon is used again.
    EXPECT_TRUE(icon->chest()->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(icon->_chestShadow->color().a, 1.f);
}

TEST_F(DecorationsTest, AnEmbossedPictureDrawsWithItsMaterialTellsItsAtlasRectangleAndGivesTheOldMaterialBack) {
    engine::GameObject* go = Box("Plate", {100.f, 100.f});
    auto* img = go->GetComponent<engine::Image>();
    const engine::MaterialPtr old = engine::Material::Create("Greyscale");
    img->material(old);
    auto atlas = engine::Texture::Create(256, 128);
    // The sprite covers 64 to 192 of 256 across and 32 to 96 of 128 in height, which gives 0.25
    // and 0.75 on both axes in the checks below.
    img->sprite(engine::Sprite::Create(atlas, engine::Rect(64.f, 32.f, 128.f, 64.f)));

    auto* bare = go->AddComponent<EmbossEffect>();
    EXPECT_FALSE(bare->enabled()) << "no emboss material, no effect";
    EXPECT_EQ(img->material(), old);
    // The first effect is removed at once, so the object carries a single EmbossEffect from here
    // on.
    engine::Object::DestroyImmediate(bare);

    auto* emboss = go->AddComponent<EmbossEffect>();
    emboss->_embossMaterial = engine::Material::Create("Emboss");
    // Added without a material, the effect has switched itself off, so it must be enabled by hand
    // once the material is set.
    emboss->enabled(true);
    ASSERT_EQ(img->material(), emboss->_embossMaterial);
    EXPECT_EQ(img->material()->effect(), engine::Material::Effect::Emboss);
    ASSERT_NE(go->GetComponent<AtlasSetUvs>(), nullptr);
    struct Uv {
        const char* key;
        float value;
    };
    for (Uv uv : {Uv{"_MinXUV", 0.25f}, Uv{"_MaxXUV", 0.75f}, Uv{"_MinYUV", 0.25f}, Uv{"_MaxYUV", 0.75f}})
        EXPECT_FLOAT_EQ(img->material()->GetFloat(uv.key), uv.value) << uv.key;
    // The sprite is set through the effect so that the rectangle is sent again. It spans 0 to 64
    // of 256 across, giving 0.25, and the full height, giving 1.
    emboss->sprite(engine::Sprite::Create(atlas, engine::Rect(0.f, 0.f, 64.f, 128.f)));
    EXPECT_FLOAT_EQ(img->material()->GetFloat("_MaxXUV"), 0.25f) << "a new sprite tells its own rectangle";
    EXPECT_FLOAT_EQ(img->material()->GetFloat("_MaxYUV"), 1.f);

    emboss->enabled(false);
    EXPECT_EQ(img->material(), old) << "the picture's own material is back";
}

TEST_F(DecorationsTest, AnImposterIsAnEmbossedCopyBesideItsPictureThatGoesOnceItsConditionHolds) {
    {
        LogCapture log;
        EXPECT_EQ(EmbossEffect::MakeImposter(nullptr), nullptr);
        EXPECT_TRUE(log.Contains("There is no original"));
    }
    engine::GameObject* holder = Box("Holder", {300.f, 300.f});
    // The halved parent scale makes the size check below meaningful: the copy matches on screen
    // only if it suits the scale of the parent it is put under.
    holder->transform()->localScale({0.5f, 0.5f, 1.f});
    engine::GameObject* icon = Box("Icon", {100.f, 100.f});
    icon->transform()->SetParent(holder->transform(), false);
    static_cast<engine::RectTransform*>(icon->transform())->anchoredPosition({40.f, -25.f});
    auto* img = icon->GetComponent<engine::Image>();
    const engine::MaterialPtr own = engine::Material::Create("Greyscale");
    img->material(own);
    img->sprite(engine::Sprite::Create(engine::Texture::Create(64, 64), engine::Rect(0.f, 0.f, 64.f, 64.f)));
    // This effect is off, yet its material is the one the copy must use. Afterwards it has to be
    // off again, with the picture's own material in place.
    auto* lent = icon->AddComponent<EmbossEffect>();
    lent->_embossMaterial = engine::Material::Create("Emboss");
    lent->enabled(false);

    // The condition reads this flag by reference whenever it is asked, so the flag must live as
    // long as the copy may still ask.
    bool gone = false;
    EmbossEffect* copy = EmbossEffect::MakeImposter(img, [&gone] { return gone; });
    ASSERT_NE(copy, nullptr);
    engine::GameObject* print = copy->gameObject();
    EXPECT_NE(print, icon);
    EXPECT_EQ(print->transform()->parent(), holder->transform());
    EXPECT_EQ(print->transform()->position(), icon->transform()->position());
    EXPECT_EQ(print->transform()->lossyScale(), icon->transform()->lossyScale()) << "as large on screen";
    EXPECT_TRUE(copy->enabled());
    EXPECT_EQ(print->GetComponent<engine::Image>()->material(), lent->_embossMaterial);
    EXPECT_EQ(copy->image(), print->GetComponent<engine::Image>()) << "the copy draws its own picture";
    EXPECT_FALSE(lent->enabled()) << "the picture's own effect is off again";
    EXPECT_EQ(img->material(), own);

    fx.Step(3);
    EXPECT_TRUE(print->activeSelf()) << "kept while the condition does not hold";
    gone = true;
    fx.Step(2);
    // Of the picture and its copy under the holder, one child is left.
    EXPECT_EQ(holder->transform()->childCount(), 1) << "the copy has gone, the picture stays";

    // Without a condition the copy stays; a picture with no effect of its own gets one.
    engine::Object::DestroyImmediate(lent);
    EmbossEffect* kept = EmbossEffect::MakeImposter(img);
    ASSERT_NE(kept, nullptr);
    fx.Step(3);
    EXPECT_EQ(holder->transform()->childCount(), 2);
    // The effect is needed only to make the copy, so the picture itself must not keep one.
    EXPECT_EQ(icon->GetComponent<EmbossEffect>(), nullptr);
}

TEST(AtlasSetUvsTest, WithoutASpriteRendererOrAnImageItRemovesItself) {
    engine::HeadlessFixture fx;
    engine::GameObject* go = engine::GameObject::Create("Empty");
    go->AddComponent<AtlasSetUvs>();
    fx.Step(1);
    EXPECT_EQ(go->GetComponent<AtlasSetUvs>(), nullptr);
}

}  // namespace
}  // namespace qb
