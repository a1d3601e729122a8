// The tiered offer, one at a time: when it starts, which rung, and the pause after it.
#include "monetization/offers/offer_selection.h"

#include <gtest/gtest.h>

#include <map>

#include "app/application/application_service.h"
#include "model/liveops/LiveopsContext.h"
#include "model/manage/cvar.h"
#include "model/liveops/LiveopsEntity.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/profile/profile_flags.h"
#include "model/root/Contexts.h"
#include "monetization/offers/offer_systems.h"
#include "monetization/store/billing_product.h"
#include "platform/engine/player_prefs.h"
#include "platform/engine/testing/headless_fixture.h"
#include "tests/support/manual_clock.h"

namespace qb {
namespace {

// A product that differs from the others in id and price alone, the price being what places an
// offer on the ladder of tiers.
class PricedOnly final : public IBillingProduct {
public:
    PricedOnly(std::string id, int price) : _id(std::move(id)), _price(price) {}
    ProductID productId() const override { return ProductID(_id); }
    int salePercents() const override { return 0; }
    std::optional<std::string> localizedTitle() const override { return std::nullopt; }
    Decimal localizedPrice() const override { return _price; }
    std::string localizedPriceString() const override { return _price.ToString(); }
    bool availableToPurchase() const override { return true; }
    GoodsItemList payouts() const override { return {}; }

private:
    std::string _id;
    Decimal _price;
};

// Four offers priced 1 to 4 on a manual clock, with the player one level short of the minimum. The
// selection system is built later, by Start.
class OfferSelectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 1; i <= 4; ++i) products.emplace("t" + std::to_string(i), PricedOnly("t" + std::to_string(i), i));
        offerSettings = OfferSettingsSO::FromJson(nlohmann::json::parse(R"({"offers": [
          {"offerId": "t1", "startLevel": 1}, {"offerId": "t2", "startLevel": 1},
          {"offerId": "t3", "startLevel": 1}, {"offerId": "t4", "startLevel": 1}]})"), "test");
        // The list is out of price order on purpose of the checks below: tiers follow the price,
        // so t1 to t4 stand at indices 0 to 3 wherever they are listed. The pause lies between 2
        // and 48 hours.
        selection = OfferSelectionSettingsSO::FromJson(nlohmann::json::parse(R"({"selection": {
          "minLevel": 5, "minPauseHours": 2, "maxPauseHours": 48, "pauseReduction": 0.5, "offerDurationSec": 3600,
          "firstOffer": "t3", "offers": ["t4", "t2", "t1", "t3"]}})"), "test");
        current = contexts.profile().CreateEntity();
        current->isCurrent(true);
        current->AddPermLevel(4);
        contexts.profile().isProfileReady(true);
        clock_ = std::make_unique<TemporaryOfferSystem>(contexts, offerSettings);
        clock_->Initialize();
        clock_->Activate();
    }
    // Kept out of SetUp so that a test can first put purchases, metrics, level or preferences in
    // place; the system picks its starting tier from them.
    void Start() {
        system = std::make_unique<OfferSelectionSystem>(contexts, nullptr, selection, [this](const ProductID& id) -> const IBillingProduct* {
            auto it = products.find(id.ToString());
            // An id without a product gives null, which the lookup's callers get in place of a
            // price.
            return it == products.end() ? nullptr : &it->second;
        });
        system->Initialize();
        system->Activate();
    }
    // The offers' clock runs first, so an offer whose time is up is stopped before the selection
    // looks at it in the same frame.
    void Frame() {
        clock_->Execute();
        system->Execute();
    }
    /// The running tiered offer's id, "" for none.
    std::string Running() {
        // An entity that carries the flag but is no longer active counts as not running.
        ProfileEntity* e = contexts.profile().GetEntityWithFlag(ProfileFlags::OfferOneAtATime());
        return e && e->isActive() ? e->offer().id.ToString() : "";
    }
    // A scene change followed by one frame is the occasion on which a tiered offer may start.
    void Scene() {
        system->OnSceneAdded("Builder-Map_01");
        Frame();
    }

    ManualClock clock;
    ScopedClock useClock{clock};
    Contexts contexts;
    ProfileEntity* current = nullptr;
    std::map<std::string, PricedOnly> products;
    std::shared_ptr<OfferSettingsSO> offerSettings;
    std::shared_ptr<OfferSelectionSettingsSO> selection;
    std::unique_ptr<TemporaryOfferSystem> clock_;
    std::unique_ptr<OfferSelectionSystem> system;
};

TEST_F(OfferSelectionTest, TheFirstOfferStartsAtASceneChangeAndRunsAlone) {
    Start();
    Scene();
    EXPECT_EQ(Running(), "");  // below the minimum level
    current->ReplacePermLevel(5);
    Scene();
    EXPECT_EQ(Running(), "t3");
    ProfileEntity* t3 = contexts.profile().GetEntityWithOffer(OfferID("t3"));
    EXPECT_EQ(t3->endTime().value, DateTime::Now() + TimeSpan::FromHours(1));
    EXPECT_TRUE(t3->isUIAutoshowNeedPreload());
    // A separate entity remembers the last tiered offer and the time it stops. It is written at
    // the start and outlives the offer's own flag, so the pause can be counted from it.
    ProfileEntity* last = contexts.profile().GetEntityWithFlag(ProfileFlags::OfferOneLastData());
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->offerID().value, OfferID("t3"));
    EXPECT_EQ(last->timestamp().value, t3->endTime().value);
    // Further scene changes while an offer runs neither replace it nor start a second one.
    Scene();
    Scene();
    EXPECT_EQ(Running(), "t3");

    // It ends; with no purchases the pause is the longest, counted from its stop.
    clock.AdvanceWall(TimeSpan::FromHours(1));
    Frame();
    EXPECT_EQ(Running(), "");
    EXPECT_FALSE(t3->hasFlag());
    EXPECT_EQ(last->timestamp().value, DateTime::Now());
    EXPECT_EQ(system->CalculateTimeTillNextOffer(), TimeSpan::FromHours(48));
    // 47 hours fall short of the 48-hour pause, so a scene change starts nothing; two more make 49
    // and the next one does.
    clock.AdvanceWall(TimeSpan::FromHours(47));
    Scene();
    EXPECT_EQ(Running(), "");
    clock.AdvanceWall(TimeSpan::FromHours(2));
    Scene();
    EXPECT_EQ(Running(), "t2");  // one rung down
}

TEST_F(OfferSelectionTest, APlayerWithDefaultMetricsStartsOneBelowTwoTiersUp) {
    contexts.liveops().hasRFMResults(true);
    // A monetary value of zero sets the anchor at the lowest tier, index 0; two tiers up gives 2.
    // The first scene change then goes one down to index 1, which is t2, and not to the settings'
    // first offer t3.
    contexts.liveops().rFMResultsEntity()->ReplaceRFMMonetary(Decimal::Zero);
    current->ReplacePermLevel(5);
    Start();
    EXPECT_EQ(system->tiers().currentIndex(), 2);  // anchored at 0, two tiers up, saved
    Scene();
    EXPECT_EQ(Running(), "t2");
}

TEST_F(OfferSelectionTest, FrequentBuyersArePushedUpAndThePauseFollowsTheirRhythm) {
    // Purchases one and five days ago lie 4 days apart, which is the mean interval the checks
    // below work with. The last one, a day old, is well within it.
    for (int days : {1, 5}) {
        contexts.liveops().CreateEntity()->AddPurchaseHistory(ProductID("x"), OfferID(std::string()),
                                                              DateTime::Now() - TimeSpan::FromDays(days), Decimal(3));
    }
    contexts.liveops().hasRFMResults(true);
    contexts.liveops().rFMResultsEntity()->ReplaceRFMMonetary(Decimal(3));
    current->ReplacePermLevel(5);
    Start();
    // Anchored on price 3 (index 2), two tiers up: the top.
    EXPECT_EQ(system->tiers().currentIndex(), 3);
    // Bought within the 4-day mean and at most the player's tier: down one, then two tiers up.
    Scene();
    // From index 3 one down is 2, and two up is 4, held again at 3: t4.
    EXPECT_EQ(Running(), "t4");
    // Half of 96 hours is 48, just the longest pause allowed.
    EXPECT_EQ(system->CalculateTimeTillNextOffer(), TimeSpan::FromHours(48));  // 4 days × 0.5, held at 48 h
}

TEST_F(OfferSelectionTest, TheRemoteDurationRulesWhileItIsUsable) {
    current->ReplacePermLevel(5);
    Start();
    // 7200 s is used as it stands and gives two hours. Zero, a negative value and an absurdly
    // large one are refused, and the settings' 3600 s apply instead.
    const struct {
        double remote;
        double hours;
    } cases[] = {{7200, 2}, {0, 1}, {-5, 1}, {1e12, 1}};
    for (const auto& c : cases) {
        // The system isn't rebuilt between the cases, so the new value counts because
        // OfferDuration reads it at the time of the call.
        CVar::Declare(contexts.manage(), "offers_duration_sec").SetValue(c.remote);
        EXPECT_EQ(system->OfferDuration(), TimeSpan::FromHours(c.hours)) << c.remote;
    }
}

TEST_F(OfferSelectionTest, TheShortOffersSwitchRunsEachOfferAMinuteWithTenSecondsBetween) {
    engine::HeadlessFixture fx;  // the stored preferences of its own data folder
    engine::PlayerPrefs::SetInt(OfferSelectionSystem::kCheatShortOffersKey, 1);
    current->ReplacePermLevel(5);
    Start();
    Scene();
    ASSERT_EQ(Running(), "t3");
    EXPECT_EQ(contexts.profile().GetEntityWithOffer(OfferID("t3"))->endTime().value, DateTime::Now() + TimeSpan::FromMinutes(1));
    EXPECT_EQ(system->CalculateTimeTillNextOffer(), TimeSpan::FromSeconds(10));
    clock.AdvanceWall(TimeSpan::FromMinutes(1));
    Frame();
    EXPECT_EQ(Running(), "");
    // Nine seconds are one short of the ten-second pause; two more make eleven, and the next scene
    // change starts the offer one rung below t3.
    clock.AdvanceWall(TimeSpan::FromSeconds(9));
    Scene();
    EXPECT_EQ(Running(), "");
    clock.AdvanceWall(TimeSpan::FromSeconds(2));
    Scene();
    EXPECT_EQ(Running(), "t2");

    // Switched off: the settings' duration and pause again.
    engine::PlayerPrefs::SetInt(OfferSelectionSystem::kCheatShortOffersKey, 0);
    EXPECT_EQ(system->CalculateTimeTillNextOffer(), TimeSpan::FromHours(48));
    // The switch changes the pause at once, but t2 keeps the end it was given at its start, so one
    // minute still finishes it.
    clock.AdvanceWall(TimeSpan::FromMinutes(1));
    Frame();
    clock.AdvanceWall(TimeSpan::FromHours(49));
    Scene();
    ASSERT_EQ(Running(), "t1");
    // t1 started after the switch went off, so it has the settings' full hour again.
    EXPECT_EQ(contexts.profile().GetEntityWithOffer(OfferID("t1"))->endTime().value, DateTime::Now() + TimeSpan::FromHours(1));
}

TEST(OfferSelectionSettingsTest, BrokenSettingsRunNoTieredOffer) {
    // A shortest pause of 9 hours above a longest of 2 can't be met, so the offers are emptied
    // although the list names one.
    auto s = OfferSelectionSettingsSO::FromJson(nlohmann::json::parse(R"({"selection": {"minPauseHours": 9, "maxPauseHours": 2,
        "offers": ["a"]}})"), "test");
    EXPECT_TRUE(s->Offers().empty());
    EXPECT_TRUE(OfferSelectionSettingsSO::FromJson(nlohmann::json::object(), "test")->Offers().empty());
    // The shipped settings must load as usable ones: three tiered offers.
    EXPECT_EQ(OfferSelectionSettingsSO::LoadDefault()->Offers().size(), 3u);
}

}  // namespace
}  // namespace qb
