#pragma once
// The level history kept in the liveops context: one statistics record per level played (tries,
// the global order at its first start, what the player did, play time) and the two global
// counters on the analytics entity. The core screen calls the Field_ operations at the moments
// of play, which also report them through the analytics router; the level choice past a pack's
// end reads the global level order.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/types/enums.h"

namespace qb {

class Contexts;
class IGoodsItem;
struct LevelRuntimeBalance;
class ProfileEntity;
struct PowerupComponent;
class LiveopsContext;
class LiveopsEntity;
struct LevelInfoComponent;
struct LevelUsagesComponent;

class AnalyticsHelpers {
public:
    /// How a level ended (the field's own finish results).
    enum class LevelResult { Win = 0, Lose = 1, Leave = 2, Restart = 3, CloseGame = 4 };

    class LevelStats {
    public:
        /// The record of (pack, index): exact pack text; null when none.
        static LiveopsEntity* GetLevelStats(LiveopsContext& liveops, const std::string& levelPack, int levelIndex);
        /// The started record and its level; false unless both exist.
        static bool GetStarted(LiveopsContext& liveops, LiveopsEntity*& entity, LevelInfoComponent*& info);
        static bool GetStopped(LiveopsContext& liveops, LiveopsEntity*& entity, LevelInfoComponent*& info);
        /// The record's tries; 1 without a record.
        static int GetTryCount(LiveopsContext& liveops, const std::string& levelPack, int levelIndex);
        /// The global level order at the record's first start; 1 without a record.
        static int GetLevelOrder(LiveopsContext& liveops, const std::string& levelPack, int levelIndex);
        /// The record's usages, made when absent; the modifier (when given) is applied and the
        /// component replaced, so groups and listeners see the change. Null without a record.
        static LevelUsagesComponent* GetLevelUsages(LiveopsContext& liveops, const std::string& levelPack, int levelIndex,
                                                    const std::function<void(LevelUsagesComponent&)>& modifier = {});
        /// Finds or makes the record: a new one has 1 try and the current global order, a found
        /// one one try more and its order kept.
        static LiveopsEntity* StartLevel(LiveopsContext& liveops, const std::string& levelPack, int levelIndex,
                                         const std::string& levelName, std::shared_ptr<LevelRuntimeBalance> balance);
        /// `LevelStopped` moves to the record, `LevelStarted` leaves it.
        static void StopLevel(LiveopsContext& liveops, LiveopsEntity* record);
    };

    class Global {
    public:
        static LiveopsEntity* AnalyticsEnt(LiveopsContext& liveops);
        /// Levels won so far (0 without a count).
        static int GlobalLevelOrder(LiveopsContext& liveops);
        static void IncGlobalLevelOrder(LiveopsContext& liveops);
        /// Starts of classic levels.
        static void IncGlobalTryCount(LiveopsContext& liveops);
    };

    /// A pack name "Levels" or an empty one.
    static bool IsClassic(const std::string& levelPack);
    /// The record of the level in play, else of the level that ended last.
    static bool GetLastLevel(LiveopsContext& liveops, LiveopsEntity*& entity, LevelInfoComponent*& info);
    /// undo 1, shuffle 2, hint 3, drop-three 4; anything else (the extra slot, none) 0.
    static PowerupComponentTypes ToEnumValue(const PowerupComponent* pc);

    /// The field started a level: the record is started with fresh usages and play time from zero.
    static void Field_LevelStart(Contexts& contexts, const std::string& levelsPackName, int levelIndex,
                                 const std::string& levelName, std::shared_ptr<LevelRuntimeBalance> levelBalance);
    /// The started level ended; a win raises the global level order. Nothing without a started level.
    static void Field_LevelFinish(Contexts& contexts, LevelResult result);
    /// A level found in progress at start-up: finished as CloseGame, the order unchanged.
    static void Field_LevelAborted(Contexts& contexts);
    // Counters of the started level; nothing without one.
    static void Field_MadeMove(Contexts& contexts);
    /// Also leaves a one-frame `CollectedTile` notice of the three matched tiles for the competitions.
    static void Field_MatchTiles(Contexts& contexts, const std::string& chipType = {});
    static void Field_ActivateExtraSlot(Contexts& contexts);
    static void Field_SpecialTileCollected(Contexts& contexts);
    static void Field_Cleanup(Contexts& contexts);
    /// A power-up spent in the level in play.
    static void Field_UsePowerUp(Contexts& contexts, const PowerupComponent& pc);
    /// A result window of the level in play or the one that ended last; `rewards` are the reward
    /// entities it pays (their goods with a non-zero amount, a later one of a kind winning).
    enum class ResultWindow { Win = 0, Lose = 1 };
    enum class ResultAction { Revive = 0, Cancel = 1, GetReward = 2, Restart = 3, ReturnHome = 4 };
    static void Field_ResultWindow(Contexts& contexts, const std::vector<ProfileEntity*>& rewards, ResultWindow result,
                                   ResultAction action);
    /// Goods reports of a paid reward copy and of a completed spend copy (diamonds and power-ups).
    static void RewardSystem_Collect(Contexts& contexts, ProfileEntity& e, const IGoodsItem* goodsItem);
    static void SpendSystem_Collect(Contexts& contexts, ProfileEntity& e, const IGoodsItem* goodsItem);
    /// The building a won bonus level belongs to: its property id and its skin's price in stars
    /// (0 when paid otherwise); false when the level pays for no skin. The map installs it.
    using BuildingFinder = std::function<bool(const std::string& levelPack, int levelIndex, std::string& propertyId,
                                              int& starPrice)>;
    static void SetBuildingFinder(BuildingFinder finder);
    /// After a won level on the way to the map: reports the building that level unlocked, if any.
    static void GoToMetaBuilding(const std::string& levelPack, int levelIndex);
    /// One more star reached, counted only from `minLevel` (the stars-and-diamonds reward level)
    /// of the current profile's level on.
    static void Field_StarCollected(Contexts& contexts, int minLevel);

private:
    static void ModifyStarted(Contexts& contexts, const std::function<void(LevelUsagesComponent&)>& modifier);
};

}  // namespace qb
