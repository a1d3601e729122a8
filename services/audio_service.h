#pragma once
// The audio service's interface: one music source with fades and jingles, and the sound volume.
#include <functional>
#include <memory>

namespace qb::engine {
class AudioClip;
class AudioSource;
}  // namespace qb::engine

namespace qb {

class IAudioService {
public:
    virtual ~IAudioService() = default;
    /// The listener volume, 0..1: every sound but the music.
    virtual float SoundVolume() = 0;
    virtual void SoundVolume(float value) = 0;
    /// The player's music volume, 0..1; the source plays at MusicMaxVolume times it.
    virtual float MusicVolume() = 0;
    virtual void MusicVolume(float value) = 0;
    /// Restarts the music at volume 0 and raises it to the player's level over `seconds`.
    virtual void FadeInMusic(float seconds, std::function<void()> onComplete) = 0;
    /// Lowers the music to 0 over `seconds`, then stops it.
    virtual void FadeOutMusic(float seconds, std::function<void()> onComplete) = 0;
    /// The music's clip (null: none); does not start playing.
    virtual void SetMusic(std::shared_ptr<engine::AudioClip> track) = 0;
    /// Ducks the music, plays the jingle source, brings the music back.
    virtual void PlayJingle(engine::AudioSource* jingle) = 0;
    virtual float MusicMaxVolume() = 0;
    virtual void MusicMaxVolume(float value) = 0;
    virtual float MusicFadeInDuration() = 0;
    virtual void MusicFadeInDuration(float value) = 0;
    virtual float MusicFadeOutDuration() = 0;
    virtual void MusicFadeOutDuration(float value) = 0;
    virtual float MusicJingleVolume() = 0;
    virtual void MusicJingleVolume(float value) = 0;
};

}  // namespace qb
