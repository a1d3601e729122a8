// The 26 entity indices of the root: where each is registered, its name and its kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "model/bot/ZRCRobotContext.h"
#include "model/game/GameContext.h"
#include "model/liveops/LiveopsContext.h"
#include "model/manage/ManageContext.h"
#include "model/profile/ProfileContext.h"
#include "model/root/Contexts.h"
#include "foundation/ecs/errors.h"

namespace qb {
namespace {

// Primary allows one entity for a key, Multi allows several; the last test tells them apart by
// adding the same key twice.
enum class Kind { Primary, Multi };

// Shares its name with the struct in the profile lookup test but has other fields. Both sit in
// unnamed namespaces, so they do not clash when linked into one program.
struct IndexRow {
    const char* name;
    // Must match what the context's name() returns, and also a branch in Create.
    const char* context;
    // Differs from the index name for Tile, whose single component feeds two indices.
    const char* component;
    Kind kind;
};

// Rows of one context must stand in the order in which it lists its indices: for ZRCRobot that is
// PlaygroundId, TilePlaygroundId, TileIndex. The order between contexts is free.
const IndexRow kIndices[] = {
    {Contexts::AdInfo, "Manage", "AdInfo", Kind::Primary},
    {Contexts::AdRevenue, "Manage", "AdRevenue", Kind::Primary},
    {Contexts::AdSettings, "Manage", "AdSettings", Kind::Primary},
    {Contexts::AdUnitStateLoaded, "Manage", "AdUnitStateLoaded", Kind::Primary},
    {Contexts::AutoshowShown, "Liveops", "AutoshowShown", Kind::Primary},
    {Contexts::BuilderObject, "Game", "BuilderObject", Kind::Primary},
    {Contexts::CVar, "Manage", "CVar", Kind::Primary},
    {Contexts::DialogueTrigger, "Profile", "DialogueTrigger", Kind::Multi},
    {Contexts::Flag, "Profile", "Flag", Kind::Primary},
    {Contexts::Key, "Manage", "Key", Kind::Primary},
    {Contexts::LevelsInDay, "Profile", "LevelsInDay", Kind::Primary},
    {Contexts::Notification, "Manage", "Notification", Kind::Multi},
    {Contexts::NotificationChannel, "Profile", "NotificationChannel", Kind::Primary},
    {Contexts::Offer, "Profile", "Offer", Kind::Primary},
    {Contexts::OfferShown, "Liveops", "OfferShown", Kind::Primary},
    {Contexts::PermProperty, "Profile", "PermProperty", Kind::Primary},
    {Contexts::PlaygroundId, "ZRCRobot", "PlaygroundId", Kind::Primary},
    {Contexts::PowerupForReward, "Game", "PowerupForReward", Kind::Primary},
    {Contexts::Product, "Profile", "Product", Kind::Primary},
    {Contexts::Task, "Profile", "Task", Kind::Primary},
    {Contexts::TilePlaygroundId, "ZRCRobot", "Tile", Kind::Multi},
    {Contexts::TileIndex, "ZRCRobot", "Tile", Kind::Multi},
    {Contexts::UIAutoshowID, "Profile", "UIAutoshowID", Kind::Primary},
    {Contexts::UIScreen, "Manage", "UIScreen", Kind::Primary},
    {Contexts::UITriggerQueue, "Manage", "UITriggerQueue", Kind::Multi},
    {Contexts::UpgradeTrigger, "Profile", "UpgradeTrigger", Kind::Multi},
};

// Returns null for an unknown name, so the caller asserts on the result before using it.
ecs::IContext* Find(Contexts& contexts, const std::string& name) {
    for (ecs::IContext* c : contexts.allContexts()) {
        if (c->name() == name) return c;
    }
    return nullptr;
}

// Goes through the typed accessors, as each context creates its own entity type. Input and Options
// have no branch and give null; no row of kIndices names them.
ecs::Entity* Create(Contexts& contexts, const std::string& context) {
    if (context == "Game") return contexts.game().CreateEntity();
    if (context == "Liveops") return contexts.liveops().CreateEntity();
    if (context == "Manage") return contexts.manage().CreateEntity();
    if (context == "Profile") return contexts.profile().CreateEntity();
    if (context == "ZRCRobot") return contexts.zRCRobot().CreateEntity();
    return nullptr;
}

// Gives a new entity of `context` a default instance of the component, so that every entity
// made this way carries the same (default) key.
void AddDefault(ecs::IContext& context, ecs::Entity& entity, const std::string& component) {
    const auto& names = context.contextInfo().componentNames;
    // An absent component gives the position one past the last name, which the assertion below
    // turns into a failure before the type list is read.
    const int index = static_cast<int>(std::find(names.begin(), names.end(), component) - names.begin());
    // ASSERT leaves only this helper, not the calling test, and needs the helper to return void.
    ASSERT_LT(index, context.totalComponents()) << component;
    const ecs::TypeInfo& type = *context.contextInfo().componentTypes[index];
    // Adding the component is what brings its key to the index, so the exception for a repeated
    // key comes out of this call.
    entity.AddComponent(index, entity.CreateComponent(index, type));
}

TEST(EntityIndicesTest, EachContextHoldsItsIndicesInTableOrder) {
    Contexts contexts;
    std::map<std::string, std::vector<std::string>> expected;
    for (const IndexRow& row : kIndices) {
        // Appending keeps the table order within each context.
        expected[row.context].push_back(row.name);
    }
    EXPECT_EQ(std::size(kIndices), 26u);
    for (ecs::IContext* c : contexts.allContexts()) {
        SCOPED_TRACE(c->name());
        // operator[] creates an empty list for a context without rows, which is just what Input
        // and Options must return.
        EXPECT_EQ(c->GetEntityIndexNames(), expected[c->name()]);  // input and options: none
    }
}

TEST(EntityIndicesTest, APrimaryIndexRefusesASecondEqualKeyAndAMultiIndexKeepsBoth) {
    int primary = 0;
    for (const IndexRow& row : kIndices) {
        SCOPED_TRACE(row.name);
        // A new root for each row, so that default keys left by earlier rows cannot collide with
        // this one.
        Contexts contexts;
        ecs::IContext* context = Find(contexts, row.context);
        ASSERT_NE(context, nullptr);
        ASSERT_TRUE(context->HasEntityIndex(row.name));
        ecs::Entity* first = Create(contexts, row.context);
        // Both entities exist before a component is added, so only the second AddDefault can cause
        // the refusal.
        ecs::Entity* second = Create(contexts, row.context);
        AddDefault(*context, *first, row.component);
        if (row.kind == Kind::Primary) {
            ++primary;
            EXPECT_THROW(AddDefault(*context, *second, row.component), ecs::EntitasException);
        } else {
            // For a Tile row the component enters both Tile indices at once, so both have to
            // accept the repeated key.
            EXPECT_NO_THROW(AddDefault(*context, *second, row.component));
        }
    }
    // Guards against a row changing kind unnoticed: 26 rows less 6 Multi ones leave 20.
    EXPECT_EQ(primary, 20);
}

}  // namespace
}  // namespace qb
