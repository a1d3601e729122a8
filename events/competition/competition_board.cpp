/*
 * Drives the long contest's windows, with helpers that serve the short one too. HandleAction picks
 * a window by scene, state and rank change; the board then reads the player's previous rank and
 * gain, fills its rows and plays the move. Closing a finished contest goes through
 * OnCloseRequested, which opens the chest or plays the lost dialogue, after which the state
 * becomes Closed. The callback that resumes the caller travels as OnClose of the window's
 * properties and is handed from window to window, so whoever takes it over must also see that it
 * runs, and only once.
 */
#include "events/competition/competition_board.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <vector>

#include "app/application/application_service.h"
#include "core/base/log.h"
#include "core/random/rand.h"
#include "core/time/time_service.h"
#include "core_game/popups/popup_kit.h"
#include "events/competition/competition.h"
#include "events/competition/competition_item.h"
#include "model/manage/ManageContext.h"
#include "model/manage/services.h"
#include "model/profile/ProfileContext.h"
#include "model/root/Contexts.h"
#include "model/root/ContextsExtensions.h"
#include "platform/l10n/l10n.h"
#include "ui/framework/small_screens.h"
#include "ui/framework/ui_frame.h"
#include "ui/framework/ui_service.h"
#include "platform/engine/engine.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/scroll_rect.h"
#include "ui/goods/drop_effect.h"
#include "ui/goods/open_present.h"
#include "platform/tween/tween.h"
#include "ui/widgets/decorations.h"
#include "ui/widgets/image_from_uri.h"
#include "ui/widgets/panels_memento.h"
#include "ui/widgets/label_behaviour.h"
#include "ui/widgets/time_panel.h"
#include "ui/widgets/tooltip.h"

namespace qb {

using namespace engine;
using namespace popup_kit;
using State = CompetitionStateComponent::eState;

namespace {

constexpr const char* kTag = "Competition";
// The list starts under the title and the time.
constexpr float kListTop = 270.f;

// Without a localization the key itself is returned, so labels still get some text.
std::string Str(const std::string& key) {
    l10n::Localization* strings = ui::Strings();
    return strings ? strings->Get("competition", key) : key;
}

bool InCore() {
    IApplicationService* app = ServicesInstance::Application();
    // rfind with position 0 can match only at the start, which makes this a prefix test: every
    // scene whose name begins this way counts as a level. Without an application service the
    // answer is false and the map's rules apply.
    return app && app->CurrentScene().rfind("DevoVariz", 0) == 0;
}

ProfileContext& Profile() { return Contexts::sharedInstance().profile(); }

std::string DisplayName(const std::string& rosterId) {
    const IPlayersInfoSettings* roster = CompetitionSettingsStore::Players();
    // The player's own id is tested before the roster's answer is used, so it needs no roster
    // entry. An unknown id, or no roster at all, gives the general player name.
    if (rosterId == Competition::cSelfId) return Str("competition.you");
    std::optional<PlayerInfo> info = roster ? roster->GetPlayerInfo(rosterId) : std::nullopt;
    if (!info) return Str("competition.player");
    return info->Last.empty() ? info->First : info->First + " " + info->Last.substr(0, 1) + ".";
}

}  // namespace

// Tweens are stopped here without being completed, unlike in WhileHiding. The listener must come
// off the entity too, since it was registered as a plain pointer to this object.
UICompetitionBoardController::~UICompetitionBoardController() {
    tween::Tweens::Kill(this);
    StopListening();
    if (_closeTimer)
        if (ITimeService* time = ServicesInstance::Time()) time->RemoveTimer(_closeTimer);
}

void UICompetitionBoardController::AddListeners() {
    Bind(this, "Frame/CloseButton", [](UICompetitionBoardController& c) { c.OnCloseRequested(); });
    Bind(this, "Frame/InfoButton", [](UICompetitionBoardController& c) { c.UI_ShowInfo(); });
}

void UICompetitionBoardController::UI_ShowInfo() { ShowRulesInPlaceOf(*this, eCompetitionType::Long, "CompetitionBoard"); }

// Only builds the properties of the gift window; showing it is left to the caller. Null means that
// there is no gift, either for want of settings or because GetStartReward gave nothing, so the
// caller must test the result.
std::shared_ptr<UIOpenPresentProperties> RaceStartGift(const std::string& source) {
    const IShortCompetitionCommonSettings* settings = CompetitionSettingsStore::Short();
    if (!settings) return nullptr;
    // The shared generator has to be seeded before Rand::global() is used below; one that already
    // exists keeps its sequence.
    if (!Rand::HasGlobal()) Rand::InitState(Rand::NextSeed());
    auto gift = settings->GetStartReward(Rand::global());
    if (!gift) return nullptr;
    std::vector<std::shared_ptr<IWithGoodsItem>> list;
    for (const WithGoodsItem& g : *gift) list.push_back(std::make_shared<WithGoodsItem>(g));
    auto props = std::make_shared<UIOpenPresentProperties>();
    props->AddPresent(PresentType::Giftbox, IWithGoodsItemListExtensions::ToProfileEntityRewardList(Profile(), list, source, true));
    return props;
}

// Swaps the window's OnClose for the time the rules are open. The order is: window closes, rules
// open, rules close, the original OnClose is put back, the window opens again with the same
// properties. The caller's callback therefore waits until the window is closed for good. A window
// without properties is left open and nothing happens.
void ShowRulesInPlaceOf(IUIScreenController& window, eCompetitionType type, const std::string& windowId) {
    std::shared_ptr<IScreenProperties> props = window.CurrentProperties();
    if (!props) return;
    std::function<void()> aside = props->OnClose();
    // The window goes, the rules come; when they close, the window comes back as it was.
    props->OnClose([props, aside, type, windowId] {
        ShowCompetitionInfo(type, [props, aside, windowId] {
            // Must come before the window reopens: with the temporary handler still in place, the
            // next close would bring up the rules again. It also ends the reference the properties
            // hold to themselves through that handler.
            props->OnClose(aside);
            auto again = std::dynamic_pointer_cast<IWindowProperties>(props);
            IUIService* ui = ServicesInstance::UI();
            IUIFrame* frame = ui ? ui->ui() : nullptr;
            if (!again || !frame || !frame->OpenWindow(windowId, again)) {
                Log::Error(kTag, windowId + " did not open again");
                // The window is not coming back, so its callback runs now; otherwise whoever waits
                // for the window to close would wait forever.
                if (aside) aside();
            }
        });
    });
    // Comes last because closing triggers the handler installed above.
    window.CloseRequest().Invoke(&window);
}

// Scales with the screen's height-to-width ratio, with 1.5 as the ratio that gives exactly
// kMinHeight. A 1000 by 2000 screen has ratio 2 and gets 4/3 of kMinHeight; 1000 by 1200 would
// give less and is held at kMinHeight. Sizes of zero or below return early, which also avoids a
// division by zero.
float UICompetitionBoardController::BoardHeight(int screenWidth, int screenHeight) {
    if (screenWidth <= 0 || screenHeight <= 0) return kMinHeight;
    return std::max(kMinHeight, static_cast<float>(screenHeight) / static_cast<float>(screenWidth) * kMinHeight / 1.5f);
}

void UICompetitionBoardController::SizeBoard() {
    auto* frame = static_cast<RectTransform*>(gameObject()->transform()->Find("Frame"));
    Engine* engine = Engine::Current();
    if (!frame || !engine) return;
    const ScreenInfo screen = engine->screen();
    // Only the height follows the screen; the width set by BuildBoard is kept.
    frame->sizeDelta({frame->sizeDelta().x, BoardHeight(screen.width, screen.height)});
}

float UICompetitionBoardController::GetPlayersPosition(int rank) const {
    return CompetitionScrollPosition(CompetitionRows(gameObject()), rank).value_or(1.f);
}

void UICompetitionBoardController::StopListening() {
    // The entity may have been disabled or have lost its listener component since the board
    // subscribed, so both are tested before the removal. _competition itself keeps its value; a
    // caller that must forget the entity clears it.
    if (_competition && _competition->isEnabled() && _competition->hasCompetitionStateListener())
        _competition->RemoveCompetitionStateListener(this);
}

void UICompetitionBoardController::OnCompetitionState(ProfileEntity* entity, const State& state) {
    if (entity != _competition) return;
    // The contest is on its way out, so the board lets go of the entity and does not touch it
    // again from here. OnCloseRequested looks the competition up afresh and does not depend on
    // this pointer.
    if (state == State::Closed || state == State::ToDelete) {
        StopListening();
        _competition = nullptr;
        return;
    }
    // A contest that ends while its board is open hands its result over as an opened one would.
    if (state == State::Finished && IsVisible()) {
        // With the button gone, the rules cannot take the board's place while the delayed close is
        // pending. That close runs OnCloseRequested, which finds the state Finished and pays the
        // chest or plays the lost dialogue.
        SetActive(gameObject(), "Frame/InfoButton", false);
        CloseWithDelay(2.f);
    }
}

// --- rules -------------------------------------------------------------------------------------

void UICompetitionInfoController::AddListeners() {
    Bind(this, "Frame/CloseButton", [](UICompetitionInfoController& c) { c.UI_Close(); });
    Bind(this, "Frame/OkButton", [](UICompetitionInfoController& c) { c.UI_Close(); });
}

namespace {

// The parts of the rules that pop in one after another once the window is in.
const char* const kInfoPopIns[] = {"Frame/Picture", "Frame/Tip1", "Frame/Tip2", "Frame/EndlessHearts"};

}  // namespace

// Text keys are put together from the contest's type and item: a short tile contest reads
// "competition.info.short.tip1.tiles", a long star contest "competition.info.tip1". The second tip
// varies with the item only. Without a competition entity the star texts and the star picture are
// used.
void UICompetitionInfoController::OnPropertiesSet() {
    auto p = Props();
    const bool race = p && p->Type == eCompetitionType::Short;
    const ProfileEntity* competition = p ? p->CompetitionEntity : nullptr;
    const bool tiles = competition && competition->hasCompetition() && competition->competition().config &&
                       competition->competition().config->ItemType() == eCompetitionItemType::Tiles;
    const std::string kind = tiles ? ".tiles" : "";
    if (Text* t = FindText(gameObject(), "Frame/TitleBand/Title"))
        t->text(Str(p && !p->Caption.empty() ? p->Caption : "competition.title"));
    if (Text* t = FindText(gameObject(), "Frame/Tip1"))
        t->text(Str((race ? "competition.info.short.tip1" : "competition.info.tip1") + kind));
    if (Text* t = FindText(gameObject(), "Frame/Tip2")) t->text(Str("competition.info.tip2" + kind));
    // The contest's own item: its tile, or the star.
    Competition::SetTileToImage(competition, FindText(gameObject(), "Frame/Picture/Item"));
    SetActive(gameObject(), "Frame/EndlessHearts", p && p->ShowEndlessHearts);
    // Pop-ins left from an earlier showing must stop before the scales are set to zero, or they
    // would go on writing their own values. The parts then stay invisible until the window's
    // transition has finished and PopIn runs.
    tween::Tweens::Kill(this);
    for (const char* path : kInfoPopIns)
        if (Transform* t = gameObject()->transform()->Find(path)) t->localScale({0.f, 0.f, 1.f});
    Once(this, &IUIScreenController::InTransitionFinished, [](UICompetitionInfoController& c) { c.PopIn(); });
}

// Parts start 0.05 seconds apart and take 0.5 seconds each. With all four visible they start at 0,
// 0.05, 0.10 and 0.15, so the last one settles at 0.65 seconds.
void UICompetitionInfoController::PopIn() {
    float at = 0.f;
    for (const char* path : kInfoPopIns) {
        Transform* t = gameObject()->transform()->Find(path);
        // A hidden part is skipped before the delay grows, so a contest without the hearts line
        // shows no gap in the sequence.
        if (!t || !t->gameObject()->activeInHierarchy()) continue;
        // The tween may outlive the part, so the setter goes through a handle and does nothing
        // once the part is gone. OutBack runs slightly past 1 before settling, which gives the
        // pop.
        Handle<Transform> part = t;
        auto pop = tween::Tweens::To<float>([] { return 0.f; },
                                            [part](const float& k) {
                                                if (Transform* p = part.get()) p->localScale({k, k, 1.f});
                                            },
                                            1.f, 0.5f);
        pop->SetEase(tween::Ease::OutBack).SetTarget(this).SetDelay(at);
        at += 0.05f;
    }
}

void UICompetitionInfoController::WhileHiding() {
    // Whatever has not popped in yet stands at its size for the next showing's start.
    tween::Tweens::Kill(this, true);
}

// The type decides the title, the hearts line and which competition entity supplies the item; that
// entity may be null. The callback is stored in the properties and runs when the window closes.
bool ShowCompetitionInfo(eCompetitionType type, std::function<void()> onClose) {
    IUIService* ui = ServicesInstance::UI();
    IUIFrame* frame = ui ? ui->ui() : nullptr;
    if (!frame) return false;
    auto props = std::make_shared<UICompetitionInfoProperties>();
    props->Type = type;
    const bool race = type == eCompetitionType::Short;
    props->Caption = race ? "competition.short.title" : "competition.title";
    props->ShowEndlessHearts = race;
    props->CompetitionEntity = race ? Competition::ShortCompetitionEntity(Profile()) : Competition::LongCompetitionEntity(Profile());
    props->onClose = std::move(onClose);
    if (frame->OpenWindow("CompetitionInfo", props)) return true;
    Log::Error(kTag, "the rules did not open");
    // The window will never close, so the callback runs here. ShowRulesInPlaceOf depends on it to
    // bring its own window back.
    if (props->onClose) props->onClose();
    return false;
}

void UICompetitionBoardController::OnPropertiesSet() {
    // The panels are hidden only if this board does not already hold a memento, so a second call
    // before the board hides does not push them twice. WhileHiding gives them back and clears the
    // pointer.
    if (!_panels) _panels = HideMapPanels();
    // Must precede the new lookup: StopListening works on the entity still in _competition, and
    // after the assignment the old subscription could not be removed.
    StopListening();
    _competition = Competition::LongCompetitionEntity(Profile());
    if (_competition) _competition->AddCompetitionStateListener(this);
    // Being shown is what takes a new contest out of ShowFirst, so its introduction is not played
    // again.
    if (_competition && _competition->hasCompetitionState() && _competition->competitionState().value == State::ShowFirst)
        _competition->ReplaceCompetitionState(State::Active);
    // A move still running ends first: the rows are back in their order.
    tween::Tweens::Kill(this, true);
    // What the board shows since it was last seen; filling the rows takes both.
    ProfileEntity* player = Competition::CurPlayer(Profile(), eCompetitionType::Long);
    // -1 stands for a player without a previous rank. The row and the move then start at the
    // present rank, so nothing travels.
    const int shownRank = player && player->hasPlayerPrevRank() ? player->playerPrevRank().value : -1;
    const int gained = _competition && _competition->hasCompetitionShowItems() ? _competition->competitionShowItems().value : 0;
    SizeBoard();
    // Has to stay after the reads of shownRank and gained, and before the scroll and the move,
    // which work on the filled rows.
    PopulatePlayers();
    const int rank = player && player->hasPlayerRank() ? player->playerRank().value : 0;
    // The list opens at the player's row as it was last seen; the move scrolls on from there.
    ScrollCompetitionRowsTo(CompetitionRows(gameObject()), shownRank < 0 ? rank : shownRank);
    // The returned length feeds the delays below, so the board does not close while the rows are
    // still moving.
    const float move = PlayCompetitionMove(gameObject(), this, eCompetitionType::Long, shownRank < 0 ? rank : shownRank, rank, gained);
    const bool finished = _competition && _competition->hasCompetitionState() &&
                          _competition->competitionState().value == State::Finished;
    if (Transform* t = gameObject()->transform()->Find("Frame/Time"))
        if (auto* timer = t->gameObject()->GetComponent<TimePanel>())
            if (_competition && _competition->hasEndTime()) timer->SetValue(_competition->endTime().value);
    // Time and result share nearly the same place under the title, so exactly one of them is
    // shown.
    SetActive(gameObject(), "Frame/Time", !finished);
    SetActive(gameObject(), "Frame/Result", finished);
    SetActive(gameObject(), "Frame/InfoButton", !finished);
    if (finished) {
        ProfileEntity* me = Competition::CurPlayer(Profile(), eCompetitionType::Long);
        const int rank = me && me->hasPlayerRank() ? me->playerRank().value : 0;
        const ICompetitionCommonSettings* settings = CompetitionSettingsStore::Long();
        const bool chest = settings && settings->GetChestByRank(rank) != PresentType::None;
        if (Text* result = FindText(gameObject(), "Frame/Result"))
            result->text(Str(chest ? "competition.result.chest" : "competition.result.none"));
    }
    // A result hands its chest over by itself after a moment; in a level the board shows the
    // new place and gives way to the next step.
    if (finished) CloseWithDelay(move + 2.f);
    else if (InCore()) CloseWithDelay(move + 1.f);
}

// Keeps one pending close at a time: a new call drops the earlier timer and counts from now.
// Without a time service there is no automatic close, and the close button remains.
void UICompetitionBoardController::CloseWithDelay(float seconds) {
    ITimeService* time = ServicesInstance::Time();
    if (!time) return;
    if (_closeTimer) time->RemoveTimer(_closeTimer);
    Handle<UICompetitionBoardController> handle(this);
    _closeTimer = time->StartTimer(TimeSpan::FromSeconds(seconds), [handle] {
        // The timer may fire after the window is gone or hidden, hence the handle and the
        // visibility test. The field is reset first, so that WhileHiding does not try to remove a
        // timer that has already fired. Going through OnCloseRequested gives a timed close the
        // same result as a press of the button.
        if (UICompetitionBoardController* c = handle.get()) {
            c->_closeTimer.reset();
            if (c->IsVisible()) c->OnCloseRequested();
        }
    });
}

void UICompetitionBoardController::WhileHiding() {
    // A move cut short ends where it was going: the rows' order is the next opening's.
    tween::Tweens::Kill(this, true);
    // A hidden board must not react to state changes; OnPropertiesSet subscribes again at the next
    // opening.
    StopListening();
    // A timer left running would close the next showing too early if the same window is opened
    // again.
    if (_closeTimer)
        if (ITimeService* time = ServicesInstance::Time()) time->RemoveTimer(_closeTimer);
    _closeTimer.reset();
    // After a lost contest the panels come back once its dialogue has been played.
    if (_panels && !_lost) ShowMapPanels(_panels);
}

// Ends a contest without a chest. The order is: the board closes, its out transition ends, the
// dialogue is requested, and the request's callback brings the panels back, sets the state to
// Closed and resumes the caller. The panels move out of the member, so WhileHiding cannot show
// them ahead of the dialogue.
void UICompetitionBoardController::CloseLost() {
    std::shared_ptr<IScreenProperties> props = CurrentProperties();
    std::function<void()> next = props ? props->OnClose() : std::function<void()>();
    // The callback now belongs to the request made below; left in the properties as well, it would
    // run when the board closes and then a second time.
    if (props) props->OnClose(nullptr);
    // Makes OnCloseRequested ignore further requests during the transition; a second pass would
    // subscribe again and ask for the dialogue twice.
    _lost = true;
    std::shared_ptr<PanelsMemento> panels = std::move(_panels);
    // The handler needs its own token to unsubscribe, but the token is known only once Subscribe
    // has returned. The shared value is filled afterwards and read when the event fires.
    auto token = std::make_shared<ScreenEvent::Token>(0);
    Handle<UICompetitionBoardController> self(this);
    *token = OutTransitionFinished().Subscribe([self, token, next, panels](IUIScreenController* board) mutable {
        board->OutTransitionFinished().Unsubscribe(*token);
        if (UICompetitionBoardController* c = self.get()) c->_lost = false;
        ManageEntity* request = Contexts::sharedInstance().manage().CreateEntity();
        request->AddCallback([next, panels]() mutable {
            ShowMapPanels(panels);
            // Looked up again, because the entity may have changed or gone while the dialogue was
            // running; only a contest that is still Finished is closed.
            if (ProfileEntity* c = Competition::LongCompetitionEntity(Profile()))
                if (c->hasCompetitionState() && c->competitionState().value == State::Finished)
                    c->ReplaceCompetitionState(State::Closed);
            if (next) next();
        });
        request->AddStartDialogueIntent(DialogueID("competition-lose"));
    });
    // Comes after the subscription, so the end of the transition cannot be missed.
    UI_Close();
}

// Gives null in a level or without a UI frame, and ShowMapPanels accepts that. The caller keeps
// the memento, which is needed to restore the panels.
std::shared_ptr<PanelsMemento> HideMapPanels() {
    if (InCore()) return nullptr;
    IUIService* ui = ServicesInstance::UI();
    IUIFrame* frame = ui ? ui->ui() : nullptr;
    if (!frame) return nullptr;
    auto memento = std::make_shared<PanelsMemento>(
        std::vector<std::string>{"TopPanel", "TopRightPanel", "TopLeftPanel", "BottomPanel"});
    memento->Push(frame);
    return memento;
}

void ShowMapPanels(std::shared_ptr<PanelsMemento>& hidden) {
    if (!hidden) return;
    IUIService* ui = ServicesInstance::UI();
    hidden->Pop(ui ? ui->ui() : nullptr);
    // Clearing the caller's pointer makes a repeated call do nothing, so the panels are popped
    // once per push.
    hidden.reset();
}

void UICompetitionBoardController::PopulatePlayers() {
    FillCompetitionRows(gameObject(), eCompetitionType::Long, CompetitionSettingsStore::Long());
    // The gain has been taken over for this showing; removing it keeps the next opening from
    // showing the same items again.
    if (_competition && _competition->hasCompetitionShowItems()) _competition->RemoveCompetitionShowItems();
}

// The return value says who owns onClose. False means there was no chest or no reward for it, and
// onClose was not used, so the caller keeps its own callback. True means that onClose goes with
// the chest window or has already run because that window could not be shown.
bool PayCompetitionChest(ProfileEntity& competition, const ICompetitionKindSettings* settings, const std::string& source,
                         std::function<void()> onClose, ChestWithShadow* from) {
    ProfileEntity* me = Competition::CurPlayer(Profile(), competition.competition().Type);
    const int rank = me && me->hasPlayerRank() ? me->playerRank().value : 0;
    const PresentType chest = settings ? settings->GetChestByRank(rank) : PresentType::None;
    if (chest == PresentType::None) return false;
    auto goods = Competition::GetRewardByChestType(competition, chest);
    if (!goods) return false;
    std::vector<std::shared_ptr<IWithGoodsItem>> list;
    for (const WithGoodsItem& g : *goods) list.push_back(std::make_shared<WithGoodsItem>(g));
    auto props = std::make_shared<UIOpenPresentProperties>();
    std::vector<ProfileEntity*> rewards = IWithGoodsItemListExtensions::ToProfileEntityRewardList(Profile(), list, source, true);
    // The chest leaves its place on the board, which then stands empty.
    if (from && from->chest()) {
        props->AddPresent(chest, from->chest()->transform(), std::move(rewards));
        from->Hide();
    } else {
        props->AddPresent(chest, std::move(rewards));
    }
    // Set before the window is requested, so the callback is in place when the window closes and
    // can also be run from the failure branch.
    props->OnClose(std::move(onClose));
    IUIService* ui = ServicesInstance::UI();
    IUIFrame* frame = ui ? ui->ui() : nullptr;
    if (!frame || !frame->ShowPanel("OpenPresent", props)) {
        // The chest is granted all the same; whoever waits must go on.
        Log::Error(kTag, "the chest window could not be shown");
        if (props->OnClose()) props->OnClose()();
    }
    return true;
}

// Pays the chest for the player's rank and closes the contest; hiding the board is left to the
// caller.
void CloseFinishedCompetition(IUIScreenController& board, ProfileEntity& competition,
                              const ICompetitionKindSettings* settings, const std::string& source) {
    std::shared_ptr<IScreenProperties> props = board.CurrentProperties();
    std::function<void()> next = props ? props->OnClose() : std::function<void()>();
    // The continuation then waits for the chest window instead of the board.
    // The chest shown at the player's place is the one that opens.
    ProfileEntity* me = Competition::CurPlayer(Profile(), competition.competition().Type);
    const int rank = me && me->hasPlayerRank() ? me->playerRank().value : -1;
    Transform* rows = CompetitionRows(board.screenObject());
    // Rows are addressed by rank, so the player's row is the child at that index. Without a player
    // the rank is -1 and no row is taken; the chest window then opens without a starting place.
    Transform* row = rows && rank >= 0 && rank < rows->childCount() ? rows->GetChild(rank) : nullptr;
    ChestWithShadow* from = row ? row->gameObject()->GetComponentInChildren<ChestWithShadow>() : nullptr;
    // The payment stands first in the condition, so it runs even when the board has no properties.
    // Once the callback has passed to the chest window, the board's copy is cleared, or it would
    // run twice; without a chest the board keeps it.
    if (PayCompetitionChest(competition, settings, source, next, from) && props) props->OnClose(nullptr);
    // Stays after the payment, which still reads the contest's players, settings and seed.
    competition.ReplaceCompetitionState(State::Closed);
}

std::string CompetitionText(const std::string& key) { return Str(key); }

std::string CompetitionPlayerName(const std::string& rosterId) { return DisplayName(rosterId); }

// Used by both the close button and the timer. A running contest just closes the window, a
// finished one with a chest for the player's rank pays it first, and a finished one without a
// chest, or without settings, takes the lost path.
void UICompetitionBoardController::OnCloseRequested() {
    if (_lost) return;
    ProfileEntity* c = Competition::LongCompetitionEntity(Profile());
    if (c && c->hasCompetitionState() && c->competitionState().value == State::Finished) {
        ProfileEntity* me = Competition::CurPlayer(Profile(), eCompetitionType::Long);
        const ICompetitionCommonSettings* settings = CompetitionSettingsStore::Long();
        const int rank = me && me->hasPlayerRank() ? me->playerRank().value : 0;
        if (!settings || settings->GetChestByRank(rank) == PresentType::None) {
            CloseLost();
            // CloseLost closes the window itself, so UI_Close below must not run as well.
            return;
        }
        CloseFinishedCompetition(*this, *c, settings, "big_competition");
    }
    UI_Close();
}

// --- trigger action --------------------------------------------------------------------------

namespace {

// On failure the result is false and the callback is not run; the caller has to deal with it.
bool OpenBoard(std::function<void()> onClose) {
    IUIService* ui = ServicesInstance::UI();
    IUIFrame* frame = ui ? ui->ui() : nullptr;
    if (!frame) return false;
    auto props = std::make_shared<UICompetitionBoardProperties>();
    props->onClose = std::move(onClose);
    if (!frame->OpenWindow("CompetitionBoard", props)) {
        Log::Error(kTag, "the board did not open");
        return false;
    }
    return true;
}

}  // namespace

bool ShowCompetition::NeedShowInMeta() {
    ProfileEntity* c = Competition::LongCompetitionEntity(Profile());
    if (!c || !c->hasCompetitionState()) return false;
    if (!c->competitionState().IsActive()) return true;
    ProfileEntity* me = Competition::CurPlayer(Profile(), eCompetitionType::Long);
    // A larger number is a lower place, so on the map a running contest opens its board only after
    // the player has dropped: 3 to 5 shows it, 3 to 2 does not.
    return me && me->hasPlayerRank() && me->hasPlayerPrevRank() && me->playerRank().value > me->playerPrevRank().value;
}

bool ShowCompetition::NeedShowInCore() {
    ProfileEntity* c = Competition::LongCompetitionEntity(Profile());
    if (!c || !c->hasCompetitionState()) return false;
    // A contest still waiting for its introduction is not shown in a level; other inactive states
    // are.
    if (!c->competitionState().IsActive()) return c->competitionState().value != State::ShowFirst;
    const ICompetitionCommonSettings* settings = CompetitionSettingsStore::Long();
    if (!settings || !settings->NeedShowGetItemsAfterWin()) return true;
    ProfileEntity* me = Competition::CurPlayer(Profile(), eCompetitionType::Long);
    // Here a change in either direction counts, and a player without a previous rank counts as
    // changed.
    return me && me->hasPlayerRank() && (!me->hasPlayerPrevRank() || me->playerRank().value != me->playerPrevRank().value);
}

bool ShowCompetition::NeedShowReceivedItems() {
    const ICompetitionCommonSettings* settings = CompetitionSettingsStore::Long();
    if (settings && settings->NeedShowGetItemsAfterWin()) return false;
    ProfileEntity* c = Competition::LongCompetitionEntity(Profile());
    return c && c->hasCompetitionState() && c->competitionState().value < State::Finished &&
           c->hasCompetitionShowItems() && c->competitionShowItems().value > 0;
}

// True means that the board has opened or, for ShowFirst, that the introduction has been
// requested; the board then opens from the request's callback. States outside the four tested
// below show nothing and leave onClose unused.
bool ShowCompetition::ShowWindowLong(std::function<void()> onClose) {
    ProfileEntity* c = Competition::LongCompetitionEntity(Profile());
    if (!c || !c->hasCompetitionState()) return false;
    const State state = c->competitionState().value;
    if (state != State::ShowFirst && state != State::Activate && state != State::Active && state != State::Finished)
        return false;
    if (state == State::ShowFirst) {
        // A new contest is introduced first; its board follows the dialogue.
        ManageEntity* request = Contexts::sharedInstance().manage().CreateEntity();
        request->AddCallback([onClose]() mutable {
            if (!OpenBoard(std::move(onClose))) Log::Error(kTag, "the board did not open after its dialogue");
        });
        request->AddStartDialogueIntent(DialogueID("competition-start"));
        return true;
    }
    return OpenBoard(std::move(onClose));
}

// onNext is handed over only when the test before it succeeds, because && stops at the first
// false. A false result tells the caller that no window has taken over the sequence.
bool ShowCompetition::HandleAction(ManageEntity*, std::function<void()> onNext) {
    if (!InCore()) return NeedShowInMeta() && ShowWindowLong(std::move(onNext));
    if (NeedShowInCore()) return ShowWindowLong(std::move(onNext));
    return NeedShowReceivedItems() && ShowGetItems(std::move(onNext));
}

bool ShowCompetition::ShowGetItems(std::function<void()> onClose) {
    IUIService* ui = ServicesInstance::UI();
    IUIFrame* frame = ui ? ui->ui() : nullptr;
    if (!frame) return false;
    auto props = std::make_shared<UICompetitionGetItemsProperties>();
    props->onClose = std::move(onClose);
    return frame->OpenWindow("CompetitionGetItems", props) != nullptr;
}

// --- collected items -------------------------------------------------------------------------

UICompetitionGetItemsController::~UICompetitionGetItemsController() {
    if (_closeTimer)
        if (ITimeService* time = ServicesInstance::Time()) time->RemoveTimer(_closeTimer);
}

void UICompetitionGetItemsController::OnPropertiesSet() {
    ProfileEntity* c = Competition::LongCompetitionEntity(Profile());
    // The amount is read before the component is removed. The removal keeps a later board from
    // counting the same items again; a contest without a gain shows 0.
    _shown = c && c->hasCompetitionShowItems() ? c->competitionShowItems().value : 0;
    if (c && c->hasCompetitionShowItems()) c->RemoveCompetitionShowItems();
    if (Text* t = FindText(gameObject(), "Frame/Count")) t->text("+" + std::to_string(_shown) + " " + Competition::ItemPicture(c));
    ITimeService* time = ServicesInstance::Time();
    if (!time) return;
    Handle<UICompetitionGetItemsController> handle(this);
    // A short notice: it goes by itself once it has been seen.
    _closeTimer = time->StartTimer(TimeSpan::FromSeconds(1.3), [handle] {
        if (UICompetitionGetItemsController* w = handle.get()) {
            w->_closeTimer.reset();
            if (w->IsVisible()) w->UI_Close();
        }
    });
}

void UICompetitionGetItemsController::WhileHiding() {
    // Closed before its 1.3 seconds are up, the notice must drop its timer, or the timer could
    // close the next showing of the same window.
    if (_closeTimer)
        if (ITimeService* time = ServicesInstance::Time()) time->RemoveTimer(_closeTimer);
    _closeTimer.reset();
}

// --- the screen ------------------------------------------------------------------------------

void BuildInfoButton(RectTransform* frame) {
    RectTransform* info = ui::AnchoredRect("InfoButton", frame, {0.f, 1.f}, {40.f, -40.f}, {110.f, 110.f});
    ui::AddButton(info, kBlue, "?", 64.f);
    // The circle's size matches the 110 by 110 button, so the sprite fills it.
    if (auto* bg = info->gameObject()->GetComponent<Image>()) bg->sprite(ArtKit::Circle(110, Color::white()));
}

namespace {

// The object names are a contract: the controller finds the parts by paths such as "Frame/Time"
// and "Frame/Result", and a path that is not found is skipped without an error, so rename both
// sides together.
IUIScreenController* BuildBoard(const ScreenSpec& s, Transform* p) {
    RectTransform* root = ui::StretchRect(s.id + "(Clone)", p);
    RectTransform* frame = Frame(root, {1000.f, UICompetitionBoardController::kMinHeight}, Str("competition.title"), true);
    RectTransform* time = ui::AnchoredRect("Time", frame, {0.5f, 1.f}, {0.f, -215.f}, {800.f, 70.f});
    ui::AddLabel(time, "", 48.f, kInk);
    time->gameObject()->AddComponent<TimePanel>();
    RectTransform* result = ui::AnchoredRect("Result", frame, {0.5f, 1.f}, {0.f, -225.f}, {900.f, 100.f});
    ui::AddLabel(result, "", 42.f, kInk);
    // The rows scroll in a masked view under the time; the frame's height follows the screen.
    RectTransform* list = ui::StretchRect("List", frame);
    list->offsetMin({0.f, 40.f});
    list->offsetMax({0.f, -kListTop});
    ui::AddImage(list, Color(0.f, 0.f, 0.f, 0.f), true);
    list->gameObject()->AddComponent<RectMask2D>();
    auto* scroll = list->gameObject()->AddComponent<ScrollRect>();
    scroll->horizontal(false);
    scroll->movementType(ScrollRect::MovementType::Clamped);
    // The first row's centre lies half a row below the top, so its upper edge meets the top of the
    // list. The content is exactly kRows rows high, which sets how far the list can scroll.
    RectTransform* rows = BuildCompetitionRows(list, UICompetitionBoardController::kRows, -kCompetitionRowHeight * 0.5f, root,
                                               UICompetitionBoardController::kRows * kCompetitionRowHeight);
    scroll->content(rows);
    BuildInfoButton(frame);
    // The stars won since the board was last seen, at the top right; hidden until there are some.
    RectTransform* badge = ui::AnchoredRect("Collected", frame, {1.f, 1.f}, {-130.f, -215.f}, {200.f, 90.f});
    Image* plate = ui::AddImage(badge, Color::white(), false);
    plate->sprite(ArtKit::RoundedPanel(30, Color::FromHex(0xFFF4DC), kBorder, 4));
    plate->type(Image::Type::Sliced);
    badge->gameObject()->AddComponent<CanvasGroup>();
    RectTransform* icon = ui::AnchoredRect("Icon", badge, {0.f, 0.5f}, {45.f, 0.f}, {64.f, 64.f});
    ui::AddLabel(icon, "★", 56.f, Color::FromHex(0xF2B705));
    Text* gain = ui::AddLabel(ui::AnchoredRect("Text", badge, {1.f, 0.5f}, {-70.f, 0.f}, {120.f, 80.f}), "", 48.f, kGreen);
    gain->alignment(TextAnchor::MiddleCenter);
    badge->gameObject()->SetActive(false);
    return Finish<UICompetitionBoardController>(root, s);
}

}  // namespace

// The ids given here are the ones passed to OpenWindow, so a changed id must be changed at its
// callers too.
void RegisterCompetitionScreens(ScreenFactoryRegistry& registry) {
    registry.Register("CompetitionBoard", [](const ScreenSpec& s, Transform* p) { return BuildBoard(s, p); });
    registry.Register("CompetitionInfo", [](const ScreenSpec& s, Transform* p) -> IUIScreenController* {
        RectTransform* root = ui::StretchRect(s.id + "(Clone)", p);
        // The title stays empty here because it depends on the contest; OnPropertiesSet fills it
        // from the caption, along with both tips and the item.
        RectTransform* frame = Frame(root, {900.f, 1100.f}, "", true);
        // The cup holds the contest's item.
        RectTransform* picture = Line(frame, "Picture", 280.f, 200.f, "🏆", 150.f);
        ui::AddLabel(ui::AnchoredRect("Item", picture, {0.5f, 0.5f}, {95.f, -55.f}, {90.f, 90.f}), "", 70.f,
                     Color::FromHex(0xF2B705));
        Line(frame, "Tip1", 60.f, 200.f, "", 48.f);
        Line(frame, "Tip2", -120.f, 160.f, "", 48.f);
        // The names of these lines and of the picture must match kInfoPopIns; a part that cannot
        // be found there is left out of the pop-in.
        Line(frame, "EndlessHearts", -250.f, 110.f, "❤ " + Str("competition.info.endlessHearts"), 44.f);
        Action(frame, "OkButton", {0.f, 130.f}, {560.f, 150.f}, kGreen, Str("competition.info.ok"));
        return Finish<UICompetitionInfoController>(root, s);
    });
    registry.Register("CompetitionGetItems", [](const ScreenSpec& s, Transform* p) -> IUIScreenController* {
        RectTransform* root = ui::StretchRect(s.id + "(Clone)", p);
        RectTransform* frame = Frame(root, {800.f, 700.f}, Str("competition.items.title"), false);
        Line(frame, "Count", 20.f, 200.f, "", 120.f);
        Line(frame, "Text", -180.f, 120.f, Str("competition.items.text"), 46.f);
        return Finish<UICompetitionGetItemsController>(root, s);
    });
}

}  // namespace qb
