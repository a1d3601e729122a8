#pragma once
// Trigger handlers: a rule of the trigger queue is a tree of handlers built once. A handler looks
// at a trigger (a manage entity flagged UITrigger) and answers whether it takes it; handlers that
// take it usually open a screen with the queue's continuation as its close action.
//
// Contract of an action handler (HandleAction): true when it showed or started something; it then
// calls onNext exactly once when that ends (normally as the OnClose of the opened screen's
// properties). False when it did nothing, and then it never calls onNext.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/framework/screen_properties.h"

namespace qb {

class Contexts;
class IUIFrame;
class ManageEntity;

class IUITriggerHandler {
public:
    virtual ~IUITriggerHandler() = default;
    virtual bool Handle(ManageEntity* trigger) = 0;
};

using UITriggerHandlerPtr = std::shared_ptr<IUITriggerHandler>;
using UITriggerFilter = std::function<bool(ManageEntity* trigger)>;

class UITriggerHandler : public IUITriggerHandler {
public:
    /// Null: the shared contexts.
    explicit UITriggerHandler(Contexts* contexts = nullptr);
    bool Handle(ManageEntity* trigger) final { return HandleTrigger(trigger); }

protected:
    virtual bool HandleTrigger(ManageEntity* trigger) = 0;
    /// The UI root of the UI service held by the manage context; null while there is none.
    IUIFrame* _ui() const;
    Contexts& contexts() const { return *_contexts; }
    Contexts* _contexts;
};

class UITriggerDecoratorHandler : public UITriggerHandler {
public:
    explicit UITriggerDecoratorHandler(UITriggerHandlerPtr decorated) : _decorated(std::move(decorated)) {}
    const UITriggerHandlerPtr& decorated() const { return _decorated; }

protected:
    bool HandleTrigger(ManageEntity* trigger) override { return _decorated && _decorated->Handle(trigger); }
    UITriggerHandlerPtr _decorated;
};

class UITriggerConditionalHandler : public UITriggerDecoratorHandler {
public:
    UITriggerConditionalHandler(UITriggerFilter filter, UITriggerHandlerPtr decorated)
        : UITriggerDecoratorHandler(std::move(decorated)), _filter(std::move(filter)) {}

protected:
    bool HandleTrigger(ManageEntity* trigger) override;
    UITriggerFilter _filter;
};

class UITriggerFilterHandler : public UITriggerHandler {
public:
    explicit UITriggerFilterHandler(UITriggerFilter filter) : _filter(std::move(filter)) {}

protected:
    bool HandleTrigger(ManageEntity* trigger) override { return _filter && _filter(trigger); }
    UITriggerFilter _filter;
};

class UITriggerListHandler : public UITriggerHandler {
public:
    explicit UITriggerListHandler(std::vector<UITriggerHandlerPtr> handlers) : _handlers(std::move(handlers)) {}
    const std::vector<UITriggerHandlerPtr>& handlers() const { return _handlers; }
    bool Any(const std::function<bool(const UITriggerHandlerPtr&)>& predicate) const;

protected:
    std::vector<UITriggerHandlerPtr> _handlers;
};

class UITriggerAggregateHandler : public UITriggerListHandler {
public:
    using Proc = std::function<bool(const std::vector<UITriggerHandlerPtr>&, ManageEntity*)>;
    UITriggerAggregateHandler(std::vector<UITriggerHandlerPtr> handlers, Proc proc)
        : UITriggerListHandler(std::move(handlers)), _proc(std::move(proc)) {}

protected:
    bool HandleTrigger(ManageEntity* trigger) override { return _proc(_handlers, trigger); }
    Proc _proc;
};

/// Base of the sequence and the chain: the process-wide queue-id counter.
class UITriggerQueueBaseHandler : public UITriggerListHandler {
public:
    using UITriggerListHandler::UITriggerListHandler;
    /// The counter plus 1 (the first queue of a run is group 1; group 0 is the continuations').
    static int NewQueueId();
    /// The counter as it stands (for tests and diagnostics).
    static int LastQueueId();
    /// A queue-empty trigger without a reason.
    static void NotifyEmptyQueue(Contexts& contexts);
    static bool NextInSequence(ManageEntity* entity, int queueId);
    /// Destroys the rest of the group, then starts the next queued item; always true.
    static bool ClearRemainQueued(ManageEntity* entity, int queueId);

protected:
    /// Offers the trigger in order until one takes it; queues the handlers after it as a new group
    /// with `reasonFormat` ({0}: description, {1}: the taker's type) and `next`.
    bool Enqueue(ManageEntity* trigger, const char* reasonFormat, bool (*next)(ManageEntity*, int));
};

/// Shows the first handler that takes the trigger now and queues the ones after it.
class UITriggerSequentialHandler : public UITriggerQueueBaseHandler {
public:
    using UITriggerQueueBaseHandler::UITriggerQueueBaseHandler;

protected:
    bool HandleTrigger(ManageEntity* trigger) override;
};

/// As the sequence, but the first queued handler that refuses ends the chain.
class UITriggerChainedHandler : public UITriggerQueueBaseHandler {
public:
    using UITriggerQueueBaseHandler::UITriggerQueueBaseHandler;

protected:
    bool HandleTrigger(ManageEntity* trigger) override;
};

/// Tries each handler at most once per trigger, starting after the one that took the last.
class UITriggerOneByOneHandler : public UITriggerListHandler {
public:
    using UITriggerListHandler::UITriggerListHandler;
    int currentId() const { return _currentId; }

protected:
    bool HandleTrigger(ManageEntity* trigger) override;
    int _currentId = 0;
};

/// Base of a queue step; onNext starts the next queued item.
class UITriggerActionHandler : public UITriggerHandler {
public:
    explicit UITriggerActionHandler(Contexts* contexts = nullptr) : UITriggerHandler(contexts) {}
    virtual bool HandleAction(ManageEntity* trigger, std::function<void()> onNext) = 0;

protected:
    bool HandleTrigger(ManageEntity* trigger) final;
};

/// Opens a window or shows a panel with the same properties record on every use.
class UITriggerScreenHandler : public UITriggerActionHandler {
public:
    UITriggerScreenHandler(std::string screenId, std::shared_ptr<IScreenProperties> properties)
        : _screenId(std::move(screenId)), _properties(std::move(properties)) {}
    bool HandleAction(ManageEntity* trigger, std::function<void()> onNext) override;

private:
    std::string _screenId;
    std::shared_ptr<IScreenProperties> _properties;
};

/// Opens the window of the profile's autoshow record of an id.
class UITriggerAutoshowPopupHandler : public UITriggerActionHandler {
public:
    explicit UITriggerAutoshowPopupHandler(std::string autoshowId) : _autoshowId(std::move(autoshowId)) {}
    bool HandleAction(ManageEntity* trigger, std::function<void()> onNext) override;

private:
    std::string _autoshowId;
};

/// Shows (hides) the autoshow record's panel while its host window starts to show (hide).
class UITriggerAutoshowPanelHandler : public UITriggerHandler {
public:
    UITriggerAutoshowPanelHandler(std::string autoshowId, std::string hostScreenId)
        : _autoshowId(std::move(autoshowId)), _screenIdToShowPanelOn(std::move(hostScreenId)) {}

protected:
    bool HandleTrigger(ManageEntity* trigger) override;

private:
    std::string _autoshowId;
    std::string _screenIdToShowPanelOn;
};

/// Takes every trigger; names the rule it stands in (diagnostics only).
class UITriggerDescriptionHandler : public IUITriggerHandler {
public:
    explicit UITriggerDescriptionHandler(std::string description) : _description(std::move(description)) {}
    bool Handle(ManageEntity*) override { return true; }
    const std::string& description() const { return _description; }

    /// The text of a description handler; for a list handler the first description found among
    /// its handlers, depth first in list order; otherwise none.
    static std::optional<std::string> FindDescription(const IUITriggerHandler* handler);
    /// The found description, else "<context type> <handler type>".
    static std::string Describe(const IUITriggerHandler* context, const IUITriggerHandler* handler);
    static std::string Describe(const IUITriggerHandler* handler) { return Describe(handler, handler); }

private:
    std::string _description;
};

/// The demangled class name of a handler without namespaces ("UITriggerSequentialHandler").
std::string HandlerTypeName(const IUITriggerHandler* handler);

/// Builds the handler trees.
struct UITriggers {
    static UITriggerHandlerPtr Describe(std::string description);
    static UITriggerHandlerPtr Disable(std::vector<UITriggerHandlerPtr> handlers);
    static UITriggerHandlerPtr Conditional(UITriggerFilter condition, UITriggerHandlerPtr handler);
    static UITriggerHandlerPtr Conditional(UITriggerFilter condition, std::vector<UITriggerHandlerPtr> handlers);
    static UITriggerHandlerPtr Screen(std::string screenId, std::shared_ptr<IScreenProperties> properties);
    /// Hides the handler from description lookup.
    static UITriggerHandlerPtr One(UITriggerHandlerPtr handler);
    /// Stops at the first refusal; true for no handlers.
    static UITriggerHandlerPtr All(std::vector<UITriggerHandlerPtr> handlers);
    /// Stops at the first taker; false for no handlers.
    static UITriggerHandlerPtr Any(std::vector<UITriggerHandlerPtr> handlers);
    static UITriggerHandlerPtr Chain(std::vector<UITriggerHandlerPtr> handlers);
    static UITriggerHandlerPtr Sequence(std::vector<UITriggerHandlerPtr> handlers);
    static UITriggerHandlerPtr OneByOne(std::vector<UITriggerHandlerPtr> handlers);
    static UITriggerHandlerPtr AutoPopup(std::string autoshowId);
    static UITriggerHandlerPtr AutoPanel(std::string autoshowId, std::string hostScreenId);
    /// A filter handler.
    static UITriggerHandlerPtr Filter(UITriggerFilter filter);
};

}  // namespace qb
