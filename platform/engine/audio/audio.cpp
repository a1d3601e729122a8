/*
 * Synthesises mono float clips, keeps a list of playing voices and mixes them into blocks that SDL
 * audio plays. A source's Play or PlayOneShot adds a voice to the current AudioSystem; Tick works
 * out how many samples are due, Mix moves the voices that far and drops the ended ones. Volume,
 * pitch, loop, mute and pause are read from the source at mix time, so a change is heard from the
 * next block on, not in samples already queued. Without a device the same path runs with a null
 * output buffer, so positions and endings still advance. Fades are separate: the source's own
 * Update steps them.
 */
#include "platform/engine/audio.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "core/base/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace qb::engine {

// ---- clips ----

AudioClip::AudioClip(std::string name, std::vector<float> samples, int frequency)
    : Object(std::move(name)), samples_(std::move(samples)), frequency_(frequency) {}

// The clip starts with no samples, and a set make_ is what marks it as not yet synthesised. The
// accessors that need samples or rate go through Realise, which runs make_ on first use. An empty
// `make` therefore gives a clip that counts as realised and is silent.
std::shared_ptr<AudioClip> AudioClip::Lazy(std::string name, std::function<std::shared_ptr<AudioClip>()> make) {
    auto clip = std::make_shared<AudioClip>(std::move(name), std::vector<float>{}, kRate);
    clip->make_ = std::move(make);
    return clip;
}

void AudioClip::RealiseNow() const {
    // Moved out and cleared before the call, so `make` runs at most once, even when it fails. If
    // it asks for this same clip's data it sees an empty clip instead of recursing.
    auto make = std::move(make_);
    make_ = nullptr;
    std::shared_ptr<AudioClip> made = make ? make() : nullptr;
    if (!made) {
        Log::Error("Audio", "clip '" + name() + "' could not be synthesised; it stays silent");
        return;
    }
    // data() also realises `made` when that is itself lazy. The samples are copied, as `made` may
    // be shared with other holders; the rate must come along, since length and playback speed are
    // worked out from it.
    samples_ = made->data();
    frequency_ = made->frequency();
}

namespace {

// The phase counts cycles, not radians, and only its fraction matters: 2.25 gives f = 0.25, so
// sine 1, square 0.7, triangle 0 and saw -0.35. Square and saw peak at 0.7, sine and triangle at
// 1.
float WaveAt(AudioClip::Wave wave, double phase) {
    double f = phase - std::floor(phase);
    switch (wave) {
        case AudioClip::Wave::Sine: return static_cast<float>(std::sin(2.0 * 3.141592653589793 * f));
        case AudioClip::Wave::Square: return f < 0.5 ? 0.7f : -0.7f;
        case AudioClip::Wave::Triangle: return static_cast<float>(f < 0.5 ? 4.0 * f - 1.0 : 3.0 - 4.0 * f);
        case AudioClip::Wave::Saw: return static_cast<float>(2.0 * f - 1.0) * 0.7f;
    }
    return 0.f;
}

// A 5 ms attack and a release over the last fifth: no clicks at either end.
float Envelope(int i, int n, int rate) {
    // At 44100 the attack is 220 samples. The lower bound of 1, here and for the release, keeps
    // the divisions below from dividing by zero on a very low rate or a clip under five samples.
    int attack = std::max(1, rate / 200);
    int release = std::max(1, n / 5);
    float e = 1.f;
    if (i < attack) e = static_cast<float>(i) / static_cast<float>(attack);
    // With n = 10000 the release is 2000 samples, so i = 9000 gives 0.5. The minimum matters on
    // short clips, where attack and release overlap: with n = 100, i = 90 the attack gives 0.41
    // and the release 0.5, and the lower one wins.
    if (i > n - release) e = std::min(e, static_cast<float>(n - i) / static_cast<float>(release));
    return e;
}

// Adds a sine of `hz` by turning a unit vector one step a sample: two multiplies where a sin
// call would be, which makes the start-up's synthesised sounds several times cheaper. Re-seeded
// from the exact angle every few thousand samples so that no rounding builds up.
void AddSine(std::vector<float>& s, double hz, float gain, int rate) {
    // Radians per sample. The vector (x, y) starts at angle 0 and y is the sine, so the tone
    // begins at zero.
    const double step = 2.0 * 3.141592653589793 * hz / rate;
    const double c = std::cos(step), sn = std::sin(step);
    double x = 1.0, y = 0.0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if ((i & 4095u) == 0 && i > 0) {
            x = std::cos(step * static_cast<double>(i));
            y = std::sin(step * static_cast<double>(i));
        }
        s[i] += gain * static_cast<float>(y);
        // The new x waits in nx because the next line still needs the old one; overwriting x first
        // would distort the rotation.
        const double nx = x * c - y * sn;
        y = x * sn + y * c;
        x = nx;
    }
}

}  // namespace

// A chord of one tone, which therefore gets the whole volume.
std::shared_ptr<AudioClip> AudioClip::Tone(std::string name, float hz, float seconds, float volume, Wave wave) {
    return Chord(std::move(name), {hz}, seconds, volume, wave);
}

std::shared_ptr<AudioClip> AudioClip::Chord(std::string name, const std::vector<float>& hz, float seconds, float volume, Wave wave) {
    // The length is cut to whole samples (0.5 s gives 22050), and a negative one becomes an empty
    // clip.
    int n = std::max(0, static_cast<int>(seconds * kRate));
    std::vector<float> s(static_cast<std::size_t>(n), 0.f);
    // Three tones at volume 0.6 add 0.2 each, so even when their peaks meet the sum stays within
    // the volume. With no tones the clip is silence of the full length.
    float each = hz.empty() ? 0.f : volume / static_cast<float>(hz.size());
    for (float f : hz) {
        if (wave == Wave::Sine) {
            AddSine(s, static_cast<double>(f), each, kRate);
            continue;
        }
        for (int i = 0; i < n; ++i) s[static_cast<std::size_t>(i)] += each * WaveAt(wave, static_cast<double>(f) * i / kRate);
    }
    // Applied once to the finished sum, so the tones of a chord rise and fall together.
    for (int i = 0; i < n; ++i) s[static_cast<std::size_t>(i)] *= Envelope(i, n, kRate);
    return std::make_shared<AudioClip>(std::move(name), std::move(s), kRate);
}

std::shared_ptr<AudioClip> AudioClip::Noise(std::string name, float seconds, float volume, std::uint32_t seed) {
    int n = std::max(0, static_cast<int>(seconds * kRate));
    std::vector<float> s(static_cast<std::size_t>(n));
    // A xorshift generator never leaves the state 0, which would give a constant instead of noise.
    // Seed 0 is therefore turned into 1, and the two sound the same.
    std::uint32_t x = seed ? seed : 1u;
    for (int i = 0; i < n; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        float white = static_cast<float>(x) / 4294967295.f * 2.f - 1.f;
        // Squared below, so halfway through the noise is at a quarter of its volume. An empty clip
        // never enters the loop, so n is not zero here.
        float fall = 1.f - static_cast<float>(i) / static_cast<float>(n);
        s[static_cast<std::size_t>(i)] = white * volume * fall * fall * Envelope(i, n, kRate);
    }
    return std::make_shared<AudioClip>(std::move(name), std::move(s), kRate);
}

// Null parts are skipped and lazy ones are synthesised here. Samples are joined as they are and
// the result is marked kRate, so the parts need to have that rate too.
std::shared_ptr<AudioClip> AudioClip::Sequence(std::string name, const std::vector<std::shared_ptr<AudioClip>>& parts) {
    std::vector<float> s;
    for (const auto& p : parts)
        if (p) s.insert(s.end(), p->data().begin(), p->data().end());
    return std::make_shared<AudioClip>(std::move(name), std::move(s), kRate);
}

std::shared_ptr<AudioClip> AudioClip::Layer(std::string name, const std::vector<std::shared_ptr<AudioClip>>& layers) {
    // The longest layer has to be known before summing; shorter ones simply add nothing after
    // their end.
    std::size_t n = 0;
    for (const auto& l : layers)
        if (l) n = std::max(n, l->data().size());
    std::vector<float> s(n, 0.f);
    for (const auto& l : layers)
        if (l)
            for (std::size_t i = 0; i < l->data().size(); ++i) s[i] += l->data()[i];
    // Clamped once after the last layer, not while adding: 0.8 + 0.7 - 0.6 ends at 0.9, where an
    // early clamp would have given 0.4.
    for (float& x : s) x = std::clamp(x, -1.f, 1.f);
    return std::make_shared<AudioClip>(std::move(name), std::move(s), kRate);
}

// ---- SDL output, queued from the main thread ----

namespace {

class SdlAudioDevice final : public IAudioDevice {
public:
    // SDL opens a device paused; 0 starts it, and without this queued samples would never play.
    SdlAudioDevice(SDL_AudioDeviceID id, int rate) : id_(id), rate_(rate) { SDL_PauseAudioDevice(id_, 0); }
    ~SdlAudioDevice() override {
        // The device is closed before the audio subsystem that MakeSdlAudioDevice started for it
        // is given up.
        SDL_CloseAudioDevice(id_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    int sampleRate() const override { return rate_; }
    // SDL counts bytes. The stream is mono float, so one float is one sample.
    int queued() const override { return static_cast<int>(SDL_GetQueuedAudioSize(id_) / sizeof(float)); }
    void Queue(const float* samples, int count) override {
        // SDL copies the samples, so the caller may reuse its buffer at once.
        if (count > 0) SDL_QueueAudio(id_, samples, static_cast<Uint32>(count * sizeof(float)));
    }

private:
    SDL_AudioDeviceID id_;
    int rate_;
};

}  // namespace

std::unique_ptr<IAudioDevice> MakeSdlAudioDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning("engine", std::string("No audio: ") + SDL_GetError());
        return nullptr;
    }
    // The callback stays null, which puts the device in the queue mode that SDL_QueueAudio needs.
    // Format and channels must match what Mix writes: native floats, one channel.
    SDL_AudioSpec want{};
    want.freq = AudioClip::kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    SDL_AudioSpec have{};
    // With no changes allowed (the last 0), SDL converts to whatever the hardware wants and keeps
    // the requested format on our side.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        Log::Warning("engine", std::string("No audio device: ") + SDL_GetError());
        // Undoes the successful start above, as no device object exists whose destructor would do
        // it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return std::make_unique<SdlAudioDevice>(id, have.freq);
}

// ---- mixer ----

// Room for the voices of a busy moment: a sound started in play takes a voice without
// allocating, the first one of a run too.
AudioSystem::AudioSystem() { voices_.reserve(16); }
AudioSystem::~AudioSystem() = default;

AudioSystem& AudioSystem::Current() {
    if (Engine* e = Engine::Current()) return e->audio();
    static AudioSystem fallback;
    return fallback;
}

// Replacing a device destroys the previous one. Voices carry on across the change, since their
// positions are in clip samples and don't depend on the output rate.
void AudioSystem::device(std::unique_ptr<IAudioDevice> device) { device_ = std::move(device); }

void AudioSystem::volume(float value) { volume_ = Mathf::Clamp01(value); }

// Names are unique: a second clip with the same name takes the place of the first. Voices already
// playing the old one hold their own pointer and finish with it.
void AudioSystem::RegisterClip(std::shared_ptr<AudioClip> clip) {
    if (!clip) return;
    for (auto& c : clips_)
        if (c->name() == clip->name()) {
            c = std::move(clip);
            return;
        }
    clips_.push_back(std::move(clip));
}

std::shared_ptr<AudioClip> AudioSystem::GetClip(const std::string& name) const {
    for (const auto& c : clips_)
        if (c->name() == name) return c;
    return nullptr;
}

// A source has at most one voice besides its one-shots, so playing again restarts from position 0,
// while one-shots pile up. A null clip returns before the Stop, leaving the current voice running.
void AudioSystem::Play(AudioSource* source, std::shared_ptr<AudioClip> clip, float volumeScale, bool oneShot) {
    if (!clip) return;
    if (!oneShot) Stop(source, false);
    // The raw pointer only identifies the source in comparisons; its settings are read through the
    // handle, which is tested first.
    voices_.push_back(Voice{Handle<AudioSource>(source), source, std::move(clip), 0.0, volumeScale, oneShot});
}

void AudioSystem::Stop(const AudioSource* source, bool oneShotsToo) {
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [&](const Voice& v) { return v.key == source && (oneShotsToo || !v.oneShot); }),
                  voices_.end());
}

bool AudioSystem::IsPlaying(const AudioSource* source) const {
    for (const auto& v : voices_)
        if (v.key == source && v.source) return true;
    return false;
}

// The position is in clip samples, so 22050 at a rate of 44100 is 0.5 s. One-shots don't count,
// and 0 also means that nothing is playing.
float AudioSystem::TimeOf(const AudioSource* source) const {
    for (const auto& v : voices_)
        if (v.key == source && !v.oneShot && v.clip->frequency() > 0) return static_cast<float>(v.position / v.clip->frequency());
    return 0.f;
}

float AudioSystem::GainOf(const Voice& v) const {
    const AudioSource* s = v.source.get();
    // Zero gain silences a voice but doesn't hold it: under mute or the system's pause its
    // position still moves on. A paused source is different, as Mix skips it.
    if (!s || s->mute() || paused_) return 0.f;
    return s->volume() * v.volumeScale * (s->ignoreListenerVolume() ? 1.f : volume_);
}

std::vector<AudioSystem::ActiveVoice> AudioSystem::ActiveVoices() const {
    std::vector<ActiveVoice> out;
    for (const auto& v : voices_) {
        const AudioSource* s = v.source.get();
        if (!s) continue;
        // GainOf doesn't look at the source's own pause, so it is checked here to match Mix, which
        // adds nothing for such a voice.
        out.push_back(ActiveVoice{s, v.clip->name(), s->paused() ? 0.f : GainOf(v), v.oneShot});
    }
    return out;
}

namespace {

// How many steps of `step` take `pos` to `end` or past it (pos + n * step >= end), at most
// `limit`. Positions are worked out as pos + n * step, so this is exact for that form.
int StepsToReach(double pos, double step, double end, int limit) {
    if (pos >= end) return 0;
    const double guess = std::ceil((end - pos) / step);
    // Written as a negation so that NaN ends here too, and a huge quotient is never converted to
    // an integer. The extra 1 leaves room for a guess that is one too high.
    if (!(guess <= static_cast<double>(limit) + 1.0)) return limit;
    // Rounding in the division can put the guess one off, so the loops below settle it with the
    // same formula the mixer uses. From 0 with step 1.5 to 10: the guess is 7, and it stays, as 6
    // steps reach 9 and 7 reach 10.5.
    long long n = std::max(0LL, static_cast<long long>(guess));
    while (n > 0 && pos + static_cast<double>(n - 1) * step >= end) --n;
    while (pos + static_cast<double>(n) * step < end) ++n;
    return static_cast<int>(std::min<long long>(n, limit));
}

}  // namespace

// Plays `count` samples of a voice in spans between its end or loop points: within a span
// there is no end check, and the position of sample i is start + i * step. With no `out` only
// the position moves (headless: nothing would hear the samples).
void AudioSystem::Advance(Voice& v, const AudioSource& s, int count, int rate, float* out) const {
    const auto& data = v.clip->data();
    // Without samples the code below would wrap `last` around and take fmod by zero. The position
    // is put past the end instead, so a voice that doesn't loop is dropped by Mix.
    if (data.empty()) {
        v.position = 1e18;
        return;
    }
    const double size = static_cast<double>(data.size());
    // Clip samples per output sample: a 22050 clip on a 44100 device at pitch 2 gives 1.0. The
    // pitch setter's floor of 0.01 keeps this above zero, which StepsToReach relies on.
    const double step = static_cast<double>(v.clip->frequency()) / rate * s.pitch();
    const float gain = out ? GainOf(v) : 0.f;
    const bool loop = s.loop() && !v.oneShot;
    int done = 0;
    while (done < count) {
        if (v.position >= size) {
            if (!loop) break;
            // Keeps the overshoot, so loops don't drift: 10.5 in a clip of 10 samples goes on at
            // 0.5.
            v.position = std::fmod(v.position, size);
        }
        // At least 1, since the position is before the end and samples are still due; that is what
        // makes the outer loop finish.
        const int span = StepsToReach(v.position, step, size, count - done);
        if (out) {
            const double start = v.position;
            const std::size_t last = data.size() - 1;
            float* o = out + done;
            for (int i = 0; i < span; ++i) {
                // Takes the sample at or before the position, without interpolation.
                auto idx = static_cast<std::size_t>(start + static_cast<double>(i) * step);
                o[i] += data[std::min(idx, last)] * gain;
            }
        }
        v.position += static_cast<double>(span) * step;
        done += span;
    }
}

void AudioSystem::Mix(int count, float* out) {
    const int rate = device_ ? device_->sampleRate() : AudioClip::kRate;
    for (auto& v : voices_) {
        AudioSource* s = v.source.get();
        // A paused source's voice keeps its position and stays in the list, ready for UnPause.
        if (!s || s->paused()) continue;
        Advance(v, *s, count, rate, out);
    }
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [](const Voice& v) {
                                     // Tested first, because the lines below read the source
                                     // through the handle.
                                     if (!v.source) return true;
                                     bool loop = v.source->loop() && !v.oneShot;
                                     return !loop && v.position >= static_cast<double>(v.clip->data().size());
                                 }),
                  voices_.end());
    if (!out) return;
    float peak = 0.f;
    // Clamping waits until all voices are added. The peak is taken afterwards, so it never exceeds
    // 1.
    for (int i = 0; i < count; ++i) {
        float& x = out[i];
        x = std::clamp(x, -1.f, 1.f);
        peak = std::max(peak, std::fabs(x));
    }
    lastPeak_ = peak;
}

void AudioSystem::Tick(float seconds) {
    const int rate = device_ ? device_->sampleRate() : AudioClip::kRate;
    int count;
    // The queue sets the amount here, not `seconds`: at 44100 the target is 3528 samples, so with
    // 3000 still queued 528 are mixed, and with a full queue none.
    if (device_) {
        // Keep about 80 ms queued: enough against frame hiccups, little latency.
        count = std::max(0, rate * 8 / 100 - device_->queued());
    } else {
        // The fraction of a sample is carried over so that frame lengths don't add up to an error:
        // 0.0167 s is about 736.47 samples, giving 736, 736, then 737.
        carry_ += static_cast<double>(seconds) * rate;
        count = static_cast<int>(carry_);
        carry_ -= count;
    }
    // With voices present a count of 0 still goes on to Mix, which drops those whose source is
    // gone.
    if (count == 0 && voices_.empty()) return;
    // Without a device nobody hears the mix: the voices only move on.
    if (!device_) {
        lastPeak_ = 0.f;
        if (!voices_.empty()) Mix(count, nullptr);
        return;
    }
    // Must be all zero, since the voices are added into it. The vector is a member so that its
    // memory is reused from frame to frame.
    buffer_.assign(static_cast<std::size_t>(count), 0.f);
    Mix(count, buffer_.data());
    device_->Queue(buffer_.data(), count);
}

// ---- source ----

AudioSource::~AudioSource() = default;

void AudioSource::volume(float value) { volume_ = Mathf::Clamp01(value); }

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::Warning("engine", "Can not play a disabled audio source ('" + name() + "')");
        return;
    }
    paused_ = false;
    AudioSystem::Current().Play(this, clip_, 1.f, false);
}

// One-shots ring out; only disabling the source cuts them off. The volume stays where a fade had
// brought it, so after a fade to 0 it has to be set again before the next Play is heard.
void AudioSource::Stop() {
    paused_ = false;
    fadeLeft_ = 0.f;
    AudioSystem::Current().Stop(this, false);
}

// paused_ is left alone, so on a paused source the one-shot waits at its start until UnPause or
// Play.
void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!isActiveAndEnabled()) return;
    AudioSystem::Current().Play(this, std::move(clip), volumeScale, true);
}

// One-shots count as playing too. A paused source reports false although its voice is kept.
bool AudioSource::isPlaying() const { return !paused_ && AudioSystem::Current().IsPlaying(this); }

float AudioSource::time() const { return AudioSystem::Current().TimeOf(this); }

void AudioSource::FadeTo(float target, float seconds, bool stopAtEnd) {
    target = Mathf::Clamp01(target);
    // Besides jumping straight to the target, this keeps a zero length out of fadeTotal_, by which
    // Update divides.
    if (seconds <= 0.f) {
        volume_ = target;
        fadeLeft_ = 0.f;
        if (stopAtEnd) Stop();
        return;
    }
    // Starting from the present volume lets a new fade replace a running one without a jump.
    fadeFrom_ = volume_;
    fadeTo_ = target;
    fadeLeft_ = fadeTotal_ = seconds;
    fadeStop_ = stopAtEnd;
}

void AudioSource::OnEnable() {
    if (playOnAwake_ && clip_) Play();
}

// Unlike Stop, this also removes one-shots. No position is kept, so with playOnAwake the clip
// starts from the beginning when enabled again.
void AudioSource::OnDisable() {
    fadeLeft_ = 0.f;
    AudioSystem::Current().Stop(this, true);
}

void AudioSource::Update() {
    if (fadeLeft_ <= 0.f) return;
    fadeLeft_ -= Clock().unscaledDeltaTime();
    // Fixed at 1 on the last step, so the volume lands on the target however long the frame was.
    // Fading 0.8 to 0 over 2 s with 0.5 s left, t is 0.75 and the volume 0.2. A volume set from
    // outside during a fade is overwritten here.
    float t = fadeLeft_ <= 0.f ? 1.f : 1.f - fadeLeft_ / fadeTotal_;
    volume_ = fadeFrom_ + (fadeTo_ - fadeFrom_) * t;
    if (fadeLeft_ <= 0.f) {
        fadeLeft_ = 0.f;
        if (fadeStop_) Stop();
    }
}

}  // namespace qb::engine
