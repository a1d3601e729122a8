/*
 * Rewrites the long competition's stored times, scores and ids, then lets the regular systems draw
 * the consequences. Advance and Win share Shift, which moves the clock data and refreshes scores
 * and ranks; Start and Advance end in RecheckAll, where the control starts or ends the
 * competition, while Win sets the final state itself.
 */
#include "events/competition/competition_cheats.h"

#include "core/values/date_time.h"
#include "events/competition/competition.h"
#include "events/competition/competition_control.h"
#include "events/competition/competition_scores.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"

namespace qb::competition_cheats {

namespace {

using State = CompetitionStateComponent::eState;

// Moves every bot's planned wins and the end `hours` earlier, then scores what came due.
void Shift(ProfileContext& profile, ProfileEntity& competition, int hours) {
    for (ProfileEntity* bot : Competition::Players(profile, eCompetitionType::Long)) {
        if (!bot->hasBotScoreTimestamps()) continue;
        std::vector<DateTime> wins = bot->botScoreTimestamps().values;
        for (DateTime& t : wins) t = t.AddHours(-hours);
        bot->ReplaceBotScoreTimestamps(wins);
    }
    // Scores have to be counted from the moved times before the ranks are sorted from those
    // scores.
    PlayerScoreSystem::UpdateBotsScores(profile);
    PlayerRankSystem::UpdateAllRanks(profile);
    if (competition.hasEndTime()) competition.ReplaceEndTime(competition.endTime().value.AddHours(-hours));
}

}  // namespace

bool Start(ProfileContext& profile) {
    if (Competition::LongCompetitionEntity(profile)) return true;
    // StartLong turns back when the id kept on this entity equals the current week's, so the
    // stored id has to give way first.
    ProfileEntity* last = Competition::GetLastDataEntity(profile, eCompetitionType::Long);
    if (last->hasCompetitionId()) last->ReplaceCompetitionId("");
    else last->AddCompetitionId("");
    // CheckLevel refuses a profile without a level, so one that has none gets 0; an existing level
    // keeps its value.
    if (ProfileEntity* current = profile.currentEntity())
        current->ReplacePermLevel(current->hasPermLevel() ? current->permLevel().value : 0);
    CompetitionControlSystem::RecheckAll();
    return Competition::LongCompetitionEntity(profile) != nullptr;
}

bool Win(ProfileContext& profile) {
    ProfileEntity* competition = Competition::LongCompetitionEntity(profile);
    if (!competition) return false;
    // Set ahead of Shift, whose rank update then already counts the new score.
    if (ProfileEntity* me = Competition::CurPlayer(profile, eCompetitionType::Long)) me->ReplacePlayerScore(10000);
    Shift(profile, *competition, 48);
    competition->ReplaceCompetitionState(State::Finished);
    return true;
}

bool Advance(ProfileContext& profile) {
    ProfileEntity* competition = Competition::LongCompetitionEntity(profile);
    if (!competition) return false;
    Shift(profile, *competition, 2);
    if (competition->hasCompetitionState()) competition->ReplaceCompetitionState(competition->competitionState().value);
    // The end's timer follows the new end (and ends the competition when it has passed).
    CompetitionControlSystem::RecheckAll();
    return true;
}

}  // namespace qb::competition_cheats
