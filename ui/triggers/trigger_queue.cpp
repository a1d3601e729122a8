/*
 * Delivers triggers to the rules and runs what they queued, one item after another. Each handle
 * system listens through an entity of its own and destroys a trigger it takes; the queue system
 * does the same for items that TriggerNextQueuedItem has flagged. If a modal screen is up, that
 * call only raises a counter in the hold system, whose Execute makes the start later. The hold is
 * found through a process-wide list keyed by contexts, so it must be initialised before it can
 * hold anything back. Clean-up runs the callbacks of triggers and ends the leftovers.
 */
#include "ui/triggers/trigger_queue.h"

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

#include "core/base/log.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/manage/ManageMatcher.h"
#include "model/manage/ui_triggers.h"
#include "model/root/Contexts.h"
#include "services/service_interfaces.h"
#include "ui/framework/ui_frame.h"

namespace qb {

namespace {
constexpr const char* kTag = "UITrigger";

/// Takes whatever trigger it is offered and runs the continuation.
class ContinuationHandler final : public IUITriggerHandler {
public:
    explicit ContinuationHandler(std::function<void()> action) : action_(std::move(action)) {}
    // Answers true even with an empty action, so the item counts as taken and is destroyed.
    bool Handle(ManageEntity*) override {
        if (action_) action_();
        return true;
    }

private:
    std::function<void()> action_;
};

// Fills the item's "next" slot for continuations; their handler does not refuse, so the queue
// system has no refusal to pass on to it.
bool AlwaysTrue(ManageEntity*, int) { return true; }

/// Panels that the player meets as popups.
constexpr const char* kModalPanels[] = {"OpenPresent", "DailyBonusOneChest", "WheelOfFortunePopup", "BattlePassScreen",
                                        "LevelCelebrationPopup"};

// The static inside the function is built on first use, so no start-up order matters. It holds raw
// pointers, which is why each hold has to take itself out before it dies.
std::vector<std::pair<Contexts*, UITriggerQueueHoldSystem*>>& Holds() {
    static std::vector<std::pair<Contexts*, UITriggerQueueHoldSystem*>> holds;
    return holds;
}

void ForgetHold(UITriggerQueueHoldSystem* hold) {
    std::erase_if(Holds(), [hold](const auto& h) { return h.second == hold; });
}

/// A queue item flagged and not yet run.
bool ItemOnItsWay(Contexts& contexts) {
    return contexts.manage().GetGroup(ManageMatcher::AllOf({ManageMatcher::UITriggerQueue(), ManageMatcher::UITrigger()})).count() > 0;
}
}  // namespace

// ---- handle systems ----

void UITriggerHandleSystem::Initialize() {
    // The listener entity keeps a raw pointer to this system, so TearDown must run before the
    // system is destroyed.
    _listener = _contexts->manage().CreateEntity();
    _listener->AddAnyUITriggerListener(std::vector<IAnyUITriggerListener*>{this});
}

void UITriggerHandleSystem::TearDown() {
    // The entity may already be gone if the context was cleared first. Resetting the pointer makes
    // a second TearDown do nothing.
    if (_listener != nullptr && _listener->isEnabled()) _listener->Destroy();
    _listener = nullptr;
}

// Several systems hear of the same trigger, so one that an earlier system destroyed is skipped
// here. The second isEnabled check covers a handler that destroyed the trigger itself.
void UITriggerHandleSystem::OnAnyUITrigger(ManageEntity* entity) {
    if (entity == nullptr || !entity->isEnabled()) return;
    if (HandleUITrigger(entity) && entity->isEnabled()) entity->Destroy();
}

bool UITriggerSystem::HandleUITrigger(ManageEntity* trigger) {
    // A rule without a handler refuses, leaving the trigger to the other systems.
    if (!_handler || !_handler->Handle(trigger)) return false;
    Log::Debug(kTag, "rule taken: " + UITriggerDescriptionHandler::Describe(_handler.get()));
    return true;
}

// ---- the queue ----

void UITriggerQueueSystem::EmitActionAndContinue(UITriggerActionComponent::Type actionType,
                                                 std::function<void()> invokeAfter, const std::string& reason) {
    EmitActionAndContinue(Contexts::sharedInstance(), actionType, std::move(invokeAfter), reason);
}

// The continuation can run by two routes: as a queue item once its turn comes, or from the
// trigger's clean-up callback. The callback's checks on the item keep it from running twice.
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
            // An item the queue has already run no longer has this component, so its handler is
            // not called again.
            if (item->hasUITriggerQueue()) {
                // A copy of the shared pointer keeps the handler alive even if the continuation
                // destroys the item.
                auto queued = item->uITriggerQueue().value;
                try {
                    if (queued) queued->Handle(trigger);
                } catch (const std::exception& e) {
                    // The exception stops here, so the item is still destroyed below and other
                    // clean-up work goes on.
                    Log::Error(kTag, std::string("the continuation of a trigger failed: ") + e.what());
                }
            }
            // Checked again, because the continuation may itself have destroyed the item.
            if (item->isEnabled() && item->creationIndex() == itemCreation) item->Destroy();
        });
    }
    if (!reason.empty()) {
        if (item != nullptr) item->AddUITriggerReason(reason + " Элемент очереди");
        trigger->AddUITriggerReason(reason + " Триггер очереди");
    }
}

// Items already flagged are left out, so two calls in a row pick two different items. For example,
// (group 1, index 0), (group 0, index 0) and (group 1, index 1) are picked in that order, as the
// index is compared before the group.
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

// True means that an item was started or is being held; false means that the queue was empty.
bool UITriggerQueueSystem::TriggerNextQueuedItem(Contexts& contexts) {
    if (ManageEntity* next = NextQueuedItem(contexts)) {
        // What the game does after the popups (group 0) is no autoshow: it never waits here, or
        // a popup that ends in its continuation would wait for itself.
        if (next->uITriggerQueue().groupId != 0) {
            UITriggerQueueHoldSystem* hold = UITriggerQueueHoldSystem::For(contexts);
            if (hold != nullptr && UITriggerQueueHoldSystem::ModalScreenUp(contexts)) {
                // Only the number of starts is kept, not the item. Execute picks afresh, so an
                // item queued in the meantime can go first.
                ++hold->_held;
                Log::Debug(kTag, "the next queue item waits until the screen in front has gone");
                return true;
            }
        }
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

// A trigger without a queue component is no item and is left to the rules. When an item's handler
// takes it, the base class destroys the item; when it refuses, the stored "next" function decides
// how the queue goes on.
bool UITriggerQueueSystem::HandleUITrigger(ManageEntity* trigger) {
    if (!trigger->hasUITriggerQueue()) return false;
    // These are copied out first, because the component goes away before the handler runs.
    // Removing it early also keeps ClearRemainQueued from destroying the item in hand.
    const auto handler = trigger->uITriggerQueue().value;
    const int group = trigger->uITriggerQueue().groupId;
    const auto next = trigger->uITriggerQueue().nextInQueue;
    trigger->RemoveUITriggerQueue();
    trigger->ReplaceUITriggerReason("Попытка запустить следующее в очереди " + std::to_string(group));
    if (handler && handler->Handle(trigger)) return true;
    // The handler may have destroyed the item although it refused; in that case the queue is not
    // moved on from here.
    if (!trigger->isEnabled()) return false;
    if (next && next(trigger, group)) {
        // The queue has moved on, but this item stays a plain trigger, which the clean-up ends if
        // nobody takes it.
        if (trigger->isEnabled()) trigger->ReplaceUITriggerReason("Очередь " + std::to_string(group) + " продолжила работу");
        return false;
    }
    if (trigger->isEnabled()) {
        trigger->ReplaceUITriggerReason("Очередь " + std::to_string(group) + " остановлена");
        trigger->Destroy();
    }
    return false;
}

// ---- the hold ----

UITriggerQueueHoldSystem::~UITriggerQueueHoldSystem() { ForgetHold(this); }

// Leaves at most one hold for each contexts: this system's old entry and any other hold on the
// same contexts are dropped before it is added. Starts held earlier are forgotten.
void UITriggerQueueHoldSystem::Initialize() {
    ForgetHold(this);
    std::erase_if(Holds(), [this](const auto& h) { return h.first == _contexts; });
    Holds().emplace_back(_contexts, this);
    _held = 0;
}

void UITriggerQueueHoldSystem::TearDown() {
    ForgetHold(this);
    _held = 0;
}

// Null means that no hold is initialised here, and then items start even behind a modal screen.
UITriggerQueueHoldSystem* UITriggerQueueHoldSystem::For(Contexts& contexts) {
    for (const auto& [c, hold] : Holds())
        if (c == &contexts) return hold;
    return nullptr;
}

bool UITriggerQueueHoldSystem::ModalScreenUp(Contexts& contexts) {
    ManageContext& manage = contexts.manage();
    if (!manage.hasUIService() || manage.uIService().instance == nullptr) return false;
    IUIFrame* ui = manage.uIService().instance->ui();
    if (ui == nullptr) return false;
    if (ui->CurrentWindow()) return true;
    // Coming in or going out counts: what follows waits until the panel has fully gone.
    return std::any_of(std::begin(kModalPanels), std::end(kModalPanels),
                       [ui](const char* id) { return ui->IsPanelOpen(id, true) || ui->IsPanelOpen(id, false); });
}

void UITriggerQueueHoldSystem::Execute() {
    // One start a frame: the item it starts may open a popup, which the next frame then sees.
    if (_held <= 0 || ItemOnItsWay(*_contexts) || ModalScreenUp(*_contexts)) return;
    // Lowered before the call, so a start that is held back again is counted anew. With _held at
    // 2, emptying it takes at least two frames.
    --_held;
    UITriggerQueueSystem::TriggerNextQueuedItem(*_contexts);
}

// ---- clean-up ----

void UITriggerCleanupCallbackSystem::Cleanup() { UITriggerCleanup::RunCleanupCallbacks(_contexts->manage()); }

void UITriggerDestroySkippedSystem::Cleanup() { UITriggerCleanup::DestroySkipped(_contexts->manage()); }

// Matches flagged entities only; items that still wait without the flag are not touched.
void UITriggerDestroySkippedSystem::TearDown() {
    for (ManageEntity* e : _contexts->manage().GetGroup(ManageMatcher::UITrigger()).GetEntities())
        if (e->isEnabled()) e->Destroy();
}

}  // namespace qb
