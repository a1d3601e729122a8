// The "offer_action" reports of the offers' clock and of the tiered offer: a start when an offer
// runs, a finish with its reason when it stops by time or by a purchase.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "analytics/trackers/common_tracker.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/manage/ManageMatcher.h"
#include "model/manage/purchase.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "model/types/analytics_service.h"
#include "monetization/offers/offer_selection.h"
#include "monetization/offers/offer_systems.h"
#include "monetization/store/billing_product.h"
#include "tests/support/manual_clock.h"

namespace qb {
namespace {

using Fields = std::map<std::string, std::string>;

/// The game's tracker with the SDK call replaced by a record of what it would send.
class OfferReports final : public CommonTracker, public IAnalyticsService {
public:
    // The settings are ignored, so the record works with no SDK set up. Of the three SendEvent
    // overloads, this class keeps a report just from the one that takes an AnalyticsValueMap; the
    // other two drop what they get.
    void Init(const IAnalyticsSettings&) override {}
    void SendEvent(const std::string&, const AnalyticsTextMap*, bool) override {}
    void SendEvent(const std::string& name, const AnalyticsValueMap* data, bool) override {
        // Other events and a null map are dropped here, so the tests' exact comparisons see offer
        // reports alone.
        if (name != "offer_action" || !data) return;
        // The offer's own fields; the global values every event carries are tested with the tracker.
        Fields f;
        // Fields outside these four keys are left out, and a key the report lacks is not added. A
        // start without a reason therefore compares equal to Start(), which has no "reason" key
        // either.
        for (const auto& [key, value] : *data)
            if (key == "action" || key == "id" || key == "type" || key == "reason") f[key] = AnalyticsText(value);
        sent.push_back(f);
    }
    // The tracker is its own router, so an event sent through the router lands in the overloads
    // above.
    ITracker* Router() override { return this; }
    void SendEvent(const std::string&, const std::map<std::string, std::string>&) override {}
    void OnPause(bool) override {}
    void OnSceneLoad(const std::string&) override {}
    void OnSceneChanged(const std::string&) override {}
    void OnScreenChanged(const std::string&) override {}
    /// The reports of one type since the last call.
    std::vector<Fields> Take(const std::string& type) {
        // Splits the record in two, keeping the order of sending in both halves. Reports of other
        // types go back into sent, where a later Take or a check that sent is empty still finds
        // them.
        std::vector<Fields> out, rest;
        // The index operator adds an empty "type" to a report that has none, so such a report
        // stays in sent instead of being lost.
        for (Fields& f : sent) (f["type"] == type ? out : rest).push_back(f);
        sent = rest;
        return out;
    }

    std::vector<Fields> sent;
};

// A product whose price is 2 and which pays nothing; the reports are checked by offer id, type and
// reason, so the price matters just to the tiered offer's choice.
class Priced final : public IBillingProduct {
public:
    explicit Priced(std::string id) : _id(std::move(id)) {}
    ProductID productId() const override { return ProductID(_id); }
    int salePercents() const override { return 0; }
    std::optional<std::string> localizedTitle() const override { return std::nullopt; }
    Decimal localizedPrice() const override { return Decimal(2); }
    std::string localizedPriceString() const override { return "2"; }
    bool availableToPurchase() const override { return true; }
    GoodsItemList payouts() const override { return {}; }

private:
    std::string _id;
};

// The expected start has no "reason" key. Maps compare as a whole, so a start reported with a
// reason would fail the test.
Fields Start(const std::string& id, const std::string& type) { return {{"action", "start"}, {"id", id}, {"type", type}}; }
Fields End(const std::string& id, const std::string& type, const std::string& reason) {
    return {{"action", "finished"}, {"id", id}, {"type", type}, {"reason", reason}};
}

// Runs both offer systems on a hand-moved clock and one shared report record. "auto" and "once"
// belong to the clock system and report as "temporary"; "tier" is run by the selection system and
// reports as "one_at_a_time".
class OfferAnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before the systems are activated: "auto" starts during SetUp, and the first
        // test expects its start report without having run a frame.
        contexts.manage().ReplaceAnalyticsService(&reports);
        current = contexts.profile().CreateEntity();
        current->isCurrent(true);
        // Level 1 is enough for "auto" but not for "once", which waits for level 2, so the first
        // test can start them one after the other.
        current->AddPermLevel(1);
        contexts.profile().isProfileReady(true);
        auto offers = OfferSettingsSO::FromJson(nlohmann::json::parse(R"({"offers": [
          {"offerId": "auto", "activationType": "Automatic", "startLevel": 1, "periodTimeSec": 3600, "repeatPeriodTimeSec": 7200},
          {"offerId": "once", "activationType": "Automatic", "startLevel": 2, "periodTimeSec": 3600,
           "repeatPeriodTimeSec": 7200, "canBeBoughtOnce": true},
          {"offerId": "tier", "startLevel": 1}]})"), "test");
        // The shortest and longest pause are both one hour, so the pause doesn't depend on the
        // player's purchases. The offer itself lasts 1800 s, the 30 minutes the second test moves
        // the clock by.
        auto selection = OfferSelectionSettingsSO::FromJson(nlohmann::json::parse(R"({"selection": {
          "minLevel": 1, "minPauseHours": 1, "maxPauseHours": 1, "offerDurationSec": 1800,
          "firstOffer": "tier", "offers": ["tier"]}})"), "test");
        clockSystem = std::make_unique<TemporaryOfferSystem>(contexts, offers);
        // The lookup answers with the same product whatever id is asked for, which is enough for a
        // selection of one offer. It returns a pointer to a fixture member declared before the
        // systems, so the product outlives them.
        tiered = std::make_unique<OfferSelectionSystem>(contexts, nullptr, selection,
                                                        [this](const ProductID&) -> const IBillingProduct* { return &product; });
        clockSystem->Initialize();
        clockSystem->Activate();
        tiered->Initialize();
        tiered->Activate();
    }
    // Members are destroyed in reverse order, so reports goes before contexts. Clearing the
    // pointer here keeps the contexts from holding a record that is already gone.
    void TearDown() override { contexts.manage().ReplaceAnalyticsService(nullptr); }
    // Purchases are removed after both systems have run, so each system can see a purchase in this
    // frame and neither meets it again in the next one.
    void Frame() {
        clockSystem->Execute();
        tiered->Execute();
        for (ManageEntity* e : contexts.manage().GetGroup(ManageMatcher::Bought()).GetEntities()) e->Destroy();
    }
    // Purchases are matched by product id, and here the offers' ids serve as product ids:
    // Buy("once") buys the offer "once".
    void Buy(const std::string& product) {
        ReportPurchase(contexts.manage(), ProductID(product), {});
        Frame();
    }

    ManualClock clock;
    // Declared after the clock it installs and before the contexts and systems, so the manual time
    // is in force when they are built and until they are destroyed.
    ScopedClock useClock{clock};
    Contexts contexts;
    OfferReports reports;
    Priced product{"tier"};
    ProfileEntity* current = nullptr;
    std::unique_ptr<TemporaryOfferSystem> clockSystem;
    std::unique_ptr<OfferSelectionSystem> tiered;
};

TEST_F(OfferAnalyticsTest, AnAutomaticOfferReportsEachActivePeriodAndHowItEnded) {
    EXPECT_EQ(reports.Take("temporary"), (std::vector<Fields>{Start("auto", "temporary")}));
    // One hour is exactly the 3600 s period: the offer ends at the moment its time is reached, not
    // one step later.
    clock.AdvanceWall(TimeSpan::FromHours(1));
    Frame();
    EXPECT_EQ(reports.Take("temporary"), (std::vector<Fields>{End("auto", "temporary", "time_up")}));
    // A purchase in the pause starts a period; one in a period ends it as bought.
    Buy("auto");
    EXPECT_EQ(reports.Take("temporary"), (std::vector<Fields>{Start("auto", "temporary")}));
    Buy("auto");
    EXPECT_EQ(reports.Take("temporary"), (std::vector<Fields>{End("auto", "temporary", "bought")}));

    // A once-only offer bought goes for good, its end reported as bought.
    current->ReplacePermLevel(2);
    // Just "once" reports a start. "auto" was bought a moment ago and the clock hasn't moved
    // since, so it is still in its pause.
    Frame();
    EXPECT_EQ(reports.Take("temporary"), (std::vector<Fields>{Start("once", "temporary")}));
    Buy("once");
    EXPECT_EQ(reports.Take("temporary"), (std::vector<Fields>{End("once", "temporary", "bought")}));
    // A purchase naming no running offer reports nothing.
    Buy("once");
    Buy("elsewhere");
    EXPECT_TRUE(reports.Take("temporary").empty());
    // Nothing of any type is left, which also shows that the tiered offer, given no scene change
    // in this test, never started.
    EXPECT_TRUE(reports.sent.empty());
}

TEST_F(OfferAnalyticsTest, TheTieredOfferReportsItsStartAndItsEndByTimeOrByPurchase) {
    // The tiered offer waits for a scene change; a frame alone doesn't start it, as the first test
    // shows.
    tiered->OnSceneAdded("Builder-Map_01");
    Frame();
    EXPECT_EQ(reports.Take("one_at_a_time"), (std::vector<Fields>{Start("tier", "one_at_a_time")}));
    clock.AdvanceWall(TimeSpan::FromMinutes(30));
    Frame();
    EXPECT_EQ(reports.Take("one_at_a_time"), (std::vector<Fields>{End("tier", "one_at_a_time", "time_up")}));
    EXPECT_EQ(reports.Take("one_at_a_time").size(), 0u) << "reported once";

    // Two hours outlast the one-hour pause, so the next scene change may start the offer again.
    // "auto" runs on the same clock, and what it reports meanwhile stays in sent, unread by this
    // test.
    clock.AdvanceWall(TimeSpan::FromHours(2));
    tiered->OnSceneAdded("Builder-Map_01");
    Frame();
    EXPECT_EQ(reports.Take("one_at_a_time"), (std::vector<Fields>{Start("tier", "one_at_a_time")}));
    // No time has passed since the start, so the end can come from the purchase alone, and its
    // reason must be "bought".
    Buy("tier");
    EXPECT_EQ(reports.Take("one_at_a_time"), (std::vector<Fields>{End("tier", "one_at_a_time", "bought")}));
}

}  // namespace
}  // namespace qb
