/*
 * Plays the animations of a small two-bone skeleton and checks poses, callbacks and track changes.
 * SkeletonData::FromJson turns the text into data shared by an AnimationState and a Skeleton;
 * Update moves the track entries through time, and Apply writes the resulting pose into the bones.
 * Track changes may also come from inside a callback during Update. Bad data has to be refused
 * with one exception type, whatever is wrong with it.
 */
#include "platform/skeleton/skeleton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/errors.h"

namespace qb::skeleton {
namespace {

// The bones keep this order, so bones[1] in the tests is "head", with a setup y of 40. "drop" has
// a length but no keys, which suits the tests about ending and queuing.
const char* kCat = R"json({
  "bones": [{"name": "root"}, {"name": "head", "parent": "root", "y": 40}],
  "slots": [{"name": "face", "bone": "head", "attachment": "cat"}],
  "animations": {
    "idle1": {"duration": 1.0, "bones": {"head": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 10}]}},
              "events": [{"time": 0.5, "name": "blink"}]},
    "idle2": {"duration": 0.5, "bones": {"head": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 0.5, "x": 0, "y": 10}]}}},
    "drop":  {"duration": 0.2}
  }})json";

class SkeletonTest : public ::testing::Test {
protected:
    // Members are initialised in the order of declaration, so data must stay above the two that
    // are built from it.
    std::shared_ptr<SkeletonData> data = SkeletonData::FromJson(kCat);
    AnimationState state{data};
    Skeleton skeleton{data};
    // The small tolerance keeps float rounding from adding a step: Run(0.1f) makes two updates of
    // 0.05.
    void Run(float seconds, float step = 0.05f) {
        for (float t = 0.f; t < seconds - 1e-4f; t += step) state.Update(step);
    }
};

TEST_F(SkeletonTest, LoopingEntryCompletesEveryLoopAndFiresEventsEachLoop) {
    std::vector<std::string> log;
    TrackEntry* e = state.SetAnimation(0, "idle1", true);
    ASSERT_NE(e, nullptr);
    e->Complete = [&](TrackEntry&) { log.push_back("complete"); };
    e->Event = [&](TrackEntry&, const EventData& ev) { log.push_back(ev.name); };
    // 2.2 s covers two whole loops of idle1; the third blink would be due at 2.5 s.
    Run(2.2f);
    EXPECT_EQ(log, (std::vector<std::string>{"blink", "complete", "blink", "complete"}));
}

TEST_F(SkeletonTest, NonLoopingEntryCompletesOnceAndHoldsItsLastPose) {
    int completes = 0;
    state.SetAnimation(0, "idle1", false)->Complete = [&](TrackEntry&) { ++completes; };
    // Three times the length of idle1, so an entry that looped would complete more than once.
    Run(3.f);
    EXPECT_EQ(completes, 1);
    // Bones change on Apply, not on Update. Past its end the entry gives the last key, angle 10.
    state.Apply(skeleton);
    EXPECT_NEAR(skeleton.bones[1].rotation, 10.f, 1e-4f);
}

TEST_F(SkeletonTest, AFinishedNonLoopingEntryHoldsWithoutFiringItsEventsAgain) {
    // Its time keeps running past the end; the events of the one play must not come back.
    std::vector<std::string> log;
    TrackEntry* e = state.SetAnimation(0, "idle1", false);
    e->Event = [&](TrackEntry&, const EventData& ev) { log.push_back(ev.name); };
    e->Complete = [&](TrackEntry&) { log.push_back("complete"); };
    Run(5.f);
    EXPECT_EQ(log, (std::vector<std::string>{"blink", "complete"}));
}

TEST_F(SkeletonTest, SettingANewAnimationEndsTheOldOneAndACallbackMayReplaceItself) {
    std::vector<std::string> log;
    TrackEntry* drop = state.SetAnimation(0, "drop", false);
    drop->End = [&](TrackEntry&) { log.push_back("drop end"); };
    // Picking the next animation from inside the completion must be safe.
    drop->Complete = [&](TrackEntry&) {
        log.push_back("drop complete");
        // This ends the entry whose callback is still running, so that entry and its callback have
        // to stay alive until the callback returns.
        state.SetAnimation(0, "idle2", true);
    };
    Run(0.3f);
    // Completion is logged before the replacement is made, and it is the replacement that raises
    // End.
    EXPECT_EQ(log, (std::vector<std::string>{"drop complete", "drop end"}));
    EXPECT_EQ(state.GetCurrent(0)->animation().name, "idle2");
}

TEST_F(SkeletonTest, QueuedAnimationStartsWhenThePreviousEnds) {
    state.SetAnimation(0, "drop", false);
    // With a delay of 0, idle1 waits for the end of "drop" at 0.2 s: not there yet after 0.1 s,
    // current after 0.3 s.
    state.AddAnimation(0, "idle1", true, 0.f);
    Run(0.1f);
    EXPECT_EQ(state.GetCurrent(0)->animation().name, "drop");
    Run(0.2f);
    EXPECT_EQ(state.GetCurrent(0)->animation().name, "idle1");
}

TEST_F(SkeletonTest, TimeScaleZeroFreezesAndSetupPoseResets) {
    TrackEntry* e = state.SetAnimation(0, "idle2", true);
    e->timeScale = 0.f;
    Run(1.f);
    EXPECT_FLOAT_EQ(e->trackTime, 0.f);
    e->timeScale = 1.f;
    Run(0.25f);
    state.Apply(skeleton);
    // A quarter of a second is halfway through idle2, so the offset of 5 is added to the setup y
    // of 40. One step of 0.05 s moves y by 1, and the tolerance allows for a little over half of
    // that.
    EXPECT_NEAR(skeleton.bones[1].y, 45.f, 0.6f);
    skeleton.SetToSetupPose();
    EXPECT_FLOAT_EQ(skeleton.bones[1].y, 40.f);
}

TEST_F(SkeletonTest, UnknownAnimationGivesNoneAndClearEndsTheTrack) {
    // An unknown name gives null and no exception, so a caller has to check before setting
    // callbacks on the result.
    EXPECT_EQ(state.SetAnimation(0, "missing", true), nullptr);
    bool ended = false;
    state.SetAnimation(1, "idle1", true)->End = [&](TrackEntry&) { ended = true; };
    // Clearing counts as an end: the entry's End callback runs, and the track is left without a
    // current entry.
    state.ClearTracks();
    EXPECT_TRUE(ended);
    EXPECT_EQ(state.GetCurrent(1), nullptr);
}

TEST(SkeletonDataTest, BadDataIsAFormatError) {
    EXPECT_THROW(SkeletonData::FromJson("[]"), qb::FormatException);
    // Names have to resolve: a parent, or a bone that an animation moves, must be among the bones
    // of the same text.
    EXPECT_THROW(SkeletonData::FromJson(R"({"bones": [{"name": "a", "parent": "nope"}]})"), qb::FormatException);
    EXPECT_THROW(SkeletonData::FromJson(R"({"animations": {"x": {"bones": {"ghost": {}}}}})"), qb::FormatException);
    // Fields of the wrong kind are format errors too, not stray library exceptions.
    for (const char* bad : {R"({"bones": [{"name": 7}]})", R"({"bones": [{"name": "a", "parent": 1}]})",
                            R"({"slots": [{"name": "s", "bone": false}]})", R"({"slots": [{"name": "s", "color": "zzzzzzzz"}]})",
                            R"({"animations": {"x": {"events": [{"time": 0, "name": 3}]}}})",
                            R"({"bones": [{"name": "a", "x": "left"}]})"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(SkeletonData::FromJson(bad), qb::FormatException);
    }
    auto tinted = SkeletonData::FromJson(R"({"slots": [{"name": "s", "color": "FF8000c0"}]})");
    // Hex digits are accepted in either case and keep their written order, so the first pair, FF,
    // becomes the top byte.
    EXPECT_EQ(tinted->slots[0].color, 0xff8000c0u);
}

}  // namespace
}  // namespace qb::skeleton
