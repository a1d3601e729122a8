/*
 * Turns competition events into scores and ranks on profile entities. Collected stars and tiles
 * gather on a competition during a level, and the level's end moves them to the player's score or
 * drops them. Bots take their points from lists of due times, worked off by a pass that re-arms
 * its own wall timer. Both paths write the PlayerScore component, which the ranking system
 * watches, so new ranks follow from a score change without a direct call. Wins per day are kept
 * apart from this in dated entities, trimmed at start-up.
 */
#include "events/competition/competition_scores.h"

#include <algorithm>
#include <map>
#include <string>

#include "app/application/application_service.h"
#include "app/config/cvars.h"
#include "core/base/log.h"
#include "core/random/rand.h"
#include "core/time/time_service.h"
#include "events/competition/bot_schedules.h"
#include "events/competition/competition.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageMatcher.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileMatcher.h"
#include "model/root/Contexts.h"

namespace qb {
namespace {

constexpr const char* kTag = "Competition";

// An entity needs both components to count as a competition here. The static is built on first use
// and then shared by the systems below.
const ecs::Matcher& CompetitionsMatcher() {
    static const ecs::Matcher m = ProfileMatcher::AllOf({ProfileMatcher::Competition(), ProfileMatcher::CompetitionType()});
    return m;
}

}  // namespace

// --- PlayerScoreSystem ---------------------------------------------------------------------------

PlayerScoreSystem::PlayerScoreSystem(Contexts& contexts, IApplicationService* application)
    : ecs::ReactiveSystem<ProfileEntity>(contexts.profile()),
      _profile(contexts.profile()),
      _manage(contexts.manage()),
      _application(application) {}

// Dropping _alive makes the weak pointer held by a pending timer callback expire. Removing the
// timer from the time service is the work of TearDown.
PlayerScoreSystem::~PlayerScoreSystem() {
    _alive.reset();
    _timer.reset();
}

std::unique_ptr<ecs::Collector<ProfileEntity>> PlayerScoreSystem::GetTrigger(ecs::Context<ProfileEntity>& context) {
    return context.CreateCollector(ProfileMatcher::AnyOf({ProfileMatcher::Competition(), ProfileMatcher::PlayerScore()}));
}

// The trigger also collects score changes, but an entity without a competition is dropped here.
// Scores that UpdateBotsScores writes to such entities therefore do not start another pass.
bool PlayerScoreSystem::Filter(ProfileEntity* entity) { return entity->hasCompetition(); }

void PlayerScoreSystem::Execute(std::vector<ProfileEntity*>&) { HandlePlayerScore(); }

void PlayerScoreSystem::Initialize() {
    // Without an application service there is no resume signal; the first pass, the trigger and
    // the timer still work.
    if (_application)
        _pauseToken = _application->pause().Subscribe([this](bool paused) {
            // Due times are compared with the current time, so one pass on resume catches up on
            // the wins that fell into the pause.
            if (!paused) HandlePlayerScore();
        });
    HandlePlayerScore();
}

// The pause callback holds a bare this and has no _alive check, so the subscription has to end
// here, before the object is destroyed. Token 0 stands for no subscription, which makes a second
// call harmless.
void PlayerScoreSystem::TearDown() {
    if (_application && _pauseToken) _application->pause().Unsubscribe(_pauseToken);
    _pauseToken = 0;
    if (_timer && _manage.hasTimeService() && _manage.timeService().instance)
        _manage.timeService().instance->RemoveTimer(_timer);
    _timer.reset();
}

// Runs one scoring pass and books the next. When no competition exists it returns before booking,
// so the chain of timers ends until the trigger or a resume calls in again.
void PlayerScoreSystem::HandlePlayerScore() {
    if (!UpdateBotsScores()) return;
    ITimeService* time = _manage.hasTimeService() ? _manage.timeService().instance : nullptr;
    if (!time) return;
    // A resume or a new competition can arrive while a timer is pending. Removing the old one
    // keeps a single chain instead of adding one per call.
    if (_timer) time->RemoveTimer(_timer);
    std::weak_ptr<bool> alive = _alive;
    _timer = time->StartWallTimer(DateTime::Now().AddMinutes(10), [this, alive] {
        // This test comes before any member is touched, because the timer may outlive the system.
        if (alive.expired()) return;
        // The timer has just fired, so it is forgotten first and HandlePlayerScore does not try to
        // remove it.
        _timer.reset();
        HandlePlayerScore();
    });
}

bool PlayerScoreSystem::UpdateBotsScores(ProfileContext& profile) {
    const IBotLevelGainSettings* gains = CompetitionSettingsStore::Gains();
    const DateTime now = DateTime::Now();
    bool any = false;
    for (ProfileEntity* competition : profile.GetGroup(CompetitionsMatcher()).GetEntities()) {
        // Set before the checks below: a competition that is not active yet, or has no config,
        // still keeps the timer going.
        any = true;
        if (!gains || !Competition::IsActiveForCollecting(*competition) || !competition->competition().config) continue;
        const eCompetitionItemType type = competition->competition().config->ItemType();
        if (!Rand::HasGlobal()) Rand::InitState(Rand::NextSeed());
        for (ProfileEntity* bot : Competition::Players(profile, competition->competition().Type)) {
            if (!bot->hasBotScoreTimestamps()) continue;
            // A reference into the component, so the erase below shortens the stored list itself.
            // The times must be in ascending order, since the loop stops at the first one still
            // ahead. With 10:00, 10:05 and 10:20 at 10:10, two are taken and 10:20 stays.
            std::vector<DateTime>& due = bot->botScoreTimestamps().values;
            int sum = 0;
            std::size_t popped = 0;
            try {
                while (popped < due.size() && due[popped] <= now) {
                    const int gain = GenerateRandomGain(Rand::global(), *gains, type, [](const char* name, int value) {
                        return CVars::Value(name, static_cast<std::int32_t>(value));
                    });
                    // Counted after the gain is known: if the generator throws, this entry stays
                    // in the list for the next pass, while the gains summed so far are still paid
                    // out.
                    ++popped;
                    // A negative gain uses up its due time but takes no points away.
                    if (gain >= 0) sum += gain;
                }
            } catch (const std::exception& e) {
                Log::Error(kTag, std::string("bot gains: ") + e.what());
            }
            due.erase(due.begin(), due.begin() + static_cast<std::ptrdiff_t>(popped));
            // Written once per bot with the whole sum: 40 points with gains of 3 and 5 become 48.
            // A sum of 0 writes nothing and so causes no new ranking.
            if (sum > 0) bot->ReplacePlayerScore(bot->playerScore().value + sum);
        }
    }
    return any;
}

// --- PlayerRankSystem ----------------------------------------------------------------------------

PlayerRankSystem::PlayerRankSystem(Contexts& contexts)
    : ecs::ReactiveSystem<ProfileEntity>(contexts.profile()), _profile(contexts.profile()) {}

std::unique_ptr<ecs::Collector<ProfileEntity>> PlayerRankSystem::GetTrigger(ecs::Context<ProfileEntity>& context) {
    return context.CreateCollector(ProfileMatcher::PlayerScore());
}

bool PlayerRankSystem::Filter(ProfileEntity* entity) { return entity->hasPlayerScore(); }

// One changed score can shift the others in its group, so the collected list is ignored and
// everything is ranked anew. The pass writes ranks and no scores, so it does not trigger itself.
void PlayerRankSystem::Execute(std::vector<ProfileEntity*>&) { UpdateAllRanks(_profile); }

void PlayerRankSystem::UpdateAllRanks(ProfileContext& profile) {
    std::map<std::string, std::vector<ProfileEntity*>> groups;
    // Remembers the ids as they first appear, so groups are handled in listing order and not in
    // the map's sorted order.
    std::vector<std::string> order;
    for (ProfileEntity* e : profile.GetGroup(ProfileMatcher::PlayerScore()).GetEntities()) {
        // Players without a group id are ranked together under the empty id.
        const std::string id = e->hasPlayerGroupId() ? e->playerGroupId().value : std::string();
        auto [it, added] = groups.try_emplace(id);
        if (added) order.push_back(id);
        it->second.push_back(e);
    }
    for (const std::string& id : order) {
        std::vector<ProfileEntity*>& players = groups[id];
        // The real player at 0 sorts as -1. With a bot at 7, a bot at 0 and the player at 0, the
        // ranks are 0, 1 and 2; a single point lifts the player above the bot at 0.
        auto key = [](ProfileEntity* p) {
            const int score = p->playerScore().value;
            return p->isPlayer() && score == 0 ? -1 : score;
        };
        std::stable_sort(players.begin(), players.end(), [&](ProfileEntity* a, ProfileEntity* b) { return key(a) > key(b); });
        for (std::size_t rank = 0; rank < players.size(); ++rank) {
            ProfileEntity* p = players[rank];
            if (p->hasPlayerRank()) p->ReplacePlayerRank(static_cast<int>(rank));
            else p->AddPlayerRank(static_cast<int>(rank));
        }
    }
}

// --- CompetitionCollectorSystem ------------------------------------------------------------------

CompetitionCollectorSystem::CompetitionCollectorSystem(Contexts& contexts)
    : ecs::ReactiveSystem<ProfileEntity>(contexts.profile()), _profile(contexts.profile()) {}

std::unique_ptr<ecs::Collector<ProfileEntity>> CompetitionCollectorSystem::GetTrigger(ecs::Context<ProfileEntity>& context) {
    return context.CreateCollector(ProfileMatcher::AnyOf({ProfileMatcher::Reward(), ProfileMatcher::CollectedTile()}));
}

bool CompetitionCollectorSystem::Filter(ProfileEntity* entity) { return entity->isReward() || entity->hasCollectedTile(); }

void CompetitionCollectorSystem::Execute(std::vector<ProfileEntity*>& entities) {
    // Copied first, so the loop does not walk the group itself while OnCollectedOnLevel works on
    // its entities.
    std::vector<ProfileEntity*> competitions;
    for (ProfileEntity* c : _profile.GetGroup(CompetitionsMatcher()).GetEntities()) competitions.push_back(c);
    for (ProfileEntity* competition : competitions)
        for (ProfileEntity* e : entities) {
            // Tested again for each competition, as an entity may have been disabled since it was
            // collected.
            if (!e->isEnabled()) continue;
            // The two checks are independent: an entity with stars and a tile reports both. The
            // competition's own item type is not looked at here.
            if (e->isReward() && e->hasStars())
                Competition::OnCollectedOnLevel(*competition, _profile, eCompetitionItemType::Stars, e->stars().amount, "");
            if (e->hasCollectedTile())
                Competition::OnCollectedOnLevel(*competition, _profile, eCompetitionItemType::Tiles,
                                                e->collectedTile().amount, e->collectedTile().type);
        }
}

// --- CompetitionLevelScoreSystem -----------------------------------------------------------------

CompetitionLevelScoreSystem::CompetitionLevelScoreSystem(Contexts& contexts)
    : ecs::ReactiveSystem<ManageEntity>(contexts.manage()), _profile(contexts.profile()) {}

std::unique_ptr<ecs::Collector<ManageEntity>> CompetitionLevelScoreSystem::GetTrigger(ecs::Context<ManageEntity>& context) {
    return context.CreateCollector(ManageMatcher::AnyOf({ManageMatcher::LevelWinIntent(), ManageMatcher::LevelLostIntent()}));
}

bool CompetitionLevelScoreSystem::Filter(ManageEntity* entity) {
    return entity->isLevelWinIntent() || entity->isLevelLostIntent();
}

void CompetitionLevelScoreSystem::Execute(std::vector<ManageEntity*>& entities) {
    if (entities.empty()) return;
    // The first intent decides for the whole batch, which is handled as one level end.
    const bool win = entities.front()->isLevelWinIntent();
    std::vector<ProfileEntity*> competitions;
    for (ProfileEntity* c : _profile.GetGroup(CompetitionsMatcher()).GetEntities()) competitions.push_back(c);
    for (ProfileEntity* c : competitions) {
        // Relies on the order of the states: Finished and those after it keep their collected
        // value untouched.
        if (!c->hasCompetitionState() || c->competitionState().value >= CompetitionStateComponent::eState::Finished) continue;
        if (!c->hasCompetitionCollectedOnLevel()) continue;
        if (win) {
            // A score of 120 with 15 collected becomes 135. If no current player is found, the
            // collected value is still removed below.
            if (ProfileEntity* me = Competition::CurPlayer(_profile, c->competition().Type))
                me->ReplacePlayerScore(me->playerScore().value + c->competitionCollectedOnLevel().value);
        } else if (c->hasCompetitionShowItems()) {
            c->RemoveCompetitionShowItems();
        }
        // Removed after a win and a loss alike, so the same items cannot be added twice by a later
        // intent.
        c->RemoveCompetitionCollectedOnLevel();
    }
}

// --- CountTodaysLevelsSystem ---------------------------------------------------------------------

CountTodaysLevelsSystem::CountTodaysLevelsSystem(Contexts& contexts)
    : ecs::ReactiveSystem<ManageEntity>(contexts.manage()), _profile(contexts.profile()) {}

std::unique_ptr<ecs::Collector<ManageEntity>> CountTodaysLevelsSystem::GetTrigger(ecs::Context<ManageEntity>& context) {
    return context.CreateCollector(ManageMatcher::LevelWinIntent());
}

bool CountTodaysLevelsSystem::Filter(ManageEntity* entity) { return entity->isLevelWinIntent(); }

void CountTodaysLevelsSystem::Execute(std::vector<ManageEntity*>& entities) {
    const DateTime today = DateTime::Now().Date();
    const int wins = static_cast<int>(entities.size());
    // One entity holds a date's count: it is raised in place if it exists, otherwise created with
    // this batch's wins.
    if (ProfileEntity* day = _profile.GetEntityWithLevelsInDay(today)) day->levelsInDay().levelsCount += wins;
    else _profile.CreateEntity()->AddLevelsInDay(today, wins);
}

// --- CleanUpLevelsInDaySystem --------------------------------------------------------------------

CleanUpLevelsInDaySystem::CleanUpLevelsInDaySystem(Contexts& contexts) : _profile(contexts.profile()) {}

void CleanUpLevelsInDaySystem::Initialize() {
    std::vector<ProfileEntity*> days;
    for (ProfileEntity* e : _profile.GetGroup(ProfileMatcher::LevelsInDay()).GetEntities()) days.push_back(e);
    if (days.size() <= 10) return;
    std::stable_sort(days.begin(), days.end(),
                     [](ProfileEntity* a, ProfileEntity* b) { return a->levelsInDay().date > b->levelsInDay().date; });
    // Sorted newest first, so with 13 recorded days the indices 10 to 12 go. Days without a record
    // do not count towards the 10. The separate list lets entities be destroyed without disturbing
    // the group's iteration.
    for (std::size_t i = 10; i < days.size(); ++i) days[i]->Destroy();
}

}  // namespace qb
