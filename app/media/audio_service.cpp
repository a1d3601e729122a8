/*
 * Plays and fades the music, applies the player's volume settings and runs small components that
 * shape single sounds. The service drives one looping music source that survives scene changes,
 * and its gradual volume changes are tweens that call back into it. The settings system copies the
 * configured limits into the service, then passes on volume changes from the profile. The scene
 * components scale, vary or dispose of their own sounds, while a jingle goes through the service
 * so that the music makes room for it.
 */
#include "app/media/audio_service.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/frame/engine_random.h"
#include "app/media/music_settings.h"
#include "app/settings/settings_service.h"
#include "core/base/log.h"
#include "core/time/clock.h"
#include "model/manage/ManageContext.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileMatcher.h"
#include "model/root/Contexts.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/tween/tween.h"

namespace qb {

EngineAudioService::EngineAudioService(Contexts& contexts) : Service(contexts) {
    // Without an engine _music stays empty, and the music methods then skip the source.
    if (!engine::Engine::Current()) return;
    engine::GameObject* object = engine::GameObject::Create("Music");
    engine::GameObject::DontDestroyOnLoad(object);
    engine::AudioSource* source = object->AddComponent<engine::AudioSource>();
    source->loop(true);
    source->playOnAwake(false);
    // The sound volume never touches the music.
    source->ignoreListenerVolume(true);
    _music = source;
    // A plain pointer kept as the key of the tweens. The destructor can still cancel them by it
    // when the source itself is gone and _music reads null.
    _musicKey = source;
}

EngineAudioService::~EngineAudioService() {
    // The fades and jingles call back into this service: none may outlive it.
    if (_musicKey) tween::Tweens::Kill(_musicKey);
}

float EngineAudioService::SoundVolume() { return engine::AudioSystem::Current().volume(); }

void EngineAudioService::SoundVolume(float value) { engine::AudioSystem::Current().volume(value); }

float EngineAudioService::MusicSourceVolume() const {
    engine::AudioSource* source = _music.get();
    return source ? source->volume() : 0.f;
}

void EngineAudioService::MusicSourceVolume(float value) {
    if (engine::AudioSource* source = _music.get()) source->volume(value);
}

void EngineAudioService::MusicVolume(float value) {
    _curMusicVolume = value;
    // The player's choice wins over a fade still running (a fade-in would bring the music back).
    ++_fadeId;
    // The setting is a share of the configured maximum: 0.5 with a maximum of 0.6 plays at 0.3.
    MusicSourceVolume(_maxMusicVolume * value);
}

// A fade started while another runs takes over the volume: the older one goes on to its end
// without touching the volume (a fade-out no longer stops the music a newer fade-in has started),
// and its caller still hears that it ended, at its own time.
void EngineAudioService::FadeInMusic(float seconds, std::function<void()> onComplete) {
    engine::AudioSource* source = _music.get();
    if (!source) {
        // With nothing to fade the callback runs at once, so a caller waiting for it is not left
        // hanging.
        if (onComplete) onComplete();
        return;
    }
    // Stop and Play restart the track from its beginning. The volume goes to zero in between, so
    // no loud moment is heard before the fade.
    source->Stop();
    MusicSourceVolume(0.f);
    source->Play();
    StartFade(_curMusicVolume * _maxMusicVolume, seconds, false, std::move(onComplete));
}

void EngineAudioService::FadeOutMusic(float seconds, std::function<void()> onComplete) {
    if (!_music.get()) {
        if (onComplete) onComplete();
        return;
    }
    StartFade(0.f, seconds, true, std::move(onComplete));
}

void EngineAudioService::StartFade(float target, float seconds, bool stopAtEnd, std::function<void()> onComplete) {
    engine::AudioSource* source = _music.get();
    engine::Handle<engine::AudioSource> handle = source;
    // Each fade remembers its own number and acts only while that is the latest. MusicVolume
    // raises the number too, so a fade-out it overtakes neither changes the volume nor stops the
    // music, yet still calls onComplete.
    const int id = ++_fadeId;
    auto tween = tween::Tweens::To<float>([this] { return MusicSourceVolume(); },
                                          [this, id](float v) {
                                              if (id == _fadeId) MusicSourceVolume(v);
                                          },
                                          target, seconds);
    // The destructor cancels tweens by this target, which the captured this pointer relies on.
    tween->SetTarget(source);
    // Music fades run through pauses of the game's time.
    tween->SetUpdate(true);
    // The handle is asked again at the end, because the source may have been destroyed during the
    // fade.
    tween->OnComplete([this, handle, stopAtEnd, id, onComplete] {
        if (stopAtEnd && id == _fadeId)
            if (engine::AudioSource* s = handle.get()) s->Stop();
        if (onComplete) onComplete();
    });
}

void EngineAudioService::SetMusic(std::shared_ptr<engine::AudioClip> track) {
    if (engine::AudioSource* source = _music.get()) source->clip(std::move(track));
}

// Runs three steps in a row: lower the music, wait for the length of the jingle, raise the music
// again. The jingle starts when the first step completes, so with fades of 0.5 s and 1 s around a
// 3 s clip the whole takes 4.5 s. A jingle destroyed during the first fade is skipped, but the
// music still comes back.
void EngineAudioService::PlayJingle(engine::AudioSource* jingle) {
    engine::AudioSource* source = _music.get();
    if (!source || !jingle) return;
    engine::Handle<engine::AudioSource> jingleHandle = jingle;
    float length = jingle->clip() ? jingle->clip()->length() : 0.f;
    auto sequence = tween::Tweens::NewSequence();
    sequence->SetTarget(source);
    sequence->SetUpdate(true);
    auto getter = [this] { return MusicSourceVolume(); };
    auto setter = [this](float v) { MusicSourceVolume(v); };
    // Ducks, never raises: music the player turned down stays as low under the jingle.
    const float duck = std::min(_jingleVolume, _curMusicVolume * _maxMusicVolume);
    auto down = tween::Tweens::To<float>(getter, setter, duck, _musicFadeOutDuration);
    down->OnComplete([jingleHandle] {
        if (engine::AudioSource* j = jingleHandle.get()) j->Play();
    });
    sequence->Append(down);
    sequence->AppendInterval(length);
    sequence->Append(tween::Tweens::To<float>(getter, setter, _curMusicVolume * _maxMusicVolume, _musicFadeInDuration));
}

// ---- settings ----

AudioSettingsSystem::AudioSettingsSystem(Contexts& contexts)
    : ecs::ReactiveSystem<ProfileEntity>(contexts.profile()), _contexts(&contexts) {}

void AudioSettingsSystem::Initialize() {
    ManageContext& manage = _contexts->manage();
    _audio = manage.hasAudioService() ? manage.audioService().instance : nullptr;
    // Without an audio service the system stays idle, as Execute makes the same test. Without
    // music settings the service keeps the values it already has.
    if (!_audio) return;
    IMusicSettings* music = nullptr;
    if (GlobalSettingsSO* global = TryGlobalSettings()) music = global->Get<IMusicSettings>("MusicSettings");
    if (!music) return;
    // The maximum is set here, ahead of the volumes in Execute, because MusicVolume multiplies by
    // the maximum held when it is called.
    _audio->MusicMaxVolume(music->MusicMaxVolume());
    _audio->MusicFadeInDuration(music->MusicFadeInDuration());
    _audio->MusicFadeOutDuration(music->MusicFadeOutDuration());
    _audio->MusicJingleVolume(music->MusicJingleVolume());
}

std::unique_ptr<ecs::Collector<ProfileEntity>> AudioSettingsSystem::GetTrigger(ecs::Context<ProfileEntity>& context) {
    return context.CreateCollector({ProfileMatcher::SettingsSound().Added(), ProfileMatcher::SettingsMusic().Added()});
}

bool AudioSettingsSystem::Filter(ProfileEntity* entity) { return entity->hasSettingsSound() || entity->hasSettingsMusic(); }

void AudioSettingsSystem::Execute(std::vector<ProfileEntity*>& entities) {
    if (!_audio) return;
    // The trigger fires for either setting, so each is tested again. An entity holding both has
    // both applied, whichever one changed.
    for (ProfileEntity* e : entities) {
        if (e->hasSettingsSound()) _audio->SoundVolume(e->settingsSound().volume);
        if (e->hasSettingsMusic()) _audio->MusicVolume(e->settingsMusic().volume);
    }
}

// ---- scene components ----

bool Sounds::SoundPlay(const engine::GameObject* sound, engine::Transform* parent) {
    if (!sound) return false;
    engine::GameObject* copy = engine::GameObject::Instantiate(sound, parent);
    copy->SetActive(true);
    // Melodies are played as sounds but follow the music setting: a source at 0.8 with a music
    // volume of 0.5 plays at 0.4. Only the copy is changed, so the template keeps its own volume.
    if (copy->CompareTag("sound:melody")) {
        if (auto* source = copy->GetComponent<engine::AudioSource>()) {
            IAudioService* audio = nullptr;
            ManageContext& manage = Contexts::sharedInstance().manage();
            if (manage.hasAudioService()) audio = manage.audioService().instance;
            if (audio) source->volume(source->volume() * audio->MusicVolume());
        }
    }
    return true;
}

void JinglePlayer::Start() {
    ManageContext& manage = Contexts::sharedInstance().manage();
    if (manage.hasAudioService()) manage.audioService().instance->PlayJingle(GetComponent<engine::AudioSource>());
}

void DestroySoundAfterPlay::Start() { _as = GetComponent<engine::AudioSource>(); }

void DestroySoundAfterPlay::Update() {
    // The sound must be playing by the first Update, otherwise the object is destroyed right away.
    if (!_as || !_as->isPlaying()) engine::Object::Destroy(gameObject());
}

void SoundRandomPitch::Awake() {
    _audioSources = GetComponents<engine::AudioSource>();
    _wasPlaying.assign(_audioSources.size(), false);
    for (auto* source : _audioSources) source->pitch(EngineRandom::Range(_pitchRange[0], _pitchRange[1]));
}

void SoundRandomPitch::OnEnable() {
    // Switching itself off keeps Update from running, so the pitch chosen in Awake stays for good.
    if (!_randomEveryShot) enabled(false);
}

void SoundRandomPitch::Update() {
    for (std::size_t i = 0; i < _audioSources.size(); ++i) {
        bool playing = _audioSources[i]->isPlaying();
        if (playing != _wasPlaying[i]) {
            // The new pitch is drawn when a sound ends, so it is ready for the next shot and never
            // jumps while one is heard.
            if (!playing) _audioSources[i]->pitch(EngineRandom::Range(_pitchRange[0], _pitchRange[1]));
            _wasPlaying[i] = playing;
        }
    }
}

// Shared by all PlayAudio instances and keyed by clip, so quick plays of one clip from different
// objects continue the same run of pitches.
std::map<const engine::AudioClip*, PlayAudio::Multitonic> PlayAudio::_multitonic;

float PlayAudio::NextPitch(float now) {
    // Without steps the pitch is random around 1: a variance of 0.2 gives 0.9 to 1.1.
    if (_multitonicCount <= 0) return 1.f + EngineRandom::Range(-_pitchVariance / 2.f, _pitchVariance / 2.f);
    Multitonic& record = _multitonic[_audioClip.get()];
    // A pause of more than one second starts the run again at step 0.
    record._multitonic = now - record._multitonicTime > 1.f ? 0 : record._multitonic + 1;
    record._multitonicTime = now;
    // The phase runs from -1 towards 1 and its absolute value falls, then rises. With 4 steps and
    // a variance of 0.2 the pitches are 2.2, 2.1, 2.0 and 2.1, then repeat.
    float phase = 2.f * static_cast<float>(record._multitonic % _multitonicCount) / static_cast<float>(_multitonicCount) - 1.f;
    return 2.f + std::fabs(phase) * _pitchVariance;
}

void PlayAudio::OnStateEnter(engine::GameObject& object) {
    if (!_audioSource) {
        // A source already set up with this clip is preferred and keeps its own volume; _volume
        // applies only to a source added here.
        for (auto* source : object.GetComponents<engine::AudioSource>())
            if (source->clip() == _audioClip) {
                _audioSource = source;
                break;
            }
        if (!_audioSource) {
            _audioSource = object.AddComponent<engine::AudioSource>();
            _audioSource->playOnAwake(false);
            _audioSource->volume(_volume);
            _audioSource->clip(_audioClip);
        }
    }
    // With a variance of zero the source keeps its pitch and the step count does not advance.
    if (_pitchVariance != 0.f) _audioSource->pitch(NextPitch(Clock().time()));
    // The delay is a time of the audio clock; once it has passed, the sound starts at once.
    _audioSource->Play();
}

}  // namespace qb
