#pragma once
// The record of the core cheat panel ("CheatCorePanel"): the developer's panel shown at the end
// of a level in level-design mode. The panel calls the driver's debugging hooks.
#include "platform/engine/object.h"
#include "ui/framework/screen_properties.h"

namespace qb {

class DevoVarizBehaviour;

class UICoreCheatPanelProperties : public PanelProperties {
public:
    /// The core scene's driver to act on; none once the scene is gone (the panel may outlive it).
    engine::Handle<DevoVarizBehaviour> GameManager;
};

}  // namespace qb
