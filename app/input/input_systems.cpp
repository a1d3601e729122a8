/*
 * Moves queued gestures into input entities and delivers those aimed at a map object to its view.
 * The generator updates the input service, then drains its queue into one entity per element, in
 * order. Elements that carry a game entity trigger the interaction system, which calls the view
 * and destroys the touch. Both tear-downs destroy the touch entities still left, and the cleaning
 * one also empties the queue.
 */
#include "app/input/input_systems.h"

#include "app/input/view_interfaces.h"
#include "app/services/view_controller.h"
#include "model/game/GameEntity.h"
#include "model/input/InputContext.h"
#include "model/input/InputMatcher.h"
#include "model/manage/services.h"
#include "services/service_interfaces.h"

namespace qb {
namespace {

void DestroyTouches(InputContext& input) {
    // Collected into a list first, because destroying an entity changes the group being walked.
    std::vector<InputEntity*> all;
    for (InputEntity* e : input.GetGroup(InputMatcher::AnyOf({InputMatcher::TouchType(), InputMatcher::TouchPosition()})).GetEntities())
        all.push_back(e);
    for (InputEntity* e : all) e->Destroy();
}

}  // namespace

void InputGeneratorSystem::Initialize() { _service = ServicesInstance::Input(); }

void InputGeneratorSystem::Execute() {
    if (!_service) _service = ServicesInstance::Input();
    if (!_service) return;
    _service->Update();
    std::deque<InputElement>* queue = _service->GetQueue(_playerId);
    if (!queue) return;
    InputContext& input = _contexts.input();
    while (!queue->empty()) {
        const InputElement el = queue->front();
        queue->pop_front();
        InputEntity* e = input.CreateEntity();
        e->AddTouchType(el.type);
        e->AddTouchPlayerId(el.playerId);
        e->AddTouchPosition(Vec2(el.cursorX, el.cursorY));
        // A pinch carries its scale in cursorDY and its rotation in cursorDX, so it gets both
        // components.
        if (el.type == TypeTouch::Scale || el.type == TypeTouch::Pinch) e->AddTouchScale(el.cursorDY);
        if (el.type == TypeTouch::Rotate || el.type == TypeTouch::Pinch) e->AddTouchRotate(el.cursorDX);
        if (el.entity) e->AddTouchEntity(el.entity);
    }
}

void InputGeneratorSystem::TearDown() { DestroyTouches(_contexts.input()); }

InteractionSystem::InteractionSystem(Contexts& contexts) : ecs::ReactiveSystem<InputEntity>(contexts.input()) {}

std::unique_ptr<ecs::Collector<InputEntity>> InteractionSystem::GetTrigger(ecs::Context<InputEntity>& context) {
    return context.CreateCollector(InputMatcher::AllOf({InputMatcher::TouchType(), InputMatcher::TouchEntity()}));
}

bool InteractionSystem::Filter(InputEntity* e) { return e->hasTouchType() && e->hasTouchEntity(); }

void InteractionSystem::Execute(std::vector<InputEntity*>& entities) {
    for (InputEntity* e : entities) {
        GameEntity* target = e->touchEntity().value;
        const TypeTouch type = e->touchType().value;
        // A null, disabled or viewless target gives a null view; both casts then fail and the
        // touch is just destroyed. The shared pointer keeps the view alive while its callbacks
        // run.
        std::shared_ptr<IViewController> view = target && target->isEnabled() && target->hasView() ? target->view().value : nullptr;
        if (auto* tappable = dynamic_cast<ITappable*>(view.get())) {
            if (type == TypeTouch::TapDown) tappable->OnTapDown(target);
            if (type == TypeTouch::TapUp) tappable->OnTapUp(target);
        }
        if (auto* clickable = dynamic_cast<IClickable*>(view.get()))
            if (type == TypeTouch::Click || type == TypeTouch::DoubleClick) clickable->OnClick(target);
        e->Destroy();
    }
}

void CleanInputSystem::TearDown() {
    if (IInputService* service = ServicesInstance::Input()) {
        // Update comes before the clear, so that whatever it still queues is thrown away too.
        service->Update();
        if (std::deque<InputElement>* queue = service->GetQueue(0)) queue->clear();
    }
    DestroyTouches(_contexts.input());
}

}  // namespace qb
