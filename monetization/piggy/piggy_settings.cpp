/*
 * Turns the piggy's JSON into a list of levels and picks the current one by the bought count on
 * the offer's entity. LoadDefault reads the asset and hands it to FromJson, which checks each
 * entry by itself. Both put the built-in level into an otherwise empty list, so the index lookup
 * has something to land on. Nothing is cached per profile: each query looks the entity up again
 * and sees a new bought count at once.
 */
#include "monetization/piggy/piggy_settings.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <stdexcept>

#include "core/base/log.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "platform/engine/assets.h"

namespace qb {
namespace {

constexpr const char* kTag = "Piggy";

}  // namespace

// At these values a win adds 100 diamonds, so ten wins fill the limit of 1000.
MoneyboxLevel MoneyboxSettingsSO::FallbackLevel() {
    MoneyboxLevel level;
    level.productId = ProductID("piggy_1");
    level.limit = 1000;
    level.multiplicator = 1.f;
    return level;
}

const MoneyboxLevel& MoneyboxSettingsSO::currentLevelData(ProfileContext& profile) const {
    // Static because the function returns a reference, which must outlive the call.
    static const MoneyboxLevel fallback = FallbackLevel();
    if (_moneyboxLevels.empty()) return fallback;
    ProfileEntity* piggy = PiggyOfferEntity(profile);
    const int count = piggy && piggy->hasBoughtCount() ? piggy->boughtCount().value : 0;
    // With three levels a bought count of 5 gives index 2, so the last level repeats. The check
    // for an empty list must stay above: std::clamp needs its upper bound to be no lower than 0.
    return _moneyboxLevels[static_cast<std::size_t>(std::clamp(count, 0, maxProgression()))];
}

std::shared_ptr<MoneyboxSettingsSO> MoneyboxSettingsSO::FromJson(const nlohmann::json& json, const std::string& source) {
    auto settings = std::make_shared<MoneyboxSettingsSO>();
    auto list = json.is_object() ? json.find("levels") : json.end();
    if (list == json.end() || !list->is_array()) {
        Log::Error(kTag, source + " lists no \"levels\"; the piggy bank uses one built-in level");
    } else {
        for (const auto& l : *list) {
            // Missing keys and wrong types throw as well, so a bad entry costs only itself. The
            // levels after it move down one index: if the second of three is dropped, bought count
            // 1 selects the third.
            try {
                MoneyboxLevel level;
                const std::string product = l.at("productId").get<std::string>();
                if (product.empty()) throw std::invalid_argument("an empty product id");
                level.productId = ProductID(product);
                level.limit = l.at("limit").get<int>();
                if (level.limit < 1) throw std::invalid_argument("a limit of " + std::to_string(level.limit));
                level.multiplicator = l.value("multiplicator", 1.f);
                // Written as a negated comparison so that NaN is rejected too; isfinite then
                // catches infinity.
                if (!(level.multiplicator > 0.f) || !std::isfinite(level.multiplicator))
                    throw std::invalid_argument("a multiplicator of " + std::to_string(level.multiplicator));
                settings->_moneyboxLevels.push_back(level);
            } catch (const std::exception& e) {
                Log::Error(kTag, source + ": a piggy level is left out: " + e.what());
            }
        }
        if (settings->_moneyboxLevels.empty())
            Log::Error(kTag, source + " has no usable piggy level; the piggy bank uses one built-in level");
    }
    if (settings->_moneyboxLevels.empty()) settings->_moneyboxLevels.push_back(FallbackLevel());
    return settings;
}

std::shared_ptr<MoneyboxSettingsSO> MoneyboxSettingsSO::LoadDefault() {
    // Stays empty both when loading throws and when it yields nothing, so one check below covers
    // the two cases.
    std::optional<nlohmann::json> json;
    try {
        json = engine::AssetStore::Current().LoadJson(kAsset);
    } catch (const std::exception& e) {
        Log::Error(kTag, std::string(kAsset) + ": " + e.what());
    }
    if (!json) {
        Log::Error(kTag, std::string(kAsset) + " cannot be read; the piggy bank uses one built-in level");
        auto settings = std::make_shared<MoneyboxSettingsSO>();
        settings->_moneyboxLevels.push_back(FallbackLevel());
        return settings;
    }
    return FromJson(*json, kAsset);
}

ProfileEntity* PiggyOfferEntity(ProfileContext& profile) {
    return profile.GetEntityWithOffer(MoneyboxSettingsSO::MoneyboxOfferId());
}

int DiamondsPerWin(float multiplicator) {
    // A rate of 0.123 gives 12.3 and so 13 diamonds. Single precision matters: 1.1f × 100 rounds
    // to exactly 110, while the same product in double lies just above and would give 111.
    const float diamonds = std::ceil(multiplicator * 100.f);
    return diamonds > 0.f ? static_cast<int>(diamonds) : 0;
}

}  // namespace qb
