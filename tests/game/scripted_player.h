#pragma once
// A scripted player on the core scene's field (field side: no data-model headers).
namespace qb::testing {

/// Queues a tap on the first available coloured tile when the field takes one; true when queued.
bool TapFirstAvailable();
/// The same, but a tile whose colour the tray holds most of comes first (ties: the first).
bool TapFirstAvailableMatchingTray();
/// A careful player: a tile that completes a triple in the tray, then one that pairs a tray tile
/// with its third still on the field, then a colour with three open; it never takes the tray's
/// last free slot without a triple, and when stuck it asks the field for a hint, an undo or a
/// shuffle (in that order, as the field allows). True when it acted.
bool PlayCarefulMove();
/// The level the core scene's field plays; -1 without a field.
int CoreFieldLevel();
/// The field's state as its number (Field::FieldState); -1 without a field.
int CoreFieldState();
/// The field has been won.
bool CoreFieldWon();

}  // namespace qb::testing
