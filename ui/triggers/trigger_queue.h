#pragma once
// The trigger queue. A moment of the game is a trigger: a manage entity flagged UITrigger. The
// manage context's AnyUITrigger event system offers each trigger, in flagging order, to the handle
// systems of UITriggerFeature in the order they were initialised; the first that takes it destroys
// it. A rule that shows a popup queues the rest of its sequence as queue items; the popup's close
// action calls TriggerNextQueuedItem, which flags the next item, and so on until the queue is
// empty. Triggers nobody took are removed in the clean-up of the frame.
//
// Autoshows wait for the player: while a window is current (a popup, or the full-screen ad over
// it) or a reward screen is up, the start of a sequence's next item is held and made once they
// have gone. A popup that steps aside for another one (the daily bonus under its ad) runs its
// close action as it hides; the hold keeps what follows it waiting until it has really gone.
#include <functional>
#include <memory>
#include <string>

#include "model/manage/ManageComponents.h"
#include "model/manage/manage_components.h"
#include "foundation/ecs/systems.h"
#include "ui/triggers/trigger_handlers.h"

namespace qb {

class Contexts;
class ManageEntity;

/// Base of the queue system and of the rule systems: listens to every trigger.
class UITriggerHandleSystem : public ecs::IInitializeSystem, public ecs::ITearDownSystem, public IAnyUITriggerListener {
public:
    explicit UITriggerHandleSystem(Contexts& contexts) : _contexts(&contexts) {}
    /// Creates the listener entity with this system as its only listener.
    void Initialize() override;
    /// Destroys the listener entity.
    void TearDown() override;
    /// A live trigger that HandleUITrigger takes is destroyed at once.
    void OnAnyUITrigger(ManageEntity* entity) override;

protected:
    virtual bool HandleUITrigger(ManageEntity* trigger) = 0;
    Contexts* _contexts;
    ManageEntity* _listener = nullptr;
};

/// One rule: offers each trigger to its handler tree.
class UITriggerSystem : public UITriggerHandleSystem {
public:
    UITriggerSystem(Contexts& contexts, UITriggerHandlerPtr handler)
        : UITriggerHandleSystem(contexts), _handler(std::move(handler)) {}
    const UITriggerHandlerPtr& handler() const { return _handler; }

protected:
    bool HandleUITrigger(ManageEntity* trigger) override;

private:
    UITriggerHandlerPtr _handler;
};

/// Runs queue items, and the two process-wide operations of the queue.
class UITriggerQueueSystem : public UITriggerHandleSystem {
public:
    using UITriggerHandleSystem::UITriggerHandleSystem;

    /// Raises an action trigger on the shared contexts. With `invokeAfter`, a continuation item
    /// (group 0, index 0) waits for the rules' popups; when no rule takes the trigger the
    /// continuation runs in the clean-up of the frame of its delivery.
    static void EmitActionAndContinue(UITriggerActionComponent::Type actionType,
                                      std::function<void()> invokeAfter = nullptr, const std::string& reason = {});
    static void EmitActionAndContinue(Contexts& contexts, UITriggerActionComponent::Type actionType,
                                      std::function<void()> invokeAfter = nullptr, const std::string& reason = {});
    /// Flags the next queue item (lowest index; between equal indices the sequence items before
    /// the continuation items, then creation order). With nothing queued, raises the queue-empty
    /// trigger "Очередь опустела" and answers false.
    static bool TriggerNextQueuedItem(Contexts& contexts);
    /// The item TriggerNextQueuedItem would flag, or null.
    static ManageEntity* NextQueuedItem(Contexts& contexts);

protected:
    bool HandleUITrigger(ManageEntity* trigger) override;
};

/// Holds the queue's next sequence item while the player has a modal screen in front of them and
/// starts it, one a frame, once nothing modal is up and no queue item is on its way.
class UITriggerQueueHoldSystem : public ecs::IInitializeSystem, public ecs::IExecuteSystem, public ecs::ITearDownSystem {
public:
    explicit UITriggerQueueHoldSystem(Contexts& contexts) : _contexts(&contexts) {}
    ~UITriggerQueueHoldSystem() override;
    void Initialize() override;
    void Execute() override;
    void TearDown() override;

    /// Starts of a next item that wait.
    int held() const { return _held; }
    /// A window is current, or one of the panels that stand for a popup (the reward screens,
    /// the wheel, the pass screen) is open, coming in or going out. False without a UI root.
    static bool ModalScreenUp(Contexts& contexts);
    /// The hold of the feature running on these contexts, or null.
    static UITriggerQueueHoldSystem* For(Contexts& contexts);

private:
    friend class UITriggerQueueSystem;
    Contexts* _contexts;
    int _held = 0;
};

/// Clean-up 1: runs and removes every CleanupCallback.
class UITriggerCleanupCallbackSystem : public ecs::ICleanupSystem {
public:
    explicit UITriggerCleanupCallbackSystem(Contexts& contexts) : _contexts(&contexts) {}
    void Cleanup() override;

private:
    Contexts* _contexts;
};

/// Clean-up 2: ends every trigger that is neither a waiting queue item nor kept alive (screen
/// entities lose only the flag and their reason); clears the keep-alive flags. At tear-down,
/// destroys every trigger.
class UITriggerDestroySkippedSystem : public ecs::ICleanupSystem, public ecs::ITearDownSystem {
public:
    explicit UITriggerDestroySkippedSystem(Contexts& contexts) : _contexts(&contexts) {}
    void Cleanup() override;
    void TearDown() override;

private:
    Contexts* _contexts;
};

}  // namespace qb
