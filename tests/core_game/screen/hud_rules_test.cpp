// The core screen's rules without a scene: easing, stars bar, extra slot, the failed-menu
// queue and the field's power-up hooks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "board/framework/feature_queries.h"
#include "core/base/errors.h"
#include "core_game/anim/anim_func.h"
#include "core_game/hud/extra_slot.h"
#include "core_game/hud/stars_bar.h"
#include "core_game/powerups/power_ups_behaviour.h"
#include "core_game/screen/core_screen_flow.h"
#include "features/hint/hint_algorithm.h"
#include "tests/core_game/play_support.h"

namespace qb::testing {
namespace {

// Checks the parts behind the core screen with fixed numbers: easing curves, the stars bar, the
// order of failed-level popups, the power-up hooks of a field and the extra tray slot. Time moves
// only when a test steps the field or calls Update, so durations can be counted in frames of 1/60
// second. The curve, star and queue tests need no field, while the hook and slot tests play a
// small generated level, because their effects show in its tiles and tray. Where an effect changes
// the field, the expected tiles or colours are read before it is started.
TEST(AnimFuncTest, CurvesClampAndKeepTheirTwoOddCases) {
    using A = AnimFunc;
    struct Case {
        float (*fn)(float);
        float t, expected;
    };
    // NaN fails each ordered comparison, so a clamp can easily let it through; linear has to turn
    // it into 0.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The values follow from the formulas: easeInOutQuad at 0.25 is 2 * 0.0625 = 0.125,
    // easeInOutCubic at 0.75 is 1 - 4 * 0.25^3 = 0.9375, easeInOutQuint at 0.25 is 16 * 0.25^5 =
    // 0.015625. easeInExpo starts at 2^-10, not at 0.
    const Case cases[] = {
        {A::linear, -1.f, 0.f}, {A::linear, 2.f, 1.f}, {A::linear, nan, 0.f},
        {A::easeInOutQuad, 0.25f, 0.125f}, {A::easeInOutQuad, 0.75f, 0.875f},
        {A::easeInOutCubic, 0.75f, 0.9375f}, {A::easeOutQuart, 0.5f, 0.9375f},
        {A::easeInOutQuint, 0.25f, 0.015625f}, {A::easeOutQuint, 1.f, 1.f},
        {A::easeInExpo, 0.f, 0.0009765625f}, {A::easeInExpo, 1.f, 1.f},
        {A::easeOutElastic, 0.f, 0.f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(c.fn(c.t), c.expected) << c.t;
    EXPECT_NEAR(A::easeOutElastic(1.f), 1.f, 1e-3f);
    // The period is 0.8, not the usual 0.3: a quarter period past the shift peaks.
    EXPECT_FLOAT_EQ(A::easeOutElastic(0.4f), std::pow(2.f, -4.f) * std::sin(0.2f * 6.2831855f / 0.8f) + 1.f);
    // Both sides are the same call, so this holds when the value is not NaN and nothing is thrown.
    // Types 0 to 14 have a curve; 15 is the first that throws.
    for (int k = 0; k <= 14; ++k)
        EXPECT_EQ(A::ease(static_cast<A::EASETYPE>(k), 0.3f), A::ease(static_cast<A::EASETYPE>(k), 0.3f));
    EXPECT_FLOAT_EQ(A::ease(A::EASETYPE::easeInCubic, 0.5f), 0.125f);
    EXPECT_THROW(A::ease(static_cast<A::EASETYPE>(15), 0.5f), NotImplementedException);
}

TEST(AnimFuncTest, TimerCalcReportsTheEndOnceAndHoldsAtOne) {
    // The timer is changed in place by speed times frame time: 2 * 0.25 adds 0.5 a call, so the
    // second call reaches 1.
    float t = 0.f;
    EXPECT_FALSE(AnimFunc::timercalc(t, 2.f, 0.25f));
    EXPECT_FLOAT_EQ(t, 0.5f);
    EXPECT_TRUE(AnimFunc::timercalc(t, 2.f, 0.25f));  // lands exactly on 1
    EXPECT_EQ(t, 1.f);
    // A timer already at 1 reports false, so code that acts on true runs once and not on each
    // later frame.
    EXPECT_FALSE(AnimFunc::timercalc(t, 2.f, 0.25f));
    // 0.9 + 0.5 would be 1.4; the overshoot is cut to 1 and still counts as the end.
    float over = 0.9f;
    EXPECT_TRUE(AnimFunc::timercalc(over, 1.f, 0.5f));
    EXPECT_EQ(over, 1.f);
}

TEST(StarsBarTest, ThirdStarLightsAtTheRightIndent) {
    // N = 40 tiles at 10N, 15N, 20N: progress is score / 800.
    StarsBar bar;
    bar.InitScore(400.f, 600.f, 800.f);
    struct Case {
        int score, stars;
    };
    // The first two stars sit at their share of 800: 400 is 0.5 and 600 is 0.75. The third comes
    // at 720, which is 0.9, although InitScore was given 800 for it.
    for (Case c : {Case{0, 0}, {399, 0}, {400, 1}, {599, 1}, {600, 2}, {719, 2}, {720, 3}, {2000, 3}}) {
        // A copy for each score, so that stars reached in one row can't carry over to the next.
        StarsBar b = bar;
        b.SetProgress(static_cast<float>(c.score) / 800.f);
        EXPECT_EQ(b.HowManyStars(), c.stars) << c.score;
        EXPECT_EQ(b.GetRealStarCount(), c.stars) << c.score;
    }
    StarsBar small = bar;
    // A tiny progress is raised to a minimum fill of 0.035, and one above 1 is cut to 1.
    small.SetProgress(0.01f);
    EXPECT_FLOAT_EQ(small.fullness(), 0.035f);
    StarsBar full = bar;
    full.SetProgress(1.7f);
    EXPECT_FLOAT_EQ(full.fullness(), 1.f);
}

TEST(StarsBarTest, AStarLightsOnceAsTheShownFillPassesIt) {
    StarsBar bar;
    bar.InitScore(400.f, 600.f, 800.f);
    std::vector<int> lit, collected;
    bar.onStarLit = [&](int k) { lit.push_back(k); };
    bar.onStarCollected = [&](int n) { collected.push_back(n); };
    bar.SetProgress(0.6f);
    // 0.6 lies between the first star (0.5) and the second (0.75). Setting it again collects
    // nothing new, so the callback has run once.
    bar.SetProgress(0.6f);
    EXPECT_EQ(collected, (std::vector<int>{1}));
    // Four seconds of frames let the shown fill catch up with 0.6. Collecting happens in
    // SetProgress, lighting in Update as the fill passes the star.
    for (int i = 0; i < 240; ++i) bar.Update(1.f / 60.f);
    EXPECT_FLOAT_EQ(bar.curfullness(), 0.6f);
    // onStarLit gets the star's index, from 0, while onStarCollected above got a count, from 1.
    EXPECT_EQ(lit, (std::vector<int>{0}));
    EXPECT_TRUE(bar.starLit(0));
    EXPECT_FALSE(bar.starLit(1));
}

TEST(LevelFailedQueueTest, OffersComeInTheirFixedOrder) {
    struct Case {
        LevelFailedFacts facts;
        std::vector<std::string> expected;
    };
    LevelFailedFacts base;
    base.winStreakForGift = 3;
    auto with = [&](auto change) {
        LevelFailedFacts f = base;
        change(f);
        return f;
    };
    // LevelCleanupPopup comes first in each row. The heart warning needs a first move and no
    // immortality. A streak at or above the gift size adds the LoseWinstreak warning, as 3 of 3
    // does; a shorter one, as 2 of 3, the progress warning. A competition adds its warning only
    // with something collected on the level.
    const Case cases[] = {
        {with([](auto& f) { f.immortal = true; }), {"LevelCleanupPopup"}},
        {with([](auto& f) { f.firstMoveDone = true; }), {"LevelCleanupPopup", "LevelCleanupLoseHeart"}},
        {with([](auto& f) { f.immortal = true; f.firstMoveDone = true; }), {"LevelCleanupPopup"}},
        {with([](auto& f) { f.winStreak = 3; }), {"LevelCleanupPopup", "LevelCleanupLoseWinstreak"}},
        {with([](auto& f) { f.winStreak = 2; }), {"LevelCleanupPopup", "LevelCleanupLoseWinstreakProgress"}},
        {with([](auto& f) { f.hasShortCompetition = true; }), {"LevelCleanupPopup"}},
        // A gift size of 0 with no streak has nothing to warn about.
        {with([](auto& f) { f.winStreakForGift = 0; }), {"LevelCleanupPopup"}},
        {with([](auto& f) { f.winStreakForGift = 0; f.winStreak = 1; }), {"LevelCleanupPopup", "LevelCleanupLoseWinstreak"}},
        {with([](auto& f) {
             // All the reasons at once, which fixes the order: clean-up, heart, streak,
             // competition.
             f.firstMoveDone = true;
             f.winStreak = 5;
             f.hasShortCompetition = true;
             f.competitionCollectedOnLevel = 2;
         }),
         {"LevelCleanupPopup", "LevelCleanupLoseHeart", "LevelCleanupLoseWinstreak", "LevelCleanupLoseCompetitionProgress"}},
    };
    for (const Case& c : cases) EXPECT_EQ(BuildLevelFailedQueue(c.facts), c.expected);
}

/// A field on a small level, played until it accepts taps, with a few tiles in the tray.
class PowerUpHooksTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A pack other than the main one: no button is locked by level there.
        pack.packName = "Mini";
        pack.levels.push_back(GridLevel(4, 4, 2, 4));
        p = std::make_unique<PlayedField>(pack, 0, 3, "Mini");
        ASSERT_TRUE(p->StepUntilActive());
        ASSERT_TRUE(p->StepUntilReady());
    }
    Field& f() { return *p->field; }
    /// Until the field plays and the tray stands still.
    void Settle() {
        // The step limit keeps a field that never comes to rest from hanging the test; the
        // assertion then reports it.
        for (int i = 0; i < 600 && !(f().IsActive() && f().Tray().IsStaticAll()); ++i) p->Step();
        ASSERT_TRUE(f().IsActive() && f().Tray().IsStaticAll());
    }
    // Settles before the tap, so that the field takes it, and after it, so that the tile has
    // landed when the caller counts. A fatal assertion in here leaves only this helper, and the
    // calling test goes on.
    void TakeOne() {
        Settle();
        const int i = p->FirstAvailable();
        ASSERT_GE(i, 0);
        f().Tap(TapMove::OnTile(i));
        p->Step();
        Settle();
    }
    // Colours of the tiles still on the field, in index order, so that two lists differ when the
    // same colours sit on other tiles.
    std::vector<std::string> Colours() {
        std::vector<std::string> out;
        for (int i = 0; i < f().TileCount(); ++i)
            if (f().GetTile(i)->activeSelf()) out.push_back(f().GetTile(i)->Color());
        return out;
    }
    CodePack pack;
    std::unique_ptr<PlayedField> p;
};

TEST_F(PowerUpHooksTest, AnUnknownTypeChangesNothing) {
    const auto state = f().State();
    EXPECT_FALSE(f().PowerUpGo(4));
    EXPECT_FALSE(f().PowerUpGo(-1));
    EXPECT_EQ(f().State(), state);
    EXPECT_EQ(f().IsPowerUpPossible(7), Field::kNotPossible);
}

TEST_F(PowerUpHooksTest, TheHintSendsTheTilesTheAlgorithmOffers) {
    TakeOne();
    // Asked before the power-up runs: once the tiles have left, the algorithm would be looking at
    // another field.
    std::vector<ITile*> expected = HintAlgorithm::GetPotentialTiles(&f(), "").Enumerate();
    ASSERT_FALSE(expected.empty());
    EXPECT_NE(f().IsPowerUpPossible(2), Field::kNotPossible);
    f().WaitForPowerUp(2);
    EXPECT_EQ(f().State(), Field::FieldState::WaitForAction);
    EXPECT_TRUE(f().PowerUpGo(2));
    // The tiles leave the field within the PowerUpGo call itself; no step is run before these
    // checks.
    for (ITile* t : expected) EXPECT_FALSE(t->activeSelf());
    EXPECT_TRUE(f().Tray().HasTile(expected.front()->Model()));
}

TEST_F(PowerUpHooksTest, TheShuffleRedistributesColoursAmongTheSameTiles) {
    const std::vector<std::string> before = Colours();
    EXPECT_EQ(f().IsPowerUpPossible(1), f().FieldCenter());
    EXPECT_TRUE(f().PowerUpGo(1));
    EXPECT_EQ(f().State(), Field::FieldState::Locked);  // the reshuffle holds the field while tiles flip
    p->Step(120);
    EXPECT_EQ(f().State(), Field::FieldState::Active);
    std::vector<std::string> after = Colours();
    EXPECT_NE(after, before);
    // Sorting drops the positions, so equality here means that no colour was added or lost, while
    // the unsorted lists above had to differ.
    std::sort(after.begin(), after.end());
    std::vector<std::string> sorted = before;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(after, sorted);
}

TEST_F(PowerUpHooksTest, UndoGivesTheLastTileBackAndDropThreeEmptiesTheTray) {
    TakeOne();
    TakeOne();
    // The tray goes 2, 1 after the undo, 3 after two more tiles, and 0 once drop three has run.
    // The steps after each power-up let the tiles finish moving.
    EXPECT_EQ(f().Tray().DropTilesCount(), 2);
    EXPECT_NE(f().IsPowerUpPossible(0), Field::kNotPossible);
    EXPECT_TRUE(f().PowerUpGo(0));
    p->Step(90);
    EXPECT_EQ(f().Tray().DropTilesCount(), 1);
    TakeOne();
    TakeOne();
    EXPECT_EQ(f().IsPowerUpPossible(3), f().Tray().GetPositionForDrop3());
    EXPECT_TRUE(f().PowerUpGo(3));
    p->Step(120);
    EXPECT_EQ(f().Tray().DropTilesCount(), 0);
}

TEST_F(PowerUpHooksTest, AButtonFliesForPointFourSecondsThenTheFieldAppliesIt) {
    LocalPowerUps counts;
    PowerUps panel;
    PowerUp& hint = panel.button(2);
    hint.Setup(2, &f(), &panel, &counts, {0.f, -8.f, 0.f});
    hint.SetEnable(true);
    // A fresh LocalPowerUps starts with three of this type.
    EXPECT_EQ(hint.counterText(), "<cspace=-0.07em>3</cspace>");
    TakeOne();
    const std::vector<ITile*> expected = HintAlgorithm::GetPotentialTiles(&f(), "").Enumerate();
    hint.Tap();
    // The use is paid at the tap, 3 to 2, before the icon lands; the field waits for it meanwhile.
    EXPECT_EQ(counts.counts[2], 2);
    EXPECT_FALSE(panel.IsStaticAll());
    EXPECT_EQ(f().State(), Field::FieldState::WaitForAction);
    panel.button(1).Setup(1, &f(), &panel, &counts, {});
    panel.button(1).Tap();  // another icon is flying: ignored
    EXPECT_EQ(counts.counts[1], 3);
    int frames = 0;
    while (!panel.IsStaticAll() && frames < 100) {
        panel.Update(1.f / 60.f);
        ++frames;
    }
    // 24 frames of 1/60 second are the 0.4 seconds of the flight. The limit of 100 in the loop
    // only stops a flight that never ends.
    EXPECT_EQ(frames, 24);
    for (ITile* t : expected) EXPECT_FALSE(t->activeSelf());
    counts.counts[2] = 0;
    hint.SetPowerUpNumber();
    EXPECT_EQ(hint.counterText(), "<cspace=-0.07em>+</cspace>");
}

TEST(ExtraSlotTest, ABroughtSlotOpensTheEighthPlaceAfterOnePointTwoSeconds) {
    CodePack pack;
    pack.levels.push_back(GridLevel(3, 3, 1, 3));
    PlayedField p(pack, 0, 1);
    ASSERT_TRUE(p.StepUntilActive());
    DropFieldCollector& tray = p.field->Tray();
    struct Case {
        bool hasPowerUps, brought;
        int limit;
    };
    // A slot already brought opens by itself, one not brought stays shut at 7, and without any
    // power-up callbacks the place opens as well.
    for (Case c : {Case{true, true, 8}, Case{true, false, 7}, Case{false, false, 8}}) {
        // The tray is shared by the cases, so the limit that the last one may have raised goes
        // back to 7.
        tray.NumActiveTiles(7);
        ExtraSlot::PowerUps cb;
        cb.ExtraSlotAtStart = [&] { return c.brought; };
        cb.AttemptUseExtraSlot = [] { return true; };
        ExtraSlot slot;
        int offers = 0;
        slot.openOffer = [&](std::function<void(bool)>) { ++offers; };
        slot.Start(&tray, c.hasPowerUps ? &cb : nullptr);
        // 71 frames are 1.183 seconds, just short of 1.2; the two more below make 1.217 and cross
        // it.
        for (int i = 0; i < 71; ++i) slot.Update(1.f / 60.f);
        EXPECT_EQ(tray.NumActiveTiles(), 7);
        for (int i = 0; i < 2; ++i) slot.Update(1.f / 60.f);
        EXPECT_EQ(tray.NumActiveTiles(), c.limit);
        for (int i = 0; i < 10; ++i) slot.Update(1.f / 60.f);
        EXPECT_EQ(slot.destroyed(), c.limit == 8);
        // Only a slot that is still shut and has its callbacks answers a press with an offer, so
        // this is 1 in the second case and 0 in the others.
        slot.Pressed();
        EXPECT_EQ(offers, c.hasPowerUps && c.limit == 7 ? 1 : 0);
    }
}

TEST(ExtraSlotTest, AnOfferActivatesOnlyWhenTaken) {
    CodePack pack;
    pack.levels.push_back(GridLevel(3, 3, 1, 3));
    PlayedField p(pack, 0, 1);
    DropFieldCollector& tray = p.field->Tray();
    ExtraSlot::PowerUps cb;
    cb.ExtraSlotAtStart = [] { return false; };
    cb.AttemptUseExtraSlot = [] { return true; };
    ExtraSlot slot;
    std::function<void(bool)> answer;
    // Keeps the answer function instead of calling it, so the test decides when and how the player
    // replies.
    slot.openOffer = [&](std::function<void(bool)> a) { answer = std::move(a); };
    slot.Start(&tray, &cb);
    slot.Pressed();
    ASSERT_TRUE(answer);
    answer(false);
    EXPECT_EQ(tray.NumActiveTiles(), 7);
    EXPECT_EQ(slot.phase(), -1.f);
    // A refusal leaves the slot usable: pressing again makes a new offer. Taking it raises the
    // limit to 8 at once, with no Update, and moves the phase from -1 to 0.
    slot.Pressed();
    answer(true);
    EXPECT_EQ(tray.NumActiveTiles(), 8);
    EXPECT_EQ(slot.phase(), 0.f);
}

}  // namespace
}  // namespace qb::testing
