// The whole game's music and level history: the core scene's tune in the mixer, the pause
// popup's switches, the fades of a scene switch; a level's statistics record over two starts;
// the level past the pack's end following the player's history.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/media/audio_service.h"
#include "core_game/scene/devovariz_scene.h"
#include "game/game.h"
#include "game/level_bridge.h"
#include "model/liveops/LiveopsContext.h"
#include "model/liveops/LiveopsMatcher.h"
#include "model/liveops/level_stats.h"
#include "model/manage/services.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "platform/engine/audio.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui/rect_transform.h"
#include "tests/game/game_run.h"
#include "ui/framework/ui_frame.h"

namespace qb::testing {
namespace {

class MusicAndHistoryTest : public GameRunTest {
protected:
    MusicAndHistoryTest() : GameRunTest("qb_music_history") {}

    DevoVarizBehaviour* Core() { return engine::GameObject::FindObjectOfType<DevoVarizBehaviour>(); }
    static std::vector<engine::AudioSystem::ActiveVoice> Voices() { return engine::Engine::Current()->audio().ActiveVoices(); }
    /// The gain of the voice playing `clip`, or -1 when none plays it.
    static float GainOf(const std::string& clip) {
        for (const auto& v : Voices())
            if (v.clip == clip) return v.gain;
        return -1.f;
    }
    /// The loudest one-shot sound now (-1 when none plays).
    static float LoudestSound() {
        float gain = -1.f;
        for (const auto& v : Voices())
            if (v.oneShot) gain = std::max(gain, v.gain);
        return gain;
    }
    /// Clicks the middle of a UI rectangle through the engine's queued pointer input.
    void Click(engine::Transform* t) {
        auto* rect = dynamic_cast<engine::RectTransform*>(t);
        ASSERT_NE(rect, nullptr);
        engine::Vector3 c[4];
        rect->GetWorldCorners(c);
        const engine::Vector2 at = engine::RectTransformUtility::WorldToScreenPoint(
            nullptr, {(c[0].x + c[2].x) / 2.f, (c[0].y + c[2].y) / 2.f, 0.f});
        run->engine.Click(at.x, at.y);
        run->engine.Step(3);
    }
    /// Clicks a button of the window on top.
    void ClickInWindow(const std::string& path) {
        IUIFrame* frame = ServicesInstance::UI()->ui();
        ASSERT_TRUE(frame->CurrentWindow().has_value());
        engine::GameObject* window = nullptr;
        for (auto* c : engine::GameObject::FindObjectsOfType<engine::Behaviour>())
            if (auto* s = dynamic_cast<IUIScreenController*>(c); s && s->ScreenId() == *frame->CurrentWindow())
                window = s->screenObject();
        ASSERT_NE(window, nullptr);
        engine::Transform* t = window->transform()->Find(path);
        ASSERT_NE(t, nullptr) << path;
        Click(t);
    }
    /// Steps until the splash panel of a scene switch is gone.
    bool SplashGone() {
        return run->StepUntil([] { return engine::GameObject::Find("SplashPanel(Clone)") == nullptr; }, 300);
    }
    /// The scripted player's tap (the tutors of the first levels let only their own tile through
    /// the pointer), then a frame.
    bool TapATile() {
        if (!run->StepUntil([] { return TapFirstAvailable(); }, 300)) return false;
        run->engine.Step();
        return true;
    }
    /// The map's play button, pressed through the pointer once no window stands over the map (a
    /// dialogue or popup over it takes the bottom panel away until it has gone).
    void PressPlay() {
        ASSERT_TRUE(run->StepUntil([&] { return run->Window().empty() && engine::GameObject::Find("Play"); }, 600))
            << run->Window();
        engine::GameObject* play = engine::GameObject::Find("Play");
        ASSERT_NE(play, nullptr);
        Click(play->transform());
    }
    std::vector<LiveopsEntity*> Records() {
        std::vector<LiveopsEntity*> out;
        for (LiveopsEntity* e : Contexts::sharedInstance().liveops().GetGroup(LiveopsMatcher::LevelStats()).GetEntities())
            out.push_back(e);
        return out;
    }
};

TEST_F(MusicAndHistoryTest, TheCoreTunePlaysOverTheSoundVolumeStopsWithTheMusicSwitchAndFadesIntoTheMapsTune) {
    ASSERT_TRUE(run->PlaysLevel(1));
    ASSERT_TRUE(SplashGone());
    // The splash hides and the core's tune fades in to the settings' maximum (0.6).
    ASSERT_TRUE(run->StepUntil([] { return GainOf("music_core_1") > 0.59f; }, 120)) << GainOf("music_core_1");
    EXPECT_LT(GainOf("music_meta_1"), 0.f) << "one tune at a time";

    // The pause popup's sound switch: the sounds go quiet, the music plays on.
    const engine::Vector2 gear = Core()->ButtonScreenPoint(-1);
    run->engine.Click(gear.x, gear.y);
    ASSERT_TRUE(run->StepUntil([&] { return run->Window() == "PauseCorePopup"; }, 120));
    run->engine.Step(40);
    ClickInWindow("Frame/SoundToggle");
    EXPECT_FLOAT_EQ(ServicesInstance::Audio()->SoundVolume(), 0.f);
    EXPECT_FLOAT_EQ(GainOf("music_core_1"), 0.6f) << "the sound volume never touches the music";
    // Sound on again, music off: the tune falls silent, the sounds go on.
    ClickInWindow("Frame/SoundToggle");
    ClickInWindow("Frame/MusicToggle");
    EXPECT_FLOAT_EQ(GainOf("music_core_1"), 0.f);
    ClickInWindow("Frame/CloseButton");
    ASSERT_TRUE(run->StepUntil([&] { return run->Window().empty(); }, 120));
    run->engine.Step(30);
    const int taps = Core()->SoundsPlayed("tile_tap");
    ASSERT_TRUE(TapATile());
    EXPECT_GT(Core()->SoundsPlayed("tile_tap"), taps);
    EXPECT_GT(LoudestSound(), 0.f) << "a tile's sounds play with the music off";
    EXPECT_FLOAT_EQ(GainOf("music_core_1"), 0.f);

    // Music on again, then the map: the core's tune fades out under the splash, the map's in.
    Contexts::sharedInstance().profile().ReplaceSettingsMusic(1.f);
    run->engine.Step(2);
    const float before = GainOf("music_core_1");
    EXPECT_FLOAT_EQ(before, 0.6f);
    ProfileContext& profile = Contexts::sharedInstance().profile();
    ServicesInstance::Application()->SwitchScene(profile.currentMetaScene().sceneName);
    run->engine.Step(8);
    const float fading = GainOf("music_core_1");
    EXPECT_GT(fading, 0.f);
    EXPECT_LT(fading, before) << "fading out while the splash comes in";
    ASSERT_TRUE(run->StepUntil([] { return GainOf("music_meta_1") > 0.59f; }, 300));
    EXPECT_LT(GainOf("music_core_1"), 0.f) << "the core's tune stopped";
}

TEST_F(MusicAndHistoryTest, AWinPlaysItsJingleAndALevelStartedTwiceKeepsOneRecordWithTwoTriesAndItsFirstOrder) {
    ASSERT_TRUE(run->PlaysLevel(1));
    ASSERT_TRUE(run->WinLevel());
    // The win's jingle: the music ducks to the jingle volume under it, then the copy goes.
    ASSERT_TRUE(run->StepUntil([] { return GainOf("jingle_win") > 0.f; }, 120));
    EXPECT_NEAR(GainOf("music_core_1"), 0.2f, 0.01f);
    EXPECT_NE(engine::GameObject::Find("WinJingle(Clone)"), nullptr);
    ASSERT_TRUE(run->StepUntil([] { return engine::GameObject::Find("WinJingle(Clone)") == nullptr; }, 300));
    ASSERT_TRUE(run->PlaysLevel(2));
    ASSERT_TRUE(SplashGone());
    LiveopsContext& liveops = Contexts::sharedInstance().liveops();
    EXPECT_EQ(AnalyticsHelpers::Global::GlobalLevelOrder(liveops), 1) << "one level won";
    LiveopsEntity* first = AnalyticsHelpers::LevelStats::GetLevelStats(liveops, "Levels", 1);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isLevelStopped());
    EXPECT_EQ(first->levelOrder().value, 0);
    LiveopsEntity* second = AnalyticsHelpers::LevelStats::GetLevelStats(liveops, "Levels", 2);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->isLevelStarted());
    EXPECT_EQ(second->levelOrder().value, 1);
    EXPECT_EQ(second->levelTryCount().value, 1);
    ASSERT_TRUE(TapATile());
    run->engine.Step(30);
    EXPECT_GT(second->levelUsages().movesDone, 0);

    // To the map and back to the same level.
    ServicesInstance::Application()->SwitchScene(Contexts::sharedInstance().profile().currentMetaScene().sceneName);
    ASSERT_TRUE(run->StepUntil([&] { return run->Scene() != "DevoVariz" && engine::GameObject::Find("Play"); }, 600));
    ASSERT_TRUE(SplashGone());
    PressPlay();
    ASSERT_TRUE(run->PlaysLevel(2));
    run->engine.Step(5);
    int records = 0;
    for (LiveopsEntity* e : Records())
        if (e->hasLevelInfo() && e->levelInfo().levelIndex == 2) ++records;
    EXPECT_EQ(records, 1);
    second = AnalyticsHelpers::LevelStats::GetLevelStats(liveops, "Levels", 2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->levelTryCount().value, 2);
    EXPECT_EQ(second->levelOrder().value, 1) << "kept from the first start";
    EXPECT_EQ(second->levelUsages().movesDone, 0) << "fresh usages";
    EXPECT_TRUE(second->isLevelStarted());
    EXPECT_EQ(AnalyticsHelpers::Global::GlobalLevelOrder(liveops), 1) << "leaving is no win";
}

TEST_F(MusicAndHistoryTest, PastThePacksEndPlayersWithDifferentHistoriesGetDifferentLevels) {
    std::vector<int> played;
    for (int wins : {3, 8}) {
        run.reset();
        const std::string folder = dataDir + "/" + std::to_string(wins);
        std::filesystem::create_directories(folder);
        run.emplace(folder);
        ASSERT_TRUE(run->PlaysLevel(1));
        ProfileContext& profile = Contexts::sharedInstance().profile();
        const int last = MaxLevelOf(*Game::Resources().packs, Game::Resources().settings);
        ASSERT_GT(last, 0);
        profile.currentEntity()->ReplacePermLevel(last + 1);
        LiveopsContext& liveops = Contexts::sharedInstance().liveops();
        liveops.analyticsEntity()->ReplaceLevelOrder(wins);
        ServicesInstance::Application()->SwitchScene(profile.currentMetaScene().sceneName);
        ASSERT_TRUE(run->StepUntil([&] { return run->Scene() != "DevoVariz" && engine::GameObject::Find("Play"); }, 600));
        ASSERT_TRUE(SplashGone());
        PressPlay();
        ASSERT_TRUE(run->StepUntil([&] { return run->Scene() == "DevoVariz" && CoreFieldLevel() > last; }, 900))
            << "scene " << run->Scene() << " level " << CoreFieldLevel() << " window " << run->Window();
        played.push_back(CoreFieldLevel());
        EXPECT_GE(played.back(), 2 * last) << "a pick from the repeating part";
    }
    EXPECT_NE(played[0], played[1]);
}

}  // namespace
}  // namespace qb::testing
