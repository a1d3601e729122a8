// Synthesised clips and sources under the silent mixer: playback advances with frame time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "platform/engine/audio.h"
#include "platform/engine/testing/headless_fixture.h"

namespace qb::engine {
namespace {

// Checks synthesised clips sample by sample, then drives playback by stepping frames. Clip tests
// read the generated data directly, while source tests run either on the fixture's engine or on
// separate AudioSystem objects. For the closing comparison, RecordingDevice captures what one
// system queues, and ReferenceMixer works out the same voices independently. The AudioSource
// objects are shared by all three mixers, so a change of pitch, loop or pause reaches them
// together, but Play and Stop must be repeated on each one.
TEST(Audio, ClipsAreSynthesisedWithTheirLengthAndNoClicks) {
    auto tone = AudioClip::Tone("tap", 440.f, 0.1f);
    EXPECT_EQ(tone->samples(), 4410);
    EXPECT_NEAR(tone->length(), 0.1f, 1e-4f);
    EXPECT_EQ(tone->data().front(), 0.f);
    EXPECT_NEAR(tone->data().back(), 0.f, 1e-3f);
    auto chord = AudioClip::Chord("win", {261.6f, 329.6f, 392.f}, 0.5f, 0.6f);
    float peak = 0.f;
    for (float s : chord->data()) peak = std::max(peak, std::fabs(s));
    EXPECT_LE(peak, 0.6f + 1e-4f);
    // Two clips made with the same seed, here 7, must hold identical samples, so noise is
    // repeatable.
    EXPECT_EQ(AudioClip::Noise("n", 0.05f, 0.3f, 7)->data(), AudioClip::Noise("n", 0.05f, 0.3f, 7)->data());
}

TEST(Audio, LongSineChordsStayOnTheExactWave) {
    // Ten seconds, past many re-seeds of the turning oscillator: every sample is the sum of the
    // exact sines under the envelope.
    auto clip = AudioClip::Chord("c", {261.6f, 329.6f, 392.f}, 10.f, 0.6f);
    const auto& s = clip->data();
    ASSERT_EQ(s.size(), std::size_t(10 * AudioClip::kRate));
    // The envelope is flat only between attack and release. At 44100 samples a second the attack
    // is 220 samples and the release the last 88200 of 441000, so the loop compares indices from
    // 220 up to 352800, one in every 97.
    const int attack = AudioClip::kRate / 200, release = int(s.size()) / 5;
    double worst = 0.0;
    for (std::size_t i = attack; i + std::size_t(release) < s.size(); i += 97) {
        double want = 0.0;
        // Each phase comes straight from the index in double precision, so no error builds up in
        // the expected value. The factor 0.2 is the chord's 0.6 shared among three notes, and the
        // float literals keep the frequencies rounded as the clip received them.
        for (double hz : {261.6f, 329.6f, 392.f}) want += 0.2 * std::sin(2.0 * 3.141592653589793 * hz * double(i) / AudioClip::kRate);
        worst = std::max(worst, std::abs(want - double(s[i])));
    }
    EXPECT_LT(worst, 1e-5);
}

TEST(Audio, ALazyClipIsSynthesisedOnceWhenFirstHeardOrMeasured) {
    int made = 0;
    auto clip = AudioClip::Lazy("tune", [&] {
        ++made;
        return AudioClip::Tone("tune", 440.f, 0.1f);
    });
    EXPECT_FALSE(clip->realised());
    EXPECT_EQ(made, 0) << "nothing is synthesised before it is needed";
    // Asking for the sample count is what triggers the factory; the length and data read
    // afterwards reuse that result, so the counter ends at 1.
    EXPECT_EQ(clip->samples(), 4410);
    EXPECT_NEAR(clip->length(), 0.1f, 1e-4f);
    EXPECT_EQ(clip->data(), AudioClip::Tone("x", 440.f, 0.1f)->data());
    EXPECT_EQ(made, 1);

    auto broken = AudioClip::Lazy("broken", [] { return std::shared_ptr<AudioClip>(); });
    EXPECT_EQ(broken->samples(), 0) << "a clip that can't be made is silent";
    EXPECT_FLOAT_EQ(broken->length(), 0.f);
}

TEST(Audio, SourcesPlayLoopFadeAndStopOnTheFrameClock) {
    HeadlessFixture fx;  // 1/60 s frames
    auto* src = GameObject::Create("music")->AddComponent<AudioSource>();
    src->clip(AudioClip::Tone("beep", 440.f, 0.1f));
    src->Play();
    EXPECT_TRUE(src->isPlaying());
    // Three frames make 0.05 s. Four more bring the total to 7/60 s, about 0.117 s, which is past
    // the clip's end.
    fx.Step(3);
    EXPECT_NEAR(src->time(), 0.05f, 0.002f);
    fx.Step(4);
    EXPECT_FALSE(src->isPlaying()) << "a 0.1 s clip ends after 7 frames";

    src->loop(true);
    src->Play();
    fx.Step(30);
    EXPECT_TRUE(src->isPlaying());
    // The fade takes 15 frames. Eight frames in, the volume is strictly between 0 and 1; after 18
    // the fade is over and, with the last argument true, playback has stopped as well.
    src->FadeTo(0.f, 0.25f, true);
    fx.Step(8);
    EXPECT_TRUE(src->fading());
    EXPECT_GT(src->volume(), 0.f);
    EXPECT_LT(src->volume(), 1.f);
    fx.Step(10);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(src->volume(), 0.f);

    // The fade left the volume at zero, so it is raised again. The stopped loop no longer holds a
    // voice, which is why the one-shot alone gives a count of 1.
    src->volume(1.f);
    src->PlayOneShot(AudioClip::Noise("hit", 0.05f));
    EXPECT_EQ(fx.engine().audio().voiceCount(), 1);
    src->gameObject()->SetActive(false);
    EXPECT_EQ(fx.engine().audio().voiceCount(), 0) << "a disabled source falls silent";
}


// A device that takes one 60th of a second a frame, as the headless mixer does, and keeps what
// it was given.
class RecordingDevice final : public IAudioDevice {
public:
    // Holds just the latest batch, since each Queue call replaces the one before.
    std::vector<float> last;
    int sampleRate() const override { return AudioClip::kRate; }
    // A constant 3528 - 735 = 2793 samples, so the device looks one frame short of 0.08 s at every
    // query. The comparison below needs exactly 735 samples queued per Tick.
    int queued() const override { return AudioClip::kRate * 8 / 100 - AudioClip::kRate / 60; }
    void Queue(const float* samples, int count) override { last.assign(samples, samples + count); }
};

// The mix worked out sample by sample, every end and loop checked at each sample: what the
// mixer's spans and the headless advance must agree with.
struct ReferenceMixer {
    struct Voice {
        AudioSource* source;
        std::shared_ptr<AudioClip> clip;
        // Counted in samples and fractional, because a pitch such as 0.75 moves it by less than
        // one sample at a time.
        double position;
        float scale;
        bool oneShot;
    };
    std::vector<Voice> voices;
    // A normal play replaces the source's current normal voice, while one-shots pile up. New
    // voices go to the end, and the test compares that order with ActiveVoices.
    void Play(AudioSource* s, std::shared_ptr<AudioClip> clip, float scale, bool oneShot) {
        if (!oneShot) Stop(s);
        voices.push_back({s, std::move(clip), 0.0, scale, oneShot});
    }
    // One-shots of the source keep sounding, matching Stop(s, false) on the real systems.
    void Stop(AudioSource* s) {
        std::erase_if(voices, [&](const Voice& v) { return v.source == s && !v.oneShot; });
    }
    std::vector<float> Mix(int count) {
        std::vector<float> out(static_cast<std::size_t>(count), 0.f);
        for (auto& v : voices) {
            // A paused voice adds nothing and keeps its position, but stays in the list.
            if (v.source->paused()) continue;
            const auto& data = v.clip->data();
            const double step = v.source->pitch();
            const float gain = v.source->mute() ? 0.f : v.source->volume() * v.scale;
            const bool loop = v.source->loop() && !v.oneShot;
            for (int i = 0; i < count; ++i) {
                auto idx = static_cast<std::size_t>(v.position);
                // The end is checked before each read. A looping voice wraps with its fraction
                // kept: in a clip of 2205 samples, position 2205.5 becomes 0.5, not 0, so the
                // pitch doesn't drift at the seam.
                if (idx >= data.size()) {
                    if (!loop) break;
                    v.position = std::fmod(v.position, static_cast<double>(data.size()));
                    idx = static_cast<std::size_t>(v.position);
                }
                out[static_cast<std::size_t>(i)] += data[idx] * gain;
                v.position += step;
            }
        }
        // A voice that has reached its end leaves in the same frame. A looping one may stand at or
        // past the end here, and the next Mix wraps it.
        std::erase_if(voices, [](const Voice& v) {
            return !(v.source->loop() && !v.oneShot) && v.position >= static_cast<double>(v.clip->data().size());
        });
        // Clamping comes after all voices are summed; doing it per voice would change the result
        // of loud overlaps.
        for (float& x : out) x = std::clamp(x, -1.f, 1.f);
        return out;
    }
};

std::vector<std::pair<std::string, bool>> VoiceList(const AudioSystem& audio) {
    std::vector<std::pair<std::string, bool>> out;
    for (const auto& v : audio.ActiveVoices()) out.emplace_back(v.clip, v.oneShot);
    return out;
}

TEST(Audio, PlaybackWithAndWithoutADeviceMovesLikeASampleBySampleMix) {
    HeadlessFixture fx;
    AudioSystem headless;
    AudioSystem mixed;
    // The mixed system takes ownership; the raw pointer is kept to read the recorded samples and
    // is valid while that system holds the device.
    auto* device = new RecordingDevice;
    mixed.device(std::unique_ptr<IAudioDevice>(device));
    ReferenceMixer reference;

    // Clips ending inside a frame, on a frame's edge (735 samples a frame), across several frames.
    const std::vector<std::shared_ptr<AudioClip>> clips = {
        AudioClip::Tone("short", 660.f, 0.005f), AudioClip::Tone("edge", 440.f, 735.f * 3 / AudioClip::kRate),
        AudioClip::Noise("hit", 0.05f, 0.3f, 3), AudioClip::Chord("long", {261.6f, 392.f}, 0.4f)};
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 4; ++i) sources.push_back(GameObject::Create("s" + std::to_string(i))->AddComponent<AudioSource>());

    // A fixed seed and a plain remainder give the same sequence of actions on every run, so a
    // failing frame number can be reproduced.
    std::mt19937 rng(5);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const float pitches[] = {1.f, 1.f, 0.75f, 1.5f, 0.83f};
    for (int frame = 0; frame < 600; ++frame) {
        AudioSource* s = sources[static_cast<std::size_t>(pick(4))];
        const auto& clip = clips[static_cast<std::size_t>(pick(4))];
        switch (pick(8)) {
            case 0:
            case 1: {
                const float scale = 0.5f + 0.1f * static_cast<float>(pick(5));
                headless.Play(s, clip, scale, true);
                mixed.Play(s, clip, scale, true);
                reference.Play(s, clip, scale, true);
                break;
            }
            case 2:
                headless.Play(s, clip, 1.f, false);
                mixed.Play(s, clip, 1.f, false);
                reference.Play(s, clip, 1.f, false);
                break;
            case 3: s->loop(!s->loop()); break;
            case 4: s->pitch(pitches[pick(5)]); break;
            case 5: s->paused() ? s->UnPause() : s->Pause(); break;
            case 6:
                headless.Stop(s, false);
                mixed.Stop(s, false);
                reference.Stop(s);
                break;
            default: break;  // a frame with nothing new
        }
        // The action comes before the advance, so all three mixers see the same source settings
        // for this frame's 735 samples.
        headless.Tick(1.f / 60.f);
        mixed.Tick(1.f / 60.f);
        const std::vector<float> want = reference.Mix(AudioClip::kRate / 60);

        ASSERT_EQ(VoiceList(headless), VoiceList(mixed)) << "frame " << frame;
        ASSERT_EQ(headless.voiceCount(), static_cast<int>(reference.voices.size())) << "frame " << frame;
        for (std::size_t i = 0; i < reference.voices.size(); ++i)
            ASSERT_EQ(headless.ActiveVoices()[i].clip, reference.voices[i].clip->name()) << "frame " << frame;
        for (AudioSource* src : sources) {
            ASSERT_EQ(headless.IsPlaying(src), mixed.IsPlaying(src));
            ASSERT_FLOAT_EQ(headless.TimeOf(src), mixed.TimeOf(src)) << "frame " << frame;
            // Playback time belongs to the normal voice alone; a source with none, or with
            // one-shots only, reads 0.
            float refTime = 0.f;
            for (const auto& v : reference.voices)
                if (v.source == src && !v.oneShot) {
                    refTime = static_cast<float>(v.position / AudioClip::kRate);
                    break;
                }
            ASSERT_NEAR(headless.TimeOf(src), refTime, 1e-6f) << "frame " << frame;
        }
        ASSERT_EQ(device->last.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) ASSERT_NEAR(device->last[i], want[i], 1e-6f) << "frame " << frame << " sample " << i;
    }
    EXPECT_EQ(headless.lastPeak(), 0.f) << "nothing is mixed without a device";
    EXPECT_GT(mixed.lastPeak(), 0.f);
}

}  // namespace
}  // namespace qb::engine
