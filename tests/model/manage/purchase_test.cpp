// The hand-over of a completed purchase: the held override first, then the standard delivery.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/base/log.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/manage/purchase.h"
#include "model/root/Contexts.h"

namespace qb {
namespace {

// Runs purchases through PurchaseHandOver and records which delivery steps happen. ReportPurchase
// makes the notice; HandOver calls the override held for that product, then the mark step, then
// the standard delivery unless the override returned true. Repeats are prevented in two places: a
// used override is dropped, and a handled notice carries ResourcesDelivered.
enum class Override { None, Delivers, Declines, Throws };

struct Case {
    const char* name;
    Override override;
    std::vector<std::string> steps;  // what ran, in order
};

TEST(PurchaseHandOverTest, TheOverrideRunsFirstAndTheStandardDeliveryOnlyWhenItDidNotDeliver) {
    const Case cases[] = {
        {"no override", Override::None, {"mark", "standard"}},
        {"override delivers", Override::Delivers, {"override", "mark"}},
        {"override declines", Override::Declines, {"override", "mark", "standard"}},
        {"override throws", Override::Throws, {"override", "mark", "standard"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so one case's error does not count in the next.
        LogCapture log;
        Contexts contexts;
        PurchaseHandOver handOver;
        std::vector<std::string> steps;
        const ProductID product("gems_small");
        if (c.override != Override::None) {
            // The list reference and the product are captured by reference, so the override must
            // be called within this round of the loop; kind is a copy.
            handOver.HoldOverride(product, [&, kind = c.override](const ProductID& id, const GoodsItemList& payouts,
                                                                   bool completed) {
                steps.push_back("override");
                EXPECT_EQ(id, product);
                EXPECT_EQ(payouts.size(), 2u);
                EXPECT_TRUE(completed);
                // Thrown after the step is recorded. A throw counts as not delivered, so mark and
                // standard still follow, with one error logged.
                if (kind == Override::Throws) throw std::runtime_error("shop closed");
                return kind == Override::Delivers;
            });
        }
        ManageEntity* notice = ReportPurchase(contexts.manage(), product, GoodsItemList(2));

        // The mark step runs in every case, after the override has had its turn but before the
        // standard delivery.
        handOver.HandOver(*notice, [&](const ProductID&) { steps.push_back("mark"); },
                          [&](ManageEntity&) { steps.push_back("standard"); });

        EXPECT_EQ(steps, c.steps);
        EXPECT_TRUE(notice->isResourcesDelivered());
        EXPECT_FALSE(handOver.HasOverride(product));  // dropped after its one call
        EXPECT_EQ(log.Count(LogLevel::Error), c.override == Override::Throws ? 1 : 0);
    }
}

TEST(PurchaseHandOverTest, AnOverrideServesOnlyItsOwnProductAndOnlyOnce) {
    Contexts contexts;
    PurchaseHandOver handOver;
    int overrides = 0;
    int standard = 0;
    // The comma operator counts the call and then returns true, meaning delivered.
    handOver.HoldOverride(ProductID("a"), [&](const ProductID&, const GoodsItemList&, bool) { return ++overrides, true; });
    const auto deliver = [&](ManageEntity&) { ++standard; };

    ManageEntity* other = ReportPurchase(contexts.manage(), ProductID("b"), {});
    // The mark callback may be null; delivery goes ahead without it.
    handOver.HandOver(*other, nullptr, deliver);
    ManageEntity* first = ReportPurchase(contexts.manage(), ProductID("a"), {});
    handOver.HandOver(*first, nullptr, deliver);
    ManageEntity* second = ReportPurchase(contexts.manage(), ProductID("a"), {});
    handOver.HandOver(*second, nullptr, deliver);

    EXPECT_EQ(overrides, 1);
    // One for product b, which has no override, and one for the second purchase of a, whose
    // override is already used up.
    EXPECT_EQ(standard, 2);
}

TEST(PurchaseHandOverTest, ADeliveredNoticeIsNotDeliveredAgain) {
    Contexts contexts;
    PurchaseHandOver handOver;
    int standard = 0;
    ManageEntity* notice = ReportPurchase(contexts.manage(), ProductID("a"), {});
    handOver.HandOver(*notice, nullptr, [&](ManageEntity&) { ++standard; });
    // The same notice again, already flagged as delivered. A new notice for the same product would
    // be delivered, as the test above shows.
    handOver.HandOver(*notice, nullptr, [&](ManageEntity&) { ++standard; });
    EXPECT_EQ(standard, 1);
}

}  // namespace
}  // namespace qb
