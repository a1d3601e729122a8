// The real game's screen transitions as a player meets them: the curtain over a scene change, the
// chime of a popup opened by the pointer, and the board's sky filling a landscape window.
#include <gtest/gtest.h>

#include <string>

#include "core_game/popups/core_popups.h"
#include "platform/engine/audio.h"
#include "platform/engine/game_object.h"
#include "platform/engine/headless/headless_backend.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/skeleton/skeleton_animation.h"
#include "platform/engine/ui/rect_transform.h"
#include "tests/game/game_run.h"
#include "tests/game/scripted_player.h"
#include "tests/support/output_dir.h"
#include "ui/framework/ui_service.h"

namespace qb::testing {
namespace {

class ScreenTransitionsPlayTest : public GameDataTest {};

/// The curtain's skeleton on the splash panel, when the panel is up.
engine::SkeletonAnimation* Curtain() {
    auto* splash = engine::GameObject::FindObjectOfType<UISplashPanel>();
    if (splash == nullptr || !splash->gameObject()->activeInHierarchy()) return nullptr;
    engine::Transform* t = splash->transform()->Find("Curtains");
    return t ? t->gameObject()->GetComponent<engine::SkeletonAnimation>() : nullptr;
}

std::string Playing(engine::SkeletonAnimation* sk) {
    skeleton::TrackEntry* e = sk ? sk->AnimationState().GetCurrent(0) : nullptr;
    return e ? e->animation().name : std::string();
}

TEST_F(ScreenTransitionsPlayTest, TheSceneChangeClosesAndOpensTheCurtainAndAPausePopupChimesAsItOpens) {
    GameRun run(dataDir, "12345", {"--levelindex", "25"});
    // The way into the board: the curtain closes while the splash comes in...
    bool closed = false;
    ASSERT_TRUE(run.StepUntil(
        [&] {
            engine::SkeletonAnimation* sk = Curtain();
            auto* left = sk ? dynamic_cast<engine::RectTransform*>(sk->transform()->Find("left")) : nullptr;
            closed = left && Playing(sk) == "closing" && left->anchoredPosition().x > -400.f;
            return closed;
        },
        600));
    run.engine.Step(3);
    EXPECT_TRUE(engine::SaveScreenshot(run.engine.world(), 540, 960, ScreensDir() + "/scene_curtain.png"));
    // ...and opens as the board arrives.
    bool opened = false;
    ASSERT_TRUE(run.StepUntil(
        [&] {
            opened = opened || Playing(Curtain()) == "open";
            return run.Scene() == "DevoVariz" && Curtain() == nullptr;
        },
        900));
    EXPECT_TRUE(opened);
    ASSERT_TRUE(run.PlaysLevel(25));
    ASSERT_TRUE(run.StepUntil([] { return CarefulTile() >= 0; }, 600));

    // The pause popup by the settings button: its chime plays as it comes in.
    float x = 0.f, y = 0.f;
    ASSERT_TRUE(SettingsButtonPoint(x, y));
    run.engine.Click(x, y);
    bool chimed = false;
    ASSERT_TRUE(run.StepUntil(
        [&] {
            for (const auto& voice : engine::AudioSystem::Current().ActiveVoices())
                chimed = chimed || voice.clip == "popup_open";
            auto* pause = engine::GameObject::FindObjectOfType<UIPauseCorePopupController>();
            return pause && pause->IsVisible() && !pause->IsAnimated();
        },
        300));
    EXPECT_TRUE(chimed);
}

TEST_F(ScreenTransitionsPlayTest, TheCurtainAndTheBoardsSkyCoverALandscapeWindow) {
    GameRun run(dataDir, "12345", {"--levelindex", "25"});
    auto* backend = dynamic_cast<engine::HeadlessBackend*>(&run.engine.engine().backend());
    ASSERT_NE(backend, nullptr);
    backend->screen(engine::ScreenInfo{960, 540, 160.f, engine::Rect(0.f, 0.f, 960.f, 540.f)});
    // The curtain closes across the whole width too.
    ASSERT_TRUE(run.StepUntil(
        [&] {
            engine::SkeletonAnimation* sk = Curtain();
            auto* left = sk ? dynamic_cast<engine::RectTransform*>(sk->transform()->Find("left")) : nullptr;
            return left && Playing(sk) == "closing" && left->anchoredPosition().x > -400.f;
        },
        600));
    run.engine.Step(3);
    EXPECT_TRUE(engine::SaveScreenshot(run.engine.world(), 960, 540, ScreensDir() + "/scene_curtain_landscape.png"));
    ASSERT_TRUE(run.PlaysLevel(25, 900));
    run.engine.Step(60);
    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    const float halfH = camera->orthographicSize(), halfW = halfH * camera->aspect();
    ASSERT_GT(halfW, 6.f);  // wider than the sky's own 12 units
    int skies = 0;
    for (auto* sr : engine::GameObject::FindObjectsOfType<engine::SpriteRenderer>()) {
        if (sr->gameObject()->name() != "Sky" || !sr->gameObject()->activeInHierarchy()) continue;
        ++skies;
        const engine::Bounds b = sr->bounds();
        const engine::Vector3 eye = camera->transform()->position();
        EXPECT_LE(b.min().x, eye.x - halfW + 1e-3f);
        EXPECT_GE(b.max().x, eye.x + halfW - 1e-3f);
        EXPECT_LE(b.min().y, eye.y - halfH + 1e-3f);
        EXPECT_GE(b.max().y, eye.y + halfH - 1e-3f);
    }
    EXPECT_EQ(skies, 1);
    EXPECT_TRUE(engine::SaveScreenshot(run.engine.world(), 960, 540, ScreensDir() + "/board_landscape.png"));
}

}  // namespace
}  // namespace qb::testing
