/*
 * Hides a list of panels while a screen is in, or shows them when inverse, and afterwards undoes
 * only what it changed. Observe ties Push to the start of the screen's in transition and Pop to
 * the start or end of its out transition. Between the two, _wasShown holds each panel's earlier
 * state at the same index as in _panels; an empty entry means not pushed.
 */
#include "ui/widgets/panels_memento.h"

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "ui/framework/ui_frame.h"

namespace qb {

// _wasShown takes its size from the member because the parameter has been moved from, so _panels
// must be declared before it.
PanelsMemento::PanelsMemento(bool inverse, std::vector<std::string> panels)
    : _panels(std::move(panels)), _inverse(inverse), _wasShown(_panels.size()) {}

// The subscriptions capture this and must not outlive it.
PanelsMemento::~PanelsMemento() { Detach(); }

void PanelsMemento::Detach() {
    if (!_attachedTo) return;
    _attachedTo->InTransitionStarting().Unsubscribe(_in);
    (_popPanelsAfterTransition ? _attachedTo->OutTransitionFinished() : _attachedTo->OutTransitionStarting()).Unsubscribe(_out);
    _attachedTo->ScreenDestroyed().Unsubscribe(_gone);
    _attachedTo = nullptr;
}

void PanelsMemento::Observe(IUIScreenController* controller, bool popPanelsAfterTransition) {
    // Must come before the flag changes: Detach reads the old flag to find the event that _out
    // belongs to.
    Detach();
    _popPanelsAfterTransition = popPanelsAfterTransition;
    if (!controller) return;
    _attachedTo = controller;
    _in = controller->InTransitionStarting().Subscribe([this](IUIScreenController*) { Push(FrameOf()); });
    auto& pop = popPanelsAfterTransition ? controller->OutTransitionFinished() : controller->OutTransitionStarting();
    _out = pop.Subscribe([this](IUIScreenController*) { Pop(FrameOf()); });
    // A destroyed screen is no longer followed.
    _gone = controller->ScreenDestroyed().Subscribe([this](IUIScreenController*) { Detach(); });
}

IUIFrame* PanelsMemento::FrameOf() const {
    auto* behaviour = dynamic_cast<engine::Component*>(_attachedTo);
    engine::GameObject* go = behaviour ? behaviour->gameObject() : nullptr;
    return go ? go->GetComponentInParent<UIFrame>(true) : nullptr;
}

void PanelsMemento::Push(IUIFrame* frame) {
    if (!frame) return;
    // An entry already filled is kept, so a second Push before Pop does not record the memento's
    // own changes as the original state.
    for (size_t i = 0; i < _panels.size(); ++i)
        if (!_wasShown[i]) _wasShown[i] = frame->IsPanelOpen(_panels[i], true);
    for (size_t i = 0; i < _panels.size(); ++i) {
        if (_wasShown[i].value_or(false) == _inverse) continue;
        if (_inverse)
            frame->ShowPanel(_panels[i]);
        else
            frame->HidePanel(_panels[i]);
    }
}

void PanelsMemento::Pop(IUIFrame* frame) {
    for (size_t i = 0; i < _panels.size(); ++i) {
        // Never pushed: nothing of this panel's was changed, so nothing is restored (an inverse
        // memento would otherwise hide panels it never showed).
        if (!_wasShown[i]) continue;
        // The same rule as in Push: an inverse memento changed a panel that was not shown (false
        // != true), so that panel is hidden again.
        const bool changed = *_wasShown[i] != _inverse;
        // Cleared even when there is no frame, so the next Push records afresh.
        _wasShown[i].reset();
        if (!changed || !frame) continue;
        if (_inverse)
            frame->HidePanel(_panels[i]);
        else
            frame->ShowPanel(_panels[i]);
    }
}

}  // namespace qb
