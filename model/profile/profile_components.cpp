/*
 * Holds the component behaviour that depends on the clock, the random generator or the analytics
 * service.
 */
#include "model/profile/profile_components.h"

#include "core/random/rand.h"
#include "model/manage/services.h"
#include "model/types/analytics_service.h"
#include "model/types/tracker.h"

namespace qb {

bool ImmortalityUntilComponent::isActive() const { return DateTime::Now() <= value; }

int CompetitionComponent::DrawSeed() { return Rand::HasGlobal() ? Rand::global().Int() : 0; }

const OfferID& OfferChainComponent::OfferId() {
    static const OfferID id("offers.chain_offer");
    return id;
}

std::shared_ptr<const IOfferChainSlot> OfferChainComponent::CurrentSlot() const {
    // With three slots, counts 0 to 2 give a slot and 3 gives null. The negative test must precede
    // the cast, which would turn -1 into a huge index.
    if (BoughtSlotsCount < 0 || BoughtSlotsCount >= static_cast<int>(Slots.size())) return nullptr;
    return Slots[static_cast<std::size_t>(BoughtSlotsCount)];
}

bool OfferChainComponent::OnSlotBought() {
    std::shared_ptr<const IOfferChainSlot> slot = CurrentSlot();
    if (!slot) return false;
    // Reported before the count rises, so the first slot goes out as number 1; without a router
    // the slot is still counted.
    if (IAnalyticsService* analytics = ServicesInstance::Analytics())
        if (ITracker* router = analytics->Router()) router->TrackOfferChainSlotBought(OfferId().ToString(), BoughtSlotsCount + 1, *slot);
    ++BoughtSlotsCount;
    return true;
}

}  // namespace qb
