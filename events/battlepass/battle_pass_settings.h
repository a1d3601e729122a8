#pragma once
// The battle pass's settings: season layouts (stages with a base and a gold reward, and the
// diamond bank after the last stage) and the season's window, id and gold-pass product. Six
// values follow remote configuration when it holds them; the asset's fields are the defaults.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/values/date_time.h"
#include "economy/goods/goods_ids.h"
#include "economy/goods/with_goods_item.h"
#include "model/types/profile_foreign_records.h"

namespace qb {

/// One reward of a stage: its goods and the chest it is shown in (None: a plain item).
class IBattlePassItemPart {
public:
    virtual ~IBattlePassItemPart() = default;
    virtual const std::vector<WithGoodsItem>& Reward() const = 0;
    virtual PresentType ChestType() const = 0;
};

class IBattlePassItemParams {
public:
    virtual ~IBattlePassItemParams() = default;
    /// Keys this stage spans, for the progress display.
    virtual int NextStageKeys() const = 0;
    /// Key count at which this stage is reached.
    virtual int TotalKeys() const = 0;
    virtual const IBattlePassItemPart& Common() const = 0;
    virtual const IBattlePassItemPart& Gold() const = 0;
};

class IBattlePassSettings {
public:
    virtual ~IBattlePassSettings() = default;
    virtual int BankStages() const = 0;
    virtual int BankDiamondsPerStage() const = 0;
    int BankDiamonds() const { return BankStages() * BankDiamondsPerStage(); }
    virtual int BankKeysPerStage() const = 0;
    virtual int StageCount() const = 0;
    /// Stage i of the ladder (0 <= i < StageCount()).
    virtual const IBattlePassItemParams& Stage(int i) const = 0;
};

class IBattlePassCommonSettings {
public:
    virtual ~IBattlePassCommonSettings() = default;
    virtual const std::vector<std::shared_ptr<const IBattlePassSettings>>& Settings() const = 0;
    virtual int GoldExtraHearts() const = 0;
    virtual int MinLevelToStart() const = 0;
    /// "dd.MM.yyyy-HH:mm", local time.
    virtual std::string StartTime() const = 0;
    virtual int LengthInDays() const = 0;
    virtual std::string ProductId() const = 0;
    virtual std::string Id() const = 0;
    virtual int CurrentIndex() const = 0;
};

struct BattlePassItemPart final : IBattlePassItemPart {
    std::vector<WithGoodsItem> reward;
    PresentType chestType = PresentType::None;
    const std::vector<WithGoodsItem>& Reward() const override { return reward; }
    PresentType ChestType() const override { return chestType; }
};

struct BattlePassItemParams final : IBattlePassItemParams {
    int nextStageKeys = 0;
    int totalKeys = 0;
    BattlePassItemPart common, gold;
    int NextStageKeys() const override { return nextStageKeys; }
    int TotalKeys() const override { return totalKeys; }
    const IBattlePassItemPart& Common() const override { return common; }
    const IBattlePassItemPart& Gold() const override { return gold; }
};

struct BattlePassSettings final : IBattlePassSettings {
    int bankStages = 0;
    int bankDiamondsPerStage = 0;
    int bankKeysPerStage = 0;
    std::vector<BattlePassItemParams> stages;
    int BankStages() const override { return bankStages; }
    int BankDiamondsPerStage() const override { return bankDiamondsPerStage; }
    int BankKeysPerStage() const override { return bankKeysPerStage; }
    int StageCount() const override { return static_cast<int>(stages.size()); }
    const IBattlePassItemParams& Stage(int i) const override { return stages.at(static_cast<std::size_t>(i)); }
};

/// The asset; the getters of the six remote values read their console variables.
class BattlePassSettingsSO final : public IBattlePassCommonSettings {
public:
    std::vector<std::shared_ptr<const IBattlePassSettings>> _settings;
    int _goldExtraHearts = 0;
    int _minLevelToStart = 0;
    std::string _startTime;
    int _lengthInDays = 0;
    std::string _productId;
    std::string _id;
    int _currentIndex = 0;

    const std::vector<std::shared_ptr<const IBattlePassSettings>>& Settings() const override { return _settings; }
    int GoldExtraHearts() const override { return _goldExtraHearts; }
    int MinLevelToStart() const override;
    std::string StartTime() const override;
    int LengthInDays() const override;
    std::string ProductId() const override;
    std::string Id() const override;
    int CurrentIndex() const override;

    /// From the asset's JSON; a malformed field is logged and left at its zero value, a
    /// malformed layout is dropped. `origin` names the source in the log.
    static std::shared_ptr<BattlePassSettingsSO> FromJson(const nlohmann::json& json, const std::string& origin);
    /// From a file; null (logged) when it cannot be read.
    static std::shared_ptr<BattlePassSettingsSO> Load(const std::string& path);
};

/// One layout from JSON (also the save codec's form); null (logged) when malformed.
std::shared_ptr<BattlePassSettings> BattlePassLayoutFromJson(const nlohmann::json& json, const std::string& origin);
nlohmann::json BattlePassLayoutToJson(const IBattlePassSettings& layout);

/// Reads "dd.MM.yyyy-HH:mm" exactly (local time); nothing when the text does not read.
std::optional<DateTime> ParseBattlePassStart(const std::string& text);

}  // namespace qb
