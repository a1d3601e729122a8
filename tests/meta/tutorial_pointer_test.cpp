// The map's pointer system as a trigger-only reactive system: the buildings it collects wait
// until a trigger finds nothing in the way, then the finger's request gets its building in focus.
#include "meta/tutorial/tutorial_pointer.h"

#include <gtest/gtest.h>

#include "model/game/GameContext.h"
#include "model/game/GameEntity.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/manage/ManageMatcher.h"
#include "model/root/Contexts.h"

namespace qb {
namespace {

TEST(TutorialPointerSystemTest, CollectedBuildingsWaitForATriggerWithNothingInTheWay) {
    Contexts contexts;
    std::shared_ptr<TutorialPointerSystem> system = TutorialPointerSystem::Instantiate(contexts);
    EXPECT_EQ(system, TutorialPointerSystem::Instantiate(contexts)) << "one shared instance";
    system->Initialize();
    GameEntity* house = contexts.game().CreateEntity();
    house->AddBuilderObject(PropertyID("House"), nullptr);
    GameEntity* well = contexts.game().CreateEntity();
    well->AddBuilderObject(PropertyID("Well"), nullptr);
    ManageEntity* request = contexts.manage().CreateEntity();
    request->AddTutorialPointerIntent(PropertyID("House"));

    system->Execute();
    EXPECT_FALSE(house->hasFocus()) << "not triggered: the buildings stay collected";
    EXPECT_TRUE(request->isEnabled());

    ManageEntity* dialogue = contexts.manage().CreateEntity();
    dialogue->AddStartDialogueIntent(DialogueID("0-tutorial"));
    EXPECT_FALSE(system->Handle(nullptr)) << "a dialogue is in the way";
    dialogue->Destroy();

    ManageEntity* trigger = contexts.manage().CreateEntity();
    EXPECT_TRUE(system->Handle(trigger));
    EXPECT_EQ(trigger->uITriggerReason().value, "Сработала TutorialPointerSystem True");
    system->Execute();
    EXPECT_TRUE(house->hasFocus());
    EXPECT_FALSE(well->hasFocus());
    EXPECT_FALSE(request->isEnabled()) << "the request is spent";
    EXPECT_FALSE(system->IsTriggered());

    // Torn down, it collects nothing more; the next map starts afresh.
    system->TearDown();
    contexts.game().CreateEntity()->AddBuilderObject(PropertyID("Mill"), nullptr);
    contexts.manage().CreateEntity()->AddTutorialPointerIntent(PropertyID("Mill"));
    system->Handle(nullptr);
    system->Execute();
    EXPECT_EQ(contexts.manage().GetGroup(ManageMatcher::TutorialPointerIntent()).count(), 1) << "no map, no finger";
}

}  // namespace
}  // namespace qb
