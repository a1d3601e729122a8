// Idle players: a list in turn or at random, and the comma-separated loop and random pickers.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/engine/assets.h"
#include "platform/engine/skeleton/skeleton_animation.h"
#include "platform/engine/testing/headless_fixture.h"
#include "ui/widgets/animation_sequence.h"

namespace qb {
namespace {

using engine::GameObject;

// Three idles of 0.1 s each: a completion every few frames.
const char* kIdles = R"json({
  "bones": [{"name": "root"}],
  "slots": [{"name": "body", "bone": "root", "attachment": "circle"}],
  "animations": {"a": {"duration": 0.1}, "b": {"duration": 0.1}, "c": {"duration": 0.1}}})json";

// Each test gets its object from Skeleton(), adds a player component to it and reads track 0
// through Playing() or Watch(). Skeleton() has to run first: it sets graphic, which both helpers
// use unchecked. SetUp registers the skeleton under the same path that Skeleton() asks for.
class IdlePlayersTest : public ::testing::Test {
protected:
    void SetUp() override { fx.engine().assets().RegisterText("skeletons/idles.json", kIdles); }
    GameObject* Skeleton() {
        auto* go = GameObject::Create("Idler");
        graphic = go->AddComponent<engine::SkeletonAnimation>();
        graphic->skeletonDataAsset("skeletons/idles.json");
        return go;
    }
    std::string Playing() {
        skeleton::TrackEntry* e = graphic->AnimationState().GetCurrent(0);
        return e ? e->animation().name : "";
    }
    // The names seen on track 0, one per change, over `frames` frames.
    std::vector<std::string> Watch(int frames) {
        // Seeding the list with the current name means back() below always has an element to read.
        std::vector<std::string> seen{Playing()};
        for (int i = 0; i < frames; ++i) {
            fx.Step();
            // Repeats in a row collapse into one entry, so a clip that follows itself leaves no
            // trace here.
            if (Playing() != seen.back()) seen.push_back(Playing());
        }
        return seen;
    }
    engine::HeadlessFixture fx;
    engine::SkeletonAnimation* graphic = nullptr;
};

TEST_F(IdlePlayersTest, ASequenceStartsAtItsIndexAndWrapsToTheFirst) {
    auto* seq = Skeleton()->AddComponent<AnimationSequence>();
    seq->type = AnimationManageType::Sequence;
    seq->animationList = {"a", "b", "c"};
    seq->startAnimationIdx = 1;
    fx.Step();
    // Thirty frames of 1/60 s make 0.5 s, about five clips of 0.1 s after the seeded entry. The
    // resize cuts any extra change; had too few come, it would pad with empty strings and the
    // comparison would fail.
    std::vector<std::string> seen = Watch(30);
    seen.resize(5);
    EXPECT_EQ(seen, (std::vector<std::string>{"b", "c", "a", "b", "c"}));
    EXPECT_FLOAT_EQ(graphic->AnimationState().GetCurrent(0)->mixDuration, AnimationSequence::kMix);
}

TEST_F(IdlePlayersTest, RandomPicksStayInTheList) {
    auto* seq = Skeleton()->AddComponent<AnimationSequence>();
    seq->animationList = {"a", "c"};
    fx.Step();
    // The type is left at its default. The set must hold both names and nothing else, so an empty
    // track on any of the 200 frames would fail too.
    std::set<std::string> picked;
    for (int i = 0; i < 200; ++i) {
        fx.Step();
        picked.insert(Playing());
    }
    EXPECT_EQ(picked, (std::set<std::string>{"a", "c"}));
}

TEST_F(IdlePlayersTest, AnEmptyListOrNoSkeletonPlaysNothingAndKeepsRunning) {
    auto* seq = Skeleton()->AddComponent<AnimationSequence>();
    seq->animationList.clear();
    auto* bare = GameObject::Create("Bare")->AddComponent<AnimationSequence>();
    fx.Step(10);
    EXPECT_EQ(Playing(), "");
    bare->SetAnimation("a");  // no graphic: nothing
}

TEST_F(IdlePlayersTest, LoopNamesAreSplitAtCommasWithBlanksAndEmptiesDropped) {
    EXPECT_EQ(SplitAnimationNames(" a ,, b,"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(SplitAnimationNames("idle1, idle2, idle3"), (std::vector<std::string>{"idle1", "idle2", "idle3"}));
    EXPECT_TRUE(SplitAnimationNames(" , ").empty());

    auto* loop = Skeleton()->AddComponent<SetLoopAnimations>();
    // The empty middle name is dropped, and the rest play in written order: b, then a, then b
    // again.
    loop->_animationNames = "b,,a";
    fx.Step();
    std::vector<std::string> seen = Watch(30);
    seen.resize(5);
    EXPECT_EQ(seen, (std::vector<std::string>{"b", "a", "b", "a", "b"}));
}

TEST_F(IdlePlayersTest, ARandomPickLoopsOneNameForGood) {
    auto* pick = Skeleton()->AddComponent<SetRandomAnimation>();
    pick->_animationNames = "a, b, c";
    fx.Step();
    const std::vector<std::string> seen = Watch(40);
    // Watch cannot tell a loop from a restart of the same clip, so the loop flag is checked
    // separately below.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NE(std::string("abc").find(seen[0]), std::string::npos);
    EXPECT_TRUE(graphic->AnimationState().GetCurrent(0)->loop);
}

}  // namespace
}  // namespace qb
