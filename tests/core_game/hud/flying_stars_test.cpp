// The stars that fly from a match to the stars bar: the flight on the tween loop as numbers,
// and in the core scene, where a match sends its stars to the bar and their sprites go when
// they land.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>

#include "board/framework/feature_queries.h"
#include "core_game/hud/flying_stars.h"
#include "core_game/hud/score_object.h"
#include "core_game/scene/devovariz_scene.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/testing/headless_fixture.h"
#include "platform/tween/tween.h"
#include "tests/core_game/play_support.h"

namespace qb::testing {
namespace {

using tween::Tweens;

class FlyingStarTest : public ::testing::Test {
protected:
    // Running tweens are shared between tests, so they are cleared before and after each one; a
    // leftover would go on during the next test and disturb ActiveCount().
    void SetUp() override { Tweens::KillAll(); }
    void TearDown() override { Tweens::KillAll(); }
    engine::HeadlessFixture fx;
};

// The delay is given in phase, not seconds: at 5 phase a second a delay of 1 lasts 0.2 s. Wait and
// flight take 0.4 s together, about 24 frames, well inside the 60 of the loop.
TEST_F(FlyingStarTest, WaitsItsDelayThenFliesAlongABentPathAndLandsOnTheTarget) {
    const Vec3 from{0.f, -3.f, 0.f}, to{1.f, 4.f, 0.f};
    FlyingStar star;
    int arrived = 0;
    star.onArrived = [&] { ++arrived; };
    // Twice the speed (5 phase a second): 0.2 s of waiting, then 0.2 s of flight.
    star.InitStar(from, to, 1.f, 2.f, 0.5f);
    EXPECT_TRUE(star.waiting());
    fx.Step(6);  // 0.1 s
    EXPECT_TRUE(star.waiting());
    EXPECT_FLOAT_EQ(star.size(), 0.f);
    EXPECT_NEAR(star.position().X, from.X, 1e-5f);
    EXPECT_NEAR(star.position().Y, from.Y, 1e-5f);

    float maxOff = 0.f, maxSize = 0.f;
    const float dx = to.X - from.X, dy = to.Y - from.Y, len = std::sqrt(dx * dx + dy * dy);
    for (int i = 0; i < 60 && !star.done(); ++i) {
        fx.Step();
        const Vec3 p = star.position();
        // The cross product of the star's offset and the line's direction, divided by the line's
        // length of about 7.07, gives the distance from the straight line. For an offset of (1, 0)
        // that is 7 / 7.07, or 0.99.
        maxOff = std::max(maxOff, std::fabs((p.X - from.X) * dy - (p.Y - from.Y) * dx) / len);
        maxSize = std::max(maxSize, star.size());
    }
    ASSERT_TRUE(star.done());
    EXPECT_EQ(arrived, 1);
    EXPECT_GT(maxOff, 0.1f) << "the bend takes the star off the straight line";
    EXPECT_LE(maxOff, 0.5f + 1e-4f);
    EXPECT_GT(maxSize, 0.3f) << "the star grows in flight";
    EXPECT_NEAR(star.position().X, to.X, 1e-4f);
    EXPECT_NEAR(star.position().Y, to.Y, 1e-4f);
    EXPECT_NEAR(star.size(), 0.f, 1e-4f) << "and shrinks away as it lands";
}

TEST_F(FlyingStarTest, BendIsClampedAndANonPositiveSpeedLandsAtOnce) {
    FlyingStar wild;
    // The path runs straight up the Y axis, so the X position alone is the distance off the line.
    // The bend of 50 must come out no larger than _deflectionForceInFlight.
    wild.InitStar({0.f, 0.f, 0.f}, {0.f, 2.f, 0.f}, 0.f, 1.f, 50.f);
    float maxOff = 0.f;
    for (int i = 0; i < 60 && !wild.done(); ++i) {
        fx.Step();
        maxOff = std::max(maxOff, std::fabs(wild.position().X));
    }
    EXPECT_TRUE(wild.done());
    EXPECT_LE(maxOff, wild._deflectionForceInFlight + 1e-4f);

    // With such a speed the flight would not end by itself. InitStar has to finish it, delay
    // included, which is why no frame is stepped before the check.
    for (float speed : {0.f, -1.f}) {
        FlyingStar stuck;
        stuck.InitStar({0.f, 0.f, 0.f}, {3.f, 1.f, 0.f}, 0.5f, speed, 0.f);
        EXPECT_TRUE(stuck.done()) << speed;
        EXPECT_NEAR(stuck.position().X, 3.f, 1e-5f) << speed;
    }
}

TEST_F(FlyingStarTest, APausedStarHoldsItsPhaseAndGoesOnWhenLetGo) {
    FlyingStar star;
    star.InitStar({0.f, 0.f, 0.f}, {1.f, 1.f, 0.f}, 0.f, 1.f, 0.f);
    // At speed 1 a flight lasts 0.4 s, so 0.1 s stops the star on its way. The 60 paused frames
    // would be more than enough to land it if the pause did not hold.
    fx.Step(6);
    const float held = star.t();
    star.Pause(true);
    fx.Step(60);
    EXPECT_FLOAT_EQ(star.t(), held);
    star.Pause(false);
    fx.Step(60);
    EXPECT_TRUE(star.done());
}

TEST_F(FlyingStarTest, AStarDestroyedInFlightStopsItsTween) {
    {
        FlyingStar star;
        star.InitStar({0.f, 0.f, 0.f}, {1.f, 1.f, 0.f}, 0.f, 1.f, 0.f);
        // The scope ends the star's life after 0.05 s, with most of the flight left, so its tween
        // has to be stopped by the destruction and not by the arrival.
        fx.Step(3);
    }
    fx.Step(60);  // the tween would write into the freed star
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST(FlyingStarEases, EveryNamedShapeClampsAndFollowsItsCurve) {
    using F = float (*)(float);
    const float pi = 3.14159265358979f;
    struct Case {
        const char* name;
        F ease;
        std::function<float(float)> curve;  // on the clamped t
    };
    // Each row pairs an ease with the formula it must follow. easeInOutCubic at 0.7 gives -0.3 x
    // -0.6 x -0.6 + 1 = 0.892. easeOutElastic starts at sin(-pi/2) + 1 = 0 and ends at 1, where
    // the sine is 0.
    const Case cases[] = {
        {"linear", &FlyingStar::linear, [](float t) { return t; }},
        {"echeck", &FlyingStar::echeck, [](float t) { return t; }},
        {"easeInQuad", &FlyingStar::easeInQuad, [](float t) { return t * t; }},
        {"easeOutQuad", &FlyingStar::easeOutQuad, [](float t) { return t * (2 - t); }},
        {"easeInOutQuad", &FlyingStar::easeInOutQuad, [](float t) { return t < 0.5f ? 2 * t * t : -2 * t * t + 4 * t - 1; }},
        {"easeInCubic", &FlyingStar::easeInCubic, [](float t) { return t * t * t; }},
        {"easeOutCubic", &FlyingStar::easeOutCubic, [](float t) { return std::pow(t - 1, 3.f) + 1; }},
        {"easeInOutCubic", &FlyingStar::easeInOutCubic,
         [](float t) { return t < 0.5f ? 4 * t * t * t : (t - 1) * (2 * t - 2) * (2 * t - 2) + 1; }},
        {"easeInQuart", &FlyingStar::easeInQuart, [](float t) { return std::pow(t, 4.f); }},
        {"easeOutQuart", &FlyingStar::easeOutQuart, [](float t) { return 1 - std::pow(t - 1, 4.f); }},
        {"easeInOutQuart", &FlyingStar::easeInOutQuart,
         [](float t) { return t < 0.5f ? 8 * std::pow(t, 4.f) : 1 - 8 * std::pow(t - 1, 4.f); }},
        {"easeInQuint", &FlyingStar::easeInQuint, [](float t) { return std::pow(t, 5.f); }},
        {"easeOutQuint", &FlyingStar::easeOutQuint, [](float t) { return std::pow(t - 1, 5.f) + 1; }},
        {"easeInOutQuint", &FlyingStar::easeInOutQuint,
         [](float t) { return t < 0.5f ? 16 * std::pow(t, 5.f) : 16 * std::pow(t - 1, 5.f) + 1; }},
        {"easeOutElastic", &FlyingStar::easeOutElastic,
         [pi](float t) { return std::pow(2.f, -10 * t) * std::sin((t - 0.2f) * 2 * pi / 0.8f) + 1; }},
    };
    // -0.5 and 1.6 lie outside the range and must give the values at 0 and 1. 0.45 and 0.7 fall on
    // either side of the point where the in-out shapes change formula; 0.5 itself belongs to the
    // second half.
    for (const Case& c : cases)
        for (float t : {-0.5f, 0.f, 0.2f, 0.45f, 0.5f, 0.7f, 1.f, 1.6f}) {
            const float clamped = std::clamp(t, 0.f, 1.f);
            EXPECT_NEAR(c.ease(t), c.curve(clamped), 1e-5f) << c.name << " at " << t;
        }
}

class FlyingStarsSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so BuildLevel can use packs
        // without a check of its own.
        packs = LevelPacksSO::LoadDefault();
        ASSERT_NE(packs, nullptr);
    }
    /// The scene on level 12 (past the tutorials), stepped until its field plays and, with
    /// `trayAtRest`, its tray is still; null when it can't be built.
    DevoVarizBehaviour* BuildLevel(bool trayAtRest = false) {
        DevoVarizSceneOptions o;
        o.packs = packs.get();
        o.settings = &settings;
        o.levelIndex = 12;
        o.seed = 2024;
        DevoVarizBehaviour* d = BuildDevoVarizScene(o);
        if (!d) return nullptr;
        // Waits at most 600 frames, 10 s. The scene is returned at that limit too, so it is left
        // to the callers' checks to notice a field that did not start.
        for (int i = 0; i < 600 && !(d->field() && d->field()->IsActive() && (!trayAtRest || d->field()->Tray().IsStaticAll()));
             ++i)
            fx.Step();
        return d;
    }
    // The scene options take raw pointers to packs and settings. Both are declared before fx and
    // so are destroyed after it.
    std::unique_ptr<LevelPacksSO> packs;
    DevoVarizSettingsSO settings;
    engine::HeadlessFixture fx;
};

TEST_F(FlyingStarsSceneTest, AMatchSendsStarsFromTheTrayThatLandOnTheBar) {
    DevoVarizBehaviour* d = BuildLevel(true);
    ASSERT_NE(d, nullptr);
    Field& f = *d->field();
    // Tap the tiles whose colour is already in the tray first, until a match scores.
    for (int frames = 0; frames < 60 * 60 && d->flyingStars().stars().empty() && f.IsActive(); ++frames) {
        // A tap waits for a free slot and a tray at rest, so the colours counted below belong to
        // settled tiles. Frames go on either way, for up to 3600, one minute of play.
        if (f.Tray().HasFreeSpace() && f.Tray().IsStaticAll()) {
            int pick = -1;
            for (int i = 0; i < f.TileCount(); ++i) {
                Tile& t = *f.GetTile(i);
                if (!t.activeSelf() || !t.IsAvailable() || !IsColored(t)) continue;
                // The first tile that can be tapped is the fallback. A later one whose colour is
                // in the tray replaces it and ends the search: with blue at 0, red at 4 and a red
                // tile in the tray, pick goes from 0 to 4.
                if (pick < 0) pick = i;
                if (f.Tray().CountTilesWithType(t.Color()) > 0) {
                    pick = i;
                    break;
                }
            }
            if (pick >= 0) f.Tap(TapMove::OnTile(pick));
        }
        fx.Step();
    }
    const auto& stars = d->flyingStars().stars();
    ASSERT_FALSE(stars.empty()) << "a match sends stars to the bar";
    const engine::Vector3 left = d->BarWorldPoint(0.f), right = d->BarWorldPoint(1.f);
    const float trayY = f.Tray().AnchorWorldPosition().Y;
    std::set<const FlyingStar*> flying;
    for (const auto& s : stars) {
        flying.insert(s.get());
        EXPECT_NEAR(s->fromPos().Y, trayY, 1.f) << "the stars start at the match in the tray";
        EXPECT_NEAR(s->toPos().Y, left.y, 1e-4f);
        EXPECT_GE(s->toPos().X, left.x);
        EXPECT_LE(s->toPos().X, right.x);
        ASSERT_NE(d->FlyingStarView(s.get()), nullptr);
    }
    // Follow them: each sprite shows its star's pose (the tween loop steps after the driver, so
    // the sprite has the pose of the frame before) and goes once the star has landed.
    std::map<const FlyingStar*, Vec3> before;
    for (const auto& s : stars) before[s.get()] = s->position();
    int landed = 0;
    for (int i = 0; i < 600 && !flying.empty(); ++i) {
        fx.Step();
        std::set<const FlyingStar*> still;
        for (const auto& s : d->flyingStars().stars()) {
            if (!flying.count(s.get())) continue;
            still.insert(s.get());
            engine::GameObject* view = d->FlyingStarView(s.get());
            ASSERT_NE(view, nullptr);
            // The map holds the pose saved in the round before, which is the one the sprite shows
            // now, so it must be replaced after the comparison and not ahead of it.
            EXPECT_NEAR(view->transform()->position().x, before[s.get()].X, 1e-4f);
            EXPECT_NEAR(view->transform()->position().y, before[s.get()].Y, 1e-4f);
            before[s.get()] = s->position();
        }
        // A landed star is counted in each frame in which it is still listed, so landed can exceed
        // the number of stars; the check below asks for at least that many.
        for (const auto& s : d->flyingStars().stars())
            if (s->done()) {
                ++landed;
                EXPECT_NEAR(s->position().X, s->toPos().X, 1e-4f);
                EXPECT_NEAR(s->position().Y, s->toPos().Y, 1e-4f);
            }
        // A star that has left the list is missing from still, so the swap drops it and the loop
        // ends when the last one is gone.
        flying.swap(still);
    }
    EXPECT_TRUE(flying.empty()) << "every star lands and its sprite goes";
    EXPECT_GE(landed, static_cast<int>(before.size()));
    EXPECT_EQ(d->SoundsPlayed("star_end"), static_cast<int>(before.size())) << "each star ticks once as it lands";
}

TEST_F(FlyingStarsSceneTest, ALightingStarSwellsSpinsBurstsAndRingsOnceThenSettlesAtItsSize) {
    DevoVarizBehaviour* d = BuildLevel();
    ASSERT_NE(d, nullptr);
    engine::GameObject* bar = engine::GameObject::Find("StarsBarObject");
    ASSERT_NE(bar, nullptr);
    engine::Transform* star = bar->transform()->Find("Star1");
    ASSERT_NE(star, nullptr);
    const float rest = star->localScale().x;
    // A little past the first star's threshold, which lights that star and not the other two.
    d->field()->starsBar().SetProgress(d->field()->starsBar().starFullness(0) + 0.05f);
    float biggest = rest, turned = 0.f;
    int bursts = 0;
    std::set<std::string> kinds;
    // Swell, turn and bursts are passing states, so the loop keeps the largest value and each
    // effect name seen over 2 s instead of looking at the end.
    for (int i = 0; i < 120; ++i) {
        fx.Step();
        biggest = std::max(biggest, star->localScale().x);
        turned = std::max(turned, std::fabs(star->localEulerAngles().z));
        bursts = std::max(bursts, d->starBursts());
        for (const char* name : {"StarAppearEffect", "StarEffect"})
            if (engine::GameObject::Find(name)) kinds.insert(name);
    }
    ASSERT_TRUE(d->field()->starsBar().starLit(0));
    EXPECT_GT(biggest, 2.f * rest) << "the star swells while it lights";
    EXPECT_GT(turned, 10.f) << "and turns with its fill's cycle";
    EXPECT_EQ(kinds, (std::set<std::string>{"StarAppearEffect", "StarEffect"}))
        << "the appear burst as it lights, the star effect a little later";
    EXPECT_LE(bursts, 2);
    EXPECT_EQ(d->starBursts(), 0) << "the bursts go";
    EXPECT_EQ(d->SoundsPlayed("star_1"), 1) << "the first star's sound, once while it stays lit";
    EXPECT_EQ(d->SoundsPlayed("star_2") + d->SoundsPlayed("star_3"), 0);

    // The other two light together: each rings its own sound once.
    d->field()->starsBar().SetProgress(1.f);
    for (int i = 0; i < 180; ++i) fx.Step();
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(d->field()->starsBar().starLit(k)) << k;
    // star_1 must still be at 1: raising the progress again does not ring a star that was already
    // lit.
    for (const char* sound : {"star_1", "star_2", "star_3"}) EXPECT_EQ(d->SoundsPlayed(sound), 1) << sound;
    EXPECT_NEAR(star->localScale().x, rest, 1e-4f) << "at rest the lit star has its usual size";
}

TEST_F(FlyingStarsSceneTest, ScoreGainsFloatAShortTextThatRisesStandsStillUnderAWindowAndGoes) {
    DevoVarizBehaviour* d = BuildLevel();
    ASSERT_NE(d, nullptr);
    auto texts = [] { return engine::GameObject::FindObjectsOfType<ScoreObject>(); };
    ASSERT_TRUE(texts().empty());

    // A special tile's points ("+N") and a combo ("X3"); a plain first match shows none.
    struct Case {
        // A combo of 2 shows as X3, one more than its value, and takes the place of the points; -1
        // leaves the points to be shown, and 0 shows nothing.
        int points, combo;
        const char* text;
    };
    const Vec3 at(0.5f, 1.f, 0.f);
    float baseScale = -1.f;
    for (Case c : {Case{40, -1, "+40"}, {50, 2, "X3"}, {30, 0, ""}}) {
        SCOPED_TRACE(c.points);
        d->field()->AddScore(c.points, at, c.combo);
        std::vector<ScoreObject*> shown = texts();
        if (!*c.text) {
            EXPECT_TRUE(shown.empty());
            continue;
        }
        ASSERT_EQ(shown.size(), 1u);
        ScoreObject* t = shown.front();
        EXPECT_EQ(t->text(), c.text);
        EXPECT_NE(t->gameObject()->GetComponent<engine::SpriteRenderer>()->sprite(), nullptr);
        EXPECT_NEAR(t->transform()->position().x, at.X, 1e-4f);
        EXPECT_NEAR(t->transform()->position().y, at.Y, 1e-4f);
        // Its size follows the field's scale for the points: 0.2 x points^0.25.
        const float scale = 0.2f * std::pow(static_cast<float>(c.points), 0.25f);
        // Dividing out the scale leaves the template's size, which has to match between rows: the
        // scale is about 0.503 for 40 points and 0.532 for 50.
        const float base = t->transform()->localScale().x / scale;
        EXPECT_GT(base, 0.f);
        if (baseScale > 0.f) {
            EXPECT_NEAR(base, baseScale, 1e-4f) << "one template size times the scale";
        }
        baseScale = base;

        const float startY = t->transform()->position().y;
        fx.Step(20);
        ASSERT_EQ(texts().size(), 1u);
        EXPECT_GT(t->transform()->position().y, startY) << "it rises";
        // Paused is shared by the whole program. No fatal check stands between setting and
        // clearing it, so it is lifted even when an expectation fails and later tests are not left
        // standing still.
        DevoVarizBehaviour::Paused = true;
        const float age = t->age();
        fx.Step(120);
        EXPECT_EQ(texts().size(), 1u) << "it waits under a window";
        EXPECT_EQ(t->age(), age);
        DevoVarizBehaviour::Paused = false;
        // The text is destroyed during these frames, so t must not be read after them.
        fx.Step(60);
        EXPECT_TRUE(texts().empty()) << "and goes within a second";
    }
}

}  // namespace
}  // namespace qb::testing
