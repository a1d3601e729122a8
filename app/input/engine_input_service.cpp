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
    (void)input;
    return events && events->IsPointerOverGameObject();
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
