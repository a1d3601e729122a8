// A tile at rest steps on a short path that trusts its own clocks and pose until something of
// its own changes. Over random rounds of changes, every step that kept the pose must have found
// the tile truly at rest: nothing running, the pose the rest pose of its place, size and shade.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core_game/field/tile.h"
#include "platform/tween/tween.h"
#include "tests/core_game/field/pose_diff.h"

namespace qb::testing {
namespace {

// Runs tiles through seeded random changes and many frames, and checks their shortcut for resting
// steps in two ways. The first test holds each step that kept the pose against a list of rest
// conditions read from the tile's getters. The second steps two equal boards side by side, one
// made to check everything each frame, and compares flags and poses. The owner stub answers from
// two vectors that must stay index for index in step. The ambient resting switch is static, so the
// fixture turns it off after each test.
struct Owner final : ITileOwner {
    std::vector<const ITileModel*> tiles;
    std::vector<bool> removed;
    int IndexOf(const ITileModel* tile) const override {
        for (std::size_t i = 0; i < tiles.size(); ++i)
            if (tiles[i] == tile) return static_cast<int>(i);
        return -1;
    }
    bool IsRemoved(const ITileModel* tile) const override {
        const int i = IndexOf(tile);
        // An unknown tile counts as not removed; testing i first keeps -1 from being used as an
        // index.
        return i >= 0 && removed[static_cast<std::size_t>(i)];
    }
    std::vector<ITileModel*> GetNeighbours(ITileModel*) override { return {}; }
    std::vector<ITileModel*> GetParents(ITileModel*) override { return {}; }
    std::vector<ITileModel*> GetChilds(ITileModel*) override { return {}; }
};

/// Why a step that kept the pose was wrong to, or empty.
std::string NotAtRest(const Tile& t) {
    // The first condition that fails names the reason, so a running motion is reported before the
    // pose differences it causes.
    const TilePose& p = t.pose();
    if (t.IsWrongTapRunning()) return "a shake runs";
    if (t.IsReacting()) return "a bounce runs";
    if (t.IsMoving()) return "a move runs";
    if (t.reshufflePhase() < 1.f) return "a turn runs";
    if (t.tapReactTimer() != 0.f) return "pressed in";
    if (!t.IsAppeared()) return "still appearing";
    if (t.HasAnimationDelegate()) return "moved by the level";
    if (!(p.position == t.fieldPosition())) return "away from its place";
    if (!(p.scale == t.fieldScale())) return "not its size";
    // Two conditions: the pose shows the current shade, and that shade has arrived. A fade at 0.4
    // on its way to 1 with a pose grey of 0.4 passes the first and fails the second.
    if (p.grey != t.darkColor() || t.darkColor() != t.darkColorTo()) return "shade not at its target";
    // The two flags must be opposite, so equal values are the error: both true is a hidden tile
    // still shown.
    if (p.visible == t.viewHidden()) return "shown while hidden or hidden while shown";
    if (p.rotation != 0.f || p.flip != 0.f) return "turned";
    if (p.picOffsetY != 0.f || p.picScaleX != 1.f || p.picScaleY != 1.f || p.picRotation != 0.f) return "picture moved";
    // A covered tile with a special picture may rest, and so may a free one with a random picture;
    // only this pairing may not.
    if (t.picAnimType() == Tile::PicAnim::Special && t.IsAvailable()) return "a free special picture always moves";
    return "";
}

class TileRestTest : public ::testing::Test {
protected:
    void TearDown() override { tween::Tweens::AmbientResting(false); }
};

TEST_F(TileRestTest, EveryStepThatKeptThePoseFoundTheTileAtRest) {
    // The owner and the random source come before the tiles, and so are destroyed after them,
    // because each tile is given their addresses.
    Owner owner;
    Rand rnd(3);
    std::vector<std::unique_ptr<Tile>> tiles;
    for (int i = 0; i < 3; ++i) {
        tiles.push_back(std::make_unique<Tile>(Vec3(float(i), 0.f, -0.1f * float(i)), Vec3(0.5f, 0.5f, 1.f), &owner, &rnd));
        tiles.back()->owner(&owner, i);
        owner.tiles.push_back(tiles.back().get());
        owner.removed.push_back(false);
    }
    std::mt19937 pick(11);
    auto some = [&] { return static_cast<std::size_t>(pick() % tiles.size()); };
    auto coin = [&] { return pick() % 2 == 0; };
    using Change = std::function<void(Tile&)>;
    const std::vector<std::pair<std::string, Change>> changes = {
        {"wrong tap", [](Tile& t) { t.WrongTap({1.f, 0.f, 0.f}); }},
        {"bounce", [](Tile& t) { t.React({0.f, 1.f, 0.f}, 3.f); }},
        {"move", [](Tile& t) { t.RepositionToTop(t.fieldPosition() + Vec3(0.5f, 0.f, 0.f), nullptr, false); }},
        {"move at once", [](Tile& t) { t.RepositionToTop(t.fieldPosition() + Vec3(0.f, 0.5f, 0.f), nullptr, true); }},
        {"turn with another", [&](Tile& t) {
             // The partner is drawn at random and may be the tile itself; that draw leaves the
             // round without a change, since a turn needs two tiles.
             Tile& other = *tiles[(some() + 1) % tiles.size()];
             if (&other != &t) t.ShuffleWith(&other, -0.2f, -0.1f);
         }},
        {"press", [](Tile& t) { t.TapDownTile(); }},
        {"release", [](Tile& t) { t.TapUpTile(); }},
        {"hide or show", [](Tile& t) { t.viewHidden(!t.viewHidden()); }},
        {"place", [](Tile& t) { t.fieldPosition(t.fieldPosition() + Vec3(0.f, 0.f, 0.01f)); }},
        {"size", [&](Tile& t) { t.fieldScale(coin() ? Vec3(0.5f, 0.5f, 1.f) : Vec3(0.6f, 0.6f, 1.f)); }},
        {"cover or free", [&](Tile& t) { t.IsAvailable(coin()); }},
        {"take off or put back", [&](Tile& t) { owner.removed[static_cast<std::size_t>(owner.IndexOf(&t))] = coin(); }},
        {"picture motion", [&](Tile& t) {
             const Tile::PicAnim kinds[] = {Tile::PicAnim::Disabled, Tile::PicAnim::Special, Tile::PicAnim::Random};
             t.picAnimType(kinds[pick() % 3]);
         }},
        {"ambient loops rest or wake", [&](Tile&) { tween::Tweens::AmbientResting(coin()); }},
        {"level motion", [](Tile& t) {
             t.AnimationDelegate([](Tile& tile, float time) { tile.animatedPosition().X += 0.01f * std::sin(time); });
         }},
        {"level motion ends", [](Tile& t) { t.AnimationDelegate(nullptr); }},
        {"appearance ends", [](Tile& t) { t.FinishAppearance(); }},
    };
    float time = 0.f;
    int restSteps = 0, restAfterRest = 0;
    std::vector<bool> restedBefore(tiles.size(), false);
    for (int round = 0; round < 600; ++round) {
        const auto& [name, change] = changes[pick() % changes.size()];
        change(*tiles[some()]);
        // One to 90 frames, at most 1.5 seconds: a short round lets the next change hit a motion
        // half way, a long one gives it time to end.
        const int frames = 1 + static_cast<int>(pick() % 90);
        for (int f = 0; f < frames; ++f) {
            time += 1.f / 60.f;
            for (std::size_t i = 0; i < tiles.size(); ++i) {
                Tile& t = *tiles[i];
                // Read right before the step, so only this Update can move the version. The flag
                // and the version must then agree both ways: a rest step that touched the pose
                // fails, and so does a working step that left the version alone.
                const unsigned before = t.poseVersion();
                t.Update(1.f / 60.f, time);
                ASSERT_EQ(t.steppedAtRest(), t.poseVersion() == before);
                if (!t.steppedAtRest()) {
                    restedBefore[i] = false;
                    continue;
                }
                ++restSteps;
                // Only the second and later rest steps in a row count here, as the first may have
                // come through the full check. Rest, rest, rest, moved, rest gives four rest steps
                // but two counted here.
                if (restedBefore[i]) ++restAfterRest;
                restedBefore[i] = true;
                // The quoted change is the latest one of the run and may have been made to another
                // tile than the one that failed.
                ASSERT_EQ(NotAtRest(t), "") << "tile " << i << " kept its pose after \"" << name << "\" (round "
                                            << round << ", frame " << f << ")";
            }
        }
    }
    // Keeps the test from passing with nothing checked. 600 rounds of about 45 frames on three
    // tiles give some 80,000 steps, so 1000 is a low floor.
    EXPECT_GT(restAfterRest, 1000) << "the short path was hardly taken (" << restSteps << " rest steps)";
}


// The short path of a free tile waiting on its idle picture must step exactly as the full rest
// check would: a twin board whose tiles are made to check everything each frame (a no-op change
// of their own) shows the same poses, frame by frame, through the same random rounds. The first
// board steps as the field does, told by its owner whether each tile is off the board.
struct Board {
    Owner owner;
    // Each board has its own source with the same seed, so twin tiles get the same numbers as long
    // as both boards draw equally often. One shared source would split the draws between them.
    Rand rnd{5};
    std::vector<std::unique_ptr<Tile>> tiles;
    explicit Board(int n) {
        for (int i = 0; i < n; ++i) {
            tiles.push_back(std::make_unique<Tile>(Vec3(float(i), 0.f, -0.1f * float(i)), Vec3(0.5f, 0.5f, 1.f), &owner, &rnd));
            tiles.back()->owner(&owner, i);
            owner.tiles.push_back(tiles.back().get());
            owner.removed.push_back(false);
        }
    }
};

TEST_F(TileRestTest, TheIdleShortPathStepsAsTheFullCheck) {
    constexpr int kTiles = 4;
    Board fast(kTiles), full(kTiles);
    std::mt19937 pick(23);
    using Change = std::function<void(Board&, Tile&, unsigned)>;
    // These changes draw no random numbers themselves: whatever varies comes from r, drawn once a
    // round and handed to both boards, so the twins get the same change.
    const std::vector<std::pair<std::string, Change>> changes = {
        {"wrong tap", [](Board&, Tile& t, unsigned) { t.WrongTap({1.f, 0.f, 0.f}); }},
        {"bounce", [](Board&, Tile& t, unsigned) { t.React({0.f, 1.f, 0.f}, 3.f); }},
        {"move", [](Board&, Tile& t, unsigned) { t.RepositionToTop(t.fieldPosition() + Vec3(0.5f, 0.f, 0.f), nullptr, false); }},
        {"move at once", [](Board&, Tile& t, unsigned) { t.RepositionToTop(t.fieldPosition() + Vec3(0.f, 0.5f, 0.f), nullptr, true); }},
        {"press and release", [](Board&, Tile& t, unsigned r) { r % 2 ? t.TapDownTile() : t.TapUpTile(); }},
        {"hide or show", [](Board&, Tile& t, unsigned) { t.viewHidden(!t.viewHidden()); }},
        {"place", [](Board&, Tile& t, unsigned) { t.fieldPosition(t.fieldPosition() + Vec3(0.f, 0.f, 0.01f)); }},
        {"size", [](Board&, Tile& t, unsigned r) { t.fieldScale(r % 2 ? Vec3(0.5f, 0.5f, 1.f) : Vec3(0.6f, 0.6f, 1.f)); }},
        {"cover or free", [](Board&, Tile& t, unsigned r) { t.IsAvailable(r % 3 != 0); }},
        {"take off or put back", [](Board& b, Tile& t, unsigned r) {
             // Only the flag in this board's owner changes, with no call on the tile, so the step
             // itself has to learn of it.
             b.owner.removed[static_cast<std::size_t>(b.owner.IndexOf(&t))] = r % 3 == 0;
         }},
        {"picture motion", [](Board&, Tile& t, unsigned r) {
             const Tile::PicAnim kinds[] = {Tile::PicAnim::Disabled, Tile::PicAnim::Special, Tile::PicAnim::Random,
                                            Tile::PicAnim::Random};
             t.picAnimType(kinds[r % 4]);
         }},
        {"appearance ends", [](Board&, Tile& t, unsigned) { t.FinishAppearance(); }},
        {"nothing", [](Board&, Tile&, unsigned) {}},
    };
    float time = 0.f;
    int shortSteps = 0, idleStarts = 0;
    for (int round = 0; round < 400; ++round) {
        const auto& [name, change] = changes[pick() % changes.size()];
        const auto which = static_cast<std::size_t>(pick() % kTiles);
        const unsigned r = pick();
        change(fast, *fast.tiles[which], r);
        change(full, *full.tiles[which], r);
        // Set outside the table because both boards share this switch; a change run once per board
        // would set it twice.
        if (pick() % 8 == 0) tween::Tweens::AmbientResting(pick() % 2 == 0);
        const int frames = 1 + static_cast<int>(pick() % 240);
        for (int f = 0; f < frames; ++f) {
            time += 1.f / 60.f;
            for (int i = 0; i < kTiles; ++i) {
                Tile& a = *fast.tiles[static_cast<std::size_t>(i)];
                Tile& b = *full.tiles[static_cast<std::size_t>(i)];
                // Read before Update replaces the flags. At rest yet unable to sleep means the
                // tile still waits for something, which is the state the idle short path serves.
                const bool wasIdle = a.steppedAtRest() && !a.CanSleep();
                // This board passes the removed flag in, while its twin below is stepped without
                // it; both ways must lead to the same step.
                a.Update(1.f / 60.f, time, fast.owner.removed[static_cast<std::size_t>(i)]);
                b.picAnimType(b.picAnimType());  // nothing changes, but the tile checks all again
                b.Update(1.f / 60.f, time);
                if (wasIdle && a.steppedAtRest()) ++shortSteps;
                if (wasIdle && !a.steppedAtRest()) ++idleStarts;
                // The first difference ends the test, since boards that have parted once would
                // differ in every later frame. The rest flag is compared before the pose to show
                // which path went wrong.
                ASSERT_EQ(a.steppedAtRest(), b.steppedAtRest()) << "tile " << i << " after \"" << name << "\" (round " << round << ", frame " << f << ")";
                ASSERT_EQ(a.CanSleep(), b.CanSleep()) << "tile " << i << " after \"" << name << "\" (round " << round << ")";
                ASSERT_EQ(PoseDiff(a.pose(), b.pose()), "") << "tile " << i << " after \"" << name << "\" (round " << round << ", frame " << f << ")";
            }
        }
    }
    // Both floors guard against an empty comparison: tiles must have waited on the short path
    // often, and must also have left it.
    EXPECT_GT(shortSteps, 5000) << "the idle short path was hardly taken";
    EXPECT_GT(idleStarts, 20) << "the idle picture hardly started";
}

}  // namespace
}  // namespace qb::testing
