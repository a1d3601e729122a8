#pragma once
// The "offer_action" reports of the offers that run on their own clock and of the tiered
// offer, through the analytics router. The chain, the piggy bank and the battle pass report
// their own.
#include <string>

#include "core/ids/ids.h"

namespace qb {

class Contexts;

namespace OfferAnalytics {

/// The report types: automatic offers, and the tiered offer shown one at a time.
inline constexpr const char* kTemporaryType = "temporary";
inline constexpr const char* kOneAtATimeType = "one_at_a_time";

void Started(Contexts& contexts, const OfferID& id, const std::string& type);
/// `bought`: the offer ended by a purchase; else its time was up.
void Finished(Contexts& contexts, const OfferID& id, const std::string& type, bool bought);
/// Whether a purchase delivered this frame was the product named like the offer.
bool BoughtThisFrame(Contexts& contexts, const OfferID& id);

}  // namespace OfferAnalytics
}  // namespace qb
