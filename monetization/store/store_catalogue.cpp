/*
 * Turns the product JSON into checked catalogue entries and then into price settings. LoadDefault
 * reads the asset and passes it to FromJson, which has EntryOf build each entry and catches what
 * it throws, so one bad product costs only itself. A source without a product list gives an empty
 * catalogue and a log line, not an exception. Settings copies the ids and dollar prices into the
 * form that GetProductByID searches.
 */
#include "monetization/store/store_catalogue.h"

#include <exception>
#include <set>

#include "core/base/log.h"
#include "platform/engine/assets.h"

namespace qb {
namespace {

constexpr const char* kTag = "Billing";

// Only a missing key or a null gives the fallback. A value that does not convert to T throws, and
// FromJson then drops the whole product.
template <class T>
T Or(const nlohmann::json& j, const char* key, T fallback) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return fallback;
    return it->get<T>();
}

// Reports a broken product by throwing. A title or price text that is not a string is passed over
// instead and leaves its field at the default.
StoreCatalogueEntry EntryOf(const nlohmann::json& p) {
    StoreCatalogueEntry e;
    e.record.definition.id = p.at("id").get<std::string>();
    if (e.record.definition.id.empty()) throw std::invalid_argument("an empty id");
    if (auto title = p.find("title"); title != p.end() && title->is_string()) e.record.title = title->get<std::string>();
    if (auto price = p.find("price"); price != p.end() && !price->is_null()) {
        e.record.price = price->is_string() ? Decimal::Parse(price->get<std::string>()) : Decimal(price->get<double>());
        if (e.record.price.IsNegative()) throw std::invalid_argument("a negative price");
    }
    if (auto text = p.find("priceString"); text != p.end() && text->is_string()) e.record.priceString = text->get<std::string>();
    e.record.available = Or<bool>(p, "available", true);
    e.defaultPriceUSD = Or<float>(p, "defaultPriceUSD", 0.f);
    e.inShop = Or<bool>(p, "inShop", true);
    for (const auto& payout : p.value("payouts", nlohmann::json::array())) {
        PayoutRecord r;
        r.type = Or<std::string>(payout, "type", "");
        r.subtype = payout.at("subtype").get<std::string>();
        r.quantity = payout.at("quantity").get<double>();
        r.data = Or<std::string>(payout, "data", "");
        // Checked here so that a bad payout keeps its product off the shelf.
        WithGoodsItem check(r.subtype, r.quantity);
        (void)check;
        e.record.definition.payouts.push_back(std::move(r));
    }
    return e;
}

}  // namespace

// The result is its own shared pointer, so it stays valid after the list returned by Products() is
// gone.
std::shared_ptr<const IProductSetting> IProductSettings::GetProductByID(const ProductID& id) const {
    for (auto& p : Products())
        if (p && p->Id() == id) return p;
    return nullptr;
}

StoreCatalogue StoreCatalogue::FromJson(const nlohmann::json& json, const std::string& source) {
    StoreCatalogue catalogue;
    auto list = json.is_object() ? json.find("products") : json.end();
    if (list == json.end() || !list->is_array()) {
        Log::Error(kTag, source + " lists no \"products\"; the store sells nothing");
        return catalogue;
    }
    std::set<std::string> seen;
    for (const auto& p : *list) {
        try {
            StoreCatalogueEntry e = EntryOf(p);
            // The id is recorded only after EntryOf has succeeded, so a broken entry does not
            // block a later good one with the same id.
            if (!seen.insert(e.record.definition.id).second) {
                Log::Error(kTag, source + ": product " + e.record.definition.id + " is listed twice; the first stands");
                continue;
            }
            catalogue.products.push_back(std::move(e));
        } catch (const std::exception& ex) {
            Log::Error(kTag, source + ": a product is left out: " + ex.what());
        }
    }
    return catalogue;
}

StoreCatalogue StoreCatalogue::LoadDefault() {
    auto json = engine::AssetStore::Current().LoadJson(kAsset);
    if (!json) {
        Log::Error(kTag, std::string(kAsset) + " cannot be read; the store sells nothing");
        return {};
    }
    return FromJson(*json, kAsset);
}

std::shared_ptr<ProductSettingsSO> StoreCatalogue::Settings() const {
    auto settings = std::make_shared<ProductSettingsSO>();
    for (const auto& e : products)
        settings->_products.push_back(std::make_shared<ProductSetting>(ProductID(e.record.definition.id), e.defaultPriceUSD));
    return settings;
}

}  // namespace qb
