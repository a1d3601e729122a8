/*
 * Steps a SpecialTilePawn through hand-picked frame times and checks its state, its pose and the
 * order of the calls it makes. Begin sets the resting pose, then the first Activate or Destroy
 * decides between flight and shrinking, and Update moves time on unless its second argument says
 * the core is paused. HostLog collects the view calls in one list, so the tests can compare whole
 * sequences and catch repeats.
 */
#include "features/bonus/bonus_pawn.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qb {
namespace {

// Writes down what the pawn tells its view, in order.
struct HostLog : IBonusPawnHost {
    std::vector<std::string> calls;
    void SpawnEffect() override { calls.push_back("effect"); }
    void SpawnRipple(Vec3) override { calls.push_back("ripple"); }
    void Landed() override { calls.push_back("landed"); }
    void Dissolved() override { calls.push_back("dissolved"); }
    void Finished() override { calls.push_back("finished"); }
};

class PawnTest : public ::testing::Test {
protected:
    void SetUp() override { pawn.Begin(attached, 0.2f, 0.3f); }
    const Vec3 attached{1.f, 2.f, -0.5f};
    HostLog host;
    // Must stay below host, which it points to: members are built in order and destroyed in
    // reverse, so the host outlives the pawn.
    SpecialTilePawn pawn{&host};
};

TEST(SpecialTilePawnBegin, TheSwingIsTheDeflectionItselfClampedToTheForce) {
    struct Case {
        // rotatedir has the opposite sign to the swing, and a zero swing gives -1 just as a
        // positive one does.
        float divpower, swing, rotatedir;
    };
    // The caller draws in [-force, +force]; a value outside is clamped, not scaled.
    const Case cases[] = {{-0.3f, -0.3f, 1.f}, {0.f, 0.f, -1.f}, {0.5f, 0.5f, -1.f}, {5.f, 0.7f, -1.f}, {-5.f, -0.7f, 1.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.divpower);
        SpecialTilePawn pawn;
        pawn.Begin(Vec3::Zero, 1.f, c.divpower);
        EXPECT_FLOAT_EQ(pawn.divpower(), c.swing);
        EXPECT_EQ(pawn.rotateDir(), c.rotatedir);
    }
}

TEST_F(PawnTest, IdleItStaysWhereItWasAttached) {
    for (int frame = 0; frame < 30; ++frame) pawn.Update(1.f / 60.f, false);
    EXPECT_EQ(pawn.state(), SpecialTilePawn::State::Idle);
    EXPECT_EQ(pawn.Position(), attached);
    EXPECT_FLOAT_EQ(pawn.Scale(), 0.2f);
    EXPECT_EQ(pawn.Rotation(), 0.f);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(PawnTest, ShrinkingItStaysInPlaceKeepsItsSizeThroughThePauseAndPaysOnce) {
    pawn.Destroy(0.3f);
    // Still inside the 0.3 s pause. The updates add up to 0.25, 0.35 and 0.51 s, and the shrink
    // ends at 0.3 + 0.2 = 0.5 s.
    pawn.Update(0.25f, false);
    EXPECT_EQ(pawn.Position(), attached);
    EXPECT_FLOAT_EQ(pawn.Scale(), 0.2f);
    pawn.Update(0.1f, false);  // 0.05 s into the 0.2 s shrink
    EXPECT_EQ(pawn.Position(), attached);
    EXPECT_LT(pawn.Scale(), 0.2f);
    EXPECT_GT(pawn.Scale(), 0.f);
    EXPECT_TRUE(host.calls.empty());
    pawn.Update(0.16f, false);
    EXPECT_TRUE(pawn.finished());
    // A further update after the end must not report anything a second time.
    pawn.Update(1.f, false);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"dissolved", "finished"}));
}

TEST_F(PawnTest, AFlightLeavesFromTheTileAndArrivesAfterFourTenthsOfASecond) {
    const Vec3 target(3.f, -1.f, 0.f);
    pawn.TargetFieldPos(target);
    int landings = 0;
    pawn.Activate([&] { ++landings; });
    EXPECT_EQ(pawn.state(), SpecialTilePawn::State::Active);
    // The start: 10 units toward the viewer and the flight's depth offset.
    EXPECT_EQ(pawn.Position(), Vec3(attached.X, attached.Y, attached.Z - 14.f));

    for (int frame = 0; frame < 23; ++frame) pawn.Update(1.f / 60.f, false);  // 0.383 s
    EXPECT_EQ(landings, 0);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"ripple", "effect"}));
    const Vec3 near = pawn.Position();
    EXPECT_NEAR(near.X, target.X, 0.05f);
    EXPECT_NEAR(near.Y, target.Y, 0.05f);

    // Had this second counted, the flight would have ended here.
    pawn.Update(1.f, true);  // the core is paused: frozen
    EXPECT_FALSE(pawn.finished());
    EXPECT_EQ(pawn.Position(), near);
    // Brings the flight to about 0.417 s, just past its 0.4 s.
    pawn.Update(1.f / 30.f, false);
    EXPECT_EQ(landings, 1);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"ripple", "effect", "landed", "finished"}));
}

TEST_F(PawnTest, ALongFrameFiresEffectRippleAndArrivalInThatOrder) {
    pawn.TargetFieldPos(Vec3(3.f, 0.f, 0.f));
    std::vector<std::string>& calls = host.calls;
    // Writes into the host's own log, which fixes the action's place between landed and finished.
    pawn.Activate([&] { calls.push_back("action"); });
    // One update spans the whole flight, so effect and ripple fall due together and effect goes
    // first; with short frames, as in the test above, ripple comes first.
    pawn.Update(1.f, false);
    EXPECT_EQ(calls, (std::vector<std::string>{"effect", "ripple", "landed", "action", "finished"}));
}

TEST_F(PawnTest, OnlyTheFirstCallStartsItLaterActivationsOnlyReplaceTheAction) {
    std::string ran;
    pawn.Destroy(0.f);
    pawn.Activate([&] { ran += "a"; });
    EXPECT_EQ(pawn.state(), SpecialTilePawn::State::Destroy);
    pawn.Update(1.f, false);
    EXPECT_EQ(ran, "");  // a dissolved pawn never runs an action

    SpecialTilePawn flying;
    flying.Begin(Vec3::Zero, 1.f, 0.f);
    flying.Activate([&] { ran += "first"; });
    flying.Activate([&] { ran += "second"; });
    flying.Destroy(0.f);  // too late: it is flying
    EXPECT_EQ(flying.state(), SpecialTilePawn::State::Active);
    flying.Update(1.f, false);
    // The first action was replaced before arrival, so it must leave no trace.
    EXPECT_EQ(ran, "second");
}

TEST(SpecialTilePawnPath, AFlightOntoItsOwnPlaceHasNoSwing) {
    SpecialTilePawn pawn;
    pawn.Begin(Vec3(1.f, 1.f, 10.f), 1.f, 0.7f);
    // With start and target equal the path has no direction to swing across. A NaN from dividing
    // by its zero length would fail the comparisons below.
    pawn.TargetFieldPos(pawn.fromPos());
    pawn.Activate(nullptr);
    pawn.Update(0.2f, false);  // half way, where the swing would be largest
    EXPECT_FLOAT_EQ(pawn.Position().X, 1.f);
    EXPECT_FLOAT_EQ(pawn.Position().Y, 1.f);
}

}  // namespace
}  // namespace qb
