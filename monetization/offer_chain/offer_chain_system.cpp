/*
 * Moves the chain offer through its runs by comparing two facts on one profile entity: whether it
 * is active and whether it carries an offer chain component. A scene load sets the end time and
 * the active flag; the next Execute sees the mismatch and draws the slots. Taking the last slot
 * clears the flag, and a later Execute reports the run and removes the component. Progress lives
 * on the entity, while the system itself keeps just the last count it saw, to tell its own takings
 * from those made between steps.
 */
#include "monetization/offer_chain/offer_chain_system.h"

#include <algorithm>

#include "app/application/application_service.h"
#include "core/base/log.h"
#include "core/random/rand.h"
#include "core/values/date_time.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageMatcher.h"
#include "model/manage/services.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "model/types/analytics_service.h"
#include "model/types/tracker.h"
#include "ui/framework/screen_ids.h"

namespace qb {
namespace {

constexpr const char* kTag = "OfferChain";

// Null when there is no analytics service, so callers check it and a run goes on unreported.
ITracker* Router() {
    IAnalyticsService* analytics = ServicesInstance::Analytics();
    return analytics ? analytics->Router() : nullptr;
}

bool HasEmptySlot(const OfferChainComponent& chain) {
    return std::any_of(chain.Slots.begin(), chain.Slots.end(), [](const auto& s) { return s == nullptr; });
}

}  // namespace

ProfileEntity* OfferChainEntity(ProfileContext& profile) { return profile.GetEntityWithOffer(OfferChainComponent::OfferId()); }

// Steps with null or empty variants add nothing, so there can be fewer slots than steps: steps 3,
// 1, 2 with no variants for 1 give two slots, 2 then 3. Equal step numbers keep their settings
// order.
std::vector<std::shared_ptr<const IOfferChainSlot>> DrawOfferChainSlots(const IOfferChainSettings& settings) {
    auto steps = settings.SlotsBySteps();
    std::stable_sort(steps.begin(), steps.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::shared_ptr<const IOfferChainSlot>> slots;
    for (const auto& [step, variants] : steps) {
        const auto list = variants ? variants->Variants() : std::vector<std::shared_ptr<const IOfferChainSlot>>{};
        if (list.empty()) continue;
        const int count = static_cast<int>(list.size());
        // The pick indexes the list directly, so it must stay below count: with three variants it
        // is 0, 1 or 2.
        const int pick = Rand::HasGlobal() ? Rand::global().Int(0, count) : 0;
        slots.push_back(list[static_cast<std::size_t>(pick)]);
    }
    return slots;
}

bool TakeOfferChainSlot(ProfileContext& profile) {
    ProfileEntity* e = OfferChainEntity(profile);
    if (!e || !e->hasOfferChain()) return false;
    if (!e->offerChain().OnSlotBought()) return false;
    Log::Info(kTag, "slot " + std::to_string(e->offerChain().BoughtSlotsCount) + " of " +
                        std::to_string(e->offerChain().Slots.size()) + " taken");
    // The component stays for now; Execute finds it on an inactive entity and passes it to EndRun,
    // which still needs its count.
    if (e->offerChain().BoughtEverything()) e->isActive(false);
    return true;
}

OfferChainSystem::OfferChainSystem(Contexts& contexts, IApplicationService* application,
                                   std::shared_ptr<const IOfferSettings> offers, std::shared_ptr<const IOfferChainSettings> chain)
    : _contexts(contexts),
      _application(application),
      _offerSettings(offers ? offers->GetOfferById(OfferChainComponent::OfferId()) : nullptr),
      _chain(chain ? std::move(chain) : std::make_shared<OfferChainSettingsSO>()) {}

void OfferChainSystem::Initialize() {
    if (!_offerSettings) Log::Info(kTag, "the offers list no chain offer; the chain never runs");
    if (_application) {
        _sceneToken = _application->sceneAdded().Subscribe([this](const std::string& scene) { OnSceneAdded(scene); });
        _subscribed = true;
    }
    if (OfferChainEntity(_contexts.profile())) Preload();
}

void OfferChainSystem::TearDown() {
    // The subscribed handler captures this, so it must be removed before the system is destroyed.
    if (_subscribed && _application) _application->sceneAdded().Unsubscribe(_sceneToken);
    _subscribed = false;
}

void OfferChainSystem::OnSceneAdded(const std::string&) {
    ProfileEntity* e = OfferChainEntity(_contexts.profile());
    // An entity with an end time is left alone, so a scene load cannot cut a pause short.
    if (!e || !_offerSettings || e->isActive() || e->hasEndTime()) return;
    if (_chain->SlotsBySteps().empty()) {
        // A run without slots would show an empty window for its whole period.
        if (!_warnedEmpty) Log::Error(kTag, "the chain has no steps; it does not start");
        _warnedEmpty = true;
        return;
    }
    e->ReplaceEndTime(DateTime::Now() + TimeSpan::FromSeconds(_offerSettings->PeriodTimeSec()));
    e->isActive(true);
    Log::Info(kTag, "the chain offer starts");
}

void OfferChainSystem::Execute() {
    ProfileEntity* e = OfferChainEntity(_contexts.profile());
    if (!e) return;
    // A slot taken since the last step was taken by the chain window, which delivers a purchase
    // made from it before this step runs.
    const int count = e->hasOfferChain() ? e->offerChain().BoughtSlotsCount : -1;
    // If the count went from 2 to 3 since the last step, this step's purchases are skipped;
    // otherwise one purchase could also take slot 4 if it sells the same product. At -1 no run was
    // seen before, so a count loaded from a save is not mistaken for a new taking.
    const bool takenMeanwhile = _lastCount >= 0 && count > _lastCount;
    if (e->isActive() && !e->hasOfferChain()) BeginRun(*e);
    else if (!e->isActive() && e->hasOfferChain()) EndRun(*e);
    if (e->hasOfferChain() && HasEmptySlot(e->offerChain())) {
        // Saves of older builds kept no slot records: the run goes on with fresh ones.
        Log::Warning(kTag, "the saved chain has slots without records; they are drawn anew");
        auto slots = DrawOfferChainSlots(*_chain);
        // Keeps the progress within the new draw: 5 taken with 4 slots drawn becomes 4.
        const int bought = std::clamp(e->offerChain().BoughtSlotsCount, 0, static_cast<int>(slots.size()));
        e->ReplaceOfferChain(std::move(slots), bought);
    }
    std::vector<ManageEntity*> bought;
    for (ManageEntity* b : _contexts.manage().GetGroup(ManageMatcher::Bought()).GetEntities()) bought.push_back(b);
    if (!takenMeanwhile)
        for (ManageEntity* b : bought)
            if (b->hasBought()) OnBought(b->bought().productId);
    // Read again after OnBought, so slots taken here don't look like the window's in the next
    // step.
    _lastCount = e->hasOfferChain() ? e->offerChain().BoughtSlotsCount : -1;
}

void OfferChainSystem::BeginRun(ProfileEntity& e) {
    const std::string id = OfferChainComponent::OfferId().ToString();
    if (ITracker* router = Router()) router->TrackOfferStart(id, id, nullptr);
    e.AddOfferChain(DrawOfferChainSlots(*_chain), 0);
    Log::Info(kTag, "a run starts with " + std::to_string(e.offerChain().Slots.size()) + " slots");
    Preload();
}

void OfferChainSystem::EndRun(ProfileEntity& e) {
    const std::string id = OfferChainComponent::OfferId().ToString();
    AnalyticsValueMap extra;
    extra.Set("lots_bought", e.offerChain().BoughtSlotsCount);
    // Reported before the component is removed, since the count and the completion flag are read
    // from it.
    if (ITracker* router = Router()) router->TrackOfferEnd(id, id, e.offerChain().BoughtEverything(), &extra);
    e.RemoveOfferChain();
    if (_offerSettings && _offerSettings->RepeatPeriodTimeSec() > 0.f)
        e.ReplaceEndTime(DateTime::Now() + TimeSpan::FromSeconds(_offerSettings->RepeatPeriodTimeSec()));
    Log::Info(kTag, "the run ends");
}

void OfferChainSystem::OnBought(const ProductID& product) {
    ProfileEntity* e = OfferChainEntity(_contexts.profile());
    if (!e || !e->hasOfferChain()) return;
    auto slot = e->offerChain().CurrentSlot();
    // The current slot is read afresh for each purchase, so two in one step can take two
    // successive slots; a product sold only by a later slot takes nothing.
    if (!slot || slot->CostType() != OfferCostType::Purchase || slot->PurchaseId() != product.ToString()) return;
    TakeOfferChainSlot(_contexts.profile());
}

void OfferChainSystem::Preload() { _contexts.profile().CreateEntity()->AddUIPreloadIntent(ScreenIds::OfferChain); }

}  // namespace qb
