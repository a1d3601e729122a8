#pragma once
// The race's progress strip ("ShortCompetitionPanel"), shown beside the level-win celebration
// while a race runs or has just finished: every player's place and score in a row, the
// player's own cell marked, the stars this level added and the time left.
#include <string>

#include "ui/framework/screen_controller.h"

namespace qb {

class IUIFrame;
class ScreenFactoryRegistry;

class UIShortCompetitionPanelProperties : public PanelPropertiesExt {
public:
    UIShortCompetitionPanelProperties() { priority = PanelPriority::Prioritary; }
};

class UIShortCompetitionPanel : public PanelController<UIShortCompetitionPanelProperties> {
public:
    static constexpr const char* kScreenId = "ShortCompetitionPanel";
    static constexpr int kCells = 5;
    std::string TypeName() const override { return "UIShortCompetitionPanel"; }
    /// A race exists in Activate, Active or Finished.
    static bool NeedShowPanel();

protected:
    void OnPropertiesSet() override;
};

/// Shows the strip with the celebration (when a race needs it) and hides it with it.
void ShowShortCompetitionPanelBeside(IUIFrame& frame, bool shown);
void RegisterShortCompetitionPanel(ScreenFactoryRegistry& registry);

}  // namespace qb
