// An obstacle pawn on its own: which counts crack it, and how its removal ends whatever cuts it.
#include <gtest/gtest.h>

#include <vector>

#include "core_game/features/obstacle_views.h"
#include "platform/engine/game_object.h"
#include "platform/engine/testing/headless_fixture.h"

namespace qb::testing {
namespace {

// Fixture for pawns made without a level or scene. Make gives a new game object its pawn component
// and sets it up for a kind, and `fx` supplies the engine frames that removals need to play out.
class LonePawn : public ::testing::Test {
protected:
    ObstaclePawn* Make(PawnKind kind) {
        auto* go = engine::GameObject::Create("ObstaclePawn");
        auto* pawn = go->AddComponent<ObstaclePawn>();
        pawn->Setup(kind, nullptr, nullptr, "🧊", 1.f);
        return pawn;
    }
    engine::HeadlessFixture fx;
};

TEST_F(LonePawn, IcePopsOnlyOnALowerCountAndCounterPawnsOnEveryOne) {
    struct Case {
        PawnKind kind;
        std::vector<int> counts;
        int pops;
    };
    // For {3, 2, 2, 3, 1} on ice the first 3 only sets the count, 2 is lower and pops, 2 and 3 do
    // not, and 1 is lower than 3 and pops: two in all.
    const Case cases[] = {
        {PawnKind::Ice, {3}, 0},              // the first count never cracks
        {PawnKind::Ice, {3, 2, 2, 3, 1}, 2},  // equal or higher: no crack
        {PawnKind::Ice, {0, 0}, 0},
        {PawnKind::Box, {3, 3, 2}, 3},
        {PawnKind::Rope, {2}, 1},
    };
    for (const Case& c : cases) {
        // A new pawn for each case, because Fired counts up over a pawn's life.
        ObstaclePawn* pawn = Make(c.kind);
        for (int n : c.counts) {
            if (c.kind == PawnKind::Ice) pawn->AssignLocks(n);
            else pawn->SetLocks(n);
        }
        EXPECT_EQ(pawn->animator.Fired("pop"), c.pops) << static_cast<int>(c.kind) << " " << c.counts.size();
        EXPECT_EQ(pawn->counter, c.counts.back());
        EXPECT_EQ(pawn->animator.GetInteger("locks"), c.counts.back());
    }
}

TEST_F(LonePawn, ASecondRemovalRunsTheFirstFinalizerAndTheLastRunsOnceWhenThePawnGoes) {
    ObstaclePawn* pawn = Make(PawnKind::Curtain);
    // The handle reads null once the pawn is destroyed, so the end can be checked without touching
    // the raw pointer.
    engine::Handle<ObstaclePawn> alive = pawn;
    int first = 0, second = 0;
    pawn->Disappear([&] { ++first; }, nullptr);
    fx.Step(3);
    pawn->Disappear([&] { ++second; }, nullptr);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0) << "pending until the pawn is destroyed";
    fx.Step(120);
    EXPECT_EQ(alive.get(), nullptr) << "the removal ends by itself";
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST_F(LonePawn, APawnDestroyedMidRemovalRunsItsFinalizerOnce) {
    // Both ways of destroying are tried, two frames into the removal. The 120 frames that follow
    // would show a finalizer that ran a second time.
    for (const bool atOnce : {false, true}) {
        ObstaclePawn* pawn = Make(PawnKind::Spider);
        engine::Handle<ObstaclePawn> alive = pawn;
        int runs = 0;
        pawn->Disappear([&] { ++runs; }, nullptr);
        fx.Step(2);
        if (atOnce) engine::Object::DestroyImmediate(pawn->gameObject());
        else engine::Object::Destroy(pawn->gameObject());
        fx.Step(120);
        EXPECT_EQ(alive.get(), nullptr);
        EXPECT_EQ(runs, 1) << atOnce;
    }
}

}  // namespace
}  // namespace qb::testing
