#pragma once
// The catalogue file the local store sells from ("settings/store/products.json"): each product's
// id, the store's own title (optional; the string tables name it otherwise), price and price text in the store's currency, availability, reference
// dollar price and payouts. The game reads only what the store hands it: the records here.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/ids/ids.h"
#include "monetization/store/billing_product.h"

namespace qb {

class IProductSetting {
public:
    virtual ~IProductSetting() = default;
    virtual ProductID Id() const = 0;
    virtual float DefaultPriceUSD() const = 0;
};

class IProductSettings {
public:
    virtual ~IProductSettings() = default;
    virtual std::vector<std::shared_ptr<const IProductSetting>> Products() const = 0;
    /// The first setting of that id, or null.
    virtual std::shared_ptr<const IProductSetting> GetProductByID(const ProductID& id) const;
};

class ProductSetting final : public IProductSetting {
public:
    ProductSetting(ProductID id, float price) : _id(std::move(id)), _defaultPriceUSD(price) {}
    ProductID Id() const override { return _id; }
    float DefaultPriceUSD() const override { return _defaultPriceUSD; }

private:
    ProductID _id;
    float _defaultPriceUSD;
};

class ProductSettingsSO final : public IProductSettings {
public:
    std::vector<std::shared_ptr<const IProductSetting>> Products() const override { return _products; }
    std::vector<std::shared_ptr<const IProductSetting>> _products;
};

/// One product of the local store's catalogue.
struct StoreCatalogueEntry {
    PricedProductRecord record;
    float defaultPriceUSD = 0.f;
    /// Listed in the shop window; offers' own products are sold only in their offers.
    bool inShop = true;
};

struct StoreCatalogue {
    static constexpr const char* kAsset = "settings/store/products.json";
    std::vector<StoreCatalogueEntry> products;

    /// Entries that are broken (no id, a repeated id, a price that is no number, a payout that
    /// names no goods) are logged and left out; the rest stay sellable.
    static StoreCatalogue FromJson(const nlohmann::json& json, const std::string& source);
    /// The asset from the asset store; empty (logged) when it is missing or unreadable.
    static StoreCatalogue LoadDefault();
    std::shared_ptr<ProductSettingsSO> Settings() const;
};

}  // namespace qb
