/*
 * Reads the offers asset into setting objects that the offer systems look up by id. A broken entry
 * costs only itself, and a document without the list gives an empty set, so callers get an object
 * either way.
 */
#include "monetization/offers/offer_settings.h"

#include <exception>
#include <set>

#include "core/base/log.h"
#include "platform/engine/assets.h"

namespace qb {
namespace {

constexpr const char* kTag = "Offers";

}  // namespace

// Offers() returns by value, so each call copies the list and walks it. The shared pointer
// returned keeps its setting alive after that copy is gone.
std::shared_ptr<const IOfferSetting> IOfferSettings::GetOfferById(const OfferID& id) const {
    for (auto& o : Offers())
        if (o && o->OfferId() == id) return o;
    return nullptr;
}

std::shared_ptr<OfferSettingsSO> OfferSettingsSO::FromJson(const nlohmann::json& json, const std::string& source) {
    auto settings = std::make_shared<OfferSettingsSO>();
    auto list = json.is_object() ? json.find("offers") : json.end();
    if (list == json.end() || !list->is_array()) {
        Log::Error(kTag, source + " lists no \"offers\"; no offer runs");
        return settings;
    }
    std::set<std::string> seen;
    for (const auto& o : *list) {
        // The try sits inside the loop so that a missing id or a value of the wrong type drops one
        // entry and the rest are still read.
        try {
            auto s = std::make_shared<OfferSetting>();
            const std::string id = o.at("offerId").get<std::string>();
            if (id.empty()) throw std::invalid_argument("an empty offer id");
            s->_offerId = OfferID(id);
            // An absent kind means Script. The match is exact, so "automatic" in lower case is
            // rejected as unknown.
            const std::string kind = o.value("activationType", std::string("Script"));
            if (kind == "Automatic") s->_manageType = ActivationType::Automatic;
            else if (kind != "Script") throw std::invalid_argument("activation type \"" + kind + "\"");
            s->_canBeBoughtOnce = o.value("canBeBoughtOnce", false);
            s->_startLevel = o.value("startLevel", 0);
            s->_periodTimeSec = o.value("periodTimeSec", 0.f);
            s->_repeatPeriodTimeSec = o.value("repeatPeriodTimeSec", 0.f);
            s->_autoshowID = o.value("autoshowId", std::string());
            s->_autoshowPopupScreenID = o.value("popupScreenId", std::string());
            s->_autoshowPanelScreenID = o.value("panelScreenId", std::string());
            // The id is recorded only after the whole entry has been read, so a broken entry does
            // not claim it and a later valid one with the same id is still accepted.
            if (!seen.insert(id).second) {
                Log::Error(kTag, source + ": offer " + id + " is listed twice; the first stands");
                continue;
            }
            settings->_offers.push_back(std::move(s));
        } catch (const std::exception& e) {
            Log::Error(kTag, source + ": an offer is left out: " + e.what());
        }
    }
    return settings;
}

std::shared_ptr<OfferSettingsSO> OfferSettingsSO::LoadDefault() {
    auto json = engine::AssetStore::Current().LoadJson(kAsset);
    if (!json) {
        Log::Error(kTag, std::string(kAsset) + " cannot be read; no offer runs");
        return std::make_shared<OfferSettingsSO>();
    }
    return FromJson(*json, kAsset);
}

}  // namespace qb
