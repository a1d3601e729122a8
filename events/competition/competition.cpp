/*
 * Works on competitions that live as entities in the player's profile: lookups filter the
 * profile's groups by competition type, and the other methods build on them. CreatePlayers fills a
 * contest with bots and the real player, CalculateLevelsPerTimeUnit derives the bots' pace from
 * the daily wins and stores it for the next contest, and OnCollectedOnLevel adds what the player
 * gathers during a level. The settings variant and RandomSeed decide the rewards, so both must
 * stay unchanged until the chest is paid. OnFinished draws a new seed and destroys the players,
 * and therefore comes last.
 */
#include "events/competition/competition.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>

#include "core/base/errors.h"
#include "core/random/rand.h"
#include "core_game/scene/tile_palette.h"
#include "levels/tiles/tiles_definition.h"
#include "platform/engine/ui/graphic.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileMatcher.h"
#include "model/profile/profile_flags.h"

namespace qb {
namespace {

using State = CompetitionStateComponent::eState;

// A fresh generator outside the shared sequence, for the shuffles.
std::vector<int> ShuffledIndices(int count) {
    // Each index gets a random key and the indices are sorted by key: keys 7, 2, 5 give the order
    // 1, 2, 0. Equal keys keep their index order because the sort is stable.
    Rand fresh(Rand::NextSeed());
    std::vector<std::pair<int, int>> keyed;
    for (int i = 0; i < count; ++i) keyed.emplace_back(fresh.Int(), i);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<int> order;
    for (const auto& [key, index] : keyed) order.push_back(index);
    return order;
}

}  // namespace

int Competition::RoundHalfEven(float value) { return static_cast<int>(std::nearbyint(value)); }

ProfileEntity* Competition::GetCompetitionEntity(ProfileContext& profile, eCompetitionType type) {
    for (ProfileEntity* e :
         profile.GetGroup(ProfileMatcher::AllOf({ProfileMatcher::Competition(), ProfileMatcher::CompetitionType()})).GetEntities())
        if (e->competitionType().value == type) return e;
    return nullptr;
}

ProfileEntity* Competition::GetLastDataEntity(ProfileContext& profile, eCompetitionType type) {
    return ProfileFlags::GetOrCreate(profile, ProfileFlags::LastCompetitionData(type));
}

std::vector<ProfileEntity*> Competition::Players(ProfileContext& profile, eCompetitionType type) {
    std::vector<ProfileEntity*> players;
    for (ProfileEntity* e :
         profile.GetGroup(ProfileMatcher::AllOf({ProfileMatcher::PlayerInfo(), ProfileMatcher::CompetitionType()})).GetEntities())
        if (e->competitionType().value == type) players.push_back(e);
    return players;
}

ProfileEntity* Competition::CurPlayer(ProfileContext& profile, eCompetitionType type) {
    for (ProfileEntity* e : Players(profile, type))
        if (e->isPlayer()) return e;
    return nullptr;
}

std::vector<ProfileEntity*> Competition::PlayersSorted(ProfileContext& profile, eCompetitionType type) {
    std::vector<ProfileEntity*> players = Players(profile, type);
    ProfileEntity* me = CurPlayer(profile, type);
    const int cur = me && me->hasPlayerRank() ? me->playerRank().value : 0;
    const int prev = me && me->hasPlayerPrevRank() ? me->playerPrevRank().value : INT_MAX;
    const int step = prev < cur ? 1 : -1;
    // Undoes the player's move for those it passed. Going from 5 to 3, step is -1: those now at 4
    // and 5 get keys 3 and 4, and the player keeps 5. Falling from 2 to 4, step is 1, so ranks 2
    // and 3 become 3 and 4. Ranks outside the range stay.
    auto key = [&](ProfileEntity* p) {
        if (p->hasPlayerPrevRank()) return p->playerPrevRank().value;
        const int rank = p->hasPlayerRank() ? p->playerRank().value : 0;
        if (rank >= std::min(prev, cur) && rank <= std::max(prev, cur)) return rank + step;
        return rank;
    };
    std::stable_sort(players.begin(), players.end(), [&](ProfileEntity* a, ProfileEntity* b) { return key(a) < key(b); });
    return players;
}

// The long case compares with <, so it depends on the order of the eState values: a state placed
// before Finished counts as collecting. An entity lacking either component collects nothing.
bool Competition::IsActiveForCollecting(const ProfileEntity& competition) {
    if (!competition.hasCompetition() || !competition.hasCompetitionState()) return false;
    const State state = competition.competitionState().value;
    switch (competition.competition().Type) {
        case eCompetitionType::Long: return state < State::Finished;
        case eCompetitionType::Short: return state == State::Activate || state == State::Active;
    }
    return false;
}

std::optional<std::vector<WithGoodsItem>> Competition::GetRewardByChestType(const ProfileEntity& competition,
                                                                           PresentType chest) {
    if (!competition.hasCompetition() || !competition.competition().config) return std::nullopt;
    const auto& rewards = competition.competition().config->Rewards();
    auto it = rewards.find(chest);
    if (it == rewards.end() || it->second.empty()) return std::nullopt;
    if (it->second.size() == 1) return it->second.front();
    Rand seeded(competition.competition().RandomSeed);
    // The cast to an unsigned type before % keeps the index inside the list even for a negative
    // draw. The pick holds until OnFinished redraws the seed or the number of variants changes.
    return it->second[static_cast<std::size_t>(seeded.Int()) % it->second.size()];
}

void Competition::OnFinished(ProfileContext& profile, ProfileEntity& competition) {
    if (!competition.hasCompetition()) return;
    CompetitionComponent& c = competition.competition();
    c.RedrawSeed();
    // Players returns a vector of its own, so destroying the entities cannot disturb the walk
    // through it.
    for (ProfileEntity* p : Players(profile, c.Type)) p->Destroy();
}

int Competition::CreatePlayers(ProfileContext& profile, const IPlayersInfoSettings& roster, int count,
                               const std::string& groupId, eCompetitionType type, bool withPlayer,
                               const BotAction& action) {
    const std::vector<PlayerInfo>& entries = roster.Players();
    const int wanted = withPlayer ? count - 1 : count;
    std::set<int> usedIcons;
    int made = 0;
    for (int index : ShuffledIndices(static_cast<int>(entries.size()))) {
        if (made >= wanted) break;
        const PlayerInfo& info = entries[static_cast<std::size_t>(index)];
        // An entry whose icon is taken is passed over without using up a bot number, so a roster
        // with few icons gives fewer bots: 10 asked for with the player, 6 distinct icons in the
        // roster, 6 bots made.
        if (!usedIcons.insert(info.Icon).second) continue;
        const int n = made + 1;
        ProfileEntity* bot = profile.CreateEntity();
        bot->AddPlayerInfo(info.Id);
        bot->AddPlayerGroupId(groupId);
        bot->AddPlayerScore(0);
        bot->AddPlayerRank(n);
        bot->AddCompetitionType(type);
        ++made;
        if (action) action(n, bot);
    }
    if (withPlayer) {
        ProfileEntity* me = profile.CreateEntity();
        me->isPlayer(true);
        me->AddPlayerInfo(cSelfId);
        me->AddPlayerScore(0);
        me->AddPlayerRank(made);
        me->AddPlayerPrevRank(made);
        me->AddPlayerGroupId(groupId);
        me->AddCompetitionType(type);
    }
    return made;
}

int Competition::GetAverageLevelsPerDay(ProfileContext& profile, DateTime now) {
    const DateTime today = now.Date();
    int sum = 0, days = 0;
    for (ProfileEntity* e : profile.GetGroup(ProfileMatcher::LevelsInDay()).GetEntities()) {
        // Today is still incomplete, so it stays out of the mean. Days without an entity are not
        // counted as zero: wins of 4 and 5 on two recorded days give 4.5, rounded to 4.
        if (e->levelsInDay().date.Date() == today) continue;
        sum += e->levelsInDay().levelsCount;
        ++days;
    }
    if (days == 0) return -1;
    return RoundHalfEven(static_cast<float>(sum) / static_cast<float>(days));
}

// Not a pure query: the result is stored as the next starting point, so a second call for the same
// competition would move the pace another step.
int Competition::CalculateLevelsPerTimeUnit(ProfileContext& profile, const ProfileEntity& competition, DateTime now) {
    const CompetitionComponent& c = competition.competition();
    if (!c.config) throw InvalidOperationException("a competition without its settings variant");
    const ICompetitionSettings& config = *c.config;
    const int average = GetAverageLevelsPerDay(profile, now);
    const int target = RoundHalfEven(config.AverageShiftPercent() * static_cast<float>(average));
    ProfileEntity* last = GetLastDataEntity(profile, c.Type);
    const int previous = last->hasCompetitionLastLevelsPlayed() ? last->competitionLastLevelsPlayed().value
                                                                : config.LevelsPerTimeUnitInit();
    int value = previous;
    // Without history the average is -1, and a positive shift then leaves the target at or below
    // 0. The previous pace is carried over as it stands, without the clamp below.
    if (target > 0) {
        const float p = static_cast<float>(previous);
        const float t = static_cast<float>(target);
        // At most one step, stopping at the target. With previous 10 and StepPercent 0.2, target
        // 20 gives min(20, 12) = 12, while target 9 gives max(9, 8) = 9.
        const float moved = previous < target ? std::min(t, p * (1.f + config.StepPercent()))
                                              : std::max(t, p * (1.f - config.StepPercent()));
        // std::clamp requires that the lower bound not exceed the upper one; if the settings have
        // them reversed, the minimum serves as both.
        value = std::clamp(RoundHalfEven(moved), config.LevelsPerTimeUnitMin(),
                           std::max(config.LevelsPerTimeUnitMin(), config.LevelsPerTimeUnitMax()));
    }
    if (last->hasCompetitionLastLevelsPlayed()) last->ReplaceCompetitionLastLevelsPlayed(value);
    else last->AddCompetitionLastLevelsPlayed(value);
    return value;
}

void Competition::OnCollectedOnLevel(ProfileEntity& competition, ProfileContext& profile, eCompetitionItemType type,
                                     int count, const std::string& colour) {
    if (!competition.hasCompetition() || !competition.competition().config) return;
    if (type != competition.competition().config->ItemType() || !IsActiveForCollecting(competition)) return;
    if (!competition.hasCompetitionShowItems()) competition.AddCompetitionShowItems(0);
    if (!competition.hasCompetitionCollectedOnLevel()) competition.AddCompetitionCollectedOnLevel(0);
    if (type == eCompetitionItemType::Stars) {
        ProfileEntity* me = CurPlayer(profile, competition.competition().Type);
        if (!me) return;
        me->ReplacePlayerScore(me->playerScore().value + count);
    } else {
        if (!competition.hasTileType() || competition.tileType().value != colour) return;
        competition.competitionCollectedOnLevel().value += count;
    }
    // Reached only when the item counted. The board and the short notice read this sum as the gain
    // since the last showing and then remove it.
    competition.competitionShowItems().value += count;
}

std::string Competition::ItemPicture(const ProfileEntity* competition) {
    static const std::string kStar = "★";
    if (!competition || !competition->hasCompetition() || !competition->competition().config) return kStar;
    if (competition->competition().config->ItemType() != eCompetitionItemType::Tiles || !competition->hasTileType())
        return kStar;
    const std::string& colour = competition->tileType().value;
    if (std::shared_ptr<TileStyle> style = ZRCoreOptions::GetStyleForRegularTile(colour))
        if (SpritePtr picture = style->PictureSprite(); picture && !picture->picture.empty()) return picture->picture;
    const std::string& emoji = TilePalette::EmojiFor(colour);
    return emoji.empty() ? kStar : emoji;
}

void Competition::SetTileToImage(const ProfileEntity* competition, engine::Text* image) {
    if (image) image->text(ItemPicture(competition));
}

void Competition::InsertFieldItemIfNeeded(ProfileContext& profile, std::vector<std::string>& colours) {
    // Each tile competition whose colour is missing takes an entry of its own from the end, so
    // that two of them running at once both reach the level.
    std::size_t nextFromEnd = colours.size();
    for (ProfileEntity* e :
         profile.GetGroup(ProfileMatcher::AllOf({ProfileMatcher::Competition(), ProfileMatcher::CompetitionType()})).GetEntities()) {
        // Entries are replaced, not appended, so the number of colours stays the same and an empty
        // list stays empty.
        if (nextFromEnd == 0) return;
        const CompetitionComponent& c = e->competition();
        if (!c.config || c.config->ItemType() != eCompetitionItemType::Tiles || !e->hasTileType()) continue;
        if (!IsActiveForCollecting(*e)) continue;
        // Also finds a colour put in earlier by this loop, so two contests on one colour take a
        // single entry. With five colours, the first missing one goes to index 4 and the next to
        // index 3.
        if (std::find(colours.begin(), colours.end(), e->tileType().value) != colours.end()) continue;
        colours[--nextFromEnd] = e->tileType().value;
    }
}

}  // namespace qb
