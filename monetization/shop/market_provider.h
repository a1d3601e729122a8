#pragma once
// What the shop window lists: the entries of "settings/store/market.json" in their order, each a
// product with the rule that shows it.
//
//   auto provider = MarketProviderSO::LoadDefault();
//   for (const SpecialOffer& e : provider->items()) ...
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/types/model_types.h"

namespace qb {

class SpecialOffer {
public:
    enum class OfferType { SimplePurchase = 0, StandardOffer = 1, Custom = 2 };
    ProductID _productId;
    OfferID _offerId;
    OfferType _type = OfferType::SimplePurchase;
    /// The look and rule of a custom entry ("RemoveInterstitials"); empty for the others.
    std::string _template;
    bool onceTimeOffer = false;

    const ProductID& productId() const { return _productId; }
    /// The offer id, or the product id's text when it has none.
    OfferID offerId() const { return _offerId.ToString().empty() ? OfferID(_productId.ToString()) : _offerId; }
};

class MarketProviderSO {
public:
    static constexpr const char* kAsset = "settings/store/market.json";
    /// Entries that cannot be read are logged and left out.
    static std::shared_ptr<MarketProviderSO> FromJson(const nlohmann::json& json, const std::string& source);
    /// The shipped list; null (logged) when it cannot be read.
    static std::shared_ptr<MarketProviderSO> LoadDefault();

    const std::vector<SpecialOffer>& items() const { return _specialOffers; }
    /// The window's template holds its items, built once from the list.
    bool IsStatic() const { return _isStatic; }
    /// The first entry whose offer id (with the fallback) is `id`, or null.
    const SpecialOffer* FindOfferWith(const OfferID& id) const;

    std::vector<SpecialOffer> _specialOffers;
    bool _isStatic = true;
};

}  // namespace qb
