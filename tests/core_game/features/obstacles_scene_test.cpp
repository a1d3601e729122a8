// The obstacles in the core scene: spawned from a level with their views and pawns over the tile's
// colour, and played by clicks at the tiles' places on screen; their pawns' animations on tweens.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "board/framework/feature_queries.h"
#include "core_game/features/obstacle_views.h"
#include "core_game/features/tile_look.h"
#include "core_game/scene/devovariz_scene.h"
#include "core_game/scene/tile_impostor.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/testing/headless_fixture.h"
#include "platform/engine/transform.h"
#include "platform/tween/tween.h"
#include "tests/core_game/play_support.h"
#include "tests/support/output_dir.h"

namespace qb::testing {
namespace {

// Index of the level that is played. Build fills the pack from 0 up to this index with the same
// level, so the index exists.
constexpr int kLevel = 12;
// Distance between the centres of neighbouring tiles: 2.44140625 * 0.5 = 1.220703125, so the 3 x 3
// grid has its centres at -1.2207, 0 and 1.2207 on both axes.
constexpr float kStep = 2.44140625f * 0.5f;  // one tile of scale 0.5

// Nine plain tiles of three colours, 3 x 3; the middle one of the lowest row carries the obstacle.
std::shared_ptr<Level> ObstacleLevel(const std::string& featureClass, const std::string& data) {
    std::shared_ptr<Level> level = GridLevel(3, 3, 0, 3, "obstacles");
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            // The obstacle comes on top of RegularFeature and does not replace it, so its tile
            // keeps a colour. For x = 1, y = 0 the tile lies at (0, -1.2207).
            std::vector<LevelFeature> f{LevelFeature{"RegularFeature", ""}};
            if (y == 0 && x == 1) f.push_back(LevelFeature{featureClass, data});
            level->AddTile(Vec3((static_cast<float>(x) - 1.f) * kStep, (static_cast<float>(y) - 1.f) * kStep, 0.f),
                           Vec3(0.5f, 0.5f, 1.f), f);
        }
    return level;
}

// Fixture that runs the whole scene headless. Build starts it and waits until the field takes
// input; the tests then find tiles by index, turn their world positions into screen points and
// click there, so input goes the way a player's does. Tile indices are the same for the field's
// model (GetTile) and for the views (TileView).
class ObstaclesInTheScene : public ::testing::Test {
protected:
    // Appends to `pack` and plays index kLevel. A test that builds twice has to clear the levels
    // first, or index 12 still holds a level from the first call. The returned field belongs to
    // the scene's driver.
    Field& Build(const std::string& featureClass, const std::string& data, std::int32_t seed = 5) {
        for (int i = 0; i <= kLevel; ++i) pack.levels.push_back(ObstacleLevel(featureClass, data));
        DevoVarizSceneOptions o;
        o.packs = &pack;
        o.settings = &settings;
        o.levelIndex = kLevel;
        o.seed = seed;
        driver = BuildDevoVarizScene(o);
        // The field may not exist in the first frames, so the pointer is tested before its state
        // is read.
        StepUntil([&] { return driver->field() && driver->field()->IsActive() && driver->field()->Tray().IsStaticAll(); });
        fx.Step(60);
        return *driver->field();
    }
    // Tests the condition before each frame, so it takes no frame when the condition already
    // holds. After `limit` frames (3600 by default) it returns without reporting anything; the
    // caller's own expectations have to show that the wait ran out.
    void StepUntil(const std::function<bool()>& done, int limit = 60 * 60) {
        for (int i = 0; i < limit && !done(); ++i) fx.Step();
    }
    // Looks the view up by name under the "Field" object, so it depends on the views being called
    // Tile0, Tile1 and so on.
    engine::Transform* TileView(int index) {
        return engine::GameObject::Find("Field")->transform()->Find("Tile" + std::to_string(index));
    }
    // A click at the tile's place on screen, through the engine's pointer queue; then the field settles.
    void ClickTile(Field& f, int index) {
        const engine::Vector3 at = engine::Camera::main()->WorldToScreenPoint(TileView(index)->position());
        fx.Click(at.x, at.y);
        // The click needs some frames to take effect. Without them the wait below could see the
        // field still at rest from before the click and end at once.
        fx.Step(3);
        StepUntil([&] { return f.IsActive() && f.Tray().IsStaticAll(); });
    }
    // Index of the first tile for which the query holds, or -1. Callers check for -1 before they
    // use it as an index.
    int Obstacle(Field& f, bool (*has)(ITileModel&)) {
        for (int i = 0; i < f.TileCount(); ++i)
            if (has(*f.GetTile(i))) return i;
        return -1;
    }
    // Index of the first tile that is shown, free to take, coloured and without an obstacle, or
    // -1. Taken tiles are no longer active, so after each move a repeated call gives another tile.
    int PlainFree(Field& f) {
        for (int i = 0; i < f.TileCount(); ++i) {
            Tile& t = *f.GetTile(i);
            if (t.activeSelf() && t.IsAvailable() && IsColored(t) && !IsObstacle(t)) return i;
        }
        return -1;
    }
    // The pawn's picture, looked up as a child of the tile's view. Null therefore also means that
    // the pawn is no longer under this tile, which the tests use to see that it has flown off or
    // gone.
    engine::SpriteRenderer* Face(int index) {
        engine::Transform* face = TileView(index)->Find("ObstaclePawn/obstacle");
        return face ? face->gameObject()->GetComponent<engine::SpriteRenderer>() : nullptr;
    }
    engine::SpriteRenderer* CounterFace(int index) {
        engine::Transform* face = TileView(index)->Find("ObstaclePawn/obstacle_counter");
        return face ? face->gameObject()->GetComponent<engine::SpriteRenderer>() : nullptr;
    }
    // Steps two frames before the picture is taken, so the scene moves on a little with each call;
    // checks of an exact moment belong before it.
    void Shoot(const std::string& name) {
        fx.Step(2);
        EXPECT_TRUE(engine::SaveScreenshot(fx.world(), 540, 960, ScreensDir() + name)) << name;
    }

    CodePack pack;
    DevoVarizSettingsSO settings;
    DevoVarizBehaviour* driver = nullptr;
    // Declared last, so it is destroyed first, while `pack` and `settings`, which the scene was
    // given by pointer, still exist.
    engine::HeadlessFixture fx;
};

TEST_F(ObstaclesInTheScene, TheSpiderFliesToItsNewTileAndHoldsTheFieldUntilItLands) {
    Field& f = Build("SpiderFeature", R"({"counter": 3})");
    const int from = Obstacle(f, &HasSpider);
    ASSERT_GE(from, 0);
    // Kept as a value, since the pawn is compared with this place after it has left the tile.
    const engine::Vector3 start = TileView(from)->position();
    const engine::Vector3 at = engine::Camera::main()->WorldToScreenPoint(TileView(PlainFree(f))->position());
    fx.Click(at.x, at.y);
    ObstaclePawn* pawn = nullptr;
    // A pawn in flight is attached to no tile, and that is how the take-off is recognised. The
    // search gives up after 600 frames, and the assertion below then stops the test before the
    // null pointer is used.
    for (int i = 0; i < 600 && !pawn; ++i) {
        fx.Step();
        for (ObstaclePawn* p : engine::GameObject::FindObjectsOfType<ObstaclePawn>())
            if (!p->attached()) pawn = p;
    }
    ASSERT_NE(pawn, nullptr) << "the spider takes off";
    // A few frames into the flight, so that the pawn has measurably left its start but has not
    // landed yet.
    fx.Step(4);
    EXPECT_EQ(f.State(), Field::FieldState::Locked) << "the field waits for the landing";
    EXPECT_GT(engine::Vector3::Distance(pawn->transform()->position(), start), 0.01f) << "on its way";
    Shoot("tiles_spider_flying.png");
    StepUntil([&] { return f.IsActive() && f.Tray().IsStaticAll(); });
    fx.Step(30);
    const int to = Obstacle(f, &HasSpider);
    ASSERT_GE(to, 0);
    EXPECT_NE(to, from);
    EXPECT_EQ(Face(from), nullptr) << "the pawn left the old tile";
    ASSERT_NE(Face(to), nullptr);
    // Still one pawn in the scene: the same object moved over, and no second one was made for the
    // new tile. Its counter went from 3 to 2 for the one tile taken.
    EXPECT_EQ(engine::GameObject::FindObjectsOfType<ObstaclePawn>().size(), 1u);
    EXPECT_EQ(pawn->counter, 2);
    EXPECT_TRUE(pawn->attached());
    EXPECT_LT(engine::Vector3::Distance(pawn->transform()->position(), TileView(to)->position()), 0.001f) << "landed on the tile";
}

// The level's seed is the largest but one a launch takes ("--levelseed 2147483646"): the jump's
// seed, the tile's plus the level's, still picks a tile (the sanitizer build checks the sum).
TEST_F(ObstaclesInTheScene, AtTheLargestLevelSeedsTheSpiderStillJumps) {
    // 2147483647 is the largest 32-bit signed value, so adding any positive number to it goes past
    // the range; one less leaves room for just 1.
    for (const std::int32_t seed : {2147483646, 2147483647}) {
        SCOPED_TRACE(seed);
        // Build appends, so without this the second round's levels would land at indices 13 to 25
        // and index 12 would still be the first round's.
        pack.levels.clear();
        Field& f = Build("SpiderFeature", R"({"counter": 3})", seed);
        const int from = Obstacle(f, &HasSpider);
        ASSERT_GE(from, 0);
        ClickTile(f, PlainFree(f));
        fx.Step(30);
        const int to = Obstacle(f, &HasSpider);
        EXPECT_GE(to, 0);
        EXPECT_NE(to, from);
    }
}

// One way of cutting a pawn's clip short: the level data decides which clip plays, the flag
// decides how it is stopped.
struct CutShortCase {
    const char* data;  // counter 3: the spider jumps; 1: it leaves
    bool jumps;
    bool destroyPawn;  // else its tweens are killed
};

class PawnCutShort : public ObstaclesInTheScene, public ::testing::WithParamInterface<CutShortCase> {};

// The field never waits on a pawn's clip for ever: a flight or a removal cut short (its tweens
// killed, or the pawn destroyed with the scene) still lets the field go.
TEST_P(PawnCutShort, StillLetsTheFieldGo) {
    const CutShortCase& c = GetParam();
    Field& f = Build("SpiderFeature", c.data);
    ObstaclePawn* pawn = engine::GameObject::FindObjectOfType<ObstaclePawn>();
    ASSERT_NE(pawn, nullptr);
    const engine::Vector3 at = engine::Camera::main()->WorldToScreenPoint(TileView(PlainFree(f))->position());
    fx.Click(at.x, at.y);
    // Runs until the clip has just begun: a jump shows as a detached pawn, a departure as one that
    // is being removed.
    for (int i = 0; i < 600 && pawn->attached() && !pawn->removing(); ++i) fx.Step();
    // The field must really be waiting at this point, or the check after the cut would prove
    // nothing.
    ASSERT_EQ(f.State(), Field::FieldState::Locked);
    if (c.destroyPawn) engine::Object::Destroy(pawn->gameObject());
    else tween::Tweens::Kill(pawn);
    // Two frames are fewer than a flight needs, so the field is let go because of the cut and not
    // because the clip came to its end.
    fx.Step(2);
    EXPECT_NE(f.State(), Field::FieldState::Locked);
    // With tweens killed in mid-flight the pawn must still arrive: it is attached again, and the
    // tile it points to is the one that holds the spider in the model.
    if (c.jumps) {
        EXPECT_TRUE(pawn->attached()) << "put on its new tile";
        EXPECT_TRUE(HasSpider(*pawn->tile));
    } else {
        EXPECT_TRUE(engine::GameObject::FindObjectsOfType<ObstaclePawn>().empty()) << "the pawn has gone";
    }
}

// Taking one tile lowers the counter by one: 3 becomes 2 and the spider jumps, 1 becomes 0 and it
// leaves. The jump is cut only by killing tweens, because that branch reads the pawn afterwards
// and a destroyed one could not be read.
INSTANTIATE_TEST_SUITE_P(Spider, PawnCutShort,
                         ::testing::Values(CutShortCase{R"({"counter": 3})", true, false},
                                           CutShortCase{R"({"counter": 1})", false, false},
                                           CutShortCase{R"({"counter": 1})", false, true}));

// An obstacle that leaves while its tile flies to the tray plays its removal where the tile was,
// then goes; the removal of a tile that never got its view ends too.
TEST_F(ObstaclesInTheScene, AnOpenFlycatcherTakenPlaysItsRemovalWhereTheTileWas) {
    Field& f = Build("FlycatcherFeature", R"({"opened": true})");
    const int index = Obstacle(f, &HasFlycatcher);
    ASSERT_GE(index, 0);
    ObstaclePawn* pawn = engine::GameObject::FindObjectOfType<ObstaclePawn>();
    ASSERT_NE(pawn, nullptr);
    EXPECT_TRUE(pawn->opened());
    // The tile's look-alike inside the pawn hides while the tile shows itself.
    ASSERT_NE(pawn->_tileImpostor, nullptr);
    ASSERT_NE(pawn->_tileImpostor->Copy(), nullptr);
    EXPECT_FALSE(pawn->_tileImpostor->Copy()->activeSelf());
    // Face and place are noted before the click, since the tile's view is hidden once it is on its
    // way to the tray.
    const std::string face = TilePicture(*f.GetTile(index));
    const engine::Vector3 place = TileView(index)->position();
    const engine::Vector3 at = engine::Camera::main()->WorldToScreenPoint(place);
    fx.Click(at.x, at.y);
    fx.Step(8);
    // Asserted first because the lines below read through `pawn`; had the removal already ended,
    // the pointer would no longer be valid.
    ASSERT_TRUE(engine::GameObject::FindObjectOfType<ObstaclePawn>() == pawn) << "still playing";
    EXPECT_TRUE(pawn->removing());
    EXPECT_FALSE(TileView(index)->gameObject()->activeSelf()) << "the tile is on its way to the tray";
    EXPECT_TRUE(pawn->gameObject()->activeInHierarchy()) << "the pawn is not hidden with the tile";
    EXPECT_LT(engine::Vector3::Distance(pawn->transform()->position(), place), 0.001f) << "the pawn stays";
    EXPECT_EQ(pawn->animator.Fired("disappear"), 1);
    // The look-alike stays in the pawn where the tile was, with the tile's face.
    EXPECT_TRUE(pawn->_tileImpostor->Copy()->activeInHierarchy());
    EXPECT_EQ(pawn->_tileImpostor->Picture(), face);
    EXPECT_LT(engine::Vector3::Distance(pawn->_tileImpostor->Copy()->transform()->position(), place), 0.01f);
    Shoot("tiles_flycatcher_leaving.png");
    // Enough frames for the removal to play out, after which no pawn may be left in the scene.
    fx.Step(60);
    EXPECT_EQ(engine::GameObject::FindObjectOfType<ObstaclePawn>(), nullptr);
}

// The counter runs 2, 2, 1, 0: the click on the ice itself is refused and does not count, and each
// of the two plain tiles taken lowers it by one. At 0 the ice is gone from the model, and the same
// tile can then be taken.
TEST_F(ObstaclesInTheScene, IceRefusesClicksCountsDownAndThenLetsTheTileGo) {
    Field& f = Build("IceFeature", R"({"counter": 2})");
    const int ice = Obstacle(f, &HasIce);
    ASSERT_GE(ice, 0);
    ASSERT_NE(Face(ice), nullptr);
    EXPECT_NE(Face(ice)->sprite(), nullptr);
    ASSERT_NE(CounterFace(ice), nullptr);
    EXPECT_EQ(engine::GameObject::FindObjectOfType<ObstaclePawn>()->counter, 2);
    Shoot("tiles_ice.png");
    ClickTile(f, ice);
    EXPECT_EQ(f.Tray().Tiles().size(), 0u) << "the frozen tile is not taken";
    EXPECT_EQ(engine::GameObject::FindObjectOfType<ObstaclePawn>()->animator.Fired("clicked"), 1);
    ObstaclePawn* pawn = engine::GameObject::FindObjectOfType<ObstaclePawn>();
    // Pops are compared with the number before the move, so any fired earlier do not matter.
    const int pops = pawn->animator.Fired("pop");
    ClickTile(f, PlainFree(f));
    EXPECT_EQ(pawn->counter, 1);
    EXPECT_EQ(pawn->animator.Fired("pop"), pops + 1) << "a crack";
    // This move brings the counter to 0 and ends the pawn, so `pawn` is not used from here on.
    ClickTile(f, PlainFree(f));
    EXPECT_FALSE(HasIce(*f.GetTile(ice)));
    fx.Step(2);
    EXPECT_EQ(Face(ice), nullptr) << "the pawn has gone from the tile";
    ClickTile(f, ice);
    EXPECT_FALSE(f.GetTile(ice)->activeSelf()) << "now an ordinary tile, taken into the tray";
}

// A swipe that runs over a closed flycatcher is a tap on it: refused with the trap's click, as a
// tap is; over an open one of another colour than the swipe's it does nothing.
class FlycatcherSwiped : public ObstaclesInTheScene, public ::testing::WithParamInterface<bool> {};

// The parameter is the state the trap starts in. Pressing on the first tile takes it and switches
// the trap, so a trap that starts open is closed when the swipe arrives and gets one "clicked",
// while one that starts closed is open by then and gets none.
TEST_P(FlycatcherSwiped, IsATapWhenClosed) {
    const bool opened = GetParam();
    {
        Field& f = Build("FlycatcherFeature", opened ? R"({"opened": true})" : R"({"opened": false})");
        const int trap = Obstacle(f, &HasFlycatcher);
        ASSERT_GE(trap, 0);
        // The swipe must start on a colour other than the trap's; with the same colour an open
        // trap could be taken along with it.
        int from = -1;
        for (int i = 0; i < f.TileCount() && from < 0; ++i)
            if (i != trap && f.GetTile(i)->IsAvailable() && f.GetTile(i)->Color() != f.GetTile(trap)->Color()) from = i;
        ASSERT_GE(from, 0);
        ObstaclePawn* pawn = engine::GameObject::FindObjectOfType<ObstaclePawn>();
        const engine::Vector3 a = engine::Camera::main()->WorldToScreenPoint(TileView(from)->position());
        const engine::Vector3 b = engine::Camera::main()->WorldToScreenPoint(TileView(trap)->position());
        fx.MouseDown(a.x, a.y);
        fx.Step(2);
        // Taking the first tile ends a turn: the trap switches before the swipe reaches it.
        const bool closed = !pawn->opened();
        EXPECT_EQ(closed, opened);
        // The pointer moves in quarters of the way, one frame each, so that the field sees it
        // travel; at k = 4 it is exactly on the trap.
        for (int k = 1; k <= 4; ++k) {
            const float t = static_cast<float>(k) / 4.f;
            fx.MouseMove(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
            fx.Step();
        }
        fx.MouseUp(b.x, b.y);
        fx.Step(3);
        StepUntil([&] { return f.IsActive() && f.Tray().IsStaticAll(); });
        EXPECT_EQ(pawn->animator.Fired("clicked"), closed ? 1 : 0);
        EXPECT_TRUE(f.GetTile(trap)->activeSelf()) << "the trap's tile stays on the field";
        EXPECT_EQ(f.Tray().Tiles().size(), 1u) << "only the first tile was taken";
    }
}

INSTANTIATE_TEST_SUITE_P(ClosedOrOpen, FlycatcherSwiped, ::testing::Bool());

// One kind of obstacle with what its tile and pawn must show. `data` goes into the level feature
// unchanged, and `has` finds the obstacle's tile again in the field that was built.
struct ObstacleCase {
    const char* featureClass;
    const char* data;
    bool (*has)(ITileModel&);
    const char* screen;
    const char* pawn;  // its pawn's class
    bool impostor;     // the pawn carries a look-alike of its tile
};

class EachObstacleInTheScene : public ObstaclesInTheScene, public ::testing::WithParamInterface<ObstacleCase> {};

TEST_P(EachObstacleInTheScene, ShowsItsPictureOverTheColourAndRefusesTheFirstClick) {
    const ObstacleCase& c = GetParam();
    Field& f = Build(c.featureClass, c.data);
    const int index = Obstacle(f, c.has);
    ASSERT_GE(index, 0);
    EXPECT_TRUE(IsColored(*f.GetTile(index))) << "the colour stays beneath";
    ASSERT_NE(Face(index), nullptr);
    EXPECT_NE(Face(index)->sprite(), nullptr);
    ObstaclePawn* pawn = engine::GameObject::FindObjectOfType<ObstaclePawn>();
    ASSERT_NE(pawn, nullptr);
    EXPECT_EQ(pawn->TypeName(), c.pawn);
    // Checked in both directions: kinds without a look-alike must have a null pointer here, so the
    // picture is compared only where there is one.
    EXPECT_EQ(pawn->_tileImpostor != nullptr, c.impostor);
    if (pawn->_tileImpostor) {
        EXPECT_EQ(pawn->_tileImpostor->Picture(), TilePicture(*f.GetTile(index)));
    }
    Shoot(c.screen);
    ClickTile(f, index);
    EXPECT_TRUE(f.GetTile(index)->activeSelf()) << "a click does not take the tile";
}

// The flycatcher is given closed because an open one is taken by a click, which would break the
// last expectation.
INSTANTIATE_TEST_SUITE_P(Kinds, EachObstacleInTheScene,
                         ::testing::Values(ObstacleCase{"BoxFeature", R"({"counter": 3})", &HasBox, "tiles_box.png",
                                                        "BoxBehaviour", true},
                                           ObstacleCase{"GiftFeature", "", &HasGift, "tiles_gift.png", "GiftBehaviour", true},
                                           ObstacleCase{"FlycatcherFeature", R"({"opened": false})", &HasFlycatcher,
                                                        "tiles_flycatcher.png", "FlycatcherBehaviour", true},
                                           ObstacleCase{"CurtainFeature", R"({"opened": false})", &HasCurtain,
                                                        "tiles_curtain.png", "CurtainBehaviour", false},
                                           ObstacleCase{"RopeFeature", R"({"counter": 2})", &HasRope, "tiles_rope.png",
                                                        "RopeBehaviour", true},
                                           ObstacleCase{"SpiderFeature", R"({"counter": 6})", &HasSpider,
                                                        "tiles_spider.png", "SpiderTileBehaviour", false},
                                           ObstacleCase{"IceFeature", R"({"counter": 2})", &HasIce, "tiles_ice_refused.png",
                                                        "IceBehaviour", false}));

}  // namespace
}  // namespace qb::testing

namespace qb::testing {
namespace {

// The shipped levels with obstacles, played to their end by a player who taps only tiles that
// take a tap, the tray's colours first: none of them leaves the player without a move.
TEST(ShippedObstacleLevels, EachIsPlayedToItsEnd) {
    // The numbers serve both as file names and as level indices: 13 reads level_013.json and is
    // played at index 13.
    for (int number : {13, 17, 23, 26, 28, 31, 32, 37}) {
        SCOPED_TRACE(number);
        char name[32];
        std::snprintf(name, sizeof name, "/assets/levels/level_%03d.json", number);
        std::ifstream in(std::string(QB_SOURCE_DIR) + name);
        // Stops here if the file cannot be opened, before an empty text reaches the parser.
        ASSERT_TRUE(in) << name;
        std::stringstream text;
        text << in.rdbuf();
        std::shared_ptr<Level> level = Level::FromJson(text.str());
        CodePack pack;
        // The same level fills indices 0 to `number`, so the one asked for exists.
        for (int i = 0; i <= number; ++i) pack.levels.push_back(level);
        PlayedField p(pack, number, 4242);
        Field& f = *p.field;
        int obstacles = 0;
        for (int i = 0; i < f.TileCount(); ++i) obstacles += IsObstacle(*f.GetTile(i)) ? 1 : 0;
        EXPECT_GT(obstacles, 0);
        // Frames in a row in which the field was ready but no tile could be chosen. A tap sets it
        // back to 0, so 600 means the player is stuck for good and not just waiting.
        int idle = 0;
        // Ends on a win, on a loss, after 600 idle frames or after 60 * 900 = 54000 frames. The
        // two expectations below tell these apart: being stuck fails the first, and running out of
        // frames leaves a state that fails the second.
        for (int frame = 0; frame < 60 * 900 && f.State() != Field::FieldState::Complete &&
                            f.State() != Field::FieldState::WaitForFail && idle < 600;
             ++frame) {
            p.Step();
            const auto& tray = f.Tray();
            // Moves are chosen only when field and tray are at rest. Frames spent on animations
            // are skipped without counting as idle.
            if (!f.IsActive() || !tray.IsUndoStatic() || !tray.HasFreeSpace() || !tray.IsStaticAll()) continue;
            // Counted afresh for each move, since tiles leave the tray between moves; empty slots
            // come as null and are passed over.
            std::map<std::string, int> held;
            for (ITileModel* m : tray.Tiles())
                if (m) ++held[SafeGetColor(*m)];
            int chosen = -1, best = -1;
            for (int i = 0; i < f.TileCount(); ++i) {
                Tile& t = *f.GetTile(i);
                // Tiles that refuse a tap have to be left out: a tap resets `idle`, so choosing
                // one could repeat the same useless move up to the frame limit.
                if (!t.activeSelf() || !t.IsAvailable() || !IsColored(t) || IsLocked(t) || HasBox(t)) continue;
                // A colour not in the tray scores 0, which still beats the initial -1, so any open
                // tile will do when nothing matches. With two red and one blue held, red scores 2
                // and blue 1; on a tie the lower index stays.
                const int score = held[SafeGetColor(t)];
                if (score > best) {
                    best = score;
                    chosen = i;
                }
            }
            if (chosen < 0) {
                ++idle;
                continue;
            }
            idle = 0;
            f.Tap(TapMove::OnTile(chosen));
        }
        EXPECT_LT(idle, 600) << "no tile takes a tap (field state " << static_cast<int>(f.State()) << ")";
        // A lost level counts as played to its end too; only a field left in some other state
        // fails.
        EXPECT_TRUE(f.State() == Field::FieldState::Complete || f.State() == Field::FieldState::WaitForFail)
            << "state " << static_cast<int>(f.State());
    }
}

}  // namespace
}  // namespace qb::testing
