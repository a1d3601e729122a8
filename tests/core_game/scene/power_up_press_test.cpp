// The power-up buttons under the finger: a press squeezes the button and holds it, and only a
// release on it uses the power-up. A press the board does not take (a window over it, an empty
// tap zone, beside what a tutor points at) or one on a disabled button starts nothing, and is
// not kept for later either.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core_game/field/field.h"
#include "core_game/powerups/power_ups_behaviour.h"
#include "core_game/scene/devovariz_scene.h"
#include "core_game/settings/devovariz_settings.h"
#include "core_game/tutorial/tutorials.h"
#include "levels/packs/level_pack.h"
#include "platform/engine/game_object.h"
#include "platform/engine/testing/headless_fixture.h"
#include "platform/tween/tween.h"
#include "ui/widgets/control_widgets.h"

namespace qb::testing {
namespace {

constexpr int kShuffle = 1;
constexpr int kUndo = 0;

class PowerUpPressTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(packs, nullptr);
        DevoVarizSceneOptions o;
        o.packs = packs.get();
        o.settings = &settings;
        o.levelIndex = 25;
        o.seed = 2024;
        d = BuildDevoVarizScene(o);
        ASSERT_NE(d, nullptr);
        ASSERT_TRUE(StepUntil([&] { return d->field() && d->field()->IsActive() && d->field()->Tray().IsStaticAll(); }));
        fx.Step(60);  // the panel has come in
        counts = dynamic_cast<LocalPowerUps*>(d->powerUpsSource());
        ASSERT_NE(counts, nullptr);
    }
    void TearDown() override {
        DevoVarizBehaviour::Paused = false;
        tween::Tweens::KillAll();
    }
    template <class F>
    bool StepUntil(F done, int frames = 1200) {
        for (int i = 0; i < frames && !done(); ++i) fx.Step();
        return done();
    }
    engine::GameObject* Button(int type) const { return d->hud().ButtonObject(type); }
    MyButton* Press(int type) const { return Button(type)->GetComponent<MyButton>(); }
    float Scale(int type) const { return Button(type)->transform()->localScale().x; }
    /// Whether the power-up was used: one spent and its icon on its way.
    bool Used(int type, int before) const { return counts->GetNumber(type) == before - 1; }

    std::unique_ptr<LevelPacksSO> packs = LevelPacksSO::LoadDefault();
    DevoVarizSettingsSO settings;
    engine::HeadlessFixture fx;
    DevoVarizBehaviour* d = nullptr;
    LocalPowerUps* counts = nullptr;
};

TEST_F(PowerUpPressTest, HeldTheButtonSqueezesAndOnlyAReleaseOnItUsesThePowerUp) {
    ASSERT_NE(Press(kShuffle), nullptr) << "the button is a sprite button";
    const float rest = Scale(kShuffle);
    const int before = counts->GetNumber(kShuffle);
    const engine::Vector2 at = d->ButtonScreenPoint(kShuffle);
    const engine::Vector2 gap = d->ButtonScreenPoint(kShuffle + 1);
    const engine::Vector2 off{(at.x + gap.x) / 2.f, at.y};  // between two buttons

    fx.MouseDown(at.x, at.y);
    fx.Step(30);
    EXPECT_NEAR(Scale(kShuffle), rest * 0.94f, 1e-4f) << "squeezed under the finger";
    EXPECT_EQ(counts->GetNumber(kShuffle), before) << "a press alone uses nothing";
    EXPECT_TRUE(d->powerUps().IsStaticAll());

    // Let go beside it: it bounces back and nothing is used.
    fx.MouseMove(off.x, off.y);
    fx.MouseUp(off.x, off.y);
    fx.Step(30);
    EXPECT_EQ(counts->GetNumber(kShuffle), before) << "released off the button";
    EXPECT_TRUE(d->powerUps().IsStaticAll());
    EXPECT_FLOAT_EQ(Scale(kShuffle), rest) << "back to its size";

    // Pressed and released on it: the shuffle flies.
    fx.Click(at.x, at.y);
    bool flew = false;
    EXPECT_TRUE(StepUntil([&] {
        flew = flew || !d->powerUps().IsStaticAll();
        return Used(kShuffle, before);
    }, 60));
    EXPECT_TRUE(StepUntil([&] { return flew && d->powerUps().IsStaticAll(); }, 300)) << "its icon flew";
    fx.Step(30);
    EXPECT_FLOAT_EQ(Scale(kShuffle), rest) << "the bounce ends at its size";
}

TEST_F(PowerUpPressTest, APressTheBoardDoesNotTakeStartsNothing) {
    struct Case {
        const char* what;
        void (*refuse)(DevoVarizBehaviour&);
        void (*allow)(DevoVarizBehaviour&);
    };
    const Case cases[] = {
        {"a window holds the board", [](DevoVarizBehaviour&) { DevoVarizBehaviour::Paused = true; },
         [](DevoVarizBehaviour&) { DevoVarizBehaviour::Paused = false; }},
        {"the tap zone is empty", [](DevoVarizBehaviour& s) { s.field()->tapZone().ModifyTapZone(TapZone::Zone::Void); },
         [](DevoVarizBehaviour& s) { s.field()->tapZone().ModifyTapZone(TapZone::Zone::FullScreen); }},
    };
    const engine::Vector2 at = d->ButtonScreenPoint(kShuffle);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = counts->GetNumber(kShuffle);
        c.refuse(*d);
        fx.MouseDown(at.x, at.y);
        fx.Step(10);
        EXPECT_FLOAT_EQ(Press(kShuffle)->animationTime(), -1.f) << "no squeeze";
        fx.MouseUp(at.x, at.y);
        fx.Step(30);
        c.allow(*d);
        fx.Step(30);
        EXPECT_EQ(counts->GetNumber(kShuffle), before) << "nothing used, then or later";
        // The board free again, the same press uses it.
        fx.Click(at.x, at.y);
        EXPECT_TRUE(StepUntil([&] { return Used(kShuffle, before); }, 60));
        ASSERT_TRUE(StepUntil([&] { return d->powerUps().IsStaticAll() && d->field()->IsActive() && d->field()->Tray().IsStaticAll(); }));
        fx.Step(30);
    }
}

// Level 5's tutor points at the hint button and holds the board: a press on the shuffle beside it
// is refused, the press on the hint goes through.
TEST(PowerUpTutorPressTest, WhileATutorPointsAtOneButtonAnotherTakesNoPress) {
    std::unique_ptr<LevelPacksSO> packs = LevelPacksSO::LoadDefault();
    ASSERT_NE(packs, nullptr);
    DevoVarizSettingsSO settings;
    engine::HeadlessFixture fx;
    DevoVarizSceneOptions o;
    o.packs = packs.get();
    o.settings = &settings;
    o.levelIndex = 5;
    o.seed = 2024;
    DevoVarizBehaviour* d = BuildDevoVarizScene(o);
    ASSERT_NE(d, nullptr);
    auto tutor = [&]() -> Tutorial* { return d->tutorials() ? d->tutorials()->ShownTutor() : nullptr; };
    for (int i = 0; i < 1800 && !(tutor() && tutor()->fullyShown()); ++i) fx.Step();
    ASSERT_TRUE(tutor() && tutor()->fullyShown() && tutor()->holdsBoard);
    auto* counts = dynamic_cast<LocalPowerUps*>(d->powerUpsSource());
    ASSERT_NE(counts, nullptr);
    const int shuffles = counts->GetNumber(kShuffle), hints = counts->GetNumber(2);
    const engine::Vector2 shuffle = d->ButtonScreenPoint(kShuffle), hint = d->ButtonScreenPoint(2);
    fx.Click(shuffle.x, shuffle.y);
    fx.Step(30);
    EXPECT_EQ(counts->GetNumber(kShuffle), shuffles);
    EXPECT_FLOAT_EQ(d->hud().ButtonObject(kShuffle)->GetComponent<MyButton>()->animationTime(), -1.f) << "no squeeze";
    fx.Click(hint.x, hint.y);
    for (int i = 0; i < 60 && counts->GetNumber(2) == hints; ++i) fx.Step();
    EXPECT_EQ(counts->GetNumber(2), hints - 1) << "the hint the tutor points at is used";
    tween::Tweens::KillAll();
}

TEST_F(PowerUpPressTest, APressOnADisabledButtonIsNotKeptForWhenItIsEnabled) {
    // Undo with an empty tray is off: a press and release on it do nothing...
    ASSERT_EQ(d->field()->Tray().DropTilesCount(), 0);
    ASSERT_FALSE(d->powerUps().button(kUndo).enabled());
    const int before = counts->GetNumber(kUndo);
    const engine::Vector2 at = d->ButtonScreenPoint(kUndo);
    fx.Click(at.x, at.y);
    fx.Step(5);
    EXPECT_FLOAT_EQ(Press(kUndo)->animationTime(), -1.f) << "no squeeze on a disabled button";
    // ...and once a tile in the tray turns it on, the old press does not undo it.
    int tile = -1;
    for (int i = 0; i < d->field()->TileCount() && tile < 0; ++i)
        if (d->field()->GetTile(i)->IsAvailable() && d->field()->GetTile(i)->activeSelf()) tile = i;
    ASSERT_GE(tile, 0);
    const engine::Vector2 p = d->TileScreenPoint(tile);
    fx.Click(p.x, p.y);
    ASSERT_TRUE(StepUntil([&] { return d->field()->Tray().DropTilesCount() == 1 && d->powerUps().button(kUndo).enabled(); }, 300));
    fx.Step(60);
    EXPECT_EQ(counts->GetNumber(kUndo), before);
    EXPECT_EQ(d->field()->Tray().DropTilesCount(), 1) << "the tile stays in the tray";
    // A press now undoes it.
    fx.Click(at.x, at.y);
    EXPECT_TRUE(StepUntil([&] { return d->field()->Tray().DropTilesCount() == 0; }, 300));
    EXPECT_EQ(counts->GetNumber(kUndo), before - 1);
}

}  // namespace
}  // namespace qb::testing
