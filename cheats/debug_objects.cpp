#include "cheats/debug_objects.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/input/linked_view.h"
#include "app/input/view_interfaces.h"
#include "app/services/view_controller.h"
#include "core/base/errors.h"
#include "core/base/log.h"
#include "core/time/clock.h"
#include "meta/panels/map_screens.h"
#include "meta/panels/skin_panel.h"
#include "meta/scene/building_view.h"
#include "model/game/GameContext.h"
#include "model/game/GameEntity.h"
#include "model/root/Contexts.h"
#include "platform/engine/debug_lines.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/physics2d.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/emoji_atlas.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/tween/tween.h"
#include "ui/framework/screen_ids.h"
#include "ui/framework/ui_frame.h"

namespace qb {

using namespace engine;

void DisableInRelease::Awake() { gameObject()->SetActive(Debug::isDebugBuild()); }

void OnlyInEditor::Awake() { GameObject::Destroy(gameObject()); }

// ---- the skin panel's test object

namespace {

constexpr const char* kTestBuilderTag = "TestBuilderObject";
constexpr const char* kTestBuilderName = "TestBuilderObject";

/// The map's pointer reaches the test object through its entity's view: a click is a click.
class TestBuilderView final : public IViewController, public IClickable {
public:
    // The entity's view may outlive the scene object, so it holds a handle and a late click is
    // ignored.
    engine::Handle<TestBuilderObject> object;
    void OnClick(GameEntity*) override {
        if (TestBuilderObject* o = object.get()) o->OnMouseUpAsButton();
    }
};

/// A copy of an emoji's sprite under the name of a skin.
SpritePtr NamedSprite(const std::string& emoji, const std::string& name) {
    // Reuses the emoji's texture and rectangle; only the name differs, because the test object
    // identifies a skin by its sprite's name. An unknown emoji gives null, which Toggle leaves
    // out.
    SpritePtr source = EmojiAtlas::Instance().Get(emoji);
    if (!source) return nullptr;
    return Sprite::Create(source->texture(), source->rect(), source->pivot(), source->pixelsPerUnit(), source->border(), name);
}

}  // namespace

void TestBuilderObject::Awake() {
    // Clicked as a building is: the map's pointer finds its collider and its entity.
    auto view = std::make_shared<TestBuilderView>();
    view->object = this;
    // The context holds the entity while this object keeps a plain pointer, which is why OnDestroy
    // asks the context before touching it.
    _entity = Contexts::sharedInstance().game().CreateEntity();
    _entity->AddView(view);
    gameObject()->AddComponent<BuildingLink>()->entity = _entity;
}

void TestBuilderObject::OnDestroy() {
    // A panel showing this object is closed while the object can still answer it.
    if (UIFrame* frame = MapFrame(); frame && frame->IsScreenRegistered(ScreenIds::SkinPanel))
        if (auto* panel = dynamic_cast<UISkinPanelController*>(frame->GetPanel(ScreenIds::SkinPanel));
            panel && panel->item() == this && panel->gameObject()->activeSelf())
            panel->Close();
    // Order matters: HasEntity tests the pointer against the context before isEnabled reads
    // through it, since the context may already have dropped the entity.
    if (_entity && Contexts::sharedInstance().game().HasEntity(_entity) && _entity->isEnabled()) _entity->Destroy();
    _entity = nullptr;
}

void TestBuilderObject::OnMouseUpAsButton() {
    UIFrame* frame = MapFrame();
    if (!frame) {
        Log::Warning(kTestBuilderTag, "no UI frame for the skin panel");
        return;
    }
    // The item pointer below is an aliasing one with an empty owner: it counts no references and
    // deletes nothing. It is therefore valid only while this object lives, and OnDestroy closes
    // the panel for that reason.
    auto props = std::make_shared<UISkinPanelProperties>();
    // The object lives in its scene, not in the record: the record never owns it.
    props->item = std::shared_ptr<ISkinableObject>(std::shared_ptr<void>(), static_cast<ISkinableObject*>(this));
    props->onResult = [](bool applied) { Log::Info(kTestBuilderTag, std::string("ShowSkinPanel: ") + (applied ? "True" : "False")); };
    if (!frame->ShowPanel(ScreenIds::SkinPanel, props)) Log::Warning(kTestBuilderTag, "no skin panel to show");
}

std::vector<SkinID> TestBuilderObject::getSkinIds() { throw NotImplementedException("TestBuilderObject.getSkinIds"); }

const PriceForSkin* TestBuilderObject::getSkinOption(const SkinID&) {
    throw NotImplementedException("TestBuilderObject.getSkinOption");
}

// Reads back what setSkin chose: after setSkin with "TestHouse_2" the shown sprite carries that
// name. Without a renderer or a sprite the id is a default one.
SkinID TestBuilderObject::getCurrentSkin() {
    auto* renderer = GetComponent<SpriteRenderer>();
    const SpritePtr& sprite = renderer ? renderer->sprite() : nullptr;
    return sprite ? SkinID(sprite->name()) : SkinID();
}

void TestBuilderObject::setSkin(const SkinID& skin) {
    auto* renderer = GetComponent<SpriteRenderer>();
    if (!renderer) return;
    SpritePtr found;
    for (const SpritePtr& v : variants)
        if (v && v->name() == skin.ToString()) {
            found = v;
            break;
        }
    // Assigned even when nothing matched, so an unknown skin clears the picture and getCurrentSkin
    // then returns a default id.
    renderer->sprite(found);
}

void TestBuilderObject::SaveSkin(const SkinID&) {
    Log::Info(kTestBuilderTag, "skin applied " + getCurrentSkin().ToString() + " - save it to profile here");
}

TestBuilderObject* TestBuilderObject::Current() {
    GameObject* go = GameObject::Find(kTestBuilderName);
    return go ? go->GetComponent<TestBuilderObject>() : nullptr;
}

TestBuilderObject* TestBuilderObject::Toggle() {
    if (TestBuilderObject* there = Current()) {
        // Its OnDestroy does the rest of the cleaning up: the open skin panel and the entity.
        GameObject::Destroy(there->gameObject());
        Log::Info(kTestBuilderTag, "test builder object removed");
        return nullptr;
    }
    // The position and height below come from the main camera, and the "MapWorld" object tells
    // that the map is loaded.
    Camera* camera = Camera::main();
    if (!camera || !GameObject::Find("MapWorld")) {
        Log::Info(kTestBuilderTag, "the test builder object stands on the map");
        return nullptr;
    }
    GameObject* go = GameObject::Create(kTestBuilderName);
    // In view, between the middle and the bottom panel, a tenth of the screen's height tall.
    const Vector3 at = camera->ViewportToWorldPoint({0.5f, 0.3f, 0.f});
    go->transform()->position({at.x, at.y, 0.f});
    // The orthographic size is half the view's height, so 0.2 of it is a tenth of the whole: at
    // size 5 the view is 10 units tall and the object 1.
    const float height = 0.2f * camera->orthographicSize();
    auto* renderer = go->AddComponent<SpriteRenderer>();
    renderer->sortingOrder(10);
    auto* object = go->AddComponent<TestBuilderObject>();
    const char* looks[][2] = {{"🏠", "TestHouse_1"}, {"🏡", "TestHouse_2"}, {"🏰", "TestHouse_3"}};
    for (const auto& look : looks)
        if (SpritePtr s = NamedSprite(look[0], look[1])) object->variants.push_back(s);
    // With no usable sprite the object is still placed, but it has no picture and no collider to
    // click.
    if (!object->variants.empty()) {
        renderer->sprite(object->variants.front());
        const Vector2 size = object->variants.front()->size();
        // Scales the sprite to the wanted height: height 1 with a sprite 0.5 tall gives 2. The
        // collider takes the unscaled size because the transform's scale applies to it as well.
        const float scale = size.y > 0.f ? height / size.y : 1.f;
        go->transform()->localScale({scale, scale, 1.f});
        go->AddComponent<BoxCollider2D>()->size(size);
    }
    Log::Info(kTestBuilderTag, "test builder object placed");
    return object;
}

// ---- the mouse camera

void TestCameraController::Update() {
    const Input& in = Input::Current();
    if (in.touchSupported()) return;  // touch steering is not a thing this tool does
    Camera* camera = Camera::main();
    if (!camera) return;
    const float dt = Clock().deltaTime();
    const Vector2 m = in.mousePosition();
    const Vector3 mouse{m.x, m.y, 0.f};
    // The press only records the starting point; without it the first drag step would be measured
    // from an older click and the camera would jump.
    if (in.GetMouseButtonDown(0)) {
        lastClickPos = mouse;
    } else if (in.GetMouseButton(0)) {
        Transform* t = camera->transform();
        const Vector3 from = t->position();
        // The camera moves against the pointer, so the picture follows the drag. Ten pixels to the
        // right at dt 0.02 and speed 5 move it 10 * 0.02 * 5 = 1 unit left.
        const Vector3 to = from - (mouse - lastClickPos) * dt * cameraMoveSpeed;
        // The step is spread over one frame's time by a tween, which holds the camera by handle in
        // case it is destroyed meanwhile.
        Handle<Camera> cam(camera);
        tween::Tweens::To<float>([] { return 0.f; },
                                 [cam, from, to](float k) {
                                     if (Camera* c = cam.get()) c->transform()->position(Vector3::Lerp(from, to, k));
                                 },
                                 1.f, dt)
            ->SetTarget(this);
        lastClickPos = mouse;
    } else if (std::fabs(in.mouseScrollDelta().y) > std::numeric_limits<float>::denorm_min()) {
        // Scrolling up shrinks the size and so zooms in: size 5, one notch, speed 5 and dt 0.02
        // give 4.9. Scrolling is read only while the left button is up.
        camera->orthographicSize(std::clamp(camera->orthographicSize() - in.mouseScrollDelta().y * cameraScaleSpeed * dt,
                                            minScale, maxScale));
    }
}

// ---- arrows

Color DebugDraw::gizmoColor = Color::white();

namespace {

DebugDraw::Arrow3 Lines(Vector3 from, Vector3 to, float fin, float spread) {
    const Vector3 shaft = to - from;
    const float length = shaft.magnitude();
    // Avoids dividing by a zero length; written as a negation, the test also catches a NaN length.
    // Three lines are still returned, as the array type requires.
    if (!(length > 0.f)) return {DebugDraw::Line{from, to}, DebugDraw::Line{to, to}, DebugDraw::Line{to, to}};
    const Vector3 dir = shaft / length;
    // Along the depth axis there is no side to put the fins on: they fold onto the shaft.
    const Vector3 side = Vector3::Cross(dir, {0.f, 0.f, 1.f}).normalized();
    // Normalizing makes the fin's length exactly `fin`, whatever the spread; the spread sets the
    // angle alone.
    const Vector3 a = (dir + side * spread).normalized();
    const Vector3 b = (dir - side * spread).normalized();
    return {DebugDraw::Line{from, to}, DebugDraw::Line{to, to - a * fin}, DebugDraw::Line{to, to - b * fin}};
}

void Draw(const DebugDraw::Arrow3& lines, Color color, float duration) {
    for (const DebugDraw::Line& l : lines) Debug::DrawLine(l.from, l.to, color, duration);
}

}  // namespace

DebugDraw::Arrow3 DebugDraw::ArrowLines(Vector3 from, Vector3 to) {
    // Fins are a twentieth of the shaft, 0.2 for a shaft of 4, and a spread of 0.5 opens them
    // about 27 degrees to each side.
    return Lines(from, to, 0.05f * (to - from).magnitude(), 0.5f);
}

DebugDraw::Arrow3 DebugDraw::GizmoArrowLines(Vector3 from, Vector3 to, float finSize) {
    const float length = (to - from).magnitude();
    // Both branches agree at length 1, so the fin does not jump there. With finSize 0.25 a shaft
    // of 0.5 gets 0.25 and a shaft of 4 gets 1.
    const float fin = length < 1.f ? finSize : length * finSize;
    return Lines(from, to, fin, fin);
}

void DebugDraw::Arrow(Vector3 from, Vector3 to, Color color, float duration) { Draw(ArrowLines(from, to), color, duration); }

void DebugDraw::GizmoArrow(Vector3 from, Vector3 to, float finSize) { Draw(GizmoArrowLines(from, to, finSize), gizmoColor, 0.f); }

void DebugDraw::GizmoArrow(Vector3 from, Vector3 to, Color color, float finSize) {
    // The overload called below takes its colour from the shared gizmoColor, so it is swapped for
    // the call and put back.
    const Color previous = gizmoColor;
    gizmoColor = color;
    GizmoArrow(from, to, finSize);
    gizmoColor = previous;
}

}  // namespace qb
