#pragma once
// The competitions as profile entities: finding them and their players, creating the players,
// the bots' pace from the player's own daily wins, chests and their rewards, the player's items
// counted while a level runs, and the competition's colour in a new level.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/values/date_time.h"
#include "economy/goods/goods_ids.h"
#include "economy/goods/with_goods_item.h"
#include "events/competition/competition_settings.h"
#include "model/profile/ProfileEntity.h"
#include "model/types/profile_competition_type.h"

namespace qb {

class ProfileContext;
namespace engine {
class Text;
}

class Competition {
public:
    static constexpr const char* cSelfId = "user_self";
    using BotAction = std::function<void(int botNumber, ProfileEntity* bot)>;

    static ProfileEntity* GetCompetitionEntity(ProfileContext& profile, eCompetitionType type);
    static ProfileEntity* LongCompetitionEntity(ProfileContext& profile) {
        return GetCompetitionEntity(profile, eCompetitionType::Long);
    }
    static ProfileEntity* ShortCompetitionEntity(ProfileContext& profile) {
        return GetCompetitionEntity(profile, eCompetitionType::Short);
    }
    /// The type's record of the last competition started (made with its flag when missing).
    static ProfileEntity* GetLastDataEntity(ProfileContext& profile, eCompetitionType type);

    /// Bots and the real player of the type's competition, in the group's order.
    static std::vector<ProfileEntity*> Players(ProfileContext& profile, eCompetitionType type);
    /// The real player, or null.
    static ProfileEntity* CurPlayer(ProfileContext& profile, eCompetitionType type);
    /// The players in the order the board last showed them (the real player at its previous rank).
    static std::vector<ProfileEntity*> PlayersSorted(ProfileContext& profile, eCompetitionType type);

    /// Long: any state before Finished; short: Activate or Active.
    static bool IsActiveForCollecting(const ProfileEntity& competition);
    /// The chest's reward set; with several variants the competition's seed picks one, so the
    /// same competition always offers the same one.
    static std::optional<std::vector<WithGoodsItem>> GetRewardByChestType(const ProfileEntity& competition,
                                                                          PresentType chest);
    /// The picture of what the competition collects: the star, or its tile's face (the tile's
    /// style picture, else the colour's own emoji); the star without a competition.
    static std::string ItemPicture(const ProfileEntity* competition);
    /// Puts that picture into the label.
    static void SetTileToImage(const ProfileEntity* competition, engine::Text* image);
    /// The end of a competition: a fresh seed, its players destroyed.
    static void OnFinished(ProfileContext& profile, ProfileEntity& competition);

    /// Up to count - 1 bots (count without the real player) from the shuffled roster, never two
    /// with one icon, then the real player last. Returns the number of bots made.
    static int CreatePlayers(ProfileContext& profile, const IPlayersInfoSettings& roster, int count,
                             const std::string& groupId, eCompetitionType type, bool withPlayer, const BotAction& action);

    /// Mean of the won levels per day before today, rounded half to even; -1 without history.
    static int GetAverageLevelsPerDay(ProfileContext& profile, DateTime now);
    /// The bots' levels per day (long) or per competition (short), moved toward the player's pace
    /// by at most the variant's step, and stored for the next one.
    static int CalculateLevelsPerTimeUnit(ProfileContext& profile, const ProfileEntity& competition, DateTime now);

    /// Counts the player's items: stars at once, tiles of the colour when the level is won.
    static void OnCollectedOnLevel(ProfileEntity& competition, ProfileContext& profile, eCompetitionItemType type,
                                   int count, const std::string& colour);
    /// A running tile competition's colour goes into a new level's colours (the last entry).
    static void InsertFieldItemIfNeeded(ProfileContext& profile, std::vector<std::string>& colours);

    /// Round to the nearest integer, ties to even, in single precision.
    static int RoundHalfEven(float value);
};

}  // namespace qb
