#pragma once
// Sounds: clips synthesised at start (tones, chords, noise bursts), audio sources on scene
// objects, and the mixer. Under a window back end the mix goes to SDL audio (queued from the
// main thread); headless nothing is mixed, but playback state advances the same way.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/audio_device.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace qb::engine {

class AudioClip : public Object {
public:
    enum class Wave { Sine, Square, Triangle, Saw };
    static constexpr int kRate = 44100;

    AudioClip(std::string name, std::vector<float> samples, int frequency = kRate);
    /// A tone with a short attack and a release to silence (no clicks).
    static std::shared_ptr<AudioClip> Tone(std::string name, float hz, float seconds, float volume = 0.5f, Wave wave = Wave::Sine);
    /// Several tones at once, each at volume / count.
    static std::shared_ptr<AudioClip> Chord(std::string name, const std::vector<float>& hz, float seconds, float volume = 0.5f,
                                            Wave wave = Wave::Sine);
    /// White noise with a falling envelope; the same seed gives the same samples.
    static std::shared_ptr<AudioClip> Noise(std::string name, float seconds, float volume = 0.3f, std::uint32_t seed = 1);
    /// Clips one after another.
    static std::shared_ptr<AudioClip> Sequence(std::string name, const std::vector<std::shared_ptr<AudioClip>>& parts);
    /// Clips played together (summed, clamped to -1..1); as long as the longest.
    static std::shared_ptr<AudioClip> Layer(std::string name, const std::vector<std::shared_ptr<AudioClip>>& layers);
    /// A clip synthesised by `make` the first time its samples or length are asked for: a long
    /// tune costs nothing at start, nor in a run that never plays it.
    static std::shared_ptr<AudioClip> Lazy(std::string name, std::function<std::shared_ptr<AudioClip>()> make);

    /// Seconds.
    float length() const {
        Realise();
        return frequency_ > 0 ? static_cast<float>(samples_.size()) / static_cast<float>(frequency_) : 0.f;
    }
    int frequency() const {
        Realise();
        return frequency_;
    }
    int samples() const {
        Realise();
        return static_cast<int>(samples_.size());
    }
    const std::vector<float>& data() const {
        Realise();
        return samples_;
    }
    /// False while a lazy clip hasn't been synthesised yet.
    bool realised() const { return !make_; }

private:
    void Realise() const {
        if (make_) RealiseNow();
    }
    void RealiseNow() const;

    mutable std::vector<float> samples_;  // mono, -1..1
    mutable int frequency_;
    mutable std::function<std::shared_ptr<AudioClip>()> make_;
};

/// SDL audio output (opens the default device); null when none can be opened.
std::unique_ptr<IAudioDevice> MakeSdlAudioDevice();

class AudioSource;

class AudioSystem {
public:
    AudioSystem();
    ~AudioSystem();
    static AudioSystem& Current();

    /// Null: silent (playback still advances).
    void device(std::unique_ptr<IAudioDevice> device);
    bool hasDevice() const { return device_ != nullptr; }
    /// The listener's volume, 0..1.
    float volume() const { return volume_; }
    void volume(float value);
    bool pause() const { return paused_; }
    void pause(bool value) { paused_ = value; }

    /// Named clips made at start.
    void RegisterClip(std::shared_ptr<AudioClip> clip);
    std::shared_ptr<AudioClip> GetClip(const std::string& name) const;

    /// Mixes `seconds` of audio (unscaled frame time).
    void Tick(float seconds);
    int voiceCount() const { return static_cast<int>(voices_.size()); }
    /// What plays now: one entry per voice, with the gain the next mix gives it.
    struct ActiveVoice {
        const AudioSource* source = nullptr;
        std::string clip;
        float gain = 0.f;
        bool oneShot = false;
    };
    std::vector<ActiveVoice> ActiveVoices() const;
    /// Peak of the last mix sent to the device (0 without one: nothing is mixed then).
    float lastPeak() const { return lastPeak_; }

    // For AudioSource.
    void Play(AudioSource* source, std::shared_ptr<AudioClip> clip, float volumeScale, bool oneShot);
    void Stop(const AudioSource* source, bool oneShotsToo);
    bool IsPlaying(const AudioSource* source) const;
    float TimeOf(const AudioSource* source) const;

private:
    struct Voice {
        Handle<AudioSource> source;
        const AudioSource* key;
        std::shared_ptr<AudioClip> clip;
        double position = 0.0;  // in clip samples
        float volumeScale = 1.f;
        bool oneShot = false;
    };
    /// Moves every voice `count` samples on, adding them into `out` when given, and drops the
    /// voices that ended.
    void Mix(int count, float* out);
    void Advance(Voice& voice, const AudioSource& source, int count, int rate, float* out) const;
    float GainOf(const Voice& voice) const;

    std::unique_ptr<IAudioDevice> device_;
    std::vector<Voice> voices_;
    std::vector<std::shared_ptr<AudioClip>> clips_;
    std::vector<float> buffer_;
    float volume_ = 1.f;
    bool paused_ = false;
    double carry_ = 0.0;
    float lastPeak_ = 0.f;
};

class AudioSource : public Behaviour {
public:
    ~AudioSource() override;
    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    void clip(std::shared_ptr<AudioClip> value) { clip_ = std::move(value); }
    float volume() const { return volume_; }
    void volume(float value);
    /// Playback speed, > 0.
    float pitch() const { return pitch_; }
    void pitch(float value) { pitch_ = value > 0.01f ? value : 0.01f; }
    bool loop() const { return loop_; }
    void loop(bool value) { loop_ = value; }
    bool mute() const { return mute_; }
    void mute(bool value) { mute_ = value; }
    bool playOnAwake() const { return playOnAwake_; }
    void playOnAwake(bool value) { playOnAwake_ = value; }
    /// True: the listener's volume does not scale this source (the music, under the sound volume).
    bool ignoreListenerVolume() const { return ignoreListenerVolume_; }
    void ignoreListenerVolume(bool value) { ignoreListenerVolume_ = value; }

    void Play();
    void Stop();
    void Pause() { paused_ = true; }
    void UnPause() { paused_ = false; }
    bool paused() const { return paused_; }
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.f);
    bool isPlaying() const;
    /// Seconds into the clip.
    float time() const;
    /// Moves the volume to `target` over `seconds` of unscaled time; stops at the end when
    /// `stopAtEnd` (a music fade-out).
    void FadeTo(float target, float seconds, bool stopAtEnd = false);
    bool fading() const { return fadeLeft_ > 0.f; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    std::string TypeName() const override { return "AudioSource"; }

private:
    std::shared_ptr<AudioClip> clip_;
    float volume_ = 1.f, pitch_ = 1.f;
    bool loop_ = false, mute_ = false, playOnAwake_ = false, paused_ = false, ignoreListenerVolume_ = false;
    float fadeFrom_ = 0.f, fadeTo_ = 0.f, fadeLeft_ = 0.f, fadeTotal_ = 0.f;
    bool fadeStop_ = false;
};

}  // namespace qb::engine
