// The hint and reshuffle tiles on the real field: spawned from a level, played through the field's
// tap path, headless with no scene (the bonus acts at once) and in the core scene, where the
// tile turns into a pawn that flies, fires the bonus on landing and goes away.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "board/framework/feature_queries.h"
#include "core/base/log.h"
#include "core_game/features/special_tile_views.h"
#include "core_game/scene/devovariz_scene.h"
#include "features/hint/hint_algorithm.h"
#include "features/reshuffle/reshuffle_algorithm.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/testing/headless_fixture.h"
#include "platform/engine/transform.h"
#include "tests/core_game/play_support.h"

namespace qb::testing {
namespace {

constexpr int kLevel = 12;  // past the tutorial levels

// Nine plain tiles of three colours side by side, and the bonus tile beside them, uncovered.
std::shared_ptr<Level> BonusLevel(const std::string& featureClass) {
    std::shared_ptr<Level> level = GridLevel(3, 3, 1, 3, "bonus " + featureClass);
    // The step is 1.220703125, so the bonus tile's centre lies at x = 2.44140625, two steps from
    // the middle.
    const float step = 2.44140625f * 0.5f;
    level->AddTile(Vec3(2.f * step, 0.f, 0.f), Vec3(0.5f, 0.5f, 1.f), {LevelFeature{featureClass, ""}});
    return level;
}

CodePack PackOf(const std::shared_ptr<Level>& level) {
    CodePack pack;
    // The bound is included: the pack gets 13 entries, 0 to 12, so that index kLevel exists. They
    // all share one Level object, so a change to it would show at every index.
    for (int i = 0; i <= kLevel; ++i) pack.levels.push_back(level);
    return pack;
}

// Returns the first match, or -1 when there is none. Hidden tiles are searched too, and the index
// is the one TapMove::OnTile takes.
int FindTile(Field& f, bool (*has)(ITileModel&)) {
    for (int i = 0; i < f.TileCount(); ++i)
        if (has(*f.GetTile(i))) return i;
    return -1;
}

// Picks only a tile that is shown, available and coloured, so playing on with this helper does not
// tap the bonus tile. It gives -1 once no such tile is left, which callers check before tapping.
int FirstColored(Field& f) {
    for (int i = 0; i < f.TileCount(); ++i)
        if (f.GetTile(i)->activeSelf() && f.GetTile(i)->IsAvailable() && IsColored(*f.GetTile(i))) return i;
    return -1;
}

// The colours come in tile order, so comparing two lists tells whether the tiles changed colours,
// while is_permutation on the same lists tells whether the set of colours was kept.
std::vector<std::string> ShownColours(Field& f) {
    std::vector<std::string> out;
    for (int i = 0; i < f.TileCount(); ++i)
        if (f.GetTile(i)->activeSelf() && IsColored(*f.GetTile(i))) out.push_back(f.GetTile(i)->Color());
    return out;
}

// A tap is sent only when the field accepts it, the tray has settled and a slot is free; the loops
// that play a level depend on all three.
bool ReadyForATap(Field& f) { return f.IsActive() && f.Tray().IsUndoStatic() && f.Tray().HasFreeSpace(); }

// ---- the headless field -------------------------------------------------------------------

struct BonusCase {
    const char* featureClass;
    bool (*has)(ITileModel&);
};
// The order counts: the two tests of an unused bonus pick the hint as entry 0 and the reshuffle as
// entry 1.
const BonusCase kBonusCases[] = {{"HintFeature", &HasHint}, {"ReshuffleFeature", &HasReshuffle}};

TEST(BonusTilesOnTheField, ALevelSpawnsThemWithTheirViewsAndPictures) {
    for (const BonusCase& c : kBonusCases) {
        SCOPED_TRACE(c.featureClass);
        CodePack pack = PackOf(BonusLevel(c.featureClass));
        // The capture is made before the field, so it also holds what is logged while the level is
        // being built.
        LogCapture log;
        PlayedField p(pack, kLevel, 5);
        EXPECT_FALSE(log.Contains(std::string("no tile feature class '") + c.featureClass + "'"));
        const int index = FindTile(*p.field, c.has);
        ASSERT_GE(index, 0) << "the bonus feature was left out";
        Tile& tile = *p.field->GetTile(index);
        ASSERT_EQ(tile.AsEnumerable().size(), 1u);
        EXPECT_EQ(tile.AsEnumerable()[0]->Kind().typeName, c.featureClass);
        // The feature must also offer the field-bound interface, not only carry the right class
        // name.
        EXPECT_NE(dynamic_cast<IFieldBoundFeature*>(tile.AsEnumerable()[0]), nullptr);
        EXPECT_FALSE(IsColored(tile));
        ASSERT_NE(tile.Style()->PictureSprite(), nullptr);
        EXPECT_EQ(tile.Style()->PictureSprite()->picture,
                  std::string(c.featureClass) == "HintFeature" ? HintFeature::kPicture : ReshuffleFeature::kPicture);
        EXPECT_EQ(p.field->TileCount(), 11);  // nine plain tiles, the bonus, the automove place
    }
}

TEST(BonusTilesOnTheField, WithoutASceneTheHintSendsTheCompletingTilesAtOnce) {
    CodePack pack = PackOf(BonusLevel("HintFeature"));
    PlayedField p(pack, kLevel, 5);
    ASSERT_TRUE(p.StepUntilActive());
    const int first = FirstColored(*p.field);
    const std::string colour = p.field->GetTile(first)->Color();
    p.field->Tap(TapMove::OnTile(first));
    ASSERT_TRUE(p.StepUntilReady());

    const int hint = FindTile(*p.field, &HasHint);
    // The bonus tile is tapped by its index like any other, so the test goes through the field's
    // ordinary tap path.
    p.field->Tap(TapMove::OnTile(hint));
    p.Step();
    EXPECT_FALSE(p.field->GetTile(hint)->activeSelf());
    // Counts the hidden tiles of the first tile's colour. One was tapped by hand, so a total of 3
    // means the hint took exactly two more.
    int sent = 0;
    for (int i = 0; i < p.field->TileCount(); ++i)
        if (!p.field->GetTile(i)->activeSelf() && IsColored(*p.field->GetTile(i)) && p.field->GetTile(i)->Color() == colour) ++sent;
    EXPECT_EQ(sent, 3) << "the hint completes the triple the tray began";

    // The limit of 3600 frames is a minute of play at 60 frames a second; a level that gets stuck
    // then fails the check below instead of hanging the test.
    for (int frame = 0; frame < 60 * 60 && p.field->State() != Field::FieldState::Complete; ++frame) {
        if (ReadyForATap(*p.field) && FirstColored(*p.field) >= 0) p.field->Tap(TapMove::OnTile(FirstColored(*p.field)));
        p.Step();
    }
    EXPECT_EQ(p.field->State(), Field::FieldState::Complete);
}

TEST(BonusTilesOnTheField, WithoutASceneTheReshuffleDealsTheColoursAnewAtOnce) {
    CodePack pack = PackOf(BonusLevel("ReshuffleFeature"));
    PlayedField p(pack, kLevel, 5);
    ASSERT_TRUE(p.StepUntilActive());
    const std::vector<std::string> before = ShownColours(*p.field);
    p.field->Tap(TapMove::OnTile(FindTile(*p.field, &HasReshuffle)));
    p.Step(60);
    const std::vector<std::string> after = ShownColours(*p.field);
    // The seed is fixed, so the deal is the same on each run. The first check wants at least one
    // tile to change colour, the second wants no colour to be gained or lost.
    EXPECT_NE(after, before);
    EXPECT_TRUE(std::is_permutation(after.begin(), after.end(), before.begin(), before.end()));
    EXPECT_TRUE(p.field->IsActive()) << "the flips are over and the field takes taps again";
}

// ---- in the core scene --------------------------------------------------------------------

class BonusTilesInTheScene : public ::testing::Test {
protected:
    DevoVarizBehaviour* Build(const std::string& featureClass) {
        pack = PackOf(BonusLevel(featureClass));
        DevoVarizSceneOptions o;
        // The options take the addresses of the pack and the settings, which is why both are
        // members of the fixture and not locals of this method.
        o.packs = &pack;
        settings._automoveUnlockLevel = kNoAutomove;  // the bonus alone at the level's end
        o.settings = &settings;
        o.levelIndex = kLevel;
        o.seed = 5;
        DevoVarizBehaviour* d = BuildDevoVarizScene(o);
        // The field may not exist yet in the first frames, so the pointer is tested before the
        // field is asked anything.
        StepUntil([&] { return d->field() && ReadyForATap(*d->field()); });
        return d;
    }
    // The condition is tested before each frame, so nothing is stepped if it already holds.
    // Running out of frames is not reported here; callers check the result themselves.
    void StepUntil(const std::function<bool()>& done, int limit = 60 * 60) {
        for (int i = 0; i < limit && !done(); ++i) fx.Step();
    }
    static std::vector<SpecialTileBehaviour*> Pawns() {
        return engine::GameObject::FindObjectsOfType<SpecialTileBehaviour>();
    }
    // Takes plain tiles, first available first, until the level is won.
    void PlayToTheEnd(Field& f) {
        // The condition also does the playing: it taps at most one tile per call and returns false
        // to get another frame, until the field reports that it is complete.
        StepUntil([&] {
            if (f.State() == Field::FieldState::Complete) return true;
            if (ReadyForATap(f) && FirstColored(f) >= 0) f.Tap(TapMove::OnTile(FirstColored(f)));
            return false;
        });
    }
    void WinWithoutTheBonus(const BonusCase& c);
    // Looks the picture up by its path below the scene object "Field", for example
    // "Tile9/tilepic", and gives null when the field or the child is not there.
    engine::SpriteRenderer* TilePicture(int index) {
        engine::GameObject* field = engine::GameObject::Find("Field");
        engine::Transform* pic = field ? field->transform()->Find("Tile" + std::to_string(index) + "/tilepic") : nullptr;
        return pic ? pic->gameObject()->GetComponent<engine::SpriteRenderer>() : nullptr;
    }

    CodePack pack;
    DevoVarizSettingsSO settings;
    // Declared last and so destroyed first, while the pack and the settings whose addresses the
    // scene was given still exist.
    engine::HeadlessFixture fx;
};

TEST_F(BonusTilesInTheScene, TheHintTileFliesToItsTilesAndSendsThemToTheTrayOnLanding) {
    DevoVarizBehaviour* d = Build("HintFeature");
    Field& f = *d->field();
    const int hint = FindTile(f, &HasHint);
    ASSERT_GE(hint, 0);
    ASSERT_NE(TilePicture(hint), nullptr);
    EXPECT_NE(TilePicture(hint)->sprite(), nullptr) << "the wand shows its picture";

    const int first = FirstColored(f);
    const std::string colour = f.GetTile(first)->Color();
    f.Tap(TapMove::OnTile(first));
    fx.Step();
    StepUntil([&] { return ReadyForATap(f); });
    f.Tap(TapMove::OnTile(hint));
    fx.Step(2);

    EXPECT_FALSE(f.GetTile(hint)->activeSelf());
    std::vector<SpecialTileBehaviour*> pawns = Pawns();
    ASSERT_EQ(pawns.size(), 1u);
    // A handle turns false when its object is destroyed. The raw pointer from the list could not
    // be asked that, and the wait for the landing needs it.
    engine::Handle<SpecialTileBehaviour> pawn(pawns[0]);
    EXPECT_EQ(pawn->pawn().state(), SpecialTilePawn::State::Active);
    EXPECT_EQ(f.State(), Field::FieldState::Locked) << "no taps while the wand flies";
    // Only the tile tapped by hand is in the tray at this point; the hinted ones must not go there
    // before the pawn lands.
    EXPECT_EQ(f.Tray().CountTilesWithType(colour), 1);
    const engine::Vector3 start = pawn->transform()->position();

    fx.Step(10);
    ASSERT_TRUE(pawn);
    const engine::Vector3 mid = pawn->transform()->position();
    EXPECT_GT(std::abs(mid.x - start.x) + std::abs(mid.y - start.y), 0.05f) << "the pawn moves along its path";

    StepUntil([&] { return !pawn; }, 60);
    EXPECT_FALSE(pawn) << "the pawn is gone after landing";
    EXPECT_TRUE(Pawns().empty());
    int sent = 0;
    for (int i = 0; i < f.TileCount(); ++i)
        if (!f.GetTile(i)->activeSelf() && IsColored(*f.GetTile(i)) && f.GetTile(i)->Color() == colour) ++sent;
    EXPECT_EQ(sent, 3);

    PlayToTheEnd(f);
    EXPECT_EQ(f.State(), Field::FieldState::Complete);
}

TEST_F(BonusTilesInTheScene, TheReshuffleFliesToTheFieldCentreAndDealsTheColoursOnLanding) {
    DevoVarizBehaviour* d = Build("ReshuffleFeature");
    Field& f = *d->field();
    const int die = FindTile(f, &HasReshuffle);
    ASSERT_GE(die, 0);
    ASSERT_NE(TilePicture(die), nullptr);
    EXPECT_NE(TilePicture(die)->sprite(), nullptr);
    const std::vector<std::string> before = ShownColours(f);

    f.Tap(TapMove::OnTile(die));
    fx.Step(2);
    std::vector<SpecialTileBehaviour*> pawns = Pawns();
    ASSERT_EQ(pawns.size(), 1u);
    engine::Handle<SpecialTileBehaviour> pawn(pawns[0]);
    // The pawn's target is in the field's local coordinates, so it is compared with the centre in
    // those coordinates and not with a place in the world.
    const Vec3 centre = ReshuffleFeatureModel::FieldCenterLocal(f);
    EXPECT_NEAR(pawn->pawn().toPos().X, centre.X, 1e-3f);
    EXPECT_NEAR(pawn->pawn().toPos().Y, centre.Y, 1e-3f);
    EXPECT_EQ(ShownColours(f), before) << "nothing changes before the landing";

    StepUntil([&] { return !pawn; }, 60);
    EXPECT_FALSE(pawn);
    // The landing starts the flips, and the pawn can be gone before they are over, so the new
    // colours are read only when the field is active again.
    StepUntil([&] { return f.IsActive(); }, 120);
    const std::vector<std::string> after = ShownColours(f);
    EXPECT_NE(after, before);
    EXPECT_TRUE(std::is_permutation(after.begin(), after.end(), before.begin(), before.end()));

    PlayToTheEnd(f);
    EXPECT_EQ(f.State(), Field::FieldState::Complete);
}

TEST_F(BonusTilesInTheScene, APawnSentToTheTrayFollowsItsTrayTileAndRefusesATileOutsideIt) {
    DevoVarizBehaviour* d = Build("HintFeature");
    Field& f = *d->field();
    const int taken = FirstColored(f);
    f.Tap(TapMove::OnTile(taken));
    fx.Step();
    StepUntil([&] { return ReadyForATap(f); });
    ASSERT_EQ(f.Tray().DropTilesCount(), 1);
    const int hint = FindTile(f, &HasHint);
    auto* view = dynamic_cast<HintFeature*>(f.GetTile(hint)->AsEnumerable()[0]);
    ASSERT_NE(view, nullptr);
    // The pawn is made directly, not by a tap, so it exists without a target of its own and waits
    // with its end point at zero.
    ASSERT_NE(view->look().pawns().TileToSpecialTile(f.GetTile(hint), Vec3::Zero), nullptr);
    engine::Handle<SpecialTileBehaviour> pawn(view->look().pawns().Live().at(0));

    LogCapture log;
    // This tile still lies on the field, so the call has to return false, log the message that the
    // tile is in no known collector, and leave the end point as it was.
    EXPECT_FALSE(pawn->TargetInCollector(f.GetTile(FirstColored(f))));
    EXPECT_TRUE(log.Contains("Плитка не находится ни в одном известном коллекторе!"));
    EXPECT_EQ(pawn->pawn().toPos(), Vec3::Zero) << "the target is kept";

    ASSERT_TRUE(pawn->TargetInCollector(f.GetTile(taken)));
    const DropTile* shown = f.Tray().GetDropTile(f.GetTile(taken));
    bool landed = false;
    // The callback writes to a local variable, so the test waits for the pawn to go before that
    // variable leaves scope.
    pawn->pawn().Activate([&] { landed = true; });
    fx.Step(12);
    ASSERT_TRUE(pawn);
    // Where the tray tile stands now (it may still be on its way to its slot).
    const Vec3 trayTile = f.Tray().AnchorWorldPosition() + shown->localPosition() * f.Tray().BodyScale();
    const Vec3 end = pawn->pawn().toPos();
    // The two places are brought into one space first: the pawn's end point is local to the field
    // and is scaled and shifted by the field's position, while the tray tile was placed from the
    // tray's anchor and body scale.
    EXPECT_NEAR(f.position().X + end.X * f.scale().X, trayTile.X, 0.05f) << "the flight ends on the tray tile";
    EXPECT_NEAR(f.position().Y + end.Y * f.scale().Y, trayTile.Y, 0.05f);
    StepUntil([&] { return !pawn; }, 60);
    EXPECT_TRUE(landed);
}

// The level is won without the bonus tile: it shrinks away on the spot and pays 100 points.
void BonusTilesInTheScene::WinWithoutTheBonus(const BonusCase& c) {
    DevoVarizBehaviour* d = Build(c.featureClass);
    Field& f = *d->field();
    const int bonus = FindTile(f, c.has);
    PlayToTheEnd(f);
    ASSERT_EQ(f.State(), Field::FieldState::Complete);
    EXPECT_FALSE(f.GetTile(bonus)->activeSelf());
    // The pawn shrinks on the spot and pays as it goes (a match never pays 100).
    std::vector<SpecialTileBehaviour*> pawns = Pawns();
    // The pawn is looked for with no further frame after the win, while it is still shrinking;
    // some frames later it would be gone.
    ASSERT_EQ(pawns.size(), 1u);
    engine::Handle<SpecialTileBehaviour> pawn(pawns[0]);
    EXPECT_EQ(pawn->pawn().state(), SpecialTilePawn::State::Destroy);
    int paid = 0;
    for (int frame = 0; frame < 60 && pawn; ++frame) {
        // The score is read around each single frame, so the payment shows as a rise of exactly
        // 100 in one frame. Counting such frames catches a payment made twice as well as one left
        // out.
        const int before = f.Score();
        fx.Step();
        if (f.Score() - before == 100) ++paid;
    }
    EXPECT_FALSE(pawn);
    EXPECT_EQ(paid, 1);
}

TEST_F(BonusTilesInTheScene, AnUnusedHintShrinksAwayAtTheEndAndStillPays) { WinWithoutTheBonus(kBonusCases[0]); }
TEST_F(BonusTilesInTheScene, AnUnusedReshuffleShrinksAwayAtTheEndAndStillPays) { WinWithoutTheBonus(kBonusCases[1]); }

// ---- the pawn's feedback through the field's hooks ----------------------------------------

// Every hook call in order, with the watched pawn's progress at that moment (-9 without one).
struct PawnHooks : RecordingHooks {
    // The state is copied at the moment of the call, because the pawn is gone by the time the
    // tests look at the log.
    struct Event {
        std::string what;
        float progress;
        int score;
        bool reshuffleStatic;
    };
    std::vector<Event> log;
    // The handle empties itself when the pawn is destroyed, so a later call is noted with -9, a
    // value outside the progress range, and fails the checks that want a progress near 1.
    engine::Handle<SpecialTileBehaviour> pawn;
    Field* field = nullptr;

    void Note(const std::string& what) {
        log.push_back({what, pawn ? pawn->pawn().progress() : -9.f, field ? field->Score() : 0,
                       field && field->IsReshuffleStatic()});
    }
    // The base class records the call first and the note is added after it, so the usual recording
    // keeps working beside this log.
    void PlaySound(const std::string& n) override { RecordingHooks::PlaySound(n), Note("sound " + n); }
    void Vibrate(int ms) override { RecordingHooks::Vibrate(ms), Note("vibrate " + std::to_string(ms)); }
    void Report(const std::string& e, const std::string& d) override { RecordingHooks::Report(e, d), Note("report " + e); }

    std::vector<Event> Of(const std::string& what) const {
        std::vector<Event> out;
        for (const Event& e : log)
            if (e.what == what) out.push_back(e);
        return out;
    }
    // Gives the place of the first such call, or -1 if there was none. Two places are compared to
    // prove an order, so a test must first rule out -1, which would come before everything.
    int IndexOf(const std::string& what) const {
        for (std::size_t i = 0; i < log.size(); ++i)
            if (log[i].what == what) return static_cast<int>(i);
        return -1;
    }
};

// A field on the recording hooks, with a scene object "Field" so that its bonus tiles get pawns;
// the field and the engine are stepped side by side.
class BonusPawnFeedback : public ::testing::Test {
protected:
    void Build(const std::string& featureClass) {
        // Build runs once per bonus kind within one test, so the scene object is reused if it is
        // already there; two objects of that name would make the lookup ambiguous.
        if (!engine::GameObject::Find("Field")) engine::GameObject::Create("Field");
        pack = PackOf(BonusLevel(featureClass));
        field = std::make_unique<Field>(&pack, &settings, &hooks);
        // Set before the field is awakened, so calls made during its start already carry its
        // score.
        hooks.field = field.get();
        field->LevelsPackName("Levels");
        field->LevelIndex(kLevel);
        field->LevelSeed(5);
        field->Awake();
        field->Start(FieldPlacement{}, DropFieldCollector::Placement{});
        StepUntil([&] { return ReadyForATap(*field); });
    }
    void Step() {
        // The field goes first and the engine after it, so a pawn made in the field's step gets
        // its first update in the same frame.
        field->Step(kFrame);
        fx.Step();
    }
    void StepUntil(const std::function<bool()>& done, int limit = 60 * 60) {
        for (int i = 0; i < limit && !done(); ++i) Step();
    }
    // Taps the tile and watches the pawn it turns into; the log starts at the pawn's making.
    void TapAndWatch(int index) {
        field->Tap(TapMove::OnTile(index));
        // Only the field is stepped here. The pawn then exists but has not been updated, so the
        // handle can be attached and the log cleared before the engine's step runs the pawn's
        // first frame.
        field->Step(kFrame);
        std::vector<SpecialTileBehaviour*> pawns = engine::GameObject::FindObjectsOfType<SpecialTileBehaviour>();
        ASSERT_EQ(pawns.size(), 1u);
        hooks.pawn = pawns[0];
        hooks.log.clear();
        fx.Step();
    }

    engine::HeadlessFixture fx;
    CodePack pack;
    DevoVarizSettingsSO settings;
    PawnHooks hooks;
    // Declared last and so destroyed first: the field was given pointers to the pack, the settings
    // and the hooks, and they must outlive it.
    std::unique_ptr<Field> field;
};

TEST_F(BonusPawnFeedback, AFlightWhooshesAtTheStartBuzzesNearTheEndAndReportsAfterItsAction) {
    for (const BonusCase& c : kBonusCases) {
        SCOPED_TRACE(c.featureClass);
        Build(c.featureClass);
        const bool hint = std::string(c.featureClass) == "HintFeature";
        if (hint) {  // one tile in the tray for the hint to complete
            field->Tap(TapMove::OnTile(FirstColored(*field)));
            Step();
            StepUntil([&] { return ReadyForATap(*field); });
        }
        const int bonus = FindTile(*field, c.has);
        TapAndWatch(bonus);
        ASSERT_TRUE(hooks.pawn);
        // The set-off frame: one whoosh and a short buzz, before the pawn has moved.
        ASSERT_EQ(hooks.log.size(), 2u);
        EXPECT_EQ(hooks.log[0].what, "sound whoosh");
        EXPECT_EQ(hooks.log[1].what, "vibrate 6");
        // The progress is still exactly 0, so both calls come before the pawn's first move.
        EXPECT_EQ(hooks.log[1].progress, 0.f);

        StepUntil([&] { return !hooks.pawn; }, 60);
        ASSERT_FALSE(hooks.pawn) << "the pawn landed";

        EXPECT_EQ(hooks.Of("vibrate 6").size(), 1u);
        const std::vector<PawnHooks::Event> buzz = hooks.Of("vibrate 8");
        ASSERT_EQ(buzz.size(), 1u) << "the landing effect buzzes once";
        EXPECT_GT(buzz[0].progress, 0.95f);
        // The upper bound is one frame's progress at 2.5 a second. With frames of 1/60 s that is
        // about 0.042, so the buzz must fall between 0.95 and 0.992, clearly before the landing.
        EXPECT_LE(buzz[0].progress, 0.95f + kFrame * 2.5f + 1e-4f) << "on the frame that crosses 0.95";

        const std::vector<PawnHooks::Event> report = hooks.Of("report Field_SpecialTileCollected");
        ASSERT_EQ(report.size(), 1u);
        // The pawn must still exist when the report is made: had it already gone, the noted
        // progress would be -9.
        EXPECT_GE(report[0].progress, 1.f) << "counted on landing";
        if (hint) {
            // The hinted tiles went to the tray (their taps sound) before the count.
            const int tap = hooks.IndexOf("sound tile_tap");
            ASSERT_GE(tap, 0);
            EXPECT_LT(tap, hooks.IndexOf("report Field_SpecialTileCollected"));
        } else {
            EXPECT_FALSE(report[0].reshuffleStatic) << "the flips began before the count";
        }
        // The old field goes before the next round assigns a new pack, since it holds a pointer to
        // that same member.
        field.reset();
        hooks.log.clear();
    }
}

TEST_F(BonusPawnFeedback, ShrinkingAwayBuzzesPaysAndReportsOnceAtTheEnd) {
    for (const BonusCase& c : kBonusCases) {
        SCOPED_TRACE(c.featureClass);
        Build(c.featureClass);
        Tile& tile = *field->GetTile(FindTile(*field, c.has));
        SpecialTileLook* look = nullptr;
        // The two features share no base used here for the look, so both casts are tried; the one
        // that fits sets the pointer and the other gives null.
        if (auto* h = dynamic_cast<HintFeature*>(tile.AsEnumerable()[0])) look = &h->look();
        if (auto* r = dynamic_cast<ReshuffleFeature*>(tile.AsEnumerable()[0])) look = &r->look();
        ASSERT_NE(look, nullptr);
        IBonusPawn* pawn = look->pawns().TileToSpecialTile(&tile, Vec3::Zero);
        ASSERT_NE(pawn, nullptr);
        pawn->Destroy(0.3f);
        hooks.pawn = look->pawns().Live().at(0);
        // Cleared after the shrinking was ordered but before any frame, so the four entries
        // expected below all come from the pawn's own frames.
        hooks.log.clear();
        const int score = field->Score();
        StepUntil([&] { return !hooks.pawn; }, 60);
        ASSERT_FALSE(hooks.pawn);

        ASSERT_EQ(hooks.log.size(), 4u);
        EXPECT_EQ(hooks.log[0].what, "sound whoosh") << "the first frame plays it as for a flight";
        EXPECT_EQ(hooks.log[1].what, "vibrate 6");
        EXPECT_EQ(hooks.log[2].what, "vibrate 8");
        // Unlike in a flight, where this buzz comes at 0.95, it has to wait for the full progress
        // here.
        EXPECT_GE(hooks.log[2].progress, 1.f) << "at the end of the shrinking, not before";
        EXPECT_EQ(hooks.log[2].score, score) << "the buzz comes before the points";
        EXPECT_EQ(hooks.log[3].what, "report Field_SpecialTileCollected");
        // The score noted with each call fixes the order buzz, payment, report: the buzz sees the
        // old score and the report sees 100 more.
        EXPECT_EQ(hooks.log[3].score, score + 100) << "counted after the points";
        field.reset();
        hooks.log.clear();
    }
}

}  // namespace
}  // namespace qb::testing

namespace qb::testing {
namespace {

TEST(ShippedBonusTiles, PastTheTutorialsBothKindsStandFreeOnTheirLevels) {
    auto packs = LevelPacksSO::LoadDefault();
    ASSERT_NE(packs, nullptr);
    int hints = 0, reshuffles = 0;
    const LogLevel before = Log::MinLevel();
    // Building 45 levels would fill the output with routine messages, so only warnings and worse
    // are let through during the loop; the old level is put back after it.
    Log::SetMinLevel(LogLevel::Warning);
    for (int level = 1; level <= 45; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        PlayedField p(*packs, level, 77);
        ASSERT_TRUE(p.StepUntilActive());
        for (int i = 0; i < p.field->TileCount(); ++i) {
            Tile& t = *p.field->GetTile(i);
            // The automove tile counts as a bonus too, but the rules checked here do not apply to
            // it, so it is left out.
            if (!IsBonus(t) || HasAutomove(t)) continue;
            EXPECT_GT(level, 11) << "a tutorial level has no bonus tiles";
            // Each query gives true or false, which adds 1 or 0 to its total.
            hints += HasHint(t);
            reshuffles += HasReshuffle(t);
            // Free: the player meets it at once, and the level can be cleared without it.
            EXPECT_TRUE(t.activeSelf() && t.IsAvailable());
            // (The automove place under the field's middle is hidden and does not count.)
            for (ITile* under : p.field->GetChilds(static_cast<ITile*>(&t)))
                EXPECT_FALSE(under->activeSelf()) << "tile " << i << " covers a tile";
        }
    }
    Log::SetMinLevel(before);
    // Without these totals the test would pass if no level had any bonus tile, because the checks
    // in the loop would not run at all.
    EXPECT_GT(hints, 0);
    EXPECT_GT(reshuffles, 0);
}

}  // namespace
}  // namespace qb::testing
