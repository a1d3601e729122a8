#include <vector>

#include "app/input/linked_view.h"
#include "app/services/basic_services.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/physics2d.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/ui/event_system.h"

namespace qb {

namespace {

GameEntity* EntityUnder(Vec2 world) {
    // A ray of no length: the collider under the point.
    engine::Collider2D* hit = engine::Physics2D::OverlapPoint({world.X, world.Y});
    if (!hit) return nullptr;
    engine::GameObject* go = hit->gameObject();
    engine::Transform* parent = go->transform()->parent();
    if (parent)
        if (auto* view = parent->gameObject()->GetComponent<ILinkedView>()) return view->linkedEntity();
    auto* view = go->GetComponent<ILinkedView>();
    return view ? view->linkedEntity() : nullptr;
}

bool PointerOverUI(const engine::Input& input) {
    engine::EventSystem* events = engine::EventSystem::current();
    if (!events) return false;
    // Where the pointers are now: the event system's hover is last frame's, so a press landing
    // on the map where a button had just been under the mouse was taken for a press on it.
    std::vector<engine::RaycastResult> hits;
    auto over = [&](engine::Vector2 at) {
        engine::PointerEventData data;
        data.position = at;
        hits.clear();
        events->RaycastAll(data, hits);
        return !hits.empty();
    };
    if (input.touchCount() > 0) {
        for (const engine::Touch& t : input.touches())
            if (over(t.position)) return true;
        return false;
    }
    return over(input.mousePosition());
}

}  // namespace

void EngineInputService::Update() {
    engine::Engine* engine = engine::Engine::Current();
    engine::Camera* camera = engine::Camera::main();
    if (!_enabled || !engine || !camera) return;
    const engine::Input& input = engine->input();
    PointerFrame frame;
    frame.time = engine->clock().time();
    for (const engine::Touch& t : input.touches())
        frame.touches.push_back({t.fingerId, {t.position.x, t.position.y}, t.phase});
    frame.scrollY = input.mouseScrollDelta().y;
    frame.mouse = {input.mousePosition().x, input.mousePosition().y};
    frame.keyCDown = input.GetKeyDown(engine::KeyCode::C);
    frame.keyDDown = input.GetKeyDown(engine::KeyCode::D);
    auto toWorld = [camera](Vec2 screen) {
        const engine::Vector3 w = camera->ScreenToWorldPoint({screen.X, screen.Y, 0.f});
        return Vec2(w.x, w.y);
    };
    _gestures.Update(frame, PointerOverUI(input), toWorld, EntityUnder);
}

}  // namespace qb
