// Synthesised clips and sources under the silent mixer: playback advances with frame time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/audio.h"
#include "platform/engine/testing/headless_fixture.h"

namespace qb::engine {
namespace {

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
    EXPECT_EQ(AudioClip::Noise("n", 0.05f, 0.3f, 7)->data(), AudioClip::Noise("n", 0.05f, 0.3f, 7)->data());
}

TEST(Audio, LongSineChordsStayOnTheExactWave) {
    // Ten seconds, past many re-seeds of the turning oscillator: every sample is the sum of the
    // exact sines under the envelope.
    auto clip = AudioClip::Chord("c", {261.6f, 329.6f, 392.f}, 10.f, 0.6f);
    const auto& s = clip->data();
    ASSERT_EQ(s.size(), std::size_t(10 * AudioClip::kRate));
    const int attack = AudioClip::kRate / 200, release = int(s.size()) / 5;
    double worst = 0.0;
    for (std::size_t i = attack; i + std::size_t(release) < s.size(); i += 97) {
        double want = 0.0;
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
    fx.Step(3);
    EXPECT_NEAR(src->time(), 0.05f, 0.002f);
    fx.Step(4);
    EXPECT_FALSE(src->isPlaying()) << "a 0.1 s clip ends after 7 frames";

    src->loop(true);
    src->Play();
    fx.Step(30);
    EXPECT_TRUE(src->isPlaying());
    src->FadeTo(0.f, 0.25f, true);
    fx.Step(8);
    EXPECT_TRUE(src->fading());
    EXPECT_GT(src->volume(), 0.f);
    EXPECT_LT(src->volume(), 1.f);
    fx.Step(10);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(src->volume(), 0.f);

    src->volume(1.f);
    src->PlayOneShot(AudioClip::Noise("hit", 0.05f));
    EXPECT_EQ(fx.engine().audio().voiceCount(), 1);
    src->gameObject()->SetActive(false);
    EXPECT_EQ(fx.engine().audio().voiceCount(), 0) << "a disabled source falls silent";
}

}  // namespace
}  // namespace qb::engine
