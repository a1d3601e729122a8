#pragma once
// The trigger queue's map-completed step: with every building of the map scene bought and no
// window on screen it raises the move to the next scene and lets the queue go on at once (the
// move's dialogue and present come through their own steps).
#include <functional>

#include "ui/triggers/trigger_handlers.h"

namespace qb {

class ShowMetaSceneCompleted final : public UITriggerActionHandler {
public:
    using UITriggerActionHandler::UITriggerActionHandler;
    /// False while a window is current or the scene is not completed; else raises
    /// `NextMetaSceneIntent`, calls onNext and answers true.
    bool HandleAction(ManageEntity* trigger, std::function<void()> onNext) override;
};

}  // namespace qb
