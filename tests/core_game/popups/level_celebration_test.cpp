// The level-win celebration as a player sees it: the won stars are paid at once and wait on
// plates that fly in once the mascot has gone down, then drop into the top bar; input stays
// blocked and the continue button hidden until the mini game is up. Mascot only: nothing is
// paid and the panel goes by itself.
#include <gtest/gtest.h>

#include "platform/engine/skeleton/skeleton_animation.h"
#include "platform/skeleton/skeleton.h"

#include <string>
#include <vector>

#include "core_game/popups/core_popups.h"
#include "economy/rewards/reward_systems.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/profile/ProfileMatcher.h"
#include "model/root/Contexts.h"
#include "platform/engine/assets.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/engine/ui/event_system.h"
#include "platform/l10n/l10n.h"
#include "tests/core_game/popups/popup_test_bed.h"
#include "tests/support/output_dir.h"
#include "platform/engine/audio.h"
#include "platform/engine/render/text.h"
#include "ui/goods/reward_plate.h"

#include <map>

namespace qb::testing {
namespace {

// Runs the panel and the reward system side by side on one profile. A test creates reward entities
// with LevelRewards, shows the panel with Open and moves time with Run; bed.Step() alone would
// leave the reward system standing still.
class LevelCelebrationTest : public ::testing::Test {
protected:
    void SetUp() override {
        Contexts::sharedInstance(std::make_unique<Contexts>());
        contexts = &Contexts::sharedInstance();
        current = contexts->profile().CreateEntity();
        current->isCurrent(true);
        current->AddPermLevel(20);
        // The balance the later checks count from: 5 plus three won stars gives 8, and it must
        // still be 5 when the mascot comes alone.
        current->AddStars(5);
        reward = std::make_unique<RewardSystem>(*contexts);
        reward->Activate();
        RegisterCoreScreens(ScreenFactoryRegistry::Default());
        ui = BuildGameUI(bed);
        ASSERT_NE(ui, nullptr);
        engine::GameObject* events = engine::GameObject::Create("EventSystem");
        events->AddComponent<engine::EventSystem>();
        events->AddComponent<engine::StandaloneInputModule>();
        auto en = engine::AssetStore::Current().LoadText("i18n/en.json");
        ASSERT_NE(en, nullptr);
        UseEnglish(strings, en->text());
    }
    void TearDown() override { ui::Strings(nullptr); }
    /// One star per reward entity, as a won level leaves them, and a battle-pass key.
    void LevelRewards(int stars, bool key) {
        for (int i = 0; i < stars; ++i) {
            ProfileEntity* e = contexts->profile().CreateEntity();
            e->isLevelReward(true);
            e->AddStars(1);
        }
        // The key's entity is created after the stars', and the test with a key expects its plate
        // at the last index.
        if (key) {
            ProfileEntity* e = contexts->profile().CreateEntity();
            e->isLevelReward(true);
            e->AddBattlePassKey(1);
        }
    }
    // Returns null if the panel doesn't open as a UILevelCelebrationController, so callers assert
    // on the result. The stars property stays 3 whatever LevelRewards created: a test with two
    // reward entities gets two plates.
    UILevelCelebrationController* Open(bool catOnly) {
        auto props = std::make_shared<UICelebrationProperties>();
        props->stars = 3;
        props->score = 900;
        props->showCatOnly = catOnly;
        props->profile = &contexts->profile();
        props->onClose = [this] { ++closed; };
        return dynamic_cast<UILevelCelebrationController*>(ui->ShowPanel("LevelCelebrationPopup", props));
    }
    // Turns seconds into frames at 60 a second and drops the fraction, so Run(1.5f) is 90 frames
    // and Run(1.f / 60.f) a single one. In each frame the panel steps first, then the reward
    // system executes and cleans up.
    void Run(float seconds) {
        for (int k = 0; k < static_cast<int>(seconds * 60.f); ++k) {
            bed.Step();
            reward->Execute();
            reward->Cleanup();
        }
    }
    // A path that isn't found counts as inactive, just like an object that is switched off.
    bool Active(IUIScreenController* c, const std::string& path) {
        engine::Transform* t = c->screenObject()->transform()->Find(path);
        return t && t->gameObject()->activeInHierarchy();
    }

    Contexts* contexts = nullptr;
    ProfileEntity* current = nullptr;
    std::unique_ptr<RewardSystem> reward;
    UITestBed bed;
    UIFrame* ui = nullptr;
    l10n::Localization strings;
    int closed = 0;
};

TEST(LevelCelebrationLayoutTest, PlatesStandInRowsOfOneAndTwoCentredOnTheHolder) {
    const float w = 100.f;
    struct Case {
        int plates, stars;
        std::vector<engine::Vector2> at;
    };
    // The expected points go row by row from the highest y down. Rows are w apart and centred on
    // zero, and a pair stands at -w and w. Four plates with three stars make rows of one, two and
    // one at y = 100, 0 and -100, the last plate being the one that is no star.
    const Case cases[] = {
        {1, 1, {{0.f, 0.f}}},
        {2, 2, {{-w, 0.f}, {w, 0.f}}},
        {3, 3, {{0.f, w / 2.f}, {-w, -w / 2.f}, {w, -w / 2.f}}},
        {3, 2, {{-w, w / 2.f}, {w, w / 2.f}, {0.f, -w / 2.f}}},
        // A row of two only when two are left.
        {2, 1, {{0.f, w / 2.f}, {0.f, -w / 2.f}}},
        {4, 3, {{0.f, w}, {-w, 0.f}, {w, 0.f}, {0.f, -w}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.plates) + " plates, " + std::to_string(c.stars) + " stars");
        const std::vector<engine::Vector2> at = UILevelCelebrationController::PlateLayout(c.plates, c.stars, w);
        // The sizes must match before the loop, which indexes the expected points with the same i.
        ASSERT_EQ(at.size(), c.at.size());
        for (std::size_t i = 0; i < at.size(); ++i) {
            EXPECT_FLOAT_EQ(at[i].x, c.at[i].x) << i;
            EXPECT_FLOAT_EQ(at[i].y, c.at[i].y) << i;
        }
    }
}

TEST_F(LevelCelebrationTest, TheStarsArePaidAtOnceAndFlyFromTheirPlatesBeforeTheMiniGame) {
    LevelRewards(3, true);
    UILevelCelebrationController* w = Open(false);
    ASSERT_NE(w, nullptr);
    Run(0.1f);
    // The 5 stars from SetUp plus three entities of one star each.
    EXPECT_EQ(current->stars().amount, 8) << "paid with the panel's opening";
    EXPECT_EQ(contexts->profile().GetGroup(ProfileMatcher::LevelReward()).count(), 0);
    // A copy of the pointers, read again after the flight, so the plates have to outlive their
    // landing.
    const std::vector<RewardPlate*> plates = w->plates();
    ASSERT_EQ(plates.size(), 4u) << "three stars and the key";
    EXPECT_EQ(plates[0]->_icon->text(), "⭐");
    EXPECT_EQ(plates[3]->_icon->text(), "🔑") << "the key comes last, with its own picture";
    EXPECT_TRUE(w->blocked());
    EXPECT_FALSE(Active(w, "Frame/ContinueButton"));

    Run(1.5f);
    EXPECT_TRUE(Active(w, "Frame/Cat")) << "the mascot is up";
    auto* mascot = w->screenObject()->transform()->Find("Frame/Cat/Figure");
    ASSERT_NE(mascot, nullptr) << "the mascot is its skeletal figure";
    auto* moves = mascot->gameObject()->GetComponent<engine::SkeletonAnimation>();
    ASSERT_NE(moves, nullptr);
    ASSERT_NE(moves->AnimationState().GetCurrent(0), nullptr);
    const std::string move = moves->AnimationState().GetCurrent(0)->animation().name;
    // rfind with position 0 matches at the very start alone, so this accepts each animation whose
    // name begins with "in_happy".
    EXPECT_TRUE(move == "win" || move.rfind("in_happy", 0) == 0) << "cheering, not " << move;
    EXPECT_TRUE(Active(w, "Frame/Stars"));
    ClickOn(bed, w, "Frame/Field");  // taps go nowhere while the intro runs
    EXPECT_FALSE(w->miniGameStarted());

    Run(3.2f);
    EXPECT_FALSE(Active(w, "Frame/Cat")) << "gone down again";
    EXPECT_TRUE(Active(w, "Frame/Caption"));
    EXPECT_TRUE(ui->IsPanelOpen("TopPanel", true)) << "the goods bar takes the stars";
    for (RewardPlate* p : plates) EXPECT_FLOAT_EQ(p->transform()->localScale().x, 1.f) << "landed";

    // Waits frame by frame, for at most 360 frames, instead of a fixed time. The loop stops on the
    // frame the game starts, so the next checks see the input unblocked at that moment and not
    // some time later.
    for (int i = 0; i < 60 * 6 && !w->miniGameStarted(); ++i) Run(1.f / 60.f);
    ASSERT_TRUE(w->miniGameStarted());
    EXPECT_FALSE(w->blocked());
    Run(1.5f);
    EXPECT_TRUE(Active(w, "Frame/ContinueButton")) << "once the field is up";
    EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, ScreensDir() + "level_celebration_rewards.png"));
    EXPECT_EQ(closed, 0);
}

TEST_F(LevelCelebrationTest, ThePlatesLandOnTheirShadowsToTheSoundsOfTheLevelWinSettings) {
    using Sound = LevelWinUISettingsSO::ILevelWinUISounds;
    LevelWinUISettingsSO& settings = LevelWinSettings();
    // The settings are shared and outlive this fixture, so the shipped sounds are kept here and
    // put back once the frames have run.
    const auto shipped = settings._soundSettings;
    // Other clips than the shipped ones, so that only the settings can have named them.
    settings._soundSettings = {{Sound::StaFly, {"chest_fly", 0.5f}}, {Sound::RewardTextShow, {"chest_open", 0.25f}}};
    LevelRewards(2, false);
    UILevelCelebrationController* w = Open(false);
    ASSERT_NE(w, nullptr);
    std::map<std::string, float> heard;
    float shadowDarkest = 0.f;
    bool shadowCloser = false;
    for (int f = 0; f < 60 * 5; ++f) {
        Run(1.f / 60.f);
        // Keeps the loudest gain seen for each clip. A clip enters the map when it is found
        // playing at the end of a frame, so one that never played has no entry.
        for (const auto& v : engine::AudioSystem::Current().ActiveVoices()) heard[v.clip] = std::max(heard[v.clip], v.gain);
        // There is no shadow until its plate exists, so the first frames may skip this block.
        if (engine::RectTransform* shadow = w->plateShadow(0)) {
            const float a = shadow->gameObject()->GetComponent<engine::Text>()->color().a;
            shadowDarkest = std::max(shadowDarkest, a);
            // All three must hold in the same frame: the shadow is visible, has shrunk below 1.2
            // and has risen above -60. A shadow that came near after fading out would not count.
            if (a > 0.f && shadow->localScale().x < 1.2f && shadow->anchoredPosition().y > -60.f) shadowCloser = true;
        }
    }
    // Restored before the checks, so an ASSERT that fails below can't leave the replaced clips to
    // later tests.
    settings._soundSettings = shipped;
    EXPECT_GT(heard["chest_fly"], 0.f) << "a plate starts flying";
    EXPECT_GT(heard["chest_open"], 0.f) << "the reward caption";
    // Absence is tested with count, because operator[] would add the clip with a gain of 0.
    EXPECT_EQ(heard.count("star_fly"), 0u) << "no clip the settings do not name";
    EXPECT_EQ(heard.count("reward_text"), 0u);
    EXPECT_EQ(heard.count("star_land"), 0u) << "a kind the settings lack plays nothing";
    // The caption is set to 0.25 and the flight to 0.5, so the loudest gains must keep that order.
    EXPECT_LE(heard["chest_open"], heard["chest_fly"]) << "each at its own volume";
    ASSERT_EQ(w->plates().size(), 2u);
    for (int i = 0; i < 2; ++i) {
        engine::RectTransform* shadow = w->plateShadow(i);
        ASSERT_NE(shadow, nullptr) << i;
        EXPECT_EQ(shadow->parent(), w->plates()[i]->transform()) << "under its plate, " << i;
        EXPECT_EQ(shadow->GetSiblingIndex(), 0) << "drawn first, behind the plate's own picture";
        EXPECT_EQ(shadow->gameObject()->GetComponent<engine::Text>()->text(), "⭐") << "the icon's own shape";
        EXPECT_FLOAT_EQ(shadow->gameObject()->GetComponent<engine::Text>()->color().a, 0.f) << "gone once landed, " << i;
        EXPECT_NEAR(shadow->localScale().x, 0.8f, 1e-4f);
    }
    EXPECT_GT(shadowDarkest, 0.2f) << "dark while the plate comes down";
    EXPECT_TRUE(shadowCloser) << "closing in under the plate";
    int sources = 0;
    // Adds 1 for each source that still has a clip; sources without one aren't counted.
    for (auto* source : w->screenObject()->GetComponents<engine::AudioSource>()) sources += source->clip() != nullptr;
    EXPECT_EQ(sources, 0) << "each settings sound's own source goes once it has played";
}

TEST_F(LevelCelebrationTest, MascotOnlyPaysNothingAndGoesByItselfOnceTheMascotIsDown) {
    LevelRewards(2, false);
    UILevelCelebrationController* w = Open(true);
    ASSERT_NE(w, nullptr);
    Run(1.f);
    EXPECT_TRUE(Active(w, "Frame/Cat"));
    EXPECT_FALSE(Active(w, "Frame/Stars"));
    EXPECT_TRUE(w->plates().empty());
    // Starts after a second has already passed, so the panel has had 1.5 seconds more than
    // kCatOnlySeconds in which to leave.
    Run(UILevelCelebrationController::kCatOnlySeconds + 0.5f);
    EXPECT_FALSE(ui->IsPanelOpen("LevelCelebrationPopup", true));
    EXPECT_EQ(closed, 1);
    // Nothing was added to the 5 stars, and both reward entities are still there, though the
    // reward system ran in every frame.
    EXPECT_EQ(current->stars().amount, 5);
    EXPECT_EQ(contexts->profile().GetGroup(ProfileMatcher::LevelReward()).count(), 2) << "they wait for a later payment";
}

TEST_F(LevelCelebrationTest, ScreenshotsOfTheIntroAndTheFlyingPlates) {
    LevelRewards(3, false);
    UILevelCelebrationController* w = Open(false);
    ASSERT_NE(w, nullptr);
    // The pictures are taken 1.2 and 3.75 seconds after opening, so a change in the intro's timing
    // changes what they show.
    Run(1.2f);
    EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, ScreensDir() + "level_celebration_intro.png"));
    Run(2.55f);
    EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, ScreensDir() + "level_celebration_plates.png"));
}

}  // namespace
}  // namespace qb::testing
