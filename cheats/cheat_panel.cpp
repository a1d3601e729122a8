/*
 * Builds a two-page panel of cheat buttons from tables and carries out what they do.
 * RegisterCheatScreens hands BuildCheatPanel to the screen registry. That function creates objects
 * named after the table rows, and AddListeners binds the rows' actions to the same names, so rows
 * and objects must agree. The actions change components of the current profile entity, create
 * intent, reward or record entities, call the core scene's hooks, or open other screens through
 * the frame. Showing the panel turns on the score counter text and blocks taps on the field, and
 * WhileHiding undoes both.
 */
#include "cheats/cheat_panel.h"

#include "events/battlepass/battle_pass.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <iterator>
#include <stdexcept>

#include "cheats/ads_cheats_panel.h"
#include "cheats/cheats_button.h"
#include "cheats/core_cheat_panel.h"
#include "cheats/debug_objects.h"
#include "cheats/debug_views.h"
#include "cheats/minigame_window.h"
#include "core/base/log.h"
#include "core_game/field/field.h"
#include "core_game/popups/daily_bonus_popup.h"
#include "core_game/popups/popup_kit.h"
#include "core_game/popups/wheel_of_fortune_popup.h"
#include "core_game/scene/devovariz_scene.h"
#include "core_game/scene/score_counter.h"
#include "events/competition/competition_cheats.h"
#include "meta/data/builder_data.h"
#include "meta/dialogues/dialogue_data.h"
#include "meta/panels/play_button.h"
#include "meta/systems/map_systems.h"
#include "model/manage/services.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/profile/ProfileMatcher.h"
#include "monetization/piggy/piggy_settings.h"
#include "monetization/piggy/piggy_systems.h"
#include "model/root/Contexts.h"
#include "platform/engine/input.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/ui/input_field.h"
#include "platform/l10n/l10n.h"
#include "services/service_interfaces.h"
#include "tools/bot/solver.h"
#include "ui/framework/screen_ids.h"
#include "ui/framework/small_screens.h"
#include "ui/framework/ui_frame.h"
#include "ui/framework/ui_settings.h"

namespace qb {

using namespace engine;
using namespace popup_kit;

namespace {

constexpr const char* kTag = "Cheats";
constexpr float kArrowSeconds = 5.f;

// Takes 64 bits so that callers can add or subtract first and narrow last: 3 - 5 gives -2, which
// becomes 0 with lo = 0. lo must not be above hi, as std::clamp requires.
int Clamp(std::int64_t value, int lo, int hi) {
    return static_cast<int>(std::clamp<std::int64_t>(value, lo, hi));
}

/// Sums that stay inside int: a cheat pressed often enough never wraps an amount around.
int Saturate(std::int64_t value) { return Clamp(value, INT_MIN, INT_MAX); }

// The four map panels hidden and shown again by "hide UI" / "show UI".
const char* const kMapPanels[] = {ScreenIds::TopPanel, ScreenIds::BottomPanel, ScreenIds::TopRightPanel,
                                  ScreenIds::TopLeftPanel};

}  // namespace

// Without a localization the key itself becomes the text and args go unused, so a label is still
// readable.
std::string CheatText(const std::string& key, const l10n::Args& args) {
    l10n::Localization* strings = ui::Strings();
    return strings ? strings->Get("cheats", key, args) : key;
}

// Looked up anew at each call rather than kept, since the core scene comes and goes while the
// panel's object may live on. Callers must be ready for null.
DevoVarizBehaviour* UICheatPanelController::Core() { return GameObject::FindObjectOfType<DevoVarizBehaviour>(); }

// May be null, so the cheats test it before they touch an amount.
ProfileEntity* UICheatPanelController::Current() const { return Contexts::sharedInstance().profile().currentEntity(); }

// ---- showing and hiding

void UICheatPanelController::OnPropertiesSet() {
    // When a pause popup is the current window it is closed, and the cheat button is left as it
    // is. In the other cases, no window at all included, the button is made transparent while the
    // panel is up.
    if (IUIFrame* frame = Frame()) {
        const std::optional<std::string> window = frame->CurrentWindow();
        if (window && (*window == ScreenIds::PauseCorePopup || *window == ScreenIds::PauseMetaPopup))
            frame->CloseWindow(*window);
        else
            SetCheatButtonAlpha(0.f);
    }
    // This also pushes the tap block on the field, through BlockFieldTaps.
    Show_TMScoreCounterText(true);
    // The panel opens on its first page, whichever page it was left on.
    ShowPage(0);
    if (auto* fps = gameObject()->GetComponentInChildren<FpsDisplay>(true)) fps->Restart();
    if (auto* marker = gameObject()->GetComponentInChildren<FirebaseDebugMarker>(true)) marker->Refresh();
    RefreshShortOffersToggle();
}

// Undoes what OnPropertiesSet did. After UI_HideUI the button stays transparent, because the flag
// that method set outlives the hiding; UI_ShowUI clears it.
void UICheatPanelController::WhileHiding() {
    SetCheatButtonAlpha(_cheatButtonForceHidden ? 0.f : 1.f);
    Show_TMScoreCounterText(false);
}

// Static, so it is shared by all instances and survives the panel. UI_ShowUI sets it to keep the
// counter text on after the panel has gone, and UI_HideUI clears it.
bool UICheatPanelController::_tmScoreCounterForceShow = false;

// Switches the text of the score counters it finds. With the force flag set the text stays on even
// when active is false.
void UICheatPanelController::Show_TMScoreCounterText(bool active) {
    for (ScoreCounter* counter : GameObject::FindObjectsOfType<ScoreCounter>(true))
        if (GameObject* text = counter->textObject()) text->SetActive(active || _tmScoreCounterForceShow);
    // Taps follow the argument alone, not the force flag: a panel that hides with the counter
    // forced on still gives the field back.
    BlockFieldTaps(active);
}

// Any number but 1 means the first page. Objects of both pages are visited, so the one being left
// is switched off in the same pass. It works on _pages, which BuildCheatPanel must have filled
// before.
void UICheatPanelController::ShowPage(int page) {
    _page = page == 1 ? 1 : 0;
    for (int p = 0; p < 2; ++p)
        for (const Handle<GameObject>& o : _pages[p])
            if (GameObject* go = o.get()) go->SetActive(p == _page);
}

// Pushes a Void tap zone on the field, or takes it back. _blocked remembers the scene that holds
// the push, which keeps pushes and pops in pairs. OnPropertiesSet and then UI_HideUI both ask for
// a block on the same scene, for example, but the second call returns early and one pop is enough.
void UICheatPanelController::BlockFieldTaps(bool block) {
    DevoVarizBehaviour* core = Core();
    if (block) {
        // Without a core scene or a field there is nothing to block, and _blocked stays as it was.
        // If a different scene is up than the remembered one, the block is pushed again for the
        // new one.
        if (!core || !core->field() || _blocked.get() == core) return;
        core->field()->tapZone().ModifyTapZone(TapZone::Zone::Void);
        _blocked = core;
        return;
    }
    // Only the zone this panel pushed is popped, on the scene it was pushed on.
    DevoVarizBehaviour* pushed = _blocked.get();
    // Forgotten before the pop, so a second unblock finds null and pops nothing.
    _blocked = nullptr;
    if (pushed && pushed->field()) pushed->field()->tapZone().ModifyTapZone(TapZone::Zone::FullScreen);
}

// Null when no UIFrame stands above the panel; callers then skip their work on the frame.
IUIFrame* UICheatPanelController::Frame() {
    // The frame this panel was registered in.
    return gameObject()->GetComponentInParent<UIFrame>(true);
}

void UICheatPanelController::Hide() {
    if (IUIFrame* frame = Frame()) frame->HidePanel(kScreenId);
}

void UICheatPanelController::UI_Close() { Hide(); }

// ---- profile amounts

void UICheatPanelController::UI_ZeroHearts() {
    if (ProfileEntity* c = Current()) c->ReplaceHearts(0);
}

// A missing hearts component counts as 0. The result is held between 0 and kMaxHearts, so taking 1
// from 0 hearts leaves 0.
void UICheatPanelController::UI_SubHearts(int num) {
    if (ProfileEntity* c = Current())
        c->ReplaceHearts(Clamp(std::int64_t{c->hasHearts() ? c->hearts().amount : 0} - num, 0, kMaxHearts));
}

// With the 5 bound in the table, a player 2 hearts short of kMaxHearts ends exactly at kMaxHearts.
void UICheatPanelController::UI_AddHearts(int num) {
    if (ProfileEntity* c = Current())
        c->ReplaceHearts(Clamp(std::int64_t{c->hasHearts() ? c->hearts().amount : 0} + num, 0, kMaxHearts));
}

// Unlike hearts this has no game limit, just the range of int.
void UICheatPanelController::UI_AddImmortality(int num) {
    if (ProfileEntity* c = Current())
        c->ReplaceImmortality(Saturate(std::int64_t{c->hasImmortality() ? c->immortality().amount : 0} + num));
}

void UICheatPanelController::UI_ZeroStars() {
    if (ProfileEntity* c = Current()) c->ReplaceStars(0);
}

// The sum is made in 64 bits and then cut: 2147483640 stars plus 10 would be 2147483650, and
// INT_MAX, 2147483647, is stored.
void UICheatPanelController::UI_AddStars(int num) {
    if (ProfileEntity* c = Current()) c->ReplaceStars(Saturate(std::int64_t{c->hasStars() ? c->stars().amount : 0} + num));
}

void UICheatPanelController::UI_ZeroDiamonds() {
    if (ProfileEntity* c = Current()) c->ReplaceDiamonds(0);
}

void UICheatPanelController::UI_AddDiamonds(int num) {
    if (ProfileEntity* c = Current())
        c->ReplaceDiamonds(Saturate(std::int64_t{c->hasDiamonds() ? c->diamonds().amount : 0} + num));
}

void UICheatPanelController::UI_ZeroStreak() {
    if (ProfileEntity* c = Current()) c->ReplaceWinStreak(0);
}

// A profile without a streak starts from 0, so the first press with 1 gives a streak of 1.
void UICheatPanelController::UI_AddStreak(int num) {
    if (ProfileEntity* c = Current())
        c->ReplaceWinStreak(Saturate(std::int64_t{c->hasWinStreak() ? c->winStreak().count : 0} + num));
}

// ---- levels

void UICheatPanelController::IncrementLevel(int n) {
    // Moves the level by n and plays the step out through two manage entities, one reporting a win
    // and one asking for the next level. Both intents are raised even when there is no profile or
    // no saved level; they then lack the data that would have come from it.
    Contexts& contexts = Contexts::sharedInstance();
    ManageEntity* win = contexts.manage().CreateEntity();
    ManageEntity* next = contexts.manage().CreateEntity();
    ProfileEntity* c = Current();
    // The same level pack goes on both entities, so the win and the next level refer to one pack.
    if (c && c->hasPermLevelPack()) {
        win->AddLevelPack(c->permLevelPack().value);
        next->AddLevelPack(c->permLevelPack().value);
    }
    if (c && c->hasPermLevel()) {
        // The win carries no level: the core scene's level advance would step it once more.
        const int level = Clamp(std::int64_t{c->permLevel().value} + n, 1, kMaxLevel);
        // The intent and the profile get the same clamped number. From level 7 with n = -1 both
        // hold 6; from level 1 they stay at 1.
        next->AddLevel(level);
        c->ReplacePermLevel(level);
    }
    // The win is reported with 3 stars whatever was played.
    win->AddStars(3);
    // The flags go on last, so whatever reacts to them finds the pack, level and stars already in
    // place.
    win->isLevelWinIntent(true);
    next->isNextLevelIntent(true);
}

// Writes the typed level into the profile. No intent is raised, unlike in IncrementLevel, so this
// does not itself ask for the level to be started.
void UICheatPanelController::UI_SetLevel() {
    InputField* field = _levelIndex.get();
    ProfileEntity* c = Current();
    if (!field || !c || !c->hasPermLevel()) return;
    const std::string& text = field->text();
    // Parsed in 64 bits so that a number too large for int can still be clamped below instead of
    // failing.
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be a number. "12a" stops the parser before the end and is refused, as
    // are an empty text, a leading space and a leading plus sign, none of which from_chars
    // accepts.
    if (ec != std::errc() || ptr != end || text.empty()) {
        Log::Info(kTag, "not a level number: " + text);
        return;
    }
    // Out-of-range input is pulled in, not refused: "0" and "-5" both become level 1.
    c->ReplacePermLevel(Clamp(value, 1, kMaxLevel));
    Log::Info(kTag, "level set to " + std::to_string(c->permLevel().value));
}

// ---- the map's panels

void UICheatPanelController::UI_HideUI() {
    IUIFrame* frame = Frame();
    if (!frame) return;
    // The order must match kMapPanels, because the index pairs a record with its panel id here and
    // in UI_ShowUI.
    std::optional<bool>* records[] = {&_panelVisible_top, &_panelVisible_bottom, &_panelVisible_topRight,
                                      &_panelVisible_topLeft};
    // The states are taken before any panel is hidden, so UI_ShowUI can bring back just those that
    // were open.
    for (int i = 0; i < 4; ++i) *records[i] = frame->IsPanelOpen(kMapPanels[i], false);
    // Must be set before Hide, since WhileHiding reads it to choose the button's alpha.
    _cheatButtonForceHidden = true;
    SetCheatButtonAlpha(0.f);
    // Cleared before Hide so that WhileHiding can switch the counter text off. The call after it
    // keeps the text on, and the field blocked, for as long as the panel is still up.
    _tmScoreCounterForceShow = false;
    Show_TMScoreCounterText(true);
    for (int i = 0; i < 4; ++i)
        if (records[i]->value_or(false)) frame->HidePanel(kMapPanels[i]);
    Hide();
}

void UICheatPanelController::UI_ShowUI() {
    IUIFrame* frame = Frame();
    if (!frame) return;
    // Same order as in UI_HideUI and kMapPanels.
    std::optional<bool>* records[] = {&_panelVisible_top, &_panelVisible_bottom, &_panelVisible_topRight,
                                      &_panelVisible_topLeft};
    for (int i = 0; i < 4; ++i) {
        // A panel recorded as closed, or never recorded because UI_HideUI was not used, is left
        // alone.
        if (records[i]->value_or(false)) frame->ShowPanel(kMapPanels[i]);
        // The record is dropped once used, so a second press reopens nothing by itself.
        records[i]->reset();
    }
    _cheatButtonForceHidden = false;
    SetCheatButtonAlpha(1.f);
    // Set before Hide: WhileHiding passes false for the counter, and this flag is what keeps its
    // text on.
    _tmScoreCounterForceShow = true;
    Show_TMScoreCounterText(true);
    Hide();
}

// ---- screens and intents

void UICheatPanelController::UI_NextMetaScene() { Contexts::sharedInstance().manage().CreateEntity()->isNextMetaSceneIntent(true); }

void UICheatPanelController::UI_MinigamePressed() {
    if (IUIFrame* frame = Frame()) {
        auto props = std::make_shared<UIMiniGameWindowProperties>();
        props->minigameName = kMiniGameScene;
        frame->OpenWindow(UIMiniGameWindowController::kScreenId, props);
    }
    Hide();
}

// The DebugDialogue component is added to the panel's object at the first press and reused by
// later ones.
void UICheatPanelController::UI_DebugDialogue() {
    auto* debug = gameObject()->GetComponent<DebugDialogue>();
    if (!debug) {
        debug = gameObject()->AddComponent<DebugDialogue>();
        // The game's first dialogue, read once.
        if (auto settings = DialogueSettings::Current(); settings && !settings->dialogues().empty())
            debug->dialogue = settings->dialogues().front();
    }
    // The panel stays up when the trigger reports false, so the press does not look as if a
    // dialogue had started.
    if (debug->UI_TriggerDebugDialogue()) Hide();
}

// This panel is not hidden; the ads panel is shown with Prioritary priority while it stays open.
void UICheatPanelController::UI_AdsCheat() {
    if (IUIFrame* frame = Frame()) frame->ShowPanel(UIAdsCheatsPanel::kScreenId, std::make_shared<PanelProperties>(PanelPriority::Prioritary));
}

// Nothing between the table row's action and this method catches the exception, so it travels on
// to whoever invoked the button.
void UICheatPanelController::UI_Crash() { throw std::runtime_error("Test exception please ignore"); }

// Gives the buildings of the current meta scene their next skin, one skin per building and press.
// Nothing is charged: the price rows are read for their skin ids alone.
void UICheatPanelController::UI_BuyAll() {
    auto settings = MetaBuilderSettings::Current();
    ProfileContext& profile = Contexts::sharedInstance().profile();
    if (!settings || !profile.hasCurrentMetaScene()) return;
    const std::vector<PropertyCache>* properties = settings->getPropertiesCache(profile.currentMetaScene().sceneName);
    if (!properties) return;
    // The last building stays for the player: it closes the scene.
    std::size_t count = properties->size();
    // Five buildings give a count of 4 and the fifth is left out. A scene with a single building
    // keeps its count of 1, so that one is handled.
    if (count >= 2) --count;
    for (std::size_t i = 0; i < count; ++i) {
        const PropertyCache& p = (*properties)[i];
        // Only the buildings the map shows now.
        if (!GameObject::Find(p.propertyId.ToString())) continue;
        // A building has no profile entity until something is bought for it, so one is made here
        // when the lookup finds none.
        ProfileEntity* e = profile.GetEntityWithPermProperty(p.propertyId);
        if (!e) {
            e = profile.CreateEntity();
            e->AddPermProperty(p.propertyId);
        }
        // A copy of the bought skins, empty when there is no upgrade yet. The set is held by
        // pointer in the component, so adding to a copy leaves the old set untouched until
        // ReplacePermUpgrade stores the new one.
        SkinSet owned = e->hasPermUpgrade() && e->permUpgrade().boughtSkins ? *e->permUpgrade().boughtSkins : SkinSet();
        const PriceForSkin* next = nullptr;
        // The order of skinPrices decides. With skins A, B and C of which A is owned, B is taken;
        // with all three owned next stays null and the building is skipped.
        for (const PriceForSkin& price : p.skinPrices)
            if (!owned.Contains(price.skinId)) {
                next = &price;
                break;
            }
        if (!next) continue;
        owned.Add(next->skinId);
        e->ReplacePermUpgrade(next->skinId, owned);
        // The lambda runs a second later, when the entity pointer may no longer be valid. It
        // therefore carries the id and looks the entity up again, doing nothing if it has gone.
        const PropertyID id = p.propertyId;
        DebugCanvas::Instance()->Later(1.f, [id] {
            if (ProfileEntity* built = Contexts::sharedInstance().profile().GetEntityWithPermProperty(id))
                built->isBuildingAnimation(true);
        });
    }
}

// Records the bonus games of the buildings on the map by creating profile entities with a level
// pack and a level. No game is started and nothing else is written to the building.
void UICheatPanelController::UI_WinMinigames() {
    auto settings = MetaBuilderSettings::Current();
    ProfileContext& profile = Contexts::sharedInstance().profile();
    if (!settings || !profile.hasCurrentMetaScene()) return;
    const std::vector<PropertyCache>* properties = settings->getPropertiesCache(profile.currentMetaScene().sceneName);
    if (!properties) return;
    int recorded = 0;
    for (const PropertyCache& p : *properties) {
        // A building the map shows, with its skin: its bonus game is that skin's.
        if (!GameObject::Find(p.propertyId.ToString())) continue;
        // ShownSkin names the skin the building wears now. A building whose skin has no price row
        // is passed over and not counted.
        const PriceForSkin* shown = p.Find(ShownSkin(profile, p.propertyId));
        if (!shown) continue;
        ProfileEntity* record = profile.CreateEntity();
        record->AddPermLevelPack(shown->minigame.levelPackName());
        record->AddPermLevel(shown->minigame.levelIndex(profile));
        ++recorded;
    }
    Log::Info(kTag, "mini games recorded as played: " + std::to_string(recorded));
}

void UICheatPanelController::UI_ShowWheel() { ShowWheel(WheelSettings().cheatSpin); }

// The table is a parameter, so the same path can show the wheel with a spin other than the cheat
// one.
void UICheatPanelController::ShowWheel(const WofSettingsSO& table) {
    IUIFrame* frame = Frame();
    if (!frame) return;
    auto props = std::make_shared<UIFortuneWheelProperties>();
    props->firstSpin = table;
    // Marks what the wheel gives with the same source as the battle-pass cheat, so cheated rewards
    // can be told from earned ones. The callback may get null.
    props->OnReward = [](ProfileEntity* reward) {
        if (reward) reward->ReplaceRewardSource("cheat");
    };
    if (!frame->ShowPanel("WheelOfFortunePopup", props)) Log::Error(kTag, "the wheel cannot be shown");
    Hide();
}

void UICheatPanelController::UI_ShowDailyBonus() {
    // The bonus is due again for the queue as well.
    if (ProfileEntity* current = Current(); current && current->hasDailyBonusDate()) current->RemoveDailyBonusDate();
    Hide();
    if (IUIFrame* frame = Frame())
        if (!frame->OpenWindow("DailyBonusBasePopup", std::make_shared<UIDailyBonusPopupProperties>()))
            Log::Error(kTag, "the daily bonus cannot be shown");
}

// ---- the weekly competition

void UICheatPanelController::UI_StartCompetition() {
    // The three competition cheats leave the rules to competition_cheats. A false result means
    // nothing could be done; it is logged and the panel stays open.
    if (!competition_cheats::Start(Contexts::sharedInstance().profile())) Log::Info(kTag, "no competition could start now");
}

void UICheatPanelController::UI_WinCompetition() {
    if (!competition_cheats::Win(Contexts::sharedInstance().profile())) Log::Info(kTag, "no competition to win");
}

void UICheatPanelController::UI_AdvanceCompetition() {
    if (!competition_cheats::Advance(Contexts::sharedInstance().profile())) Log::Info(kTag, "no competition to advance");
}

// ---- the battle pass

void UICheatPanelController::UI_BattlePass_AddKey(int keysToAdd) {
    // Keys are handed over as a reward entity rather than written to the season. The season is
    // checked first so that no reward is created when there is none to receive it.
    ProfileContext& profile = Contexts::sharedInstance().profile();
    if (!BattlePass::Entity(profile)) {
        Log::Info(kTag, "no battle-pass season to add keys to");
        return;
    }
    ProfileEntity* reward = profile.CreateEntity();
    reward->AddRewardSource("cheat");
    // A negative count becomes 0, so this cheat cannot take keys away.
    reward->AddBattlePassKey(std::max(0, keysToAdd));
    // Flagged last, when the source and the key count are already on the entity.
    reward->isReward(true);
}

void UICheatPanelController::UI_BattlePass_Clear() {
    ProfileEntity* season = BattlePass::Entity(Contexts::sharedInstance().profile());
    if (!season) {
        Log::Info(kTag, "no battle-pass season to close");
        return;
    }
    // The season's entity is kept; just its state changes.
    season->ReplaceCompetitionState(CompetitionStateComponent::eState::Closed);
}

void UICheatPanelController::UI_ZeroMoneybox() {
    ProfileEntity* piggy = nullptr;
    // The loop is a way to take the first entity of the group, and leaves piggy null when the
    // group is empty.
    for (ProfileEntity* e : Contexts::sharedInstance().profile().GetGroup(ProfileMatcher::Piggy()).GetEntities()) {
        piggy = e;
        break;
    }
    if (!piggy) return;
    // As when its time runs out: the savings go and the sale ends.
    piggy->ReplacePiggy(0);
    piggy->isActive(false);
}

// Adds savings but stops one short of the limit, so the cheat itself does not fill the piggy bank.
void UICheatPanelController::UI_AddMoneybox(int num) {
    ProfileContext& profile = Contexts::sharedInstance().profile();
    ProfileEntity* piggy = nullptr;
    for (ProfileEntity* e : profile.GetGroup(ProfileMatcher::Piggy()).GetEntities()) {
        piggy = e;
        break;
    }
    // Before any savings exist there may be an offer entity without a piggy component; it is used
    // then, and the savings start from 0.
    if (!piggy) piggy = profile.GetEntityWithOffer(OfferID("offers.piggy"));
    if (!piggy) {
        // The message says that the piggy bank is not active yet at this level.
        Log::Warning(kTag, "Копилка ещё не активна на этом уровне");
        return;
    }
    // An active entity is treated as a full piggy bank, which is what the message says, so nothing
    // more is added.
    if (piggy->isActive()) {
        Log::Warning(kTag, "Копилка уже полная");
        return;
    }
    std::shared_ptr<const IMoneyboxSettings> settings = MoneyboxSettings();
    const int limit = settings ? settings->currentMaxAmount(profile) : 0;
    const std::int64_t now = piggy->hasPiggy() ? piggy->piggy().amount : 0;
    // With a limit of 1000, 950 saved and 100 added, min(1050, 999) stores 999. Without settings
    // the limit is 0, min gives at most -1, and the clamp stores 0.
    const int amount = Clamp(std::min<std::int64_t>(now + num, std::int64_t{limit} - 1), 0, INT_MAX);
    piggy->ReplacePiggy(amount);
}

// ---- the core scene's hooks

void UICheatPanelController::UI_TM_Cheat_Win(int stars) {
    // Without a core scene the press just hides the panel; the robot cheat below does the same.
    if (DevoVarizBehaviour* core = Core()) core->Cheat_Win(stars);
    Hide();
}

void UICheatPanelController::UI_TM_RobotPlay() {
    if (DevoVarizBehaviour* core = Core()) core->Cheat_RobotPlay();
    Hide();
}

// This is a request: nothing is written until the solver takes its next step.
void UICheatPanelController::UI_SolverGraph() {
    bot::Solver::RequestGraphDump();
    Log::Info(kTag, "the next step of the solver writes its graph");
}

// The panel stays open here, unlike after the win and robot cheats.
void UICheatPanelController::UI_TM_Cheat_Space() {
    if (DevoVarizBehaviour* core = Core()) core->Cheat_Space();
}

// Numbers outside 1 to 5 are ignored, as are all presses without a core scene.
void UICheatPanelController::UI_TM_Cheat(int n) {
    DevoVarizBehaviour* core = Core();
    if (!core) return;
    switch (n) {
        case 1: core->Cheat_1(); break;
        case 2: core->Cheat_2(); break;
        case 3: core->Cheat_3(); break;
        case 4: core->Cheat_4(); break;
        case 5: core->Cheat_5(); break;
        default: break;
    }
}

void UICheatPanelController::UI_DebugMultiClick() {
    // Both clicks are made within one call, the panel icon first, so the second comes before the
    // game has had a frame to react to the first.
    for (const char* name : {kPanelIcon, kPlayButton}) {
        GameObject* go = GameObject::Find(name);
        PlayButtonBehaviour::SimulateClick(go ? go->GetComponent<Button>() : nullptr);
    }
}

// Draws an arrow from the middle of the scene to the tiles that can be tapped now, for
// kArrowSeconds.
void UICheatPanelController::UI_DebugArrows() {
    DevoVarizBehaviour* core = Core();
    Field* field = core ? core->field() : nullptr;
    Camera* camera = core ? core->camera() : nullptr;
    if (!field || !camera) {
        Log::Info(kTag, "arrows need a level in play");
        return;
    }
    const Vector3 middle = core->gameObject()->transform()->position();
    // Turns a screen point into a world point and flattens z to 0, so that arrows start and end in
    // one plane.
    auto world = [camera](Vector2 screen) {
        Vector3 w = camera->ScreenToWorldPoint({screen.x, screen.y, 0.f});
        w.z = 0.f;
        return w;
    };
    // The scene's position goes to the screen and back so that it passes through the same
    // conversion as the arrow tips.
    const Vector3 centre = world(camera->WorldToScreenPoint(middle));
    int drawn = 0;
    for (int i = 0; i < field->TileCount(); ++i) {
        const Tile* tile = field->GetTile(i);
        // Empty places, switched-off tiles and tiles that are not available get no arrow and are
        // not counted.
        if (!tile || !tile->activeSelf() || !tile->IsAvailable()) continue;
        DebugDraw::Arrow(centre, world(core->TileScreenPoint(i)), Color::FromHex(0xE53935), kArrowSeconds);
        ++drawn;
    }
    Log::Info(kTag, "arrows to the tiles that take a tap: " + std::to_string(drawn));
}

// A toggle whose state is the component itself: if the main camera has a TestCameraController it
// is on, and the press removes it.
void UICheatPanelController::UI_MouseCamera() {
    Camera* camera = Camera::main();
    if (!camera) return;
    if (auto* on = camera->gameObject()->GetComponent<TestCameraController>()) {
        Object::Destroy(on);
        Log::Info(kTag, "mouse camera off");
        return;
    }
    camera->gameObject()->AddComponent<TestCameraController>();
    Log::Info(kTag, Input::Current().touchSupported() ? "mouse camera on: a touch device steers nothing"
                                                      : "mouse camera on: drag to move, scroll to zoom");
}

// ---- layout

namespace {

using C = UICheatPanelController;

// One button of the panel. The name must be the one AddListeners can find, since binding goes by
// it. A null key makes BuildCheatPanel create the level input field instead of a button, and a
// null action means there is nothing to bind. The action is a plain function pointer, so its
// lambda cannot capture and amounts are written inside it.
struct Entry {
    const char* name;  // the button's object
    const char* key;   // its label in the cheats table
    void (*action)(C&);
    Color color;
    const char* table = "cheats";  // the string table of its label
};

// Three buttons a row, top to bottom; the amounts of the actions that take one are bound here.
const Entry kEntries[] = {
    {"ZeroHearts", "cheats.hearts.zero", [](C& c) { c.UI_ZeroHearts(); }, kRed},
    {"SubHearts", "cheats.hearts.sub", [](C& c) { c.UI_SubHearts(1); }, kRed},
    {"AddHearts", "cheats.hearts.add", [](C& c) { c.UI_AddHearts(5); }, kRed},
    {"AddImmortality", "cheats.immortality.add", [](C& c) { c.UI_AddImmortality(30); }, kRed},
    {"ZeroStars", "cheats.stars.zero", [](C& c) { c.UI_ZeroStars(); }, kBlue},
    {"AddStars", "cheats.stars.add", [](C& c) { c.UI_AddStars(10); }, kBlue},
    {"ZeroDiamonds", "cheats.diamonds.zero", [](C& c) { c.UI_ZeroDiamonds(); }, kBlue},
    {"AddDiamonds", "cheats.diamonds.add", [](C& c) { c.UI_AddDiamonds(100); }, kBlue},
    {"ZeroStreak", "cheats.streak.zero", [](C& c) { c.UI_ZeroStreak(); }, kBlue},
    {"AddStreak", "cheats.streak.add", [](C& c) { c.UI_AddStreak(1); }, kBlue},
    {"PrevLevel", "cheats.level.prev", [](C& c) { c.UI_PrevLevel(1); }, kGreen},
    {"NextLevel", "cheats.level.next", [](C& c) { c.UI_NextLevel(1); }, kGreen},
    {"LevelIndex", nullptr, nullptr, kGrey},
    {"SetLevel", "cheats.level.set", [](C& c) { c.UI_SetLevel(); }, kGreen},
    {"NextMetaScene", "cheats.map.next", [](C& c) { c.UI_NextMetaScene(); }, kGreen},
    {"Win3", "cheats.core.win3", [](C& c) { c.UI_TM_Cheat_Win(3); }, kGreen},
    {"Win0", "cheats.core.win0", [](C& c) { c.UI_TM_Cheat_Win(0); }, kGreen},
    {"Win1", "cheats.core.win1", [](C& c) { c.UI_TM_Cheat_Win(1); }, kGreen},
    {"Win2", "cheats.core.win2", [](C& c) { c.UI_TM_Cheat_Win(2); }, kGreen},
    {"RobotPlay", "cheats.core.robotPlay", [](C& c) { c.UI_TM_RobotPlay(); }, kGrey},
    {"RobotPause", "cheats.core.robotPause", [](C& c) { c.UI_TM_Cheat_Space(); }, kGrey},
    {"SolverGraph", "cheats.core.solverGraph", [](C& c) { c.UI_SolverGraph(); }, kGrey},
    {"Cheat1", "cheats.core.finger", [](C& c) { c.UI_TM_Cheat(1); }, kGrey},
    {"Cheat2", "cheats.core.powerups", [](C& c) { c.UI_TM_Cheat(2); }, kGrey},
    {"Cheat3", "cheats.core.score", [](C& c) { c.UI_TM_Cheat(3); }, kGrey},
    {"Cheat4", "cheats.core.starsBar", [](C& c) { c.UI_TM_Cheat(4); }, kGrey},
    {"Cheat5", "cheats.core.background", [](C& c) { c.UI_TM_Cheat(5); }, kGrey},
    {"HideUI", "cheats.ui.hide", [](C& c) { c.UI_HideUI(); }, kGrey},
    {"ShowUI", "cheats.ui.show", [](C& c) { c.UI_ShowUI(); }, kGrey},
    {"MiniGame", "cheats.debug.minigame", [](C& c) { c.UI_MinigamePressed(); }, kBlue},
    {"Dialogue", "cheats.debug.dialogue", [](C& c) { c.UI_DebugDialogue(); }, kBlue},
    {"ResourceFlow", "cheats.debug.resourceFlow", [](C&) { DebugCanvas::Instance()->UI_ToggleResourceFlow(); }, kBlue},
    {"BuyAll", "cheats.map.buyAll", [](C& c) { c.UI_BuyAll(); }, kGreen},
    {"WinMinigames", "cheats.map.winMinigames", [](C& c) { c.UI_WinMinigames(); }, kGreen},
    {"ShowWheel", "cheats.map.wheel", [](C& c) { c.UI_ShowWheel(); }, kBlue},
    {"ShowDailyBonus", "cheats.map.dailyBonus", [](C& c) { c.UI_ShowDailyBonus(); }, kBlue},
    {"AdsCheat", "cheats.ads.open", [](C& c) { c.UI_AdsCheat(); }, kBlue},
    {"StartCompetition", "cheats.competition.start", [](C& c) { c.UI_StartCompetition(); }, kGreen},
    {"WinCompetition", "cheats.competition.win", [](C& c) { c.UI_WinCompetition(); }, kGreen},
    {"AdvanceCompetition", "cheats.competition.advance", [](C& c) { c.UI_AdvanceCompetition(); }, kGreen},
    {"BattlePassKeys", "cheats.battlepass.keys", [](C& c) { c.UI_BattlePass_AddKey(5); }, kGreen},
    {"BattlePassClear", "cheats.battlepass.clear", [](C& c) { c.UI_BattlePass_Clear(); }, kGreen},
    {"ShortOffers", "offers.cheat.shortOff", [](C& c) { c.UI_ShortOffersModeToggle(!C::ShortOffersOn()); }, kBlue, "offers"},
    {"PiggyAdd", "piggy.cheat.add", [](C& c) { c.UI_AddMoneybox(100); }, kBlue, "piggy"},
    {"PiggyEmpty", "piggy.cheat.empty", [](C& c) { c.UI_ZeroMoneybox(); }, kBlue, "piggy"},
    {"Crash", "cheats.crash", [](C& c) { c.UI_Crash(); }, kRed},
    {"Close", "cheats.close", [](C& c) { c.UI_Close(); }, kRed},
    // Last, so the places of the buttons above stay where hands and window tests know them.
    {"MessageBox", "cheats.debug.messageBox", [](C& c) { c.UI_MessageBox(); }, kBlue},
    {"StructureDump", "cheats.core.structureDump", [](C& c) { c.UI_LevelStructureDump(); }, kGrey},
    {"ImportWheel", "cheats.map.wheelImport", [](C& c) { c.UI_ImportWheel(); }, kBlue},
    {"MorePage", "cheats.page.more", [](C& c) { c.ShowPage(1); }, kGrey},
};

// The second page, laid out the same way; its last place turns back.
const Entry kMoreEntries[] = {
    {"MultiClick", "cheats.debug.multiClick", [](C& c) { c.UI_DebugMultiClick(); }, kBlue},
    {"Arrows", "cheats.debug.arrows", [](C& c) { c.UI_DebugArrows(); }, kGrey},
    {"MouseCamera", "cheats.debug.mouseCamera", [](C& c) { c.UI_MouseCamera(); }, kGrey},
    {"TestBuilder", "cheats.debug.testBuilder", [](C&) { TestBuilderObject::Toggle(); }, kGrey},
};
// Kept out of kMoreEntries because it does not take the next free place there: the four rows of
// that table use places 0 to 3, while this one goes to kTurnPlace.
const Entry kBackPage = {"BackPage", "cheats.page.back", [](C& c) { c.ShowPage(0); }, kGrey};
// Where both pages turn: the place of "MorePage", the first page's last.
constexpr int kTurnPlace = static_cast<int>(std::size(kEntries)) - 1;

// Seventeen rows between the title and the debug views along the bottom edge.
constexpr float kButtonWidth = 330.f;
// With a row step of 100 this leaves a gap of 10 between rows.
constexpr float kButtonHeight = 90.f;
constexpr float kRowStep = 100.f;
// Measured from the panel's top edge, so lower rows are more negative. The first page has 51
// entries, and its last row, number 16 counted from 0, lies at -200 - 1600 = -1800.
constexpr float kTop = -200.f;

// Creates the objects first and the controller afterwards, then gives the controller the page
// lists and the level field it works with.
IUIScreenController* BuildCheatPanel(const ScreenSpec& s, Transform* p) {
    RectTransform* root = ui::StretchRect(s.id + "(Clone)", p);
    ui::AddImage(root, Color(0.06f, 0.09f, 0.16f, 0.92f), true);
    RectTransform* title = ui::AnchoredRect("Title", root, {0.5f, 1.f}, {0.f, -90.f}, {1000.f, 110.f});
    ui::AddLabel(title, CheatText("cheats.title"), 72.f, Color::white());
    std::vector<GameObject*> pages[2];
    // Lays out entry i at column i % 3 and row i / 3. SetLevel has index 13: column 1 gives x = 0
    // and row 4 gives y = -600. The outer columns lie at -342 and 342, the button width plus a gap
    // of 12.
    auto place = [&](const Entry& e, int i, int page) {
        const float x = (static_cast<float>(i % 3) - 1.f) * (kButtonWidth + 12.f);
        const float y = kTop - static_cast<float>(i / 3) * kRowStep;
        if (!e.key) {
            // The typed level: a white field with its hint.
            RectTransform* r = ui::AnchoredRect(e.name, root, {0.5f, 1.f}, {x, y}, {kButtonWidth, kButtonHeight});
            Image* bg = ui::AddImage(r, Color::white(), true);
            bg->sprite(ArtKit::RoundedPanel(24, Color::white(), kBorder, 4));
            bg->type(Image::Type::Sliced);
            auto* field = r->gameObject()->AddComponent<InputField>();
            Text* hint = ui::AddLabel(ui::StretchRect("Placeholder", r), CheatText("cheats.level.hint"), 44.f, kGrey);
            Text* typed = ui::AddLabel(ui::StretchRect("Text", r), "", 50.f, kInk);
            field->textComponent(typed);
            field->placeholder(hint);
            // Six characters keep the typed level at 999999 or below; UI_SetLevel still clamps it.
            field->characterLimit(6);
            pages[page].push_back(r->gameObject());
            return;
        }
        // CheatText is not used here because it reads the "cheats" table alone, while some rows
        // name "offers" or "piggy". The fallback to the key is the same.
        l10n::Localization* strings = ui::Strings();
        const std::string label = strings ? strings->Get(e.table, e.key) : e.key;
        Button* b = Action(root, e.name, {x, y}, {kButtonWidth, kButtonHeight}, e.color, label, {0.5f, 1.f});
        if (Text* text = b->gameObject()->GetComponentInChildren<Text>()) text->fontSize(40.f);
        pages[page].push_back(b->gameObject());
    };
    int i = 0;
    for (const Entry& e : kEntries) place(e, i++, 0);
    // The count starts again, so the second page covers the same places as the first; ShowPage
    // keeps the two from showing together.
    i = 0;
    for (const Entry& e : kMoreEntries) place(e, i++, 1);
    // Lands exactly where "MorePage" is, so both page turns are made at one spot.
    place(kBackPage, kTurnPlace, 1);
    // The debug views along the bottom edge.
    // The frame rate is for development builds; the remote-config marker comes with the cheats;
    // an editor's helper object does not survive into the game.
    RectTransform* fps = ui::AnchoredRect("Fps", root, {0.f, 0.f}, {200.f, 30.f}, {340.f, 44.f});
    fps->gameObject()->AddComponent<FpsDisplay>()->text = ui::AddLabel(fps, "", 32.f, Color::white());
    fps->gameObject()->AddComponent<DisableInRelease>();
    RectTransform* marker = ui::AnchoredRect("RemoteDebug", root, {1.f, 0.f}, {-260.f, 30.f}, {480.f, 44.f});
    ui::AddLabel(marker, CheatText("cheats.debug.remoteConfig"), 32.f, Color::FromHex(0xF2A541));
    marker->gameObject()->AddComponent<EnableWithCheats>();
    root->gameObject()->AddComponent<FirebaseDebugMarker>()->marker = marker->gameObject();
    ui::AnchoredRect("EditorGizmos", root, {0.5f, 0.5f}, {0.f, 0.f}, {10.f, 10.f})->gameObject()->AddComponent<OnlyInEditor>();
    auto* c = Finish<UICheatPanelController>(root, s);
    for (int p = 0; p < 2; ++p)
        for (GameObject* o : pages[p]) c->_pages[p].emplace_back(o);
    // Needs the filled lists above. Without it the objects of both pages would be active on top of
    // each other.
    c->ShowPage(0);
    // Finds the field by its row name in kEntries, so renaming that row means changing this too.
    // UI_SetLevel reads the typed text through it.
    c->_levelIndex = root->transform()->Find("LevelIndex")->gameObject()->GetComponent<InputField>();
    return c;
}

}  // namespace

// Binds the rows of both pages at once, hidden ones included, so turning a page needs no new
// binding. The level field has no action and is skipped.
void UICheatPanelController::AddListeners() {
    auto bind = [this](const Entry& e) {
        if (!e.action) return;
        // The pointer is copied so that the stored lambda does not depend on the reference e.
        auto action = e.action;
        Bind(this, e.name, [action](UICheatPanelController& c) { action(c); });
    };
    for (const Entry& e : kEntries) bind(e);
    for (const Entry& e : kMoreEntries) bind(e);
    bind(kBackPage);
}

// The cheat panel is registered as a factory that runs BuildCheatPanel with the spec and parent it
// is given. The related cheat screens and the button are registered along with it, so one call
// sets up the whole group.
void RegisterCheatScreens(ScreenFactoryRegistry& registry) {
    registry.Register(UICheatPanelController::kScreenId, [](const ScreenSpec& s, Transform* p) { return BuildCheatPanel(s, p); });
    RegisterCoreCheatPanel(registry);
    RegisterMiniGameWindow(registry);
    RegisterAdsCheatsPanel(registry);
    PlaceCheatsButton(registry);
}

}  // namespace qb
