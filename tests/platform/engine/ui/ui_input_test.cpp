// UI raycasts (top-most first, canvas groups, raycast targets, masks, canvas order) and the
// pointer events they drive: press tint, click, drag into a scroll view.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/engine/testing/headless_fixture.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/layout.h"
#include "platform/engine/ui/scroll_rect.h"

namespace qb::engine {
namespace {

class UiInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        canvas = MakeCanvas("Canvas", 0);
        auto* es = GameObject::Create("EventSystem");
        events = es->AddComponent<EventSystem>();
        es->AddComponent<StandaloneInputModule>();
    }
    Canvas* MakeCanvas(const char* name, int order) {
        auto* go = GameObject::Create(name);
        go->AddComponent<RectTransform>();
        auto* c = go->AddComponent<Canvas>();  // no scaler: canvas units are screen pixels
        c->sortingOrder(order);
        go->AddComponent<GraphicRaycaster>();
        return c;
    }
    template <class G = Image>
    G* Box(const char* name, Transform* parent, Vector2 size, Vector2 pos = {}) {
        auto* go = GameObject::Create(name, parent);
        auto* rt = go->AddComponent<RectTransform>();
        rt->sizeDelta(size);
        rt->anchoredPosition(pos);
        return go->AddComponent<G>();
    }
    std::vector<std::string> HitNames(Vector2 screen) {
        Canvas::ForceUpdateCanvases();
        PointerEventData data;
        data.position = screen;
        std::vector<RaycastResult> results;
        events->RaycastAll(data, results);
        std::vector<std::string> names;
        for (const auto& r : results) names.push_back(r.gameObject->name());
        return names;
    }
    /// One input frame by hand: edges of the last frame settle, the events arrive (as a back
    /// end feeds them while polling), the event system runs.
    template <class Feed>
    void Frame(Feed&& feed) {
        fx.input().BeginFrame();
        feed(fx.input());
        events->Update();
    }
    void Frame() {
        Frame([](Input&) {});
    }
    HeadlessFixture fx;
    Canvas* canvas = nullptr;
    EventSystem* events = nullptr;
    static constexpr Vector2 kCentre{270.f, 480.f};
};

TEST_F(UiInputTest, RaycastListsTopMostFirstAndHonoursTargetsGroupsAndMasks) {
    Transform* root = canvas->transform();
    Box("back", root, {300.f, 300.f});
    Image* panel = Box("panel", root, {200.f, 200.f});
    Box("icon", panel->transform(), {50.f, 50.f});
    Box("decoration", root, {100.f, 100.f})->raycastTarget(false);
    EXPECT_EQ(HitNames(kCentre), (std::vector<std::string>{"icon", "panel", "back"}));

    // A group that does not block raycasts hides its whole subtree from pointers.
    auto* group = panel->gameObject()->AddComponent<CanvasGroup>();
    group->blocksRaycasts(false);
    EXPECT_EQ(HitNames(kCentre), (std::vector<std::string>{"back"}));
    // ... unless a child group ignores its parents.
    auto* inner = panel->transform()->GetChild(0)->gameObject()->AddComponent<CanvasGroup>();
    inner->ignoreParentGroups(true);
    EXPECT_EQ(HitNames(kCentre), (std::vector<std::string>{"icon", "back"}));

    // An inactive object and a disabled graphic take nothing.
    panel->gameObject()->SetActive(false);
    EXPECT_EQ(HitNames(kCentre), (std::vector<std::string>{"back"}));

    // Outside everything: nothing.
    EXPECT_TRUE(HitNames({5.f, 5.f}).empty());
}

TEST_F(UiInputTest, MaskClipsPointersToItsRect) {
    Image* view = Box("view", canvas->transform(), {100.f, 100.f});
    view->gameObject()->AddComponent<RectMask2D>();
    Box("row", view->transform(), {400.f, 40.f});
    EXPECT_EQ(HitNames(kCentre), (std::vector<std::string>{"row", "view"}));
    EXPECT_TRUE(HitNames({kCentre.x + 120.f, kCentre.y}).empty());  // the row sticks out, the mask hides it
}

TEST_F(UiInputTest, HigherSortingOrderCanvasIsHitFirst) {
    Canvas* top = MakeCanvas("Top", 5);
    Box("low", canvas->transform(), {100.f, 100.f});
    Box("high", top->transform(), {100.f, 100.f});
    EXPECT_EQ(HitNames(kCentre), (std::vector<std::string>{"high", "low"}));
    top->gameObject()->GetComponent<GraphicRaycaster>()->enabled(false);
    EXPECT_EQ(HitNames(kCentre), (std::vector<std::string>{"low"}));
}

TEST_F(UiInputTest, ButtonTintsWhilePressedAndClicksOnReleaseOverIt) {
    Image* img = Box("button", canvas->transform(), {200.f, 100.f});
    auto* button = img->gameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick().AddListener([&] { ++clicks; });
    fx.Step(1);

    Frame([&](Input& in) { in.FeedMouseButton(0, true, kCentre); });
    EXPECT_TRUE(button->IsPressed());
    EXPECT_LT(img->canvasTint().r, 0.9f);
    Frame([&](Input& in) { in.FeedMouseButton(0, false, kCentre); });
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->IsPressed());
    Frame([&](Input& in) { in.FeedMouseMove({5.f, 5.f}); });
    EXPECT_FLOAT_EQ(img->canvasTint().r, 1.f);

    // Released off the button: no click.
    Frame([&](Input& in) { in.FeedMouseButton(0, true, kCentre); });
    Frame([&](Input& in) {
        in.FeedMouseMove({5.f, 5.f});
        in.FeedMouseButton(0, false, {5.f, 5.f});
    });
    Frame();
    EXPECT_EQ(clicks, 1);

    // Not interactable through a canvas group: no press, no click.
    img->gameObject()->AddComponent<CanvasGroup>()->interactable(false);
    Frame([&](Input& in) { in.FeedMouseButton(0, true, kCentre); });
    EXPECT_FALSE(button->IsPressed());
    Frame([&](Input& in) { in.FeedMouseButton(0, false, kCentre); });
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->IsPressed());
}

TEST_F(UiInputTest, AnObjectDestroyedUnderAPressedPointerIsForgotten) {
    Image* img = Box("button", canvas->transform(), {200.f, 100.f});
    auto* button = img->gameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick().AddListener([&] { ++clicks; });
    fx.Step(1);

    Frame([&](Input& in) { in.FeedMouseButton(0, true, kCentre); });
    ASSERT_TRUE(button->IsPressed());
    Object::DestroyImmediate(img->gameObject());
    // Hover, press and click targets of the pointer were that object.
    Frame([&](Input& in) { in.FeedMouseMove({kCentre.x + 3.f, kCentre.y}); });
    Frame([&](Input& in) { in.FeedMouseButton(0, false, kCentre); });
    Frame([&](Input& in) { in.FeedMouseMove({5.f, 5.f}); });
    EXPECT_EQ(clicks, 0);
}

// Quiet frames keep a button's tint as it was worked out; a canvas group above that stops or
// lets through interaction still changes it on the next frame.
TEST_F(UiInputTest, AButtonsTintFollowsACanvasGroupAboveAfterQuietFrames) {
    Image* img = Box("button", canvas->transform(), {200.f, 100.f});
    img->gameObject()->AddComponent<Button>();
    auto* group = canvas->gameObject()->AddComponent<CanvasGroup>();
    fx.Step(5);
    EXPECT_FLOAT_EQ(img->canvasTint().a, 1.f);
    group->interactable(false);
    fx.Step(1);
    EXPECT_LT(img->canvasTint().a, 0.6f) << "the disabled tint";
    fx.Step(5);
    group->interactable(true);
    fx.Step(1);
    EXPECT_FLOAT_EQ(img->canvasTint().a, 1.f);
}

/// Counts the pointer entering and leaving it.
class HoverCounter : public Behaviour, public IPointerEnterHandler, public IPointerExitHandler {
public:
    void OnPointerEnter(PointerEventData&) override { ++enters; }
    void OnPointerExit(PointerEventData&) override { ++exits; }
    std::string TypeName() const override { return "HoverCounter"; }
    int enters = 0, exits = 0;
};

// Frames in which nothing changed skip the layout and the hover test; whatever changes under a
// mouse resting over the screen is still found on the next frame.
TEST_F(UiInputTest, WhatComesUnderARestingMouseAfterQuietFramesIsEntered) {
    struct Case {
        const char* what;
        std::function<void(Image* box, HorizontalLayoutGroup* row)> change;
    };
    const Case cases[] = {
        {"moved under it", [](Image* box, HorizontalLayoutGroup*) { box->rectTransform()->anchoredPosition({0.f, 0.f}); }},
        {"shown", [](Image* box, HorizontalLayoutGroup*) {
             box->gameObject()->SetActive(false);
             box->rectTransform()->anchoredPosition({0.f, 0.f});
             box->gameObject()->SetActive(true);
         }},
        {"laid out there by its group", [](Image*, HorizontalLayoutGroup* row) { row->spacing(0.f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* rowGo = GameObject::Create("row", canvas->transform());
        rowGo->AddComponent<RectTransform>()->sizeDelta({400.f, 100.f});
        auto* row = rowGo->AddComponent<HorizontalLayoutGroup>();
        row->spacing(200.f);
        row->childAlignment(TextAnchor::MiddleCenter);
        row->childControlWidth(false);
        row->childControlHeight(false);
        row->childForceExpandWidth(false);
        row->childForceExpandHeight(false);
        Box("left", rowGo->transform(), {50.f, 50.f})->raycastTarget(false);
        Image* box = Box("box", rowGo->transform(), {100.f, 50.f});
        // The group puts "box" right of the centre (25..125; with no spacing -25..75); a loose
        // box starts off it too.
        if (std::string(c.what) != "laid out there by its group") {
            box->transform()->SetParent(canvas->transform(), false);
            box->rectTransform()->anchoredPosition({150.f, 0.f});
        }
        auto* hover = box->gameObject()->AddComponent<HoverCounter>();
        Frame([&](Input& in) { in.FeedMouseMove(kCentre); });
        for (int i = 0; i < 5; ++i) Frame();
        ASSERT_EQ(HitNames(kCentre).size(), 0u) << "nothing under the mouse yet";
        EXPECT_EQ(hover->enters, 0);

        c.change(box, row);
        Frame();
        EXPECT_EQ(hover->enters, 1);
        Object::DestroyImmediate(box->gameObject());
        Object::DestroyImmediate(rowGo);
        Frame();
    }
}

TEST_F(UiInputTest, DraggingAScrollViewMovesItsContentAndTakesTheClick) {
    Image* view = Box("view", canvas->transform(), {200.f, 200.f});
    view->gameObject()->AddComponent<RectMask2D>();
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    scroll->horizontal(false);
    scroll->movementType(ScrollRect::MovementType::Clamped);
    scroll->inertia(false);
    auto* contentGo = GameObject::Create("content", view->transform());
    auto* content = contentGo->AddComponent<RectTransform>();
    content->anchorMin({0.f, 1.f});
    content->anchorMax({1.f, 1.f});
    content->pivot({0.5f, 1.f});
    content->sizeDelta({0.f, 600.f});
    scroll->content(content);
    Image* row = Box("row", content, {200.f, 50.f}, {0.f, -100.f});
    auto* button = row->gameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick().AddListener([&] { ++clicks; });
    fx.Step(1);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.f, 1e-4f);

    Vector2 p = kCentre;
    Frame([&](Input& in) { in.FeedMouseButton(0, true, p); });
    for (int i = 1; i <= 10; ++i) Frame([&](Input& in) { in.FeedMouseMove({p.x, p.y + 10.f * float(i)}); });
    Frame([&](Input& in) { in.FeedMouseButton(0, false, {p.x, p.y + 100.f}); });
    // The drag starts once the pointer has moved the threshold (10 pixels) and follows it from there.
    EXPECT_NEAR(content->anchoredPosition().y, 90.f, 1e-3f);
    EXPECT_EQ(clicks, 0) << "a drag is not a click";
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.f - 90.f / 400.f, 1e-3f);

    // Clamped: dragging far past the end stops at the end.
    Frame([&](Input& in) { in.FeedMouseButton(0, true, p); });
    Frame([&](Input& in) { in.FeedMouseMove({p.x, p.y + 20.f}); });
    Frame([&](Input& in) { in.FeedMouseMove({p.x, p.y + 2000.f}); });
    Frame([&](Input& in) { in.FeedMouseButton(0, false, {p.x, p.y + 2000.f}); });
    EXPECT_NEAR(content->anchoredPosition().y, 400.f, 1e-3f);
}

TEST(ScrollRectTest, ElasticContentSpringsBackAndInertiaSlowsDown) {
    HeadlessFixture fx;
    auto* viewGo = GameObject::Create("view");
    auto* view = viewGo->AddComponent<RectTransform>();
    view->sizeDelta({100.f, 100.f});
    auto* scroll = viewGo->AddComponent<ScrollRect>();
    scroll->horizontal(false);
    auto* contentGo = GameObject::Create("content", view);
    auto* content = contentGo->AddComponent<RectTransform>();
    content->pivot({0.5f, 1.f});
    content->anchorMin({0.f, 1.f});
    content->anchorMax({1.f, 1.f});
    content->sizeDelta({0.f, 300.f});
    scroll->content(content);
    // Pulled 50 past the top: springs back to 0.
    content->anchoredPosition({0.f, -50.f});
    for (int i = 0; i < 120; ++i) scroll->Step(1.f / 60.f);
    EXPECT_NEAR(content->anchoredPosition().y, 0.f, 0.5f);
    // Thrown downward at 500 units/s inside the range: moves, slows, stops before the end.
    scroll->velocity({0.f, 500.f});
    scroll->Step(0.1f);
    float afterFirst = content->anchoredPosition().y;
    EXPECT_GT(afterFirst, 0.f);
    for (int i = 0; i < 600; ++i) scroll->Step(1.f / 60.f);
    EXPECT_EQ(scroll->velocity().y, 0.f);
    EXPECT_LE(content->anchoredPosition().y, 200.5f);
}

}  // namespace
}  // namespace qb::engine
