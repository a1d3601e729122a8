#include "ui/triggers/trigger_queue.h"

#include <exception>

#include "core/base/log.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/manage/ManageMatcher.h"
#include "model/manage/ui_triggers.h"
#include "model/root/Contexts.h"

namespace qb {

namespace {
constexpr const char* kTag = "UITrigger";

/// Takes whatever trigger it is offered and runs the continuation.
class ContinuationHandler final : public IUITriggerHandler {
public:
    explicit ContinuationHandler(std::function<void()> action) : action_(std::move(action)) {}
    bool Handle(ManageEntity*) override {
        if (action_) action_();
        return true;
    }

private:
    std::function<void()> action_;
};

bool AlwaysTrue(ManageEntity*, int) { return true; }
}  // namespace

// ---- handle systems ----

void UITriggerHandleSystem::Initialize() {
    _listener = _contexts->manage().CreateEntity();
    _listener->AddAnyUITriggerListener(std::vector<IAnyUITriggerListener*>{this});
}

void UITriggerHandleSystem::TearDown() {
    if (_listener != nullptr && _listener->isEnabled()) _listener->Destroy();
    _listener = nullptr;
}

void UITriggerHandleSystem::OnAnyUITrigger(ManageEntity* entity) {
    if (entity == nullptr || !entity->isEnabled()) return;
    if (HandleUITrigger(entity) && entity->isEnabled()) entity->Destroy();
}

bool UITriggerSystem::HandleUITrigger(ManageEntity* trigger) {
    if (!_handler || !_handler->Handle(trigger)) return false;
    Log::Debug(kTag, "rule taken: " + UITriggerDescriptionHandler::Describe(_handler.get()));
    return true;
}

// ---- the queue ----

void UITriggerQueueSystem::EmitActionAndContinue(UITriggerActionComponent::Type actionType,
                                                 std::function<void()> invokeAfter, const std::string& reason) {
    EmitActionAndContinue(Contexts::sharedInstance(), actionType, std::move(invokeAfter), reason);
}

void UITriggerQueueSystem::EmitActionAndContinue(Contexts& contexts, UITriggerActionComponent::Type actionType,
                                                 std::function<void()> invokeAfter, const std::string& reason) {
    ManageContext& manage = contexts.manage();
    ManageEntity* trigger = manage.CreateEntity();
    trigger->AddUITriggerAction(actionType);
    trigger->isUITrigger(true);
    ManageEntity* item = nullptr;
    if (invokeAfter) {
        item = manage.CreateEntity();
        auto handler = std::make_shared<ContinuationHandler>(std::move(invokeAfter));
        item->AddUITriggerQueue(handler, 0, 0, &AlwaysTrue);
        // The item may be destroyed and its slot reused before the clean-up: compare the
        // creation index as well.
        const int itemCreation = item->creationIndex();
        trigger->AddCleanupCallback([trigger, item, itemCreation]() {
            if (!item->isEnabled() || item->creationIndex() != itemCreation) return;
            if (item->hasUITriggerQueue()) {
                auto queued = item->uITriggerQueue().value;
                try {
                    if (queued) queued->Handle(trigger);
                } catch (const std::exception& e) {
                    Log::Error(kTag, std::string("the continuation of a trigger failed: ") + e.what());
                }
            }
            if (item->isEnabled() && item->creationIndex() == itemCreation) item->Destroy();
        });
    }
    if (!reason.empty()) {
        if (item != nullptr) item->AddUITriggerReason(reason + " Элемент очереди");
        trigger->AddUITriggerReason(reason + " Триггер очереди");
    }
}

ManageEntity* UITriggerQueueSystem::NextQueuedItem(Contexts& contexts) {
    const ecs::Matcher waiting =
        ManageMatcher::AllOf({ManageMatcher::UITriggerQueue()}).NoneOf({ManageMatcher::UITrigger()});
    ManageEntity* best = nullptr;
    auto before = [](ManageEntity* a, ManageEntity* b) {
        const auto& qa = a->uITriggerQueue();
        const auto& qb = b->uITriggerQueue();
        if (qa.index != qb.index) return qa.index < qb.index;
        const bool ca = qa.groupId == 0, cb = qb.groupId == 0;  // continuations wait for the popups
        if (ca != cb) return !ca;
        return a->creationIndex() < b->creationIndex();
    };
    for (ManageEntity* e : contexts.manage().GetGroup(waiting).GetEntities()) {
        if (!e->isEnabled()) continue;
        if (best == nullptr || before(e, best)) best = e;
    }
    return best;
}

bool UITriggerQueueSystem::TriggerNextQueuedItem(Contexts& contexts) {
    if (ManageEntity* next = NextQueuedItem(contexts)) {
        next->isUITrigger(true);
        return true;
    }
    ManageEntity* empty = contexts.manage().CreateEntity();
    empty->isUITriggerQueueEmpty(true);
    empty->isUITriggerQueueEmptyKeepAliveOneFrame(true);
    empty->AddUITriggerReason("Очередь опустела");
    empty->isUITrigger(true);
    return false;
}

bool UITriggerQueueSystem::HandleUITrigger(ManageEntity* trigger) {
    if (!trigger->hasUITriggerQueue()) return false;
    const auto handler = trigger->uITriggerQueue().value;
    const int group = trigger->uITriggerQueue().groupId;
    const auto next = trigger->uITriggerQueue().nextInQueue;
    trigger->RemoveUITriggerQueue();
    trigger->ReplaceUITriggerReason("Попытка запустить следующее в очереди " + std::to_string(group));
    if (handler && handler->Handle(trigger)) return true;
    if (!trigger->isEnabled()) return false;
    if (next && next(trigger, group)) {
        if (trigger->isEnabled()) trigger->ReplaceUITriggerReason("Очередь " + std::to_string(group) + " продолжила работу");
        return false;
    }
    if (trigger->isEnabled()) {
        trigger->ReplaceUITriggerReason("Очередь " + std::to_string(group) + " остановлена");
        trigger->Destroy();
    }
    return false;
}

// ---- clean-up ----

void UITriggerCleanupCallbackSystem::Cleanup() { UITriggerCleanup::RunCleanupCallbacks(_contexts->manage()); }

void UITriggerDestroySkippedSystem::Cleanup() { UITriggerCleanup::DestroySkipped(_contexts->manage()); }

void UITriggerDestroySkippedSystem::TearDown() {
    for (ManageEntity* e : _contexts->manage().GetGroup(ManageMatcher::UITrigger()).GetEntities())
        if (e->isEnabled()) e->Destroy();
}

}  // namespace qb
