/*
 * Decides whether a trigger is taken and what it starts, by walking a tree of handlers whose true
 * or false answers steer the handlers above them. UITriggers builds the trees: leaves test a
 * filter or open a screen through the UI service, and lists either combine the answers at once or
 * turn the handlers not yet tried into queue items. Action handlers give their screen a close
 * action that asks UITriggerQueueSystem for the next item, which is how a queue moves on. Trees
 * built by UITriggers work on the shared contexts.
 */
#include "ui/triggers/trigger_handlers.h"

#include <cxxabi.h>

#include <cstdlib>

#include "core/base/format.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "model/root/ContextsExtensions.h"
#include "services/service_interfaces.h"
#include "ui/framework/ui_frame.h"
#include "ui/triggers/trigger_queue.h"

namespace qb {

namespace {
// Shared by all queue handlers whatever their contexts, and a plain int without a lock, so queues
// are to be started from one thread.
int g_queueId = 0;

// Replaces the first occurrence only; a text without the key comes back unchanged.
std::string Replace(std::string text, const std::string& key, const std::string& value) {
    auto pos = text.find(key);
    if (pos != std::string::npos) text.replace(pos, key.size(), value);
    return text;
}
}  // namespace

// Dereferencing inside typeid gives the dynamic type, because the interface has virtual methods.
// Only the part after the last "::" is kept, so "qb::UITriggerChainedHandler" becomes
// "UITriggerChainedHandler".
std::string HandlerTypeName(const IUITriggerHandler* handler) {
    if (handler == nullptr) return "null";
    int status = 0;
    // The demangler allocates its result with malloc, hence the free below once the text is
    // copied. If it fails, the raw type name is used and free receives null, which does nothing.
    char* name = abi::__cxa_demangle(typeid(*handler).name(), nullptr, nullptr, &status);
    std::string full = status == 0 && name != nullptr ? name : typeid(*handler).name();
    std::free(name);
    auto colon = full.rfind("::");
    return colon == std::string::npos ? full : full.substr(colon + 2);
}

// The contexts are not owned and must outlive the handler and the close actions made from it.
UITriggerHandler::UITriggerHandler(Contexts* contexts)
    : _contexts(contexts != nullptr ? contexts : &Contexts::sharedInstance()) {}

// Looked up on each use instead of being cached, so a tree built before the UI service exists
// still finds it later. Callers must check for null.
IUIFrame* UITriggerHandler::_ui() const {
    ManageContext& manage = _contexts->manage();
    if (!manage.hasUIService() || manage.uIService().instance == nullptr) return nullptr;
    return manage.uIService().instance->ui();
}

// An empty filter lets the trigger through, whereas UITriggerFilterHandler refuses when it has
// none.
bool UITriggerConditionalHandler::HandleTrigger(ManageEntity* trigger) {
    if (_filter && !_filter(trigger)) return false;
    return UITriggerDecoratorHandler::HandleTrigger(trigger);
}

// The predicate also receives null entries of the list, so it has to cope with them.
bool UITriggerListHandler::Any(const std::function<bool(const UITriggerHandlerPtr&)>& predicate) const {
    for (const auto& h : _handlers)
        if (predicate(h)) return true;
    return false;
}

// ---- queues ----

int UITriggerQueueBaseHandler::NewQueueId() { return ++g_queueId; }
int UITriggerQueueBaseHandler::LastQueueId() { return g_queueId; }

// The two queue-empty flags go on before the trigger flag, so the entity is complete by the time
// it becomes a trigger.
void UITriggerQueueBaseHandler::NotifyEmptyQueue(Contexts& contexts) {
    ManageEntity* e = contexts.manage().CreateEntity();
    e->isUITriggerQueueEmpty(true);
    e->isUITriggerQueueEmptyKeepAliveOneFrame(true);
    e->isUITrigger(true);
}

// Runs when a queued handler has refused. The id is ignored: the next item comes from the whole
// queue and may belong to another group. False means that nothing was left.
bool UITriggerQueueBaseHandler::NextInSequence(ManageEntity* entity, int) {
    if (entity == nullptr) return false;
    return UITriggerQueueSystem::TriggerNextQueuedItem(Contexts::sharedInstance());
}

// The item that refused has already lost its queue component in
// UITriggerQueueSystem::HandleUITrigger, so the search by group finds only those still queued
// behind it.
bool UITriggerQueueBaseHandler::ClearRemainQueued(ManageEntity* entity, int queueId) {
    if (entity == nullptr) return true;
    Contexts& contexts = Contexts::sharedInstance();
    for (ManageEntity* e : GetEntitiesWithUITriggerQueue(contexts.manage(), queueId))
        if (e->isEnabled()) e->Destroy();
    // What waits behind the chain (another sequence, a continuation) goes on; with nothing
    // left the queue reports itself empty.
    UITriggerQueueSystem::TriggerNextQueuedItem(contexts);
    return true;
}

// With handlers A, B, C, D where A refuses and B takes the trigger, C is queued at index 0 and D
// at index 1 of a new group; A is not tried again. If D takes it, nothing is queued and the answer
// is still true.
bool UITriggerQueueBaseHandler::Enqueue(ManageEntity* trigger, const char* reasonFormat,
                                        bool (*next)(ManageEntity*, int)) {
    // The list size stands for "nobody took it", which also covers an empty list.
    std::size_t activator = _handlers.size();
    for (std::size_t i = 0; i < _handlers.size(); ++i) {
        if (_handlers[i] && _handlers[i]->Handle(trigger)) {
            activator = i;
            break;
        }
    }
    if (activator == _handlers.size()) {
        NotifyEmptyQueue(*_contexts);
        return false;
    }
    const std::string description = UITriggerDescriptionHandler::Describe(this, this);
    // Drawn only after a handler took the trigger, so refused triggers use up no ids.
    const int group = NewQueueId();
    const std::string reason =
        Replace(Replace(reasonFormat, "{0}", description), "{1}", HandlerTypeName(_handlers[activator].get()));
    int index = 0;
    for (std::size_t i = activator + 1; i < _handlers.size(); ++i) {
        ManageEntity* item = _contexts->manage().CreateEntity();
        item->AddUITriggerReason(reason);
        // The item shares ownership of the handler, so it stays valid while it waits even if the
        // tree is released.
        item->AddUITriggerQueue(_handlers[i], group, index++, next);
    }
    return true;
}

// A queued handler that later refuses is skipped, and NextInSequence moves on to the next item.
bool UITriggerSequentialHandler::HandleTrigger(ManageEntity* trigger) {
    return Enqueue(trigger, "Последовательность '{0}' помещена в очередь из-за срабатывания {1}", &NextInSequence);
}

// Here a later refusal runs ClearRemainQueued, which drops the rest of this group only.
bool UITriggerChainedHandler::HandleTrigger(ManageEntity* trigger) {
    return Enqueue(trigger, "Последовательность '{0}' помещена в цепь из-за срабатывания {1}", &ClearRemainQueued);
}

// Walks the ring once and ends on _currentId itself. With three handlers and _currentId 0 the
// order is 1, 2, 0; if 2 takes the trigger, the next one is offered to 0, 1, 2. When all refuse,
// _currentId stays as it was.
bool UITriggerOneByOneHandler::HandleTrigger(ManageEntity* trigger) {
    const int count = static_cast<int>(_handlers.size());
    // Without this check the loop would index into an empty list.
    if (count == 0) return false;
    int i = _currentId;
    while (true) {
        i = i + 1 >= count ? 0 : i + 1;
        if (_handlers[static_cast<std::size_t>(i)] && _handlers[static_cast<std::size_t>(i)]->Handle(trigger)) {
            _currentId = i;
            return true;
        }
        if (i == _currentId) return false;
    }
}

// ---- actions ----

bool UITriggerActionHandler::HandleTrigger(ManageEntity* trigger) {
    Contexts* contexts = _contexts;
    // Captures the contexts pointer and not this, so the close action can run after the handler is
    // gone.
    return HandleAction(trigger, [contexts]() { UITriggerQueueSystem::TriggerNextQueuedItem(*contexts); });
}

// The properties' own type selects the call: window properties open a window, panel properties
// show a panel, and anything else, null included, is refused. The close action is set before
// opening, so the screen has it from the start.
bool UITriggerScreenHandler::HandleAction(ManageEntity*, std::function<void()> onNext) {
    IUIFrame* ui = _ui();
    if (auto window = std::dynamic_pointer_cast<IWindowProperties>(_properties)) {
        window->OnClose(std::move(onNext));
        return ui != nullptr && ui->OpenWindow(_screenId, window) != nullptr;
    }
    if (auto panel = std::dynamic_pointer_cast<IPanelProperties>(_properties)) {
        panel->OnClose(std::move(onNext));
        return ui != nullptr && ui->ShowPanel(_screenId, panel) != nullptr;
    }
    return false;
}

// The record is looked up at each trigger, so one that appears or changes after the tree was built
// counts. A record without properties gets a fresh default object, because the close action needs
// one to sit on.
bool UITriggerAutoshowPopupHandler::HandleAction(ManageEntity*, std::function<void()> onNext) {
    ProfileEntity* record = GetEntityWithUIAutoshowID(_contexts->profile(), _autoshowId);
    if (record == nullptr || !record->hasUIAutoshowPopup()) return false;
    std::shared_ptr<IWindowProperties> props = record->uIAutoshowPopup().screenProperties;
    if (!props) props = std::make_shared<WindowProperties>();
    props->OnClose(std::move(onNext));
    IUIFrame* ui = _ui();
    return ui != nullptr && ui->OpenWindow(record->uIAutoshowPopup().screenId, props) != nullptr;
}

// Works on screen entities acting as triggers and passes no close action, so it does not move the
// queue on.
bool UITriggerAutoshowPanelHandler::HandleTrigger(ManageEntity* trigger) {
    if (trigger == nullptr || !trigger->hasUIScreen() || trigger->uIScreen().screenId != _screenIdToShowPanelOn)
        return false;
    ProfileEntity* record = GetEntityWithUIAutoshowID(_contexts->profile(), _autoshowId);
    if (record == nullptr || !record->hasUIAutoshowPanel()) return false;
    IUIFrame* ui = _ui();
    if (ui == nullptr) return false;
    if (trigger->isUIVisible() && trigger->isUIAnim()) {
        std::shared_ptr<IPanelProperties> props = record->uIAutoshowPanel().panelProperties;
        if (!props) props = std::make_shared<PanelProperties>();
        return ui->ShowPanel(record->uIAutoshowPanel().screenId, props) != nullptr;
    }
    // Hiding still answers false, which leaves the trigger to other handlers. A host that is not
    // animating causes neither showing nor hiding.
    if (!trigger->isUIVisible() && trigger->isUIAnim()) ui->HidePanel(record->uIAutoshowPanel().screenId);
    return false;
}

// ---- descriptions ----

std::optional<std::string> UITriggerDescriptionHandler::FindDescription(const IUITriggerHandler* handler) {
    if (handler == nullptr) return std::nullopt;
    if (auto* d = dynamic_cast<const UITriggerDescriptionHandler*>(handler)) return d->_description;
    if (auto* list = dynamic_cast<const UITriggerListHandler*>(handler)) {
        for (const auto& h : list->handlers()) {
            auto found = FindDescription(h.get());
            if (found && !found->empty()) return found;
        }
    }
    return std::nullopt;
}

// Enqueue passes the same handler twice, so a sequence without a description is named
// "UITriggerSequentialHandler UITriggerSequentialHandler".
std::string UITriggerDescriptionHandler::Describe(const IUITriggerHandler* context, const IUITriggerHandler* handler) {
    if (auto found = FindDescription(handler)) return *found;
    return HandlerTypeName(context) + " " + HandlerTypeName(handler);
}

// ---- the factory ----

UITriggerHandlerPtr UITriggers::Describe(std::string description) {
    return std::make_shared<UITriggerDescriptionHandler>(std::move(description));
}

// The handlers passed in are dropped and the result refuses every trigger, so a rule can be
// switched off with its tree left in place.
UITriggerHandlerPtr UITriggers::Disable(std::vector<UITriggerHandlerPtr>) {
    return std::make_shared<UITriggerFilterHandler>([](ManageEntity*) { return false; });
}

UITriggerHandlerPtr UITriggers::Conditional(UITriggerFilter condition, UITriggerHandlerPtr handler) {
    return std::make_shared<UITriggerConditionalHandler>(std::move(condition), std::move(handler));
}

// The condition is tested first; after that every handler must take the trigger, as in All.
UITriggerHandlerPtr UITriggers::Conditional(UITriggerFilter condition, std::vector<UITriggerHandlerPtr> handlers) {
    return Conditional(std::move(condition), All(std::move(handlers)));
}

UITriggerHandlerPtr UITriggers::Screen(std::string screenId, std::shared_ptr<IScreenProperties> properties) {
    return std::make_shared<UITriggerScreenHandler>(std::move(screenId), std::move(properties));
}

// The lambda shares ownership of the handler; a null one refuses.
UITriggerHandlerPtr UITriggers::One(UITriggerHandlerPtr handler) {
    return std::make_shared<UITriggerFilterHandler>([handler](ManageEntity* t) { return handler && handler->Handle(t); });
}

// A null entry counts as a refusal. Handlers that ran before the refusal are not undone, so tests
// belong ahead of handlers that open something.
UITriggerHandlerPtr UITriggers::All(std::vector<UITriggerHandlerPtr> handlers) {
    return std::make_shared<UITriggerAggregateHandler>(
        std::move(handlers), [](const std::vector<UITriggerHandlerPtr>& hs, ManageEntity* t) {
            for (const auto& h : hs)
                if (!h || !h->Handle(t)) return false;
            return true;
        });
}

// Null entries are skipped, and handlers after the taker do not see the trigger.
UITriggerHandlerPtr UITriggers::Any(std::vector<UITriggerHandlerPtr> handlers) {
    return std::make_shared<UITriggerAggregateHandler>(
        std::move(handlers), [](const std::vector<UITriggerHandlerPtr>& hs, ManageEntity* t) {
            for (const auto& h : hs)
                if (h && h->Handle(t)) return true;
            return false;
        });
}

UITriggerHandlerPtr UITriggers::Chain(std::vector<UITriggerHandlerPtr> handlers) {
    return std::make_shared<UITriggerChainedHandler>(std::move(handlers));
}

UITriggerHandlerPtr UITriggers::Sequence(std::vector<UITriggerHandlerPtr> handlers) {
    return std::make_shared<UITriggerSequentialHandler>(std::move(handlers));
}

// The turn is kept in the handler object, so it lasts as long as this tree and starts afresh with
// a new one.
UITriggerHandlerPtr UITriggers::OneByOne(std::vector<UITriggerHandlerPtr> handlers) {
    return std::make_shared<UITriggerOneByOneHandler>(std::move(handlers));
}

UITriggerHandlerPtr UITriggers::AutoPopup(std::string autoshowId) {
    return std::make_shared<UITriggerAutoshowPopupHandler>(std::move(autoshowId));
}

UITriggerHandlerPtr UITriggers::AutoPanel(std::string autoshowId, std::string hostScreenId) {
    return std::make_shared<UITriggerAutoshowPanelHandler>(std::move(autoshowId), std::move(hostScreenId));
}

UITriggerHandlerPtr UITriggers::Filter(UITriggerFilter filter) {
    return std::make_shared<UITriggerFilterHandler>(std::move(filter));
}

}  // namespace qb
