// The level tutors: which tutor a level gets and when, how the first level's tutor shows, which
// taps it lets through to the board and how it closes.
#include <gtest/gtest.h>

#include <cmath>

#include "core_game/tutorial/tutorials.h"
#include "levels/asset/level.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/art_kit.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/testing/headless_fixture.h"
#include "platform/engine/transform.h"

namespace qb::testing {
namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using Target = ITutorialScene::Target;
using Plan = Tutorials::Plan;

/// A board in a state the test sets; screen pixels map to world units at 100 px per unit
/// around (270, 480).
struct FakeScene : ITutorialScene {
    // The defaults describe an unpaused board in play at level 1 with an empty tray, so a test
    // sets just the conditions it is about.
    bool paused = false, active = true, dropEnabled = false;
    int level = 1, tray = 0;
    // Indexed by power-up type: 0 undo, 1 shuffle, 2 hint, 3 drop three. ButtonEnabled does no
    // range check, so a type must lie in 0 to 3.
    bool buttons[4] = {false, false, false, false};
    Level lvl;
    // The pointers are not owned. A target that a test leaves out is answered with null by
    // TargetObject.
    std::map<Target, GameObject*> targets;
    struct Rect { float x, y, w, h; } tapRect{0.f, 0.f, 540.f, 960.f};
    std::vector<std::pair<int, std::string>> steps;

    bool Paused() const override { return paused; }
    bool FieldActive() const override { return active; }
    int LevelNumber() const override { return level; }
    const ILevel* CurrentLevel() const override { return &lvl; }
    int TrayCount() const override { return tray; }
    bool Is3DropTilesEnabled() const override { return dropEnabled; }
    bool ButtonEnabled(int type) const override { return buttons[type]; }
    GameObject* TargetObject(Target t) override {
        auto it = targets.find(t);
        return it == targets.end() ? nullptr : it->second;
    }
    // Half-open on both axes: with the default rectangle x = 0 is inside and x = 540 is outside.
    bool InTapRect(Vector2 p) const override {
        return p.x >= tapRect.x && p.x < tapRect.x + tapRect.w && p.y >= tapRect.y && p.y < tapRect.y + tapRect.h;
    }
    // The inverse of ToScreen, with y growing upwards in both spaces. World (0.5, 1) is pixel
    // (320, 580), and (320 - 270) / 100 gives 0.5 back.
    Vector2 ScreenToWorld(Vector2 s) const override { return {(s.x - 270.f) / 100.f, (s.y - 480.f) / 100.f}; }
    static Vector2 ToScreen(Vector3 w) { return {w.x * 100.f + 270.f, w.y * 100.f + 480.f}; }
    void TrackTutorialStep(int step, const std::string& name) override { steps.emplace_back(step, name); }
};

// Asks PlanFor directly, with no tutor built. A waiting plan already carries its final target and
// way of measuring it, so the rows check those for Wait as well as for Show.
TEST(TutorPlan, EachLevelWaitsForTheBoardStateItsLessonNeeds) {
    using K = Plan::Kind;
    using H = Tutorials::How;
    struct Case {
        int level, tray;
        bool button;  // the level's own power-up button (or the tray at rest for level 9)
        K kind;
        Target target;
        H how;
    };
    // Where a lesson depends on the tray, rows sit on both sides of its threshold: level 3 waits
    // at 4 tiles and shows at 5, level 4 turns at 4, level 6 at 4 and level 8 at 3.
    const Case cases[] = {
        {1, 0, false, K::Show, Target::TopTile, H::Collider2D},
        {10, 0, false, K::Show, Target::TopTile, H::Collider2D},
        {2, 0, false, K::Show, Target::Tray, H::Object},
        {3, 4, true, K::Wait, Target::UndoButton, H::Collider2DInChildren},
        {3, 5, false, K::Wait, Target::UndoButton, H::Collider2DInChildren},
        {3, 5, true, K::Show, Target::UndoButton, H::Collider2DInChildren},
        {4, 3, true, K::Wait, Target::ShuffleButton, H::Collider2DInChildren},
        {4, 4, true, K::Show, Target::ShuffleButton, H::Collider2DInChildren},
        {5, 0, false, K::Wait, Target::HintButton, H::Collider2DInChildren},
        {5, 0, true, K::Show, Target::HintButton, H::Collider2DInChildren},
        {6, 3, false, K::Wait, Target::ExtraSlot, H::Collider2D},
        {6, 4, false, K::Show, Target::ExtraSlot, H::Collider2D},
        {7, 0, false, K::Show, Target::TopSpecialTile, H::Collider2D},
        {8, 2, true, K::Wait, Target::Drop3Button, H::Collider2DInChildren},
        {8, 3, false, K::Wait, Target::Drop3Button, H::Collider2DInChildren},
        {8, 3, true, K::Show, Target::Drop3Button, H::Collider2DInChildren},
        {9, 4, false, K::Wait, Target::SecondTrayTile, H::Object},
        {9, 4, true, K::Show, Target::SecondTrayTile, H::Object},
        {11, 0, false, K::Show, Target::Mascot, H::Collider2D},
    };
    for (const Case& c : cases) {
        FakeScene s;
        s.tray = c.tray;
        // Levels without a button of their own fall through to type 3 along with level 8. That is
        // harmless for level 9, whose flag is passed on through dropEnabled.
        const int type = c.level == 3 ? 0 : c.level == 4 ? 1 : c.level == 5 ? 2 : 3;
        s.buttons[type] = c.button;
        s.dropEnabled = c.level == 9 && c.button;
        const Plan p = Tutorials::PlanFor(c.level, s);
        EXPECT_EQ(p.kind, c.kind) << "level " << c.level << " tray " << c.tray;
        EXPECT_EQ(p.target, c.target) << "level " << c.level;
        EXPECT_EQ(p.how, c.how) << "level " << c.level;
    }
    FakeScene s;
    EXPECT_FLOAT_EQ(Tutorials::PlanFor(11, s).shift.y, 0.35f) << "above the mascot";
    for (int level : {-1, 0, 12, 40}) EXPECT_EQ(Tutorials::PlanFor(level, s).kind, K::None) << level;
    // Another level's button does not stand in for the lesson's own.
    s.tray = 6;
    // The tray is past level 3's threshold of five and every button but undo is on, so the undo
    // button is the one condition still missing.
    s.buttons[1] = s.buttons[2] = s.buttons[3] = true;
    EXPECT_EQ(Tutorials::PlanFor(3, s).kind, K::Wait);
}

class TutorialsTest : public ::testing::Test {
protected:
    // The level name has to mark a tutorial level, as the same level 1 named "Level 001 Dots" gets
    // no tutor. The targets are registered before BuildTutorials, and no tutor appears until a
    // test steps frames, which leaves room to change the scene first.
    void SetUp() override {
        scene.lvl.name_ = "Level 001 Tutorial";
        tile = GameObject::Create("TopTile");
        tile->transform()->position({0.5f, 1.f, 0.f});
        scene.targets[Target::TopTile] = tile;
        undo = GameObject::Create("Undo");
        undo->transform()->position({-1.8f, -4.5f, 0.f});
        scene.targets[Target::UndoButton] = undo;
        tutorials = BuildTutorials(&scene);
    }
    // The list is indexed by level number itself, so level 1 is entry 1, not entry 0.
    GameObject* Tutor(int level) { return tutorials->tutors()[static_cast<std::size_t>(level)].get(); }
    // Turns seconds into frames at 60 per second and rounds up, so at least the asked time passes:
    // 0.12 s is 7.2 frames and runs 8.
    void Run(float seconds) { fx.Step(static_cast<int>(std::ceil(seconds * 60.f))); }
    Vector2 At(Vector3 world) { return FakeScene::ToScreen(world); }

    engine::HeadlessFixture fx;
    FakeScene scene;
    GameObject* tile = nullptr;
    GameObject* undo = nullptr;
    Tutorials* tutorials = nullptr;
};

TEST_F(TutorialsTest, LevelOnePointsAtTheTopTileOnceAndReportsTheStep) {
    fx.Step(2);
    GameObject* tutor = Tutor(1);
    ASSERT_TRUE(tutor->activeSelf());
    EXPECT_TRUE(tutorials->tutorShown());
    Tutorial* t = tutor->GetComponent<Tutorial>();
    EXPECT_EQ(t->tutorRectPos(), tile->transform()->position());
    ASSERT_NE(t->pointer(), nullptr);
    EXPECT_TRUE(t->pointer()->activeSelf());
    EXPECT_FLOAT_EQ(t->pointer()->transform()->position().x, 0.5f);
    EXPECT_FLOAT_EQ(t->pointer()->transform()->position().y, 1.f);
    // The step number is the level and the name comes from the level asset. The count matters as
    // much as the content: one report for one showing, although several frames have run.
    ASSERT_EQ(scene.steps.size(), 1u);
    EXPECT_EQ(scene.steps[0], (std::pair<int, std::string>(1, "Level 001 Tutorial")));

    // The pointer pops in over the first second and rests at its own scale.
    Run(1.1f);
    EXPECT_TRUE(t->fullyShown());
    EXPECT_NEAR(t->pointer()->transform()->localScale().x, 1.f, 1e-5f);
    // Shown once per visit, even after it closes.
    t->TutorialClose();
    // Long enough for the closing to finish and for further frames with level 1's conditions still
    // met. A second showing would add a second step, so the count below would catch it.
    Run(0.5f);
    EXPECT_FALSE(tutor->activeSelf());
    EXPECT_EQ(scene.steps.size(), 1u);
}

// Follows one tutor through appearing, waiting, a wrong tap and the right tap, so each block
// depends on the state the one before it left.
TEST_F(TutorialsTest, LevelOneLetsOnlyTheTapOnItsTileThroughAndThatTapClosesIt) {
    fx.Step(2);
    Tutorial* t = Tutor(1)->GetComponent<Tutorial>();
    const Vector2 onTile = At({0.5f, 1.f, 0.f});
    // World (1.05, 0.45), 0.55 off the tile's centre on both axes. It proves that the opening
    // covers an area around the tile and not just its middle.
    const Vector2 nearTile = At({0.5f + 0.55f, 1.f - 0.55f, 0.f});
    const Vector2 elsewhere = At({-1.5f, -2.f, 0.f});
    const Vector2 button = At(undo->transform()->position());

    // While it appears nothing reaches the board.
    for (Vector2 p : {onTile, elsewhere}) EXPECT_FALSE(tutorials->LetsTapThrough(p));
    // With the two frames already run this passes the one-second appearance, after which the
    // tile's tap is let through.
    Run(1.f);
    ASSERT_TRUE(t->fullyShown());
    EXPECT_TRUE(tutorials->LetsTapThrough(onTile));
    EXPECT_TRUE(tutorials->LetsTapThrough(nearTile)) << "the whole tile's area";
    EXPECT_FALSE(tutorials->LetsTapThrough(elsewhere));
    EXPECT_FALSE(tutorials->LetsTapThrough(button)) << "no power-up button either";

    // A tap elsewhere neither passes nor closes it: the pointer pulses, then rests again.
    fx.Click(elsewhere.x, elsewhere.y);
    fx.Step(3);
    EXPECT_FALSE(t->closing());
    // The second argument marks a real press and may change the tutor's state; in the level two
    // test this call alone starts the closing. Without it the call is a question, which is why
    // asking about onTile above left the tutor open.
    EXPECT_FALSE(tutorials->LetsTapThrough(elsewhere, true));
    EXPECT_TRUE(t->nudging());
    // Lands inside the pulse, while the scale is above 1.05. The half second that follows outlasts
    // the pulse, and the scale must then be back at 1 without a lasting offset.
    Run(0.12f);
    EXPECT_GT(t->pointer()->transform()->localScale().x, 1.05f) << "the pointer swells";
    Run(0.5f);
    EXPECT_FALSE(t->nudging());
    EXPECT_NEAR(t->pointer()->transform()->localScale().x, 1.f, 1e-5f) << "and rests again";
    // The tap on the tile closes it; it is gone 0.25 s later and every tap passes again.
    fx.Click(onTile.x, onTile.y);
    fx.Step(1);
    EXPECT_TRUE(t->closing());
    // Taps are released as soon as closing starts, not when the tutor is hidden, so the player
    // does not lose a tap to the fade.
    EXPECT_TRUE(tutorials->LetsTapThrough(elsewhere));
    Run(0.3f);
    EXPECT_FALSE(Tutor(1)->activeSelf());
    EXPECT_EQ(tutorials->ShownTutor(), nullptr);
    EXPECT_TRUE(tutorials->LetsTapThrough(elsewhere));
}

// Level 2 points at one tray slot: the ring frames that slot, the finger comes from below so
// that it leaves the text free, and the player's first tap on a tile is taken and closes it.
TEST_F(TutorialsTest, LevelTwoFramesOneTraySlotFromBelowAndLetsTheFirstTileTapThrough) {
    scene.level = 2;
    GameObject* slot = GameObject::Create("Slot3");
    slot->transform()->position({0.f, -3.45f, 0.f});
    auto* sr = slot->AddComponent<engine::SpriteRenderer>();
    sr->sprite(engine::ArtKit::RoundedPanel(16, engine::Color::white()));
    sr->drawMode(engine::SpriteDrawMode::Sliced);
    // In sliced mode this size, not the sprite's own, sets the drawn width, so the slot is 0.55
    // units wide and the ring can be measured against it.
    sr->size({0.55f, 0.66f});
    scene.targets[Target::Tray] = slot;
    fx.Step(2);
    Tutorial* t = Tutor(2)->GetComponent<Tutorial>();
    ASSERT_TRUE(Tutor(2)->activeSelf());
    Run(1.1f);
    ASSERT_TRUE(t->fullyShown());
    engine::Transform* ring = t->pointer()->transform()->Find("Ring");
    ASSERT_NE(ring, nullptr);
    // Extents are half sizes, hence the doubling below. The ring's width must lie between 0.55,
    // the slot itself, and 0.55 * 1.2 = 0.66.
    const engine::Bounds frame = ring->gameObject()->GetComponent<engine::SpriteRenderer>()->bounds();
    EXPECT_LT(2.f * frame.extents.x, 0.55f * 1.2f) << "no wider than its slot and a margin";
    EXPECT_GT(2.f * frame.extents.x, 0.55f);
    engine::Transform* finger = t->pointer()->transform()->Find("Finger");
    ASSERT_NE(finger, nullptr);
    engine::Transform* panel = Tutor(2)->transform()->Find("Panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_LT(finger->position().y, slot->transform()->position().y) << "the finger is below the slot";
    EXPECT_LT(finger->position().y, panel->position().y) << "and so off the text";

    // The tray takes no press: a tap on a tile reaches the board and ends the tutor.
    const Vector2 tileAt = At(tile->transform()->position());
    // No frame is stepped between this call and the closing check: passing the press on and
    // starting to close happen in the same call.
    EXPECT_TRUE(tutorials->LetsTapThrough(tileAt, true));
    EXPECT_TRUE(t->closing());
    Run(0.3f);
    EXPECT_FALSE(Tutor(2)->activeSelf());
}

TEST_F(TutorialsTest, ATapOutsideTheTapRectangleNeverClosesIt) {
    fx.Step(2);
    Tutorial* t = Tutor(1)->GetComponent<Tutorial>();
    Run(1.1f);
    // The tile is at pixel (320, 580), far outside the 10 by 10 rectangle set next, so a press
    // that would otherwise close the tutor must be ignored.
    const Vector2 onTile = At({0.5f, 1.f, 0.f});
    scene.tapRect = {0.f, 0.f, 10.f, 10.f};  // a window's rectangle elsewhere
    fx.Click(onTile.x, onTile.y);
    fx.Step(3);
    EXPECT_FALSE(t->closing());
    scene.tapRect = {0.f, 0.f, 540.f, 960.f};
    // The same press with the full rectangle restored does close it, which shows that the
    // rectangle alone made the difference.
    fx.Click(onTile.x, onTile.y);
    fx.Step(2);
    EXPECT_TRUE(t->closing());
}

TEST_F(TutorialsTest, ClosesByItselfWhenPlayStopsAfterItsFirstSecond) {
    fx.Step(2);
    Tutorial* t = Tutor(1)->GetComponent<Tutorial>();
    // Play stops after the tutor is up. The check at about half a second finds it still open, and
    // the next 0.6 s carry it past the one-second mark, where it starts to close without any tap.
    scene.active = false;
    Run(0.5f);
    EXPECT_FALSE(t->closing()) << "not in its first second";
    Run(0.6f);
    EXPECT_TRUE(t->closing());
    Run(0.3f);
    EXPECT_FALSE(Tutor(1)->activeSelf());
}

TEST_F(TutorialsTest, NoTutorWithoutItsLevelsConditions) {
    struct Case {
        const char* what;
        int level;
        std::string levelName;
        bool paused, active;
        // Lets a case break the link between a level and its entry in the tutor list by changing
        // that entry's object name.
        std::string renameTutor;  // entry `level` renamed
    };
    const Case cases[] = {
        {"not a tutorial level", 1, "Level 001 Dots", false, true, ""},
        {"a misnamed entry", 5, "Level 005 tutorial", false, true, "five"},
        {"paused", 1, "Level 001 Tutorial", true, true, ""},
        {"not in play", 1, "Level 001 Tutorial", false, false, ""},
        {"no tutor for the level", 12, "Level 012 Tutorial", false, true, ""},
        {"unknown level", -1, "Level 001 Tutorial", false, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeScene s;
        s.lvl.name_ = c.levelName;
        s.level = c.level;
        s.paused = c.paused;
        s.active = c.active;
        // Type 2 is the hint button, level 5's own, so the plan for the misnamed entry is Show and
        // not Wait.
        s.buttons[2] = true;
        // The fixture's own Tutorials keeps running beside this one on another scene, so the
        // checks read ts and s and leave the fixture's members alone.
        Tutorials* ts = BuildTutorials(&s);
        if (!c.renameTutor.empty()) ts->tutors()[static_cast<std::size_t>(c.level)]->name(c.renameTutor);
        fx.Step(3);
        EXPECT_FALSE(ts->tutorShown());
        EXPECT_EQ(ts->ShownTutor(), nullptr);
        EXPECT_TRUE(s.steps.empty());
        // These tutors were given the address of s, which ends with this pass of the loop. They
        // are destroyed first, and the extra frame lets that take effect while s still exists.
        GameObject::Destroy(ts->gameObject());
        fx.Step(1);
    }
}

// Offers each condition without the other and then both together. Tutors are looked at again as
// frames go by, so one that had to wait still shows once the board catches up.
TEST_F(TutorialsTest, LevelThreeWaitsForTheFifthTileAndTheUndoButton) {
    scene.level = 3;
    scene.tray = 4;
    scene.buttons[0] = true;
    fx.Step(3);
    EXPECT_FALSE(Tutor(3)->activeSelf());
    scene.tray = 5;
    scene.buttons[0] = false;
    fx.Step(3);
    EXPECT_FALSE(Tutor(3)->activeSelf());
    scene.buttons[0] = true;
    fx.Step(2);
    EXPECT_TRUE(Tutor(3)->activeSelf());
    EXPECT_EQ(Tutor(3)->GetComponent<Tutorial>()->tutorRectPos(), undo->transform()->position());
}

TEST_F(TutorialsTest, AFingerPointingAtTheBottomEdgeStaysWholeOnTheScreen) {
    // The board's camera: ten units high, its bottom edge at -5, under the undo button at -4.5.
    GameObject* eye = GameObject::Create("Main Camera");
    eye->transform()->position({0.f, 0.f, -10.f});
    eye->AddComponent<engine::Camera>();
    scene.level = 3;
    scene.tray = 5;
    scene.buttons[0] = true;
    fx.Step(2);
    ASSERT_TRUE(Tutor(3)->activeSelf());
    Run(1.1f);
    GameObject* pointer = Tutor(3)->GetComponent<Tutorial>()->pointer();
    ASSERT_NE(pointer, nullptr);
    engine::Transform* finger = pointer->transform()->Find("Finger");
    ASSERT_NE(finger, nullptr);
    auto* sr = finger->gameObject()->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(sr, nullptr);
    // Half the drawn height in world units. The absolute value keeps it positive when the finger
    // is flipped by a negative scale.
    const float half = 0.5f * sr->sprite()->size().y * std::abs(finger->lossyScale().y);
    EXPECT_GE(finger->position().y - half, -5.f) << "the finger is cut off by the screen's bottom";
    EXPECT_GT(finger->position().y, undo->transform()->position().y) << "it points from above";
}

// With two tiles in the tray level 3's tutor is still waiting when the tip opens. Its conditions
// are then met while the tip is up, and the tip must keep its place.
TEST_F(TutorialsTest, AfterTheUndoTipNoLevelTutorShows) {
    scene.level = 3;
    scene.tray = 2;
    fx.Step(2);
    tutorials->ShowTip(Tutorials::Tips::Undo);
    Tutorial* tip = tutorials->tips()[Tutorials::Tips::Undo].get();
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->gameObject()->activeSelf());
    EXPECT_EQ(tip->tutorRectPos(), undo->transform()->position());
    EXPECT_TRUE(scene.steps.empty()) << "a tip reports no step";
    scene.tray = 6;
    scene.buttons[0] = true;
    fx.Step(5);
    EXPECT_FALSE(Tutor(3)->activeSelf());
    // ShownTutor answers with tips as well as level tutors, so callers cannot take its result for
    // an entry of tutors().
    EXPECT_EQ(tutorials->ShownTutor(), tip);
}

TEST(TutorialCurves, PointerPopsAndSettlesFigureRisesThenDropsFast) {
    EXPECT_FLOAT_EQ(Tutorial::PointerPop(1.f), 1.f);
    float peak = 0.f;
    // Samples the curve from 0 to 0.99 for its highest point: it must overshoot the resting scale
    // by more than 5 but less than 20 percent before settling at exactly 1.
    for (int i = 0; i < 100; ++i) peak = std::max(peak, Tutorial::PointerPop(i / 100.f));
    EXPECT_GT(peak, 1.05f);
    EXPECT_LT(peak, 1.2f);
    // The first argument is the share of the rise still to go, the second the seconds spent
    // closing. At 0.25 s, the length of the closing, the figure is further down than where it
    // started.
    EXPECT_FLOAT_EQ(Tutorial::FigureDrop(1.f, 0.f), 15.f) << "starts 15 below";
    EXPECT_FLOAT_EQ(Tutorial::FigureDrop(0.f, 0.f), 0.f) << "in place once risen";
    EXPECT_GT(Tutorial::FigureDrop(0.f, 0.25f), 15.f) << "gone by the end of closing";
}

}  // namespace
}  // namespace qb::testing
