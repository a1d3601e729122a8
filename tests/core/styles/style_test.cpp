/*
 * Exercises typed style storage, the merging of styles into one another, a resolver that builds
 * one result from prioritised layers, and a dictionary that reuses freed slots. The three style
 * classes declare overlapping field names, so the tests can copy and convert between prototypes
 * that match fully, partly or hardly at all. Resolver tests add styles under the address of a
 * local variable as key, then read the merged style from Result. Slot order in the dictionary test
 * is the same rule that decides ties between layers of equal priority.
 */
#include "core/styles/style.h"
#include "core/styles/style_binder.h"

#include <gtest/gtest.h>

#include "core/base/errors.h"
#include "core/styles/style_resolver.h"

namespace qb {
namespace {

// Styles hold pointers to sprites and the tests compare addresses; the id is not read.
struct Sprite {
    int id;
};
enum class PicAnimType { None = 0, Swing = 1 };

// DeclaredFields is the prototype: it decides which fields another style may bring in and what a
// foreign style must offer to count as a TileStyle.
class TileStyle : public Style<TileStyle> {
public:
    static inline const ProtoField<Sprite*> EditorSprite{"editor_sprite"};
    static inline const ProtoField<Sprite*> BackSprite{"back_sprite"};
    static inline const ProtoField<Sprite*> PictureSprite{"picture_sprite"};
    static inline const ProtoField<PicAnimType> PicAnim{"picAnimType"};
    static inline const ProtoField<int> SortingLayer{"sorting_layer"};
    static std::vector<ProtoFieldID> DeclaredFields() { return {EditorSprite, BackSprite, PictureSprite, PicAnim, SortingLayer}; }
};

// Declares its own identifiers, yet they match the two of TileStyle with the same names, because
// identifiers compare by name and value type rather than by object.
class CollectorStyle : public Style<CollectorStyle> {
public:
    static inline const ProtoField<Sprite*> BackSprite{"back_sprite"};
    static inline const ProtoField<Sprite*> PictureSprite{"picture_sprite"};
    static std::vector<ProtoFieldID> DeclaredFields() { return {BackSprite, PictureSprite}; }
};

// Shares a single field with TileStyle, which is too little to convert to one.
class OtherStyle : public Style<OtherStyle> {
public:
    static std::vector<ProtoFieldID> DeclaredFields() { return {TileStyle::BackSprite}; }
};

// These live at namespace scope, so the raw pointers kept in styles stay valid for the whole run.
Sprite gBack{1}, gPicture{2}, gRock{3};

TEST(StyleInstanceTest, ReadingAndWritingFields) {
    TileStyle s;
    // An unset int reads as 0, just like one set to 0, so only IsSet or the result of IfSet tells
    // the two apart.
    EXPECT_EQ(s.Get(TileStyle::SortingLayer), 0);
    bool called = false;
    EXPECT_FALSE(s.IfSet(TileStyle::SortingLayer, [&](int) { called = true; }));
    EXPECT_FALSE(called);
    s.Set(TileStyle::SortingLayer, 3).Set(TileStyle::SortingLayer, 4);
    EXPECT_EQ(s.Get(TileStyle::SortingLayer), 4);
    s.Unset(TileStyle::SortingLayer);
    EXPECT_FALSE(s.IsSet(TileStyle::SortingLayer));
    s.Set(TileStyle::SortingLayer, 5);
    EXPECT_EQ(s.Get(TileStyle::SortingLayer), 5);
    // Lookup by name throws for an absent field, unlike Get, which returns the empty value.
    EXPECT_THROW(s["nothing"], KeyNotFoundException);

    // A sprite set to empty is set, reads empty, IfSet calls with empty, TryGet says no.
    s.Set(TileStyle::BackSprite, nullptr);
    EXPECT_TRUE(s.IsSet(TileStyle::BackSprite));
    EXPECT_EQ(s.Get(TileStyle::BackSprite), nullptr);
    // Starts non-null, so a null afterwards proves that the callback ran.
    Sprite* seen = &gRock;
    EXPECT_TRUE(s.IfSet(TileStyle::BackSprite, [&](Sprite* v) { seen = v; }));
    EXPECT_EQ(seen, nullptr);
    // Also starts non-null: TryGet clears its output even though it returns false.
    Sprite* got = &gRock;
    EXPECT_FALSE(s.TryGet(TileStyle::BackSprite, got));
    EXPECT_EQ(got, nullptr);
    // Names follow storage order, not declaration order, which would put back_sprite first.
    EXPECT_EQ((s.Names()), (std::vector<std::string>{"sorting_layer", "back_sprite"}));
}

TEST(StyleInstanceTest, TypeErrors) {
    TileStyle s;
    // Here the requested type disagrees with the identifier's own type. Further down the
    // identifier agrees but the stored value does not, and the exception is a different one.
    EXPECT_THROW(s.Get<float>(TileStyle::SortingLayer), ArrayTypeMismatchException);
    EXPECT_THROW(s.Set<float>(TileStyle::SortingLayer, 1.f), ArrayTypeMismatchException);
    EXPECT_FALSE(s.SetSafe<float>(TileStyle::SortingLayer, 1.f));
    EXPECT_TRUE(s.IsSet(TileStyle::SortingLayer));  // SetSafe stores the empty value on failure
    float f = 1;
    EXPECT_FALSE(s.TryGet(TileStyle::SortingLayer, f));
    // A value of another type under the same name (set through another identifier) does not read.
    auto loose = ProtoFieldID::From<long>("sorting_layer");
    s.Set<long>(loose, 7L);
    EXPECT_THROW(s.Get(TileStyle::SortingLayer), InvalidCastException);
    // Writing is refused too, so an int cannot replace the stored long through this identifier.
    EXPECT_THROW(s.Set(TileStyle::SortingLayer, 1), InvalidCastException);
    EXPECT_EQ(ProtoFieldID::From<int>("sorting_layer").ToString(), "ProtoFieldID-sorting_layer:int");
    EXPECT_EQ(TileStyle::BackSprite, ProtoFieldID::From<Sprite*>("back_sprite"));
    EXPECT_FALSE(TileStyle::BackSprite == ProtoFieldID::From<int>("back_sprite"));
}

TEST(StyleInstanceTest, OverrideCopiesOnlyConformingFieldsOfTheOwnPrototype) {
    TileStyle base, layer;
    base.Set(TileStyle::BackSprite, &gBack).Set(TileStyle::PictureSprite, &gPicture);
    layer.Set(TileStyle::BackSprite, nullptr).Set(TileStyle::SortingLayer, 2);
    // Two copies of the same base let the two Override modes be compared without one affecting the
    // other.
    TileStyle a = base, b = base;
    a.Override(layer, false);
    EXPECT_EQ(a.Get(TileStyle::BackSprite), &gBack);  // the empty value is not copied
    EXPECT_EQ(a.Get(TileStyle::SortingLayer), 2);
    b.Override(layer, true);
    EXPECT_EQ(b.Get(TileStyle::BackSprite), nullptr);
    EXPECT_TRUE(b.IsSet(TileStyle::BackSprite));

    CollectorStyle collector;
    collector.Override(layer, true);
    EXPECT_FALSE(collector.IsSet(TileStyle::SortingLayer));  // outside the collector's prototype
}

TEST(StyleInstanceTest, ConformsPrototype) {
    auto tile = std::make_shared<TileStyle>();
    tile->Set(TileStyle::BackSprite, &gBack).Set(TileStyle::PictureSprite, &gPicture);
    std::shared_ptr<TileStyle> same;
    // A style that already has the requested type is handed back as the same object, without a
    // copy.
    EXPECT_TRUE(tile->ConformsPrototype(same));
    EXPECT_EQ(same.get(), tile.get());

    std::shared_ptr<CollectorStyle> collector;
    EXPECT_TRUE(tile->ConformsPrototype(collector));
    // Another type yields a separate object that holds the two fields the collector declares.
    EXPECT_NE(static_cast<void*>(collector.get()), static_cast<void*>(tile.get()));
    EXPECT_EQ(collector->Names().size(), 2u);
    EXPECT_EQ(collector->Get(CollectorStyle::PictureSprite), &gPicture);

    auto other = std::make_shared<OtherStyle>();
    other->Set(TileStyle::BackSprite, &gBack);
    std::shared_ptr<TileStyle> asTile;
    EXPECT_FALSE(other->ConformsPrototype(asTile));  // lacks four of the tile's fields
    EXPECT_EQ(asTile, nullptr);
    bool called = false;
    // The callback form reports failure through its result and leaves the callback uncalled.
    EXPECT_FALSE(AbstractStyle_Ext::ConformsPrototype<TileStyle>(*other, [&](auto&) { called = true; }));
    EXPECT_FALSE(called);
}

struct ResolverFixture : ::testing::Test {
    StyleResolver<TileStyle> resolver;
    int notified = 0;
    void SetUp() override {
        resolver.ResultModified += [this](StyleResolver<TileStyle>&) { ++notified; };
    }
    static std::shared_ptr<TileStyle> Back(Sprite* s) {
        auto style = std::make_shared<TileStyle>();
        style->Set(TileStyle::BackSprite, s);
        return style;
    }
};

TEST_F(ResolverFixture, AddingTheSameLayerTwiceChangesNothing) {
    // Only the address of key matters, as the identity of the layer; its value is not used. The
    // address of notified later serves as a key that was never added.
    int key = 0;
    auto style = Back(&gBack);
    EXPECT_TRUE(resolver.Add(&key, style, 0));
    auto first = resolver.Result();
    EXPECT_FALSE(resolver.Add(&key, style, 0));
    EXPECT_EQ(resolver.Result(), first);  // cached
    // Two Add calls and two reads of Result gave one notification, so neither the duplicate nor
    // the cached read raises the event.
    EXPECT_EQ(notified, 1);
    // The same key and style with a new priority counts as a change and leads to a new result
    // object.
    EXPECT_TRUE(resolver.Add(&key, style, 1));
    EXPECT_NE(resolver.Result(), first);
    EXPECT_FALSE(resolver.Remove(&notified));
    EXPECT_TRUE(resolver.Remove(&key));
    // With no layers left, Result is still a usable style, just without fields.
    EXPECT_FALSE(resolver.Result()->IsSet(TileStyle::BackSprite));
}

TEST_F(ResolverFixture, EqualPrioritiesApplyInSlotOrderAndReuseTheLastFreedSlot) {
    int k1 = 1, k2 = 2, k3 = 3;
    resolver.Add(&k1, Back(&gBack), 0);
    resolver.Add(&k2, Back(&gPicture), 0);
    EXPECT_EQ(resolver.Result()->Get(TileStyle::BackSprite), &gPicture);  // added later wins
    // This frees the first slot, so the layers become gRock, gPicture. Slots are applied in order
    // and the last one wins, hence gPicture stays on top although gRock was added later.
    resolver.Remove(&k1);
    resolver.Add(&k3, Back(&gRock), 0);  // takes k1's slot, before k2
    EXPECT_EQ(resolver.Result()->Get(TileStyle::BackSprite), &gPicture);
    ASSERT_EQ(resolver.Layers().size(), 2u);
    EXPECT_EQ(resolver.Layers()[0]->Get<Sprite*>(TileStyle::BackSprite), &gRock);
    // Higher priority applies later and wins; an explicit empty value hides lower layers.
    resolver.Add(&k3, Back(nullptr), 5);
    EXPECT_EQ(resolver.Result()->Get(TileStyle::BackSprite), nullptr);
    EXPECT_TRUE(resolver.Result()->IsSet(TileStyle::BackSprite));
    // Adding k3 again replaced its layer, so two layers remain, not three.
    EXPECT_EQ(resolver.Decompose().size(), 2u);
}

// a, b, c and d take slots 0 to 3. Removing b and then c frees 1 and 2; x takes 2, y takes 1, and
// z opens slot 4. Reading the slots in order gives a, y, x, d, z.
TEST(NetDictionaryTest, FreedSlotsAreReusedMostRecentFirst) {
    NetDictionary<std::string, int> d;
    for (auto k : {"a", "b", "c", "d"}) d.Add(k, 0);
    d.Remove("b");
    d.Remove("c");
    d.Add("x", 1);  // c's slot
    d.Add("y", 2);  // b's slot
    d.Add("z", 3);  // a new slot
    d.Set("a", 9);  // replaced in place
    EXPECT_EQ(d.Keys(), (std::vector<std::string>{"a", "y", "x", "d", "z"}));
    // Add refuses a key that exists, where Set replaces it; the value 9 survives the failed call.
    EXPECT_THROW(d.Add("a", 1), ArgumentException);
    EXPECT_THROW(d.at("b"), KeyNotFoundException);
    EXPECT_EQ(d.at("a"), 9);
}

}  // namespace
}  // namespace qb
