/*
 * Reads the shop's list from JSON into SpecialOffer entries and keeps their order. LoadDefault
 * fetches the asset and passes it to FromJson, which converts entry by entry through EntryOf, so
 * one bad entry does not cost the others.
 */
#include "monetization/shop/market_provider.h"

#include <exception>

#include "core/base/log.h"
#include "platform/engine/assets.h"

namespace qb {
namespace {

constexpr const char* kTag = "Shop";

// Reports a bad entry by throwing: for an unknown type, for a field of the wrong JSON type, and
// for an entry with neither id. FromJson catches all of these.
SpecialOffer EntryOf(const nlohmann::json& j) {
    SpecialOffer e;
    e._productId = ProductID(j.value("productId", std::string()));
    e._offerId = OfferID(j.value("offerId", std::string()));
    const std::string type = j.value("type", std::string("SimplePurchase"));
    if (type == "SimplePurchase") e._type = SpecialOffer::OfferType::SimplePurchase;
    else if (type == "StandardOffer") e._type = SpecialOffer::OfferType::StandardOffer;
    else if (type == "Custom") e._type = SpecialOffer::OfferType::Custom;
    else throw std::invalid_argument("an unknown type \"" + type + "\"");
    e._template = j.value("template", std::string());
    e.onceTimeOffer = j.value("onceTimeOffer", false);
    // offerId() falls back to the product id, so an entry with just a product id passes.
    if (e.offerId().ToString().empty()) throw std::invalid_argument("an entry without an id");
    return e;
}

}  // namespace

std::shared_ptr<MarketProviderSO> MarketProviderSO::FromJson(const nlohmann::json& json, const std::string& source) {
    auto provider = std::make_shared<MarketProviderSO>();
    auto list = json.is_object() ? json.find("items") : json.end();
    // A missing list gives an empty provider, while an unreadable asset makes LoadDefault return
    // null; callers have to handle both.
    if (list == json.end() || !list->is_array()) {
        Log::Error(kTag, source + " lists no \"items\"; the shop shows nothing");
        return provider;
    }
    // Reached only when json is an object, since the list was found in it. A value that is not a
    // boolean leaves the default true.
    if (auto s = json.find("isStatic"); s != json.end() && s->is_boolean()) provider->_isStatic = s->get<bool>();
    for (const auto& j : *list) {
        try {
            provider->_specialOffers.push_back(EntryOf(j));
        } catch (const std::exception& ex) {
            Log::Error(kTag, source + ": an entry is left out: " + ex.what());
        }
    }
    return provider;
}

std::shared_ptr<MarketProviderSO> MarketProviderSO::LoadDefault() {
    auto json = engine::AssetStore::Current().LoadJson(kAsset);
    if (!json) {
        Log::Error(kTag, std::string(kAsset) + " cannot be read");
        return nullptr;
    }
    return FromJson(*json, kAsset);
}

const SpecialOffer* MarketProviderSO::FindOfferWith(const OfferID& id) const {
    for (const SpecialOffer& e : _specialOffers)
        if (e.offerId() == id) return &e;
    return nullptr;
}

}  // namespace qb
