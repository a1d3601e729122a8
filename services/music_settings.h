#pragma once
// The music settings' interface: volumes, fade durations and the tracks of the map and the core scene.
#include <memory>

namespace qb::engine {
class AudioClip;
}

namespace qb {

class IMusicSettings {
public:
    virtual ~IMusicSettings() = default;
    virtual float MusicMaxVolume() const = 0;
    virtual float MusicFadeInDuration() const = 0;
    virtual float MusicFadeOutDuration() const = 0;
    virtual float MusicJingleVolume() const = 0;
    /// The next track of the core scene's selector (null for none).
    virtual std::shared_ptr<engine::AudioClip> MusicCore() = 0;
    /// The next track of the map's selector (null for none).
    virtual std::shared_ptr<engine::AudioClip> MusicMeta() = 0;
};

}  // namespace qb
