/*
 * Runs the life of one kind of competition, long or short, from its start to the removal of its
 * entity. SetupTimer is the hub: it compares the clock with the stored state and end, then starts,
 * times, finishes or deletes, and the timer it sets leads back to it. State changes made elsewhere
 * arrive through Execute, which plans a race on Activate and reports the result on Closed. The
 * last started id is kept on a separate data entity, so a week or day that has had its competition
 * does not start another.
 */
#include "events/competition/competition_control.h"

#include <cstdio>
#include <vector>

#include "app/application/application_service.h"
#include "app/config/cvars.h"
#include "core/base/log.h"
#include "core/random/rand.h"
#include "core/time/time_service.h"
#include "economy/hearts/hearts_systems.h"
#include "events/competition/bot_schedules.h"
#include "events/competition/competition.h"
#include "levels/tiles/tiles_definition.h"
#include "model/manage/ManageContext.h"
#include "model/manage/services.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileMatcher.h"
#include "model/root/Contexts.h"
#include "model/types/analytics_service.h"
#include "model/types/analytics_values.h"
#include "model/types/tracker.h"

namespace qb {
namespace {

constexpr const char* kTag = "Competition";
using State = CompetitionStateComponent::eState;

// Day zero of the week count: a week starting 12 days later has number 12 / 7 = 1.
const DateTime kFirstWeek(2022, 11, 1);
const DateTime kFirstShortDay(2023, 1, 20);

// Both ends are cut to midnight first, so 23:00 to 01:00 the next day counts as one day.
int WholeDays(DateTime from, DateTime to) {
    return static_cast<int>((to.Date() - from.Date()).Ticks() / TimeSpan::TicksPerDay);
}

}  // namespace

CompetitionControlSystem::CompetitionControlSystem(Contexts& contexts, IApplicationService* application,
                                                   eCompetitionType type)
    : ecs::ReactiveSystem<ProfileEntity>(contexts.profile()),
      _profile(contexts.profile()),
      _manage(contexts.manage()),
      _application(application),
      _type(type) {}

namespace {
// The controls between their Initialize and TearDown.
std::vector<CompetitionControlSystem*>& LiveControls() {
    static std::vector<CompetitionControlSystem*> controls;
    return controls;
}
}  // namespace

// Erasing here as well covers a control destroyed without TearDown. Once _alive is gone, a timer
// callback that still fires returns before it touches this object.
CompetitionControlSystem::~CompetitionControlSystem() {
    std::erase(LiveControls(), this);
    _alive.reset();
    _timer.reset();
}

std::unique_ptr<ecs::Collector<ProfileEntity>> CompetitionControlSystem::GetTrigger(ecs::Context<ProfileEntity>& context) {
    return context.CreateCollector(ProfileMatcher::CompetitionState());
}

// Both kinds live in the same context and raise the same trigger, so each control picks out the
// entities of its own type.
bool CompetitionControlSystem::Filter(ProfileEntity* entity) {
    return entity->hasCompetitionState() && entity->hasCompetitionType() && entity->competitionType().value == _type;
}

void CompetitionControlSystem::Execute(std::vector<ProfileEntity*>& entities) {
    for (ProfileEntity* e : entities) {
        // An entity can be destroyed or lose its competition between being collected and being
        // handled here.
        if (!e->isEnabled() || !e->hasCompetition()) continue;
        const State state = e->competitionState().value;
        if (state == State::Closed) CloseCompetition(*e);
        else if (state == State::Activate && _type == eCompetitionType::Short) SetCompetitionActive(*e);
    }
}

const ICompetitionKindSettings* CompetitionControlSystem::Settings() const {
    if (_type == eCompetitionType::Long) return CompetitionSettingsStore::Long();
    return CompetitionSettingsStore::Short();
}

ITimeService* CompetitionControlSystem::TimeService() {
    return _manage.hasTimeService() ? _manage.timeService().instance : nullptr;
}


void CompetitionControlSystem::RecheckAll() {
    // A copy, because a control registering or leaving during a recheck would change the list
    // under the loop.
    const std::vector<CompetitionControlSystem*> controls = LiveControls();
    for (CompetitionControlSystem* control : controls)
        if (control->CheckLevel()) control->SetupTimer();
}

void CompetitionControlSystem::Initialize() {
    LiveControls().push_back(this);
    if (_application)
        _sceneToken = _application->sceneAdded().Subscribe([this](const std::string& scene) { OnSceneAdded(scene); });
    // A competition already in the profile needs its screens now; a new one gets them from
    // StartLong or StartShort.
    if (Competition::GetCompetitionEntity(_profile, _type)) PreloadScreens();
    if (CheckLevel()) SetupTimer();
}

void CompetitionControlSystem::TearDown() {
    std::erase(LiveControls(), this);
    if (_application && _sceneToken) _application->sceneAdded().Unsubscribe(_sceneToken);
    _sceneToken = 0;
    if (_timer) {
        if (ITimeService* time = TimeService()) time->RemoveTimer(_timer);
        _timer.reset();
    }
}

void CompetitionControlSystem::OnSceneAdded(const std::string&) {
    if (CheckLevel()) SetupTimer();
}

// An existing competition passes whatever the player's level, so it can still be timed and ended.
// The minimum level matters just for starting a new one, and without settings or a current player
// with a level nothing starts.
bool CompetitionControlSystem::CheckLevel() {
    if (Competition::GetCompetitionEntity(_profile, _type)) return true;
    const ICompetitionKindSettings* settings = Settings();
    ProfileEntity* current = _profile.currentEntity();
    return settings && current && current->hasPermLevel() && current->permLevel().value >= settings->MinLevelToStart();
}

// Steps back by the weekday's enum value, which lands on midnight of the day whose value is 0.
DateTime CompetitionControlSystem::WeekStart(DateTime now) {
    return now.Date().AddDays(-static_cast<int>(now.DayOfWeek()));
}

// Both bounds are inclusive and count from the week's first midnight. With start day 5 and a
// period of 3 the window runs from day 5 to midnight of day 8, which is already in the next week.
bool CompetitionControlSystem::InStartWindow(const ICompetitionCommonSettings& settings, DateTime weekStart, DateTime now) {
    const DateTime from = weekStart.AddDays(static_cast<int>(settings.StartDay()));
    const DateTime to = weekStart.AddDays(static_cast<int>(settings.StartDay()) + settings.StartPeriodInDays());
    return now >= from && now <= to;
}

// The number serves twice: it makes the id that blocks a second start in the same week, and
// StartLong uses it to choose the variant.
std::string CompetitionControlSystem::LongCompetitionId(DateTime weekStart, int* weekNumber) {
    const int week = WholeDays(kFirstWeek, weekStart) / 7;
    if (weekNumber) *weekNumber = week;
    return "competition_" + std::to_string(week);
}

// 25 January 2023 gives "short_competition_01/25/2023", one id for each calendar day.
std::string CompetitionControlSystem::ShortCompetitionId(DateTime day) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", day.Month(), day.Day(), day.Year());
    return std::string("short_competition_") + text;
}

// Safe to enter repeatedly: an existing competition is advanced by at most one step, and a new one
// is considered when there is none. Finished and Closed are left untouched here; Closed is handled
// by Execute.
void CompetitionControlSystem::SetupTimer() {
    const DateTime now = DateTime::Now();
    ProfileEntity* competition = Competition::GetCompetitionEntity(_profile, _type);
    if (competition) {
        if (!competition->hasCompetitionState()) {
            // A competition saved without its state can't move on; it goes, so a new one can come.
            Log::Error(kTag, "a competition without a state is removed");
            Competition::OnFinished(_profile, *competition);
            competition->Destroy();
            return;
        }
        const State state = competition->competitionState().value;
        // Relies on the enum's order: the states below Finished are the ones that still run
        // towards an end. A competition without an end time counts as ending now.
        if (state < State::Finished) {
            const DateTime end = competition->hasEndTime() ? competition->endTime().value : now;
            if (now >= end) {
                // A race still in ShowFirst was not activated, so it skips Finished and goes
                // straight to Closed. No timer is set, as the state change carries it on.
                competition->ReplaceCompetitionState(_type == eCompetitionType::Short && state == State::ShowFirst
                                                         ? State::Closed
                                                         : State::Finished);
                return;
            }
            StartTimer(end);
            ScheduleNotification();
        } else if (state == State::ToDelete) {
            // Second half of CloseCompetition, reached through its short timer. OnFinished comes
            // before Destroy because it is handed the entity. No new competition starts in this
            // pass; that waits for a later recheck.
            Competition::OnFinished(_profile, *competition);
            competition->RemoveCompetition();
            competition->Destroy();
        }
        return;
    }
    if (_type == eCompetitionType::Long) {
        const ICompetitionCommonSettings* settings = CompetitionSettingsStore::Long();
        if (!settings) return;
        const DateTime week = WeekStart(now);
        if (InStartWindow(*settings, week, now)) StartLong(week);
        else if (InStartWindow(*settings, week.AddDays(-7), now)) StartLong(week.AddDays(-7));
        return;
    }
    const IShortCompetitionCommonSettings* settings = CompetitionSettingsStore::Short();
    if (!settings) return;
    for (DayOfWeek day : settings->StartDays())
        if (day == now.DayOfWeek()) {
            StartShort();
            return;
        }
}

// Makes the entity with its end, id, type and variant, but without players or state; the caller
// adds both. Answers null, with nothing created, when the settings do not hold up.
ProfileEntity* CompetitionControlSystem::Create(const std::string& id, int variantIndex, DateTime endTime) {
    const ICompetitionKindSettings* settings = Settings();
    const IPlayersInfoSettings* roster = CompetitionSettingsStore::Players();
    // Everything the creation needs is checked first: an error half-way would leave a
    // competition without its state or its players.
    if (!settings || !roster || settings->Competitions().empty()) {
        Log::Error(kTag, "no competition settings; none starts");
        return nullptr;
    }
    // One place belongs to the player: a count of 5 means 4 bots and needs at least 4
    // coefficients.
    const int bots = settings->PlayersCount() - 1;
    if (bots < 0 || static_cast<int>(settings->PlayersScoreCoefficients().size()) < bots) {
        Log::Error(kTag, "the score coefficients do not cover every bot; no competition starts");
        return nullptr;
    }
    const auto& variants = settings->Competitions();
    // Variants rotate by week or day number: index 7 with 3 variants picks 7 % 3 = 1.
    std::shared_ptr<const CompetitionSettings> config = variants[static_cast<std::size_t>(variantIndex) % variants.size()];
    if (!config || config->LevelsPerTimeUnitMax() < config->LevelsPerTimeUnitMin()) {
        Log::Error(kTag, "a competition variant with bounds the wrong way round; none starts");
        return nullptr;
    }
    std::string colour;
    // A tile competition collects one colour for its whole run, drawn here and stored as the
    // entity's tile type.
    if (config->ItemType() == eCompetitionItemType::Tiles) {
        if (!Rand::HasGlobal()) Rand::InitState(Rand::NextSeed());
        colour = ZRCoreOptions::PickRandomRegularColor(Rand::global());
        if (colour.empty()) {
            Log::Error(kTag, "a tile competition needs the regular tile colours; none starts");
            return nullptr;
        }
    }
    ProfileEntity* e = _profile.CreateEntity();
    e->AddEndTime(endTime);
    e->AddCompetitionId(id);
    e->AddCompetitionType(_type);
    e->AddCompetition(config, _type, 0, 0);
    if (!colour.empty()) e->AddTileType(colour);
    // Remembered apart from the competition, so the id still blocks a restart after the entity has
    // been destroyed.
    ProfileEntity* last = Competition::GetLastDataEntity(_profile, _type);
    if (last->hasCompetitionId()) last->ReplaceCompetitionId(id);
    else last->AddCompetitionId(id);
    return e;
}

void CompetitionControlSystem::StartLong(DateTime weekStart) {
    if (!CheckLevel()) return;
    int week = 0;
    const std::string id = LongCompetitionId(weekStart, &week);
    ProfileEntity* last = Competition::GetLastDataEntity(_profile, _type);
    // This week's competition has already been started, even if it is over by now.
    if (last->hasCompetitionId() && last->competitionId().value == id) return;
    const ICompetitionCommonSettings* settings = CompetitionSettingsStore::Long();
    const DateTime now = DateTime::Now();
    // The length counts from the moment of starting, not from the week's first day, so a late
    // start still gets its full run.
    ProfileEntity* e = Create(id, week, now.AddDays(settings->LengthInDays()));
    if (!e) return;
    const int perDay = Competition::CalculateLevelsPerTimeUnit(_profile, *e, now);
    // The bots' plans begin a quarter of an hour before the competition does.
    const DateTime botsStart = now.AddMinutes(-15);
    if (!Rand::HasGlobal()) Rand::InitState(Rand::NextSeed());
    Competition::CreatePlayers(
        _profile, *CompetitionSettingsStore::Players(), settings->PlayersCount(), id, _type, true,
        [&](int n, ProfileEntity* bot) {
            // Bots are numbered from 1 and the coefficients from 0. Create has already checked
            // that there are enough of them.
            const float coefficient = settings->PlayersScoreCoefficients()[static_cast<std::size_t>(n - 1)];
            // A coefficient of 1.2 with 10 levels a day gives this bot 12 levels a day to plan.
            const int levels = Competition::RoundHalfEven(coefficient * static_cast<float>(perDay));
            auto wins = ScheduleLongBotWins(Rand::global(), levels, settings->LengthInDays(), botsStart);
            if (levels > 0) bot->AddBotScoreTimestamps(wins);
        });
    // Added after the players, since the state is what Execute reacts to. SetupTimer removes a
    // competition that has none.
    e->AddCompetitionState(State::ShowFirst);
    StartTimer(e->endTime().value);
    ScheduleNotification();
    PreloadScreens();
    Log::Info(kTag, "started " + id);
}

void CompetitionControlSystem::StartShort() {
    if (!CheckLevel()) return;
    const DateTime today = DateTime::Now().Date();
    const std::string id = ShortCompetitionId(today);
    ProfileEntity* last = Competition::GetLastDataEntity(_profile, _type);
    if (last->hasCompetitionId() && last->competitionId().value == id) return;
    // Ends at the coming midnight for now; SetCompetitionActive replaces that end once the race is
    // activated.
    ProfileEntity* e = Create(id, WholeDays(kFirstShortDay, today), today.AddDays(1));
    if (!e) return;
    // No callback, so the bots have no planned wins until the race is activated.
    Competition::CreatePlayers(_profile, *CompetitionSettingsStore::Players(), Settings()->PlayersCount(), id, _type,
                               true, nullptr);
    e->AddCompetitionState(State::ShowFirst);
    StartTimer(e->endTime().value);
    ScheduleNotification();
    PreloadScreens();
    Log::Info(kTag, "started " + id);
}

void CompetitionControlSystem::SetCompetitionActive(ProfileEntity& competition) {
    const IShortCompetitionCommonSettings* settings = CompetitionSettingsStore::Short();
    if (!settings) return;
    const DateTime now = DateTime::Now();
    // The race's own length takes over from the midnight end: activated at 23:50 with 30 minutes,
    // it runs until 00:20.
    competition.ReplaceEndTime(now.AddMinutes(settings->LengthInMinutes()));
    StartTimer(competition.endTime().value);
    if (!competition.competition().config) {
        // A race whose variant did not survive the save still runs, against idle bots.
        Log::Error(kTag, "a race without its settings variant starts without bot plans");
        competition.ReplaceCompetitionState(State::Active);
        return;
    }
    const int levels = Competition::CalculateLevelsPerTimeUnit(_profile, competition, now);
    if (!Rand::HasGlobal()) Rand::InitState(Rand::NextSeed());
    // Counts bots alone, so the player's position in the list does not shift the coefficients. A
    // bot beyond the last coefficient gets 0 and no plan.
    std::size_t k = 0;
    for (ProfileEntity* p : Competition::Players(_profile, _type)) {
        if (p->isPlayer()) continue;
        const auto& coefficients = settings->PlayersScoreCoefficients();
        const float coefficient = k < coefficients.size() ? coefficients[k] : 0.f;
        ++k;
        // A coefficient of 0.5 with 8 levels gives 4 wins, spread over the race's minutes from
        // now.
        const int count = Competition::RoundHalfEven(coefficient * static_cast<float>(levels));
        if (count <= 0) continue;
        auto wins = ScheduleShortBotWins(Rand::global(), count, settings->LengthInMinutes(), now);
        if (p->hasBotScoreTimestamps()) p->ReplaceBotScoreTimestamps(wins);
        else p->AddBotScoreTimestamps(wins);
    }
    // Set last, so whoever reacts to Active finds the end time and the bots' plans in place.
    competition.ReplaceCompetitionState(State::Active);
}

// Reports the result, then hands the entity to a delayed removal. Player, variant and tile type
// may each be absent, and the report falls back to defaults.
void CompetitionControlSystem::CloseCompetition(ProfileEntity& competition) {
    ProfileEntity* me = Competition::CurPlayer(_profile, _type);
    ProfileEntity* last = Competition::GetLastDataEntity(_profile, _type);
    const std::string id = last->hasCompetitionId() ? last->competitionId().value : std::string();
    const CompetitionComponent& c = competition.competition();
    IAnalyticsService* analytics = _manage.hasAnalyticsService() ? _manage.analyticsService().instance : nullptr;
    if (analytics)
        if (ITracker* router = analytics->Router()) {
            AnalyticsValueMap data;
            data.Set("decl_id", std::to_string(c.config ? c.config->SettingId() : 0));
            // Ranks are stored from 0 and reported from 1, so the leader goes out as 1; a player
            // without a rank is reported as 1 too.
            data.Set("rank", std::to_string((me && me->hasPlayerRank() ? me->playerRank().value : 0) + 1));
            data.Set("collected", std::to_string(me && me->hasPlayerScore() ? me->playerScore().value : 0));
            const bool stars = !c.config || c.config->ItemType() == eCompetitionItemType::Stars;
            data.Set("collected_type", stars ? std::string("stars")
                                             : "tile_" + (competition.hasTileType() ? competition.tileType().value : std::string()));
            router->TrackQuestEnd(id, _type == eCompetitionType::Long ? "competition" : "short_competition", &data);
        }
    // Destruction waits for the timer, which brings SetupTimer back to the ToDelete branch, so the
    // entity outlives this Execute and the loop over it.
    competition.ReplaceCompetitionState(State::ToDelete);
    StartTimer(DateTime::Now().AddMilliseconds(50));
}

// Keeps one pending timer per control: a new time replaces the old one. Without a time service the
// old handle is dropped and nothing is scheduled.
void CompetitionControlSystem::StartTimer(DateTime time) {
    ITimeService* service = TimeService();
    if (_timer && service) service->RemoveTimer(_timer);
    _timer.reset();
    if (!service) return;
    // Held weakly, so the callback does not itself keep the flag alive and can tell that the
    // control is gone.
    std::weak_ptr<bool> alive = _alive;
    _timer = service->StartWallTimer(time, [this, alive] {
        if (alive.expired()) return;
        // Cleared before SetupTimer, which may store a new timer in the same field; clearing
        // afterwards would drop that one.
        _timer.reset();
        SetupTimer();
    });
}

void CompetitionControlSystem::ScheduleNotification() {
    ProfileEntity* competition = Competition::GetCompetitionEntity(_profile, _type);
    if (!competition || !competition->hasCompetitionState() || !competition->hasEndTime()) return;
    const State state = competition->competitionState().value;
    // A race in ShowFirst asks for no notification, as its end is still the provisional midnight.
    // The long competition has its real end from the start.
    const bool running = _type == eCompetitionType::Long ? state < State::Finished
                                                         : state == State::Activate || state == State::Active;
    if (!running) return;
    UpdateNotificationRequest(_manage,
                              _type == eCompetitionType::Long ? NotificationType::LongCompetitionFinished
                                                              : NotificationType::ShortCompetitionFinished,
                              competition->endTime().value);
}

void CompetitionControlSystem::PreloadScreens() {
    if (_type == eCompetitionType::Long) {
        // The request is an entity of its own, so it does not depend on the competition's entity.
        _profile.CreateEntity()->AddUIPreloadIntent("CompetitionBoard");
    } else {
        _profile.CreateEntity()->AddUIPreloadIntent("ShortCompetitionBoard");
        _profile.CreateEntity()->AddUIPreloadIntent("ShortCompetitionPanel");
    }
}

}  // namespace qb
