#pragma once
// The short competition's screens: the start popup ("ShortCompetitionStartPopup") that offers
// the race and its start gift, and the short board ("ShortCompetitionBoard") with the race's
// players, time and result. ShowShortCompetition is the trigger queue's action.
#include <functional>
#include <memory>
#include <string>

#include "core/time/timer.h"
#include "model/profile/ProfileComponents.h"
#include "ui/framework/screen_controller.h"
#include "ui/triggers/trigger_handlers.h"

namespace qb {

class PanelsMemento;
class ScreenFactoryRegistry;

class UIShortCompetitionStartProperties : public WindowPropertiesExt {};
class UIShortCompetitionBoardProperties : public WindowPropertiesExt {};

/// Offers a new race. Start shows the rules once, then hands over the start gift, starts the race
/// and opens its board when the gift has been taken; with no gift configured the race waits.
class UIShortCompetitionStartController : public WindowController<UIShortCompetitionStartProperties>,
                                          public ICompetitionStateListener {
public:
    ~UIShortCompetitionStartController() override;
    std::string TypeName() const override { return "UIShortCompetitionStartController"; }
    void ActivateCompetition();
    void UI_ShowInfo();
    /// The rules, then `onClose`.
    void ShowInfo(std::function<void()> onClose);
    bool infoShowed() const { return _infoShowed; }
    void OnCompetitionState(ProfileEntity* entity, const CompetitionStateComponent::eState& state) override;

protected:
    void AddListeners() override;
    void OnPropertiesSet() override;
    void WhileHiding() override;

private:
    void StopListening();
    bool _infoShowed = false;
    ProfileEntity* _listening = nullptr;
};

/// The race's players in rank order; once it has finished, the place and the chest it won (or the
/// cat for none), with a claim button that hands the chest over and closes the race.
class UIShortCompetitionBoardController : public WindowController<UIShortCompetitionBoardProperties>,
                                          public ICompetitionStateListener {
public:
    static constexpr int kRows = 8;
    /// Seconds the board stays behind the chest window before it goes.
    static constexpr float kCloseDelay = 0.25f;
    ~UIShortCompetitionBoardController() override;
    std::string TypeName() const override { return "UIShortCompetitionBoardController"; }
    /// Closes; a finished race hands over its chest first and becomes Closed.
    void UI_Close();
    void UI_ShowInfo();
    /// The running view or, for a finished race, the result view.
    void HandleFinished();
    void OnCompetitionState(ProfileEntity* entity, const CompetitionStateComponent::eState& state) override;

protected:
    void AddListeners() override;
    void OnPropertiesSet() override;
    void WhileHiding() override;

private:
    void StopListening();
    void CancelClose();
    std::shared_ptr<PanelsMemento> _panels;
    ProfileEntity* competitionEntity = nullptr;
    std::shared_ptr<ITimer> _closeTimer;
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
