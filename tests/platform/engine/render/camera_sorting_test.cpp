// Camera conversions between world, viewport and screen; the draw order of sprites by sorting
// layer, order, depth and sorting groups.
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/render/art_kit.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/engine/render/sorting_layer.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/testing/headless_fixture.h"

namespace qb::engine {
namespace {

void ExpectVec(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* go = GameObject::Create("Main Camera");
        go->transform()->position({2.f, 1.f, -10.f});
        camera = go->AddComponent<Camera>();
        camera->orthographicSize(5.f);  // 540 x 960 screen: 96 pixels per unit, 5.625 units wide
    }
    HeadlessFixture fx;
    Camera* camera = nullptr;
};

TEST_F(CameraTest, ConvertsBetweenWorldViewportAndScreen) {
    struct Case {
        Vector3 world, viewport, screen;
    } cases[] = {
        {{2.f, 1.f, 0.f}, {0.5f, 0.5f, 10.f}, {270.f, 480.f, 10.f}},
        {{2.f - 2.8125f, 1.f - 5.f, 0.f}, {0.f, 0.f, 10.f}, {0.f, 0.f, 10.f}},
        {{2.f + 2.8125f, 6.f, 3.f}, {1.f, 1.f, 13.f}, {540.f, 960.f, 13.f}},
        {{3.f, 2.f, 0.f}, {0.5f + 1.f / 5.625f, 0.6f, 10.f}, {366.f, 576.f, 10.f}},
    };
    for (const Case& c : cases) {
        ExpectVec(camera->WorldToViewportPoint(c.world), c.viewport);
        ExpectVec(camera->WorldToScreenPoint(c.world), c.screen);
        ExpectVec(camera->ViewportToWorldPoint(c.viewport), c.world);
        ExpectVec(camera->ScreenToWorldPoint(c.screen), c.world);
    }
    EXPECT_NEAR(camera->aspect(), 0.5625f, 1e-5f);
    EXPECT_EQ(Camera::main(), camera);  // found by name without the tag
}

// The cameras' order by depth is kept between calls: it must follow every camera that comes,
// goes, changes its depth or is switched off.
TEST(CameraOrderTest, TheMainCameraFollowsDepthsNewCamerasRemovalsAndSwitches) {
    HeadlessFixture fx;
    auto tagged = [](const char* name, float depth) {
        auto* go = GameObject::Create(name);
        go->tag("MainCamera");
        auto* c = go->AddComponent<Camera>();
        c->depth(depth);
        return c;
    };
    Camera* a = tagged("A", 1.f);
    Camera* b = tagged("B", 2.f);
    EXPECT_EQ(Camera::main(), a);
    b->depth(0.f);
    EXPECT_EQ(Camera::main(), b);
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{b, a}));
    Camera* c = tagged("C", -1.f);
    EXPECT_EQ(Camera::main(), c);
    c->enabled(false);
    EXPECT_EQ(Camera::main(), b);
    c->enabled(true);
    c->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), b);
    c->gameObject()->SetActive(true);
    EXPECT_EQ(Camera::main(), c);
    Object::DestroyImmediate(c->gameObject());
    EXPECT_EQ(Camera::main(), b);
    // Equal depths: the older camera first; a copy takes its original's depth as a newer one.
    b->depth(1.f);
    EXPECT_EQ(Camera::main(), a);
    auto* copyHost = GameObject::Create("D");
    copyHost->tag("MainCamera");
    Camera* d = copyHost->AddComponent<Camera>();
    d->depth(5.f);
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{a, b, d}));
    d->CopyFrom(*a);
    a->depth(3.f);
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{b, d, a}));
    Object::DestroyImmediate(b);
    EXPECT_EQ(Camera::main(), d);
    // Untagged cameras are found by name only when no tagged one shows.
    auto* named = GameObject::Create("Main Camera");
    Camera* n = named->AddComponent<Camera>();
    n->depth(-10.f);
    EXPECT_EQ(Camera::main(), d);
    a->enabled(false);
    d->enabled(false);
    EXPECT_EQ(Camera::main(), n);
}

TEST_F(CameraTest, RotationAndViewportRectAreHonoured) {
    camera->transform()->rotation(Quaternion::Euler(0.f, 0.f, 90.f));
    // Turned a quarter counter-clockwise: world +x is the camera's down.
    Vector3 vp = camera->WorldToViewportPoint({2.f + 1.f, 1.f, 0.f});
    EXPECT_NEAR(vp.x, 0.5f, 1e-4f);
    EXPECT_NEAR(vp.y, 0.4f, 1e-4f);
    ExpectVec(camera->ViewportToWorldPoint(vp), {3.f, 1.f, 0.f});
    camera->transform()->rotation(Quaternion::identity());
    camera->rect(Rect(0.5f, 0.f, 0.5f, 1.f));  // the right half of the screen
    ExpectVec(camera->WorldToScreenPoint({2.f, 1.f, 0.f}), {405.f, 480.f, 10.f});
    EXPECT_NEAR(camera->aspect(), 270.f / 960.f, 1e-5f);
}

// A screen point's world point is the world point of its viewport point, to the last bit, for
// every pose, rectangle and target: a press at a button's edge lands on the same side either way.
TEST_F(CameraTest, ScreenToWorldIsTheViewportPathBitForBit) {
    auto* rig = GameObject::Create("Rig");
    rig->transform()->position({-1.5f, 0.75f, 0.f});
    rig->transform()->rotation(Quaternion::Euler(0.f, 0.f, 30.f));
    struct Case {
        const char* what;
        Quaternion turn;
        Rect rect;
        bool parented, target;
        float size;
    } cases[] = {
        {"plain", Quaternion::identity(), Rect(0.f, 0.f, 1.f, 1.f), false, false, 5.f},
        {"turned", Quaternion::Euler(10.f, 20.f, 37.f), Rect(0.f, 0.f, 1.f, 1.f), false, false, 6.4f},
        {"in a turned parent", Quaternion::Euler(0.f, 0.f, -12.f), Rect(0.1f, 0.2f, 0.7f, 0.5f), true, false, 3.3f},
        {"into a texture", Quaternion::Euler(0.f, 0.f, 5.f), Rect(0.25f, 0.f, 0.5f, 1.f), false, true, 7.f},
        {"no width", Quaternion::identity(), Rect(0.3f, 0.f, 0.f, 1.f), false, false, 5.f},
        {"no height", Quaternion::identity(), Rect(0.f, 0.4f, 1.f, 0.f), true, false, 5.f},
    };
    const Vector3 points[] = {{0.f, 0.f, 0.f}, {270.f, 480.f, 10.f}, {13.3f, 917.1f, -2.5f}, {539.9f, 0.7f, 100.f}, {-40.f, 1200.f, 1.f}};
    for (const Case& c : cases) {
        camera->transform()->SetParent(c.parented ? rig->transform() : nullptr, true);
        camera->transform()->localPosition({2.f, 1.f, -10.f});
        camera->transform()->localRotation(c.turn);
        camera->rect(c.rect);
        camera->orthographicSize(c.size);
        camera->targetTexture(c.target ? Texture::CreateRenderTarget(300, 200) : nullptr);
        for (const Vector3 p : points) {
            const Vector3 path = camera->ViewportToWorldPoint(camera->ScreenToViewportPoint(p));
            const Vector3 direct = camera->ScreenToWorldPoint(p);
            EXPECT_EQ(direct.x, path.x) << c.what;
            EXPECT_EQ(direct.y, path.y) << c.what;
            EXPECT_EQ(direct.z, path.z) << c.what;
        }
    }
}

class SortingTest : public ::testing::Test {
protected:
    void SetUp() override {
        SortingLayer::SetLayers({"Back", "Default", "Front"});
        GameObject::Create("Main Camera")->AddComponent<Camera>()->transform()->position({0, 0, -10});
    }
    SpriteRenderer* Sprite(const char* name, Transform* parent, const char* layer, int order, float z = 0.f) {
        auto* go = GameObject::Create(name, parent);
        go->transform()->localPosition({0.f, 0.f, z});
        auto* sr = go->AddComponent<SpriteRenderer>();
        sr->sprite(ArtKit::White());
        sr->sortingLayerName(layer);
        sr->sortingOrder(order);
        return sr;
    }
    /// Names in drawing order, from the camera pass.
    std::vector<std::string> Order() {
        SceneRenderer scene;
        scene.Build(fx.world(), {540.f, 960.f});
        std::vector<std::string> names;
        const DrawList& list = scene.passes().front();
        for (const DrawCommand& c : list.commands()) {
            // Each sprite is one quad; find it by its vertex colour's red channel (its tag).
            names.push_back(std::to_string(int(std::lround(list.vertices()[c.firstVertex].color.r * 100.f))));
        }
        return names;
    }
    SpriteRenderer* Tagged(int tag, Transform* parent, const char* layer, int order, float z = 0.f) {
        SpriteRenderer* sr = Sprite("s", parent, layer, order, z);
        sr->color(Color(float(tag) / 100.f, 0.f, 0.f, 1.f));
        return sr;
    }
    HeadlessFixture fx;
};

TEST_F(SortingTest, LayersThenOrdersThenDepth) {
    Tagged(1, nullptr, "Front", -5);
    Tagged(2, nullptr, "Back", 100);
    Tagged(3, nullptr, "Default", 0, 0.f);
    Tagged(4, nullptr, "Default", 0, 2.f);  // further from the camera: drawn before 3
    Tagged(5, nullptr, "Default", 1);
    Tagged(6, nullptr, "Unknown layer", 0, -1.f);  // counts as Default
    EXPECT_EQ(Order(), (std::vector<std::string>{"2", "4", "3", "6", "5", "1"}));
}

TEST_F(SortingTest, SortingGroupSortsItsSubtreeAsOneUnit) {
    // Group A (order 1) holds a high-order sprite; group B (order 2) a low-order one: all of A
    // draws before all of B, and inside a group the children sort among themselves.
    auto* a = GameObject::Create("A");
    auto* ga = a->AddComponent<SortingGroup>();
    ga->sortingOrder(1);
    auto* b = GameObject::Create("B");
    b->AddComponent<SortingGroup>()->sortingOrder(2);
    Tagged(10, a->transform(), "Default", 50);
    Tagged(11, a->transform(), "Default", 40);
    Tagged(20, b->transform(), "Default", -50);
    SpriteRenderer* loose = Tagged(30, nullptr, "Default", 3);
    EXPECT_EQ(Order(), (std::vector<std::string>{"11", "10", "20", "30"}));
    ga->sortingOrder(5);
    loose->sortingOrder(45);
    EXPECT_EQ(Order(), (std::vector<std::string>{"20", "11", "10", "30"}));
    ga->enabled(false);  // a disabled group no longer binds its children: 40, 45, 50
    EXPECT_EQ(Order(), (std::vector<std::string>{"20", "11", "30", "10"}));
}

TEST_F(SortingTest, HiddenAndCulledRenderersAreNotDrawn) {
    SpriteRenderer* off = Tagged(1, nullptr, "Default", 0);
    off->enabled(false);
    SpriteRenderer* inactive = Tagged(2, nullptr, "Default", 0);
    inactive->gameObject()->SetActive(false);
    SpriteRenderer* culled = Tagged(3, nullptr, "Default", 0);
    culled->gameObject()->layer(5);
    Camera::main();
    for (Camera* c : Camera::allCameras()) c->cullingMask(~(1 << 5));
    Tagged(4, nullptr, "Default", 0);
    GameObject* tmpl = GameObject::CreateTemplate("template");
    tmpl->AddComponent<SpriteRenderer>()->sprite(ArtKit::White());
    EXPECT_EQ(Order(), (std::vector<std::string>{"4"}));
}

}  // namespace
}  // namespace qb::engine
