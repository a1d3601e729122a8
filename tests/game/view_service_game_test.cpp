// The view service in the running game: a game entity that asks for a view by its asset name gets
// a clone of that template under "ViewRoot"; an unknown name is logged by the systems' guard and
// the game goes on; after a scene switch the next view gets a new root.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/game/GameContext.h"
#include "model/game/GameEntity.h"
#include "model/manage/ManageContext.h"
#include "model/root/Contexts.h"
#include "platform/engine/game_object.h"
#include "tests/game/game_run.h"
#include "ui/framework/view_service.h"

namespace qb::testing {
namespace {

class ViewServiceGameTest : public GameDataTest {};

/// The children of the view root named `name`.
int ClonesUnder(engine::Transform* root, const std::string& name) {
    int n = 0;
    for (int i = 0; root && i < root->childCount(); ++i)
        n += root->GetChild(i)->gameObject()->name().rfind(name, 0) == 0 ? 1 : 0;
    return n;
}

TEST_F(ViewServiceGameTest, AnEntityAskingForAViewGetsACloneOfItsTemplateUnderOneRoot) {
    GameRun run(dataDir);
    ASSERT_TRUE(run.PlaysLevel(1));
    ManageContext& manage = Contexts::sharedInstance().manage();
    ASSERT_TRUE(manage.hasViewService());
    auto* views = dynamic_cast<EngineViewService*>(manage.viewService().instance);
    ASSERT_NE(views, nullptr) << "the game loads views through the engine's view service";
    int made = 0;
    views->RegisterTemplate("Sparkle", [&made] {
        ++made;
        engine::GameObject* t = engine::GameObject::Create("Sparkle");
        engine::GameObject::Create("Glint")->transform()->SetParent(t->transform());
        return t;
    });
    GameContext& game = Contexts::sharedInstance().game();
    EXPECT_EQ(engine::GameObject::Find("ViewRoot"), nullptr) << "no root before the first view";

    GameEntity* first = game.CreateEntity();
    first->AddAsset("Sparkle");
    run.engine.Step(2);
    engine::GameObject* root = engine::GameObject::Find("ViewRoot");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(views->root(), root->transform());
    EXPECT_EQ(ClonesUnder(root->transform(), "Sparkle"), 1);
    EXPECT_NE(root->transform()->GetChild(0)->Find("Glint"), nullptr) << "the clone has the template's children";
    EXPECT_FALSE(first->hasView()) << "a template without a view controller links nothing";

    GameEntity* second = game.CreateEntity();
    second->AddAsset("Sparkle");
    run.engine.Step(2);
    EXPECT_EQ(engine::GameObject::Find("ViewRoot"), root) << "later views reuse the root";
    EXPECT_EQ(ClonesUnder(root->transform(), "Sparkle"), 2);
    EXPECT_EQ(made, 1) << "the template is made once";

    // An unknown template: the load fails with its message, the systems' guard logs it.
    std::vector<std::string> errors;
    Log::Sink old = Log::SetSink([&](LogLevel level, std::string_view, std::string_view message) {
        if (level == LogLevel::Error) errors.emplace_back(message);
    });
    GameEntity* unknown = game.CreateEntity();
    unknown->AddAsset("NoSuchView");
    run.engine.Step(2);
    Log::SetSink(old);
    bool named = false;
    for (const std::string& e : errors) named = named || e.find("Resources/NoSuchView not found!") != std::string::npos;
    EXPECT_TRUE(named) << errors.size() << " errors";
    EXPECT_FALSE(unknown->hasView());
    EXPECT_EQ(ClonesUnder(root->transform(), "Sparkle"), 2);

    // The root went with its scene: the next view makes a new one.
    ASSERT_TRUE(run.WinLevel(true));
    ASSERT_TRUE(run.StepUntil([&] { return CoreFieldLevel() == 2 || run.Scene() != "DevoVariz"; }, 1500));
    ASSERT_TRUE(run.StepUntil([&] { return engine::GameObject::Find("ViewRoot") == nullptr; }, 1500))
        << "the root stays while its scene stays";
    GameEntity* later = Contexts::sharedInstance().game().CreateEntity();
    later->AddAsset("Sparkle");
    run.engine.Step(2);
    engine::GameObject* again = engine::GameObject::Find("ViewRoot");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(ClonesUnder(again->transform(), "Sparkle"), 1);
}

}  // namespace
}  // namespace qb::testing
