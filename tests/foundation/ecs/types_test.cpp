/*
 * Registers a base and a derived component, then uses the type registry to look them up, compare
 * ancestry, reach fields by name or position and create an instance.
 */
#include "foundation/ecs/types.h"

#include <gtest/gtest.h>

#include <string>

namespace qb::ecs {
namespace {

struct BaseThing : IComponent {
    int amount = 0;
};
struct DerivedThing : BaseThing {
    std::string label;
};
struct Unrelated : IComponent {};

TEST(TypesTest, RegistryKnowsNamesIsAAndFields) {
    TypeInfo& base = RegisterComponent<BaseThing>("BaseThing");
    TypeInfo& derived = RegisterComponent<DerivedThing>("DerivedThing");
    // The base is registered first because its address is needed here. The list order sets the
    // positions, so fields()[0] below is label.
    derived.SetBase(&base).SetSerializable(true).SetFields({
        MakeField<DerivedThing, &DerivedThing::label>("label", "std::string"),
        MakeField<DerivedThing, &DerivedThing::amount>("amount", "int"),
    });
    EXPECT_EQ(TypeOf<DerivedThing>(), &derived);
    EXPECT_EQ(TypeRegistry::Find("DerivedThing"), &derived);
    EXPECT_TRUE(derived.IsA(base));
    EXPECT_FALSE(base.IsA(derived));
    EXPECT_FALSE(TypeOf<Unrelated>()->IsA(base));
    EXPECT_EQ(TypeOf<Unrelated>()->name(), "Unrelated");  // unregistered: demangled, no namespace
    EXPECT_TRUE(derived.serializable());

    DerivedThing thing;
    // amount is declared in BaseThing but listed among the derived type's own fields, so it is
    // found there.
    const FieldInfo* amount = derived.FindField("amount");
    ASSERT_NE(amount, nullptr);
    amount->Set<int>(thing, 42);
    derived.fields()[0].Set<std::string>(thing, "hi");
    EXPECT_EQ(thing.amount, 42);
    EXPECT_EQ(derived.fields()[0].Get<std::string>(thing), "hi");
    EXPECT_TRUE(amount->Is<int>());
    // The requested type must match the field's: an int is not converted to float.
    EXPECT_THROW(amount->Get<float>(thing), EntitasException);

    auto made = derived.Create();
    ASSERT_NE(made, nullptr);
    // The cast checks the object's real type, which a non-null pointer alone would not prove.
    EXPECT_NE(dynamic_cast<DerivedThing*>(made.get()), nullptr);
}

}  // namespace
}  // namespace qb::ecs
