#pragma once
// A scripted player on the core scene's field (field side: no data-model headers).
namespace qb::testing {

/// Queues a tap on the first available coloured tile when the field takes one; true when queued.
bool TapFirstAvailable();
/// The level the core scene's field plays; -1 without a field.
int CoreFieldLevel();
/// The field has been won.
bool CoreFieldWon();

}  // namespace qb::testing
