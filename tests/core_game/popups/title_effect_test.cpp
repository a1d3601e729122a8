// The texts that come in letter by letter: the level-start popup's "Level N" drops in every
// time it opens, the level-win title pops up along its arc and then waves, and the amount on
// each reward plate bounces as the plate lands.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "core_game/popups/core_popups.h"
#include "core_game/popups/level_popups.h"
#include "economy/rewards/reward_systems.h"
#include "core/random/rand.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "platform/engine/assets.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/graphic.h"
#include "platform/l10n/l10n.h"
#include "tests/core_game/popups/popup_test_bed.h"
#include "tests/support/output_dir.h"
#include "ui/goods/reward_plate.h"
#include "ui/widgets/text_effect.h"

namespace qb::testing {
namespace {

// Opens the real popups and samples their letter animations frame by frame. `Run` drives the UI
// and the reward system together, and the helpers read the per-character records of a
// `TextEffect`: no records means the effect has not played yet, and full alpha on all of them
// means the text has arrived.
class TitleEffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        Contexts::sharedInstance(std::make_unique<Contexts>());
        contexts = &Contexts::sharedInstance();
        current = contexts->profile().CreateEntity();
        current->isCurrent(true);
        // The level shown in the start popup's title; the test there expects "Level 12" and its
        // seven visible characters.
        current->AddPermLevel(12);
        // A fixed seed makes random choices repeat from run to run.
        Rand::InitState(3);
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
    // Turns seconds into whole frames at 60 per second, rounding to the nearest: 0.1 s gives 6
    // frames and 1/60 s gives 1. The reward system is executed and cleaned up after each UI step;
    // calling `bed.Run` directly would leave it standing still.
    void Run(float seconds) {
        for (int k = 0; k < static_cast<int>(seconds * 60.f + 0.5f); ++k) {
            bed.Step();
            reward->Execute();
            reward->Cleanup();
        }
    }
    // Gives null both when the title object is missing and when it carries no effect, so callers
    // assert on the result before using it.
    static TextEffect* Title(IUIScreenController* c) {
        engine::Transform* t = c->screenObject()->transform()->Find("Frame/TitleBand/Title");
        return t ? t->gameObject()->GetComponent<TextEffect>() : nullptr;
    }
    // Without a canvas group nothing dims the text, so that counts as fully visible.
    static float GroupAlpha(TextEffect* e) {
        auto* g = e->GetComponent<engine::CanvasGroup>();
        return g ? g->alpha() : 1.f;
    }
    /// How many characters are fully shown.
    static int Opaque(TextEffect* e) {
        // An effect that has not played has no records and counts as zero characters shown. Record
        // alpha runs up to 255, unlike the 0 to 1 of the canvas group.
        if (!e->Animations()) return 0;
        return static_cast<int>(std::count_if(e->Animations()->begin(), e->Animations()->end(),
                                              [](const TE_CharacterAnimation& r) { return r.alpha >= 255.f; }));
    }
    // Checks only that the picture could be written; the image is for looking at and is compared
    // with nothing.
    void Shot(const std::string& name) {
        EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, ScreensDir() + name)) << name;
    }

    Contexts* contexts = nullptr;
    ProfileEntity* current = nullptr;
    std::unique_ptr<RewardSystem> reward;
    UITestBed bed;
    UIFrame* ui = nullptr;
    l10n::Localization strings;
};

// The second round proves that the effect starts over on reopening instead of staying at its
// finished state.
TEST_F(TitleEffectTest, TheLevelStartTitleDropsInLetterByLetterEachTimeThePopupOpens) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        IUIWindowController* w = ui->OpenWindow("LevelStartPopup", std::make_shared<UILevelStartPopupWindowProperties>());
        ASSERT_NE(w, nullptr);
        TextEffect* title = Title(w);
        ASSERT_NE(title, nullptr);
        ASSERT_NE(title->_textEffectSO, nullptr) << "the game's effect is found";
        // Read before any frame has run. Were the group visible here, the finished title would
        // flash up before its letters start to drop.
        EXPECT_FLOAT_EQ(GroupAlpha(title), 0.f) << "hidden until its first animated frame";
        Run(0.1f);
        EXPECT_EQ(title->textComponent()->text(), "Level 12");
        ASSERT_NE(title->Animations(), nullptr);
        // L, e, v, e, l, 1 and 2 make seven; the space gets no record.
        EXPECT_EQ(title->Animations()->size(), 7u) << "one record per letter and digit";
        EXPECT_FLOAT_EQ(GroupAlpha(title), 1.f);
        EXPECT_LT(Opaque(title), 7) << "some letters are still coming";
        if (round == 0) Shot("level_start_title_dropping.png");
        // Together with the earlier 0.1 s this makes 54 frames, by which time each letter must be
        // opaque and back at its normal scale.
        Run(0.8f);
        EXPECT_EQ(Opaque(title), 7);
        for (const TE_CharacterAnimation& r : *title->Animations()) EXPECT_FLOAT_EQ(r.scale.x, 1.f);
        ClickOn(bed, w, "Frame/CloseButton");
        // The close has to finish before the next round, which opens the same popup again.
        Run(0.6f);
        ASSERT_FALSE(ui->CurrentWindow()) << "closed by its close button";
    }
}

TEST_F(TitleEffectTest, TheWinTitlePopsAlongItsArcWhenTheCelebrationIsIn) {
    auto props = std::make_shared<UICelebrationProperties>();
    props->stars = 3;
    props->score = 900;
    props->profile = &contexts->profile();
    auto* w = dynamic_cast<UILevelCelebrationController*>(ui->ShowPanel("LevelCelebrationPopup", props));
    ASSERT_NE(w, nullptr);
    TextEffect* title = Title(w);
    ASSERT_NE(title, nullptr);
    ASSERT_NE(title->_textEffectSO, nullptr);
    // The title starts only once the panel has come in, so this waits for the first records
    // instead of a fixed time. The limit of 120 frames, two seconds, keeps a title that never
    // plays from hanging the test.
    for (int i = 0; i < 120 && !title->Animations(); ++i) Run(1.f / 60.f);
    ASSERT_NE(title->Animations(), nullptr) << "plays once the panel is in";
    const std::size_t letters = title->Animations()->size();
    EXPECT_EQ(static_cast<int>(letters), title->CharacterCount()) << title->textComponent()->text();
    // Counted from the start of the effect, so the sample falls while letters are still appearing.
    Run(0.2f);
    EXPECT_LT(Opaque(title), static_cast<int>(letters)) << "the last letters are still on their way";
    Shot("level_win_title_popping.png");
    Run(1.2f);
    EXPECT_EQ(Opaque(title), static_cast<int>(letters));
    // All letters are opaque by now, so a tween still running on the title is the wave and not the
    // entrance.
    EXPECT_TRUE(tween::Tweens::IsTweening(title)) << "the letters go on waving";
    Run(0.5f);
    Shot("level_win_title_waving.png");
}

TEST_F(TitleEffectTest, EachRewardPlatesAmountBouncesAsThePlateLands) {
    for (int i = 0; i < 2; ++i) {
        // Each entity flagged as a level reward becomes one plate, hence the two plates expected
        // below.
        ProfileEntity* e = contexts->profile().CreateEntity();
        e->isLevelReward(true);
        e->AddStars(1);
    }
    auto props = std::make_shared<UICelebrationProperties>();
    props->stars = 2;
    props->profile = &contexts->profile();
    auto* w = dynamic_cast<UILevelCelebrationController*>(ui->ShowPanel("LevelCelebrationPopup", props));
    ASSERT_NE(w, nullptr);
    // Time enough for the plates to exist but not to fly, so their amounts must have no records
    // yet.
    Run(0.1f);
    ASSERT_EQ(w->plates().size(), 2u);
    std::vector<TextEffect*> amounts;
    for (RewardPlate* p : w->plates()) {
        engine::Transform* t = p->transform()->Find("Amount");
        ASSERT_NE(t, nullptr);
        amounts.push_back(t->gameObject()->GetComponent<TextEffect>());
        ASSERT_NE(amounts.back(), nullptr);
        EXPECT_EQ(amounts.back()->Animations(), nullptr) << "still before the plates fly";
    }
    std::vector<float> highest(2, 0.f);
    // Up to six seconds, sampled after each single frame, because the hop is brief and its peak
    // would be lost between longer runs.
    for (int frame = 0; frame < 60 * 6; ++frame) {
        Run(1.f / 60.f);
        for (std::size_t i = 0; i < amounts.size(); ++i)
            if (amounts[i]->Animations())
                for (const TE_CharacterAnimation& r : *amounts[i]->Animations()) highest[i] = std::max(highest[i], r.position.y);
    }
    for (std::size_t i = 0; i < amounts.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(amounts[i]->Animations(), nullptr) << "played when the plate landed";
        // The peak alone shows that the text moved; the checks after it show that each character
        // settled again at height 0 and scale 1.
        EXPECT_GT(highest[i], 10.f) << "hopped up";
        for (const TE_CharacterAnimation& r : *amounts[i]->Animations()) {
            EXPECT_NEAR(r.position.y, 0.f, 1e-4f) << "and came back down";
            EXPECT_NEAR(r.scale.x, 1.f, 1e-4f);
        }
    }
}

}  // namespace
}  // namespace qb::testing
