// The ripple as drawn: a frame of vertical stripes, once plain and once rippled, differs in a
// ring centred where the ripple was started, on a screen that is not square.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "platform/engine/game_object.h"
#include "platform/engine/render/art_kit.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/engine/render/sprite.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/testing/headless_fixture.h"
#include "platform/tween/tween.h"
#include "ui/effects/ripple_effect.h"

namespace qb {
namespace {

using namespace qb::engine;

/// Clearly apart, not only by the rounding of a filtered edge.
bool Differ(std::uint32_t a, std::uint32_t b) {
    int d = 0;
    for (int shift = 8; shift < 32; shift += 8) d += std::abs(int((a >> shift) & 255u) - int((b >> shift) & 255u));
    return d > 90;
}

TEST(RippleDrawTest, TheRingIsCentredOnTheDropOnATallScreen) {
    HeadlessFixture fx;
    auto* camGo = GameObject::Create("Main Camera");
    camGo->tag("MainCamera");
    camGo->transform()->position({0.f, 0.f, -10.f});
    auto* camera = camGo->AddComponent<Camera>();
    camera->orthographicSize(5.f);
    // A picture one unit wide.
    const TexturePtr white = ArtKit::White()->texture();
    const SpritePtr unit = Sprite::Create(white, static_cast<float>(white->width()));
    for (int i = -12; i <= 12; ++i) {
        auto* go = GameObject::Create("Stripe");
        go->transform()->position({0.25f * static_cast<float>(i), 0.f, 0.f});
        go->transform()->localScale({0.25f, 10.f, 1.f});
        auto* sr = go->AddComponent<SpriteRenderer>();
        sr->sprite(unit);
        sr->color(i % 2 ? Color::black() : Color::white());
    }
    auto renderer = SdlRenderer::CreateSoftware(540, 960);
    ASSERT_NE(renderer, nullptr);
    auto row = [&] {
        SceneRenderer scene;
        scene.Draw(fx.world(), *renderer);
        renderer->Present();
        std::vector<std::uint32_t> out;
        for (int x = 0; x < 540; ++x) out.push_back(renderer->ReadPixel(x, 480));
        return out;
    };
    RippleEffect* ripple = RippleEffect::OnMainCamera();
    ASSERT_NE(ripple, nullptr);
    ripple->_radius = 0.05f;
    // The same picture through the effect without a wave to speak of, then with one.
    ripple->_power = 1e-6f;
    ripple->AppendRipple(Vector2{0.4f, 0.5f});
    fx.Step(30);  // half of its visible life
    ASSERT_TRUE(ripple->running());
    const std::vector<std::uint32_t> plain = row();
    ripple->_power = 0.01f;
    fx.Step(1);
    const std::vector<std::uint32_t> rippled = row();

    std::vector<int> changed;
    for (int x = 0; x < 540; ++x)
        if (Differ(plain[static_cast<std::size_t>(x)], rippled[static_cast<std::size_t>(x)])) changed.push_back(x);
    ASSERT_GT(changed.size(), 10u);
    // Half the changes lie on either side of the drop (a square screen's sums would put it at 0.225).
    const int median = changed[changed.size() / 2];
    EXPECT_NEAR(median, 0.4 * 540, 25.0);
    tween::Tweens::KillAll();
}

}  // namespace
}  // namespace qb
