/*
 * Turns store records into products with a title, price and payouts, and works out how much
 * cheaper a pack is than its goods bought singly. BillingProduct wraps a priced record, and
 * CatalogProduct an entry whose price is not known yet. BillingSales keeps two program-wide
 * caches, unit prices by goods kind and sale fractions by product id. Initialize must run with the
 * priced list before sales are asked for, since a sale is measured against those unit prices.
 */
#include "monetization/store/billing_product.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "core/base/log.h"
#include "core/values/vm_extensions.h"
#include "model/profile/ProfileEntity.h"

namespace qb {
namespace {

constexpr const char* kTag = "Billing";

using Kind = WithGoodsItem::GoodsItemType;

std::string Lower(std::string s) {
    // The character goes through unsigned char because tolower is undefined for negative values,
    // which UTF-8 bytes can give as plain char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    // The search goes on after the inserted text, so a replacement that contains `from` is not
    // replaced again. `from` must not be empty, or the loop would not end.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string KindText(ecs::Type type) { return IGoodsItemExtensions::Subtype(type) + "Component"; }

}  // namespace

std::shared_ptr<IWithGoodsItem> IBillingProduct::getPayoutAmount(ecs::Type type) const {
    for (auto& payout : payouts())
        if (payout && payout->Type() == type) return payout;
    return nullptr;
}

GoodsItemList PayoutsOf(const std::vector<PayoutRecord>& records, const std::string& productId) {
    GoodsItemList out;
    for (const PayoutRecord& r : records) {
        // The try sits inside the loop so that one bad record costs its own payout and not the
        // rest of the product's.
        try {
            out.push_back(std::make_shared<WithGoodsItem>(r.subtype, r.quantity));
        } catch (const std::exception& e) {
            Log::Error(kTag, "product " + productId + " has a payout that is no goods (" + r.subtype + "): " + e.what());
        }
    }
    return out;
}

// The id is read from `product` before the pointer is moved. This rests on _productId being
// declared before _product, as members are initialised in declaration order; swapped, the id would
// be read from an emptied pointer and come out empty.
BillingProduct::BillingProduct(std::shared_ptr<const PricedProductRecord> product)
    : _productId(product ? product->definition.id : std::string()), _product(std::move(product)) {}

// The id is given separately, so it is kept even with a null record. Such a product has no title
// or payouts, a zero price and cannot be bought.
BillingProduct::BillingProduct(ProductID id, std::shared_ptr<const PricedProductRecord> product)
    : _productId(std::move(id)), _product(std::move(product)) {}

int BillingProduct::salePercents() const {
    try {
        return BillingSales::CalcSalePercentageFor(*this);
    } catch (const std::exception& e) {
        // A failed calculation is reported as no sale, so a caller that wants a badge value needs
        // no handling of its own.
        Log::Error(kTag, "the sale of " + _productId.ToString() + " cannot be computed: " + e.what());
        return 0;
    }
}

std::optional<std::string> BillingProduct::localizedTitle() const {
    return _product ? _product->title : std::nullopt;
}

Decimal BillingProduct::localizedPrice() const { return _product ? _product->price : Decimal::Zero; }

std::string BillingProduct::localizedPriceString() const {
    if (!_product || !_product->priceString) return CatalogProduct::UndefinedPrice;
    return ReplaceAll(*_product->priceString, "₽", "<sprite name=\"rub\">");
}

GoodsItemList BillingProduct::payouts() const {
    return _product ? PayoutsOf(_product->definition.payouts, _productId.ToString()) : GoodsItemList{};
}

CatalogProduct::CatalogProduct(std::shared_ptr<const CatalogueItem> item, std::string locale)
    : _productId(item ? item->id : std::string()), _item(std::move(item)), _locale(std::move(locale)) {}

std::optional<std::string> CatalogProduct::localizedTitle() const {
    if (!_item) return std::nullopt;
    // The culture name is brought to the catalogue's form, so "pt-BR" becomes "pt_BR" and also
    // matches "pt_br". With no match the title comes from the default description, then from the
    // first listed one.
    std::string wanted = ReplaceAll(_locale.empty() ? std::string("en_US") : _locale, "-", "_");
    for (const ProductDescription& d : _item->descriptions)
        if (Lower(d.locale) == Lower(wanted)) return d.title;
    if (_item->defaultDescription) return _item->defaultDescription->title;
    if (!_item->descriptions.empty()) return _item->descriptions.front().title;
    return std::nullopt;
}

GoodsItemList CatalogProduct::payouts() const {
    return _item ? PayoutsOf(_item->payouts, _productId.ToString()) : GoodsItemList{};
}

std::map<ecs::Type, Decimal>& BillingSales::PriceCache() {
    static std::map<ecs::Type, Decimal> cache;
    return cache;
}

std::map<std::string, float>& BillingSales::SaleCache() {
    static std::map<std::string, float> cache;
    return cache;
}

void BillingSales::Initialize(const std::vector<const IBillingProduct*>& products) {
    // Both caches go together, because the stored sales were computed from the old unit prices.
    PriceCache().clear();
    SaleCache().clear();
    ComputeHighestPrice(products);
    // The defaults come after the scan because they are priced in diamonds. At 0.01 per diamond a
    // hint is worth 600 × 0.01 = 6.00; a hint price of 8.00 from the scan is lowered to 6.00,
    // while one of 5.00 stays.
    AddDefaultIfNotComputed(WithGoodsItem::ClassOf(Kind::PowerupHintComponent),
                            FindPriceFor(WithGoodsItem::ClassOf(Kind::DiamondsComponent), 600));
    AddDefaultIfNotComputed(WithGoodsItem::ClassOf(Kind::PowerupRandComponent),
                            FindPriceFor(WithGoodsItem::ClassOf(Kind::DiamondsComponent), 500));
    AddDefaultIfNotComputed(WithGoodsItem::ClassOf(Kind::PowerupUndoComponent),
                            FindPriceFor(WithGoodsItem::ClassOf(Kind::DiamondsComponent), 400));
    AddDefaultIfNotComputed(WithGoodsItem::ClassOf(Kind::PowerupDrop3Component),
                            FindPriceFor(WithGoodsItem::ClassOf(Kind::DiamondsComponent), 600));
}

void BillingSales::ComputeHighestPrice(const std::vector<const IBillingProduct*>& products) {
    auto& cache = PriceCache();
    for (const IBillingProduct* product : products) {
        if (!product) continue;
        GoodsItemList payouts = product->payouts();
        // A pack with several payouts cannot be split into unit prices, and a zero price means the
        // price is unknown.
        if (payouts.size() != 1 || product->localizedPrice().IsZero()) continue;
        const auto& payout = payouts.front();
        // A pack of nothing has no unit price; dividing by it would throw for the whole list.
        if (!payout || payout->Type() == nullptr || payout->Amount() <= 0) {
            Log::Warning(kTag, "product " + product->productId().ToString() + " grants no goods; it sets no unit price");
            continue;
        }
        Decimal unit = product->localizedPrice() / Decimal(payout->Amount());
        auto it = cache.find(payout->Type());
        if (it == cache.end()) cache.emplace(payout->Type(), unit);
        else if (unit > it->second) it->second = unit;
    }
}

Decimal BillingSales::FindPriceFor(ecs::Type type, int amount) {
    auto it = PriceCache().find(type);
    return it == PriceCache().end() ? Decimal::Zero : it->second * Decimal(amount);
}

void BillingSales::AddDefaultIfNotComputed(ecs::Type type, const Decimal& price) {
    auto& cache = PriceCache();
    auto it = cache.find(type);
    // Despite the name, a price that is already there can change too: the lower of the two wins.
    if (it == cache.end()) cache.emplace(type, price);
    else it->second = std::min(it->second, price);
}

std::optional<Decimal> BillingSales::UnitPrice(ecs::Type type) {
    auto it = PriceCache().find(type);
    // No value means the kind is unknown, which FindPriceFor reports as zero.
    if (it == PriceCache().end()) return std::nullopt;
    return it->second;
}

Decimal BillingSales::CalcPriceFor(const GoodsItemList& pack) {
    Decimal sum;
    for (const auto& item : pack) {
        if (!item) continue;
        auto it = PriceCache().find(item->Type());
        if (it == PriceCache().end()) {
            Log::Warning(kTag, "Price for goods item `" + KindText(item->Type()) + "` is unknown");
            // An unpriced item adds nothing, so the pack's full value, and with it the sale, comes
            // out lower.
            continue;
        }
        sum += it->second * Decimal(item->Amount());
    }
    return sum;
}

float BillingSales::SaleFormula(const Decimal& price, const Decimal& fullPrice) {
    // Zero on either side means there is nothing to compare, and a zero full price would also be a
    // division by zero.
    if (price.IsZero() || fullPrice.IsZero()) return 0.f;
    // A pack of 1000 diamonds at 8.00 against a full 10.00 gives 0.2. A pack dearer than its parts
    // gives a negative number, 12.00 against 10.00 being -0.2.
    return (Decimal::One - price / fullPrice).ToSingle();
}

float BillingSales::CalcSaleFor(const IBillingProduct& product) {
    const std::string key = product.productId().ToString();
    // A cached sale is returned even if the product's price has changed since; Initialize clears
    // it.
    if (auto it = SaleCache().find(key); it != SaleCache().end()) return it->second;
    const Decimal full = CalcPriceFor(product.payouts());
    const float sale = SaleFormula(product.localizedPrice(), full);
    if (sale < 0.f)
        Log::Warning(kTag, "Размер скидки для лота " + key + " (расчитанная стоимость " + full.ToString("F2") +
                               " валюты) отрицательный " + Decimal(static_cast<double>(sale) * 100.0).ToString("N1") + "%");
    // Negative sales are stored as 0, so the warning above appears once per product until the
    // caches are cleared.
    const float stored = std::max(sale, 0.f);
    SaleCache()[key] = stored;
    return stored;
}

int BillingSales::CalcSalePercentageFor(const IBillingProduct& product) {
    // The fraction becomes a percentage snapped to steps of 5, so 0.2 gives 20.
    return static_cast<int>(VmExtensions::Snap(CalcSaleFor(product) * 100.f, 5.f));
}

}  // namespace qb
