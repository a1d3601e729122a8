/*
 * Checks music, sounds, vibration and the language choice against a booted app, and the clip and
 * pitch selection on their own. Profile values reach the services when a frame runs, while fades
 * and delays advance only through the tween updates a test makes, so each test decides how much
 * time passes. The loudness heard is the configured maximum of 0.6 times the player's volume.
 */
#include "app/application/application_service.h"
#include "app/media/audio_service.h"
#include "app/media/music_settings.h"
#include "app/media/vibration_service.h"
#include "model/profile/ProfileContext.h"
#include "platform/sdk/vibration.h"
#include "tests/app/app_fixture.h"

namespace qb {
namespace {

using testing::AppFixture;

// Boots in its setup, so each test finds the services running and a new profile in place.
class MediaTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        Boot();
    }
    ProfileContext& profile() { return contexts().profile(); }
};

TEST_F(MediaTest, TheMusicSettingsReachTheServiceAndTheProfileVolumesFollowInTheNextFrame) {
    auto* audio = dynamic_cast<EngineAudioService*>(root().services().Audio);
    ASSERT_NE(audio, nullptr);
    EXPECT_FLOAT_EQ(audio->MusicMaxVolume(), 0.6f) << "from Global Settings";
    EXPECT_FLOAT_EQ(audio->MusicFadeOutDuration(), 0.5f);
    EXPECT_FLOAT_EQ(audio->SoundVolume(), 1.f) << "a new profile leaves both volumes at 1";
    EXPECT_FLOAT_EQ(audio->MusicVolume(), 1.f);
    profile().SetSettingsSound(0.f);
    profile().SetSettingsMusic(0.5f);
    Frames(1);
    EXPECT_FLOAT_EQ(audio->SoundVolume(), 0.f);
    EXPECT_FLOAT_EQ(audio->MusicVolume(), 0.5f);
    // The maximum of 0.6 times the player's 0.5 gives 0.3; the fade-in starts from these same
    // settings.
    EXPECT_FLOAT_EQ(audio->music()->volume(), 0.3f) << "the source plays at the maximum times the player's volume";
}

TEST_F(MediaTest, FadesMoveTheMusicAndStopItAtTheEnd) {
    auto* audio = dynamic_cast<EngineAudioService*>(root().services().Audio);
    audio->SetMusic(engine::AudioClip::Tone("t", 440.f, 2.f));
    bool in = false, out = false;
    audio->FadeInMusic(0.5f, [&in] { in = true; });
    // The source starts playing at once with volume 0, and the fade raises it. The update of 0.6 s
    // goes past the 0.5 s fade, so the volume lands exactly on the maximum and the callback runs.
    EXPECT_TRUE(audio->music()->isPlaying());
    EXPECT_FLOAT_EQ(audio->music()->volume(), 0.f);
    tween::Tweens::Update(0.6f, 0.6f);
    EXPECT_TRUE(in);
    EXPECT_FLOAT_EQ(audio->music()->volume(), 0.6f);
    audio->FadeOutMusic(0.5f, [&out] { out = true; });
    tween::Tweens::Update(0.6f, 0.6f);
    EXPECT_TRUE(out);
    EXPECT_FALSE(audio->music()->isPlaying());
}

TEST_F(MediaTest, AMelodyOneShotFollowsTheMusicVolumeLeavesItsTemplateAloneAndGoesWhenDone) {
    auto* audio = dynamic_cast<EngineAudioService*>(root().services().Audio);
    engine::GameObject* melody = engine::GameObject::Create("Melody");
    // The template is inactive so that its play-on-awake does not sound by itself; only the copies
    // under the holder play.
    melody->SetActive(false);
    melody->tag("sound:melody");
    auto* source = melody->AddComponent<engine::AudioSource>();
    source->clip(engine::AudioClip::Tone("m", 440.f, 0.05f));
    source->volume(0.8f);
    source->playOnAwake(true);
    melody->AddComponent<DestroySoundAfterPlay>();
    engine::GameObject* holder = engine::GameObject::Create("Holder");

    EXPECT_FALSE(Sounds::SoundPlay(nullptr, holder->transform()));
    // The volume is fixed when a copy is made: the first one stays at 0.8 x 0 = 0 although the
    // music volume is raised right after, and the second gets 0.8 x 1.
    audio->MusicVolume(0.f);
    ASSERT_TRUE(Sounds::SoundPlay(melody, holder->transform()));
    audio->MusicVolume(1.f);
    ASSERT_TRUE(Sounds::SoundPlay(melody, holder->transform()));
    ASSERT_EQ(holder->transform()->childCount(), 2);
    EXPECT_FLOAT_EQ(holder->transform()->GetChild(0)->gameObject()->GetComponent<engine::AudioSource>()->volume(), 0.f);
    EXPECT_FLOAT_EQ(holder->transform()->GetChild(1)->gameObject()->GetComponent<engine::AudioSource>()->volume(), 0.8f);
    EXPECT_FLOAT_EQ(source->volume(), 0.8f) << "the template is never changed";
    engine.Step(12);  // 0.2 s: both copies have played out
    EXPECT_EQ(holder->transform()->childCount(), 0);
}

TEST_F(MediaTest, ANewerFadeTakesOverTheVolumeAndThePlayersChoiceWinsOverARunningFade) {
    auto* audio = dynamic_cast<EngineAudioService*>(root().services().Audio);
    audio->SetMusic(engine::AudioClip::Tone("t", 440.f, 2.f));
    audio->FadeInMusic(0.1f, nullptr);
    tween::Tweens::Update(0.2f, 0.2f);
    int outDone = 0, inDone = 0;
    audio->FadeOutMusic(0.5f, [&] { ++outDone; });
    tween::Tweens::Update(0.1f, 0.1f);
    audio->FadeInMusic(0.2f, [&] { ++inDone; });
    // One update runs past the end of both fades. The older one reports its end but no longer owns
    // the volume, so it neither lowers nor stops the music.
    tween::Tweens::Update(0.6f, 0.6f);
    EXPECT_EQ(outDone, 1) << "the older fade still reports its end";
    EXPECT_EQ(inDone, 1);
    EXPECT_TRUE(audio->music()->isPlaying()) << "the older fade-out does not stop the newer music";
    EXPECT_FLOAT_EQ(audio->music()->volume(), 0.6f);

    audio->FadeInMusic(0.5f, nullptr);
    tween::Tweens::Update(0.1f, 0.1f);
    // The fade has run 0.1 s of its 0.5 s here. Letting it go on would bring the music back to 0.6
    // against the player's choice.
    audio->MusicVolume(0.f);  // the music switch turned off mid-fade
    tween::Tweens::Update(0.6f, 0.6f);
    EXPECT_FLOAT_EQ(audio->music()->volume(), 0.f);
}

TEST_F(MediaTest, AJingleDucksTheMusicPlaysAndBringsItBackButNeverRaisesMusicTurnedOff) {
    auto* audio = dynamic_cast<EngineAudioService*>(root().services().Audio);
    audio->SetMusic(engine::AudioClip::Tone("t", 440.f, 2.f));
    audio->FadeInMusic(0.f, nullptr);
    tween::Tweens::Update(0.01f, 0.01f);
    engine::GameObject* go = engine::GameObject::Create("Jingle");
    auto* jingle = go->AddComponent<engine::AudioSource>();
    jingle->clip(engine::AudioClip::Tone("j", 660.f, 0.3f));
    struct Case {
        float music;
        float ducked;
    };
    // With the music on, the jingle ducks it from 0.6 to 0.2 and it returns to 0.6. With the music
    // off, ducking to 0.2 would make it audible, so it has to stay at 0 throughout.
    for (Case c : {Case{1.f, 0.2f}, Case{0.f, 0.f}}) {
        audio->MusicVolume(c.music);
        audio->PlayJingle(jingle);
        tween::Tweens::Update(0.55f, 0.55f);  // the fade-out duration, 0.5 s
        EXPECT_FLOAT_EQ(audio->music()->volume(), c.ducked) << c.music;
        EXPECT_TRUE(jingle->isPlaying());
        tween::Tweens::Update(0.3f, 0.3f);
        tween::Tweens::Update(1.1f, 1.1f);  // back over the fade-in duration
        EXPECT_FLOAT_EQ(audio->music()->volume(), 0.6f * c.music) << c.music;
    }
}

TEST_F(MediaTest, VibrationRunsOnlyWhileTheSettingIsAtLeastOneHalf) {
    IVibrationService* vibration = root().services().Vibration;
    struct Case {
        bool present;
        float volume;
        bool on;
    };
    // A missing setting counts as off, and the limit itself counts as on: 0.49 gives no vibration,
    // 0.5 does.
    for (Case c : {Case{false, 0.f, false}, Case{true, 0.49f, false}, Case{true, 0.5f, true}, Case{true, 1.f, true}}) {
        if (c.present) profile().ReplaceSettingsVibration(c.volume);
        else if (profile().hasSettingsVibration()) profile().RemoveSettingsVibration();
        // The counter is static and keeps the calls of earlier tests, so only the difference means
        // anything.
        int before = sdk::Vibration::callCount();
        vibration->Vibrate(5);
        EXPECT_EQ(vibration->VibrationEnabled(), c.on) << c.volume;
        EXPECT_EQ(sdk::Vibration::callCount() - before, c.on ? 1 : 0) << c.volume;
    }
}

TEST_F(MediaTest, AClickWithoutPredefinedEffectsFallsBackToAPlainVibration) {
    profile().ReplaceSettingsVibration(1.f);
    IVibrationService* vibration = root().services().Vibration;
    // The counter includes refused calls, which makes the fallback visible as two calls instead of
    // one. The flag is static too and is set back to true below.
    sdk::Vibration::SetHasVibratorForTest(false);
    int before = sdk::Vibration::callCount();
    vibration->PlayEffect(VibrationEffectPredefines::Effect_Click, 5);
    EXPECT_EQ(sdk::Vibration::callCount() - before, 2) << "the click was refused, then a plain vibration";
    sdk::Vibration::SetHasVibratorForTest(true);
    before = sdk::Vibration::callCount();
    vibration->PlayEffect(VibrationEffectPredefines::Effect_Click, 5);
    EXPECT_EQ(sdk::Vibration::callCount() - before, 1);
}

TEST_F(MediaTest, ADelayedVibrationOfADisabledObjectNeverComes) {
    profile().ReplaceSettingsVibration(1.f);
    engine::GameObject* go = engine::GameObject::Create("Buzz");
    auto* player = go->AddComponent<PlayVibration>();
    // Switched off so that only the Play calls below can start a vibration, and not the object
    // becoming active again.
    player->_playOnAwake = false;
    player->SetProperties(PlayVibrationProperties{8, 0.5f, VibrationEffectPredefines::Effect_None});
    int before = sdk::Vibration::callCount();
    player->Play();
    tween::Tweens::Update(0.2f, 0.2f);
    // Disabled 0.2 s into the delay of 0.5 s. The pending vibration is dropped, not postponed:
    // activating the object again does not bring it back, and it takes a new Play to get one.
    go->SetActive(false);
    tween::Tweens::Update(1.f, 1.f);
    EXPECT_EQ(sdk::Vibration::callCount(), before);
    go->SetActive(true);
    player->Play();
    tween::Tweens::Update(1.f, 1.f);
    EXPECT_EQ(sdk::Vibration::callCount(), before + 1);
}

TEST_F(MediaTest, TheSavedLanguageIsSelectedAndAnUnknownCodeChangesNothing) {
    l10n::Localization& localization = LocalizationService::Instance();
    localization.LoadLocale("en", R"({"ui": {"play": "Play"}})");
    localization.LoadLocale("de", R"({"ui": {"play": "Spielen"}})");
    // The localization is one shared instance, so a known language is selected first to make the
    // change to "de" a real one.
    localization.SelectLocale("en");
    std::vector<std::string> changes;
    root().services().Application->locale().Subscribe([&changes](const std::string& code) { changes.push_back(code); });
    Frames(1);  // the application service's start subscribed the locale event
    profile().ReplaceSettingsLanguage("de");
    Frames(1);
    EXPECT_EQ(localization.selectedLocale()->code, "de");
    profile().ReplaceSettingsLanguage("xx");
    Frames(1);
    EXPECT_EQ(localization.selectedLocale()->code, "de");
    // The unknown code neither changes the selection nor raises a locale event, so "de" is the
    // only entry.
    EXPECT_EQ(changes, (std::vector<std::string>{"de"}));
}

// Shared pointers compare by address, so the expected list checks for the very same clips. The
// random selector gets a single clip to make its result certain. The null type gives none although
// it has a clip, and an empty selector gives none either.
TEST(MusicSelectorTest, SequenceWrapsRandomPicksFromItsClipsAndNullOrEmptyGiveNone) {
    using Selector = MusicSettingsSO::MusicSelector;
    auto a = engine::AudioClip::Tone("a", 220.f, 0.1f), b = engine::AudioClip::Tone("b", 330.f, 0.1f),
         c = engine::AudioClip::Tone("c", 440.f, 0.1f);
    Selector sequence;
    sequence._audioClips = {a, b, c};
    std::vector<std::shared_ptr<engine::AudioClip>> got;
    for (int i = 0; i < 4; ++i) got.push_back(sequence.NextMusic());
    EXPECT_EQ(got, (std::vector<std::shared_ptr<engine::AudioClip>>{a, b, c, a}));
    Selector random;
    random._selectorType = Selector::SelectorType::Random;
    random._audioClips = {b};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(random.NextMusic(), b);
    Selector null;
    null._selectorType = Selector::SelectorType::Null;
    null._audioClips = {a};
    EXPECT_EQ(null.NextMusic(), nullptr);
    EXPECT_EQ(Selector{}.NextMusic(), nullptr);
}

TEST(PlayAudioTest, QuickRepeatsWalkThePitchDownAndUpAndAPauseStartsOver) {
    // The position in the pitch walk is static and shared by all sounds, so it is reset before the
    // first pitch is taken.
    PlayAudio::ResetMultitonic();
    PlayAudio sound;
    sound._audioClip = engine::AudioClip::Tone("pop", 600.f, 0.05f);
    sound._multitonicCount = 4;
    sound._pitchVariance = 0.5f;
    std::vector<float> pitches;
    for (float t : {10.f, 10.2f, 10.4f, 10.6f}) pitches.push_back(sound.NextPitch(t));
    // Two steps of 0.25 cover the variance of 0.5, from 2.5 down to 2, and the fourth repeat turns
    // back up. These fractions are exact in binary, so the floats can be compared directly. The
    // calls lie 0.2 s apart; the gap of 1.4 s before the last one starts the walk again.
    EXPECT_EQ(pitches, (std::vector<float>{2.5f, 2.25f, 2.f, 2.25f}));
    EXPECT_FLOAT_EQ(sound.NextPitch(12.f), 2.5f);
}

}  // namespace
}  // namespace qb
