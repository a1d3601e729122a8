// The pointing finger on the way back to the map: once the opening dialogue and the consent
// window are out of the way, the camera frames the building the stars buy and the finger points
// at it; tapping the finger does what tapping the building does. Asked to point at play, the play
// button shows its own finger, which presses play.
#include <gtest/gtest.h>

#include <string>

#include "meta/tutorial/tutorial_pointer.h"
#include "model/game/GameContext.h"
#include "model/game/GameEntity.h"
#include "model/root/Contexts.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageMatcher.h"
#include "model/manage/services.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "platform/engine/game_object.h"
#include "platform/engine/headless/headless_backend.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/graphic.h"
#include "tests/game/game_run.h"
#include "tests/game/scripted_player.h"
#include "tests/support/manual_clock.h"
#include "tests/support/output_dir.h"
#include "meta/popups/meta_popups.h"
#include "ui/framework/ui_service.h"
#include "ui/widgets/hotbar_button.h"

namespace qb::testing {
namespace {

constexpr const char* kMap = "Builder-Map_01";

class MapTutorialTest : public GameRunTest {
protected:
    MapTutorialTest() : GameRunTest("qb_map_tutorial") {}

    UITutorialPanelController* Finger() {
        auto* p = engine::GameObject::FindObjectOfType<UITutorialPanelController>();
        if (!p || !p->IsVisible() || !p->activePointer() || !p->activePointer()->activeInHierarchy()) return nullptr;
        auto* group = p->activePointer()->GetComponent<engine::CanvasGroup>();
        return group && group->alpha() > 0.99f ? p : nullptr;
    }
    /// Wins levels until the map's finger points.
    void ReachTheFinger() {
        for (int level = 1; level <= 10 && run->Scene() != kMap; ++level) {
            ASSERT_TRUE(run->PlaysLevel(level)) << "level " << level;
            ASSERT_TRUE(run->WinLevel(true)) << "level " << level;
            ASSERT_TRUE(run->StepUntil([&] { return run->Scene() == kMap || CoreFieldLevel() == level + 1; }, 1500));
        }
        ASSERT_TRUE(run->StepUntil([&] { return Finger() != nullptr; }, 1500)) << "window '" << run->Window() << "'";
    }
    /// How much of a hot bar button the player sees: its own fade and its panel's.
    static float Seen(const HotbarSlot& slot) {
        if (!slot.gameObject()->activeInHierarchy() || !slot.Shown()) return 0.f;
        float alpha = 1.f;
        for (const engine::Transform* t = slot.transform(); t; t = t->parent())
            if (auto* group = t->gameObject()->GetComponent<engine::CanvasGroup>()) alpha *= group->alpha();
        return alpha;
    }
    /// At each screen size the finger, once it has found its place, has no hot bar button the
    /// player can see under it; answers how many it saw clear of it at each size.
    std::vector<int> HotbarClearOfTheFinger(const std::string& step) {
        auto* backend = dynamic_cast<engine::HeadlessBackend*>(&run->engine.engine().backend());
        std::vector<int> seen;
        if (!backend) {
            ADD_FAILURE() << "no headless back end";
            return seen;
        }
        const struct {
            int w, h;
        } sizes[] = {{540, 960}, {1080, 1920}, {960, 540}};
        for (const auto& size : sizes) {
            const auto w = static_cast<float>(size.w), h = static_cast<float>(size.h);
            backend->screen(engine::ScreenInfo{size.w, size.h, 160.f, engine::Rect(0.f, 0.f, w, h)});
            run->engine.Step(40);
            engine::Canvas::ForceUpdateCanvases();
            UITutorialPanelController* finger = Finger();
            if (!finger) {
                ADD_FAILURE() << step << " at " << size.w << "x" << size.h << ": no finger";
                seen.push_back(-1);
                continue;
            }
            const engine::Rect at = *finger->FingerRect();
            EXPECT_TRUE(at.xMin() >= 0.f && at.xMax() <= w && at.yMin() >= 0.f && at.yMax() <= h)
                << step << " at " << size.w << "x" << size.h << ": the finger leaves the screen";
            int clear = 0;
            for (const HotbarSlot* slot : HotbarSlot::All()) {
                if (Seen(*slot) < 0.02f) continue;
                const engine::Rect button = slot->ScreenRect();
                EXPECT_FALSE(button.Overlaps(at)) << step << " at " << size.w << "x" << size.h << ": "
                                                  << slot->gameObject()->name() << " sits under the finger";
                ++clear;
            }
            seen.push_back(clear);
            if (step == "the building") {
                const std::string name = step + "_" + std::to_string(size.w) + "x" + std::to_string(size.h);
                EXPECT_TRUE(SaveScreenshot(run->engine.world(), size.w, size.h, OutputDir("hotbar") + "/map_finger_" + name + ".png"));
            }
        }
        backend->screen(engine::ScreenInfo{540, 960, 160.f, engine::Rect(0.f, 0.f, 540.f, 960.f)});
        run->engine.Step(40);
        return seen;
    }
};

// Every map step's finger, at portrait, its double and landscape: no hot bar button the player
// can see stands under it (the pass, which stands where the first building's finger points on a
// small screen, steps aside while the finger points and comes back once it is done), and a tap
// on the finger goes to the finger.
TEST_F(MapTutorialTest, NoHotbarButtonSitsUnderTheFingerAtAnyScreenSize) {
    run.reset();
    ManualClock wall;
    // A Thursday noon in the pass's season: the pass has its button, no contest starts.
    wall.SetLocalNow(DateTime(2026, 12, 24, 12, 0, 0, DateTimeKind::Local));
    ScopedClock useWall(wall);
    run.emplace(dataDir);
    ReachTheFinger();
    engine::GameObject* canvas = engine::GameObject::Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    const HotbarSlot* pass = nullptr;
    for (const HotbarSlot* slot : HotbarSlot::All())
        if (slot->gameObject()->name() == "BattlePassButton") pass = slot;
    ASSERT_NE(pass, nullptr);
    ASSERT_TRUE(pass->Shown()) << "a season runs: the pass has its button";
    for (int seen : HotbarClearOfTheFinger("the building")) EXPECT_GE(seen, 1) << "the bar is there beside the finger";

    // The finger, pressed through the pointer, opens the building's skins, never the pass.
    auto* finger = dynamic_cast<engine::RectTransform*>(Finger()->activePointer()->transform());
    const engine::Vector2 c = finger->rect().center();
    const engine::Vector3 at = finger->TransformPoint({c.x, c.y, 0.f});
    run->engine.Click(at.x, at.y);
    run->engine.Step(3);
    EXPECT_TRUE(canvas->transform()->Find("SkinPanel")->gameObject()->activeSelf());
    auto* frame = ServicesInstance::UI() ? ServicesInstance::UI()->ui() : nullptr;
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->IsPanelOpen("BattlePassScreen", true));
    ASSERT_TRUE(run->StepUntil([&] { return Seen(*pass) > 0.99f; }, 120)) << "the pass comes back once the finger has gone";
    EXPECT_FALSE(pass->concealed());

    // The play button's finger.
    ASSERT_TRUE(run->ClickUI(canvas->transform(), "SkinPanel/Close"));
    run->engine.Step(3);
    ProfileEntity* notice = Contexts::sharedInstance().profile().CreateEntity();
    notice->isInsufficient(true);
    notice->AddStars(1);
    ASSERT_TRUE(run->StepUntil([&] { return Finger() != nullptr; }, 90));
    for (int seen : HotbarClearOfTheFinger("play")) EXPECT_GE(seen, 1);
    // The run goes before the clock it reads (the next test in this process starts afresh).
    run.reset();
}

TEST_F(MapTutorialTest, TheFingerPointsAtTheBuildingTheStarsBuyAndATapOnItOpensItsSkins) {
    for (int level = 1; level <= 10 && run->Scene() != kMap; ++level) {
        ASSERT_TRUE(run->PlaysLevel(level)) << "level " << level;
        ASSERT_TRUE(run->WinLevel(true)) << "level " << level;
        ASSERT_TRUE(run->StepUntil([&] { return run->Scene() == kMap || CoreFieldLevel() == level + 1; }, 1500));
    }
    ASSERT_TRUE(run->StepUntil([&] { return Finger() != nullptr; }, 1500)) << "window '" << run->Window() << "'";
    EXPECT_EQ(Contexts::sharedInstance().manage().GetGroup(ManageMatcher::TutorialPointerIntent()).count(), 0);

    // The camera has eased in on the lighthouse (as far as the map's limits let it) and given the
    // input back.
    engine::GameObject* world = engine::GameObject::Find("MapWorld");
    ASSERT_NE(world, nullptr);
    engine::Transform* lighthouse = world->transform()->Find("Buildings/Lighthouse");
    ASSERT_NE(lighthouse, nullptr);
    GameEntity* camera = Contexts::sharedInstance().game().cameraEntity();
    ASSERT_NE(camera, nullptr);
    EXPECT_NEAR(camera->translation().value.Z, camera->cameraLimits().limitZoom.min(), 1e-3f);
    EXPECT_FALSE(camera->isAnimated());
    EXPECT_TRUE(camera->isInteractive());
    EXPECT_TRUE(SaveScreenshot(run->engine.world(), 540, 960, ScreensDir() + "/map_tutorial_finger.png"));
    {
        // The map dims around the finger and stays as it was inside the finger's square.
        auto* finger = dynamic_cast<engine::RectTransform*>(Finger()->activePointer()->transform());
        ASSERT_NE(finger, nullptr);
        engine::Canvas::ForceUpdateCanvases();
        engine::Vector3 corners[4];
        finger->GetWorldCorners(corners);
        const engine::Vector3 in = corners[0] * 0.9f + corners[2] * 0.1f;  // inside the square, off the disc
        const engine::Vector3 away = corners[0].y > 480.f ? engine::Vector3{30.f, 30.f, 0.f} : engine::Vector3{30.f, 930.f, 0.f};
        auto pixels = [&] {
            auto renderer = engine::SdlRenderer::CreateSoftware(540, 960);
            engine::SceneRenderer scene;
            scene.Draw(run->engine.world(), *renderer);
            renderer->Present();
            return std::pair{renderer->ReadPixel(static_cast<int>(in.x), 960 - static_cast<int>(in.y)),
                             renderer->ReadPixel(static_cast<int>(away.x), 960 - static_cast<int>(away.y))};
        };
        const auto dimmed = pixels();
        engine::Transform* dim = finger->Find("Spotlight/Dim");
        ASSERT_NE(dim, nullptr);
        dim->gameObject()->SetActive(false);
        const auto plain = pixels();
        dim->gameObject()->SetActive(true);
        EXPECT_EQ(dimmed.first, plain.first) << "the finger's square is cut out of the dim";
        EXPECT_NE(dimmed.second, plain.second) << "the rest of the map is dimmed";
    }

    engine::GameObject* canvas = engine::GameObject::Find("Canvas");
    engine::Transform* panel = canvas->transform()->Find("SkinPanel");
    ASSERT_FALSE(panel->gameObject()->activeSelf());
    ASSERT_TRUE(run->ClickUI(Finger(), "Finger"));
    run->engine.Step(3);
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    auto* title = canvas->transform()->Find("SkinPanel/Title")->gameObject()->GetComponent<engine::Text>();
    EXPECT_EQ(title->text(), "Lighthouse");
    ASSERT_TRUE(run->StepUntil([&] {
        auto* p = engine::GameObject::FindObjectOfType<UITutorialPanelController>();
        return !p || !p->IsVisible();
    }, 120));

    // Asked to point at play (the shape of a refused star spend carrying one star), the play
    // button shows its own finger half a second later, with no dialogue; the finger presses play.
    ASSERT_TRUE(run->ClickUI(canvas->transform(), "SkinPanel/Close"));
    run->engine.Step(3);
    ProfileEntity* notice = Contexts::sharedInstance().profile().CreateEntity();
    notice->isInsufficient(true);
    notice->AddStars(1);
    run->engine.Step(15);
    EXPECT_EQ(Finger(), nullptr);
    engine::Transform* play = canvas->transform()->Find("BottomPanel/Play");
    ASSERT_TRUE(run->StepUntil([&] { return Finger() != nullptr; }, 60));
    const engine::Vector3 at = Finger()->activePointer()->transform()->position();
    EXPECT_NEAR(at.x, play->position().x, 1.f);
    EXPECT_NEAR(at.y, play->position().y, 1.f);
    EXPECT_EQ(Contexts::sharedInstance().manage().GetGroup(ManageMatcher::StartDialogueIntent()).count(), 0);

    // Never drawn over what comes after it: the player opens the settings instead, and the
    // finger waits out of sight while the popup is up; once it has closed the finger points at
    // play again, its step still to do.
    ASSERT_TRUE(run->ClickUI(canvas->transform(), "BottomPanel/SettingsButton"));
    ASSERT_TRUE(run->StepUntil([&] { return run->Window() == "PauseMetaPopup"; }, 120));
    run->engine.Step(2);
    EXPECT_EQ(Finger(), nullptr) << "the finger is drawn over the settings popup";
    auto* settings = engine::GameObject::FindObjectOfType<UIPauseMetaPopupController>();
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(run->StepUntil([&] { return !settings->IsAnimated(); }, 120));
    EXPECT_EQ(Finger(), nullptr);
    ASSERT_TRUE(run->ClickUI(settings, "Frame/CloseButton"));
    ASSERT_TRUE(run->StepUntil([&] { return run->Window().empty(); }, 120));
    ASSERT_TRUE(run->StepUntil([&] { return Finger() != nullptr; }, 30)) << "the finger's step is forgotten";
    ASSERT_TRUE(run->ClickUI(Finger(), "Finger"));
    run->engine.Step(2);
    EXPECT_TRUE(Contexts::sharedInstance().manage().isLevelStartIntent() || run->Scene() != kMap);
}

}  // namespace
}  // namespace qb::testing

namespace qb::testing {
namespace {

class MapTutorialTapsTest : public GameRunTest {
protected:
    MapTutorialTapsTest() : GameRunTest("qb_map_tutorial_taps") {}
    UITutorialPanelController* Finger() {
        auto* p = engine::GameObject::FindObjectOfType<UITutorialPanelController>();
        if (!p || !p->IsVisible() || !p->activePointer() || !p->activePointer()->activeInHierarchy()) return nullptr;
        auto* group = p->activePointer()->GetComponent<engine::CanvasGroup>();
        return group && group->alpha() > 0.99f ? p : nullptr;
    }
    std::string SkinPanelTitle() {
        engine::Transform* panel = engine::GameObject::Find("Canvas")->transform()->Find("SkinPanel");
        if (!panel->gameObject()->activeSelf()) return {};
        return panel->Find("Title")->gameObject()->GetComponent<engine::Text>()->text();
    }
};

// The first visit's finger, pressed, opens the skins of the building it points at; while that
// panel is up a tap on another building does nothing (the panel's own rule, not a lock); once the
// panel is closed, taps on buildings reach the map again, each opening its own building's skins,
// and no lock of the finger or the panel is left behind.
TEST_F(MapTutorialTapsTest, AfterTheFingerIsPressedBuildingTapsReachTheMapOnceItsSkinPanelHasGone) {
    for (int level = 1; level <= 10 && run->Scene() != kMap; ++level) {
        ASSERT_TRUE(run->PlaysLevel(level)) << "level " << level;
        ASSERT_TRUE(run->WinLevel(true)) << "level " << level;
        ASSERT_TRUE(run->StepUntil([&] { return run->Scene() == kMap || CoreFieldLevel() == level + 1; }, 1500));
    }
    ASSERT_TRUE(run->StepUntil([&] { return Finger() != nullptr; }, 1500)) << "window '" << run->Window() << "'";
    engine::Transform* buildings = engine::GameObject::Find("MapWorld")->transform()->Find("Buildings");
    engine::Transform* canvas = engine::GameObject::Find("Canvas")->transform();
    auto tap = [&](const char* name) {
        const engine::Vector3 p = engine::Camera::main()->WorldToScreenPoint(buildings->Find(name)->position());
        run->engine.Click(p.x, p.y);
        run->engine.Step(3);
        std::string opened = SkinPanelTitle();
        // Past the taps' cooldown of half a second.
        run->engine.Step(40);
        return opened;
    };
    auto* finger = dynamic_cast<engine::RectTransform*>(Finger()->activePointer()->transform());
    const engine::Vector2 c = finger->rect().center();
    const engine::Vector3 at = finger->TransformPoint({c.x, c.y, 0.f});
    run->engine.Click(at.x, at.y);
    run->engine.Step(3);
    EXPECT_EQ(SkinPanelTitle(), "Lighthouse") << "the finger opens the skins of the building it points at";
    run->engine.Step(60);
    EXPECT_EQ(tap("Harbour"), "Lighthouse") << "while the panel is up another building's tap changes nothing";
    ASSERT_TRUE(run->ClickUI(canvas, "SkinPanel/Close"));
    ASSERT_TRUE(run->StepUntil([&] { return SkinPanelTitle().empty() && !Contexts::sharedInstance().game().cameraEntity()->isAnimated(); },
                               120));
    run->engine.Step(40);
    ManageContext& manage = Contexts::sharedInstance().manage();
    EXPECT_EQ(manage.GetGroup(ManageMatcher::LockRequestUI()).count(), 0) << "a UI lock left behind";
    EXPECT_EQ(manage.GetGroup(ManageMatcher::LockRequestCamera()).count(), 0) << "a camera lock left behind";
    EXPECT_TRUE(ServicesInstance::Input()->enabled());
    auto* panel = engine::GameObject::FindObjectOfType<UITutorialPanelController>();
    EXPECT_TRUE(!panel || !panel->IsVisible()) << "the finger's panel went with the press";
    EXPECT_EQ(tap("Harbour"), "Harbour") << "the panel gone, a building's tap reaches the map";
    ASSERT_TRUE(run->ClickUI(canvas, "SkinPanel/Close"));
    run->engine.Step(60);
    EXPECT_EQ(tap("Lighthouse"), "Lighthouse");
}

}  // namespace
}  // namespace qb::testing
