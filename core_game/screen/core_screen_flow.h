#pragma once
// What follows the end of a level on the core screen: on a win the level-win intent and the
// after-win sequence; on a loss the revive offers one after another and then the level-lost
// popup with replay and home. Windows are opened through `openWindow` (the UI frame in the
// game, a recorder in tests); without one the menus are skipped and logged.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core_game/flow/level_flow_host.h"
#include "core_game/screen/core_level.h"
#include "platform/engine/object.h"

namespace qb::engine {
class Behaviour;
}

namespace qb {

class Contexts;
class IDevoVarizSettings;
class IWindowProperties;
class WindowProperties;
class IPanelProperties;

/// What decides the revive offers after a loss.
struct LevelFailedFacts {
    bool immortal = false;
    bool firstMoveDone = false;
    int winStreak = 0;
    int winStreakForGift = 3;
    bool hasShortCompetition = false;
    int competitionCollectedOnLevel = 0;
};

/// The screen ids of the offers, in the order they are shown.
std::vector<std::string> BuildLevelFailedQueue(const LevelFailedFacts& facts);

class CoreScreenFlow {
public:
    using OpenWindow = std::function<void(const std::string& id, std::shared_ptr<IWindowProperties> properties)>;
    using ShowPanel = std::function<void(const std::string& id, std::shared_ptr<IPanelProperties> properties)>;

    /// Every argument may be null; what is missing is skipped.
    CoreScreenFlow(ICoreLevel* field, Contexts* contexts, ILevelFlowHost* host, const IDevoVarizSettings* settings);
    /// Cancels a restart still waiting for its physics steps.
    ~CoreScreenFlow();
    CoreScreenFlow(const CoreScreenFlow&) = delete;
    CoreScreenFlow& operator=(const CoreScreenFlow&) = delete;

    OpenWindow openWindow;
    ShowPanel showPanel;
    /// "ContinueGameAfterFailed" and "RestartLevel" go back to the scene's driver.
    std::function<void(const std::string& command)> manage;
    /// Level-design mode ("--levelindex" given): a replay from the level-lost popup restarts at
    /// once, without the after-lose sequence. (The driver shows its cheat panel in place of the
    /// menus below when it can.)
    bool levelDesignMode = false;

    /// "LevelCompleteMenu".
    void LevelCompleteMenu();
    /// "LevelFailedMenu".
    void LevelFailedMenu();
    /// The level-lost step: the popup after a move, else straight back to the map.
    void ShowLevelLostPopup();
    /// The celebration panel of the after-win sequence; onCompleted runs when it is closed.
    bool ShowLevelWinPopup(std::function<void()> onCompleted);
    /// "PauseCorePopup" (nothing while it is the current window): continue, restart or home.
    /// Restart and home first run the warning chain: "LevelExitHeartPopup" when leaving costs a
    /// heart (after the first move, not immortal), then "LevelExitLoseWinstreak" (a streak of
    /// at least the gift size) or "LevelExitLoseWinstreakProgress" (a shorter one); then the
    /// level ends (finished gracefully, the level-lost intent) and the level-lost sequence runs
    /// before the restart (two physics steps later) or the switch to the map.
    void ShowPausePopup();

    /// "LevelAddSlotPopup" for the extra slot; answer(true) once paid or watched.
    void OpenAddSlotOffer(std::function<void(bool result)> answer);
    /// The core screens' factories in the UI's default registry.
    static void RegisterScreens();

    LevelFailedFacts FailedFacts() const;
    void LevelWinIntent();
    void NextLevelIntent();

private:
    void ShowNextFailed();
    void AfterLoseThen(std::function<void()> continuation, const std::string& reason);
    std::string MetaScene() const;
    /// The restart-level intent (through the host), else the driver's "RestartLevel".
    void RestartIntent();
    /// The pause popup's warnings, then exitAction.
    void WarningChain(std::function<void()> exitAction, bool heartLost);
    /// The win-streak step of the warning chain.
    void WarnWinStreak(std::function<void()> exitAction);
    /// An exit warning whose exit button runs onExit once it has closed.
    void OpenExitWarning(const std::string& id, std::function<void()> onExit);
    void RestartFromPause(bool heartLost);
    void LeaveFromPause(bool heartLost);
    /// The after-lose sequence of the trigger queue, then end; end at once when no heart is lost.
    void LevelLostSequence(std::function<void()> end, bool heartLost);
    /// Runs then after two physics steps, on an object of the flow's own; at once without an
    /// engine world to run it in.
    void AfterTwoPhysicsSteps(std::function<void()> then);
    /// openWindow, with the opening tied to this flow: it leaves the window queue unshown once
    /// the flow (the level) has gone.
    void Open(const std::string& id, const std::shared_ptr<WindowProperties>& properties);

    ICoreLevel* field_;
    Contexts* contexts_;
    ILevelFlowHost* host_;
    const IDevoVarizSettings* settings_;
    std::vector<std::string> failedQueue_;
    engine::Handle<engine::Behaviour> routines_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace qb
