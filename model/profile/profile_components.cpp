#include "model/profile/profile_components.h"

#include "core/random/rand.h"

namespace qb {

bool ImmortalityUntilComponent::isActive() const { return DateTime::Now() <= value; }

int CompetitionComponent::DrawSeed() { return Rand::HasGlobal() ? Rand::global().Int() : 0; }

const OfferID& OfferChainComponent::OfferId() {
    static const OfferID id("offers.chain_offer");
    return id;
}

}  // namespace qb
