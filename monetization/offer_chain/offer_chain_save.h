#pragma once
// The save codec of the offer chain's drawn slots (the `Slots` of `OfferChain`), stored by
// value with the profile so that a run keeps its slots across restarts.

namespace qb {

/// Registers it with the save codecs (before the stores are read or written).
void RegisterOfferChainSaveRecord();

}  // namespace qb
