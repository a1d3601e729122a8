#pragma once
// What a tile does when the player takes it: a small effect where it stands, then the tap sound
// with one whoosh and a short click. The field owns one for all its tiles, so several tiles
// taken in one frame sound once.
#include <string>
#include <vector>

#include "core/values/vec.h"

namespace qb {

class Field;
class Tile;

class TileTapBehaviour {
public:
    /// Scene data: the effect's picture (empty: none), the tap sound and the whooshes to pick from.
    std::string _tapTileEffect = "✨";
    std::string _tileTapSound = "tile_tap";
    std::vector<std::string> _whooshSounds{"whoosh"};

    explicit TileTapBehaviour(Field* field) : _field(field) {}

    /// The scene's entry on a tap: the effect, then the sound.
    void OnTap(const Tile& tile);
    /// The effect at a world point, 0.01 toward the viewer.
    void SpawnEffect(Vec3 world);
    /// At most once per field frame: the tap sound, one random whoosh, the click vibration.
    void PlaySoundAndVibrate();
    long lastFrameSound() const { return _lastFrameSound; }

private:
    Field* _field;
    long _lastFrameSound = -1;
};

}  // namespace qb
