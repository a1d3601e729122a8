/*
 * Checks which calls a music transition makes on the audio service as a screen's transition runs.
 * With IsOut(true) it picks the track of the current scene and fades the music in; with
 * IsOut(false) it fades the music out. The transition is handed just a transform and a callback,
 * so it finds the audio and settings services through the shared Contexts, where the fixture puts
 * its doubles. The recording service logs the calls and ends a fade inside the call, so log and
 * callback count can be read straight after Animate.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/base/errors.h"
#include "model/manage/ManageContext.h"
#include "model/root/Contexts.h"
#include "platform/engine/audio.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/engine/ui/rect_transform.h"
#include "services/audio_service.h"
#include "services/music_settings.h"
#include "services/settings_service.h"
#include "tests/ui/ui_test_bed.h"
#include "ui/framework/transitions.h"
#include "ui/framework/ui_builders.h"

namespace qb {
namespace {

using testing::UITestBed;

// Logs just the calls that start a fade or change the track. The volume and duration members give
// fixed answers and leave no trace, so the transition may read them without upsetting the expected
// log.
class RecordingAudio : public IAudioService {
public:
    std::vector<std::string> calls;
    float SoundVolume() override { return 1.f; }
    void SoundVolume(float) override {}
    float MusicVolume() override { return 1.f; }
    void MusicVolume(float) override {}
    void FadeInMusic(float, std::function<void()> onComplete) override {
        calls.push_back("in");
        // The callback runs before the fade returns, so no frames are needed. It is tested first
        // because calling an empty std::function throws.
        if (onComplete) onComplete();
    }
    void FadeOutMusic(float, std::function<void()> onComplete) override {
        calls.push_back("out");
        if (onComplete) onComplete();
    }
    // A null track is logged as "set none" instead of being dereferenced, so a wrong choice shows
    // up as a readable mismatch in the log.
    void SetMusic(std::shared_ptr<engine::AudioClip> track) override { calls.push_back("set " + (track ? track->name() : "none")); }
    void PlayJingle(engine::AudioSource*) override {}
    float MusicMaxVolume() override { return 1.f; }
    void MusicMaxVolume(float) override {}
    float MusicFadeInDuration() override { return 0.f; }
    void MusicFadeInDuration(float) override {}
    float MusicFadeOutDuration() override { return 0.f; }
    void MusicFadeOutDuration(float) override {}
    float MusicJingleVolume() override { return 0.f; }
    void MusicJingleVolume(float) override {}
};

// Makes a new clip at each request; the test tells the two tracks apart by name, never by pointer.
class TwoTracks : public IMusicSettings {
public:
    float MusicMaxVolume() const override { return 1.f; }
    float MusicFadeInDuration() const override { return 0.f; }
    float MusicFadeOutDuration() const override { return 0.f; }
    float MusicJingleVolume() const override { return 0.f; }
    std::shared_ptr<engine::AudioClip> MusicCore() override { return engine::AudioClip::Tone("core", 440.f, 0.1f); }
    std::shared_ptr<engine::AudioClip> MusicMeta() override { return engine::AudioClip::Tone("meta", 330.f, 0.1f); }
};

/// Throws from every getter until set up, as the settings service does.
class Settings : public ISettingsService {
public:
    bool setUp = false;
    TwoTracks music;
    IServicesSettings* ServicesSettings() override { return nullptr; }
    // Follows the same flag as the getters that throw, so a caller that asks here first can keep
    // away from the exception.
    bool HasGlobalSettings() const override { return setUp; }
    IMusicSettings* MusicSettings() override { return &Checked(music); }
    IGlobalProfileSettings* ProfileSettings() override { return None<IGlobalProfileSettings>(); }
    IBuilderSettings* BuilderSettings() override { return None<IBuilderSettings>(); }
    IDevoVarizSettings* DevoVarizSettings() override { return None<IDevoVarizSettings>(); }
    ICompetitionCommonSettings* CompetitionSettings() override { return None<ICompetitionCommonSettings>(); }
    IShortCompetitionCommonSettings* ShortCompetitionSettings() override { return None<IShortCompetitionCommonSettings>(); }
    IBotLevelGainSettings* BotLevelGainSettings() override { return None<IBotLevelGainSettings>(); }
    IPlayersInfoSettings* PlayersInfoSettings() override { return None<IPlayersInfoSettings>(); }
    IDailyBonusSettings* DailyBonusSettings() override { return None<IDailyBonusSettings>(); }
    IOfferSettings* OfferSettings() override { return None<IOfferSettings>(); }
    IOfferSelectionSettings* OfferSelectionSettings() override { return None<IOfferSelectionSettings>(); }
    IProductSettings* ProductSettings() override { return None<IProductSettings>(); }
    IMoneyboxSettings* MoneyboxSettings() override { return None<IMoneyboxSettings>(); }
    IOfferChainSettings* OfferChainSettings() override { return None<IOfferChainSettings>(); }
    IBattlePassCommonSettings* BattlePassSettings() override { return None<IBattlePassCommonSettings>(); }
    IGoodsBalansSettings* GoodsBalansSettings() override { return None<IGoodsBalansSettings>(); }
    IAdsBalansSettings* AdsBalansSettings() override { return None<IAdsBalansSettings>(); }
    ILevelWinUISettings* LevelWinUISettings() override { return None<ILevelWinUISettings>(); }

private:
    // Hands back a reference to the member it was given, so the result is good for as long as this
    // Settings object lives.
    template <class T>
    T& Checked(T& value) {
        if (!setUp) throw InvalidOperationException("read before the setup");
        return value;
    }
    // T appears in no parameter and can't be deduced, so each caller names it. Once set up, the
    // answer is null: these settings exist for the interface, and a test that needs one must
    // supply it.
    template <class T>
    T* None() {
        if (!setUp) throw InvalidOperationException("read before the setup");
        return nullptr;
    }
};

// Puts the doubles into fresh Contexts as raw pointers to its own members. The members are built
// before the constructor's body runs, and the destructor's body swaps the Contexts out before the
// members go, so the shared Contexts never hold a pointer to a dead double.
class MusicTransitionTest : public ::testing::Test {
protected:
    MusicTransitionTest() {
        Contexts::sharedInstance(std::make_unique<Contexts>());
        Contexts::sharedInstance().manage().ReplaceAudioService(&audio);
        Contexts::sharedInstance().manage().ReplaceSettingsService(&settings);
    }
    ~MusicTransitionTest() override { Contexts::sharedInstance(std::make_unique<Contexts>()); }

    // Makes an empty scene of that name the current one and lets a frame pass. A failed
    // ASSERT_TRUE leaves this helper but not the test that called it.
    void InScene(const std::string& name) {
        bed.fx().scenes().RegisterScene(name, [](engine::Scene&) {});
        ASSERT_TRUE(bed.fx().scenes().LoadScene(name));
        bed.Step();
    }

    UITestBed bed;  // engine and tweens
    RecordingAudio audio;
    Settings settings;
};

TEST_F(MusicTransitionTest, ShowingPicksTheTrackOfTheSceneAndHidingFadesOut) {
    struct Case {
        std::string scene;
        bool isOut;
        bool setUp;
        std::vector<std::string> calls;
    };
    // The log expected for each scene and direction. "Preloader" gets no track of its own, so
    // there is a fade in without a "set". In the fourth case the settings would throw if read, and
    // the fade in must still come.
    const std::vector<Case> cases = {
        {"DevoVariz", true, true, {"set core", "in"}},
        {"Builder-Map_01", true, true, {"set meta", "in"}},
        {"Preloader", true, true, {"in"}},
        {"DevoVariz", true, false, {"in"}},  // settings not handed over yet: the track stays
        {"DevoVariz", false, true, {"out"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene + (c.isOut ? " out" : " in") + (c.setUp ? "" : " before the setup"));
        InScene(c.scene);
        // Cleared after the scene has loaded, so that the log holds what Animate does and nothing
        // from the loading.
        audio.calls.clear();
        settings.setUp = c.setUp;
        MusicTransitionSO music;
        music.IsOut(c.isOut);
        int finished = 0;
        music.Animate(ui::StretchRect("screen", nullptr), [&] { ++finished; });
        EXPECT_EQ(audio.calls, c.calls);
        // The count must be exactly one: 0 would leave a screen waiting for its transition, and 2
        // would finish it twice.
        EXPECT_EQ(finished, 1);
    }
}

TEST_F(MusicTransitionTest, WithoutAnAudioServiceItFinishesAtOnce) {
    // Takes away the service that the fixture put in. The transition still has to call back, or
    // whoever waits for it would never go on.
    Contexts::sharedInstance().manage().RemoveAudioService();
    MusicTransitionSO music;
    music.IsOut(true);
    int finished = 0;
    music.Animate(ui::StretchRect("screen", nullptr), [&] { ++finished; });
    EXPECT_EQ(finished, 1);
}

}  // namespace
}  // namespace qb
