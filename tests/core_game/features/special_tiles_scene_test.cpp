// The boom, the pickaxe, the stones, the shelf box, the flipper and the automove on the real
// field: spawned from a level with their views and pictures, played through the field's tap path
// in the core scene. And the tile pictures follow the shipped tile definitions.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

#include <nlohmann/json.hpp>

#include "board/framework/feature_queries.h"
#include "core/base/log.h"
#include "core_game/effects/cat_animations.h"
#include "ui/effects/ripple_effect.h"
#include "core_game/features/special_tile_views.h"
#include "core_game/features/tile_look.h"
#include "core_game/scene/devovariz_scene.h"
#include "core_game/scene/tile_impostor.h"
#include "features/feature_registry.h"
#include "features/obstacle/obstacle_rules.h"
#include "levels/tiles/tiles_definition.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/emoji_atlas.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/skeleton/skeleton_animation.h"
#include "platform/engine/testing/headless_fixture.h"
#include "platform/engine/transform.h"
#include "tests/core_game/play_support.h"
#include "tests/support/output_dir.h"

namespace qb::testing {
namespace {

// Index under which both PlayedField and BuildDevoVarizScene look the level up. PackOf fills its
// pack up to this index, so raising it also lengthens the pack.
constexpr int kLevel = 12;
// Works out to 1.220703125 world units. Tile centres placed this far apart touch edge to edge and
// do not overlap, so no tile of the grid covers another.
constexpr float kStep = 2.44140625f * 0.5f;  // one tile of scale 0.5

// Nine plain tiles of three colours, 3 x 3, and the given special tiles in a row below them.
std::shared_ptr<Level> SpecialLevel(const std::vector<std::vector<LevelFeature>>& specials, int flippers = 0) {
    // No layers from the grid: the same settings, and the tiles laid here.
    std::shared_ptr<Level> level = GridLevel(3, 3, 0, 3, "special");
    // Laid row by row from y = 0 with x running fastest, so a tile's place in the level is y * 3 +
    // x. Subtracting 1 centres the grid on the origin: columns and rows stand at -kStep, 0 and
    // kStep.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            std::vector<LevelFeature> f{LevelFeature{"RegularFeature", ""}};
            // The flipper comes on top of the regular feature, so a covered tile still has a
            // colour. The count runs in laying order: with flippers = 3 the whole row y = 0 is
            // covered and the other six tiles stay plain.
            if (y * 3 + x < flippers) f.push_back(LevelFeature{"FlipperFeature", ""});
            level->AddTile(Vec3((static_cast<float>(x) - 1.f) * kStep, (static_cast<float>(y) - 1.f) * kStep, 0.f),
                           Vec3(0.5f, 0.5f, 1.f), f);
        }
    // The row starts under the left column, one step below the lowest grid row (y = -kStep). Each
    // special moves it one step right: three fill the grid's width, while three stones and two
    // pickaxes reach x = 3 * kStep.
    float x = -kStep;
    for (const auto& f : specials) {
        level->AddTile(Vec3(x, -2.f * kStep, 0.f), Vec3(0.5f, 0.5f, 1.f), f);
        x += kStep;
    }
    return level;
}

// Puts the same shared level into slots 0 to kLevel, thirteen in all. The slots below kLevel are
// filler that makes the index valid, and a change to the level would show in each of them.
CodePack PackOf(const std::shared_ptr<Level>& level) {
    CodePack pack;
    for (int i = 0; i <= kLevel; ++i) pack.levels.push_back(level);
    return pack;
}

// Gives the first match in the field's order, or -1. It does not look at activeSelf, so it also
// finds the hidden automove and tiles already taken from the field; callers that need a tile still
// lying there check that themselves. The predicate is a plain function pointer, so a capturing
// lambda does not fit.
int FindTile(Field& f, bool (*has)(ITileModel&)) {
    for (int i = 0; i < f.TileCount(); ++i)
        if (has(*f.GetTile(i))) return i;
    return -1;
}

// Stricter than FindTile: the tile must be active and available as well as coloured. A tile under
// a flipper is not filtered out. The result -1 means nothing can be tapped now, so callers check
// it before building a TapMove from it.
int FirstColored(Field& f) {
    for (int i = 0; i < f.TileCount(); ++i)
        if (f.GetTile(i)->activeSelf() && f.GetTile(i)->IsAvailable() && IsColored(*f.GetTile(i))) return i;
    return -1;
}

// The three conditions are asked together before each automatic tap, because the field may be
// locked by a special tile, the tray may still be moving, or it may have no room left.
bool ReadyForATap(Field& f) { return f.IsActive() && f.Tray().IsUndoStatic() && f.Tray().HasFreeSpace(); }

std::vector<LevelFeature> One(const char* featureClass) { return {LevelFeature{featureClass, ""}}; }

// Runs each special tile class through the spawner on its own, so that a failure names one class.
// The feature must resolve to a view bound to the field, count as a bonus and report the expected
// picture.
TEST(SpecialTilesOnTheField, ALevelSpawnsEachWithItsViewAndPicture) {
    struct Case {
        const char* featureClass;
        bool (*has)(ITileModel&);
        const char* picture;  // the tile's own; a stone's tile has none (its stone object draws it)
    };
    const Case cases[] = {
        {"Boom9Feature", &HasBoom9, Boom9Feature::kPicture},
        {"PickaxFeature", &HasPickax, PickaxFeature::kPicture},
        {"RockFeature", &HasRock, ""},
        {"RockLockedFeature", &HasRockLocked, ""},
        {"ShelfBoxFeature", &HasShelfBox, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.featureClass);
        CodePack pack = PackOf(SpecialLevel({One(c.featureClass)}));
        // Set up before the field, because the message about an unknown feature class would be
        // logged while the level is being spawned.
        LogCapture log;
        PlayedField p(pack, kLevel, 5);
        EXPECT_FALSE(log.Contains("no tile feature class"));
        const int index = FindTile(*p.field, c.has);
        ASSERT_GE(index, 0);
        Tile& tile = *p.field->GetTile(index);
        // One() gives the tile a single feature, so the first element is the special one. The cast
        // tells a view that is bound to the field from a bare model feature.
        EXPECT_NE(dynamic_cast<IFieldBoundFeature*>(tile.AsEnumerable()[0]), nullptr);
        EXPECT_TRUE(IsBonus(tile));
        EXPECT_EQ(TilePicture(tile), c.picture);
    }
    // The automove tile is there too, hidden, and its feature exists.
    CodePack pack = PackOf(SpecialLevel({}));
    PlayedField p(pack, kLevel, 5);
    const int automove = FindTile(*p.field, &HasAutomove);
    // Index 0 belongs to the automove even though the level does not list it, so the level's own
    // tiles do not start at 0. That is why the tests look tiles up by feature instead of counting
    // them.
    ASSERT_EQ(automove, 0) << "the spawner puts it first";
    EXPECT_FALSE(p.field->GetTile(automove)->activeSelf());
}

// Shared ground for the scene tests: it builds the whole core scene around a given level, steps it
// frame by frame and offers both ways of playing, Field::Tap directly and a click through the
// pointer queue.
class SpecialTilesInTheScene : public ::testing::Test {
protected:
    // Returns once the field accepts play. The scene receives the addresses of the pack and
    // settings members, so these must live as long as it does. A second call in the same test
    // assigns to the same members, which keeps those addresses valid. Tests that pass no
    // automoveFrom run with kNoAutomove, so no automove comes in to play tiles for them.
    DevoVarizBehaviour* Build(const std::shared_ptr<Level>& level, int automoveFrom = kNoAutomove) {
        pack = PackOf(level);
        settings._automoveUnlockLevel = automoveFrom;
        DevoVarizSceneOptions o;
        o.packs = &pack;
        o.settings = &settings;
        o.levelIndex = kLevel;
        o.seed = 5;
        DevoVarizBehaviour* d = BuildDevoVarizScene(o);
        StepUntil([&] { return d->field() && d->field()->IsActive(); });
        return d;
    }
    // Asks the condition before each frame, so if it already holds no frame runs at all. Running
    // out of frames (3600 by default) raises no failure, which is why callers assert the awaited
    // state again afterwards.
    void StepUntil(const std::function<bool()>& done, int limit = 60 * 60) {
        for (int i = 0; i < limit && !done(); ++i) fx.Step();
    }
    // The tap sits inside the condition, so at most one is made per frame. Taking the first
    // coloured tile needs no strategy here: with three colours the tray can hold two of each, six
    // tiles, before the next coloured one must complete a triple.
    void PlayToTheEnd(Field& f) {
        StepUntil([&] {
            if (f.State() == Field::FieldState::Complete) return true;
            if (ReadyForATap(f) && FirstColored(f) >= 0) f.Tap(TapMove::OnTile(FirstColored(f)));
            return false;
        });
    }
    // A click at the tile's place on screen through the engine's pointer queue: pressed in the
    // next frame, released in the one after.
    void ClickTile(DevoVarizBehaviour* d, int index) {
        // The screen point is worked out at the moment of the click, so it follows the tile if the
        // view or the camera has changed since an earlier one.
        const engine::Vector2 at = d->TileScreenPoint(index);
        fx.Click(at.x, at.y);
        // Two frames carry the press and the release; the third lets the scene act on the click
        // before the caller looks.
        fx.Step(3);
    }
    // Relies on the scene naming each tile view "Tile" plus its index in the field, directly under
    // the object named "Field". The scene must already be built, since the lookup result is used
    // unchecked.
    engine::Transform* TileView(int index) {
        return engine::GameObject::Find("Field")->transform()->Find("Tile" + std::to_string(index));
    }
    // The face the scene draws for the tray tile of a field tile.
    engine::SpriteRenderer* TrayPicture() {
        // The search goes by name, so it says which tile is meant just while the tray holds a
        // single one. Null means there is no tray tile or it has no "tilepic" child or renderer.
        engine::GameObject* go = engine::GameObject::Find("DropTile");
        engine::Transform* pic = go ? go->transform()->Find("tilepic") : nullptr;
        return pic ? pic->gameObject()->GetComponent<engine::SpriteRenderer>() : nullptr;
    }

    // Declared before fx on purpose of lifetime: members are destroyed in reverse order, so the
    // engine fixture goes first while the pack and settings the scene points to still exist.
    CodePack pack;
    DevoVarizSettingsSO settings;
    engine::HeadlessFixture fx;
};

// Checks that the scene looks the view up by its name each time and does not hold on to the one it
// found first, so a view replaced during play gets its face back.
TEST_F(SpecialTilesInTheScene, ABonusTilesFaceReturnsToWhicheverViewNowBearsItsName) {
    DevoVarizBehaviour* d = Build(SpecialLevel({One("Boom9Feature")}));
    const int boom = FindTile(*d->field(), &HasBoom9);
    ASSERT_GE(boom, 0);
    const std::string name = "Tile" + std::to_string(boom);
    engine::GameObject* view = engine::GameObject::Find(name);
    ASSERT_NE(view, nullptr);
    auto face = [](engine::GameObject* v) {
        return v->transform()->Find("tilepic")->gameObject()->GetComponent<engine::SpriteRenderer>();
    };
    // Kept as the reference for what the scene itself chose. The later comparisons need the same
    // sprite object, not merely some sprite.
    const engine::SpritePtr shown = face(view)->sprite();
    ASSERT_NE(shown, nullptr);
    // Lost twice on the same view: put back both times.
    for (int round = 0; round < 2; ++round) {
        face(view)->sprite(nullptr);
        fx.Step();
        EXPECT_EQ(face(view)->sprite(), shown) << "round " << round;
    }
    // The old view renamed and a bare one made in its place under the same parent: the face
    // goes on the one that bears the name now, not on the one it put it on before.
    engine::Transform* board = view->transform()->parent();
    // Renaming comes before the new view is created, so that one object at a time bears the name
    // and the lookup has a single answer.
    view->name("OldView");
    // Emptied once more so that the last check means something: if the scene still wrote to the
    // old view, its sprite would be set again after the next frame.
    face(view)->sprite(nullptr);
    auto* fresh = engine::GameObject::Create(name, board);
    engine::GameObject::Create("tilepic", fresh->transform())->AddComponent<engine::SpriteRenderer>();
    fx.Step();
    EXPECT_EQ(face(fresh)->sprite(), shown);
    EXPECT_EQ(face(view)->sprite(), nullptr);
}

TEST_F(SpecialTilesInTheScene, TheBoomFliesAndGathersTheNearestTilesIntoABlock) {
    DevoVarizBehaviour* d = Build(SpecialLevel({One("Boom9Feature")}));
    Field& f = *d->field();
    const int boom = FindTile(f, &HasBoom9);
    // Worked out before the tap, while the boom still lies on the field and the tiles are where
    // the algorithm will find them. Afterwards the tiles have moved, so the same call could not
    // serve as the expectation.
    const auto places = Boom9Algorithm::GetFieldPositions(&f, f.GetTile(boom));
    f.Tap(TapMove::OnTile(boom));
    fx.Step(2);
    EXPECT_FALSE(f.GetTile(boom)->activeSelf());
    // The boom tile itself has left the field by now; what flies is one separate pawn object, and
    // the field stays locked for as long as it and the tiles it moves need.
    EXPECT_EQ(engine::GameObject::FindObjectsOfType<SpecialTileBehaviour>().size(), 1u);
    EXPECT_EQ(f.State(), Field::FieldState::Locked);
    StepUntil([&] { return f.IsActive(); }, 600);
    ASSERT_TRUE(f.IsActive()) << "the field is free again once the tiles stand still";
    // Every coloured tile now stands on a place of the block.
    int onBlock = 0;
    for (int i = 0; i < f.TileCount(); ++i) {
        Tile& t = *f.GetTile(i);
        // Passes over the automove and the spent boom, which are in the field's list too. That
        // leaves the nine grid tiles.
        if (!IsColored(t)) continue;
        for (const Vec3& p : places)
            if (std::fabs(t.fieldPosition().X - p.X) < 1e-3f && std::fabs(t.fieldPosition().Y - p.Y) < 1e-3f) ++onBlock;
    }
    // Nine tiles, each counted on the place it matches within 0.001, give 9. A tile left between
    // places would lower the sum, since neighbouring centres of the grid are over 1.2 units apart.
    EXPECT_EQ(onBlock, 9);
    PlayToTheEnd(f);
    EXPECT_EQ(f.State(), Field::FieldState::Complete);
}

TEST_F(SpecialTilesInTheScene, AFlyingStoneWaitsInTheTrayUntilThePickaxeBreaksIt) {
    DevoVarizBehaviour* d = Build(SpecialLevel({One("RockFeature"), One("PickaxFeature")}));
    Field& f = *d->field();
    const int stone = FindTile(f, &HasRock);
    const int pick = FindTile(f, &HasPickax);
    f.Tap(TapMove::OnTile(stone));
    // The frame lets the tap take hold first. StepUntil asks its condition before stepping, so
    // without it the field could still look ready from before the tap.
    fx.Step();
    StepUntil([&] { return ReadyForATap(f); });
    ASSERT_EQ(f.Tray().DropTilesCount(), 1);
    fx.Step();
    // The tray tile shows no face of its own: the tray stone lies on its view and draws it.
    ASSERT_NE(TrayPicture(), nullptr);
    EXPECT_EQ(TrayPicture()->sprite(), nullptr);
    // The feature is reached through the field tile, although that tile is no longer shown. It
    // stays the link between the two: dropTileBehaviour() gives the stone object lying in the
    // tray.
    auto* view = FindOnTile<RockFeature>(f.GetTile(stone));
    ASSERT_NE(view, nullptr);
    RockBehaviour* trayStone = view->dropTileBehaviour();
    ASSERT_NE(trayStone, nullptr);
    EXPECT_EQ(trayStone->transform()->parent(), engine::GameObject::Find("DropTile")->transform());
    EXPECT_EQ(trayStone->sprite()->sprite(), engine::EmojiAtlas::Instance().Get(RockFeature::kPicture));

    f.Tap(TapMove::OnTile(pick));
    fx.Step(2);
    EXPECT_FALSE(f.GetTile(pick)->activeSelf());
    EXPECT_EQ(f.State(), Field::FieldState::Locked);
    // The tray stone plays its disappearance in place of the tray's shrink; the tray tile goes
    // once it is over.
    const engine::Handle<RockBehaviour> leaving = trayStone;
    StepUntil([&] { return !leaving.get() || leaving->_animator.Fired("disappear") > 0; }, 600);
    // The wait above also ends if the stone vanishes. Being still there at this point proves that
    // the disappearance was started before the object was removed.
    ASSERT_NE(leaving.get(), nullptr);
    EXPECT_EQ(f.Tray().OwnedViews().size(), 1u) << "the tray tile waits for its stone";
    // The views are awaited along with the field, because the tray can stop counting a tile while
    // its view still plays the stone's disappearance.
    StepUntil([&] { return f.IsActive() && f.Tray().IsStaticAll() && f.Tray().OwnedViews().empty(); }, 600);
    EXPECT_EQ(f.Tray().DropTilesCount(), 0) << "the stone is broken in the tray";
    EXPECT_TRUE(f.Tray().OwnedViews().empty());
    EXPECT_EQ(leaving.get(), nullptr);
    EXPECT_EQ(view->dropTileBehaviour(), nullptr);
    PlayToTheEnd(f);
    EXPECT_EQ(f.State(), Field::FieldState::Complete);
}

// A paid clean-up of a tray of three stones clears all three: the field's pickaxes fly at the
// first ones, and the stones no pickaxe reaches are broken in the tray one after another.
class ContinuedLossWithStones : public SpecialTilesInTheScene, public ::testing::WithParamInterface<int> {};

TEST_P(ContinuedLossWithStones, ClearsEveryStoneInTheTray) {
    {
        // How many pickaxes lie on the field next to the three stones. They are added after the
        // stones, so the stones keep the first places of the special row.
        const int pickaxes = GetParam();
        std::vector<std::vector<LevelFeature>> specials{One("RockFeature"), One("RockFeature"), One("RockFeature")};
        for (int i = 0; i < pickaxes; ++i) specials.push_back(One("PickaxFeature"));
        DevoVarizBehaviour* d = Build(SpecialLevel(specials));
        Field& f = *d->field();
        // Each stone is taken once the one before has been dealt with. FindTile would not do here:
        // it would return the first stone again after it has left the field, so the search also
        // asks for activeSelf.
        for (int taken = 0; taken < 3; ++taken) {
            StepUntil([&] { return ReadyForATap(f); });
            int stone = -1;
            for (int i = 0; i < f.TileCount() && stone < 0; ++i)
                if (f.GetTile(i)->activeSelf() && HasRock(*f.GetTile(i))) stone = i;
            ASSERT_GE(stone, 0);
            f.Tap(TapMove::OnTile(stone));
            fx.Step();
        }
        // The third stone may still be flying after the loop, and the clean-up should start from a
        // tray at rest.
        StepUntil([&] { return f.IsActive() && f.Tray().IsStaticAll(); });
        ASSERT_EQ(f.Tray().DropTilesCount(), 3);

        // Called directly on a field that is still in play, with no loss played out first. Three
        // stones in the tray are all the call needs to work on.
        f.ContinueGameAfterFailed();
        StepUntil([&] { return f.IsActive() && f.Tray().IsStaticAll() && f.Tray().DropTilesCount() == 0; }, 600);
        EXPECT_EQ(f.Tray().DropTilesCount(), 0) << "every stone is gone";
        EXPECT_TRUE(f.IsActive()) << "and play goes on";
        // Counts pickaxes still lying on the field. With two of them and three stones, both must
        // have flown, which leaves one stone for the tray to break by itself.
        int pickaxesLeft = 0;
        for (int i = 0; i < f.TileCount(); ++i) pickaxesLeft += f.GetTile(i)->activeSelf() && HasPickax(*f.GetTile(i));
        EXPECT_EQ(pickaxesLeft, 0) << "each pickaxe flew at a stone";
    }
}

// Each value is below the number of stones, so at least one stone is left without a pickaxe: three
// with 0, two with 1, one with 2.
INSTANTIATE_TEST_SUITE_P(Pickaxes, ContinuedLossWithStones, ::testing::Values(0, 1, 2));

// The nailed stone has to stay put under a tap without locking the field, because the pickaxe
// tapped next needs a field that accepts taps.
TEST_F(SpecialTilesInTheScene, ANailedStoneRefusesTheTapAndThePickaxeBreaksIt) {
    DevoVarizBehaviour* d = Build(SpecialLevel({One("RockLockedFeature"), One("PickaxFeature")}));
    Field& f = *d->field();
    const int stone = FindTile(f, &HasRockLocked);
    f.Tap(TapMove::OnTile(stone));
    fx.Step(5);
    EXPECT_TRUE(f.GetTile(stone)->activeSelf());
    EXPECT_EQ(f.Tray().DropTilesCount(), 0);
    EXPECT_TRUE(f.IsActive());
    f.Tap(TapMove::OnTile(FindTile(f, &HasPickax)));
    // Waits for both conditions, since the field is locked while the pickaxe is at work and the
    // stone goes before play is free again.
    StepUntil([&] { return !f.GetTile(stone)->activeSelf() && f.IsActive(); }, 600);
    EXPECT_FALSE(f.GetTile(stone)->activeSelf());
}

// Goes through the pointer queue instead of Field::Tap, so the click also has to find the tile on
// the screen and reach the scene's tap handling with its sounds and effects.
TEST_F(SpecialTilesInTheScene, StonesTappedByThePointerPlayTheirFeedback) {
    DevoVarizBehaviour* d = Build(SpecialLevel({One("RockFeature"), One("RockLockedFeature")}));
    Field& f = *d->field();
    const int rock = FindTile(f, &HasRock), nailed = FindTile(f, &HasRockLocked);
    RockBehaviour* rockStone = FindOnTile<RockFeature>(f.GetTile(rock))->behaviour();
    RockLockedBehaviour* nailedStone = FindOnTile<RockLockedFeature>(f.GetTile(nailed))->behaviour();
    ASSERT_NE(rockStone, nullptr);
    ASSERT_NE(nailedStone, nullptr);
    fx.Step();
    // Each stone lies on its tile's view and draws the picture the tile no longer draws itself.
    struct Shown {
        StoneObject* stone;
        int tile;
        const char* picture;
    };
    for (const Shown& c : {Shown{rockStone, rock, RockFeature::kPicture}, Shown{nailedStone, nailed, RockLockedFeature::kPicture}}) {
        SCOPED_TRACE(c.picture);
        EXPECT_EQ(c.stone->transform()->parent(), TileView(c.tile));
        EXPECT_EQ(c.stone->sprite()->sprite(), engine::EmojiAtlas::Instance().Get(c.picture));
        EXPECT_EQ(TilePicture(*f.GetTile(c.tile)), "");
    }
    // Sounds are compared as differences from this count, so whatever the scene played while it
    // was being built does not matter.
    const int taps = d->SoundsPlayed("tile_tap");

    // The nailed stone refuses the tap: it plays "clicked" and nothing else changes.
    ClickTile(d, nailed);
    EXPECT_EQ(nailedStone->_animator.Fired("clicked"), 1);
    EXPECT_TRUE(f.GetTile(nailed)->activeSelf());
    EXPECT_EQ(f.Tray().DropTilesCount(), 0);
    EXPECT_EQ(d->SoundsPlayed("tile_tap"), taps);

    // The flying stone: the tap sound and the tap's sparkle where it lies, then off to the tray.
    const Vec3 at = f.TileWorldPosition(*f.GetTile(rock));
    ClickTile(d, rock);
    EXPECT_EQ(d->SoundsPlayed("tile_tap"), taps + 1);
    bool sparkle = false;
    // Other special effects may exist in the scene. To count as the sparkle, one must be running,
    // show the tap effect's picture and stand within 0.001 of the stone's place on both axes.
    for (SpecialTileEffect* e : engine::GameObject::FindObjectsOfType<SpecialTileEffect>()) {
        const engine::Vector3 p = e->transform()->position();
        sparkle |= e->running() && e->picture() == f.tapBehaviour()._tapTileEffect && std::fabs(p.x - at.X) < 1e-3f &&
                   std::fabs(p.y - at.Y) < 1e-3f;
    }
    EXPECT_TRUE(sparkle) << "the tap effect plays on the stone";
    // "clicked" is the sign of a refusal. A stone that takes the tap flies off without it.
    EXPECT_EQ(rockStone->_animator.Fired("clicked"), 0);
    StepUntil([&] { return f.IsActive() && f.Tray().IsStaticAll(); });
    EXPECT_EQ(f.Tray().DropTilesCount(), 1);
    EXPECT_FALSE(f.GetTile(rock)->activeSelf());
    EXPECT_NE(FindOnTile<RockFeature>(f.GetTile(rock))->dropTileBehaviour(), nullptr);
}

// The box is taken by a match next to it in the tray, but not before it has landed. The test makes
// one triple match during the flight and a second one afterwards, and follows the listening state
// through both.
TEST_F(SpecialTilesInTheScene, AShelfBoxInFlightSurvivesAMatchBesideItAndGoesWithTheNextOne) {
    DevoVarizBehaviour* d = Build(SpecialLevel({One("ShelfBoxFeature")}));
    Field& f = *d->field();
    const int box = FindTile(f, &HasShelfBox);
    auto* view = FindOnTile<ShelfBoxFeature>(f.GetTile(box));
    ASSERT_NE(view, nullptr);
    // Three tiles of one colour make a match. The map sorts by colour name, so its first two
    // entries give the same two triples on each run of the same seed.
    std::map<std::string, std::vector<int>> byColour;
    for (int i = 0; i < f.TileCount(); ++i)
        if (f.GetTile(i)->activeSelf() && IsColored(*f.GetTile(i))) byColour[f.GetTile(i)->Color()].push_back(i);
    ASSERT_GE(byColour.size(), 2u);
    const std::vector<int> a = byColour.begin()->second, b = std::next(byColour.begin())->second;
    ASSERT_EQ(a.size(), 3u);
    ASSERT_EQ(b.size(), 3u);
    // Used wherever the tray must be at rest. The clicks at the third tile and the box
    // deliberately have no settle between them, so that the two flights overlap.
    auto settle = [&] { StepUntil([&] { return f.IsActive() && f.Tray().IsStaticAll(); }); };

    ClickTile(d, a[0]);
    ClickTile(d, a[1]);
    settle();
    ASSERT_EQ(f.Tray().DropTilesCount(), 2);
    // The third of the pair, and the box right behind it: the triple lands and matches beside
    // the box while the box still flies.
    ClickTile(d, a[2]);
    ClickTile(d, box);
    // The tray counts tiles from the moment they are taken: two lying there, the third of the
    // colour and the box make 4 although the last ones are still in the air.
    ASSERT_EQ(f.Tray().DropTilesCount(), 4);
    // The box already has its collector while in flight, so having one does not mean it listens;
    // listening starts with the landing.
    EXPECT_NE(view->collector(), nullptr);
    EXPECT_FALSE(view->listening()) << "a box in flight hears no match";
    settle();
    // Four less the matched three leaves the box alone. Had it heard that match, the count would
    // be 0.
    EXPECT_EQ(f.Tray().DropTilesCount(), 1) << "the triple went, the box stays";
    EXPECT_TRUE(f.Tray().HasTile(f.GetTile(box)));
    EXPECT_TRUE(view->listening()) << "landed, it listens";
    const engine::Handle<ShelfBoxBehaviour> trayBox = view->dropTileBehaviour();
    ASSERT_NE(trayBox.get(), nullptr);
    EXPECT_TRUE(engine::SaveScreenshot(fx.world(), 540, 960, ScreensDir() + "tiles_shelf_box_in_tray.png"));

    // The next triple beside it takes it: its tray box plays the disappearance, then goes.
    for (int i : b) ClickTile(d, i);
    // The box may be gone before the test looks, so either sign ends the wait. The next line
    // accepts both, but if the box is still there the disappearance must have fired exactly once.
    StepUntil([&] { return !trayBox.get() || trayBox->_animator.Fired("disappear") > 0; }, 600);
    EXPECT_TRUE(trayBox.get() == nullptr || trayBox->_animator.Fired("disappear") == 1);
    StepUntil([&] { return f.IsActive() && f.Tray().IsStaticAll() && f.Tray().OwnedViews().empty(); }, 600);
    EXPECT_EQ(f.Tray().DropTilesCount(), 0);
    EXPECT_TRUE(f.Tray().OwnedViews().empty());
    EXPECT_FALSE(view->listening());
    EXPECT_EQ(trayBox.get(), nullptr);
}

// The level going on after a loss takes a flying stone or a box out of the tray when asked: its
// tray object plays the disappearance, then the tray tile goes.
TEST_F(SpecialTilesInTheScene, AStoneOrABoxInTheTrayGoesWhenTheLevelContinues) {
    struct Case {
        const char* featureClass;
        bool (*has)(ITileModel&);
    };
    // Both kinds run in one fixture, and each pass builds its own scene with Build.
    for (const Case& c : {Case{"RockFeature", &HasRock}, Case{"ShelfBoxFeature", &HasShelfBox}}) {
        SCOPED_TRACE(c.featureClass);
        DevoVarizBehaviour* d = Build(SpecialLevel({One(c.featureClass)}));
        Field& f = *d->field();
        const int index = FindTile(f, c.has);
        ClickTile(d, index);
        StepUntil([&] { return f.IsActive() && f.Tray().IsStaticAll(); });
        ASSERT_EQ(f.Tray().DropTilesCount(), 1);
        // Held as the common base StoneObject, because a rock and a shelf box have different
        // behaviour types but share disappearing() and the same end.
        engine::Handle<StoneObject> trayStone;
        // FindOnTile gives null for a feature the tile does not carry, so the branch follows from
        // the tile itself. Should neither match, the handle stays empty and the assertion after
        // the branches stops the test.
        if (auto* rock = FindOnTile<RockFeature>(f.GetTile(index))) {
            trayStone = rock->dropTileBehaviour();
            // The feature is told directly, so this covers its own answer to the event apart from
            // the field's clean-up of the whole tray.
            rock->OnLevelContinue();
            EXPECT_EQ(rock->collector(), nullptr);
        } else if (auto* box = FindOnTile<ShelfBoxFeature>(f.GetTile(index))) {
            trayStone = box->dropTileBehaviour();
            box->OnLevelContinue();
            EXPECT_EQ(box->collector(), nullptr);
            EXPECT_FALSE(box->listening());
        }
        ASSERT_NE(trayStone.get(), nullptr);
        EXPECT_TRUE(trayStone->disappearing());
        // No frame has run since the call: the tile leaves the tray's count at once, while its
        // view stays until the disappearance has played.
        EXPECT_EQ(f.Tray().DropTilesCount(), 0);
        StepUntil([&] { return !trayStone.get() && f.Tray().OwnedViews().empty(); }, 600);
        EXPECT_EQ(trayStone.get(), nullptr);
        EXPECT_TRUE(f.Tray().OwnedViews().empty());
    }
}

// Play ends when the coloured tiles are gone, with three obstacles still lying there. The field
// then clears them in turn in WaitForComplete and reaches Complete after the last.
TEST_F(SpecialTilesInTheScene, StonesLeftAtTheWinGoOneAfterAnother) {
    DevoVarizBehaviour* d = Build(SpecialLevel({One("RockLockedFeature"), One("ShelfBoxFeature"), One("RockFeature")}));
    Field& f = *d->field();
    const int nailed = FindTile(f, &HasRockLocked), box = FindTile(f, &HasShelfBox), rock = FindTile(f, &HasRock);
    // Like PlayToTheEnd, but it stops one state earlier, because the removal to be watched happens
    // between WaitForComplete and Complete.
    StepUntil([&] {
        if (f.State() == Field::FieldState::WaitForComplete) return true;
        if (ReadyForATap(f) && FirstColored(f) >= 0) f.Tap(TapMove::OnTile(FirstColored(f)));
        return false;
    });
    ASSERT_EQ(f.State(), Field::FieldState::WaitForComplete) << "no coloured tile left: won, stones or not";
    RockBehaviour* rockStone = FindOnTile<RockFeature>(f.GetTile(rock))->behaviour();
    RockLockedBehaviour* nailedStone = FindOnTile<RockLockedFeature>(f.GetTile(nailed))->behaviour();
    ASSERT_NE(rockStone, nullptr);
    ASSERT_NE(nailedStone, nullptr);
    // Enough frames for the first removal and too few for the last. The list runs nailed stone,
    // box, rock, so the rock goes at once, the box about 0.2 s later and the nailed stone about
    // 0.4 s later.
    fx.Step(3);
    // From the last tile back, 0.2 s apart: the first to go is the last in the list. A tile
    // stays until its stone's disappearance is over.
    EXPECT_EQ(rockStone->_animator.Fired("disappear"), 1);
    EXPECT_TRUE(f.GetTile(rock)->activeSelf());
    EXPECT_EQ(nailedStone->_animator.Fired("disappear"), 0);
    // Already told to go but still waiting its turn, which is why its tile is active and nothing
    // has fired on it.
    EXPECT_TRUE(nailedStone->waiting());
    EXPECT_TRUE(f.GetTile(nailed)->activeSelf());
    StepUntil([&] { return f.State() == Field::FieldState::Complete; }, 300);
    EXPECT_EQ(f.State(), Field::FieldState::Complete);
    EXPECT_FALSE(f.GetTile(nailed)->activeSelf());
    EXPECT_FALSE(f.GetTile(box)->activeSelf());
}

// Follows one covered tile from the field into the tray: the question hides its picture in both
// places until the tray tile has turned, and its colour must be the same throughout.
TEST_F(SpecialTilesInTheScene, AFlipperShowsItsQuestionUntilTheTrayTileTurns) {
    DevoVarizBehaviour* d = Build(SpecialLevel({}, 3));
    Field& f = *d->field();
    const int covered = FindTile(f, &HasFlipper);
    ASSERT_GE(covered, 0);
    Tile& t = *f.GetTile(covered);
    EXPECT_EQ(TilePicture(t), FlipperFeature::kPicture);
    // The colour can be read while the question still covers it. Turning reveals it and must not
    // choose a new one.
    const std::string colour = t.Color();
    f.Tap(TapMove::OnTile(covered));
    fx.Step(2);
    ASSERT_NE(TrayPicture(), nullptr);
    EXPECT_EQ(TrayPicture()->sprite(), engine::EmojiAtlas::Instance().Get(FlipperFeature::kPicture)) << "still hidden";
    // The tray tile turns over: it narrows to nothing at the half and comes back.
    float narrowest = 1.f;
    for (int i = 0; i < 30; ++i) {
        fx.Step();
        const engine::Vector3 sc = engine::GameObject::Find("DropTile")->transform()->localScale();
        // Width over height, so the tray tile's overall size drops out: 1 is the full face and 0
        // is edge-on.
        narrowest = std::min(narrowest, sc.x / sc.y);
    }
    // The turn is sampled once per frame and need not be caught exactly edge-on, so anything under
    // 0.3 is taken as proof that it narrowed.
    EXPECT_LT(narrowest, 0.3f);
    const engine::Vector3 rest = engine::GameObject::Find("DropTile")->transform()->localScale();
    // Equal sides at the end show that the turn has finished and did not leave the tile squeezed.
    EXPECT_NEAR(rest.x, rest.y, 1e-4f);
    EXPECT_FALSE(HasFlipper(t));
    EXPECT_FALSE(IsObstacle(t));
    EXPECT_EQ(TrayPicture()->sprite(), engine::EmojiAtlas::Instance().Get(TilePicture(t)));
    EXPECT_NE(TilePicture(t), FlipperFeature::kPicture);
    EXPECT_EQ(t.Color(), colour);
    PlayToTheEnd(f);
    EXPECT_EQ(f.State(), Field::FieldState::Complete);
}

TEST_F(SpecialTilesInTheScene, AFlipperTakenAfterPlainTilesStillTurnsInTheTray) {
    // The plain tiles' takes go first: what the tray learnt from them must not pass over the flipper.
    DevoVarizBehaviour* d = Build(SpecialLevel({}, 3));
    Field& f = *d->field();
    for (int n = 0; n < 2; ++n) {
        int plain = -1;
        for (int i = 0; i < f.TileCount() && plain < 0; ++i) {
            Tile& c = *f.GetTile(i);
            // The flipper test is needed because FirstColored does not tell a covered tile from a
            // plain one and could pick a flipper too early.
            if (c.activeSelf() && c.IsAvailable() && IsColored(c) && !HasFlipper(c)) plain = i;
        }
        ASSERT_GE(plain, 0);
        f.Tap(TapMove::OnTile(plain));
        fx.Step(2);
    }
    const int flipper = FindTile(f, &HasFlipper);
    ASSERT_GE(flipper, 0);
    Tile& t = *f.GetTile(flipper);
    f.Tap(TapMove::OnTile(flipper));
    // The test above sees a complete turn within 32 frames of the tap, so 40 are enough for this
    // one as well.
    fx.Step(40);
    EXPECT_FALSE(t.activeSelf());
    EXPECT_FALSE(HasFlipper(t)) << "the tray tile never turned";
}

TEST_F(SpecialTilesInTheScene, TheAutomoveComesInAndPlaysTheLevelToTheEnd) {
    // Passes 0 as the unlock level, so the automove is in play at kLevel. The other scene tests
    // leave it switched off.
    DevoVarizBehaviour* d = Build(SpecialLevel({}), 0);
    Field& f = *d->field();
    fx.Step(2);
    // The spawner puts the automove first, so it is addressed by index 0 throughout this test.
    Tile& automove = *f.GetTile(0);
    ASSERT_TRUE(HasAutomove(automove));
    ASSERT_TRUE(automove.activeSelf()) << "nine uncovered tiles: the end is in sight";
    EXPECT_EQ(TilePicture(automove), AutomoveFeature::kPicture);
    auto* view = dynamic_cast<AutomoveFeature*>(automove.AsEnumerable().at(0));
    ASSERT_NE(view, nullptr);
    // Still appearing: a tap is not taken.
    ASSERT_FALSE(view->IsAppeared());
    f.Tap(TapMove::OnTile(0));
    fx.Step(2);
    EXPECT_TRUE(automove.activeSelf());
    EXPECT_TRUE(f.IsActive());
    // The mascot brings it: it appears at the drop of the mascot's "cat_drop_tile", not before.
    ASSERT_NE(d->mascot(), nullptr);
    skeleton::AnimationState& cat = d->mascot()->skeletonAnimation->AnimationState();
    // Time on track 0 while the mascot plays "cat_drop_tile", and -1 for any other animation or
    // none, so comparisons with a positive time fail when the drop is not running.
    auto dropAt = [&]() -> float {
        skeleton::TrackEntry* e = cat.GetCurrent(0);
        return e && e->animation().name == "cat_drop_tile" ? e->trackTime : -1.f;
    };
    ASSERT_GE(dropAt(), 0.f);
    // Ends at 0.45 on the animation's clock, shortly before the release, or sooner if the tile
    // appears early. Together with the later check for 0.5, this pins the appearance to after the
    // mascot lets go.
    StepUntil([&] { return view->IsAppeared() || dropAt() >= 0.45f; }, 120);
    EXPECT_FALSE(view->IsAppeared()) << "the mascot has not let go yet";
    EXPECT_FALSE(automove.pose().visible) << "the tile is in the mascot's paw, not on the field";
    // It lets go: a copy of the tile flies from its paw to the tile's place, growing as it goes.
    const engine::Vector3 paw = d->mascot()->DroppedTilePosition();
    auto flight = [] { return engine::GameObject::FindObjectsOfType<TileImpostor>(); };
    // Also stops if the tile appears without any flight; the size check that follows then fails at
    // once instead of after the full wait.
    StepUntil([&] { return !flight().empty() || view->IsAppeared(); }, 120);
    ASSERT_EQ(flight().size(), 1u);
    TileImpostor* copy = flight().front();
    EXPECT_EQ(copy->Picture(), AutomoveFeature::kPicture);
    EXPECT_FALSE(view->IsAppeared());
    const Vec3 place = f.TileWorldPosition(automove);
    const auto distance = [&](engine::Vector3 p) { return std::hypot(p.x - place.X, p.y - place.Y); };
    const float start = distance(copy->transform()->position());
    // The copy may have moved a little by the time it is first seen, so the limit is relative:
    // nearer to the paw than half the way it still has to go.
    EXPECT_LT(std::hypot(copy->transform()->position().x - paw.x, copy->transform()->position().y - paw.y), 0.5f * start)
        << "it sets off from the paw";
    const float startScale = copy->transform()->lossyScale().x;
    // Long enough for a visible change in place and size, and short enough that the copy is still
    // in flight, which the next line confirms.
    fx.Step(8);
    ASSERT_EQ(flight().size(), 1u);
    EXPECT_LT(distance(copy->transform()->position()), start);
    EXPECT_GT(copy->transform()->lossyScale().x, startScale);
    EXPECT_FALSE(automove.pose().visible) << "one tile on screen: the copy";
    EXPECT_TRUE(engine::SaveScreenshot(fx.world(), 540, 960, ScreensDir() + "automove_flight.png"));
    StepUntil([&] { return view->IsAppeared(); }, 120);
    ASSERT_TRUE(view->IsAppeared());
    EXPECT_GE(dropAt(), 0.5f);
    // One more frame lets the landed copy be removed and the real tile be shown in its place.
    fx.Step();
    EXPECT_TRUE(flight().empty()) << "landed: the copy goes";
    EXPECT_TRUE(automove.pose().visible);
    f.Tap(TapMove::OnTile(0));
    fx.Step(2);
    EXPECT_FALSE(automove.activeSelf());
    // Losing the feature matters as well as being inactive: with it gone, the automove cannot be
    // found and brought in again.
    EXPECT_FALSE(HasAutomove(automove)) << "spent: it does not come in again";
    // The test makes no more taps from here, so the tiles that leave the field until Complete are
    // taken by the automove.
    StepUntil([&] { return f.State() == Field::FieldState::Complete; }, 60 * 30);
    EXPECT_EQ(f.State(), Field::FieldState::Complete) << "no tap of the player's after the automove";
}

TEST_F(SpecialTilesInTheScene, ALandingPawnLeavesItsEffectAndRipplesTheScreen) {
    RegisterSpecialTileAlgorithms();
    const std::unique_ptr<TilesDefinitionSO> defs = LoadTilesDefinition(TilesDefinitionSO::DefaultPath());
    ASSERT_NE(defs, nullptr);
    // Must be installed before Build so that the view gets the shipped config. It is declared
    // after defs, so it is taken down before the definition it refers to is freed.
    ScopedTilesConfig installed(defs.get());
    DevoVarizBehaviour* d = Build(SpecialLevel({One("Boom9Feature")}));
    Field& f = *d->field();
    auto* view = dynamic_cast<Boom9Feature*>(f.GetTile(FindTile(f, &HasBoom9))->AsEnumerable()[0]);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->Config(), nullptr) << "the shipped Boom9ConfigSO";
    // Copied out before the tap, to compare with the picture of each effect seen later.
    const std::string effect = view->Config()->Template()._effectTemplate;
    ASSERT_FALSE(effect.empty());
    f.Tap(TapMove::OnTile(FindTile(f, &HasBoom9)));
    fx.Step(2);
    std::vector<SpecialTileBehaviour*> pawns = engine::GameObject::FindObjectsOfType<SpecialTileBehaviour>();
    ASSERT_EQ(pawns.size(), 1u);
    // The pawn disappears when it has landed. The handle then turns false, which ends the wait
    // below.
    engine::Handle<SpecialTileBehaviour> pawn(pawns[0]);
    bool rippled = false, effected = false;
    // Ripple and effect are short-lived and may be over once the pawn is gone, so they are looked
    // for in each frame and remembered in the two flags.
    StepUntil([&] {
        if (RippleEffect* r = RippleEffect::OnMainCamera(); r && r->running()) rippled = true;
        for (SpecialTileEffect* e : engine::GameObject::FindObjectsOfType<SpecialTileEffect>())
            if (e->picture() == effect) effected = true;
        return !pawn;
    }, 120);
    EXPECT_TRUE(rippled) << "the ripple spreads from the landing place";
    EXPECT_TRUE(effected) << "the landing effect shows";
    StepUntil([&] { return engine::GameObject::FindObjectsOfType<SpecialTileEffect>().empty(); }, 120);
    EXPECT_TRUE(engine::GameObject::FindObjectsOfType<SpecialTileEffect>().empty()) << "and goes";
}

// Tears the scene down in the middle of the movement the boom starts. What counts is that the
// frames after it run through with tile movements cut off.
TEST_F(SpecialTilesInTheScene, LeavingTheLevelWhileTheGatheredTilesMoveIsSafe) {
    DevoVarizBehaviour* d = Build(SpecialLevel({One("Boom9Feature")}));
    Field& f = *d->field();
    f.Tap(TapMove::OnTile(FindTile(f, &HasBoom9)));
    StepUntil([&] {
        for (int i = 0; i < f.TileCount(); ++i)
            if (f.GetTile(i)->IsMoving()) return true;
        return false;
    }, 120);
    // StepUntil gives no result, so the state is read again. Without a tile in motion the test
    // would pass without testing anything.
    bool moving = false;
    for (int i = 0; i < f.TileCount(); ++i) moving = moving || f.GetTile(i)->IsMoving();
    ASSERT_TRUE(moving);
    // The scene goes with its field while the tiles are on their way.
    engine::Object::Destroy(d->gameObject());
    fx.Step(2);
    EXPECT_TRUE(engine::GameObject::FindObjectsOfType<DevoVarizBehaviour>().empty());
}

TEST(FeatureConfigs, AConfigOfTheWrongTypeIsRefusedWithItsNames) {
    RegisterSpecialTileAlgorithms();
    std::ifstream in(TilesDefinitionSO::DefaultPath());
    nlohmann::ordered_json asset = nlohmann::ordered_json::parse(in);
    asset["defs"]["hint"]["_featureConfig"] = "boom9";  // a Boom9ConfigSO for the hint
    // Loading accepts the mismatch, because the name "boom9" does exist among the configs. The
    // error comes when the feature asks for its own type.
    const std::unique_ptr<TilesDefinitionSO> defs = TilesDefinitionSO::FromJson(asset.dump());
    ScopedTilesConfig installed(defs.get());
    // Created without a tile or a field: Config() works from the installed definition alone.
    HintFeature hint;
    try {
        hint.Config();
        ADD_FAILURE() << "no error";
    } catch (const TypeLoadException& e) {
        // The whole text is compared. It says that the config HintConfigSO cannot be loaded for
        // HintFeature, so it names the expected type and the feature that asked.
        EXPECT_STREQ(e.what(), "Не удается загрузить конфиг HintConfigSO для HintFeature");
    }
    // On the field the error is logged and the tile still plays, with the built-in pawn.
    CodePack pack = PackOf(SpecialLevel({One("HintFeature")}));
    // From here the same mistake must not escape as an exception: spawning logs it and the hint
    // tile is still on the field.
    LogCapture log;
    PlayedField p(pack, kLevel, 5);
    EXPECT_TRUE(log.Contains("Не удается загрузить конфиг HintConfigSO для HintFeature"));
    EXPECT_GE(FindTile(*p.field, &HasHint), 0);
    // The right type is handed out as such.
    ReshuffleFeature reshuffle;
    ASSERT_NE(reshuffle.Config(), nullptr);
    EXPECT_FLOAT_EQ(reshuffle.Config()->Template()._flightSpeed, 2.5f);
}

TEST(StoneConfigs, TheTilesDefinitionGivesEachStoneItsObjectsAndABadValueKeepsTheBuiltIn) {
    RegisterSpecialTileAlgorithms();
    std::ifstream in(TilesDefinitionSO::DefaultPath());
    nlohmann::ordered_json asset = nlohmann::ordered_json::parse(in);
    {
        const std::unique_ptr<TilesDefinitionSO> shipped = TilesDefinitionSO::FromJson(asset.dump());
        ScopedTilesConfig installed(shipped.get());
        RockFeature rock;
        RockLockedFeature nailed;
        ShelfBoxFeature box;
        ASSERT_NE(rock.Config(), nullptr);
        ASSERT_NE(nailed.Config(), nullptr);
        ASSERT_NE(box.Config(), nullptr);
        EXPECT_LT(rock.Config()->DropTileTemplate()._scale, rock.Config()->Template()._scale) << "the tray's is smaller";
        EXPECT_LT(box.Config()->DropTileTemplate()._scale, box.Config()->Template()._scale);
    }
    // Two values that cannot be used, a text and a negative number, next to one valid change. Each
    // bad field must fall back on its own, without dragging the good one along.
    asset["configs"]["rock"]["_template"]["_scale"] = "big";
    asset["configs"]["rock"]["_template"]["_disappearTime"] = -1;
    asset["configs"]["rock"]["_dropTileTemplate"]["_picture"] = "💎";
    // Starts before the altered asset is read, so warnings from the loading as well as from the
    // later Config() call are caught.
    LogCapture log;
    const std::unique_ptr<TilesDefinitionSO> changed = TilesDefinitionSO::FromJson(asset.dump());
    ASSERT_NE(changed, nullptr);
    ScopedTilesConfig installed(changed.get());
    RockFeature rock;
    ASSERT_NE(rock.Config(), nullptr);
    // Compared with a default StoneTemplate, not with a literal, so the test still holds when the
    // built-in values are tuned.
    EXPECT_FLOAT_EQ(rock.Config()->Template()._scale, StoneTemplate{}._scale);
    EXPECT_FLOAT_EQ(rock.Config()->Template()._disappearTime, StoneTemplate{}._disappearTime);
    EXPECT_EQ(rock.Config()->DropTileTemplate()._picture, "💎");
    EXPECT_TRUE(log.Contains("RockConfigSO._scale is not a positive number"));
    EXPECT_TRUE(log.Contains("RockConfigSO._disappearTime is not a positive number"));
}

// Plays nothing: it spawns the first 45 levels of the shipped pack with a fixed seed and notes
// which features turn up, and where for the first time.
TEST(ShippedSpecialTiles, EachKindIsMetInTheClassicPackAfterTheTutorials) {
    auto packs = LevelPacksSO::LoadDefault();
    ASSERT_NE(packs, nullptr);
    const LogLevel before = Log::MinLevel();
    // Spawning 45 fields would flood the output. The old level is put back before the assertions
    // below, because a failed ASSERT leaves the function at once and would skip it.
    Log::SetMinLevel(LogLevel::Warning);
    std::map<std::string, int> firstLevel;
    for (int level = 1; level <= 45; ++level) {
        PlayedField p(*packs, level, 77);
        for (int i = 0; i < p.field->TileCount(); ++i)
            for (ITileFeature* f : p.field->GetTile(i)->AsEnumerable())
                if (!firstLevel.count(f->Kind().typeName)) firstLevel[f->Kind().typeName] = level;
        // A pickaxe always has a stone to break.
        if (FindTile(*p.field, &HasPickax) >= 0) {
            EXPECT_TRUE(FindTile(*p.field, &HasRock) >= 0 || FindTile(*p.field, &HasRockLocked) >= 0) << level;
        }
    }
    Log::SetMinLevel(before);
    for (const char* kind : {"Boom9Feature", "PickaxFeature", "RockFeature", "RockLockedFeature", "ShelfBoxFeature",
                             "FlipperFeature", "HintFeature", "ReshuffleFeature"}) {
        // Must come before the lookup with [], which would insert a missing kind as level 0 and
        // turn "never met" into "met too early".
        ASSERT_TRUE(firstLevel.count(kind)) << kind << " is met in no shipped level";
        // A kind may first appear on level 12 or later.
        EXPECT_GT(firstLevel[kind], 11) << kind;
    }
}

TEST(TileDefinitions, TilesTakeTheirPicturesFromTheShippedAsset) {
    RegisterSpecialTileAlgorithms();
    std::ifstream in(TilesDefinitionSO::DefaultPath());
    // Without this check a missing asset would show up as a JSON parse error, which hides the real
    // cause.
    ASSERT_TRUE(in);
    nlohmann::ordered_json asset = nlohmann::ordered_json::parse(in);
    const std::unique_ptr<TilesDefinitionSO> shipped = LoadTilesDefinition(TilesDefinitionSO::DefaultPath());
    ASSERT_NE(shipped, nullptr);
    // Every colour's picture changed to one the palette never uses.
    for (auto& [name, picture] : asset["sprites"].items())
        if (!name.empty() && std::isdigit(static_cast<unsigned char>(name[0]))) picture = "🦄";
    asset["sprites"]["feature_boom9"] = "🎆";
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "qb_tiles_definition_test";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "tiles_definition.json").string();
    // The stream is a temporary that is closed at the end of this statement, so the file is
    // complete on disk before it is loaded.
    std::ofstream(path) << asset.dump(1);
    const std::unique_ptr<TilesDefinitionSO> changed = LoadTilesDefinition(path);
    ASSERT_NE(changed, nullptr);

    CodePack pack = PackOf(SpecialLevel({One("Boom9Feature")}));
    // The same level and seed are spawned under each definition, so a difference in pictures can
    // come from the definition alone.
    for (const TilesDefinitionSO* defs : {shipped.get(), changed.get()}) {
        // Installed before the field is made and removed at the end of each pass, before the next
        // definition takes its place.
        ScopedTilesConfig installed(defs);
        PlayedField p(pack, kLevel, 5);
        for (int i = 0; i < p.field->TileCount(); ++i) {
            Tile& t = *p.field->GetTile(i);
            if (IsColored(t)) {
                EXPECT_EQ(TilePicture(t), defs->SpriteByName(t.Color())->picture) << t.Color();
            }
            if (HasBoom9(t)) {
                // The shipped asset must agree with the picture built into the code, while the
                // changed one must win over it.
                EXPECT_EQ(TilePicture(t), defs == changed.get() ? "🎆" : Boom9Feature::kPicture);
            }
        }
        if (defs == changed.get()) {
            // A check against a fixed value. The comparison above looks the expected picture up in
            // the same definition and would not notice if the replacement had never reached it.
            EXPECT_EQ(TilePicture(*p.field->GetTile(FirstColored(*p.field))), "🦄");
        }
    }
    // A broken asset: logged, and the game keeps the built-in pictures.
    std::ofstream(path) << "{ not json";
    LogCapture log;
    // Writing to the same path has replaced the valid file. Broken JSON must come back as null
    // with a log entry, and no exception may reach the caller.
    EXPECT_EQ(LoadTilesDefinition(path), nullptr);
    EXPECT_TRUE(log.Contains("cannot read the tiles definition"));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace qb::testing
