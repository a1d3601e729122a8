#pragma once
// A scripted player on the core scene's field (field side: no data-model headers).
namespace qb::testing {

/// Queues a tap on the first available coloured tile when the field takes one; true when queued.
bool TapFirstAvailable();
/// The same, but a tile whose colour the tray holds most of comes first (ties: the first).
bool TapFirstAvailableMatchingTray();
/// The level the core scene's field plays; -1 without a field.
int CoreFieldLevel();
/// The field's state as its number (Field::FieldState); -1 without a field.
int CoreFieldState();
/// The field has been won.
bool CoreFieldWon();

}  // namespace qb::testing
