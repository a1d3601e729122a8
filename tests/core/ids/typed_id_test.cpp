#include "core/ids/ids.h"

#include <gtest/gtest.h>

#include <unordered_map>

#include "core/base/errors.h"

namespace qb {
namespace {

TEST(TypedIdTest, FromStringOfAnAbsentName) {
    const char* absent = nullptr;
    EXPECT_TRUE(DialogueID::FromString(absent).IsNull());
    EXPECT_TRUE(FlagID::FromString(absent).IsNull());
    EXPECT_TRUE(MinigameID::FromString(absent).IsNull());
    EXPECT_TRUE(PropertyID::FromString(std::optional<std::string>()).IsNull());
    for (bool hasValue : {OfferID::FromString(absent).HasValue(), ProductID::FromString(absent).HasValue(),
                          SkinID::FromString(absent).HasValue(), TaskID::FromString(std::nullopt).HasValue()})
        EXPECT_TRUE(hasValue);
    EXPECT_FALSE(OfferID::FromString(absent).HasName());
    EXPECT_EQ(OfferID::FromString(absent).Name(), std::nullopt);
    EXPECT_EQ(PropertyID::FromString("house").ToString(), "house");
}

// The equality table: a named X, an identifier with an absent name, and no identifier.
TEST(TypedIdTest, EqualityTable) {
    const PropertyID named("house"), same(std::string("house")), other("House"), noName(std::nullopt), null;
    struct Row {
        const char* what;
        const PropertyID& a;
        const PropertyID& b;
        bool eq;        // a == b and PropertyID::Equals(a, b)
        bool ne;        // a != b
    } rows[] = {
        {"named == same name", named, same, true, false},
        {"names differ in case", named, other, false, true},
        {"named vs null", named, null, false, true},
        {"null vs named", null, named, false, true},
        {"no name vs null", noName, null, true, false},
        {"null vs no name", null, noName, false, false},
        {"null vs null", null, null, true, false},
        {"no name vs no name", noName, noName, true, false},
        {"named vs no name", named, noName, false, true},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(r.a == r.b, r.eq) << r.what;
        EXPECT_EQ(PropertyID::Equals(r.a, r.b), r.eq) << r.what;
        EXPECT_EQ(r.a != r.b, r.ne) << r.what;
    }
    EXPECT_TRUE(named.Equals(same));
    EXPECT_TRUE(noName.Equals(null));  // the other's absent name equals this absent name
    EXPECT_FALSE(named.Equals(null));
    EXPECT_EQ(named.GetHashCode(), same.GetHashCode());
    // GCC 12 at -O2 takes the empty name of the temporary null identifier for an uninitialised
    // string when it is destroyed (a false positive of -Wmaybe-uninitialized with std::optional).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
    EXPECT_TRUE(noName == nullptr);
    EXPECT_TRUE(null == nullptr);
    EXPECT_FALSE(named == nullptr);
#pragma GCC diagnostic pop
    // Another class holding the same name is a different object kind.
    EXPECT_FALSE(named.Equals(SkinID("house")));
    EXPECT_FALSE(named.Equals(std::string("house")));
}

TEST(TypedIdTest, HashingSupportsMaps) {
    std::unordered_map<OfferID, int> prices;
    prices[OfferID("offers.piggy")] = 3;
    prices[OfferID::FromString(std::string("offers.piggy"))] += 1;
    EXPECT_EQ(prices.size(), 1u);
    EXPECT_EQ(prices[OfferID("offers.piggy")], 4);
    EXPECT_EQ(std::hash<SkinID>()(SkinID(std::nullopt)), std::hash<SkinID>()(SkinID()));
}

TEST(FlagIDTest, BoughtFlags) {
    EXPECT_EQ(FlagID::Bought(OfferID("offers.piggy")).ToString(), "offer:offers.piggy:bought");
    EXPECT_EQ(FlagID::Bought(ProductID("gems_100")).ToString(), "product:gems_100:bought");
    EXPECT_EQ(FlagID::Bought(ProductID(std::nullopt)).ToString(), "product::bought");
    EXPECT_EQ(FlagID::Bought(OfferID("x")), FlagID::FromString("offer:x:bought"));
    EXPECT_THROW(FlagID::Bought(OfferID()), ArgumentNullException);
}

}  // namespace
}  // namespace qb
