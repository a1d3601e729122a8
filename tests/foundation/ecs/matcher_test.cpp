/*
 * Tests matchers, which decide by component indices whether an entity belongs to a group. The
 * cases cover matching against a real entity, equality and hashing, and the printed form. Equality
 * matters beyond these tests, since a context shares one group between equal matchers.
 */
#include "foundation/ecs/matcher.h"

#include <gtest/gtest.h>

#include <unordered_set>

#include "tests/foundation/ecs/test_context.h"

namespace qb::ecs::test {
namespace {

TEST(MatcherTest, MatchesByAllAnyAndNoneOf) {
    TestContext context;
    TestEntity* e = context.CreateEntity();
    e->AddValue(1);
    e->SetFlag(true);
    struct Case {
        Matcher matcher;
        bool matches;
    };
    // The entity has Value and Flag. AllOf(Value) alone would accept it, but adding NoneOf(Flag)
    // rejects it, so all parts must hold together.
    const Case cases[] = {
        {Matcher::AllOf({Value}), true},
        {Matcher::AllOf({Value, Flag}), true},
        {Matcher::AllOf({Value, Other}), false},
        {Matcher::AnyOf({Other, Flag}), true},
        {Matcher::AnyOf({Other, Name}), false},
        {Matcher::AllOf({Value}).NoneOf({Flag}), false},
        {Matcher::AllOf({Value}).NoneOf({Other}), true},
        {Matcher::AllOf({Value}).WithAnyOf({Other, Name}), false},
        {Matcher::AllOf({M(Value), M(Flag)}), true},
    };
    for (const auto& c : cases) EXPECT_EQ(c.matcher.Matches(*e), c.matches) << c.matcher.ToString();
}

TEST(MatcherTest, EqualityAndHashIgnoreOrderAndDuplicatesButNotTheKindOfPart) {
    const Matcher a = Matcher::AllOf({2, 1});
    const Matcher b = Matcher::AllOf({1, 2, 2});
    const Matcher any = Matcher::AnyOf({1, 2});
    const Matcher none = Matcher::AllOf({1, 2}).NoneOf({3});
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.hash(), b.hash());
    EXPECT_FALSE(a == any);
    EXPECT_FALSE(a == none);
    std::unordered_set<Matcher> set{a, b, any, none};
    // a and b collapse into one entry, while any and none stay separate, which gives 3.
    EXPECT_EQ(set.size(), 3u);
}

TEST(MatcherTest, PrintsComponentNamesWhenGiven) {
    const std::vector<std::string> names = {"Value", "Other", "Flag", "Name"};
    const Matcher m = Matcher::AllOf({Value, Flag}).NoneOf({Name}).WithNames(&names);
    EXPECT_EQ(m.ToString(), "AllOf(Value, Flag).NoneOf(Name)");
    // Without names the plain component indices are printed.
    EXPECT_EQ(Matcher::AnyOf({1, 3}).ToString(), "AnyOf(1, 3)");
}

}  // namespace
}  // namespace qb::ecs::test
