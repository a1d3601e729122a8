#pragma once
// The local store over fresh contexts: a small catalogue, its purchases file under the test
// output, and the frame steps a purchase goes through (override, default delivery, reward
// road, history, metrics, the manage clean-up).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "core/systems/feature.h"
#include "economy/rewards/reward_systems.h"
#include "model/liveops/LiveopsContext.h"
#include "model/liveops/LiveopsEntity.h"
#include "model/liveops/LiveopsMatcher.h"
#include "model/manage/ManageCleanupSystems.h"
#include "model/manage/ManageEventSystems.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "monetization/store/purchase_systems.h"
#include "monetization/store/store_billing_service.h"
#include "tests/support/manual_clock.h"
#include "tests/support/output_dir.h"

namespace qb::testing {

/// 100 and 500 diamond packs, a bundle and a pass ticket pack.
inline nlohmann::json SmallCatalogue() {
    return nlohmann::json::parse(R"({"products": [
      {"id": "d100", "price": "1.99", "priceString": "$1.99", "defaultPriceUSD": 1.99,
       "payouts": [{"subtype": "Diamonds", "quantity": 100}]},
      {"id": "d500", "price": "8.99", "priceString": "$8.99", "defaultPriceUSD": 8.99,
       "payouts": [{"subtype": "Diamonds", "quantity": 500}]},
      {"id": "bundle", "price": "4.99", "priceString": "$4.99", "defaultPriceUSD": 5,
       "payouts": [{"subtype": "Diamonds", "quantity": 500}, {"subtype": "PowerupHint", "quantity": 2}]},
      {"id": "ticket", "price": "0.99", "priceString": "$0.99",
       "payouts": [{"subtype": "BattlePassTicket", "quantity": 1}, {"subtype": "Diamonds", "quantity": 10}]}
    ]})");
}

/// One run of the game as far as purchases go; `file` outlives it, as the store's file does.
class StoreRun {
public:
    /// `shared`: the run's contexts are the shared ones the services and screens read.
    /// `shipped`: the game's own catalogue instead of the small one.
    explicit StoreRun(const std::string& file, BoughtSystem::ShowRewards show = {}, bool shared = false,
                      bool shipped = false) {
        if (shared) {
            Contexts::sharedInstance(std::make_unique<Contexts>());
            contexts = &Contexts::sharedInstance();
        } else {
            owned = std::make_unique<Contexts>();
            contexts = owned.get();
        }
        current = contexts->profile().CreateEntity();
        current->isCurrent(true);
        current->AddDiamonds(0);
        contexts->profile().isProfileReady(true);
        service = std::make_unique<StoreBillingService>(*contexts);
        service->PurchasesFile(file);
        service->Catalogue(shipped ? StoreCatalogue::LoadDefault() : StoreCatalogue::FromJson(SmallCatalogue(), "test"));
        systems.Add(std::make_unique<BoughtOverrideSystem>(*contexts, service.get()));
        systems.Add(std::make_unique<BoughtSystem>(*contexts, service.get(), std::move(show)));
        systems.Add(std::make_unique<RewardSystem>(*contexts));
        systems.Add(std::make_unique<RMFPurchaseSystem>(*contexts, service.get()));
        systems.Add(std::make_unique<RMFMetricsSystem>(*contexts));
        systems.Add(std::make_unique<DestroyBoughtManageSystem>(*contexts));
        systems.Initialize();
    }
    ~StoreRun() { systems.TearDown(); }

    void Frame() {
        for (ecs::IExecuteSystem* s : before) s->Execute();
        systems.Execute();
        if (flights) {
            rewardFx->Execute();
            flightEvents->Execute();
            fxCleanup->Cleanup();
        }
        systems.Cleanup();
    }
    /// From now on paid goods ask for their flights and the counters on screen catch them.
    void Flights() {
        flights = true;
        rewardFx = std::make_unique<RewardFxSystem>(*contexts);
        flightEvents = std::make_unique<ManageEventSystems>(*contexts);
        fxCleanup = std::make_unique<FxCleanupSystem>(*contexts);
    }
    int diamonds() const { return current->diamonds().amount; }
    int history() { return static_cast<int>(contexts->liveops().GetGroup(LiveopsMatcher::PurchaseHistory()).count()); }

    std::unique_ptr<Contexts> owned;
    Contexts* contexts = nullptr;
    ProfileEntity* current = nullptr;
    std::unique_ptr<StoreBillingService> service;
    Feature systems;
    /// Steps of other features that run ahead of the purchase steps (not owned).
    std::vector<ecs::IExecuteSystem*> before;
    bool flights = false;
    std::unique_ptr<RewardFxSystem> rewardFx;
    std::unique_ptr<ManageEventSystems> flightEvents;
    std::unique_ptr<FxCleanupSystem> fxCleanup;
};

class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        LocalStore::ResetForTest();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        file = OutputDir("store") + name + ".json";
        std::filesystem::remove(file);
    }
    void TearDown() override { LocalStore::ResetForTest(); }
    /// A purchase with a scripted answer; returns what the callback got (nullopt: not called).
    std::optional<bool> Buy(StoreRun& run, const std::string& product, LocalStore::Outcome outcome,
                            BoughtOverrideFn tryOverride = nullptr) {
        LocalStore::Script({outcome});
        std::optional<bool> result;
        StoreBillingService::Request r;
        r.productId = ProductID(product);
        r.done = [&result](bool ok) { result = ok; };
        r.tryOverride = std::move(tryOverride);
        run.service->Buy(std::move(r));
        return result;
    }

    ManualClock clock;
    ScopedClock useClock{clock};
    std::string file;
};

}  // namespace qb::testing
