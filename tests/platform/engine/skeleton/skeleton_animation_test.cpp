// The skeleton view: slot objects posed at their bones (parent chain composed), the state
// advanced by the frame clock, assets by name, clones, and the mascot drawn and moving.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/base/log.h"
#include "platform/engine/assets.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/skeleton/skeleton_animation.h"
#include "platform/engine/testing/headless_fixture.h"

namespace qb::engine {
namespace {

// An arm of two bones under a shifted root: the hand sits at root + R(arm) * S(arm) * (50, 0).
const char* kArm = R"json({
  "bones": [{"name": "root", "x": 100},
            {"name": "arm", "parent": "root", "rotation": 90, "scaleX": 2, "scaleY": 2},
            {"name": "hand", "parent": "arm", "x": 50}],
  "slots": [{"name": "shoulder", "bone": "arm", "attachment": "circle", "color": "ff000080"},
            {"name": "hand", "bone": "hand", "attachment": "square"},
            {"name": "empty", "bone": "root"}],
  "animations": {
    "wave": {"duration": 1.0, "bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}},
             "events": [{"time": 0.5, "name": "mid"}]},
    "lift": {"duration": 1.0, "bones": {"root": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 1, "x": 0, "y": 100}]}}}
  }})json";

// Each test gets its own engine with the arm skeleton registered as a text asset. Make attaches a
// view to a new object, and its state can be used at once, while the slot objects are checked
// after a frame has posed them.
class SkeletonAnimationTest : public ::testing::Test {
protected:
    void SetUp() override { fx.engine().assets().RegisterText("skeletons/arm.json", kArm); }
    SkeletonAnimation* Make(const char* asset = "skeletons/arm.json") {
        auto* go = GameObject::Create("arm");
        auto* sa = go->AddComponent<SkeletonAnimation>();
        sa->skeletonDataAsset(asset);
        return sa;
    }
    // Brings an angle from 0..360 into -180..180, so that a small negative turn compares as such:
    // 350 becomes -10, and 90 stays 90.
    static float ZAngle(Transform* t) {
        float z = t->localEulerAngles().z;
        return z > 180.f ? z - 360.f : z;
    }
    HeadlessFixture fx;
};

TEST_F(SkeletonAnimationTest, SlotObjectsSitAtTheirBonesWithTheParentChainComposed) {
    SkeletonAnimation* sa = Make();
    sa->transform()->position({3.f, 0.f, 0.f});
    sa->sortingOrder = 10;
    fx.Step();
    ASSERT_TRUE(sa->valid());
    // One object per slot, including the slot without an attachment.
    ASSERT_EQ(sa->transform()->childCount(), 3);
    Transform* hand = sa->FindSlotObject("hand")->transform();
    // Slot objects hang directly under the view, not under one another. Each local pose must
    // therefore already contain the whole bone chain.
    EXPECT_EQ(hand->parent(), sa->transform());
    // Hand is at x 50 in the arm; scale 2 makes it 100, the 90 degree turn points it along y, and
    // the root adds 100 in x: (100, 100) skeleton units. At the default 0.01 world units each that
    // is (1, 1).
    EXPECT_NEAR(hand->localPosition().x, 1.f, 1e-4f);
    EXPECT_NEAR(hand->localPosition().y, 1.f, 1e-4f);
    EXPECT_NEAR(ZAngle(hand), 90.f, 1e-3f);
    EXPECT_NEAR(hand->localScale().x, 2.f, 1e-4f);
    EXPECT_NEAR(hand->localScale().y, 2.f, 1e-4f);
    Vector3 world = sa->BoneWorldPosition("hand");
    // The local (1, 1) plus the view's own position (3, 0).
    EXPECT_NEAR(world.x, 4.f, 1e-4f);
    EXPECT_NEAR(world.y, 1.f, 1e-4f);

    // Draw order follows the slots; colours come from the slots; no attachment draws nothing.
    auto* shoulder = sa->FindSlotObject("shoulder")->GetComponent<SpriteRenderer>();
    auto* handSprite = hand->gameObject()->GetComponent<SpriteRenderer>();
    auto* empty = sa->FindSlotObject("empty")->GetComponent<SpriteRenderer>();
    // The view's sortingOrder is the base and the slot's index is added: shoulder is slot 0 and
    // gets 10, hand is slot 1 and gets 11.
    EXPECT_EQ(shoulder->sortingOrder(), 10);
    EXPECT_EQ(handSprite->sortingOrder(), 11);
    // The last two hex digits of ff000080 are alpha: 0x80 is 128.
    EXPECT_NEAR(shoulder->color().a, 128.f / 255.f, 1e-4f);
    EXPECT_NE(shoulder->sprite(), nullptr);
    EXPECT_NE(handSprite->sprite(), nullptr);
    // The object of an empty slot stays; its renderer is switched off.
    EXPECT_FALSE(empty->enabled());
    EXPECT_EQ(sa->FindSlotObject("nothing"), nullptr);
}

TEST_F(SkeletonAnimationTest, TheFrameClockAdvancesTheStateFiringEventsAndMovingTheSlots) {
    SkeletonAnimation* sa = Make();
    std::vector<std::string> events;
    // Records event names in firing order. The vector is captured by reference and has to stay
    // alive while frames are stepped.
    sa->AnimationState().Event = [&](skeleton::TrackEntry&, const skeleton::EventData& e) { events.push_back(e.name); };
    // Chosen after Update in the frame that chose it still shows in that frame.
    ASSERT_NE(sa->state().SetAnimation(0, "wave", false), nullptr);
    fx.Step(24);  // 0.4 s: the arm has turned 36 of its 90 degrees
    Transform* hand = sa->FindSlotObject("hand")->transform();
    // The rest angle of 90 plus the 36 degrees turned so far. The event at 0.5 s is still ahead at
    // 0.4 s.
    EXPECT_NEAR(ZAngle(hand), 126.f, 0.1f);
    EXPECT_EQ(events, (std::vector<std::string>{}));
    // 36 frames make 0.6 s, which passes the event at 0.5 s.
    fx.Step(12);
    EXPECT_EQ(events, (std::vector<std::string>{"mid"}));
    // 96 frames are 1.6 s, well past the 1 s duration. The animation does not loop, so the arm
    // holds its last key: 90 + 90 = 180.
    fx.Step(60);
    EXPECT_EQ(events, (std::vector<std::string>{"mid"})) << "a finished entry fires nothing more";
    EXPECT_NEAR(ZAngle(hand), 180.f, 1e-2f);
    EXPECT_TRUE(sa->state().GetCurrent(0)->IsComplete());
}

TEST_F(SkeletonAnimationTest, TimeScaleAndFreezeControlHowFastTheStateRuns) {
    // The expected time is 0.5 s (30 frames at 1/60) times both scales, or 0 when frozen. The two
    // scales are independent: one belongs to the view, the other to the clock shared by the world.
    struct Case {
        float timeScale;
        bool freeze;
        float clockScale;
        float expectedTime;  // after 30 frames of 1/60 s
    };
    const Case cases[] = {{1.f, false, 1.f, 0.5f}, {0.5f, false, 1.f, 0.25f}, {2.f, false, 1.f, 1.f},
                          {1.f, true, 1.f, 0.f},   {1.f, false, 0.f, 0.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "timeScale " << c.timeScale << " freeze " << c.freeze << " clock " << c.clockScale);
        SkeletonAnimation* sa = Make();
        sa->timeScale = c.timeScale;
        sa->freeze = c.freeze;
        // Played in a loop, yet trackTime keeps adding up and does not wrap at the duration: the
        // case with scale 2 ends at 1.0, just where "lift" would start over.
        skeleton::TrackEntry* e = sa->state().SetAnimation(0, "lift", true);
        fx.clock().timeScale(c.clockScale);
        fx.Step(30);
        EXPECT_NEAR(e->trackTime, c.expectedTime, 1e-3f);
        // The clock belongs to the fixture and outlives the case, so its scale must be put back
        // before the next one.
        fx.clock().timeScale(1.f);
        Object::Destroy(sa->gameObject());
    }
}

TEST_F(SkeletonAnimationTest, AMissingOrBrokenAssetIsLoggedAndDrawsNothing) {
    // Well-formed JSON whose bone name is a number, so it fails as a skeleton and not as text. The
    // other name in the loop is not registered at all.
    fx.engine().assets().RegisterText("skeletons/broken.json", R"({"bones": [{"name": 7}]})");
    for (const char* name : {"skeletons/none.json", "skeletons/broken.json"}) {
        SCOPED_TRACE(name);
        // Started before Make so that the message is captured whether it comes on assignment or in
        // a later frame.
        LogCapture log;
        SkeletonAnimation* sa = Make(name);
        fx.Step(2);
        EXPECT_FALSE(sa->valid());
        EXPECT_TRUE(log.Contains(name));
        EXPECT_EQ(sa->transform()->childCount(), 0);
        // The state exists even without a skeleton and answers with null, so a caller that uses
        // the returned entry has to check it.
        EXPECT_EQ(sa->state().SetAnimation(0, "idle1", true), nullptr);
        // One more frame after the refused animation, to show the view keeps running without data.
        fx.Step();
    }
}

TEST_F(SkeletonAnimationTest, AssetsAreParsedOnceAndShared) {
    SkeletonAnimation* a = Make();
    SkeletonAnimation* b = Make();
    // Equal pointers: both views hold the same parsed data, so it must not be altered for one of
    // them.
    EXPECT_EQ(a->skeletonData(), b->skeletonData());
}

TEST_F(SkeletonAnimationTest, AClonePosesItsOwnSlotObjects) {
    SkeletonAnimation* sa = Make();
    // Chosen by name on the component, not on its state, so that the clone starts it by itself.
    sa->AnimationName("lift");
    fx.Step();
    // Taken after the first frame, when the slot objects already exist and are copied along with
    // their parent.
    GameObject* copy = GameObject::Instantiate(sa->gameObject());
    auto* other = copy->GetComponent<SkeletonAnimation>();
    ASSERT_NE(other, nullptr);
    fx.Step(30);
    EXPECT_EQ(copy->transform()->childCount(), 3) << "the cloned slot objects are reused, not doubled";
    EXPECT_EQ(sa->transform()->childCount(), 3);
    GameObject* mine = sa->FindSlotObject("hand");
    GameObject* theirs = other->FindSlotObject("hand");
    ASSERT_NE(theirs, nullptr);
    EXPECT_EQ(theirs->transform()->parent(), copy->transform());
    // The original started a frame earlier: each object follows its own state.
    EXPECT_GT(mine->transform()->localPosition().y, theirs->transform()->localPosition().y);
    // The clone's track starts from zero: 30 frames are 0.5 s, while the original has run 31. In
    // "lift" that puts the hands at y 1.5 and about 1.517.
    EXPECT_NEAR(other->state().GetCurrent(0)->trackTime, 0.5f, 1e-3f);
}

// A second skeleton, its bones in another order and a turned root: swapped in mid-play, the
// view must drop what it kept of the first one's bones and slots.
const char* kFlag = R"json({
  "bones": [{"name": "root", "rotation": 30},
            {"name": "pole", "parent": "root", "y": 40, "scaleX": 0.5},
            {"name": "cloth", "parent": "pole", "x": 20, "rotation": -45}],
  "slots": [{"name": "cloth", "bone": "cloth", "attachment": "square"},
            {"name": "pole", "bone": "pole", "attachment": "circle"}],
  "animations": {
    "flap": {"duration": 0.5, "bones": {"cloth": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.25, "angle": 30}, {"time": 0.5, "angle": 0}]},
                                        "root": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 0.5, "x": 10, "y": 0}]}}}
  }})json";

// Compares the running view, which may reuse results from earlier frames, with a newly made one
// given the same bones. A difference means the running view kept something it should have worked
// out again.
TEST_F(SkeletonAnimationTest, EachFramesPoseEqualsAFreshPoseOfTheSameBones) {
    fx.engine().assets().RegisterText("skeletons/flag.json", kFlag);
    const auto flag = SkeletonAnimation::LoadSkeletonData("skeletons/flag.json", fx.engine().assets());
    ASSERT_NE(flag, nullptr);
    SkeletonAnimation* sa = Make();
    // Held so that the first skeleton can be put back after the second; going both ways covers a
    // slot count that falls from 3 to 2 and rises again.
    const auto arm = sa->skeletonData();
    // What changes between frames: the animation (one turning a bone, one only moving the
    // root), a mix, the units, and the skeleton itself.
    struct Step {
        const char* what;
        std::function<void()> change;
        int frames;
    };
    const Step steps[] = {
        {"wave", [&] { sa->state().SetAnimation(0, "wave", true); }, 40},
        {"lift", [&] { sa->state().SetAnimation(0, "lift", true); }, 20},
        {"wave mixed in", [&] { sa->state().SetAnimation(0, "wave", true)->mixDuration = 0.2f; }, 20},
        {"units", [&] { sa->scale = 0.02f; }, 5},
        {"order", [&] { sa->sortingOrder = 7; }, 3},
        // The root's slot rests under "wave": a write from outside must not outlast a frame.
        {"slot moved from outside", [&] {
             sa->state().SetAnimation(0, "wave", true);
             sa->FindSlotObject("empty")->transform()->localPosition({9.f, 9.f, 9.f});
             sa->FindSlotObject("empty")->transform()->localScale({3.f, 3.f, 1.f});
         }, 3},
        {"other skeleton", [&] { sa->skeletonData(flag); sa->state().SetAnimation(0, "flap", true); }, 40},
        {"first skeleton again", [&] { sa->skeletonData(arm); sa->state().SetAnimation(0, "wave", true); }, 20},
        {"frozen", [&] { sa->freeze = true; }, 3},
    };
    for (const Step& step : steps) {
        step.change();
        for (int f = 0; f < step.frames; ++f) {
            // The change is made before the frame, so the first comparison already covers the
            // frame in which it takes effect.
            fx.Step();
            SCOPED_TRACE(testing::Message() << step.what << ", frame " << f);
            // The reference has kept nothing: it poses the same bones from scratch.
            auto* fresh = GameObject::Create("fresh")->AddComponent<SkeletonAnimation>();
            fresh->skeletonData(sa->skeletonData());
            fresh->scale = sa->scale;
            fresh->sortingOrder = sa->sortingOrder;
            // Frozen so that LateUpdate does not move on a state of its own and the copied bones
            // are posed as they are.
            fresh->freeze = true;
            // Copied after the skeleton data is set, since the bones have to belong to that
            // skeleton.
            fresh->skeleton().bones = sa->skeleton().bones;
            fresh->LateUpdate();
            const auto& slots = sa->skeletonData()->slots;
            // Catches slot objects left over from the previous skeleton. It is an assertion
            // because the lookups by name below dereference what they find.
            ASSERT_EQ(sa->transform()->childCount(), static_cast<int>(slots.size()));
            for (const auto& slot : slots) {
                Transform* got = sa->FindSlotObject(slot.name)->transform();
                Transform* want = fresh->FindSlotObject(slot.name)->transform();
                EXPECT_EQ(got->localPosition(), want->localPosition()) << slot.name;
                EXPECT_EQ(got->localRotation(), want->localRotation()) << slot.name;
                EXPECT_EQ(got->localScale(), want->localScale()) << slot.name;
                auto* gotSr = got->gameObject()->GetComponent<SpriteRenderer>();
                auto* wantSr = want->gameObject()->GetComponent<SpriteRenderer>();
                EXPECT_EQ(gotSr->sortingOrder(), wantSr->sortingOrder()) << slot.name;
                EXPECT_EQ(gotSr->color(), wantSr->color()) << slot.name;
            }
            // Immediate, so that no reference object lives on into the next stepped frame.
            Object::DestroyImmediate(fresh->gameObject());
        }
    }
}

// ---- the mascot ----

TEST(MascotSkeletonTest, HoldsEveryAnimationTheGameAsksForEachMovingSomething) {
    // Loads the real asset through the engine's store, so this test fails when the file lacks a
    // name on the list or holds an empty animation under it.
    HeadlessFixture fx;
    auto data = SkeletonAnimation::LoadSkeletonData("skeletons/cat.json", fx.engine().assets());
    ASSERT_NE(data, nullptr);
    // Bones are found by index, with a negative value for a missing one. The drawing test below
    // relies on this bone.
    EXPECT_GE(data->FindBone("head"), 0);
    int events = 0;
    for (const char* name : {"idle1", "idle2", "idle3", "drop", "win", "lose", "in_happy1", "in_greeting", "in_happy2",
                             "in_happy3", "in_yes2", "idle_angry", "idle_sad1", "in_dontknow", "cat_drop_tile"}) {
        SCOPED_TRACE(name);
        const skeleton::Animation* a = data->FindAnimation(name);
        ASSERT_NE(a, nullptr);
        EXPECT_GT(a->duration, 0.f);
        EXPECT_FALSE(a->timelines.empty());
        events += static_cast<int>(a->events.size());
    }
    EXPECT_FALSE(data->FindAnimation("cat_drop_tile")->events.empty()) << "the drop request acts on its events";
    EXPECT_GT(events, 0);
}

struct Rgba {
    int r, g, b;
};

// Draws the mascot with a software renderer and checks pixels. The fixture supplies the world and
// the clock; Draw renders the world as it stands and does not advance time, so a test steps frames
// itself between two pictures.
class MascotRenderTest : public ::testing::Test {
protected:
    // 540 x 960 pixels; the camera shows 10 units of height: 96 pixels per unit.
    void SetUp() override {
        auto* camGo = GameObject::Create("Main Camera");
        camGo->tag("MainCamera");
        camGo->transform()->position({0.f, 0.f, -10.f});
        camera = camGo->AddComponent<Camera>();
        // Half of the visible height: twice 5 gives the 10 units spread over 960 pixels.
        camera->orthographicSize(5.f);
        // A colour the tests can recognise again; Background compares against the same value.
        camera->backgroundColor(Color::FromHex(0x102040));
        renderer = SdlRenderer::CreateSoftware(540, 960);
        ASSERT_NE(renderer, nullptr);
    }
    // Returns the pixels of a rectangle row by row, with x1 and y1 left out. Two calls with the
    // same bounds give vectors of equal length in which an index means the same pixel, which the
    // comparison of frames relies on.
    std::vector<std::uint32_t> Draw(int x0, int y0, int x1, int y1) {
        SceneRenderer scene;
        scene.Draw(fx.world(), *renderer);
        renderer->Present();
        std::vector<std::uint32_t> px;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) px.push_back(renderer->ReadPixel(x, y));
        return px;
    }
    // The colour sits in the upper 24 bits of a pixel; the shift drops the lowest byte, so
    // 0x102040ff counts as background.
    static bool Background(std::uint32_t p) { return (p >> 8) == 0x102040u; }
    HeadlessFixture fx;
    Camera* camera = nullptr;
    std::unique_ptr<SdlRenderer> renderer;
};

TEST_F(MascotRenderTest, TheCatDrawsItsFaceAndMovesBetweenFrames) {
    auto* cat = GameObject::Create("Cat")->AddComponent<SkeletonAnimation>();
    cat->skeletonDataAsset("skeletons/cat.json");
    cat->AnimationName("win");
    fx.Step();
    ASSERT_TRUE(cat->valid());
    // The face: the head bone, 80 skeleton units (0.8 world units, 77 pixels) above the centre.
    Vector3 head = camera->WorldToScreenPoint(cat->BoneWorldPosition("head"));
    // Screen points count y from the bottom and pixel rows from the top, hence the subtraction
    // from the height.
    int hx = int(head.x), hy = 960 - int(head.y);
    EXPECT_EQ(hx, 270);
    // 0.8 units times 96 is 76.8, so the head lies about 77 rows above the middle row, 480, near
    // row 403. The tolerance takes up rounding to whole pixels.
    EXPECT_NEAR(hy, 480 - 77, 2);
    // A square of 80 x 80 around the head, 6400 pixels. More than 4800 must be drawn, and more
    // than 640 must differ in the second picture.
    const int x0 = hx - 40, x1 = hx + 40, y0 = hy - 40, y1 = hy + 40;
    std::vector<std::uint32_t> first = Draw(x0, y0, x1, y1);
    int drawn = 0;
    for (std::uint32_t p : first) drawn += Background(p) ? 0 : 1;
    EXPECT_GT(drawn, int(first.size()) * 3 / 4) << "the face covers the middle of its square";
    // Well below the paws and beside the body: background.
    EXPECT_TRUE(Background(renderer->ReadPixel(hx, 480 + 200)));
    EXPECT_TRUE(Background(renderer->ReadPixel(hx + 200, 480)));

    fx.Step(17);  // into the first hop
    // Together with the first frame 18 frames, or 0.3 s. The rectangle stays where it was and does
    // not follow the head, so movement shows up as changed pixels.
    std::vector<std::uint32_t> second = Draw(x0, y0, x1, y1);
    int changed = 0;
    for (std::size_t i = 0; i < first.size(); ++i) changed += first[i] != second[i] ? 1 : 0;
    EXPECT_GT(changed, int(first.size()) / 10) << "the face moved";
}

}  // namespace
}  // namespace qb::engine
