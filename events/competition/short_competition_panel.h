#pragma once
// The race's progress strip ("ShortCompetitionPanel"), shown beside the level-win celebration
// (by its opener, events/competition/short_competition_opener.h) while a race is offered, runs
// or has just finished: every player's place and score in a row,
// the player's own cell marked, the stars this level added and the time left; a race not yet
// started offers its start button instead.
#include <functional>
#include <string>

#include "ui/framework/screen_controller.h"

namespace qb {

class IUIFrame;
namespace engine {
class GameObject;
}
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
    ~UIShortCompetitionPanel() override;
    /// A race exists in Activate, Active or Finished.
    static bool NeedShowPanel();
    /// A race exists that is new, not started, running or finished.
    static bool CanShowPanel();
    /// The start button of a race not started: its start gift in "OpenPresent" (when one is
    /// configured), the race Activate, and the strip hides.
    void OnStartClick();

protected:
    void AddListeners() override;
    void OnPropertiesSet() override;
    void WhileHiding() override;

private:
    /// Puts the cells back in the order the strip last showed; answers the slide to the order
    /// now (none when the player's place has not changed).
    std::function<void()> PrepareSlide(int prev, int cur);
    void FlyGainedStars(engine::GameObject* cell, int gained, std::function<void()> then);
};

void RegisterShortCompetitionPanel(ScreenFactoryRegistry& registry);

}  // namespace qb
