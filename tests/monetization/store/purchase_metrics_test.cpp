// The player's recency, frequency and monetary value over the purchases of the last month.
#include "tests/monetization/store/store_fixture.h"

namespace qb {
namespace {

// Checks the three figures kept on the one results entity: recency is the age of the newest
// purchase, frequency their count and monetary their mean price. The first test plants history
// entities of chosen ages directly, and the second buys through the store and then moves the
// clock.
class PurchaseMetricsTest : public testing::StoreFixture {};

// The window is open at its far end: a purchase exactly a month old is out, and one a tick younger
// is in. For the three prices the mean is (1 + 2 + 6) / 3 = 3, and the recency is the youngest
// age, one day.
TEST_F(PurchaseMetricsTest, OnlyPurchasesYoungerThanAMonthCount) {
    const TimeSpan month = PurchaseMetricsWindow();
    const TimeSpan tick = TimeSpan::FromTicks(1);
    const struct {
        const char* name;
        std::vector<std::pair<TimeSpan, const char*>> purchases;  // age, price
        TimeSpan recency;
        int frequency;
        const char* monetary;
    } cases[] = {
        {"none", {}, TimeSpan::Zero, 0, "0"},
        {"40 and 2 days", {{TimeSpan::FromDays(40), "9.99"}, {TimeSpan::FromDays(2), "1.99"}}, TimeSpan::FromDays(2), 1, "1.99"},
        {"exactly a month", {{month, "4.99"}}, TimeSpan::Zero, 0, "0"},
        {"just under a month", {{month - tick, "4.99"}}, month - tick, 1, "4.99"},
        {"mean of three", {{TimeSpan::FromDays(1), "1"}, {TimeSpan::FromDays(3), "2"}, {TimeSpan::FromDays(5), "6"}},
         TimeSpan::FromDays(1), 3, "3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::StoreRun run(file);
        run.Frame();
        for (auto& [age, price] : c.purchases)
            run.contexts->liveops().CreateEntity()->AddPurchaseHistory(ProductID("p"), OfferID(std::string()),
                                                                       DateTime::Now() - age, Decimal::Parse(price));
        // The figures follow on the next frame. Ages are compared exactly, so the clock must not
        // move between planting the purchases and this frame.
        run.Frame();
        LiveopsEntity* m = run.contexts->liveops().rFMResultsEntity();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->rFMRecency().value, c.recency);
        EXPECT_EQ(m->rFMFrequency().value, c.frequency);
        EXPECT_EQ(m->rFMMonetary().value, Decimal::Parse(c.monetary));
    }
}

TEST_F(PurchaseMetricsTest, APurchaseIsRecordedAtItsDollarPriceAndMovesTheMetrics) {
    testing::StoreRun run(file);
    run.Frame();
    LiveopsEntity* m = run.contexts->liveops().rFMResultsEntity();
    ASSERT_NE(m, nullptr);  // the defaults exist from the start
    EXPECT_EQ(m->rFMFrequency().value, 0);
    Buy(run, "bundle", LocalStore::Outcome::Success);
    Buy(run, "ticket", LocalStore::Outcome::Success);  // no dollar price: recorded at 0
    run.Frame();
    EXPECT_EQ(run.history(), 2);
    // The entity is fetched again after the purchases, so the test does not depend on the same one
    // being kept.
    m = run.contexts->liveops().rFMResultsEntity();
    EXPECT_EQ(m->rFMFrequency().value, 2);
    // The ticket counts with its price of 0, so the mean is (5 + 0) / 2 = 2.5 over two purchases.
    EXPECT_EQ(m->rFMMonetary().value, Decimal::Parse("2.5"));
    EXPECT_EQ(m->rFMRecency().value, TimeSpan::Zero);
    // A month later a fresh start finds them aged out.
    clock.AdvanceWall(PurchaseMetricsWindow());
    // A new system computes from the stored history in Initialize. The purchases are now exactly a
    // month old, which is already outside the window.
    RMFMetricsSystem later(*run.contexts);
    later.Initialize();
    EXPECT_EQ(run.contexts->liveops().rFMResultsEntity()->rFMFrequency().value, 0);
}

}  // namespace
}  // namespace qb
