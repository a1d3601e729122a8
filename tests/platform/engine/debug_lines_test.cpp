// Debug lines: drawn over a screen camera's picture for their time, then gone.
#include <gtest/gtest.h>

#include <cstdint>

#include "core/time/clock.h"
#include "platform/engine/debug_lines.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/engine/testing/headless_fixture.h"

namespace qb::engine {
namespace {

/// The colour-only quads drawn after everything else of the camera's pass.
int LinesDrawn(World& world) {
    SceneRenderer scene;
    scene.Build(world, {540.f, 960.f});
    int n = 0;
    for (const DrawList& pass : scene.passes())
        for (const DrawCommand& c : pass.commands()) n += c.key.bucket == INT32_MAX && !c.texture ? 1 : 0;
    return n;
}

TEST(DebugLinesTest, ALineIsDrawnForItsTimeAndAZeroTimeLineForOneFrame) {
    HeadlessFixture fx;
    GameObject::Create("Main Camera")->AddComponent<Camera>()->transform()->position({0.f, 0.f, -10.f});
    Debug::ClearLines();
    ASSERT_TRUE(Debug::isDebugBuild());  // the tests build with the cheats
    Debug::DrawLine({0.f, 0.f, 0.f}, {1.f, 1.f, 0.f}, Color::white(), 0.5f);
    Debug::DrawLine({0.f, 0.f, 0.f}, {-1.f, 1.f, 0.f}, Color::white());
    EXPECT_EQ(LinesDrawn(fx.world()), 2);
    fx.Step();
    EXPECT_EQ(LinesDrawn(fx.world()), 1) << "the zero-time line has had its frame";
    fx.Step(20);
    EXPECT_EQ(LinesDrawn(fx.world()), 1);
    fx.Step(20);  // past half a second
    EXPECT_EQ(LinesDrawn(fx.world()), 0);
    EXPECT_TRUE(Debug::lines().empty());
}

}  // namespace
}  // namespace qb::engine
