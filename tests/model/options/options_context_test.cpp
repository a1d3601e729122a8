// The options context: one entity per kind of scene options, replaced on every wake.
#include <gtest/gtest.h>

#include "tests/model/lookup_table.h"

#include <memory>

#include "model/options/OptionsComponentsLookup.h"
#include "model/options/OptionsContext.h"
#include "model/options/OptionsEntity.h"
#include "model/options/OptionsMatcher.h"
#include "foundation/ecs/errors.h"

namespace qb {
namespace {

using qb::model_tests::ComponentRow;

// Fixes the index, name and class of both options components, then checks how the context holds
// them as unique components. Replace creates or swaps the value, Remove drops the entity that held
// it, and Set refuses a component that is already there.
const ComponentRow kOptionsComponents[] = {
    {0, "BuilderOptions", "BuilderOptionsComponent"},
    {1, "DevoVarizOptions", "DevoVarizOptionsComponent"},
};

// Adds nothing, so two instances differ by address alone, which is what the comparison of shared
// pointers below relies on.
struct MapOptions : IBuilderOptions {};
struct CoreOptions : IDevoVarizOptions {
    int startLevel() const override { return 1; }
    int maxLevel() const override { return 200; }
};

TEST(OptionsContextTest, TableAndTwoWakesLeaveOneEntityWithTheSecondOptions) {
    qb::model_tests::ExpectComponentTable<OptionsComponentsLookup>(2, kOptionsComponents);

    OptionsContext options;
    auto first = std::make_shared<MapOptions>();
    auto second = std::make_shared<MapOptions>();
    // Nothing is set yet, so this first replace creates the entity. The next one changes the value
    // without adding a second entity.
    options.ReplaceBuilderOptions(first);
    options.ReplaceBuilderOptions(second);
    options.ReplaceDevoVarizOptions(std::make_shared<CoreOptions>());

    EXPECT_EQ(options.GetGroup(OptionsMatcher::BuilderOptions()).count(), 1);
    EXPECT_EQ(options.builderOptions().value, second);
    EXPECT_EQ(options.devoVarizOptions().value->maxLevel(), 200);

    options.RemoveBuilderOptions();  // the map's tear-down
    EXPECT_FALSE(options.hasBuilderOptions());
    EXPECT_TRUE(options.hasDevoVarizOptions());
    // The builder options' entity went with its component. The one left holds the other options.
    EXPECT_EQ(options.count(), 1);
}

TEST(OptionsContextTest, SettingPresentOptionsIsTheFrameworksError) {
    OptionsContext options;
    // A null value still counts as set: presence depends on the component, not on what it points
    // to.
    options.SetDevoVarizOptions(nullptr);
    try {
        options.SetDevoVarizOptions(nullptr);
        FAIL() << "expected the framework's error";
    } catch (const ecs::EntitasException& e) {
        EXPECT_EQ(e.message(),
                  "Could not set DevoVarizOptions!\nOptions already has an entity with DevoVarizOptionsComponent!");
        EXPECT_EQ(e.hint(),
                  "You should check if the context already has a devoVarizOptionsEntity before setting it or use "
                  "context.ReplaceDevoVarizOptions().");
    }
}

}  // namespace
}  // namespace qb
