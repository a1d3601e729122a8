#pragma once
// The core cheat panel ("CheatCorePanel"): shown by the core scene at the end of a level in
// level-design mode, with the level's design figures and a restart of the level.
#include <string>

#include "core_game/screen/core_cheat_panel.h"
#include "ui/framework/screen_controller.h"

namespace qb {

class ScreenFactoryRegistry;
namespace engine {
class Text;
}

class UICoreCheatPanelController : public PanelController<UICoreCheatPanelProperties> {
public:
    static constexpr const char* kScreenId = "CheatCorePanel";
    /// Closes every window and panel and plays the level again.
    void Restart();
    std::string TypeName() const override { return "UICoreCheatPanelController"; }

    engine::Handle<engine::Text> _doneText;
    engine::Handle<engine::Text> _totalText;

protected:
    void AddListeners() override;
    /// The figures are read once per showing.
    void OnPropertiesSet() override;
};

void RegisterCoreCheatPanel(ScreenFactoryRegistry& registry);

}  // namespace qb
