#pragma once
// The long competition's board ("CompetitionBoard"): every player in rank order with place,
// name, score and the chest the place wins, the time left, and the result once it has ended.
// ShowCompetition and ShowShortCompetition decide when the trigger queue shows a competition.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/time/timer.h"
#include "events/competition/competition_item.h"
#include "platform/engine/math.h"
#include "model/profile/ProfileComponents.h"
#include "model/types/profile_competition_type.h"
#include "ui/framework/screen_controller.h"
#include "ui/triggers/trigger_handlers.h"

namespace qb {

class ChestWithShadow;
class UIOpenPresentProperties;
class ICompetitionKindSettings;
class PanelsMemento;
class ProfileEntity;
class ScreenFactoryRegistry;
namespace engine {
class GameObject;
class RectTransform;
class Transform;
}  // namespace engine

class UICompetitionBoardProperties : public WindowPropertiesExt {};

class UICompetitionBoardController : public WindowController<UICompetitionBoardProperties>,
                                     public ICompetitionStateListener {
public:
    static constexpr int kRows = 15;
    /// The frame's height on a screen no taller than 3:2; taller screens get a taller board.
    static constexpr float kMinHeight = 1200.f;
    static float BoardHeight(int screenWidth, int screenHeight);
    /// The list's scroll position (1 = top) that centres the row of `rank`.
    float GetPlayersPosition(int rank) const;
    ~UICompetitionBoardController() override;
    std::string TypeName() const override { return "UICompetitionBoardController"; }

    /// Fills the rows from the competition: rank order, the real player's row marked.
    void PopulatePlayers();
    /// The chest of the player's place: handed over and the competition Closed (a finished one).
    void OnCloseRequested();
    /// The rules in the board's place; the board comes back when they close.
    void UI_ShowInfo();
    void OnCompetitionState(ProfileEntity* entity, const CompetitionStateComponent::eState& state) override;
    /// Seconds of the rows' move from the previous place to `cur`, with its start delay.
    static float MoveSeconds(int prev, int cur) { return 0.4f + 0.15f * static_cast<float>(prev > cur ? prev - cur : cur - prev); }

protected:
    void AddListeners() override;
    void OnPropertiesSet() override;
    void WhileHiding() override;


private:
    void StopListening();
    void SizeBoard();
    void CloseWithDelay(float seconds);
    /// A finished competition without a chest: once the board has gone the lose dialogue plays,
    /// then the competition is Closed and the board's continuation runs.
    void CloseLost();
    ProfileEntity* _competition = nullptr;
    std::shared_ptr<ITimer> _closeTimer;
    /// The map's edge panels, hidden while the board shows on the map.
    std::shared_ptr<PanelsMemento> _panels;
    bool _lost = false;
};

class UICompetitionInfoProperties : public WindowPropertiesExt {
public:
    /// An entry of the "competition" table: the contest's name.
    std::string Caption;
    eCompetitionType Type = eCompetitionType::Long;
    /// Shows the tip that the race's start gift brings endless hearts.
    bool ShowEndlessHearts = false;
    ProfileEntity* CompetitionEntity = nullptr;
};

/// The rules of a contest ("CompetitionInfo"), opened from its boards.
class UICompetitionInfoController : public WindowController<UICompetitionInfoProperties> {
public:
    std::string TypeName() const override { return "UICompetitionInfoController"; }

protected:
    void AddListeners() override;
    void OnPropertiesSet() override;
    void WhileHiding() override;

private:
    void PopIn();
};

/// The race's start gift, its goods granted with `source` (paid when the chest window shows
/// them); null when no gift is configured.
std::shared_ptr<UIOpenPresentProperties> RaceStartGift(const std::string& source);
/// Closes `window` for the contest's rules and opens it again as it was (its continuation kept)
/// once they have closed.
void ShowRulesInPlaceOf(IUIScreenController& window, eCompetitionType type, const std::string& windowId);
/// Opens the rules of the contest of `type`; `onClose` runs when they have closed.
bool ShowCompetitionInfo(eCompetitionType type, std::function<void()> onClose = {});

class UICompetitionGetItemsProperties : public WindowPropertiesExt {};

/// The items a won level added to the contest ("CompetitionGetItems"); closes itself.
class UICompetitionGetItemsController : public WindowController<UICompetitionGetItemsProperties> {
public:
    ~UICompetitionGetItemsController() override;
    std::string TypeName() const override { return "UICompetitionGetItemsController"; }
    int shown() const { return _shown; }

protected:
    void OnPropertiesSet() override;
    void WhileHiding() override;

private:
    int _shown = 0;
    std::shared_ptr<ITimer> _closeTimer;
};

/// Trigger action of the long competition.
class ShowCompetition final : public UITriggerActionHandler {
public:
    bool HandleAction(ManageEntity* trigger, std::function<void()> onNext) override;
    static bool NeedShowInMeta();
    static bool NeedShowInCore();
    static bool NeedShowReceivedItems();
    /// Opens the board for the competition's state; false when it has none to show.
    static bool ShowWindowLong(std::function<void()> onClose);
    /// Opens "CompetitionGetItems" with the close action.
    static bool ShowGetItems(std::function<void()> onClose);
};

void RegisterCompetitionScreens(ScreenFactoryRegistry& registry);

// Shared by the boards of both kinds.
/// The "?" button at the frame's top left ("Frame/InfoButton").
void BuildInfoButton(engine::RectTransform* frame);
/// A chest on its shadow, `size` pixels square, hidden until it is given a chest.
ChestWithShadow* BuildChestFigure(engine::RectTransform* parent, const std::string& name, engine::Vector2 position,
                                  float size, engine::Vector2 anchor = {0.5f, 0.5f});
/// `count` rows ("Rows/Row<i>", each a CompetitionItem: Place, Avatar, Name, Score, Chest) under
/// `parent`, `height` high, the first row's centre `firstRowY` below its top. With `tipParent`
/// the chests' bubble is built there and the rows show their chest's contents in it.
engine::RectTransform* BuildCompetitionRows(engine::RectTransform* parent, int count, float firstRowY,
                                            engine::RectTransform* tipParent = nullptr, float height = 0.f);
/// A board's rows: "Frame/List/Rows" (scrolled) or "Frame/Rows".
engine::Transform* CompetitionRows(engine::GameObject* screen);
/// The scroll position (1 = top) that centres the row of `rank` in the list's view; none when
/// the rows are not scrolled or all fit.
std::optional<float> CompetitionScrollPosition(engine::Transform* rows, int rank);
/// The list scrolled at once to the row of `rank`.
void ScrollCompetitionRowsTo(engine::Transform* rows, int rank);
/// The players of the kind in rank order; the real player's shown place catches up.
void FillCompetitionRows(engine::GameObject* screen, eCompetitionType type, const ICompetitionKindSettings* settings,
                         const UICompetitionBoardData& data = UICompetitionBoardData::Default());
/// The chest of the real player's place, granted with `source` and opened in "OpenPresent",
/// which runs `onClose` when it goes; false without a chest (`onClose` left to the caller).
/// With `from`, the chest flies out of that figure, which is hidden.
bool PayCompetitionChest(ProfileEntity& competition, const ICompetitionKindSettings* settings, const std::string& source,
                         std::function<void()> onClose = {}, ChestWithShadow* from = nullptr);
/// A finished competition's board closes: the chest handed over with the board's continuation,
/// then the competition Closed.
void CloseFinishedCompetition(IUIScreenController& board, ProfileEntity& competition,
                              const ICompetitionKindSettings* settings, const std::string& source);
/// On a board's rows ("Frame/Rows", in current order): the stars of the last wins count into
/// the player's score, then its row slides from its previous place to `cur` while the rows it
/// passed move one place back. Tweens are kept under `target`. Answers how long it all takes.
float PlayCompetitionMove(engine::GameObject* screen, const void* target, eCompetitionType type, int prev, int cur,
                          int gained);
/// On the map, hides the edge panels ("TopPanel", "TopRightPanel", "TopLeftPanel", "BottomPanel")
/// for as long as the answer lives or until `Pop`; none in a level, where they are not shown.
std::shared_ptr<PanelsMemento> HideMapPanels();
/// Brings back what `HideMapPanels` hid and lets go of it.
void ShowMapPanels(std::shared_ptr<PanelsMemento>& hidden);
/// A player's name on the boards: "You" for the real player, the roster's name for a bot.
std::string CompetitionPlayerName(const std::string& rosterId);
/// An entry of the "competition" string table.
std::string CompetitionText(const std::string& key);

}  // namespace qb
