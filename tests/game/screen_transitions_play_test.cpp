// The real game's screen transitions as a player meets them: the curtain over a scene change, the
// chime of a popup opened by the pointer, the blurred backdrop under a popup, and the board's sky
// filling a landscape window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <cstdlib>
#include <memory>
#include <string>

#include "core_game/popups/core_popups.h"
#include "platform/engine/audio.h"
#include "platform/engine/game_object.h"
#include "platform/engine/headless/headless_backend.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/material.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/skeleton/skeleton_animation.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"
#include "tests/game/game_run.h"
#include "tests/game/scripted_player.h"
#include "tests/support/output_dir.h"
#include "ui/framework/small_screens.h"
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

/// The image of the blur panel's "Blur" child, while the panel is up.
engine::Image* BackdropBlur() {
    auto* panel = engine::GameObject::FindObjectOfType<UIBlurPanelController>();
    if (panel == nullptr || !panel->gameObject()->activeInHierarchy()) return nullptr;
    engine::Transform* t = panel->transform()->Find("Blur");
    return t ? t->gameObject()->GetComponent<engine::Image>() : nullptr;
}

/// How much neighbouring pixels differ over columns [x0, x1) of rows [y0, y1) of a drawn frame:
/// blurring what lies there lowers it.
long long Detail(engine::SdlRenderer& renderer, int x0, int x1, int y0, int y1) {
    long long sum = 0;
    for (int y = y0; y < y1; y += 2)
        for (int x = x0; x + 1 < x1; ++x) {
            const std::uint32_t a = renderer.ReadPixel(x, y), b = renderer.ReadPixel(x + 1, y);
            for (int shift = 8; shift < 32; shift += 8) sum += std::abs(int((a >> shift) & 255u) - int((b >> shift) & 255u));
        }
    return sum;
}

/// A popup opened by the pointer comes over a blurred backdrop: the board under it loses its
/// detail while the popup keeps its own, and the backdrop goes once the popup has closed. A
/// portrait and a landscape window.
void PausePopupOverBlurredBoard(GameRun& run, int width, int height, const std::string& shot) {
    ASSERT_TRUE(run.PlaysLevel(25, 900));
    ASSERT_TRUE(run.StepUntil([] { return CarefulTile() >= 0; }, 600));
    run.engine.Step(30);
    EXPECT_EQ(BackdropBlur(), nullptr) << "no backdrop while no popup is up";

    float x = 0.f, y = 0.f;
    ASSERT_TRUE(SettingsButtonPoint(x, y));
    run.engine.Click(x, y);
    UIPauseCorePopupController* pause = nullptr;
    ASSERT_TRUE(run.StepUntil(
        [&] {
            pause = engine::GameObject::FindObjectOfType<UIPauseCorePopupController>();
            return pause && pause->IsVisible() && !pause->IsAnimated();
        },
        300));
    run.engine.Step(40);  // the blur's own fade is longer than the popup's
    engine::Image* blur = BackdropBlur();
    ASSERT_NE(blur, nullptr) << "the popup brought no blurred backdrop";
    ASSERT_TRUE(blur->material());
    EXPECT_FLOAT_EQ(blur->material()->GetFloat("_Size"), 3.f);
    EXPECT_FLOAT_EQ(blur->material()->GetFloat("_Opacity"), 0.3f);

    // The same frame drawn with and without the blur: the board above the popup's frame loses
    // its detail, the popup's frame keeps it (the blur lies under the popup, not over it).
    auto renderer = engine::SdlRenderer::CreateSoftware(width, height);
    ASSERT_NE(renderer, nullptr);
    auto* frame = dynamic_cast<engine::RectTransform*>(pause->transform()->Find("Frame"));
    ASSERT_NE(frame, nullptr);
    engine::Canvas::ForceUpdateCanvases();
    engine::Vector3 corners[4];
    frame->GetWorldCorners(corners);
    auto* canvas = frame->gameObject()->GetComponentInParent<engine::Canvas>();
    const engine::Vector2 low = engine::RectTransformUtility::WorldToScreenPoint(canvas ? canvas->eventCamera() : nullptr, corners[0]);
    const engine::Vector2 high = engine::RectTransformUtility::WorldToScreenPoint(canvas ? canvas->eventCamera() : nullptr, corners[2]);
    // Rows counted from the top of the picture; the frame's top edge is the higher screen y.
    const int frameTop = std::max(0, height - static_cast<int>(high.y));
    const int frameBottom = std::min(height, height - static_cast<int>(low.y));
    const int frameLeft = std::max(0, static_cast<int>(low.x)), frameRight = std::min(width, static_cast<int>(high.x));
    ASSERT_GT(frameTop, 40) << "the frame leaves no board above it";
    auto draw = [&] {
        engine::SceneRenderer scene;
        scene.Draw(run.engine.world(), *renderer);
        renderer->Present();
    };
    draw();
    const long long boardBlurred = Detail(*renderer, 0, width, 10, frameTop - 10);
    const long long frameBlurred = Detail(*renderer, frameLeft + 10, frameRight - 10, frameTop + 10, frameBottom - 10);
    blur->gameObject()->SetActive(false);
    draw();
    const long long boardSharp = Detail(*renderer, 0, width, 10, frameTop - 10);
    const long long frameSharp = Detail(*renderer, frameLeft + 10, frameRight - 10, frameTop + 10, frameBottom - 10);
    blur->gameObject()->SetActive(true);
    EXPECT_LT(boardBlurred * 10, boardSharp * 8) << "blurred " << boardBlurred << ", sharp " << boardSharp;
    EXPECT_EQ(frameBlurred, frameSharp);
    EXPECT_TRUE(engine::SaveScreenshot(run.engine.world(), width, height, ScreensDir() + shot));

    ASSERT_TRUE(run.ClickUI(pause, "Frame/ContinueButton"));
    ASSERT_TRUE(run.StepUntil([&] { return !pause->IsVisible() && BackdropBlur() == nullptr; }, 300))
        << "the backdrop stayed after the popup closed";
}

TEST_F(ScreenTransitionsPlayTest, APopupComesOverABlurredBackdropThatGoesWithIt) {
    GameRun run(dataDir, "12345", {"--levelindex", "25"});
    PausePopupOverBlurredBoard(run, 540, 960, "/popup_backdrop.png");
}

TEST_F(ScreenTransitionsPlayTest, APopupComesOverABlurredBackdropInALandscapeWindow) {
    GameRun run(dataDir, "12345", {"--levelindex", "25"});
    auto* backend = dynamic_cast<engine::HeadlessBackend*>(&run.engine.engine().backend());
    ASSERT_NE(backend, nullptr);
    backend->screen(engine::ScreenInfo{960, 540, 160.f, engine::Rect(0.f, 0.f, 960.f, 540.f)});
    PausePopupOverBlurredBoard(run, 960, 540, "/popup_backdrop_landscape.png");
}

/// Draws every frame of a scene change, closing and opening, and looks at a row of pixels clear of
/// the sticker and the progress bar: wherever a half of the curtain hangs in view the screen shows
/// the cloth itself (a see-through cloth parting over the scene reads as a stripe down the
/// middle), and while it is closed the cloth spans the whole row.
void ClothHangsOpaque(GameRun& run, int width, int height) {
    auto renderer = engine::SdlRenderer::CreateSoftware(width, height);
    ASSERT_NE(renderer, nullptr);
    const int row = height / 4;
    auto cloth = [&](int x) {
        const std::uint32_t p = renderer->ReadPixel(x, row);
        return std::abs(int(p >> 24) - 142) <= 2 && std::abs(int((p >> 16) & 255u) - 36) <= 2 &&
               std::abs(int((p >> 8) & 255u) - 52) <= 2;
    };
    int drawn = 0, closedFrames = 0;
    bool opened = false;
    for (int frame = 0; frame < 1500 && !(opened && Curtain() == nullptr); ++frame) {
        run.engine.Step();
        engine::SkeletonAnimation* sk = Curtain();
        const std::string playing = Playing(sk);
        if (playing.empty()) continue;
        opened = opened || playing == "open";
        engine::SceneRenderer scene;
        scene.Draw(run.engine.world(), *renderer);
        renderer->Present();
        ++drawn;
        int inView = 0;
        for (const char* half : {"left", "right"}) {
            auto* r = dynamic_cast<engine::RectTransform*>(sk->transform()->Find(half));
            ASSERT_NE(r, nullptr);
            engine::Vector3 corners[4];
            r->GetWorldCorners(corners);
            auto* canvas = r->gameObject()->GetComponentInParent<engine::Canvas>();
            const engine::Camera* eye = canvas ? canvas->eventCamera() : nullptr;
            const float x0 = std::max(0.f, engine::RectTransformUtility::WorldToScreenPoint(eye, corners[0]).x);
            const float x1 = std::min(float(width), engine::RectTransformUtility::WorldToScreenPoint(eye, corners[2]).x);
            if (x1 - x0 < 6.f) continue;
            ++inView;
            for (float t : {0.1f, 0.5f, 0.9f}) {
                const int x = static_cast<int>(x0 + 2.f + (x1 - x0 - 4.f) * t);
                ASSERT_TRUE(cloth(x)) << half << " half at x " << x << " of " << width << " while '" << playing
                                      << "', frame " << frame;
            }
        }
        if (playing == "closing" && inView == 2 && cloth(1) && cloth(width / 2) && cloth(width - 2)) ++closedFrames;
    }
    EXPECT_TRUE(opened);
    EXPECT_GT(drawn, 10);
    EXPECT_GT(closedFrames, 0) << "the closed curtain never spans the whole width";
}

TEST_F(ScreenTransitionsPlayTest, TheCurtainIsClothFromEdgeToEdgeWhileItClosesAndOpens) {
    for (auto [width, height] : {std::pair{540, 960}, std::pair{960, 540}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        const std::string folder = dataDir + "/" + std::to_string(width);
        std::filesystem::create_directories(folder);
        GameRun run(folder, "12345", {"--levelindex", "25"});
        auto* backend = dynamic_cast<engine::HeadlessBackend*>(&run.engine.engine().backend());
        ASSERT_NE(backend, nullptr);
        backend->screen(engine::ScreenInfo{width, height, 160.f, engine::Rect(0.f, 0.f, float(width), float(height))});
        ClothHangsOpaque(run, width, height);
    }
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
