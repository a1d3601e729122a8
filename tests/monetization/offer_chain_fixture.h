#pragma once
// The offer chain over the store's test run: a chain whose steps are stored as 3, 1, 2, its
// offer in the offers' clock, an analytics spy, and the chain's system stepped with the frames.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/random/rand.h"
#include "model/manage/ManageContext.h"
#include "model/types/analytics_service.h"
#include "model/types/tracker.h"
#include "monetization/offer_chain/offer_chain_settings.h"
#include "monetization/offer_chain/offer_chain_system.h"
#include "monetization/offers/offer_systems.h"
#include "tests/monetization/ads_fixture.h"
#include "tests/monetization/store/store_fixture.h"

namespace qb::testing {

/// Hears the chain's reports and the diamond changes.
class ChainSpy final : public Tracker, public IAnalyticsService {
public:
    struct End {
        bool bought = false;
        AnalyticsValue lots;
    };
    int starts = 0;
    std::vector<End> ends;
    std::vector<int> slotNumbers;
    std::vector<std::pair<std::string, int>> diamonds;
    void Init(const IAnalyticsSettings&) override {}
    void SendEvent(const std::string&, const AnalyticsTextMap*, bool) override {}
    void SendEvent(const std::string&, const AnalyticsValueMap*, bool) override {}
    void TrackOfferStart(const std::string& id, const std::string& type, const AnalyticsValueMap*) override {
        EXPECT_EQ(id, "offers.chain_offer");
        EXPECT_EQ(type, "offers.chain_offer");
        ++starts;
    }
    void TrackOfferEnd(const std::string&, const std::string&, bool bought, const AnalyticsValueMap* extra) override {
        const AnalyticsValue* lots = extra ? extra->Find("lots_bought") : nullptr;
        ends.push_back({bought, lots ? *lots : AnalyticsValue{}});
    }
    void TrackOfferChainSlotBought(const std::string&, int number, const IOfferChainSlot&) override {
        slotNumbers.push_back(number);
    }
    void TrackDiamondChange(const std::string& itemId, ReasonForChangeDiamond, int amount) override {
        diamonds.emplace_back(itemId, amount);
    }
    ITracker* Router() override { return this; }
    void SendEvent(const std::string&, const std::map<std::string, std::string>&) override {}
    void OnPause(bool) override {}
    void OnSceneLoad(const std::string&) override {}
    void OnSceneChanged(const std::string&) override {}
    void OnScreenChanged(const std::string&) override {}
};

/// Step 1: free coins or a free hint (two variants); step 2: the product "d100"; step 3: 20
/// diamonds for a chest. Stored out of order.
inline nlohmann::json ChainSteps() {
    return nlohmann::json::parse(R"({"_slotsBySteps": [
      {"key": 3, "value": {"_variants": [{"_costType": "Diamonds", "_price": 20, "_chestType": "Chest_1",
                                          "_rewards": [{"_priceType": "CoinsComponent", "_priceAmount": 300}]}]}},
      {"key": 1, "value": {"_variants": [
        {"_costType": "Free", "_rewards": [{"_priceType": "CoinsComponent", "_priceAmount": 50}]},
        {"_costType": "Free", "_rewards": [{"_priceType": "PowerupHintComponent", "_priceAmount": 1}]}]}},
      {"key": 2, "value": {"_variants": [{"_costType": "Purchase", "_purchaseId": "d100",
                                          "_rewards": [{"_priceType": "CoinsComponent", "_priceAmount": 700}]}]}}
    ]})");
}

/// The chain's offer: from level 1, one hour, a ten-minute pause.
inline std::shared_ptr<OfferSettingsSO> ChainOffer(float repeatSec = 600.f) {
    nlohmann::json offer = {{"offerId", "offers.chain_offer"}, {"activationType", "Script"}, {"startLevel", 1},
                            {"periodTimeSec", 3600}, {"repeatPeriodTimeSec", repeatSec}};
    nlohmann::json j;
    j["offers"] = nlohmann::json::array({offer});
    return OfferSettingsSO::FromJson(j, "test");
}

class OfferChainFixture : public StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        Rand::InitState(7);
        MakeRun();
    }
    void TearDown() override {
        chain = nullptr;
        offers.reset();
        run.reset();
        Rand::ResetGlobal();
        StoreFixture::TearDown();
    }
    /// A run on the shared contexts (`show` pays the default delivery's goods panel).
    void MakeRun(BoughtSystem::ShowRewards show = {}, bool shipped = false, float repeatSec = 600.f) {
        chain = nullptr;
        run.reset();
        offers.reset();
        run = std::make_unique<StoreRun>(file, std::move(show), true, shipped);
        run->contexts->manage().ReplaceAnalyticsService(&spy);
        run->current->AddPermLevel(3);
        run->current->AddCoins(0);
        auto offerSettings = ChainOffer(repeatSec);
        offers = std::make_unique<TemporaryOfferSystem>(*run->contexts, offerSettings);
        auto made = std::make_unique<OfferChainSystem>(*run->contexts, &app, offerSettings,
                                                       OfferChainSettingsSO::FromJson(ChainSteps(), "test"));
        chain = made.get();
        offers->Initialize();
        offers->Activate();
        chain->Initialize();
        // As in the game: the offers' clock first, the chain after the purchase steps.
        run->before = {offers.get()};
        run->systems.Add(std::move(made));
    }
    ProfileEntity* Entity() { return OfferChainEntity(run->contexts->profile()); }
    /// A scene arrives and the frame runs.
    void EnterScene() {
        app.text.Invoke("Builder-Map_01");
        run->Frame();
    }
    int coins() const { return run->current->coins().amount; }

    ChainSpy spy;
    FakeNetwork app;
    std::unique_ptr<StoreRun> run;
    std::unique_ptr<TemporaryOfferSystem> offers;
    OfferChainSystem* chain = nullptr;  ///< owned by the run's systems
};

}  // namespace qb::testing
