/*
 * Checks sets of tags that remember which owners hold each tag, the read-only set built from a
 * list, the tag used as a key, and the table of feature kinds. On the mutable set Ref() and
 * Deref() answer whether a tag appeared or disappeared, or how many did in the forms that take
 * several tags; a count that merely moves does not show in the result.
 */
#include "board/framework/feature_tags.h"

#include <gtest/gtest.h>

#include "board/framework/feature_kind.h"
#include "core/base/errors.h"

namespace qb {
namespace {

TEST(FeatureTagsMutable, TagStaysWhileAnyOwnerHoldsIt) {
    FeatureTagsMutable tags;
    // Owners are told apart by address alone, so the values of these integers play no part.
    int a = 0, b = 0, c = 0;
    EXPECT_TRUE(tags.Ref(&a, "locked"));
    // The second owner raises the count to 2, but the tag was already there, hence false.
    EXPECT_FALSE(tags.Ref(&b, "locked"));
    EXPECT_EQ(tags.CountOf("locked"), 2);
    EXPECT_FALSE(tags.Deref(&c, "locked"));  // never held: no change
    EXPECT_EQ(tags.CountOf("locked"), 2);
    EXPECT_FALSE(tags.Deref(&a, "locked"));
    EXPECT_TRUE(tags.Has("locked"));
    EXPECT_TRUE(tags.Deref(&b, "locked"));
    EXPECT_FALSE(tags.Has("locked"));
    EXPECT_EQ(tags.CountOf("locked"), 0);
}

TEST(FeatureTagsMutable, AnOwnerHoldsATagOnce) {
    FeatureTagsMutable tags;
    int a = 0;
    EXPECT_TRUE(tags.Ref(&a, "locked"));
    EXPECT_FALSE(tags.Ref(&a, "locked"));
    EXPECT_EQ(tags.CountOf("locked"), 1);
    // The repeated Ref() added nothing, so a single Deref() is enough to remove the tag.
    EXPECT_TRUE(tags.Deref(&a, "locked"));
    EXPECT_FALSE(tags.Has("locked"));
}

TEST(FeatureTagsMutable, SetFormsCountTagsThatAppearOrDisappear) {
    FeatureTagsMutable tags;
    int a = 0, b = 0;
    tags.Ref(&b, "bonus");
    // The other owner already holds bonus, so only foundation and obstacle are new.
    EXPECT_EQ(tags.Ref(&a, FeatureTags{"foundation", "bonus", "obstacle"}), 2);
    // Here foundation is already present and gains a second owner; x and y are the two that
    // appear.
    EXPECT_EQ(tags.Ref(&b, "foundation", {"x", "y"}), 2);
    EXPECT_EQ(tags.ToString(), "bonus:2, foundation:2, obstacle:1, x:1, y:1");
    // Foundation and bonus fall from 2 to 1 and stay; obstacle falls from 1 to 0 and is the one
    // counted.
    EXPECT_EQ(tags.Deref(&a, FeatureTags{"foundation", "bonus", "obstacle"}), 1);
    EXPECT_EQ(tags.ToString(), "bonus:1, foundation:1, x:1, y:1");
    // A freed slot is taken by the next new tag, as the stored order of the original does.
    tags.Ref(&a, "z");
    // Obstacle stood third, so z now shows there, ahead of the older x and y.
    EXPECT_EQ(tags.ToString(), "bonus:1, foundation:1, z:1, x:1, y:1");
}

TEST(FeatureTags, ReadOnlySetCountsDuplicatesAndRefusesChanges) {
    FeatureTags tags{"foundation", "bonus", "foundation"};
    EXPECT_TRUE(tags.IsReadOnly());
    // With no owners to tell apart, a name listed twice counts twice.
    EXPECT_EQ(tags.CountOf("foundation"), 2);
    EXPECT_EQ(tags.ToString(), "foundation:2, bonus:1");
    int a = 0;
    EXPECT_THROW(tags.Ref(&a, "x", {}), NotImplementedException);
    EXPECT_THROW(tags.Deref(&a, FeatureTags{"x"}), NotImplementedException);
    // An empty list asks for nothing: All() holds and Any() does not.
    EXPECT_TRUE(tags.All({}));
    EXPECT_FALSE(tags.Any({}));
    EXPECT_TRUE(tags.Any({"nope", "bonus"}));
    EXPECT_FALSE(tags.All({"nope", "bonus"}));
}

TEST(FeatureTag, EqualityIsExactName) {
    EXPECT_EQ(FeatureTag::FromString("bonus"), FeatureTag::HasBonus);
    EXPECT_NE(FeatureTag("Bonus"), FeatureTag::HasBonus);
    EXPECT_EQ(FeatureTagHash()(FeatureTag("bonus")), FeatureTagHash()(FeatureTag::HasBonus));
}

TEST(FeatureTag, HashAndEqualityFollowTheNameHoweverTheTagIsMade) {
    const std::string name = "IRegularFeature";
    const FeatureTag made[] = {FeatureTag(name), FeatureTag(name.c_str()), FeatureTag::FromString(name),
                               FeatureTag(std::string("IRegular") + "Feature")};
    for (const FeatureTag& t : made) {
        EXPECT_EQ(t, made[0]);
        // The hash must be the plain string hash of the name, whichever constructor made the tag.
        EXPECT_EQ(FeatureTagHash()(t), std::hash<std::string>()(name));
    }
    FeatureTag copy = made[0];
    copy = FeatureTag("IIceFeature");
    EXPECT_NE(copy, made[0]);
    // A hash kept from the first name would show here, after the assignment.
    EXPECT_EQ(FeatureTagHash()(copy), std::hash<std::string>()("IIceFeature"));
}

TEST(FeatureTag, AMovedFromTagIsTheEmptyTag) {
    FeatureTag from("is_matchable");
    const FeatureTag to(std::move(from));
    EXPECT_EQ(to, FeatureTag::IsMatchable);
    // The standard leaves the content of a moved-from string unspecified, so being empty is a
    // promise of FeatureTag itself.
    EXPECT_EQ(from, FeatureTag());  // NOLINT(bugprone-use-after-move): what a moved tag is
    EXPECT_EQ(FeatureTagHash()(from), FeatureTagHash()(FeatureTag()));
    FeatureTag assigned("locked");
    FeatureTag other("bonus");
    assigned = std::move(other);
    EXPECT_EQ(assigned, FeatureTag::HasBonus);
    EXPECT_EQ(other, FeatureTag(""));  // NOLINT(bugprone-use-after-move)
    // Used again as a key, it finds what an empty tag finds.
    FeatureTagsMutable tags;
    int owner = 0;
    tags.Ref(&owner, other);
    EXPECT_TRUE(tags.Has(FeatureTag()));
    EXPECT_FALSE(tags.Has(FeatureTag::HasBonus));
}

TEST(FeatureKinds, DeclaredTagsAndBlends) {
    using namespace feature_kinds;
    // Vectors are compared, so the order of the tags matters as well as their names.
    EXPECT_EQ(Regular().TileTags(), (std::vector<FeatureTag>{"IRegularFeature", "foundation", "is_groupable",
                                                              "is_matchable", "is_shelfable"}));
    EXPECT_EQ(Ice().DeclaredTags().AsEnumerable(), (std::vector<FeatureTag>{"obstacle", "need_basis"}));
    EXPECT_EQ(Ice().blendsWith.size(), 10u);
    EXPECT_EQ(Gift().blendsWith.size(), 14u);
    EXPECT_EQ(Rope().blendsWith, Curtain().blendsWith);
    EXPECT_TRUE(Flipper().DeclaredTags().Has("obstacle"));
    EXPECT_FALSE(Flipper().DeclaredTags().Has("foundation"));
    // This total and the blend sizes above are exact and must follow any change to the table.
    EXPECT_EQ(All().size(), 19u);
    // The addresses are compared: the lookup returns the shared kind itself, not a copy. It
    // accepts an interface name as here, or a class name as in the next line.
    EXPECT_EQ(FindByName("IShelfBoxFeature"), &ShelfBox());
    EXPECT_EQ(FindByName("RockFeature"), &Rock());
    EXPECT_EQ(FindByName("nothing"), nullptr);
}

}  // namespace
}  // namespace qb
