/*
 * Exercises live tiles and the regular feature on them: availability, shade, typed feature
 * queries, tags, reshuffling, moving, tapping and the saved form of a color. Most tests take tiles
 * from a tile set, add or remove features, and then read the tile back or look at what a feature
 * heard. The tap test instead hands the feature a small field that counts its locks, so that a
 * failing collect can be checked for a lock left behind.
 */
#include "board/tile/tile_model.h"

#include <gtest/gtest.h>

#include "board/field/field_interfaces.h"
#include "board/framework/feature_queries.h"
#include "core/base/errors.h"
#include "tests/board/tile/board_fixtures.h"

namespace qb {
namespace {

using testing::TileSet;

TEST(TileModel, AvailabilityChangesTellTheListenersOnce) {
    TileSet set;
    TileModel* t = set.Plain();
    auto* f = t->AddFeature<testing::RockFeature>();
    t->InitializeFeatures(&set.actions);
    EXPECT_TRUE(t->IsAvailable());
    // Of these four calls only the second and the fourth change anything, so the feature hears two
    // words; setting true on a fresh tile and repeating false are both silent.
    t->IsAvailable(true);
    t->IsAvailable(false);
    t->IsAvailable(false);
    t->IsAvailable(true);
    EXPECT_EQ(f->heard, (std::vector<std::string>{"covered", "available"}));
    // The tile asks its owner about removal, so this entry alone makes it unavailable without a
    // call on the tile itself.
    set.removed[0] = true;
    EXPECT_FALSE(t->IsAvailable());  // removed tiles are never available
    // ... so their shade changes tell nobody.
    t->IsAvailable(false);
    t->IsAvailable(true);
    EXPECT_EQ(f->heard, (std::vector<std::string>{"covered", "available"}));
    set.removed[0] = false;
    // The tile is back on the field and was last set to true, so this is a real change and is
    // heard again.
    t->IsAvailable(false);
    EXPECT_EQ(f->heard.back(), "covered");
    TileModel loose;
    EXPECT_FALSE(loose.IsAvailable());  // nor are tiles without a field
}

// A feature that stands for another object: the typed queries hand out what its As gives, on
// the first question and on the remembered answers after it.
class Facade : public testing::RockFeature {
public:
    testing::IceFeature behind;
    // Only the listener view is redirected to the ice. Kind still answers Rock and the object
    // itself is still a Facade, and the queries below tell these three apart.
    ITileFeatureListener* AsListener() override { return &behind; }
};

TEST(TileModel, FeatureQueriesHandOutTheFeaturesAsView) {
    TileSet set;
    TileModel* t = set.Plain();
    auto* facade = t->AddFeature<Facade>();
    for (int round = 0; round < 2; ++round) {
        testing::IceFeature* ice = nullptr;
        EXPECT_FALSE(t->TryGetFeature(ice)) << round;  // the kind test looks at the feature itself
        Facade* asFacade = nullptr;
        EXPECT_FALSE(t->TryGetFeature(asFacade)) << round;  // found, but its As is no Facade
        EXPECT_EQ(asFacade, nullptr) << round;
        // The facade is the feature that matches, yet the pointer handed out is the ice behind it.
        EXPECT_EQ(t->GetFeature<ITileFeature>(), &facade->behind) << round;
    }
}

TEST(TileModel, CopiesItsFeaturesInOrderWhenTheyFit) {
    TileSet set;
    TileModel* t = set.Plain();
    t->AddFeature<testing::RockFeature>();
    t->AddFeature<testing::IceFeature>();
    t->AddFeature<Facade>();
    testing::ExpectCopiesLikeAsEnumerable(*t);
}

TEST(TileModel, ShadeMovesTowardsItsTarget) {
    TileSet set;
    TileModel* t = set.Plain();
    t->IsAvailable(false);
    // The target is 0.6 for a covered tile and 1 for an available one. After 0.1 the shade is at
    // 0.8, still on its way; the step of 1 is more than enough to arrive, and must stop at 0.6
    // without passing it.
    t->UpdateShade(0.1f);
    EXPECT_FLOAT_EQ(t->darkColor(), 0.8f);
    t->UpdateShade(1.f);
    EXPECT_FLOAT_EQ(t->darkColor(), 0.6f);
    t->IsAvailable(true);
    // Jumps to the target at once, with no time step in between.
    t->SnapShade();
    EXPECT_FLOAT_EQ(t->darkColor(), 1.f);
}

TEST(TileModel, FeatureCacheIncludesNegativeAnswersAndClearsOnChange) {
    TileSet set;
    TileModel* t = set.Colored("red");
    IRegularFeature* regular = nullptr;
    EXPECT_TRUE(t->TryGetFeature(regular));
    testing::IceFeature* ice = nullptr;
    EXPECT_FALSE(t->TryGetFeature(ice));
    // The miss was already remembered by the call above. TryGetFeature reports it with false,
    // GetFeature with an exception.
    EXPECT_THROW(t->GetFeature<testing::IceFeature>(), InvalidOperationException);  // cached none
    // Adding has to drop the remembered miss, or the new ice would stay hidden; removing has to
    // drop the remembered hit, or the tile would go on offering a feature it no longer has.
    auto* added = t->AddFeature<testing::IceFeature>();
    EXPECT_EQ(t->GetFeature<testing::IceFeature>(), added);
    t->RemoveFeature(added);
    EXPECT_FALSE(t->TryGetFeature(ice));
    t->RemoveFeature(added);  // harmless again
    // Two features answering one kind: an error.
    t->AddFeature<testing::RockFeature>();
    // The tile holds a regular feature and a rock, and both answer to ITileFeature, so there is no
    // single feature to return.
    EXPECT_THROW(t->GetFeature<ITileFeature>(), InvalidOperationException);
}

TEST(TileModel, TagsFollowTheFeatures) {
    TileSet set;
    TileModel* t = set.Colored("red");
    auto* ice = t->AddFeature<testing::IceFeature>();
    // The regular feature and the ice each bring their interface name along with their declared
    // tags.
    EXPECT_TRUE(t->Tags().All({"IRegularFeature", "foundation", "is_groupable", "is_matchable", "is_shelfable",
                               "IIceFeature", "obstacle", "need_basis"}));
    // A second feature of the kind replaces the first without leaving its tags behind.
    auto* ice2 = t->AddFeature<testing::IceFeature>();
    EXPECT_NE(ice, ice2);
    // Tags are counted, not just present. Had the first ice left its tags behind, the count would
    // be 2 here and one copy would outlive the removal of ice2.
    EXPECT_EQ(t->Tags().CountOf("IIceFeature"), 1);
    t->RemoveFeature(ice2);
    EXPECT_FALSE(t->Tags().Any({"IIceFeature", "obstacle", "need_basis"}));
    EXPECT_TRUE(t->Tags().All({"foundation", "IRegularFeature"}));
    EXPECT_EQ(t->AsEnumerable().size(), 1u);
}

TEST(TileModel, KindQueries) {
    TileSet set;
    TileModel* regular = set.Colored("red");
    TileModel* iced = set.Colored("red");
    iced->AddFeature<testing::IceFeature>();
    TileModel* hint = set.Bonus();
    TileModel* bare = set.Plain();
    bare->InitializeFeatures(&set.actions);
    // The flags in a row stand for colored, regular, bonus and obstacle. Ice on a red tile leaves
    // it colored but no longer regular, and a tile without features is regular although it has no
    // color.
    const struct {
        TileModel* tile;
        bool colored, regular, bonus, obstacle;
    } cases[] = {{regular, true, true, false, false},
                 {iced, true, false, false, true},
                 {hint, false, false, true, false},
                 {bare, false, true, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tile->ToString());
        EXPECT_EQ(IsColored(*c.tile), c.colored);
        EXPECT_EQ(IsRegular(*c.tile, false), c.regular);
        EXPECT_EQ(IsBonus(*c.tile), c.bonus);
        EXPECT_EQ(IsObstacle(*c.tile), c.obstacle);
    }
    // A plain listener among the active ones does not make a tile irregular.
    struct Plain : ITileFeatureListener {
        void ListenersModified(ITileFeatureListener*, bool) override {}
        void ResolveSoftlock() override {}
        void ActivateAction(const ActivateReason*) override {}
        void OnAvailability(bool) override {}
    } observer;
    regular->Listeners().AddFeatureListener(&observer);
    EXPECT_TRUE(IsRegular(*regular, true));
    // The plus sign marks a feature that receives events. It goes away after DisableEventsFor,
    // while the feature, its color and its tags remain.
    EXPECT_EQ(regular->ToString(), "Tile #0:+Regular('red')");
    DisableEventsFor<IRegularFeature>(*regular);
    EXPECT_EQ(regular->ToString(), "Tile #0:Regular('red')");
    EXPECT_TRUE(regular->Tags().Has("IRegularFeature"));  // disabled, still attached
}

TEST(TileModel, ColourAndReshuffle) {
    TileSet set;
    TileModel* a = set.Colored("red");
    TileModel* b = set.Colored("blue");
    a->Color("red");
    b->Color("blue");
    // Each tile reshuffles on its own clock: advancing a to its end leaves b, which is never
    // advanced, still under way. The color changes part way through, so a is red at the start and
    // blue at 0.2.
    a->ShuffleWith(b, 0.f, -0.5f);
    EXPECT_TRUE(a->IsReshuffling());
    EXPECT_EQ(a->Color(), "red");
    a->AdvanceReshuffle(0.2f);  // passes 0.15
    EXPECT_EQ(a->Color(), "blue");
    a->AdvanceReshuffle(1.f);
    EXPECT_FALSE(a->IsReshuffling());
    EXPECT_TRUE(b->IsReshuffling());
}

TEST(TileModel, MoveEndsWithThePromiseUsedOnce) {
    TileModel t;
    int ends = 0;
    // The last argument decides when the move ends. With false it stays open until FinishMove,
    // whose second call must not fire the promise again; with true it ends inside the call, taking
    // the count from 1 to 2.
    t.RepositionToTop(Vec3(1, 2, 0), std::make_shared<Promise>([&] { ++ends; }), false);
    EXPECT_TRUE(t.IsMoving());
    t.FinishMove();
    t.FinishMove();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(t.fieldPosition(), Vec3(1, 2, 0));
    t.RepositionToTop(Vec3(3, 3, 0), std::make_shared<Promise>([&] { ++ends; }), true);
    EXPECT_EQ(ends, 2);
    EXPECT_FALSE(t.IsMoving());
}

// A field that records lock traffic and can fail to collect.
struct LockField : IField {
    // Locks taken minus locks given back, so 0 after an action means that nothing is still held.
    int holds = 0;
    bool failCollect = false;
    std::vector<ITileModel*> collected;
    std::vector<ITile*> tiles;
    const std::vector<ITile*>& Tiles() const override { return tiles; }
    bool AcquireStateLock(const void*) override {
        ++holds;
        return true;
    }
    // Tells the caller whether this release gave back the last hold.
    bool ReleaseStateLock(const void*, bool) override { return --holds == 0; }
    bool ReleaseStateLockOnCondition(const void*, std::function<bool()>) override { return false; }
    int GetLayer(ITile*) override { return 0; }
    std::vector<ITile*> GetNeighbours(ITile*) override { return {}; }
    PromisePtr MoveTileInStructureFinalizer(ITile*) override { return nullptr; }
    ITileCollector* ShelfCollector() override { return nullptr; }
    std::vector<ITileCollector*> Collectors() override { return {}; }
    void ActivateTile(ITile*, const ActivateReason*) override {}
    bool CheckLevelComplete() override { return false; }
    void SkipLevelFailed(const std::function<void()>&) override {}
    bool IsLevelRecovering() override { return false; }
    void Collect(ITileModel* tile) override {
        // Thrown before the tile is recorded, so a failed collect leaves nothing in collected.
        if (failCollect) throw std::runtime_error("tray broke");
        collected.push_back(tile);
    }
    void DestroyTile(ITileModel*) override {}
    ITileCollector* GetCollectorTileIn(ITileModel*) override { return nullptr; }
    bool IsReshuffleStatic() override { return true; }
    Vec3 position() const override { return Vec3::Zero; }
    Vec3 scale() const override { return Vec3::One; }
    Limits xLimits() const override { return Limits::Empty; }
    Limits yLimits() const override { return Limits::Empty; }
    void BringTileToTop(ITile*) override {}
    void FieldReaction(const std::string&, float) override {}
    bool IsRobotPlay() const override { return false; }
    const ILevel* CurrentLevel() const override { return nullptr; }
    IReadOnlyLevelStructure* CurrentLevelStructure() override { return nullptr; }
};

// An algorithm with a type name and no behavior of its own, used below as the reason for an
// activation.
struct PickaxAlgorithm : FeatureAlgorithm {
    static inline const std::string kTypeName = "PickaxAlgorithm";
    const std::string& TypeName() const override { return kTypeName; }
};

TEST(RegularAlgorithm, TapCollectsUnderALockReleasedOnEveryPath) {
    LockField field;
    TileModel tile;
    auto* regular = tile.AddFeature<RegularFeatureModel>("red", &field, &tile);
    // No actions are passed here; the regular feature was given its field and its tile directly
    // when it was added.
    tile.InitializeFeatures(nullptr);
    // A null reason is the plain tap, on which the regular feature has the field collect the tile.
    tile.Events().CallActivateAction(nullptr);
    EXPECT_EQ(field.collected, (std::vector<ITileModel*>{&tile}));
    EXPECT_EQ(field.holds, 0);
    // An activation that names this algorithm must not make the regular feature collect, so the
    // count stays at the 1 from the tap.
    ActivateReason pick = ActivateReason::Algorithm<PickaxAlgorithm>();
    tile.Events().CallActivateAction(&pick);
    EXPECT_EQ(field.collected.size(), 1u);  // the pickaxe decides
    field.failCollect = true;
    // The exception reaches the caller, and the lock must be given back on the way out; otherwise
    // the field would stay locked after one failed collect.
    EXPECT_THROW(tile.Events().CallActivateAction(nullptr), std::runtime_error);
    EXPECT_EQ(field.holds, 0);  // not left locked
    (void)regular;
}

TEST(RegularFeatureMemento, ClonesPrintsAndRoundTripsJson) {
    RegularFeatureMemento m("7");
    auto clone = m.Clone();
    // Changed after cloning: the clone must still say 7, which shows that it shares no state with
    // its source.
    m.color = "8";
    EXPECT_EQ(clone->ToString(), "'7'");
    EXPECT_EQ(clone->ToJson(), "{\"color\":\"7\"}");
    RegularFeatureMemento read;
    read.FromJson("{\"color\":\"12\"}");
    EXPECT_EQ(read.color, "12");
    EXPECT_THROW(read.FromJson("{oops"), FormatException);
    // The name in the text must lead to the same key that Find gives for the type, and the JSON
    // becomes a memento under that key.
    AlgoData d = AlgoDataFromText("RegularAlgorithm", "{\"color\":\"3\"}");
    EXPECT_EQ(d.Key, FeatureAlgorithm::Find<RegularAlgorithm>());
    ASSERT_TRUE(d.Value);
    EXPECT_EQ(d.Value->ToString(), "'3'");
    EXPECT_FALSE(AlgoDataFromText("RegularAlgorithm", "").Value);
}

}  // namespace
}  // namespace qb
