#pragma once
// Catalogue products: what the player can buy for real money, with its price, its price text,
// its payouts and the sale percent computed against the unit prices of the single-goods packs.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ids/ids.h"
#include "core/values/decimal.h"
#include "economy/goods/with_goods_item.h"
#include "model/types/model_types.h"
#include "foundation/ecs/types.h"

namespace qb {

/// One payout of a catalogue entry; only the subtype and the quantity count.
struct PayoutRecord {
    std::string type;
    std::string subtype;
    double quantity = 0.0;
    std::string data;
};

/// A localised description of a catalogue entry.
struct ProductDescription {
    std::string locale;
    std::string title;
    std::string description;
};

/// A catalogue entry as the store lists it before it knows a price.
struct CatalogueItem {
    std::string id;
    std::vector<ProductDescription> descriptions;
    std::optional<ProductDescription> defaultDescription;
    std::vector<PayoutRecord> payouts;
};

/// A priced record: the entry, the store's metadata and whether it can be bought now.
struct PricedProductRecord {
    CatalogueItem definition;
    std::optional<std::string> title;
    std::optional<std::string> priceString;
    Decimal price;
    bool available = true;
};

class IBillingProduct {
public:
    virtual ~IBillingProduct() = default;
    virtual ProductID productId() const = 0;
    /// Multiple of 5; 0 for none.
    virtual int salePercents() const = 0;
    virtual std::optional<std::string> localizedTitle() const = 0;
    /// 0 when unknown.
    virtual Decimal localizedPrice() const = 0;
    virtual std::string localizedPriceString() const = 0;
    virtual bool availableToPurchase() const = 0;
    /// A fresh list on every call, in catalogue order.
    virtual GoodsItemList payouts() const = 0;
    /// The first payout of that goods component class, or null.
    std::shared_ptr<IWithGoodsItem> getPayoutAmount(ecs::Type type) const;
    template <class T>
    std::shared_ptr<IWithGoodsItem> getPayoutAmount() const {
        return getPayoutAmount(ecs::TypeOf<T>());
    }
};

/// The payouts of records; a record whose subtype names no goods kind is logged and left out.
GoodsItemList PayoutsOf(const std::vector<PayoutRecord>& records, const std::string& productId);

class BillingProduct final : public IBillingProduct {
public:
    explicit BillingProduct(std::shared_ptr<const PricedProductRecord> product);
    BillingProduct(ProductID id, std::shared_ptr<const PricedProductRecord> product);
    ProductID productId() const override { return _productId; }
    int salePercents() const override;
    std::optional<std::string> localizedTitle() const override;
    Decimal localizedPrice() const override;
    std::string localizedPriceString() const override;
    bool availableToPurchase() const override { return _product && _product->available; }
    GoodsItemList payouts() const override;

private:
    ProductID _productId;
    std::shared_ptr<const PricedProductRecord> _product;
};

class CatalogProduct final : public IBillingProduct {
public:
    static constexpr const char* UndefinedPrice = "<sprite name=\"wifi_offline\">";
    /// `locale`: the player's culture name ("pt-BR"); empty for en_US.
    CatalogProduct(std::shared_ptr<const CatalogueItem> item, std::string locale);
    ProductID productId() const override { return _productId; }
    int salePercents() const override { return 0; }
    std::optional<std::string> localizedTitle() const override;
    Decimal localizedPrice() const override { return Decimal::Zero; }
    std::string localizedPriceString() const override { return UndefinedPrice; }
    bool availableToPurchase() const override { return true; }
    GoodsItemList payouts() const override;

private:
    ProductID _productId;
    std::shared_ptr<const CatalogueItem> _item;
    std::string _locale;
};

/// Unit prices of the goods kinds and the sale fraction of each priced product.
class BillingSales {
public:
    /// Anew from the priced list: the highest unit price of each kind's single-goods packs,
    /// then the power-ups' defaults in diamonds.
    static void Initialize(const std::vector<const IBillingProduct*>& products);
    static int CalcSalePercentageFor(const IBillingProduct& product);
    static float CalcSaleFor(const IBillingProduct& product);
    static Decimal CalcPriceFor(const GoodsItemList& pack);
    static float SaleFormula(const Decimal& price, const Decimal& fullPrice);
    /// Unit price × amount; 0 when the kind has no unit price.
    static Decimal FindPriceFor(ecs::Type type, int amount);
    static void AddDefaultIfNotComputed(ecs::Type type, const Decimal& price);
    /// The unit price of a kind, when known.
    static std::optional<Decimal> UnitPrice(ecs::Type type);

private:
    static void ComputeHighestPrice(const std::vector<const IBillingProduct*>& products);
    static std::map<ecs::Type, Decimal>& PriceCache();
    static std::map<std::string, float>& SaleCache();
};

}  // namespace qb
