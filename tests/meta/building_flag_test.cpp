// The building flag's marker on the frame loop: it shines only while the stars cover its price,
// sinks while its building is pressed and swells back after a punch.
#include "meta/scene/building_flag.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "core/random/rand.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/testing/headless_fixture.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"

namespace qb {
namespace {

using namespace qb::engine;

// Tweens are global, so they are killed on both sides of a test. The constructor's body runs after
// the members are built and so also ends tweens begun while the flag was created; the destructor's
// body runs while the flag's objects still exist.
class BuildingFlagTest : public ::testing::Test {
protected:
    BuildingFlagTest() { tween::Tweens::KillAll(); }
    ~BuildingFlagTest() override { tween::Tweens::KillAll(); }
    // Counts 60 frames to the second. The added half rounds to the nearest frame, so 0.2 s is 12
    // frames even if the product falls just below 12.
    void Seconds(float s) { fx.Step(static_cast<int>(s * 60.f + 0.5f)); }
    // The marker's scale only; a punch acts on the flag's own transform, which has a scale of its
    // own.
    float Scale() const { return flag->marker()->localScale().x; }
    float ShineAt() const { return flag->marker()->gameObject()->GetComponent<Image>()->material()->GetFloat("_ShineLocation"); }

    // Declared before `flag` because members are built in this order and the flag's objects need
    // the fixture in place.
    HeadlessFixture fx;
    BuildingFlag* flag = BuildingFlag::Create(GameObject::Create("Building")->AddComponent<RectTransform>(), {0.f, 100.f});
};

TEST_F(BuildingFlagTest, ItShinesOnlyWhileTheStarsCoverThePrice) {
    flag->Show(20, false);  // 19 stars
    // Long enough for the flag's random wait and its pop-in to be over.
    Seconds(3.f);
    EXPECT_FALSE(flag->shining());
    EXPECT_NEAR(Scale(), 1.f, 1e-4f);
    flag->Show(20, true);  // 20 stars
    Seconds(0.2f);
    EXPECT_TRUE(flag->shining());
    EXPECT_NEAR(Scale(), 1.1f, 1e-4f);
    // The sweep crosses the marker within the loop's four seconds.
    float lo = 2.f, hi = -1.f;
    // Six seconds hold a full four-second loop wherever in it the sampling starts. The first
    // sample replaces both starting values if it lies between 0 and 1.
    for (int i = 0; i < 60 * 6; ++i) {
        fx.Step(1);
        lo = std::min(lo, ShineAt());
        hi = std::max(hi, ShineAt());
    }
    EXPECT_LT(lo, 0.1f);
    EXPECT_GT(hi, 0.9f);
    flag->Show(20, false);
    Seconds(0.2f);
    EXPECT_FALSE(flag->shining());
    EXPECT_FLOAT_EQ(ShineAt(), 1.f) << "the sweep leaves the marker";
}

TEST_F(BuildingFlagTest, APressSinksTheMarkerAndTheReleaseBringsItBack) {
    struct Case {
        bool canBuy;
        // A press takes 5% off the resting scale: 1.1 * 0.95 = 1.045 and 1 * 0.95 = 0.95.
        float pressed, rest;
    } const cases[] = {{true, 1.045f, 1.1f}, {false, 0.95f, 1.f}};
    for (const Case& c : cases) {
        // Hiding the flag first makes each case start from a new pop-in and not from the state the
        // last one left.
        flag->Show(std::nullopt, false);
        Seconds(0.5f);
        flag->Show(5, c.canBuy);
        Seconds(1.f);
        const Color before = flag->marker()->gameObject()->GetComponent<Image>()->color();
        flag->Press(true);
        Seconds(0.2f);
        EXPECT_NEAR(Scale(), c.pressed, 1e-4f) << c.canBuy;
        // A lower red value stands for the darker tint of a pressed marker.
        EXPECT_LT(flag->marker()->gameObject()->GetComponent<Image>()->color().r, before.r);
        flag->Press(false);
        Seconds(0.2f);
        EXPECT_NEAR(Scale(), c.rest, 1e-4f) << c.canBuy;
        EXPECT_EQ(flag->marker()->gameObject()->GetComponent<Image>()->color(), before);
    }
}

TEST_F(BuildingFlagTest, APunchDipsTheFlagAndEndsAtItsSize) {
    flag->Show(5, true);
    Seconds(1.f);
    flag->DoPunch();
    // Three frames are 0.05 s, in the middle of the dip; 12 more bring the flag back to its exact
    // size.
    fx.Step(3);
    EXPECT_LT(flag->transform()->localScale().x, 0.99f);
    Seconds(0.2f);
    EXPECT_FLOAT_EQ(flag->transform()->localScale().x, 1.f);
}

TEST_F(BuildingFlagTest, ThePlayVariantAsksForHalfTheSkinsPriceAndNeverGreysOrShines) {
    struct Case {
        int skinPrice;
        // Half the price is rounded down: 7 gives 3, 8 gives 4.
        int label;
    } const cases[] = {{7, 3}, {8, 4}};
    for (const Case& c : cases) {
        flag->Show(std::nullopt, false);
        Seconds(0.5f);
        flag->ShowPlay(c.skinPrice);
        Seconds(3.f);
        EXPECT_TRUE(flag->playVariant());
        EXPECT_EQ(flag->price(), c.label);
        // The play variant rests at 1.2, against 1.1 for a price the stars cover and 1 for one
        // they don't.
        EXPECT_NEAR(Scale(), 1.2f, 1e-4f);
        EXPECT_FALSE(flag->shining());
    }
    // Back to a price to pay: the build variant pops in, grey while the stars fall short.
    flag->Show(20, false);
    Seconds(1.f);
    EXPECT_FALSE(flag->playVariant());
    EXPECT_NEAR(Scale(), 1.f, 1e-4f);
}

// A bonus level won from the play flag: the flag shrinks away first, whatever the map asks of it
// meanwhile, and then pops in with what the building needs next, or stays away with nothing.
TEST_F(BuildingFlagTest, ARenewedFlagGoesFirstAndThenComesBackWithWhatIsNext) {
    const struct {
        std::optional<int> next;
        bool shownAfter;
    } cases[] = {{20, true}, {std::nullopt, false}};
    for (const auto& c : cases) {
        flag->ShowPlay(5);
        Seconds(2.f);
        ASSERT_TRUE(flag->playVariant());
        flag->Renew();
        EXPECT_TRUE(flag->renewing());
        // Nine frames are 0.15 s, within the shrinking. Neither request may stop it or bring the
        // old flag back to full size.
        for (int i = 0; i < 9; ++i) {
            // The map asks every frame; the flag keeps going.
            flag->ShowPlay(5);
            flag->Show(c.next, false);
            fx.Step(1);
        }
        EXPECT_LT(Scale(), 1.2f) << "it shrinks";
        // The limit of 60 frames turns a renewal that never ends into a failed check below instead
        // of a hang.
        for (int i = 0; i < 60 && flag->renewing(); ++i) {
            flag->Show(c.next, false);
            fx.Step(1);
        }
        EXPECT_FALSE(flag->renewing());
        // Asked once more after the renewal, as the map would, so that the flag takes up the next
        // price or stays hidden.
        flag->Show(c.next, false);
        Seconds(1.5f);
        EXPECT_FALSE(flag->playVariant());
        EXPECT_EQ(flag->shown(), c.shownAfter);
        // With nothing next the whole object is inactive, not merely transparent.
        EXPECT_EQ(flag->gameObject()->activeSelf(), c.shownAfter);
        if (c.shownAfter) {
            EXPECT_EQ(flag->price(), 20);
            EXPECT_NEAR(Scale(), 1.f, 1e-4f) << "the build variant, grey: the stars fall short";
        }
    }
}

TEST_F(BuildingFlagTest, FlagsPopInEachAfterItsOwnWaitOfAtMostHalfASecond) {
    // A fixed seed makes the waits the same in every run.
    Rand::InitState(7);
    std::vector<BuildingFlag*> flags;
    for (int i = 0; i < 6; ++i)
        flags.push_back(BuildingFlag::Create(GameObject::Create("B" + std::to_string(i))->AddComponent<RectTransform>(), {0.f, 100.f}));
    for (BuildingFlag* f : flags) f->Show(5, true);
    // -1 means not popped in yet; only the first frame with a visible marker is recorded.
    std::vector<int> poppedAt(flags.size(), -1);
    for (int frame = 0; frame < 60; ++frame) {
        fx.Step(1);
        for (std::size_t i = 0; i < flags.size(); ++i)
            if (poppedAt[i] < 0 && flags[i]->marker()->gameObject()->GetComponent<CanvasGroup>()->alpha() > 0.f)
                poppedAt[i] = frame;
    }
    // Put back before the checks, so later tests don't inherit this seed.
    Rand::ResetGlobal();
    for (int at : poppedAt) {
        EXPECT_GE(at, 0);
        // Half a second is 30 frames; the limit of 31 leaves one frame of slack.
        EXPECT_LE(at, 31);
    }
    // Different first and last frames show that the flags don't share one wait, though two of them
    // may still coincide.
    EXPECT_GT(*std::max_element(poppedAt.begin(), poppedAt.end()), *std::min_element(poppedAt.begin(), poppedAt.end()));
}

}  // namespace
}  // namespace qb
