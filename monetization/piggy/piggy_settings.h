#pragma once
// The piggy bank's progression ("settings/offers/piggy.json"): one level per purchase, each
// with the product that breaks the piggy, the diamonds that fill it and the fill rate per win.
//
//   auto s = MoneyboxSettingsSO::LoadDefault();
//   int limit = s->currentMaxAmount(profile);   // the level the piggy's bought count reached
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/ids/ids.h"

namespace qb {

class ProfileContext;
class ProfileEntity;

struct MoneyboxLevel {
    ProductID productId;
    /// Diamonds that fill the piggy bank.
    int limit = 0;
    /// Diamonds per win = ceil(multiplicator × 100).
    float multiplicator = 1.f;
};

class IMoneyboxSettings {
public:
    virtual ~IMoneyboxSettings() = default;
    /// The last level's index.
    virtual int maxProgression() const = 0;
    virtual ProductID currentProductId(ProfileContext& profile) const = 0;
    virtual int currentMaxAmount(ProfileContext& profile) const = 0;
    virtual float currentMultiplicator(ProfileContext& profile) const = 0;
};

class MoneyboxSettingsSO final : public IMoneyboxSettings {
public:
    static constexpr const char* kAsset = "settings/offers/piggy.json";
    static OfferID MoneyboxOfferId() { return OfferID("offers.piggy"); }

    int maxProgression() const override { return static_cast<int>(_moneyboxLevels.size()) - 1; }
    ProductID currentProductId(ProfileContext& profile) const override { return currentLevelData(profile).productId; }
    int currentMaxAmount(ProfileContext& profile) const override { return currentLevelData(profile).limit; }
    float currentMultiplicator(ProfileContext& profile) const override { return currentLevelData(profile).multiplicator; }
    /// The level at the piggy entity's bought count (0 without entity or count), clamped.
    const MoneyboxLevel& currentLevelData(ProfileContext& profile) const;
    const std::vector<MoneyboxLevel>& levels() const { return _moneyboxLevels; }

    /// Broken levels (no product, a limit below 1, a multiplicator not above 0) are logged and
    /// left out; with none left one built-in level stands, so the piggy still has a limit.
    static std::shared_ptr<MoneyboxSettingsSO> FromJson(const nlohmann::json& json, const std::string& source);
    /// The asset; the built-in level (logged) when it is missing or unreadable.
    static std::shared_ptr<MoneyboxSettingsSO> LoadDefault();
    /// The level that stands in for broken settings.
    static MoneyboxLevel FallbackLevel();

    std::vector<MoneyboxLevel> _moneyboxLevels;
};

/// The piggy offer's entity ("offers.piggy"), or null below its start level.
ProfileEntity* PiggyOfferEntity(ProfileContext& profile);
/// Diamonds a win adds: ceil(multiplicator × 100) in single precision; 0 for a rate below 0.
int DiamondsPerWin(float multiplicator);

}  // namespace qb
