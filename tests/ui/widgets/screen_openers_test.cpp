// The bottom panel opened with a screen, an element kept after another, and the covering backdrop.
#include "ui/widgets/screen_openers.h"

#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/engine/render/art_kit.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/testing/headless_fixture.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/tween/tween.h"
#include "ui/framework/ui_builders.h"
#include "ui/framework/ui_frame.h"
#include "ui/framework/ui_settings.h"
#include "ui/widgets/auto_size_full_screen.h"

namespace qb {
namespace {

using engine::GameObject;
using engine::RectTransform;

/// Opens "BottomPanel" with its screen.
class BottomOpener : public Vellmark::BottomPanelOnScreenOpener {
protected:
    // Answers yes on each call, leaving the decision whether to open again to the base class.
    bool NeedShowPanel() override { return true; }
    IUIPanelController* ShowPanel() override {
        // The frame is looked up through the parents at the time of the call; outside a frame
        // there is no panel to show and the result is null.
        UIFrame* frame = gameObject()->GetComponentInParent<UIFrame>(true);
        return frame ? frame->ShowPanel("BottomPanel") : nullptr;
    }
};

// One engine, screen registry and UI frame for a given display size. The member order matters: the
// settings keep a pointer to the registry, so the registry is built before them and destroyed
// after them.
struct Display {
    explicit Display(int width, int height) : fx(Settings(width, height)) {
        tween::Tweens::KillAll();
        RegisterFrameworkScreens(registry);
        // The opener sits on the same object as the window's controller, which is how the tests
        // reach it from the screen.
        registry.Register("opened", [](const ScreenSpec& spec, engine::Transform* parent) -> IUIScreenController* {
            RectTransform* root = ui::StretchRect(spec.id + "(Clone)", parent);
            auto* c = root->gameObject()->AddComponent<WindowController<WindowProperties>>();
            c->Properties(std::make_shared<WindowProperties>());
            root->gameObject()->AddComponent<BottomOpener>();
            return c;
        });
        settings.factories = &registry;
        ScreenSpec panel;
        // Must match the id BottomOpener asks for, or showing the window would open no panel.
        panel.id = "BottomPanel";
        panel.factory = "panel";
        panel.data = {{"anchor", "bottom"}, {"height", 200}};
        settings.screensToRegister.push_back(panel);
        ScreenSpec window;
        window.id = "Shop";
        window.factory = "opened";
        settings.screensToRegister.push_back(window);
        // Comes last, since the frame is created from the factories and the screen list filled in
        // above.
        frame = settings.CreateUIInstance();
    }
    ~Display() { tween::Tweens::KillAll(); }
    // Static because the constructor needs it to initialise the fixture, before the other members
    // exist; the backdrop test uses it too.
    static engine::EngineSettings Settings(int width, int height) {
        engine::EngineSettings s;
        s.screenWidth = width;
        s.screenHeight = height;
        return s;
    }
    engine::HeadlessFixture fx;
    ScreenFactoryRegistry registry;
    UISettings settings;
    UIFrame* frame = nullptr;
};

TEST(BottomPanelOnScreenOpenerTest, OpensThePanelWithItsScreenAndLiftsTheScreenOnlyOnShortDisplays) {
    struct Case {
        int width, height;
        float lift;
    };
    // 1080 x 1920 is short (1.78): up by 0.3 of the 200 high band; 1080 x 2160 (2.0) is not.
    for (const Case& c : {Case{1080, 1920, 60.f}, Case{1080, 2160, 0.f}}) {
        Display d(c.width, c.height);
        IUIScreenController* shop = d.frame->OpenWindow("Shop");
        d.fx.Step(2);
        ASSERT_NE(shop, nullptr);
        // The anchored position belongs to RectTransform, while the object hands out its transform
        // as the base type.
        auto* rect = dynamic_cast<RectTransform*>(shop->screenObject()->transform());
        EXPECT_TRUE(d.frame->IsPanelOpen("BottomPanel", true)) << c.height;
        EXPECT_NEAR(rect->anchoredPosition().y, c.lift, 0.01f) << c.height;
        // A second show while open changes nothing.
        shop->screenObject()->GetComponent<BottomOpener>()->OnScreenWillShow();
        // Lifting once more would have put the short display's screen at 120 instead of 60.
        EXPECT_NEAR(rect->anchoredPosition().y, c.lift, 0.01f) << c.height;

        d.frame->CloseWindow("Shop");
        d.fx.Step(30);
        EXPECT_FALSE(d.frame->IsPanelOpen("BottomPanel", true)) << c.height;
        // Closing takes the lift back, so repeated openings do not creep upwards. The window
        // object outlives its closing, which is why it can still be read here.
        EXPECT_NEAR(rect->anchoredPosition().y, 0.f, 0.01f) << c.height;
        // The flag has to be cleared, since a show while it is set changes nothing.
        EXPECT_FALSE(shop->screenObject()->GetComponent<BottomOpener>()->opened());
    }
}

TEST(FitElementAfterTest, TheTargetEndsWhereTheElementBeginsAndFollowsItsSize) {
    engine::HeadlessFixture fx;
    // Head and Body share one parent, so their offsets are measured against the same rectangle.
    RectTransform* box = ui::StretchRect("Box", GameObject::Create("Root")->AddComponent<RectTransform>());
    RectTransform* head = ui::StretchRect("Head", box);
    RectTransform* body = ui::StretchRect("Body", box);
    head->offsetMin({0.f, 300.f});
    auto* fit = head->gameObject()->AddComponent<FitElementAfter>();
    fit->target = body;
    // A direct call gives the first result without waiting for a frame.
    fit->Fit();
    EXPECT_FLOAT_EQ(body->offsetMax().y, 300.f);
    head->offsetMin({0.f, 420.f});  // the head grows downwards
    // No call to Fit this time: the component has to notice the new size by itself within a frame.
    fx.Step(1);
    EXPECT_FLOAT_EQ(body->offsetMax().y, 420.f);
}

TEST(AutoSizeFullScreenTest, ABackdropCoversPortraitAndLandscapeViews) {
    struct Case {
        int width, height;
        float scale;
    };
    // A 12 x 20 sky under a camera of orthographic size 5: a 9:16 view is covered by height (10 of 20),
    // a 16:9 one by width (17.8 of 12).
    for (const Case& c : {Case{540, 960, 0.5f}, Case{960, 540, 10.f * 960.f / 540.f / 12.f}}) {
        engine::HeadlessFixture fx(Display::Settings(c.width, c.height));
        auto* cam = GameObject::Create("Main Camera");
        // The backdrop is never handed a camera, so the test creates one under this tag before
        // adding the component.
        cam->tag("MainCamera");
        cam->AddComponent<engine::Camera>()->orthographicSize(5.f);
        auto* sky = GameObject::Create("Sky");
        auto* sr = sky->AddComponent<engine::SpriteRenderer>();
        sr->sprite(engine::ArtKit::RoundedPanel(4, engine::Color::white()));
        // Sliced drawing lets the size below set the sky's extent, whatever the dimensions of the
        // sprite itself.
        sr->drawMode(engine::SpriteDrawMode::Sliced);
        sr->size({12.f, 20.f});
        sky->AddComponent<AutoSizeFullScreen>();
        fx.Step(1);
        // The larger of the two ratios wins. Portrait: the view is 5.625 x 10, so 5.625 / 12 =
        // 0.47 against 10 / 20 = 0.5, giving 0.5. Landscape: 17.78 / 12 = 1.48 against 0.5, giving
        // 1.48.
        EXPECT_NEAR(sky->transform()->localScale().x, c.scale, 1e-4f) << c.width;
        EXPECT_FLOAT_EQ(sky->transform()->localScale().y, sky->transform()->localScale().x);
        const engine::Vector3 size = sr->bounds().size();
        const float viewH = 10.f, viewW = 10.f * static_cast<float>(c.width) / static_cast<float>(c.height);
        // On the side that decides the scale the sky equals the view, so a little slack absorbs
        // rounding.
        EXPECT_GE(size.x + 1e-3f, viewW);
        EXPECT_GE(size.y + 1e-3f, viewH);
    }
    // With no extent there is no ratio to form, and the last argument comes back as the scale.
    EXPECT_FLOAT_EQ(AutoSizeFullScreen::CoverScale(0.f, 20.f, 0.f, 10.f, 5.f, 1.f, 2.f, 3.f), 3.f);  // flat: kept
}

}  // namespace
}  // namespace qb
