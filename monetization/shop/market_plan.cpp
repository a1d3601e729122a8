/*
 * Turns the shop's entry list into rows of entry indices, without building any view. PlanMarket
 * passes over the list twice, first for custom items and running timed offers, then for plain
 * products. The passes share a set of ids already shown, so a product on display as a timed offer
 * is not listed again as a plain one. Game state comes in through the optional query functions.
 */
#include "monetization/shop/market_plan.h"

#include <set>

#include "core/base/log.h"
#include "monetization/store/billing_product.h"

namespace qb {

namespace {
constexpr const char* kTag = "Shop";
}

bool IsSingleGoods(const IBillingProduct* product) { return !product || product->payouts().size() <= 1; }

std::vector<MarketRowPlan> PlanMarket(const std::vector<SpecialOffer>& entries, const MarketQueries& q) {
    std::vector<MarketRowPlan> rows;
    std::set<std::string> shown;
    auto product = [&q](const ProductID& id) { return q.product ? q.product(id) : nullptr; };
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        const SpecialOffer& e = entries[static_cast<std::size_t>(i)];
        if (e._type == SpecialOffer::OfferType::Custom) {
            rows.push_back({false, {{i, std::nullopt}}});
            continue;
        }
        if (e._type != SpecialOffer::OfferType::StandardOffer) continue;
        const OfferID id = e.offerId();
        std::optional<MarketQueries::Offer> offer = q.offer ? q.offer(id) : std::nullopt;
        if (!offer) continue;
        if (offer->destroyed) {
            Log::Warning(kTag, "Disabled offer");
            continue;
        }
        // The offer must be running for the very product this entry names; the same offer id with
        // another product does not show it. Only the first matching entry for an id gets a row.
        if (shown.count(id.ToString()) || !offer->active || offer->product != e.productId()) continue;
        shown.insert(id.ToString());
        rows.push_back({false, {{i, offer->endTime}}});
    }
    // The row holder that still has a free place, as an index into rows.
    std::optional<std::size_t> half;
    auto close = [&rows, &half] {
        if (half) rows[*half].items.push_back({-1, std::nullopt});
        half.reset();
    };
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        const SpecialOffer& e = entries[static_cast<std::size_t>(i)];
        if (e._type != SpecialOffer::OfferType::SimplePurchase) continue;
        const OfferID id = e.offerId();
        if (id.ToString().empty()) {
            Log::Warning(kTag, "Обнаружен лот без идентификатора!");
            continue;
        }
        if (shown.count(id.ToString())) continue;
        // Either flag hides a one-time entry, whether the purchase was recorded under the offer or
        // under the product.
        if (e.onceTimeOffer && q.flagSet && (q.flagSet(FlagID::Bought(id)) || q.flagSet(FlagID::Bought(e.productId())))) continue;
        if (q.isTimedOffer && q.isTimedOffer(id)) continue;
        if (IsSingleGoods(product(e.productId()))) {
            if (half) {
                rows[*half].items.push_back({i, std::nullopt});
                half.reset();
            } else {
                rows.push_back({true, {{i, std::nullopt}}});
                half = rows.size() - 1;
            }
        } else {
            // Closing first keeps the list order. Singles A and B, a bundle C and a single D give
            // the rows A+B, C, and D with an empty place.
            close();
            rows.push_back({false, {{i, std::nullopt}}});
        }
    }
    close();
    return rows;
}

}  // namespace qb
