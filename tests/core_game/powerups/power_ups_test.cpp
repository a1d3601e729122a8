// The power-up buttons against their counts and the screen: counters that follow the profile
// (spends, purchases, the start rewards), subscriptions that end with either side, the flight's
// effects and the panel's screen scale; and the extra slot's activation and effect.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/base/log.h"
#include "core/systems/feature.h"
#include "core_game/dropfield/drop_field_collector.h"
#include "core_game/flow/level_flow_systems.h"
#include "core_game/hud/extra_slot.h"
#include "core_game/powerups/power_ups_behaviour.h"
#include "core_game/settings/devovariz_settings.h"
#include "economy/rewards/reward_systems.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/profile/ProfileEventSystems.h"
#include "model/root/Contexts.h"
#include "platform/engine/game_object.h"
#include "platform/engine/testing/headless_fixture.h"
#include "platform/engine/transform.h"
#include "tests/core_game/play_support.h"

namespace qb::testing {
namespace {

// Builds the exact text a button returns for a count, spacing tag included, so the tests can
// compare whole strings. A plus sign stands where the count is zero.
std::string Counter(const std::string& shown) { return "<cspace=-0.07em>" + shown + "</cspace>"; }

/// Contexts with a current profile, the profile's event systems and the buttons on the counts.
class PowerUpCountsTest : public ::testing::Test {
protected:
    // The profile is made by setting the unique current flag on the context, and its entity is
    // kept for the tests to change.
    PowerUpCountsTest() {
        contexts.profile().isCurrent(true);
        current = contexts.profile().currentEntity();
    }
    // Builds a new source each time, so calling it again replaces the old one and subscribes the
    // buttons to the new. The field is null, which leaves no level that could lock a button.
    void SetUpButtons() {
        source = std::make_unique<PowerUpsBehaviour>(contexts);
        for (int type = 0; type < 4; ++type) panel.button(type).Setup(type, nullptr, &panel, source.get(), {});
    }
    // Changes to the profile wait until the event systems execute. Without this call after a
    // change, the counters still show the old number.
    void Events() { events.Execute(); }
    std::string Shown(int type) { return panel.button(type).counterText(); }

    // Members are destroyed from the bottom up: first the panel, whose buttons end their
    // subscriptions, then the source, which takes its listeners off the profile, and the contexts
    // last.
    Contexts contexts;
    ProfileEventSystems events{contexts};
    ProfileEntity* current = nullptr;
    std::unique_ptr<PowerUpsBehaviour> source;
    PowerUps panel;
};

TEST_F(PowerUpCountsTest, EachCounterFollowsItsOwnProfileCount) {
    SetUpButtons();
    for (int type = 0; type < 4; ++type) EXPECT_EQ(Shown(type), Counter("+")) << type;
    struct Case {
        int type, amount;
        std::string shown;
    };
    // A purchase of three, a spend down to one, the last one spent, for each kind in turn.
    const std::vector<Case> cases{{0, 3, "3"}, {1, 1, "1"}, {2, 3, "3"}, {3, 2, "2"}, {2, 0, "+"}, {0, 1, "1"}};
    // The cases run on the same buttons one after the other, so kind 2 goes from 3 to 0 and back
    // to a plus sign while kinds 1 and 3 keep 1 and 2 from earlier rows.
    for (const Case& c : cases) {
        // The goods list is indexed by the button's type, so the test also holds the two orders
        // together.
        PowerupGoods::Put(*current, PowerupGoods::Types()[static_cast<std::size_t>(c.type)], c.amount);
        Events();
        EXPECT_EQ(Shown(c.type), Counter(c.shown)) << "type " << c.type << " amount " << c.amount;
    }
    EXPECT_EQ(Shown(1), Counter("1")) << "a change of another kind leaves the counter as it was";
    EXPECT_EQ(Shown(3), Counter("2"));
}

TEST_F(PowerUpCountsTest, ANewPlayersStartCountsReachTheButtonsThroughTheirReward) {
    // Different numbers for the two kinds, 2 hints and 3 undos, would show up a mix-up between the
    // buttons.
    DevoVarizSettingsSO settings;
    settings._powerupHintDefault = 2;
    settings._powerupUndoDefault = 3;
    Feature rewards;
    rewards.Add(std::make_unique<RewardSystem>(contexts));
    rewards.Initialize();
    DevoVarizProfileSystem(contexts, &settings).Initialize();
    SetUpButtons();  // the HUD reads 0 before the rewards are paid
    EXPECT_EQ(Shown(2), Counter("+"));
    // Two steps lie between the reward and the button: this one pays it into the profile, and the
    // events then carry the new count to the counter.
    rewards.Execute();
    Events();
    EXPECT_EQ(Shown(2), Counter("2"));
    EXPECT_EQ(Shown(0), Counter("3"));
}

TEST_F(PowerUpCountsTest, ALockedButtonShowsNoCounterWhateverTheCount) {
    CodePack pack;
    pack.levels.push_back(GridLevel(3, 3, 1, 3));
    PlayedField p(pack, 0, 1);
    // Set before Setup, so that the button is locked when it first looks at the field.
    p.settings._powerupHintUnlockLevel = 5;
    source = std::make_unique<PowerUpsBehaviour>(contexts);
    PowerUp& hint = panel.button(2);
    hint.Setup(2, p.field.get(), &panel, source.get(), {});
    ASSERT_FALSE(hint.available());
    // The new count does arrive at the source, but a locked button must keep its text empty and
    // not even show a plus sign.
    current->ReplacePowerupHint(4);
    Events();
    EXPECT_EQ(hint.counterText(), "");
}

// Ends the source before the buttons. Its four listeners must leave the profile, and neither a
// later change nor the end of the buttons may reach into the destroyed source.
TEST_F(PowerUpCountsTest, TheListenersLeaveTheProfileWithTheBehaviour) {
    SetUpButtons();
    ASSERT_TRUE(current->hasPowerupHintListener() && current->hasPowerupUndoListener() &&
                current->hasPowerupRandListener() && current->hasPowerupDrop3Listener());
    EXPECT_EQ(source->onChanged().Count(), 4u);
    source.reset();  // the buttons outlive their source: their refresh must not be called
    EXPECT_FALSE(current->hasPowerupHintListener() || current->hasPowerupUndoListener() ||
                 current->hasPowerupRandListener() || current->hasPowerupDrop3Listener());
    current->ReplacePowerupHint(2);
    Events();
    // The profile now holds 2 hints, and the old text shows that nobody passed the change on.
    EXPECT_EQ(Shown(2), Counter("+"));
    panel = PowerUps();  // the buttons' subscriptions end against a source already gone
}

TEST_F(PowerUpCountsTest, ADestroyedProfileOrAReplacedPanelEndsQuietly) {
    SetUpButtons();
    // Assigning an empty panel destroys the old buttons' subscriptions while the source is still
    // alive, so its subscriber count drops from 4 to 0.
    panel = PowerUps();  // a restart makes new buttons: the old refreshes go
    EXPECT_EQ(source->onChanged().Count(), 0u);
    SetUpButtons();
    EXPECT_EQ(source->onChanged().Count(), 4u);
    PowerUps copy = panel;  // a copy is not subscribed in the original's name
    EXPECT_EQ(source->onChanged().Count(), 4u);
    current->Destroy();
    source.reset();  // its profile entity is gone: nothing to remove
    // There is no value to compare: getting here without a crash, after the source was destroyed
    // later than its entity, is the result.
    SUCCEED();
}

// The local counts start at 3 and tell the button of a change directly, so no event system has to
// run between a spend and the new text.
TEST(LocalPowerUpsTest, ASpendAndASetRefreshTheCounter) {
    LocalPowerUps counts;
    PowerUps panel;
    PowerUp& undo = panel.button(0);
    undo.Setup(0, nullptr, &panel, &counts, {});
    EXPECT_EQ(undo.counterText(), Counter("3"));
    ASSERT_TRUE(counts.AttemptUse(0));
    EXPECT_EQ(undo.counterText(), Counter("2"));
    counts.Set(0, 0);
    EXPECT_EQ(undo.counterText(), Counter("+"));
}

TEST(PowerUpsPanelTest, TheScaleGrowsWithTheScreensWidthUpToAnAspectOfPointSix) {
    struct Case {
        float ortho, aspect, scale;
    };
    // The rows fit scale = ortho / 5 * min(aspect, 0.6) * 2. For 5 and 0.75 the aspect is held at
    // 0.6 and gives 1.2; for 6 and 0.6 it is 1.2 * 1.2 = 1.44.
    for (Case c : {Case{5.f, 540.f / 960.f, 1.125f}, Case{5.f, 0.5f, 1.f}, Case{5.f, 0.75f, 1.2f}, Case{6.f, 0.6f, 1.44f}}) {
        PowerUps panel;
        panel.Start(c.ortho, c.aspect);
        EXPECT_FLOAT_EQ(panel.scale, c.scale) << c.ortho << " " << c.aspect;
    }
    LogCapture log;
    PowerUps panel;
    // A camera size of 0 must not shrink the panel to nothing: the scale stays at 1 and a message
    // goes to the log.
    panel.Start(0.f, 0.5625f);
    EXPECT_EQ(panel.scale, 1.f) << "no camera: the panel keeps its scale";
    EXPECT_TRUE(log.Contains("no usable camera"));
}

/// A field ready for a power-up, the panel at its place on a 9:16 screen, the effects recorded.
class PowerUpFlightTest : public ::testing::Test {
protected:
    struct Effect {
        std::string what;
        Vec3 where;
        int frame;
    };
    void SetUp() override {
        pack.packName = "Mini";  // not the main pack: no button is locked by level
        pack.levels.push_back(GridLevel(4, 4, 2, 4));
        p = std::make_unique<PlayedField>(pack, 0, 3, "Mini");
        ASSERT_TRUE(p->StepUntilActive());
        ASSERT_TRUE(p->StepUntilReady());
        panel.origin = {0.f, -4.5f, 0.f};
        // A size of 5 at 9:16 gives the panel a scale of 1.125, which the world positions further
        // down depend on.
        panel.Start(5.f, 540.f / 960.f);
    }
    PowerUp& Button(int type) {
        PowerUp& b = panel.button(type);
        // The four buttons stand 1.2 apart around the middle: types 0 to 3 come to x = -1.8, -0.6,
        // 0.6 and 1.8 before scaling.
        b.Setup(type, p->field.get(), &panel, &counts, {(static_cast<float>(type) - 1.5f) * 1.2f, 0.f, 0.f});
        b.SetEnable(true);
        // Each effect is stored with the value that frame has when it fires, so the recording
        // gives the timing as well as the order.
        b.onEffect = [this](const std::string& what, Vec3 where) { effects.push_back({what, where, frame}); };
        return b;
    }
    /// Until the field plays and the tray stands still.
    bool Settle() {
        for (int i = 0; i < 600 && !(p->field->IsActive() && p->field->Tray().IsStaticAll()); ++i) p->Step();
        // Asked again after the loop, because the loop also ends when its 600 steps are used up.
        return p->field->IsActive() && p->field->Tray().IsStaticAll();
    }
    /// Frames until the panel is still again.
    void Fly() {
        // Counting starts at 1, so that 0 is left for what happens inside the tap itself. The
        // panel moves before the field in each frame, and 100 stops a flight that never ends.
        for (frame = 1; !panel.IsStaticAll() && frame < 100; ++frame) {
            panel.Update(kFrame);
            p->Step();
        }
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const Effect& e : effects) out.push_back(e.what + "@" + std::to_string(e.frame));
        return out;
    }
    const Effect* Find(const std::string& what) const {
        for (const Effect& e : effects)
            if (e.what == what) return &e;
        // Null means that the effect did not fire. When it fired more than once, the first one is
        // returned.
        return nullptr;
    }

    CodePack pack;
    std::unique_ptr<PlayedField> p;
    LocalPowerUps counts;
    PowerUps panel;
    std::vector<Effect> effects;
    int frame = 0;
};

TEST_F(PowerUpFlightTest, ShuffleAndHintRippleAtThreeQuartersAndEveryFlightVibratesAtBothEnds) {
    // 0.4 s of flight at 60 frames: take-off in frame 1, the ripple when 0.3 s have passed
    // (frame 18), the use effect when progress reaches 0.95 (frame 23), arrival in frame 24.
    struct Case {
        int type;
        std::vector<std::string> expected;
    };
    const std::vector<std::string> withRipple{"tap@0", "start@1", "vibrate@1", "ripple@18", "use@23", "end@24", "vibrate@24"};
    for (const Case& c : {Case{1, withRipple}, Case{2, withRipple},
                          Case{3, {"tap@0", "start@1", "vibrate@1", "use@23", "end@24", "vibrate@24"}}}) {
        SCOPED_TRACE(c.type);
        effects.clear();
        ASSERT_TRUE(Settle());
        if (c.type == 3) {  // drop-three wants tiles in the tray
            for (int n = 0; n < 2; ++n) {
                p->field->Tap(TapMove::OnTile(p->FirstAvailable()));
                p->Step();
                ASSERT_TRUE(Settle());
            }
            ASSERT_EQ(p->field->Tray().DropTilesCount(), 2);
        }
        PowerUp& b = Button(c.type);
        // The previous case left the counter at the end of its flight. Without the reset its
        // successor's tap would not be recorded at 0.
        frame = 0;
        b.Tap();
        ASSERT_FALSE(b.IsStatic());
        Fly();
        EXPECT_EQ(Names(), c.expected);
        // Gives the field three seconds to finish what the power-up set going before the next case
        // begins.
        p->Step(180);
    }
}

TEST_F(PowerUpFlightTest, TheEffectsStandInTheWorldAtTheButtonAndAtTheTarget) {
    PowerUp& hint = Button(2);
    // Asked before the tap, since using the power-up changes the field and with it the target.
    const Vec3 target = p->field->IsPowerUpPossible(2);
    // The button's place is scaled before the panel's origin is added: x = 0.6 * 1.125 = 0.675 for
    // the hint.
    const Vec3 button = panel.origin + hint.position() * panel.scale;
    hint.Tap();
    Fly();
    struct Case {
        const char* what;
        Vec3 where;
    };
    // The tap effect is moved by 1 and the ripple by 3 towards lower z, while the use effect is
    // put at z = 0 whatever the depth of its target.
    for (Case c : {Case{"tap", button - Vec3(0.f, 0.f, 1.f)}, Case{"start", button},
                   Case{"ripple", target - Vec3(0.f, 0.f, 3.f)}, Case{"use", Vec3(target.X, target.Y, 0.f)}}) {
        const Effect* e = Find(c.what);
        ASSERT_NE(e, nullptr) << c.what;
        EXPECT_NEAR(e->where.X, c.where.X, 1e-4f) << c.what;
        EXPECT_NEAR(e->where.Y, c.where.Y, 1e-4f) << c.what;
        EXPECT_NEAR(e->where.Z, c.where.Z, 1e-4f) << c.what;
    }
}

// ---- the extra slot ----

TEST(ExtraSlotEffectTest, TheTrayOpensItsSlotAndTheEffectIsLeftWhereThePlaceholderStood) {
    engine::HeadlessFixture fx;
    CodePack pack;
    pack.levels.push_back(GridLevel(3, 3, 1, 3));
    PlayedField p(pack, 0, 1);
    DropFieldCollector& tray = p.field->Tray();
    auto* trayObject = engine::GameObject::Create("DropField");
    trayObject->transform()->position({0.f, -3.f, 0.f});
    auto* placeholder = engine::GameObject::Create("ExtraSlot", trayObject->transform());
    // An offset from the tray's object at (0, -3, 0), so the placeholder stands at (2, -2.5, -1)
    // in the world. Mixing up local and world positions would show.
    placeholder->transform()->localPosition({2.f, 0.5f, -1.f});
    auto* effect = engine::GameObject::Create("SlotEffect");
    // The template is switched off, so an active copy proves that the slot turned on its own
    // instance.
    effect->SetActive(false);

    struct Case {
        bool withTemplate;
    };
    for (Case c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.withTemplate);
        // The first pass leaves the tray at 8, so each pass sets it back to 7 and clears the
        // reports to see one activation of its own.
        tray.NumActiveTiles(7);
        p.hooks.reports.clear();
        ExtraSlot slot;
        if (c.withTemplate) slot._effectDestroyExtraSlot = effect;
        int destroyed = 0;
        slot.onDestroyed = [&] { ++destroyed; };
        slot.Start(&tray, nullptr, placeholder);  // no power-up component: the slot comes free
        // The slot needs some frames to go. It gets at most 90, and the assertion after the loop
        // tells whether that was enough.
        for (int i = 0; i < 90 && !slot.destroyed(); ++i) slot.Update(kFrame);
        ASSERT_TRUE(slot.destroyed());
        EXPECT_EQ(tray.NumActiveTiles(), 8);
        EXPECT_EQ(p.hooks.reports, (std::vector<std::string>{"Field_ActivateExtraSlot:"}))
            << "the tray's own activation reports the slot for the level's statistics";
        EXPECT_EQ(destroyed, 1);
        if (!c.withTemplate) {
            EXPECT_EQ(slot.effect(), nullptr);
            continue;
        }
        engine::GameObject* copy = slot.effect();
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, effect);
        EXPECT_TRUE(copy->activeSelf());
        EXPECT_FALSE(effect->activeSelf()) << "the template stays as it was";
        // The copy hangs on the tray's object and not on the placeholder, so it does not depend on
        // the placeholder staying.
        EXPECT_EQ(copy->transform()->parent(), trayObject->transform());
        const engine::Vector3 at = copy->transform()->position();
        const engine::Vector3 want = placeholder->transform()->position();
        EXPECT_NEAR(at.x, want.x, 1e-5f);
        EXPECT_NEAR(at.y, want.y, 1e-5f);
        EXPECT_NEAR(at.z, want.z, 1e-5f);
    }
}

}  // namespace
}  // namespace qb::testing
