/*
 * Drives a season from its start to its removal, and hands out what it gives during play.
 * SetupTimer is the centre: it reads the season entity and the clock, takes the step that is due
 * and sets one timer for the next, so a timer or a new scene can call it again. Closing comes from
 * outside as a state change, which the state listener turns into analytics, removal of the
 * player's counters and a delayed delete. The key and heart systems keep no season state of their
 * own; they look up the season entity when their event arrives.
 */
#include "events/battlepass/battle_pass_systems.h"

#include "app/application/application_service.h"
#include "core/base/log.h"
#include "core/time/time_service.h"
#include "economy/goods/profile_context_extension.h"
#include "events/battlepass/battle_pass.h"
#include "events/battlepass/battle_pass_settings.h"
#include "model/manage/ManageContext.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileMatcher.h"
#include "model/root/Contexts.h"
#include "model/types/tracker.h"
#include "ui/framework/screen_ids.h"

namespace qb {

namespace {

constexpr const char* kTag = "BattlePass";
using State = CompetitionStateComponent::eState;

}  // namespace

// --- BattlePassStateControlSystem ---------------------------------------------------------------

BattlePassStateControlSystem::BattlePassStateControlSystem(Contexts& contexts, BattlePassServices services)
    : _profile(contexts.profile()), _manage(contexts.manage()), _services(std::move(services)) {}

// Timer callbacks hold a weak reference to this flag, so one that fires late returns before it
// touches the system.
BattlePassStateControlSystem::~BattlePassStateControlSystem() { *_alive = false; }

ITimeService* BattlePassStateControlSystem::Time() {
    return _manage.hasTimeService() ? _manage.timeService().instance : nullptr;
}

// A season that already exists is listened to before SetupTimer runs, since SetupTimer may change
// its state or delete it. Without a season, a player below the level gets no timer here, and the
// next scene checks again.
void BattlePassStateControlSystem::Initialize() {
    if (_services.application)
        _sceneToken = _services.application->sceneAdded().Subscribe([this](std::string scene) { OnSceneAdded(scene); });
    if (ProfileEntity* season = BattlePass::Entity(_profile)) {
        Listen(season);
        PreloadScreens();
    }
    if (CheckLevel()) SetupTimer();
}

void BattlePassStateControlSystem::TearDown() {
    if (_services.application && _sceneToken) _services.application->sceneAdded().Unsubscribe(_sceneToken);
    _sceneToken = 0;
    if (ITimeService* time = Time()) time->RemoveTimer(_timer);
    _timer.reset();
    // The season entity may have been destroyed or have lost its listener in the meantime, so both
    // are checked before the removal.
    if (_listening && _listening->isEnabled() && _listening->hasCompetitionStateListener())
        _listening->RemoveCompetitionStateListener(this);
    _listening = nullptr;
}

// Calling it again for the same season does nothing, which keeps one state change from being
// reported twice.
void BattlePassStateControlSystem::Listen(ProfileEntity* season) {
    if (_listening == season) return;
    season->AddCompetitionStateListener(this);
    _listening = season;
}

// The scene's name does not matter. A new scene is a chance to notice that the player has reached
// the level or that the start time has passed, as no timer waits for either.
void BattlePassStateControlSystem::OnSceneAdded(const std::string&) {
    if (CheckLevel()) SetupTimer();
}

// An existing season passes without settings or a level check, so it can still run to its end.
// Otherwise the level limit is inclusive: a player exactly at MinLevelToStart may start.
bool BattlePassStateControlSystem::CheckLevel() {
    if (BattlePass::Entity(_profile)) return true;
    const IBattlePassCommonSettings* settings = _services.settings ? _services.settings() : nullptr;
    ProfileEntity* current = _profile.isCurrent() ? _profile.currentEntity() : nullptr;
    return settings && current && current->hasPermLevel() && current->permLevel().value >= settings->MinLevelToStart();
}

void BattlePassStateControlSystem::PreloadScreens() {
    _profile.CreateEntity()->AddUIPreloadIntent(ScreenIds::BattlePassScreen);
}

// Keeps at most one timer pending: the old one is removed before the new one is stored. The
// callback carries no decision of its own, as SetupTimer reads state and clock afresh.
void BattlePassStateControlSystem::StartTimer(DateTime time) {
    ITimeService* service = Time();
    if (!service) return;
    service->RemoveTimer(_timer);
    std::weak_ptr<bool> alive = _alive;
    _timer = service->StartWallTimer(time, [this, alive] {
        auto a = alive.lock();
        if (!a || !*a) return;
        // Cleared before SetupTimer, which may store a new timer here; clearing afterwards would
        // lose it.
        _timer.reset();
        SetupTimer();
    });
}

// Takes the one step that is due. With a season it deletes it, finishes it, starts the double keys
// or waits; without one it starts a season if the time window is open.
void BattlePassStateControlSystem::SetupTimer() {
    const DateTime now = DateTime::Now();
    if (ProfileEntity* season = BattlePass::Entity(_profile)) {
        const State state = season->hasCompetitionState() ? season->competitionState().value : State::ShowFirst;
        // These states wait for an event rather than for the clock: Finished for the close, Closed
        // for the listener that turns it into ToDelete.
        if (state == State::Finished || state == State::Closed) return;
        if (state == State::ToDelete) {
            // The pointer is dropped before Destroy so that TearDown does not reach for a
            // destroyed entity.
            if (_listening == season) _listening = nullptr;
            season->RemoveBattlePass();
            season->Destroy();
            return;
        }
        // A season without an end time gets now as its end, so the next check finishes it at once.
        const DateTime end = season->hasEndTime() ? season->endTime().value : now;
        if (now >= end) {
            season->ReplaceCompetitionState(State::Finished);
            return;
        }
        if (season->battlePass()._x2Started) {
            // For a season ending on the 20th at 12:00, the timer is first set for the 18th at
            // 12:00. When it fires, double keys start and the timer moves to the 20th. A game
            // opened on the 19th takes the middle branch directly.
            StartTimer(end);
        } else if (now >= end.AddDays(-2)) {
            StartX2Keys();
            StartTimer(end);
        } else {
            StartTimer(end.AddDays(-2));
        }
        return;
    }
    const IBattlePassCommonSettings* settings = _services.settings ? _services.settings() : nullptr;
    if (!settings) return;
    const std::string text = settings->StartTime();
    std::optional<DateTime> start = ParseBattlePassStart(text);
    if (!start) {
        // The season starts at once; its id is stored at the start, so later checks (which read
        // "now" again) never start it a second time.
        static std::string logged;
        if (logged != text)
            Log::Error(kTag, "start time \"" + text + "\" does not read as dd.MM.yyyy-HH:mm; the season starts now");
        logged = text;
        start = now;
    }
    // The start belongs to the window and the end does not: with a length of 30 days, the moment
    // exactly 30 days after the start is too late.
    if (now < *start || now >= start->AddDays(settings->LengthInDays())) return;
    const int index = settings->CurrentIndex();
    const auto& layouts = settings->Settings();
    if (index < 0 || index >= static_cast<int>(layouts.size()) || !layouts[static_cast<std::size_t>(index)]) return;
    StartBattlePass(layouts[static_cast<std::size_t>(index)], *start);
    // This next pass finds the new season and sets the timer for the double keys or the end.
    StartTimer(now.AddSeconds(1));
}

// Builds the season entity and resets the player's counters. The level is checked again here
// because the method can also be called directly.
void BattlePassStateControlSystem::StartBattlePass(const std::shared_ptr<const IBattlePassSettings>& layout, DateTime start) {
    if (!CheckLevel()) return;
    const IBattlePassCommonSettings* settings = _services.settings ? _services.settings() : nullptr;
    ProfileEntity* current = _profile.isCurrent() ? _profile.currentEntity() : nullptr;
    if (!settings || !current || !layout) return;
    const std::string id = settings->Id();
    ProfileEntity* last = BattlePass::GetLastDataEntity(_profile);
    // The id of the last started season outlives the season entity, so a season already played and
    // deleted does not start again while the settings still name it.
    if (last->hasCompetitionId() && last->competitionId().value == id) return;
    last->ReplaceCompetitionId(id);

    // A new season starts from nothing, whatever an older one left behind.
    current->ReplaceBattlePassTicket(0);
    current->ReplaceBattlePassKey(0);

    ProfileEntity* season = _profile.CreateEntity();
    season->AddCompetitionState(State::ShowFirst);
    season->AddCompetitionId(id);
    season->AddProduct(ProductID(settings->ProductId()));
    // Counted from the scheduled start, not from the moment of joining. With a start on 1 June and
    // 30 days, a player who joins on 10 June still ends on 1 July.
    season->AddEndTime(start.AddDays(settings->LengthInDays()));
    season->AddBattlePass(layout);
    season->battlePass().InitCollectedStates(layout->StageCount());
    season->battlePass()._firstScrollShown = false;
    Log::Info(kTag, "season " + id + " starts, ends " + season->endTime().value.ToString());

    Listen(season);
    if (ITracker* router = _services.router ? _services.router() : nullptr) router->TrackOfferStart(id, BattlePass::kType, nullptr);
    PreloadScreens();
}

void BattlePassStateControlSystem::StartX2Keys() {
    ProfileEntity* season = BattlePass::Entity(_profile);
    if (!season) return;
    season->battlePass().OnX2Started();
    _manage.CreateEntity()->AddStartDialogueIntent(DialogueID("battlepass_x2"));
}

// Reacts to Closed alone. CloseBattlePass itself sets ToDelete, and that change must not start a
// second close.
void BattlePassStateControlSystem::OnCompetitionState(ProfileEntity* entity, const State& state) {
    if (entity && entity->hasBattlePass() && state == State::Closed) CloseBattlePass();
}

// Reports the season, takes the player's ticket and keys away and marks the entity for deletion.
// The counters are removed, not set to 0; StartBattlePass puts them back for the next season.
void BattlePassStateControlSystem::CloseBattlePass() {
    ProfileEntity* season = BattlePass::Entity(_profile);
    if (!season) return;
    const BattlePassComponent& pass = season->battlePass();
    BattlePassLadder ladder(pass);
    // Below the first stage no stage's keys were used.
    const int stage = ladder.GetStageByKeys(pass._keysShown);
    // Counts the total of the stage reached, not the keys held. A stage total of 40 and a
    // collected bank of 3 stages with 10 keys each report 70; keys beyond the last reached stage
    // are left out.
    int used = stage >= 0 ? pass.config->Stage(stage).TotalKeys() : 0;
    if (pass._bankCollected && pass.config) used += pass.config->BankStages() * pass.config->BankKeysPerStage();
    const std::string id = season->hasCompetitionId() ? season->competitionId().value : std::string();
    if (ITracker* router = _services.router ? _services.router() : nullptr) {
        AnalyticsValueMap extra;
        extra.Set("keys_used", AnalyticsValue(static_cast<std::int32_t>(used)));
        router->TrackOfferEnd(id, BattlePass::kType, false, &extra);
    }
    Log::Info(kTag, "season " + id + " closed, " + std::to_string(used) + " keys used");
    if (ProfileEntity* current = _profile.isCurrent() ? _profile.currentEntity() : nullptr) {
        if (current->hasBattlePassTicket()) current->RemoveBattlePassTicket();
        if (current->hasBattlePassKey()) current->RemoveBattlePassKey();
    }
    // The entity is not destroyed here, because control may still be inside its own state
    // listener. The short timer lets that call return, then SetupTimer sees ToDelete and destroys
    // it. If a new scene comes first, its SetupTimer does the same.
    season->ReplaceCompetitionState(State::ToDelete);
    StartTimer(DateTime::Now().AddMilliseconds(50));
}

// --- LevelWinBattlePassRewardSystem -------------------------------------------------------------

LevelWinBattlePassRewardSystem::LevelWinBattlePassRewardSystem(Contexts& contexts)
    : _profile(contexts.profile()), _manage(contexts.manage()) {}

// Level wins are heard through an entity made for this purpose, so TearDown can end the listening
// by destroying it.
void LevelWinBattlePassRewardSystem::Initialize() {
    _listener = _manage.CreateEntity();
    _listener->AddAnyLevelWinIntentListener(this);
}

void LevelWinBattlePassRewardSystem::TearDown() {
    if (_listener && _listener->isEnabled()) _listener->Destroy();
    _listener = nullptr;
}

void LevelWinBattlePassRewardSystem::OnAnyLevelWinIntent(ManageEntity*) {
    ProfileEntity* season = BattlePass::Entity(_profile);
    if (!season) return;
    // A finished season still counts keys (they fill the bank); a closed one has given its
    // counters back, and a key now would bring one back for no season.
    const bool closed = season->hasCompetitionState() &&
                        (season->competitionState().value == CompetitionStateComponent::eState::Closed ||
                         season->competitionState().value == CompetitionStateComponent::eState::ToDelete);
    if (closed) return;
    // The keys go on a separate entity marked as a level reward; the player's own key count is not
    // touched here.
    ProfileEntity* reward = _profile.CreateEntity();
    reward->isLevelReward(true);
    reward->AddBattlePassKey(season->battlePass()._x2Started ? 2 : 1);
}

// --- BattlePassExtraHeartsSystem ----------------------------------------------------------------

BattlePassExtraHeartsSystem::BattlePassExtraHeartsSystem(Contexts& contexts,
                                                         std::function<const IBattlePassCommonSettings*()> settings)
    : ecs::ReactiveSystem<ProfileEntity>(contexts.profile()), _profile(contexts.profile()), _settings(std::move(settings)) {}

std::unique_ptr<ecs::Collector<ProfileEntity>> BattlePassExtraHeartsSystem::GetTrigger(ecs::Context<ProfileEntity>& context) {
    return context.CreateCollector(ProfileMatcher::BattlePassTicket());
}

// The ticket can be gone by the time the collected change is handled, as CloseBattlePass removes
// it, so its presence is checked again.
bool BattlePassExtraHeartsSystem::Filter(ProfileEntity* entity) { return entity->isCurrent() && entity->hasBattlePassTicket(); }

// A ticket change is not enough by itself, since StartBattlePass also sets the ticket to 0; IsGold
// decides.
void BattlePassExtraHeartsSystem::Execute(std::vector<ProfileEntity*>&) {
    if (!BattlePass::IsGold(_profile)) return;
    ProfileEntity* season = BattlePass::Entity(_profile);
    const IBattlePassCommonSettings* settings = _settings ? _settings() : nullptr;
    if (!season || !settings) return;
    // The maximum is raised before the fill is requested, so the extra hearts are in place by
    // then. It is stored on the season entity and goes away with it.
    season->ReplaceExtraMaxHearts(settings->GoldExtraHearts());
    ProfileContextExtension::FillHeartsIntent(_profile);
}

}  // namespace qb
