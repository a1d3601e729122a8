/*
 * Answers a tap with an effect for each tile, then a sound and vibration shared by tiles taken in
 * the same field frame.
 */
#include "core_game/field/tile_tap_behaviour.h"

#include "core_game/field/field.h"

namespace qb {

void TileTapBehaviour::OnTap(const Tile& tile) {
    SpawnEffect(_field->TileWorldPosition(tile));
    PlaySoundAndVibrate();
}

void TileTapBehaviour::SpawnEffect(Vec3 world) {
    if (_tapTileEffect.empty()) return;
    _field->hooks().SpawnEffect(_tapTileEffect, Vec3(world.X, world.Y, world.Z - 0.01f));
}

void TileTapBehaviour::PlaySoundAndVibrate() {
    const long frame = _field->FrameNumber();
    if (_lastFrameSound == frame) return;
    _lastFrameSound = frame;
    ICoreGameHooks& hooks = _field->hooks();
    hooks.PlaySound(_tileTapSound);
    if (!_whooshSounds.empty()) {
        const int n = static_cast<int>(_whooshSounds.size());
        // A lone whoosh is played without a draw, so the field's effect random does not advance.
        hooks.PlaySound(_whooshSounds[n == 1 ? 0 : _field->fxRandom().Int(0, n)]);
    }
    hooks.VibrateClick();
}

}  // namespace qb
