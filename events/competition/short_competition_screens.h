#pragma once
// The short competition's screens: the start popup ("ShortCompetitionStartPopup") that offers
// the race and its start gift, and the short board ("ShortCompetitionBoard") with the race's
// players, time and result. ShowShortCompetition is the trigger queue's action.
#include <functional>
#include <memory>
#include <string>

#include "ui/framework/screen_controller.h"
#include "ui/triggers/trigger_handlers.h"

namespace qb {

class PanelsMemento;
class ScreenFactoryRegistry;

class UIShortCompetitionStartProperties : public WindowPropertiesExt {};
class UIShortCompetitionBoardProperties : public WindowPropertiesExt {};

class UIShortCompetitionStartController : public WindowController<UIShortCompetitionStartProperties> {
public:
    std::string TypeName() const override { return "UIShortCompetitionStartController"; }
    /// The player starts the race: the start gift (when one is configured) and Activate.
    void UI_Start();

protected:
    void AddListeners() override;
    void OnPropertiesSet() override;
};

class UIShortCompetitionBoardController : public WindowController<UIShortCompetitionBoardProperties> {
public:
    static constexpr int kRows = 8;
    ~UIShortCompetitionBoardController() override;
    std::string TypeName() const override { return "UIShortCompetitionBoardController"; }
    /// A finished race: its chest handed over and the competition Closed.
    void OnCloseRequested();

protected:
    void AddListeners() override;
    void OnPropertiesSet() override;
    void WhileHiding() override;

private:
    std::shared_ptr<PanelsMemento> _panels;
};

class ShowShortCompetition final : public UITriggerActionHandler {
public:
    bool HandleAction(ManageEntity* trigger, std::function<void()> onNext) override;
    static bool NeedShowInMeta();
    static bool NeedShowInCore();
    /// The start popup for a new race, the board for a running or finished one.
    static bool ShowWindowShort(std::function<void()> onClose);
};

void RegisterShortCompetitionScreens(ScreenFactoryRegistry& registry);

}  // namespace qb
