#pragma once
// Competition settings: the long and short competitions' common assets, their variants, the bot
// roster and the bots' gains per level. Read from assets/settings/events/competitions.json in
// stored order, so that a chest table walks its keys as written.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/values/date_time.h"
#include "economy/goods/goods_ids.h"
#include "economy/goods/with_goods_item.h"

namespace qb {

class Rand;

enum class eCompetitionItemType { Stars = 0, Tiles = 1 };

/// Reward sets of one chest: one of them is given.
using ChestRewardSets = std::vector<std::vector<WithGoodsItem>>;

/// One variant of a competition, kept by value by the competition that started with it.
class ICompetitionSettings {
public:
    virtual ~ICompetitionSettings() = default;
    virtual int SettingId() const = 0;
    virtual eCompetitionItemType ItemType() const = 0;
    virtual int LevelsPerTimeUnitInit() const = 0;
    virtual int LevelsPerTimeUnitMin() const = 0;
    virtual int LevelsPerTimeUnitMax() const = 0;
    virtual float StepPercent() const = 0;
    virtual float AverageShiftPercent() const = 0;
    virtual const std::map<PresentType, ChestRewardSets>& Rewards() const = 0;
};

struct CompetitionSettings final : ICompetitionSettings {
    int _settingId = 0;
    eCompetitionItemType _itemType = eCompetitionItemType::Stars;
    int _levelsPerTimeUnitInit = 0, _levelsPerTimeUnitMin = 0, _levelsPerTimeUnitMax = 0;
    float _stepPercent = 0.f, _averageShiftPercent = 0.f;
    std::map<PresentType, ChestRewardSets> _rewards;

    int SettingId() const override { return _settingId; }
    eCompetitionItemType ItemType() const override { return _itemType; }
    int LevelsPerTimeUnitInit() const override { return _levelsPerTimeUnitInit; }
    int LevelsPerTimeUnitMin() const override { return _levelsPerTimeUnitMin; }
    int LevelsPerTimeUnitMax() const override { return _levelsPerTimeUnitMax; }
    float StepPercent() const override { return _stepPercent; }
    float AverageShiftPercent() const override { return _averageShiftPercent; }
    const std::map<PresentType, ChestRewardSets>& Rewards() const override { return _rewards; }

    /// Throws FormatException (naming `source`) on a malformed variant.
    static std::shared_ptr<CompetitionSettings> FromJson(const nlohmann::ordered_json& json, const std::string& source);
    nlohmann::ordered_json ToJson() const;
};

/// Chest by 0-based rank: the first entry, in stored order, whose key is above the rank.
using ChestsByRank = std::vector<std::pair<int, PresentType>>;
PresentType ChestByRank(const ChestsByRank& table, int rank);

/// What both kinds share.
class ICompetitionKindSettings {
public:
    virtual ~ICompetitionKindSettings() = default;
    virtual int PlayersCount() const = 0;
    virtual int MinLevelToStart() const = 0;
    virtual const std::vector<float>& PlayersScoreCoefficients() const = 0;
    virtual const std::vector<std::shared_ptr<const CompetitionSettings>>& Competitions() const = 0;
    virtual const ChestsByRank& ChestsByRankTable() const = 0;
    PresentType GetChestByRank(int rank) const { return ChestByRank(ChestsByRankTable(), rank); }
};

class ICompetitionCommonSettings : public ICompetitionKindSettings {
public:
    virtual DayOfWeek StartDay() const = 0;
    virtual int LengthInDays() const = 0;
    virtual int StartPeriodInDays() const = 0;
    virtual const std::vector<int>& HoursToUpdateScores() const = 0;
    virtual bool NeedShowGetItemsAfterWin() const = 0;
};

class IShortCompetitionCommonSettings : public ICompetitionKindSettings {
public:
    virtual const std::vector<DayOfWeek>& StartDays() const = 0;
    virtual int LengthInMinutes() const = 0;
    /// One start set drawn with the shared generator; none without start presents.
    virtual std::optional<std::vector<WithGoodsItem>> GetStartReward(Rand& rand) const = 0;
};

struct CompetitionKindSO {
    int _playersCount = 0;
    int _minLevelToStart = 0;
    std::vector<float> _playersScoreCoefficients;
    std::vector<std::shared_ptr<const CompetitionSettings>> _settings;
    ChestsByRank _chestsByRank;
};

struct CompetitionSettingsSO final : ICompetitionCommonSettings, CompetitionKindSO {
    DayOfWeek _startDay = DayOfWeek::Sunday;
    int _lengthInDays = 0, _startPeriodInDays = 0;
    std::vector<int> _hoursToUpdateScores;
    bool NeedShowGetItemsAfterWinValue = false;

    int PlayersCount() const override { return _playersCount; }
    int MinLevelToStart() const override { return _minLevelToStart; }
    const std::vector<float>& PlayersScoreCoefficients() const override { return _playersScoreCoefficients; }
    const std::vector<std::shared_ptr<const CompetitionSettings>>& Competitions() const override { return _settings; }
    const ChestsByRank& ChestsByRankTable() const override { return _chestsByRank; }
    DayOfWeek StartDay() const override { return _startDay; }
    int LengthInDays() const override { return _lengthInDays; }
    int StartPeriodInDays() const override { return _startPeriodInDays; }
    const std::vector<int>& HoursToUpdateScores() const override { return _hoursToUpdateScores; }
    bool NeedShowGetItemsAfterWin() const override { return NeedShowGetItemsAfterWinValue; }
};

struct ShortCompetitionSettingsSO final : IShortCompetitionCommonSettings, CompetitionKindSO {
    std::vector<DayOfWeek> _startDays;
    int _lengthInMinutes = 0;
    ChestRewardSets _startPresents;

    int PlayersCount() const override { return _playersCount; }
    int MinLevelToStart() const override { return _minLevelToStart; }
    const std::vector<float>& PlayersScoreCoefficients() const override { return _playersScoreCoefficients; }
    const std::vector<std::shared_ptr<const CompetitionSettings>>& Competitions() const override { return _settings; }
    const ChestsByRank& ChestsByRankTable() const override { return _chestsByRank; }
    const std::vector<DayOfWeek>& StartDays() const override { return _startDays; }
    int LengthInMinutes() const override { return _lengthInMinutes; }
    std::optional<std::vector<WithGoodsItem>> GetStartReward(Rand& rand) const override;
};

/// A roster entry of the bot players.
struct PlayerInfo {
    std::string Id, First, Last, Url;
    /// Picture number from 1; 0 or less: none.
    int Icon = 0;
};

class IPlayersInfoSettings {
public:
    virtual ~IPlayersInfoSettings() = default;
    virtual const std::vector<PlayerInfo>& Players() const = 0;
    /// Picture names, selected by PlayerInfo::Icon - 1.
    virtual const std::vector<std::string>& PlayersIcons() const = 0;
    /// "user_self": "You" with icon 12; else the first roster entry with the id, or none.
    std::optional<PlayerInfo> GetPlayerInfo(const std::string& id) const;
};

struct PlayersInfoSettingsSO final : IPlayersInfoSettings {
    std::vector<PlayerInfo> _players;
    std::vector<std::string> _playersIcons;
    const std::vector<PlayerInfo>& Players() const override { return _players; }
    const std::vector<std::string>& PlayersIcons() const override { return _playersIcons; }
};

struct BotGainRange {
    int Min = 0, Max = 0;
};

class IBotLevelGainSettings {
public:
    virtual ~IBotLevelGainSettings() = default;
    virtual const std::map<eCompetitionItemType, BotGainRange>& GainByItemType() const = 0;
};

struct BotLevelGainSettingsSO final : IBotLevelGainSettings {
    std::map<eCompetitionItemType, BotGainRange> _gainByItemType;
    const std::map<eCompetitionItemType, BotGainRange>& GainByItemType() const override { return _gainByItemType; }
};

/// The four assets of the competitions, read together.
struct CompetitionAssets {
    std::shared_ptr<CompetitionSettingsSO> longSettings;
    std::shared_ptr<ShortCompetitionSettingsSO> shortSettings;
    std::shared_ptr<PlayersInfoSettingsSO> players;
    std::shared_ptr<BotLevelGainSettingsSO> gains;

    /// Throws FormatException naming `source` and the bad value.
    static CompetitionAssets FromJson(const nlohmann::ordered_json& json, const std::string& source);
    /// Reads the file through the JSON reader; a missing or broken file is logged and gives
    /// empty assets (no competition starts).
    static CompetitionAssets Load(const std::string& path);
};

/// The installed assets (all null until Install): the competition systems and screens read them.
class CompetitionSettingsStore {
public:
    static void Install(CompetitionAssets assets);
    static void Reset();
    static const CompetitionAssets& Get();
    static const ICompetitionCommonSettings* Long();
    static const IShortCompetitionCommonSettings* Short();
    static const IPlayersInfoSettings* Players();
    static const IBotLevelGainSettings* Gains();
};

const char* ToString(eCompetitionItemType type);

}  // namespace qb
