/*
 * Exercises the root object that holds the seven contexts, from its construction to lookups by
 * key. One test works on the shared instance and ends by passing null to it; the other two build a
 * local root each, so their entities and keys stay apart. Index names are checked on a root
 * without entities, then lookups are checked while components are added, replaced and destroyed
 * with their entity.
 */
#include "model/root/Contexts.h"

#include <gtest/gtest.h>

#include "model/root/ContextsExtensions.h"

namespace qb {
namespace {

TEST(ContextsTest, SharedInstanceIsMadeOnceAndListsTheContextsInOrder) {
    Contexts& root = Contexts::sharedInstance();
    // Compares addresses, so a second call that built another equal root would fail.
    EXPECT_EQ(&root, &Contexts::sharedInstance());
    std::vector<std::string> names;
    for (auto* c : root.allContexts()) names.push_back(c->name());
    EXPECT_EQ(names, (std::vector<std::string>{"Game", "Input", "Liveops", "Manage", "Options", "Profile", "ZRCRobot"}));
    // Ties the list to the typed accessor: "Manage" is the fourth name, hence position 3.
    EXPECT_EQ(root.allContexts()[3], &root.manage());
    // Stays last, after the final use of root, which refers to the shared instance.
    Contexts::sharedInstance(nullptr);
}

TEST(ContextsTest, EveryContextHasItsIndicesRightAfterConstruction) {
    Contexts contexts;
    using Names = std::vector<std::string>;
    // Holds pointers into the local root, which therefore has to be declared first. The order of
    // the names within a row matters, and the two empty rows require contexts without indices.
    const std::pair<qb::ecs::IContext*, Names> expected[] = {
        {&contexts.manage(), {"AdInfo", "AdRevenue", "AdSettings", "AdUnitStateLoaded", "CVar", "Key", "Notification",
                              "UIScreen", "UITriggerQueue"}},
        {&contexts.profile(), {"DialogueTrigger", "Flag", "LevelsInDay", "NotificationChannel", "Offer", "PermProperty",
                               "Product", "Task", "UIAutoshowID", "UpgradeTrigger"}},
        {&contexts.liveops(), {"AutoshowShown", "OfferShown"}},
        {&contexts.game(), {"BuilderObject", "PowerupForReward"}},
        {&contexts.zRCRobot(), {"PlaygroundId", "TilePlaygroundId", "TileIndex"}},
        {&contexts.input(), {}},
        {&contexts.options(), {}},
    };
    for (const auto& [context, names] : expected) {
        EXPECT_EQ(context->GetEntityIndexNames(), names) << context->name();
    }
    // Compares the characters; comparing the two pointers would prove nothing about the text.
    EXPECT_STREQ(Contexts::TilePlaygroundId, "TilePlaygroundId");
}

TEST(ContextsTest, IndexLookupsFollowReplaceAndDestroy) {
    Contexts contexts;
    ManageEntity* cvar = contexts.manage().CreateEntity();
    cvar->AddCVar("old", CVarValue{});
    // Replacing must both drop the key "old" and enter "new", which is why both are looked up
    // next.
    cvar->ReplaceCVar("new", CVarValue{});
    EXPECT_EQ(GetEntityWithCVar(contexts.manage(), "old"), nullptr);
    EXPECT_EQ(GetEntityWithCVar(contexts.manage(), "new"), cvar);

    ZRCRobotEntity* a = contexts.zRCRobot().CreateEntity();
    ZRCRobotEntity* b = contexts.zRCRobot().CreateEntity();
    a->AddTile(1, 10);
    b->AddTile(1, 11);
    // Both tiles share the first value, 1, and differ in the second, 10 and 11, so one index
    // returns two entities and the other returns one. The result must list a before b.
    EXPECT_EQ(GetEntitiesWithTilePlaygroundId(contexts.zRCRobot(), 1), (std::vector<ZRCRobotEntity*>{a, b}));
    EXPECT_EQ(GetEntitiesWithTileIndex(contexts.zRCRobot(), 11), std::vector<ZRCRobotEntity*>{b});
    // An unknown key gives an empty list here, whereas the single-entity lookups give null.
    EXPECT_TRUE(GetEntitiesWithTileIndex(contexts.zRCRobot(), 12).empty());

    ProfileEntity* flag = contexts.profile().CreateEntity();
    flag->AddFlag(FlagID::FromString("first"));
    EXPECT_THROW(contexts.profile().CreateEntity()->AddFlag(FlagID::FromString("first")), qb::ecs::EntityIndexException);

    ManageEntity* screen = contexts.manage().CreateEntity();
    screen->AddUIScreen("shop");
    screen->Destroy();
    // Searches by key alone, since screen must not be used once its entity is destroyed.
    EXPECT_EQ(GetEntityWithUIScreen(contexts.manage(), "shop"), nullptr);
}

}  // namespace
}  // namespace qb
