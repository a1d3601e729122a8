#pragma once
// The battle-pass screen ("BattlePassScreen"): the keys bar with the current stage, one row per
// stage with its base and gold reward cells, the diamond bank below the last stage, the gold-pass
// button and the season's countdown; the buy window of the gold pass ("BattlePassBuy"); and the
// trigger action that shows the pass after a win or on the map.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ids/product_id.h"
#include "core/values/date_time.h"
#include "platform/engine/component.h"
#include "platform/engine/ui/graphic.h"
#include "ui/widgets/time_panel.h"
#include "model/profile/ProfileComponents.h"
#include "ui/framework/screen_controller.h"
#include "ui/framework/screen_properties.h"
#include "ui/triggers/trigger_handlers.h"

namespace qb {

class PanelsMemento;
class TopPanelGoods;
class ToolTip;
class ProfileContext;
class ScreenFactoryRegistry;

class UIBattlePassScreenProperties : public PanelPropertiesExt {};
class UIBattlePassAboutProperties : public WindowPropertiesExt {
public:
    /// Opened by the trigger queue: continue leads to the screen.
    bool isPreview = false;
};
/// A panel above the screen (panels draw over every window).
class UIBattlePassBuyProperties : public PanelPropertiesExt {};
/// The pass's rules ("BattlePassInfo"), a panel above the screen as the buy window is.
class UIBattlePassInfoProperties : public PanelPropertiesExt {};

/// Buys the gold pass: starts the purchase of the product and reports whether it completed.
/// The store sets it; without one the purchase fails (logged).
using BattlePassPurchase = std::function<void(const ProductID& product, std::function<void(bool)> done)>;
void SetBattlePassPurchase(BattlePassPurchase purchase);

/// A reward cell's state.
enum class LotState { Locked = 0, Active = 1, Collected = 2 };

class UIBattlePassScreenController : public PanelController<UIBattlePassScreenProperties>,
                                     public IBattlePassTicketListener,
                                     public ICompetitionStateListener {
public:
    std::string TypeName() const override { return "UIBattlePassScreenController"; }
    ~UIBattlePassScreenController() override;
    /// Rows the screen holds.
    static constexpr int kRows = 20;

    void UI_Close();
    void UI_BattlePass_Buy();
    /// The info button: the pass's rules.
    void UI_BattlePass_Info();
    /// A tap on a reward cell: claims it when it is reached, not taken and usable.
    void OnClickLot(int stage, bool gold);
    void OnClickBankCollect();
    /// A tap on a stage's number: how to reach it, while it is not reached.
    void OnClickMiddle(int stage);
    void OnBattlePassTicket(ProfileEntity* entity, int amount) override;
    void OnCompetitionState(ProfileEntity* entity, const CompetitionStateComponent::eState& state) override;

    LotState StateOf(int stage, bool gold) const;
    /// The speech-bubble text ("battlepass" table) of a cell that cannot be taken; empty for one that can.
    static std::string TipFor(LotState state, bool gold, bool hasGold);
    /// The closing dialogue of a finished season for the keys the screen showed last.
    static std::string FinishDialogue(const BattlePassComponent& pass);
    /// Redraws the rows, keys bar, bank and buttons from the season.
    void Redraw();

protected:
    void AddListeners() override;
    void OnPropertiesSet() override;
    void WhileHiding() override;

private:
    void OnShown();
    /// The list's place at an opening: the bottom for a season's first look or past the last
    /// stage, else the stage the shown keys reach.
    void ScrollToOpeningStage();
    /// The opening's place again on its first frame, once the rows are laid out.
    void Update() override;
    bool _openingScrollPending = false;
    /// The season's first look: the list scrolls up from the bank, then the rules open.
    void PlayFirstScroll();
    ToolTip* Tip() const;
    LotState StateAt(int stage, bool gold, int keys) const;
    /// The scroll position that puts the stage's row in the middle of the view.
    float StageScrollPosition(int stage) const;
    /// The keys won since the last look count in from `shown` to `keys`, the stages they reach
    /// lighting up one after another while the list follows; answers how long it takes.
    float PlayNewKeys(int shown, int keys);
    void PopReachedStages(int before, int now);
    /// The keys bar plays from `shown` to `keys`; answers how long it takes.
    float PlayKeysBar(int shown, int keys);
    /// The keys bar drawn at once for a number of keys.
    void DrawKeysBar(int keys);
    /// The bank drawn at once for a number of keys.
    void DrawBank(int keys);
    /// After `pause` the bank plays from `shown` to `keys`: it unlocks when the last stage is
    /// reached, fills with the diamonds of the bank stages completed, and its collect button
    /// fades in once it is full; answers when it is done (0: nothing to play).
    float PlayBank(int shown, int keys, float pause);
    /// The bank taken: its bar and button fade out and the opened safe stays.
    void PlayBankCollected();
    /// A cell that can now be taken: after `pause` its claim label grows in over 0.3 s.
    void AnimationMakeItemEnable(int stage, bool gold, float pause);
    /// A claimed cell: its claim label shrinks away over 0.3 s, then its tick comes in over 0.3 s.
    void AnimationCollectItem(int stage, bool gold);
    engine::Transform* RowPart(int stage, const std::string& part) const;
    /// The current-stage line of a row, all there or gone.
    void SetLineVisible(int stage, bool visible);
    /// The way from a stage to the next, 0 (empty) to 1 (full).
    void SetSlider(int stage, float value);
    /// After `pause` the line of a row grows in or leaves over 0.4 s, from the left or the right.
    void AnimationLine(int stage, bool show, bool fromLeft, float pause);
    /// Stages from `from` to `to` fill one after another while the line moves across.
    void AnimateRows(int from, int to);
    /// A gold cell's lock flies off when the gold pass arrives.
    void FlyLock(int stage, float pause);
    void ShakeLock(int stage);
    void TryFinish();
    /// After the closing dialogue: what the season still owes in one chest, then it closes.
    void GiveFinishRewards();
    void CloseSeason();
    void StopListening();
    /// The top bar's countdown entry shows the season's end while the pass shows (when the bar is up).
    void ShowSeasonTimeOnTopPanel(DateTime end);
    ProfileContext& Profile() const;

    bool _shown = false;
    engine::Handle<TopPanelGoods> _topPanelTimer;
    bool _finishing = false;
    /// The rows' lines and sliders are played, not drawn.
    bool _rowsAnimating = false;
    /// The keys bar is played, not drawn.
    bool _barPlaying = false;
    /// The bank is played, not drawn.
    bool _bankPlaying = false;
    /// Cells whose tick is coming in (stage * 2 + gold); drawn when it has come.
    std::vector<int> _ticksComing;
    /// The gold pass has just come: the locks are left for their flight.
    bool _goldArriving = false;
    /// The keys the screen draws while new ones are played in; -1: the player's keys.
    int _drawnKeys = -1;
    /// The screen's close callback, set aside while the season's finish runs.
    std::function<void()> _afterFinish;
    /// The bars the screen changed while it shows: the map's bars hidden, the core's top bar shown.
    std::shared_ptr<PanelsMemento> _bars;
    ProfileEntity* _ticketListener = nullptr;
    ProfileEntity* _stateListener = nullptr;
};

class UIBattlePassBuyController : public PanelController<UIBattlePassBuyProperties>, public IBattlePassTicketListener {
public:
    void UI_Close();
    std::string TypeName() const override { return "UIBattlePassBuyController"; }
    ~UIBattlePassBuyController() override;
    void UI_Buy();
    void OnBattlePassTicket(ProfileEntity* entity, int amount) override;

protected:
    void AddListeners() override;
    void OnPropertiesSet() override;
    void WhileHiding() override;

private:
    void StopListening();
    ProfileEntity* _ticketListener = nullptr;
};

/// The rules of the pass: its points pop in one after another.
class UIBattlePassInfoController : public PanelController<UIBattlePassInfoProperties> {
public:
    static constexpr int kItems = 3;
    std::string TypeName() const override { return "UIBattlePassInfoController"; }
    ~UIBattlePassInfoController() override;
    void UI_Close();

protected:
    void AddListeners() override;
    void OnPropertiesSet() override;
};

/// Opens the rules of the pass above whatever shows.
bool ShowBattlePassInfo();

/// A new season's first window: it makes the season active; continue shows the screen, which
/// takes the window's close callback along, so the queue goes on when the screen has closed.
class UIBattlePassAboutController : public WindowController<UIBattlePassAboutProperties> {
public:
    std::string TypeName() const override { return "UIBattlePassAboutController"; }
    void UI_Continue();

protected:
    void AddListeners() override;
    void OnPropertiesSet() override;
};

/// The trigger action: on the map a new, finished or newly advanced season; in the core scene
/// only a season whose keys reached a new stage.
class ShowBattlePass : public UITriggerActionHandler {
public:
    explicit ShowBattlePass(Contexts* contexts = nullptr,
                            std::function<std::string()> currentScene = nullptr);
    bool HandleAction(ManageEntity* trigger, std::function<void()> onNext) override;
    bool NeedShowInMeta();

private:
    std::function<std::string()> _currentScene;
};

/// The map's battle-pass button: shown while a season runs or waits for its finish, with a badge
/// counting the rewards ready to take and the season's countdown; a press shows the screen.
class BattlepassButtonBehaviour : public engine::Behaviour {
public:
    void Update() override;
    void UI_BattlePass_Click();
    /// Redraws from the season now.
    void UpdateIcon();
    std::string TypeName() const override { return "BattlepassButtonBehaviour"; }

    engine::Handle<engine::GameObject> _button;
    engine::Handle<engine::GameObject> _infoObj;
    engine::Handle<engine::Text> _infoLbl;
    engine::Handle<TimePanel> _timer;

private:
    int _shownCount = -1;
    bool _shown = false;
    DateTime _end;
};

/// The screens, and the map's top-left panel holding the battle-pass button.
void RegisterBattlePassScreens(ScreenFactoryRegistry& registry);

}  // namespace qb
