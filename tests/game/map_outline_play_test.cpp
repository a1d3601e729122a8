// The chosen building's outline in the real map, reached by the pointer: a tap on a building
// opens its skins and the camera draws a ring around the building's pictures (portrait and
// landscape), nowhere else; Close takes the ring away and the map draws as it did.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "meta/camera/camera_outline.h"
#include "model/game/GameContext.h"
#include "model/game/GameEntity.h"
#include "model/manage/services.h"
#include "model/root/Contexts.h"
#include "platform/engine/game_object.h"
#include "platform/engine/headless/headless_backend.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/outline_pass.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/engine/render/text.h"
#include "platform/engine/ui/canvas.h"
#include "services/service_interfaces.h"
#include "tests/game/game_run.h"
#include "tests/support/output_dir.h"

namespace qb::testing {
namespace {

// Proves the ring by comparing pixels: the same standing world is drawn twice in software, once
// with the camera's outline on and once with it off, and whatever differs is the ring. This is
// done with nothing chosen, with the Bakery chosen on a portrait and a landscape screen, and after
// Close. No frame may be stepped between the two draws of a pair, or ordinary movement on the map
// would count as ring. Each change of size or choice is followed by a wait for the camera to rest.
class MapOutlinePlayTest : public GameRunTest {
protected:
    MapOutlinePlayTest() : GameRunTest("qb_map_outline") {}

    engine::Transform* Building(const std::string& name) {
        return engine::GameObject::Find("MapWorld")->transform()->Find("Buildings/" + name);
    }
    // Returns void because ASSERT_NE leaves by a plain return. That ends Tap alone: without the
    // building no click is made, and the test goes on to its own checks.
    void Tap(const std::string& building) {
        engine::Transform* t = Building(building);
        ASSERT_NE(t, nullptr);
        const engine::Vector3 at = engine::Camera::main()->WorldToScreenPoint(t->position());
        run->engine.Click(at.x, at.y);
        run->engine.Step(2);
    }
    // A missing object and one without a Text both give an empty string, so a comparison with the
    // expected title fails instead of crashing.
    std::string Text(const std::string& path) {
        engine::Transform* t = engine::GameObject::Find("Canvas")->transform()->Find(path);
        auto* text = t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
        return text ? text->text() : std::string();
    }
    ::testing::AssertionResult Settle() {
        GameEntity* camera = Contexts::sharedInstance().game().cameraEntity();
        // Input is waited for as well as the camera, since the taps that follow would be lost
        // while it is disabled.
        if (!run->StepUntil([&] { return ServicesInstance::Input()->enabled() && !camera->isAnimated() && !camera->hasVelocity(); },
                            600))
            return ::testing::AssertionFailure() << "the camera never settles";
        run->engine.Step(20);
        return ::testing::AssertionSuccess();
    }
    void Resize(int w, int h) {
        auto* backend = dynamic_cast<engine::HeadlessBackend*>(&run->engine.engine().backend());
        ASSERT_NE(backend, nullptr);
        backend->screen(engine::ScreenInfo{w, h, 160.f, engine::Rect(0.f, 0.f, float(w), float(h))});
        run->engine.Step(30);
    }
    // Draws the world as it stands without stepping it, so two calls in a row differ only by what
    // was switched in between. The size has to match the one given to Resize. Pixels are stored
    // row by row, (x, y) at y * w + x: at a width of 540, (10, 2) is entry 1090.
    std::vector<std::uint32_t> Picture(int w, int h) {
        auto r = engine::SdlRenderer::CreateSoftware(w, h);
        engine::SceneRenderer scene;
        scene.Draw(run->engine.world(), *r);
        r->Present();
        std::vector<std::uint32_t> p;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) p.push_back(r->ReadPixel(x, y));
        return p;
    }
    // The outline is switched on again before returning, so the next Picture has the ring.
    std::vector<std::uint32_t> PlainPicture(CameraOutlineBehaviour* outline, int w, int h) {
        outline->enabled(false);
        auto p = Picture(w, h);
        outline->enabled(true);
        return p;
    }
    /// Every picture of the building's variant on show is in the layer, or none is.
    bool InOutlineLayer(const std::string& building) {
        // Enters only the building's active children, with everything below them. Variants not on
        // show are passed over, the building's own object is not looked at, and with no active
        // child the answer stays true.
        bool all = true;
        std::function<void(engine::Transform*)> walk = [&](engine::Transform* t) {
            all = all && t->gameObject()->layer() == engine::LayerMask::kOutline;
            for (engine::Transform* c : t->children()) walk(c);
        };
        for (engine::Transform* c : Building(building)->children())
            if (c->gameObject()->activeSelf()) walk(c);
        return all;
    }
};

TEST_F(MapOutlinePlayTest, ATappedBuildingIsOutlinedWhileItsSkinsAreOpenAndCloseTakesTheRingAway) {
    ASSERT_TRUE(run->ReachMap("Builder-Map_01"));
    run->Current()->ReplaceStars(10);
    auto* outline = engine::Camera::main()->gameObject()->GetComponent<CameraOutlineBehaviour>();
    ASSERT_NE(outline, nullptr) << "the map camera outlines";
    ASSERT_TRUE(Settle());
    {
        // Nothing chosen: the camera draws as if it did not outline.
        const auto lit = Picture(540, 960);
        // Whole pictures are compared, so a single changed pixel is enough to fail.
        EXPECT_EQ(lit, PlainPicture(outline, 540, 960));
        EXPECT_TRUE(outline->outlineArea().empty());
    }

    Tap("Bakery");
    ASSERT_EQ(Text("SkinPanel/Title"), "Bakery");
    EXPECT_TRUE(InOutlineLayer("Bakery"));
    EXPECT_EQ(Building("BakeryOutline"), nullptr) << "no glow disc stands in for the outline";
    ASSERT_TRUE(Settle());
    struct Size {
        int w, h;
        const char* name;
    } sizes[] = {{540, 960, "540x960"}, {960, 540, "960x540"}};
    for (const Size& s : sizes) {
        SCOPED_TRACE(s.name);
        Resize(s.w, s.h);
        ASSERT_TRUE(Settle());
        const auto lit = Picture(s.w, s.h);
        // Read between the two draws, so that the box goes with the picture that has the ring.
        const engine::PixelBox area = outline->outlineArea();
        ASSERT_FALSE(area.empty()) << "the building is outlined";
        const auto plain = PlainPicture(outline, s.w, s.h);
        int ring = 0, elsewhere = 0;
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x) {
                if (lit[std::size_t(y * s.w + x)] == plain[std::size_t(y * s.w + x)]) continue;
                // The box includes its left and top edge but not the far ones: with x 100 and w
                // 50, columns 100 to 149 are inside and a change at 150 counts as elsewhere.
                const bool in = x >= area.x && x < area.x + area.w && y >= area.y && y < area.y + area.h;
                (in ? ring : elsewhere) += 1;
            }
        // For scale, a ring two pixels wide round a box of 60 by 60 has about 480 pixels.
        EXPECT_GT(ring, 400) << "a ring of some width runs round the building";
        EXPECT_EQ(elsewhere, 0) << "nothing else of the map changes";
        // The ring stands around the building where it is on screen.
        const engine::Vector3 at = engine::Camera::main()->WorldToScreenPoint(Building("Bakery")->position());
        // Screen points count y from the bottom and picture rows from the top, so y is turned
        // over: 600 on a screen 960 high is row 360.
        const int bx = int(at.x), by = s.h - int(at.y);
        EXPECT_TRUE(bx > area.x && bx < area.x + area.w && by > area.y && by < area.y + area.h)
            << "building at " << bx << "," << by << ", ring box " << area.x << "," << area.y << " " << area.w << "x" << area.h;
        EXPECT_TRUE(engine::SaveScreenshot(run->engine.world(), s.w, s.h, ScreensDir() + "/camera_outline_" + s.name + ".png"));
    }
    // The loop ends in landscape, while the pictures after Close are drawn at 540x960.
    Resize(540, 960);

    ASSERT_TRUE(run->ClickUI(engine::GameObject::Find("Canvas")->transform(), "SkinPanel/Close"));
    ASSERT_TRUE(run->StepUntil([&] { return !engine::GameObject::Find("Canvas")->transform()->Find("SkinPanel")->gameObject()->activeSelf(); }, 120));
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(InOutlineLayer("Bakery"));
    // Drawn with the outline behaviour still enabled, so the empty area below comes from nothing
    // being chosen and not from the outline being off.
    const auto lit = Picture(540, 960);
    EXPECT_TRUE(outline->outlineArea().empty());
    EXPECT_EQ(lit, PlainPicture(outline, 540, 960)) << "after Close no ring is left";
}

}  // namespace
}  // namespace qb::testing
