// The world sprite button's press and release, the click relay, the core-scene visibility, the
// look-at, the deferred particle start, the animation-end relay, the cut-out image and goods texts.
#include "ui/widgets/control_widgets.h"

#include <gtest/gtest.h>

#include <cmath>

#include "economy/goods/with_goods_item.h"
#include "model/profile/profile_components.h"
#include "platform/engine/physics2d.h"
#include "platform/engine/render/particle_system.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/testing/headless_fixture.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/rect_transform.h"
#include "ui/framework/small_screens.h"

namespace qb {
namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector3;

// Without a camera a screen pixel is a world unit, so the collider sits where the player taps.
struct SpriteButtonBed {
    // Declared first, so the engine exists before the next member's initializer creates an object
    // in it, and is destroyed last.
    engine::HeadlessFixture fx;
    GameObject* go = GameObject::Create("Button");
    MyButton* button = nullptr;
    engine::SpriteRenderer* sprite = nullptr;
    int clicks = 0;

    // The box is 100 units wide around x 270, so presses from 220 to 320 hit it, while 400 and 500
    // miss. The closing step gives the components a frame before the first press.
    SpriteButtonBed() {
        go->transform()->position({270.f, 480.f, 0.f});
        go->AddComponent<engine::BoxCollider2D>()->size({100.f, 100.f});
        sprite = go->AddComponent<engine::SpriteRenderer>();
        button = go->AddComponent<MyButton>();
        // The listener captures this bed, so the bed must stay where it was built and not be
        // copied.
        button->myEvent.AddListener([this] { ++clicks; });
        fx.Step();
    }
    float scale() const { return go->transform()->localScale().x; }
};

TEST(MyButtonTest, HeldItStaysSqueezedAndOnlyAReleaseOnItClicks) {
    struct Case {
        float releaseX;
        int clicks;
    };
    for (const Case c : {Case{270.f, 1}, Case{500.f, 0}}) {
        SpriteButtonBed bed;
        bed.fx.MouseDown(270.f, 480.f);
        // Half a second lets the squeeze settle, which is why the held scale can be compared
        // without a wide tolerance.
        bed.fx.Step(30);
        EXPECT_FLOAT_EQ(bed.scale(), 0.94f) << c.releaseX;
        // The held tint is the squeeze factor squared, about 0.884, while the scale takes the
        // factor once.
        EXPECT_NEAR(bed.sprite->color().r, 0.94f * 0.94f, 1e-5f);
        EXPECT_EQ(bed.clicks, 0);
        // Both cases press on the button, and the place of the release alone decides. At 270 it is
        // still inside the box; at 500 it is 180 units past the right edge.
        bed.fx.MouseMove(c.releaseX, 480.f);
        bed.fx.MouseUp(c.releaseX, 480.f);
        bed.fx.Step(30);
        EXPECT_EQ(bed.clicks, c.clicks) << c.releaseX;
        // The value -1 means that no bounce is running. It is reached even when the release missed
        // and no click was sent.
        EXPECT_FLOAT_EQ(bed.button->animationTime(), -1.f) << "the bounce plays to its end";
        EXPECT_FLOAT_EQ(bed.scale(), 1.f);
    }
}

TEST(MyButtonTest, ATapBesideItWhileDisabledOrOutsideTheTapZoneDoesNothing) {
    SpriteButtonBed bed;
    bed.fx.Click(400.f, 480.f);
    bed.fx.Step(30);
    EXPECT_EQ(bed.clicks, 0);
    EXPECT_FLOAT_EQ(bed.scale(), 1.f);
    bed.button->SetEnable(false);
    bed.fx.Click(270.f, 480.f);
    bed.fx.Step(30);
    EXPECT_EQ(bed.clicks, 0);
    EXPECT_FLOAT_EQ(bed.scale(), 1.f);
    // The same tap now counts, which shows that the zero above came from the disabled state and
    // not from a bad position.
    bed.button->SetEnable(true);
    bed.fx.Click(270.f, 480.f);
    bed.fx.Step(30);
    EXPECT_EQ(bed.clicks, 1);
    // A window over the board empties its tap zone: the press never starts.
    bed.button->tapZone = [](engine::Vector2) { return false; };
    bed.fx.Click(270.f, 480.f);
    bed.fx.Step(30);
    EXPECT_EQ(bed.clicks, 1);
    EXPECT_FLOAT_EQ(bed.scale(), 1.f);
}

// A press is tested against the collider the button now has: a copy of the button answers with
// its own, and a collider swapped for another one elsewhere moves where the button is hit.
TEST(MyButtonTest, APressHitsTheColliderTheButtonHasNow) {
    // The original is hit once before it is copied, so that a collider it may have looked up by
    // then would betray itself if the copy went on using it.
    SpriteButtonBed bed;
    bed.fx.Click(270.f, 480.f);
    bed.fx.Step(30);
    EXPECT_EQ(bed.clicks, 1);

    GameObject* copy = GameObject::Instantiate(bed.go);
    // The copy's box spans 50 to 150 across and 150 to 250 up, well clear of the original's, so
    // one tap can hit only one of them.
    copy->transform()->position({100.f, 200.f, 0.f});
    int copyClicks = 0;
    MyButton* copied = copy->GetComponent<MyButton>();
    copied->myEvent.RemoveAllListeners();  // the copy came with the original's
    copied->myEvent.AddListener([&] { ++copyClicks; });
    bed.fx.Step();
    bed.fx.Click(100.f, 200.f);
    bed.fx.Step(30);
    EXPECT_EQ(copyClicks, 1);
    EXPECT_EQ(bed.clicks, 1) << "the original's collider was not hit";

    // The collider has to be gone before the click below, hence the immediate destroy.
    GameObject::DestroyImmediate(bed.go->GetComponent<engine::Collider2D>());
    bed.fx.Click(270.f, 480.f);
    bed.fx.Step(30);
    EXPECT_EQ(bed.clicks, 1) << "a button without a collider is never hit";
    auto* box = bed.go->AddComponent<engine::BoxCollider2D>();
    box->size({100.f, 100.f});
    // The offset moves the box centre from 270 to 470, so it covers 420 to 520. The button's own
    // position at 270 now misses, and 470 hits.
    box->offset({200.f, 0.f});
    bed.fx.Click(270.f, 480.f);
    bed.fx.Step(30);
    EXPECT_EQ(bed.clicks, 1);
    bed.fx.Click(470.f, 480.f);
    bed.fx.Step(30);
    EXPECT_EQ(bed.clicks, 2);
}

TEST(ButtonClickProxyTest, APressOnTheProxyPressesTheButtonItImitates) {
    engine::HeadlessFixture fx;
    auto* root = GameObject::Create("Canvas");
    root->AddComponent<RectTransform>();
    root->AddComponent<engine::Canvas>();
    root->AddComponent<engine::GraphicRaycaster>();
    auto* es = GameObject::Create("EventSystem");
    es->AddComponent<engine::EventSystem>();
    es->AddComponent<engine::StandaloneInputModule>();
    // The x argument is a screen position, while the anchored position counts from the canvas
    // centre at 270. So 100 becomes -170 and 400 becomes 130, and the two buttons do not overlap.
    auto makeButton = [&](const char* name, float x) {
        auto* go = GameObject::Create(name, root->transform());
        auto* rect = go->AddComponent<RectTransform>();
        rect->sizeDelta({100.f, 100.f});
        rect->anchoredPosition({x - 270.f, 0.f});
        go->AddComponent<engine::Image>();
        return go->AddComponent<engine::Button>();
    };
    engine::Button* real = makeButton("Real", 100.f);
    int realClicks = 0;
    real->onClick().AddListener([&] { ++realClicks; });
    engine::Button* proxyButton = makeButton("Proxy", 400.f);
    int ownClicks = 0;
    proxyButton->onClick().AddListener([&] { ++ownClicks; });
    // The object sleeps while the proxy is added, so the proxy first becomes active with
    // _copyButtonLogic already set.
    proxyButton->gameObject()->SetActive(false);
    auto* proxy = proxyButton->gameObject()->AddComponent<ButtonClickProxy>();
    proxy->_copyButtonLogic = real;
    proxyButton->gameObject()->SetActive(true);
    fx.Step();

    fx.Click(400.f, 480.f);
    fx.Step(3);
    EXPECT_EQ(realClicks, 1);
    EXPECT_EQ(ownClicks, 0) << "the proxy's own handlers are replaced";
    // An inactive imitated button is not pressed.
    real->gameObject()->SetActive(false);
    fx.Click(400.f, 480.f);
    fx.Step(3);
    EXPECT_EQ(realClicks, 1);
    // With the real button active again, the disabled proxy is the one thing left that can stop
    // the press.
    real->gameObject()->SetActive(true);
    proxy->enabled(false);
    fx.Click(400.f, 480.f);
    fx.Step(3);
    EXPECT_EQ(realClicks, 1);
}

TEST(EnableInTMOnlyTest, TheObjectShowsOnlyInTheCoreScene) {
    struct Case {
        const char* scene;
        bool invert;
        bool active;
    };
    engine::HeadlessFixture fx;
    auto* go = GameObject::Create("Badge");
    auto* only = go->AddComponent<EnableInTMOnly>();
    // Both core scene names count as a match, and _invert flips the answer: the badge then hides
    // in DevoVariz and shows in Map. The handler is called directly, so no scene needs loading.
    for (const Case c : {Case{"DevoVariz", false, true}, Case{"DevoVarizTutorial", false, true},
                         Case{"Map", false, false}, Case{"DevoVariz", true, false}, Case{"Map", true, true}}) {
        only->_invert = c.invert;
        only->OnActiveSceneChanged(c.scene);
        EXPECT_EQ(go->activeSelf(), c.active) << c.scene << " " << c.invert;
    }
    // The last case left the badge shown. With _invert off, Map would hide it if the handler still
    // acted, so staying active proves that the disabled component did nothing.
    only->_invert = false;
    only->enabled(false);
    only->OnActiveSceneChanged("Map");
    EXPECT_TRUE(go->activeSelf()) << "a disabled component leaves the object as it is";
}

TEST(EnableInTMOnlyTest, LoadingTheCoreSceneShowsTheKeptObject) {
    engine::HeadlessFixture fx;
    fx.scenes().RegisterScene("Map", [](engine::Scene&) {});
    fx.scenes().RegisterScene("DevoVariz", [](engine::Scene&) {});
    auto* go = GameObject::Create("Badge");
    // The badge must outlive both loads. The first load deactivates it, so the second also shows
    // that the component still hears scene changes while its object is inactive.
    GameObject::DontDestroyOnLoad(go);
    go->AddComponent<EnableInTMOnly>();
    fx.scenes().LoadScene("Map");
    fx.Step(2);
    EXPECT_FALSE(go->activeSelf());
    fx.scenes().LoadScene("DevoVariz");
    fx.Step(2);
    EXPECT_TRUE(go->activeSelf());
}

TEST(LookAtConstraint2DTest, TheObjectTurnsUntilTheTargetIsStraightUp) {
    engine::HeadlessFixture fx;
    auto* arrow = GameObject::Create("Arrow");
    auto* target = GameObject::Create("Target");
    auto* look = arrow->AddComponent<LookAtConstraint2D>();
    look->_target = target->transform();
    // The targets lie to the right, at the lower left, straight below (a half turn) and on a
    // diagonal.
    for (Vector3 where : {Vector3{10.f, 0.f, 0.f}, Vector3{-3.f, -4.f, 0.f}, Vector3{0.f, -5.f, 0.f}, Vector3{1.f, 1.f, 0.f}}) {
        target->transform()->position(where);
        fx.Step();
        // Checking in the arrow's own space avoids any angle convention. A target at (-3, -4) is 5
        // units away and should come out near (0, 5). An arrow pointing exactly away would also
        // give x 0, so the sign of y is tested as well.
        const Vector3 local = arrow->transform()->InverseTransformPoint(where);
        EXPECT_NEAR(local.x, 0.f, 1e-3f) << where.x << "," << where.y;
        EXPECT_GT(local.y, 0.f);
    }
}

TEST(PlayParticleSystemTest, TheBurstWaitsForTheFirstPhysicsStep) {
    struct Case {
        bool playOnAwake;
        bool playsAfterAStep;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        engine::HeadlessFixture fx;
        auto* go = GameObject::Create("Sparks");
        go->SetActive(false);  // as built by a screen: woken when shown
        auto* ps = go->AddComponent<engine::ParticleSystem>();
        ps->playOnAwake = c.playOnAwake;
        auto* deferred = go->AddComponent<PlayParticleSystem>();
        go->SetActive(true);
        // Nothing plays right after waking, even with playOnAwake set. The component holds the
        // start back, and waiting() is true only when there is a start to hold.
        EXPECT_FALSE(ps->isPlaying()) << c.playOnAwake;
        EXPECT_EQ(deferred->waiting(), c.playOnAwake);
        // Two frames are enough for a physics step to arrive. After it the wait is over, and a
        // system without playOnAwake stays silent.
        fx.Step(2);
        EXPECT_EQ(ps->isPlaying(), c.playsAfterAStep) << c.playOnAwake;
        EXPECT_FALSE(deferred->waiting());
    }
}

TEST(PlayParticleSystemTest, ACopyOfASleepingTemplateBurstsAfterItsFirstPhysicsStep) {
    engine::HeadlessFixture fx;
    auto* effect = GameObject::Create("Effect");
    effect->SetActive(false);
    effect->AddComponent<engine::ParticleSystem>();
    effect->AddComponent<PlayParticleSystem>();
    // The second round shows that waking and playing the first copy left the template unchanged,
    // so a later copy waits and bursts in the same way.
    for (int i = 0; i < 2; ++i) {
        GameObject* copy = GameObject::Instantiate(effect);
        copy->SetActive(true);
        auto* ps = copy->GetComponent<engine::ParticleSystem>();
        EXPECT_FALSE(ps->isPlaying()) << i;
        fx.Step(2);
        EXPECT_TRUE(ps->isPlaying()) << i;
    }
}

TEST(AnimatorProxyReceiverTest, TheClipsEndEventReachesTheListeners) {
    engine::HeadlessFixture fx;
    auto* go = GameObject::Create("Chest");
    auto* receiver = go->AddComponent<AnimatorProxyReceiver>();
    std::string got;
    receiver->OnAnimationEnded.AddListener([&](const AnimationEvent& e) { got = e.stringParameter; });
    // The message is matched by its method name, and the listener gets the event's string. The
    // result is read with no step between, so delivery happens within the call.
    go->SendMessage("OnAnimationEnd", AnimationEvent{"OnAnimationEnd", "open", 0.f, 0});
    EXPECT_EQ(got, "open");
}

TEST(CutoutMaskUITest, EveryDrawGetsAFreshMaterialWithTheNotEqualTest) {
    engine::HeadlessFixture fx;
    auto* go = GameObject::Create("Dim");
    go->AddComponent<RectTransform>();
    auto* cutout = go->AddComponent<CutoutMaskUI>();
    auto usual = engine::Material::Create("Greyscale");
    cutout->material(usual);
    // Nothing changes between the two reads, yet they give different materials. The result
    // therefore cannot be used as a stable identity for the image's material.
    engine::MaterialPtr first = cutout->materialForRendering();
    engine::MaterialPtr second = cutout->materialForRendering();
    EXPECT_NE(first, second);
    EXPECT_NE(first, usual);
    // The value 6 is the not-equal stencil comparison. It is set on the copy, which keeps the
    // effect of the usual material.
    EXPECT_EQ(first->GetInt("_StencilComp"), 6);
    EXPECT_EQ(first->effect(), engine::Material::Effect::Greyscale);
    EXPECT_FALSE(usual->HasProperty("_StencilComp")) << "the usual material is left as it was";
    EXPECT_EQ(cutout->material(), usual);
}

TEST(SetGoodsTest, AGoodsTextShowsTheAmountAndTheKindsIcon) {
    engine::HeadlessFixture fx;
    l10n::Localization strings;
    strings.LoadLocale("en", R"({"goods": {"PRICE": "{amount} {sprite}"}})");
    strings.SelectLocale("en");
    // The UI keeps a pointer to this local table, so it has to be cleared before the test returns
    // and the table is destroyed.
    ui::Strings(&strings);
    auto* go = GameObject::Create("Price");
    go->AddComponent<RectTransform>();
    auto* text = go->AddComponent<engine::Text>();
    auto* event = go->AddComponent<LocalizeStringEvent>();
    event->SetEntry("goods", "PRICE");
    DiamondsComponent diamonds;
    diamonds.amount = 120;
    LocalizeStringEventExtentions::SetGoods(*event, diamonds);
    EXPECT_EQ(text->text(), "120 <sprite name=diamond_icon>");
    CoinsComponent coins;  // no inline icon: the amount alone
    coins.amount = 7;
    LocalizeStringEventExtentions::SetGoods(*event, coins);
    // The blank between the two placeholders stays when the sprite is empty, so the expected text
    // ends in a space.
    EXPECT_EQ(text->text(), "7 ");
    // The call below passes 120 diamonds, but without an entry to fill the text keeps the 7 from
    // the coins.
    event->SetEntry("goods", "MISSING");
    LocalizeStringEventExtentions::SetGoods(*event, diamonds);
    EXPECT_EQ(text->text(), "7 ") << "a missing entry leaves the text, never shows its key";
    ui::Strings(nullptr);
}

TEST(SetGoodsTest, OnlyADiamondPriceTurnsIntoAGoodsText) {
    engine::HeadlessFixture fx;
    l10n::Localization strings;
    strings.LoadLocale("en", R"({"controls": {"goods_amount": "{amount} {sprite}"}})");
    strings.SelectLocale("en");
    ui::Strings(&strings);
    auto* go = GameObject::Create("Price");
    go->AddComponent<RectTransform>();
    auto* text = go->AddComponent<engine::Text>();
    using Kind = WithGoodsItem::GoodsItemType;
    struct Case {
        WithGoodsItem price;
        bool shown;
        const char* text;
    };
    // Only the first price converts. Coins are refused whatever their amount, and zero diamonds
    // count as no price at all.
    for (const Case& c : {Case{{Kind::DiamondsComponent, 100}, true, "100 <sprite name=diamond_icon>"},
                          Case{{Kind::CoinsComponent, 900}, false, "before"},
                          Case{{Kind::DiamondsComponent, 0}, false, "before"}}) {
        // The text is reset for every case, so a refused price shows up as "before" left
        // untouched.
        text->text("before");
        EXPECT_EQ(ShowGoodsPrice(*text, c.price), c.shown) << c.text;
        EXPECT_EQ(text->text(), c.text);
    }
    ui::Strings(nullptr);
}

}  // namespace
}  // namespace qb
