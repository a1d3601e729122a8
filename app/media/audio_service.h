#pragma once
// Music and sounds: the audio service (one music source, fades, jingles, the sound volume), the
// system that applies the player's settings, and the small sound components of the scenes.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/profile/ProfileEntity.h"
#include "foundation/ecs/reactive_system.h"
#include "platform/engine/audio.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "services/audio_service.h"
#include "services/service.h"

namespace qb::engine {
class Transform;
class GameObject;
}  // namespace qb::engine

namespace qb {

class EngineAudioService : public Service, public IAudioService {
public:
    /// Makes the persistent "Music" object when an engine runs.
    explicit EngineAudioService(Contexts& contexts);
    ~EngineAudioService() override;

    float SoundVolume() override;
    void SoundVolume(float value) override;
    float MusicVolume() override { return _curMusicVolume; }
    void MusicVolume(float value) override;
    void FadeInMusic(float seconds, std::function<void()> onComplete) override;
    void FadeOutMusic(float seconds, std::function<void()> onComplete) override;
    void SetMusic(std::shared_ptr<engine::AudioClip> track) override;
    void PlayJingle(engine::AudioSource* jingle) override;
    float MusicMaxVolume() override { return _maxMusicVolume; }
    void MusicMaxVolume(float value) override { _maxMusicVolume = value; }
    float MusicFadeInDuration() override { return _musicFadeInDuration; }
    void MusicFadeInDuration(float value) override { _musicFadeInDuration = value; }
    float MusicFadeOutDuration() override { return _musicFadeOutDuration; }
    void MusicFadeOutDuration(float value) override { _musicFadeOutDuration = value; }
    float MusicJingleVolume() override { return _jingleVolume; }
    void MusicJingleVolume(float value) override { _jingleVolume = value; }

    /// The music source (null without an engine).
    engine::AudioSource* music() const { return _music.get(); }

private:
    float MusicSourceVolume() const;
    void MusicSourceVolume(float value);
    void StartFade(float target, float seconds, bool stopAtEnd, std::function<void()> onComplete);

    engine::Handle<engine::AudioSource> _music;
    const void* _musicKey = nullptr;  ///< the tweens' target, also once the source is gone
    int _fadeId = 0;  ///< the latest fade; older ones no longer move the volume
    float _musicFadeInDuration = 1.f;
    float _musicFadeOutDuration = 1.f;
    float _maxMusicVolume = 1.f;
    float _jingleVolume = 0.3f;
    float _curMusicVolume = 1.f;
};

/// Copies the music settings into the audio service at start and the profile's sound and music
/// settings whenever they change.
class AudioSettingsSystem : public ecs::ReactiveSystem<ProfileEntity>, public ecs::IInitializeSystem {
public:
    explicit AudioSettingsSystem(Contexts& contexts);
    void Initialize() override;
    using ecs::ReactiveSystem<ProfileEntity>::Execute;

protected:
    std::unique_ptr<ecs::Collector<ProfileEntity>> GetTrigger(ecs::Context<ProfileEntity>& context) override;
    bool Filter(ProfileEntity* entity) override;
    void Execute(std::vector<ProfileEntity*>& entities) override;

private:
    Contexts* _contexts;
    IAudioService* _audio = nullptr;
};

class Sounds {
public:
    /// A copy of the template under `parent`, activated; a "sound:melody" copy is scaled by the
    /// music volume. False when the template is none.
    static bool SoundPlay(const engine::GameObject* sound, engine::Transform* parent);
};

/// Plays its object's audio source as a jingle over the music when the object starts.
class JinglePlayer : public engine::Behaviour {
public:
    void Start() override;
};

/// Destroys its object once its audio source has stopped playing.
class DestroySoundAfterPlay : public engine::Behaviour {
public:
    void Start() override;
    void Update() override;

private:
    engine::AudioSource* _as = nullptr;
};

/// A random pitch per source, drawn again after each play when `_randomEveryShot`.
class SoundRandomPitch : public engine::Behaviour {
public:
    float _pitchRange[2] = {1.f, 1.f};
    bool _randomEveryShot = false;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    std::vector<engine::AudioSource*> _audioSources;
    std::vector<bool> _wasPlaying;
};

/// The pitch of a sound played on entering an animation state.
class PlayAudio {
public:
    std::shared_ptr<engine::AudioClip> _audioClip;
    float _delay = 0.f;
    float _pitchVariance = 0.f;
    int _multitonicCount = 0;
    float _volume = 1.f;

    struct Multitonic {
        float _multitonicTime = -1e9f;
        int _multitonic = 0;
    };

    /// Finds (or adds) the source of the clip on `object`, sets its pitch and plays it.
    void OnStateEnter(engine::GameObject& object);
    /// The pitch of one play at game time `now` (updates the clip's repeat record).
    float NextPitch(float now);
    /// Forgets every clip's repeat record (tests).
    static void ResetMultitonic() { _multitonic.clear(); }

private:
    engine::AudioSource* _audioSource = nullptr;
    static std::map<const engine::AudioClip*, Multitonic> _multitonic;
};

}  // namespace qb
