#pragma once
// The developer's cheat panel ("CheatPanel"): one button per action on the current profile, the
// level, the core scene's debugging hooks and the debug views. Built only with QB_CHEATS; the
// F1 key opens it (InstallCheats). Two pages of buttons; the last place of each turns the page.
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/l10n/l10n.h"
#include "ui/framework/screen_controller.h"

namespace qb {

class WofSettingsSO;

class DevoVarizBehaviour;
class IUIFrame;
class ProfileEntity;
class ScreenFactoryRegistry;
namespace engine {
class GameObject;
class InputField;
}

class UICheatPanelProperties : public PanelProperties {
public:
    UICheatPanelProperties() : PanelProperties(PanelPriority::Prioritary) {}
};

class UICheatPanelController : public PanelController<UICheatPanelProperties> {
public:
    static constexpr const char* kScreenId = "CheatPanel";
    /// The amounts a cheat may set: hearts and levels outside them are clamped.
    static constexpr int kMaxHearts = 999;
    static constexpr int kMaxLevel = 99999;

    void UI_ZeroHearts();
    /// No lower bound in the action's terms; the amount is clamped at 0.
    void UI_SubHearts(int num);
    void UI_AddHearts(int num);
    void UI_AddImmortality(int num);
    void UI_ZeroStars();
    void UI_AddStars(int num);
    void UI_ZeroDiamonds();
    void UI_AddDiamonds(int num);
    void UI_ZeroStreak();
    void UI_AddStreak(int num);
    void UI_PrevLevel(int num) { IncrementLevel(-num); }
    void UI_NextLevel(int num) { IncrementLevel(num); }
    /// The typed number becomes the level (clamped); other text is ignored.
    void UI_SetLevel();
    void UI_HideUI();
    void UI_ShowUI();
    void UI_Close();
    void UI_NextMetaScene();
    /// Opens the mini-game test window on kMiniGameScene.
    void UI_MinigamePressed();
    /// The dialogue window on the game's first dialogue (the panel makes way for it).
    void UI_DebugDialogue();
    /// Two message boxes through the trigger queue, the second queued behind the first; the
    /// first one's OK is logged.
    void UI_MessageBox();
    /// Shows the ads cheats panel over this one.
    void UI_AdsCheat();
    /// Buys the next skin of every building the map shows but its last one.
    void UI_BuyAll();
    /// Records the bonus game of every building the map shows with a skin as played: one record
    /// per building and press, of its shown skin's game at the player's level.
    void UI_WinMinigames();
    /// The wheel of fortune with the developer's table; its prizes come from "cheat".
    void UI_ShowWheel();
    /// The wheel table imported from its spreadsheet (cheats/wheel_sheet_import.h), then spun.
    void UI_ImportWheel();
    /// Today's daily bonus taken back, and its window opened.
    void UI_ShowDailyBonus();
    /// Throws, for the crash reports: the engine's guards log it as any other failure.
    [[noreturn]] void UI_Crash();
    static constexpr const char* kMiniGameScene = "Match3-Mini";
    /// The weekly competition: start it now (in its window), win it, or let two hours pass.
    void UI_StartCompetition();
    void UI_WinCompetition();
    void UI_AdvanceCompetition();
    void UI_BattlePass_AddKey(int keysToAdd);
    void UI_BattlePass_Clear();
    /// Stores the short-offers switch of the tiered offer, shows it and tells that it comes
    /// with the next offer.
    void UI_ShortOffersModeToggle(bool on);
    static bool ShortOffersOn();
    /// Empties the piggy bank and ends its sale; nothing without a piggy.
    void UI_ZeroMoneybox();
    /// Adds to the piggy bank, one short of its limit at most, so that it never goes on sale by a
    /// cheat; logged and left alone when there is no piggy yet or it is already full.
    void UI_AddMoneybox(int num);
    void UI_TM_Cheat_Win(int stars);
    /// The core scene's robot play: the solver plays the level from where it stands (pressed
    /// again while it replays: stops it); the panel closes to let it be watched.
    void UI_TM_RobotPlay();
    /// The solver's next step writes its graph with its weighing and opens it.
    void UI_SolverGraph();
    /// The current level's structure copied into its stored form and rebuilt from it; its
    /// covering graph written as DOT text (the copy beside it) into the temporary folder's
    /// "zrdots", both files named in the log. The graph's path; empty without a level or on a
    /// failure, which is logged.
    std::string UI_LevelStructureDump();
    void UI_TM_Cheat_Space();
    /// Cheat_1 .. Cheat_5 of the core scene.
    void UI_TM_Cheat(int n);
    /// Presses the map's panel icon (its tasks button), then its play button, in one call: two
    /// presses that race each other.
    void UI_DebugMultiClick();
    static constexpr const char* kPanelIcon = "TasksButton";
    static constexpr const char* kPlayButton = "Play";
    /// Arrows over the core field for a few seconds: from the field's middle to every tile that
    /// takes a tap now.
    void UI_DebugArrows();
    /// Puts the mouse camera (TestCameraController) on the main camera, or takes it off.
    void UI_MouseCamera();
    /// The core scene's score counters show their text while `active` or while forced on
    /// (after "show UI"); taps on the field are ignored while `active`.
    void Show_TMScoreCounterText(bool active);
    /// Keeps the score counters' texts shown after the panel has hidden; one for all panels.
    static bool _tmScoreCounterForceShow;

    /// The page of buttons shown (0 or 1).
    void ShowPage(int page);
    int page() const { return _page; }
    /// The buttons of each page.
    std::vector<engine::Handle<engine::GameObject>> _pages[2];

    /// The typed level's field.
    engine::Handle<engine::InputField> _levelIndex;
    /// Whether each map panel was open when the UI was hidden; none when not recorded.
    std::optional<bool> _panelVisible_top, _panelVisible_bottom, _panelVisible_topRight, _panelVisible_topLeft;

    std::string TypeName() const override { return "UICheatPanelController"; }

protected:
    void AddListeners() override;
    void OnPropertiesSet() override;
    void WhileHiding() override;

private:
    /// A three-star win and a next-level intent for the level `n` steps on.
    void IncrementLevel(int n);
    /// Taps on the field are ignored while on; this panel holds at most one pushed zone, so
    /// the stack is even again once it has hidden.
    void BlockFieldTaps(bool block);
    /// The switch's label follows the stored preference.
    void RefreshShortOffersToggle();
    void Hide();
    /// The wheel of fortune with that table; its prizes come from "cheat".
    void ShowWheel(const WofSettingsSO& table);
    static DevoVarizBehaviour* Core();
    IUIFrame* Frame();
    ProfileEntity* Current() const;

    engine::Handle<DevoVarizBehaviour> _blocked;
    int _page = 0;
    /// Keeps the cheats button transparent from "hide UI" to "show UI".
    bool _cheatButtonForceHidden = false;
};

/// Registers "CheatPanel" and "CheatCorePanel" in place of their empty stand-ins.
void RegisterCheatScreens(ScreenFactoryRegistry& registry);
/// The text of the cheats' string table under `key`.
std::string CheatText(const std::string& key, const l10n::Args& args = {});

}  // namespace qb
