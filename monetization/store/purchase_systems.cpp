/*
 * Reacts to completed purchases: three systems collect `Bought` manage entities, and a fourth
 * watches the purchase history that one of them writes. BoughtOverrideSystem has to run before
 * BoughtSystem: it reports kept purchases and tries the requester's delivery, then the default
 * delivery runs and FinishDelivered closes the purchases. RMFPurchaseSystem turns each notice into
 * a history entity, which makes RMFMetricsSystem recompute on its next Execute. When no billing
 * service is passed in, it is looked up at each step, and the result may be null or not started.
 */
#include "monetization/store/purchase_systems.h"

#include <algorithm>
#include <exception>

#include "core/base/log.h"
#include "core/values/date_time.h"
#include "economy/goods/goods_ids.h"
#include "economy/goods/with_goods_item.h"
#include "model/liveops/LiveopsContext.h"
#include "model/liveops/LiveopsMatcher.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageMatcher.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/profile/profile_flags.h"
#include "model/root/Contexts.h"
#include "monetization/store/store_billing_service.h"

namespace qb {
namespace {

constexpr const char* kTag = "Purchase";

StoreBillingService* Resolve(StoreBillingService* service) {
    return service ? service : StoreBillingService::Instance();
}

// The callback holds the profile by reference, so it may be used only while that context lives.
PurchaseHandOver::MarkBought MarkIn(ProfileContext& profile) {
    return [&profile](const ProductID& id) { ProfileFlags::SetOnce(profile, ProfileFlags::ProductBought(id)); };
}

}  // namespace

// Equal to 30 days, 10 hours and 30 minutes.
TimeSpan PurchaseMetricsWindow() { return TimeSpan::FromDays(30.4375); }

BoughtOverrideSystem::BoughtOverrideSystem(Contexts& contexts, StoreBillingService* service)
    : ecs::ReactiveSystem<ManageEntity>(contexts.manage()), _contexts(contexts), _service(service) {}

StoreBillingService* BoughtOverrideSystem::Billing() const { return Resolve(_service); }

void BoughtOverrideSystem::Initialize() {
    if (StoreBillingService* billing = Billing()) billing->EnsureStarted();
}

void BoughtOverrideSystem::Execute() {
    StoreBillingService* billing = Billing();
    ProfileContext& profile = _contexts.profile();
    // Kept purchases wait for the loaded profile they are checked against.
    if (billing && profile.isProfileReady() && profile.currentEntity()) billing->DeliverKept();
    // Runs after DeliverKept, so the notices reported there can be collected in this same step.
    ecs::ReactiveSystem<ManageEntity>::Execute();
}

std::unique_ptr<ecs::Collector<ManageEntity>> BoughtOverrideSystem::GetTrigger(ecs::Context<ManageEntity>& context) {
    return context.CreateCollector(ManageMatcher::Bought());
}

bool BoughtOverrideSystem::Filter(ManageEntity* entity) {
    return entity->hasBought() && !entity->isResourcesDelivered();
}

void BoughtOverrideSystem::Execute(std::vector<ManageEntity*>& entities) {
    StoreBillingService* billing = Billing();
    if (!billing) return;
    for (ManageEntity* e : entities) billing->handOver().RunOverride(*e, MarkIn(_contexts.profile()));
}

BoughtSystem::BoughtSystem(Contexts& contexts, StoreBillingService* service, ShowRewards show)
    : ecs::ReactiveSystem<ManageEntity>(contexts.manage()), _contexts(contexts), _service(service), _show(std::move(show)) {}

std::unique_ptr<ecs::Collector<ManageEntity>> BoughtSystem::GetTrigger(ecs::Context<ManageEntity>& context) {
    return context.CreateCollector(ManageMatcher::Bought());
}

bool BoughtSystem::Filter(ManageEntity* entity) { return entity->hasBought(); }

void BoughtSystem::Execute(std::vector<ManageEntity*>& entities) {
    ProfileContext& profile = _contexts.profile();
    PurchaseHandOver fallback;
    StoreBillingService* billing = Resolve(_service);
    // With no service the goods still go through the standard delivery, by a fresh hand-over that
    // holds no requester's delivery.
    PurchaseHandOver& handOver = billing ? billing->handOver() : fallback;
    for (ManageEntity* e : entities) {
        handOver.RunStandardDelivery(*e, MarkIn(profile), [&](ManageEntity& bought) {
            std::shared_ptr<IUIFollower> origin = bought.hasFxOrigin() ? bought.fxOrigin().value : nullptr;
            std::vector<ProfileEntity*> rewards = IWithGoodsItemListExtensions::ToProfileEntityRewardList(
                profile, bought.bought().payouts, RewardSourceIds::Buy, true, origin);
            std::vector<WithGoodsItem> goods;
            for (const auto& payout : bought.bought().payouts) goods.push_back(payout ? WithGoodsItem(*payout) : WithGoodsItem());
            auto ticket = std::find_if(rewards.begin(), rewards.end(),
                                       [](ProfileEntity* r) { return r->hasBattlePassTicket(); });
            if (ticket != rewards.end()) {  // granted, not shown
                const auto at = ticket - rewards.begin();
                rewards.erase(ticket);
                // The ticket's position in rewards is used for goods too, which relies on both
                // lists following the order of the payouts; the check covers a goods list that is
                // shorter. With rewards of coins, ticket and gems, position 1 leaves both lists.
                if (static_cast<std::size_t>(at) < goods.size()) goods.erase(goods.begin() + at);
            }
            if (!rewards.empty() && _show) _show(rewards, goods);
        });
    }
    // Comes after the loop, because it checks the delivered state of each notice and would report
    // those not yet handled as undelivered.
    if (billing) billing->FinishDelivered();
}

RMFPurchaseSystem::RMFPurchaseSystem(Contexts& contexts, StoreBillingService* service)
    : ecs::ReactiveSystem<ManageEntity>(contexts.manage()), _contexts(contexts), _service(service) {}

std::unique_ptr<ecs::Collector<ManageEntity>> RMFPurchaseSystem::GetTrigger(ecs::Context<ManageEntity>& context) {
    return context.CreateCollector(ManageMatcher::Bought());
}

bool RMFPurchaseSystem::Filter(ManageEntity* entity) { return entity->hasBought(); }

void RMFPurchaseSystem::Execute(std::vector<ManageEntity*>& entities) {
    StoreBillingService* billing = Resolve(_service);
    for (ManageEntity* e : entities) {
        const ProductID& id = e->bought().productId;
        Decimal price;
        // The settings exist only after a start, and productSettings() dereferences them. Without
        // a started service or a setting the purchase is still recorded, with the
        // default-constructed price.
        if (billing && billing->state() == IService::State::Started) {
            if (auto setting = billing->productSettings().GetProductByID(id))
                price = Decimal(setting->DefaultPriceUSD());
        }
        _contexts.liveops().CreateEntity()->AddPurchaseHistory(id, OfferID(std::string()), DateTime::Now(), price);
    }
}

// The handlers only raise a flag, so several changes before the next Execute cost one
// recalculation. They capture `this` and must be removed before the object goes.
RMFMetricsSystem::RMFMetricsSystem(Contexts& contexts)
    : _contexts(contexts), _group(&contexts.liveops().GetGroup(LiveopsMatcher::PurchaseHistory())) {
    _added = _group->OnEntityAdded.Add([this](auto&, LiveopsEntity*, int, ecs::IComponent*) { _needRecalculate = true; });
    _removed = _group->OnEntityRemoved.Add([this](auto&, LiveopsEntity*, int, ecs::IComponent*) { _needRecalculate = true; });
}

RMFMetricsSystem::~RMFMetricsSystem() { Unsubscribe(); }

// Reached from both TearDown and the destructor; the null group makes the second call do nothing
// and also stops a later Recalculate.
void RMFMetricsSystem::Unsubscribe() {
    if (!_group) return;
    _group->OnEntityAdded.Remove(_added);
    _group->OnEntityRemoved.Remove(_removed);
    _group = nullptr;
}

void RMFMetricsSystem::TearDown() { Unsubscribe(); }

void RMFMetricsSystem::Initialize() {
    // Results already present are recomputed against the current time; otherwise zeros are put in
    // place so that readers find values.
    if (_contexts.liveops().hasRFMResults()) Recalculate();
    else SetDefaults();
}

void RMFMetricsSystem::Execute() {
    if (_needRecalculate) Recalculate();
}

void RMFMetricsSystem::SetDefaults() {
    LiveopsContext& liveops = _contexts.liveops();
    liveops.hasRFMResults(true);
    LiveopsEntity* e = liveops.rFMResultsEntity();
    e->ReplaceRFMRecency(TimeSpan::Zero);
    e->ReplaceRFMFrequency(0);
    e->ReplaceRFMMonetary(Decimal::Zero);
    _needRecalculate = false;
}

// Purchases 2, 10 and 40 days old, priced 4, 6 and 20, give recency 2 days, frequency 2 and
// monetary 5: the last one is too old, and the sum 10 is divided by the count. A purchase exactly
// as old as the window is left out.
void RMFMetricsSystem::Recalculate() {
    if (!_group) return;
    const DateTime now = DateTime::Now();
    const TimeSpan window = PurchaseMetricsWindow();
    int count = 0;
    Decimal sum;
    DateTime latest = DateTime::MinValue;
    for (LiveopsEntity* e : _group->GetEntities()) {
        const auto& p = e->purchaseHistory();
        if (now - p.timestamp >= window) continue;
        ++count;
        sum += p.price;
        latest = std::max(latest, p.timestamp);
    }
    // Leaving here avoids a division by zero and a recency measured from MinValue.
    if (count == 0) {
        SetDefaults();
        return;
    }
    LiveopsContext& liveops = _contexts.liveops();
    liveops.hasRFMResults(true);
    LiveopsEntity* r = liveops.rFMResultsEntity();
    r->ReplaceRFMRecency(now - latest);
    r->ReplaceRFMFrequency(count);
    r->ReplaceRFMMonetary(sum / Decimal(count));
    _needRecalculate = false;
}

}  // namespace qb
