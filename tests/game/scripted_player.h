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
// ---- by the pointer: screen points (pixels, origin bottom-left) to press with the engine's
// queued input, as a player's finger would.

/// The careful player's next tile, or -1 while the field takes no tap or no tile is safe.
int CarefulTile();
/// A free coloured tile that completes no triple in the tray, a new colour first (towards a
/// full tray); -1 none.
int TileMakingNoTriple();
/// Where field tile `index` shows; false without a field.
bool TilePoint(int index, float& x, float& y);
/// Where the settings button (⚙) shows.
bool SettingsButtonPoint(float& x, float& y);
/// Where power-up button `type` (0 undo, 1 shuffle, 2 hint, 3 drop-three) shows.
bool PowerUpButtonPoint(int type, float& x, float& y);

/// The level the core scene's field plays; -1 without a field.
int CoreFieldLevel();
/// The field's state as its number (Field::FieldState); -1 without a field.
int CoreFieldState();
/// The field has been won.
bool CoreFieldWon();

}  // namespace qb::testing
