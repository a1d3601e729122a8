/*
 * Runs the race's windows: a start popup, a board that turns into the result, and a trigger that
 * picks between them by the race's state. Starting leads from the popup through the rules, if they
 * have not been read, to the gift and then the board. The caller's continuation travels along this
 * path, taken off one window before the next gets it, so that an early close does not run it too
 * soon. Both controllers listen to the race's state while shown and stop when they hide. Claiming
 * a finished board gives the chest and moves the race to Closed.
 */
#include "events/competition/short_competition_screens.h"

#include <optional>
#include <vector>

#include "app/application/application_service.h"
#include "core/base/log.h"
#include "core/time/time_service.h"
#include "core/random/rand.h"
#include "core_game/popups/popup_kit.h"
#include "events/competition/competition.h"
#include "events/competition/competition_board.h"
#include "model/manage/services.h"
#include "model/profile/ProfileContext.h"
#include "model/root/Contexts.h"
#include "ui/framework/ui_frame.h"
#include "ui/goods/open_present.h"
#include "ui/widgets/decorations.h"
#include "ui/framework/ui_service.h"
#include "ui/widgets/panels_memento.h"
#include "ui/widgets/time_panel.h"
#include "platform/tween/tween.h"

namespace qb {

using namespace engine;
using namespace popup_kit;
using State = CompetitionStateComponent::eState;

namespace {

constexpr const char* kTag = "Competition";

ProfileContext& Profile() { return Contexts::sharedInstance().profile(); }
ProfileEntity* Race() { return Competition::ShortCompetitionEntity(Profile()); }

bool InCore() {
    IApplicationService* app = ServicesInstance::Application();
    // Searching backwards from position 0 can match at the very start alone, so this is a prefix
    // test. Without an application service the answer is false and HandleAction uses the meta
    // rule.
    return app && app->CurrentScene().rfind("DevoVariz", 0) == 0;
}

bool Open(const std::string& id, std::shared_ptr<IWindowProperties> props) {
    IUIService* ui = ServicesInstance::UI();
    IUIFrame* frame = ui ? ui->ui() : nullptr;
    // On failure nothing here runs the continuation held in `props`; the false tells the caller to
    // go on by itself.
    if (!frame || !frame->OpenWindow(id, std::move(props))) {
        Log::Error(kTag, id + " did not open");
        return false;
    }
    return true;
}

}  // namespace

// --- start popup ---------------------------------------------------------------------------

namespace {

/// Hands over the start gift, starts the race and, once the gift has been taken, opens its board
/// with `next` as the board's continuation. Without a gift the race waits and `next` runs.
void StartRaceWithGift(std::function<void()> next) {
    ProfileEntity* race = Race();
    std::shared_ptr<UIOpenPresentProperties> props = race ? RaceStartGift("short_comp_start") : nullptr;
    // Covers both a missing race and a missing gift. The state is left as it was, so the race can
    // be offered again.
    if (!props) {
        Log::Warning(kTag, "no start gift for the race; it does not start");
        if (next) next();
        return;
    }
    // Has to come before the gift closes: ShowWindowShort picks its window by state, and a race
    // still in NotActive would bring back the start popup instead of the board.
    race->ReplaceCompetitionState(State::Activate);
    props->OnClose([next] {
        // `next` goes in as a copy, so it is still at hand when no window opens and the chain has
        // to continue from here.
        if (!ShowShortCompetition::ShowWindowShort(next) && next) next();
    });
    IUIService* ui = ServicesInstance::UI();
    IUIFrame* frame = ui ? ui->ui() : nullptr;
    if (!frame || !frame->ShowPanel("OpenPresent", props)) {
        Log::Error(kTag, "the start gift could not be shown");
        // No window will close, so the callback set above is run by hand and the board still
        // opens.
        props->OnClose()();
    }
}

bool IsClosing(const State state) { return state == State::Closed || state == State::ToDelete; }

}  // namespace

void UIShortCompetitionStartController::AddListeners() {
    Bind(this, "Frame/CloseButton", [](UIShortCompetitionStartController& c) { c.UI_Close(); });
    Bind(this, "Frame/InfoButton", [](UIShortCompetitionStartController& c) { c.UI_ShowInfo(); });
    Bind(this, "Frame/StartButton", [](UIShortCompetitionStartController& c) { c.ActivateCompetition(); });
}

void UIShortCompetitionStartController::OnPropertiesSet() {
    // Properties can be set again without a hide in between; dropping the old subscription first
    // avoids a second listener or one left on an earlier race.
    StopListening();
    ProfileEntity* race = Race();
    if (race) {
        race->AddCompetitionStateListener(this);
        _listening = race;
    }
    // Being shown uses up ShowFirst. In NotActive the popup no longer comes up by itself, since
    // NeedShowInMeta does not ask for that state, and ActivateCompetition needs NotActive to start
    // the race.
    if (race && race->hasCompetitionState() && race->competitionState().value == State::ShowFirst)
        race->ReplaceCompetitionState(State::NotActive);
    Competition::SetTileToImage(race, FindText(gameObject(), "Frame/Item"));
    const IShortCompetitionCommonSettings* settings = CompetitionSettingsStore::Short();
    if (Text* t = FindText(gameObject(), "Frame/Players"))
        t->text(CompetitionText("competition.short.players") + " " +
                std::to_string(settings ? settings->PlayersCount() : 0));
    if (Text* t = FindText(gameObject(), "Frame/Length"))
        t->text(CompetitionText("competition.short.length") + " " +
                std::to_string(settings ? settings->LengthInMinutes() : 0) + " " + CompetitionText("competition.short.minutes"));
}

void UIShortCompetitionStartController::StopListening() {
    // The entity may have been disabled or have lost its listeners in the meantime, so both are
    // checked before the removal. Calling this twice does no harm, as the second call finds null.
    if (_listening && _listening->isEnabled() && _listening->hasCompetitionStateListener())
        _listening->RemoveCompetitionStateListener(this);
    _listening = nullptr;
}

void UIShortCompetitionStartController::WhileHiding() { StopListening(); }

UIShortCompetitionStartController::~UIShortCompetitionStartController() { StopListening(); }

void UIShortCompetitionStartController::OnCompetitionState(ProfileEntity* entity, const State& state) {
    // The race went away under the popup: nothing is left to start.
    if (entity == _listening && IsClosing(state)) {
        StopListening();
        UI_Close();
    }
}

void UIShortCompetitionStartController::ShowInfo(std::function<void()> onClose) {
    // Remembered so that ActivateCompetition does not put the rules in the way a second time.
    _infoShowed = true;
    ShowCompetitionInfo(eCompetitionType::Short, std::move(onClose));
}

void UIShortCompetitionStartController::ActivateCompetition() {
    ProfileEntity* race = Race();
    // Decided before the popup closes and carried into the callback. If the race cannot start, the
    // continuation stays in the properties and goes with the ordinary close.
    const bool starts = race && race->hasCompetitionState() && race->competitionState().value == State::NotActive;
    std::function<void()> next;
    if (starts) {
        // The continuation waits for the board the start leads to.
        if (auto props = CurrentProperties()) {
            next = props->OnClose();
            // Left in place, it would run as the popup closes, before the gift and the board have
            // been shown.
            props->OnClose(nullptr);
        }
    }
    // Registered before UI_Close so that the closing cannot be missed. If the rules were not
    // opened from this popup they come first, and the gift follows when they close.
    OnceAfterClosing(this, [starts, next](UIShortCompetitionStartController& c) {
        if (!starts) return;
        if (c.infoShowed()) StartRaceWithGift(next);
        else c.ShowInfo([next] { StartRaceWithGift(next); });
    });
    UI_Close();
}

void UIShortCompetitionStartController::UI_ShowInfo() {
    // The rules this popup shows count as read for its start.
    _infoShowed = true;
    ShowRulesInPlaceOf(*this, eCompetitionType::Short, "ShortCompetitionStartPopup");
}

// --- short board ---------------------------------------------------------------------------

void UIShortCompetitionBoardController::AddListeners() {
    Bind(this, "Frame/CloseButton", [](UIShortCompetitionBoardController& c) { c.UI_Close(); });
    Bind(this, "Frame/ClaimButton", [](UIShortCompetitionBoardController& c) { c.UI_Close(); });
    Bind(this, "Frame/InfoButton", [](UIShortCompetitionBoardController& c) { c.UI_ShowInfo(); });
}

void UIShortCompetitionBoardController::CancelClose() {
    // Works with no timer pending. Without a time service there is nothing to remove it from, and
    // the handle alone is dropped.
    if (_closeTimer)
        if (ITimeService* time = ServicesInstance::Time()) time->RemoveTimer(_closeTimer);
    _closeTimer.reset();
}

void UIShortCompetitionBoardController::OnPropertiesSet() {
    // A close still pending from the last showing must not end this one.
    CancelClose();
    StopListening();
    competitionEntity = Race();
    if (competitionEntity) competitionEntity->AddCompetitionStateListener(this);
    // Skipped while a memento from an earlier call is still held, so that the first one is kept
    // for ShowMapPanels.
    if (!_panels) _panels = HideMapPanels();
    ProfileEntity* race = competitionEntity;
    tween::Tweens::Kill(this, true);
    ProfileEntity* player = Competition::CurPlayer(Profile(), eCompetitionType::Short);
    // The place last shown is read before the rows are filled and the current rank after it, so
    // that the move has both ends. -1 stands for no recorded place, and the move then starts and
    // ends at the current rank.
    const int shownRank = player && player->hasPlayerPrevRank() ? player->playerPrevRank().value : -1;
    const int gained = race && race->hasCompetitionShowItems() ? race->competitionShowItems().value : 0;
    FillCompetitionRows(gameObject(), eCompetitionType::Short, CompetitionSettingsStore::Short());
    // The strip takes the same component, so whichever of the two draws first shows the gain and
    // the other finds none.
    if (race && race->hasCompetitionShowItems()) race->RemoveCompetitionShowItems();
    const int rank = player && player->hasPlayerRank() ? player->playerRank().value : 0;
    PlayCompetitionMove(gameObject(), this, eCompetitionType::Short, shownRank < 0 ? rank : shownRank, rank, gained);
    Competition::SetTileToImage(race, FindText(gameObject(), "Frame/Main/Picture"));
    if (Transform* t = gameObject()->transform()->Find("Frame/Main/Time"))
        if (auto* timer = t->gameObject()->GetComponent<TimePanel>())
            if (race && race->hasEndTime()) timer->SetValue(race->endTime().value);
    // Covers a race that had finished before the board opened; OnCompetitionState covers one that
    // finishes while it is open.
    HandleFinished();
}

// Switches the board between its running and its finished layout. It can be called repeatedly,
// because each part is set either way and not just turned on.
void UIShortCompetitionBoardController::HandleFinished() {
    ProfileEntity* race = competitionEntity;
    const bool finished = race && race->hasCompetitionState() && race->competitionState().value == State::Finished;
    SetActive(gameObject(), "Frame/Main", !finished);
    SetActive(gameObject(), "Frame/InfoButton", !finished);
    SetActive(gameObject(), "Frame/Stats", finished);
    SetActive(gameObject(), "Frame/ClaimButton", finished);
    if (!finished) return;
    ProfileEntity* me = Competition::CurPlayer(Profile(), eCompetitionType::Short);
    const int rank = me && me->hasPlayerRank() ? me->playerRank().value : 0;
    const IShortCompetitionCommonSettings* settings = CompetitionSettingsStore::Short();
    // Ranks are 0-based and the first key above the rank decides. With keys 1 and 3, rank 0 gets
    // the first chest, ranks 1 and 2 the second, and rank 3 matches neither.
    const PresentType chest = settings ? settings->GetChestByRank(rank) : PresentType::None;
    // A win needs a chest for the rank and a reward behind that chest. UI_Close repeats this
    // lookup when it hands out the goods, so the two have to stay in step or the label would
    // promise something else.
    const bool won = chest != PresentType::None && Competition::GetRewardByChestType(*race, chest).has_value();
    if (Text* place = FindText(gameObject(), "Frame/Stats/Place/Number")) place->text(std::to_string(rank + 1));
    SetActive(gameObject(), "Frame/Stats/Chest", won);
    SetActive(gameObject(), "Frame/Stats/Cat", !won);
    if (won)
        if (Transform* t = gameObject()->transform()->Find("Frame/Stats/Chest/Figure"))
            if (auto* figure = t->gameObject()->GetComponent<ChestWithShadow>()) figure->SetChest(chest);
    if (Text* label = FindText(gameObject(), "Frame/ClaimButton/Label"))
        label->text(CompetitionText(won ? "competition.short.claim" : "competition.short.continue"));
    if (Text* result = FindText(gameObject(), "Frame/Stats/Text"))
        result->text(CompetitionText(won ? "competition.short.result.chest" : "competition.short.result.none"));
}

// Both the close and the claim button end here, so leaving a finished board by either one gives
// the reward. A race that is missing or not finished takes the plain close.
void UIShortCompetitionBoardController::UI_Close() {
    // Kept in a local, because moving the race to Closed can reach OnCompetitionState, which
    // clears competitionEntity.
    ProfileEntity* race = competitionEntity;
    if (!race || !race->hasCompetitionState() || race->competitionState().value != State::Finished) {
        WindowController::UI_Close();
        return;
    }
    ProfileEntity* me = Competition::CurPlayer(Profile(), eCompetitionType::Short);
    const int rank = me && me->hasPlayerRank() ? me->playerRank().value : 0;
    const IShortCompetitionCommonSettings* settings = CompetitionSettingsStore::Short();
    const PresentType chest = settings ? settings->GetChestByRank(rank) : PresentType::None;
    auto goods = chest != PresentType::None ? Competition::GetRewardByChestType(*race, chest) : std::nullopt;
    if (!goods) {
        // The race is closed even without a prize; otherwise it would stay Finished and the
        // trigger would open the board again.
        race->ReplaceCompetitionState(State::Closed);
        WindowController::UI_Close();
        return;
    }
    // Brings the map panels back now, ahead of the board's delayed close.
    ShowMapPanels(_panels);
    std::vector<std::shared_ptr<IWithGoodsItem>> list;
    for (const WithGoodsItem& g : *goods) list.push_back(std::make_shared<WithGoodsItem>(g));
    // The goods become reward entities here, before the chest window is opened, and the window
    // receives them ready made.
    std::vector<ProfileEntity*> rewards = IWithGoodsItemListExtensions::ToProfileEntityRewardList(Profile(), list, "big_competition", true);
    auto present = std::make_shared<UIOpenPresentProperties>();
    // The chest flies from the player's row, which then stands empty.
    ChestWithShadow* rowChest = nullptr;
    // Rows are named by 0-based rank, so rank 0 is "Row0". If the row or its chest figure is
    // missing, the present is added without a place to fly from.
    if (Transform* row = gameObject()->transform()->Find("Frame/Rows/Row" + std::to_string(rank)))
        rowChest = row->gameObject()->GetComponentInChildren<ChestWithShadow>();
    if (rowChest && rowChest->chest()) {
        // The figure's transform is handed over before the figure is hidden. The rewards are
        // moved, so just one of the two branches may use them.
        present->AddPresent(chest, rowChest->chest()->transform(), std::move(rewards));
        rowChest->Hide();
    } else {
        present->AddPresent(chest, std::move(rewards));
    }
    // The continuation waits for the chest window instead of the board.
    std::shared_ptr<IScreenProperties> props = CurrentProperties();
    if (props) {
        present->OnClose(props->OnClose());
        // Cleared here, or the board's own close would run the continuation as well.
        props->OnClose(nullptr);
    }
    // From now on UI_Close takes the plain path, so another tap while the board is still up cannot
    // give the chest twice.
    race->ReplaceCompetitionState(State::Closed);
    IUIService* ui = ServicesInstance::UI();
    IUIFrame* frame = ui ? ui->ui() : nullptr;
    if (!frame || !frame->ShowPanel("OpenPresent", present)) {
        Log::Error(kTag, "the chest window could not be shown");
        // The board's properties no longer hold the continuation, so it has to be run here or the
        // caller's chain would stop.
        if (present->OnClose()) present->OnClose()();
        WindowController::UI_Close();
        return;
    }
    ITimeService* time = ServicesInstance::Time();
    if (!time) {
        WindowController::UI_Close();
        return;
    }
    // Keeps at most one delayed close pending.
    CancelClose();
    // The timer can outlive the board; through the handle a destroyed board is seen as null and
    // left alone.
    Handle<UIShortCompetitionBoardController> self(this);
    _closeTimer = time->StartTimer(TimeSpan::FromSeconds(kCloseDelay), [self] {
        if (UIShortCompetitionBoardController* c = self.get()) {
            c->_closeTimer.reset();
            // The board may have been hidden some other way by then. The qualified call goes
            // straight to the base close, past the claim logic above.
            if (c->IsVisible()) c->WindowController::UI_Close();
        }
    });
}

void UIShortCompetitionBoardController::UI_ShowInfo() {
    ShowRulesInPlaceOf(*this, eCompetitionType::Short, "ShortCompetitionBoard");
}

void UIShortCompetitionBoardController::StopListening() {
    if (competitionEntity && competitionEntity->isEnabled() && competitionEntity->hasCompetitionStateListener())
        competitionEntity->RemoveCompetitionStateListener(this);
    // From here on UI_Close and HandleFinished see no race, which means a plain close and the
    // running layout.
    competitionEntity = nullptr;
}

void UIShortCompetitionBoardController::OnCompetitionState(ProfileEntity* entity, const State& state) {
    if (entity != competitionEntity) return;
    if (IsClosing(state)) {
        // Unlike the start popup, the board stays open here: UI_Close sets Closed itself and still
        // has the chest window to show after that.
        StopListening();
        return;
    }
    // A race that ends while its board is open turns the board into its result.
    if (state == State::Finished) HandleFinished();
}

void UIShortCompetitionBoardController::WhileHiding() {
    // A move cut short ends where it was going: the rows' order is the next opening's.
    tween::Tweens::Kill(this, true);
    // A timer left running would fire into a later showing.
    CancelClose();
    StopListening();
    ShowMapPanels(_panels);
}

UIShortCompetitionBoardController::~UIShortCompetitionBoardController() {
    tween::Tweens::Kill(this);
    StopListening();
    CancelClose();
}

// --- trigger action --------------------------------------------------------------------------

bool ShowShortCompetition::NeedShowInCore() {
    ProfileEntity* race = Race();
    // Inside the core scene a finished race is the one thing that opens a window; a new offer
    // waits for the meta.
    return race && race->hasCompetitionState() && race->competitionState().value == State::Finished;
}

bool ShowShortCompetition::NeedShowInMeta() {
    ProfileEntity* race = Race();
    if (!race || !race->hasCompetitionState()) return false;
    const State state = race->competitionState().value;
    // NotActive is left out, so an offer that has been seen once does not come up by itself again.
    return state == State::ShowFirst || state == State::Finished;
}

// Answers whether a window opened. On false `onClose` has not been run, and the caller has to
// carry on itself.
bool ShowShortCompetition::ShowWindowShort(std::function<void()> onClose) {
    ProfileEntity* race = Race();
    if (!race || !race->hasCompetitionState()) return false;
    switch (race->competitionState().value) {
        case State::ShowFirst:
        case State::NotActive: {
            auto props = std::make_shared<UIShortCompetitionStartProperties>();
            props->onClose = std::move(onClose);
            return Open("ShortCompetitionStartPopup", props);
        }
        case State::Activate:
        case State::Active:
        case State::Finished: {
            auto props = std::make_shared<UIShortCompetitionBoardProperties>();
            props->onClose = std::move(onClose);
            return Open("ShortCompetitionBoard", props);
        }
        // Closed and ToDelete land here: such a race has no window any more.
        default: return false;
    }
}

bool ShowShortCompetition::HandleAction(ManageEntity*, std::function<void()> onNext) {
    const bool need = InCore() ? NeedShowInCore() : NeedShowInMeta();
    // When nothing is needed `onNext` is neither stored nor run, and the false reports that.
    // Otherwise it travels with the window.
    return need && ShowWindowShort(std::move(onNext));
}

// --- the screens -----------------------------------------------------------------------------

namespace {

// The names given here are the paths the controller binds and fills, such as "Frame/StartButton"
// and "Frame/Item". "Players" and "Length" start empty and get their text from the settings at
// each showing.
IUIScreenController* BuildStart(const ScreenSpec& s, Transform* p) {
    RectTransform* root = ui::StretchRect(s.id + "(Clone)", p);
    RectTransform* frame = Frame(root, {900.f, 1100.f}, CompetitionText("competition.short.title"), true);
    Line(frame, "Picture", 250.f, 200.f, "🏁", 150.f);
    // What the race collects, at the flag's foot.
    ui::AddLabel(ui::AnchoredRect("Item", frame, {0.5f, 0.5f}, {120.f, 190.f}, {90.f, 90.f}), "★", 72.f,
                 Color::FromHex(0xF2B705));
    Line(frame, "Text", 50.f, 180.f, CompetitionText("competition.short.text"), 50.f);
    Line(frame, "Players", -110.f, 70.f, "", 46.f);
    Line(frame, "Length", -180.f, 70.f, "", 46.f);
    Action(frame, "StartButton", {0.f, 130.f}, {560.f, 150.f}, kGreen, CompetitionText("competition.short.start"));
    BuildInfoButton(frame);
    return Finish<UIShortCompetitionStartController>(root, s);
}

// "Main" and "Stats" overlap near the top of the frame; HandleFinished shows the first while the
// race runs and the second once it has finished.
IUIScreenController* BuildShortBoard(const ScreenSpec& s, Transform* p) {
    RectTransform* root = ui::StretchRect(s.id + "(Clone)", p);
    RectTransform* frame = Frame(root, {1000.f, 1250.f}, CompetitionText("competition.short.title"), true);
    // While the race runs: its item and the time left.
    RectTransform* main = ui::AnchoredRect("Main", frame, {0.5f, 1.f}, {0.f, -215.f}, {800.f, 80.f});
    ui::AddLabel(ui::AnchoredRect("Picture", main, {0.f, 0.5f}, {60.f, 0.f}, {90.f, 80.f}), "★", 64.f,
                 Color::FromHex(0xF2B705));
    RectTransform* time = ui::AnchoredRect("Time", main, {0.5f, 0.5f}, {40.f, 0.f}, {680.f, 70.f});
    ui::AddLabel(time, "", 48.f, kInk);
    time->gameObject()->AddComponent<TimePanel>();
    // Once it has finished: the place and the chest won, or the cat when there is none.
    RectTransform* stats = ui::AnchoredRect("Stats", frame, {0.5f, 1.f}, {0.f, -228.f}, {900.f, 110.f});
    RectTransform* place = ui::AnchoredRect("Place", stats, {0.f, 0.5f}, {110.f, 0.f}, {200.f, 106.f});
    ui::AddLabel(ui::AnchoredRect("Caption", place, {0.5f, 1.f}, {0.f, -18.f}, {200.f, 36.f}),
                 CompetitionText("competition.short.place"), 28.f, kInk);
    Text* number = ui::AddLabel(ui::AnchoredRect("Number", place, {0.5f, 0.f}, {0.f, 38.f}, {200.f, 76.f}), "", 64.f, kInk);
    number->alignment(TextAnchor::MiddleCenter);
    Text* text = ui::AddLabel(ui::AnchoredRect("Text", stats, {0.5f, 0.5f}, {0.f, 0.f}, {460.f, 110.f}), "", 36.f, kInk);
    text->alignment(TextAnchor::MiddleCenter);
    RectTransform* chest = ui::AnchoredRect("Chest", stats, {1.f, 0.5f}, {-100.f, 0.f}, {120.f, 110.f});
    BuildChestFigure(chest, "Figure", {0.f, 0.f}, 100.f);
    // Stands in the same spot as the chest, and `won` decides which of the two is seen.
    ui::AddLabel(ui::AnchoredRect("Cat", stats, {1.f, 0.5f}, {-100.f, 0.f}, {120.f, 110.f}), "😺", 84.f, Color::white());
    BuildCompetitionRows(frame, UIShortCompetitionBoardController::kRows, -330.f, root);
    // The label is a starting text; HandleFinished changes it to "continue" when there is no chest
    // to claim.
    Action(frame, "ClaimButton", {0.f, 100.f}, {520.f, 130.f}, kGreen, CompetitionText("competition.short.claim"));
    BuildInfoButton(frame);
    return Finish<UIShortCompetitionBoardController>(root, s);
}

}  // namespace

void RegisterShortCompetitionScreens(ScreenFactoryRegistry& registry) {
    // These ids have to match the ones ShowWindowShort opens.
    registry.Register("ShortCompetitionStartPopup", [](const ScreenSpec& s, Transform* p) { return BuildStart(s, p); });
    registry.Register("ShortCompetitionBoard", [](const ScreenSpec& s, Transform* p) { return BuildShortBoard(s, p); });
}

}  // namespace qb
