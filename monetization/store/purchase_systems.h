#pragma once
// What a completed purchase does in its frame: the requester's own delivery or the default one
// (goods through the reward road, source "buy"), the bought flag, the purchase history, and the
// player's recency, frequency and monetary value over the last month.
#include <functional>
#include <memory>
#include <vector>

#include "core/systems/feature.h"
#include "economy/goods/with_goods_item.h"
#include "model/liveops/LiveopsEntity.h"
#include "model/manage/ManageEntity.h"
#include "foundation/ecs/reactive_system.h"
#include "foundation/ecs/systems.h"

namespace qb {

class Contexts;
class ProfileEntity;
class StoreBillingService;

/// A month of the metrics: 30.4375 days.
TimeSpan PurchaseMetricsWindow();

/// Manage feature, before the default delivery: once the profile is ready, the purchases the
/// store kept from an earlier run are reported again; then each `Bought` runs the requester's
/// delivery when one is held for its product.
class BoughtOverrideSystem final : public ecs::ReactiveSystem<ManageEntity>, public ecs::IInitializeSystem {
public:
    /// `service`: null reads StoreBillingService::Instance() at each step.
    explicit BoughtOverrideSystem(Contexts& contexts, StoreBillingService* service = nullptr);
    /// Starts the store's service (it has no holder that the services feature starts).
    void Initialize() override;
    void Execute() override;

protected:
    std::unique_ptr<ecs::Collector<ManageEntity>> GetTrigger(ecs::Context<ManageEntity>& context) override;
    bool Filter(ManageEntity* entity) override;
    void Execute(std::vector<ManageEntity*>& entities) override;

private:
    StoreBillingService* Billing() const;
    Contexts& _contexts;
    StoreBillingService* _service;
};

/// Manage feature: the default delivery of every `Bought` that no requester delivered.
class BoughtSystem final : public ecs::ReactiveSystem<ManageEntity> {
public:
    /// Shows the delivered goods: the reward entities and their goods, the first battle-pass
    /// ticket left out; none: they only fly.
    using ShowRewards = std::function<void(const std::vector<ProfileEntity*>&, const std::vector<WithGoodsItem>&)>;
    explicit BoughtSystem(Contexts& contexts, StoreBillingService* service = nullptr, ShowRewards show = {});
    using ecs::ReactiveSystem<ManageEntity>::Execute;

protected:
    std::unique_ptr<ecs::Collector<ManageEntity>> GetTrigger(ecs::Context<ManageEntity>& context) override;
    bool Filter(ManageEntity* entity) override;
    void Execute(std::vector<ManageEntity*>& entities) override;

private:
    Contexts& _contexts;
    StoreBillingService* _service;
    ShowRewards _show;
};

/// Liveops feature: one `PurchaseHistory` per purchase, priced at the product's dollar price.
class RMFPurchaseSystem final : public ecs::ReactiveSystem<ManageEntity> {
public:
    explicit RMFPurchaseSystem(Contexts& contexts, StoreBillingService* service = nullptr);
    using ecs::ReactiveSystem<ManageEntity>::Execute;

protected:
    std::unique_ptr<ecs::Collector<ManageEntity>> GetTrigger(ecs::Context<ManageEntity>& context) override;
    bool Filter(ManageEntity* entity) override;
    void Execute(std::vector<ManageEntity*>& entities) override;

private:
    Contexts& _contexts;
    StoreBillingService* _service;
};

/// Liveops feature: recomputes the metrics whenever the history changes (and at start).
class RMFMetricsSystem final : public ecs::IInitializeSystem, public ecs::IExecuteSystem, public ecs::ITearDownSystem {
public:
    explicit RMFMetricsSystem(Contexts& contexts);
    ~RMFMetricsSystem() override;
    void Initialize() override;
    void Execute() override;
    void TearDown() override;
    void Recalculate();

private:
    void SetDefaults();
    void Unsubscribe();
    Contexts& _contexts;
    ecs::Group<LiveopsEntity>* _group;
    int _added = 0, _removed = 0;
    bool _needRecalculate = false;
};

}  // namespace qb
