// The start-up trigger and the input lock during window transitions.
#include <gtest/gtest.h>

#include "model/manage/ManageContext.h"
#include "model/manage/ManageMatcher.h"
#include "model/root/Contexts.h"
#include "ui/triggers/ui_spare_systems.h"

namespace qb {
namespace {

TEST(UIEmitterInitSystemTest, RaisesOneTriggerUnlessADialogueStartIsPending) {
    Contexts contexts;
    // The system needs no frame: Initialize alone raises the trigger, so a temporary object is
    // enough.
    UIEmitterInitSystem(contexts).Initialize();
    auto triggers = contexts.manage().GetGroup(ManageMatcher::UITrigger()).GetEntities();
    ASSERT_EQ(triggers.size(), 1u);
    EXPECT_EQ((*triggers.begin())->uITriggerReason().value, "Инициализация систем");

    Contexts dialogue;
    // A fresh set of contexts keeps the first trigger out of the count. The intent must exist
    // before Initialize, which is when the system looks for it.
    dialogue.manage().CreateEntity()->AddStartDialogueIntent(DialogueID("intro"));
    UIEmitterInitSystem(dialogue).Initialize();
    EXPECT_EQ(dialogue.manage().GetGroup(ManageMatcher::UITrigger()).count(), 0);
}

TEST(UIBlockUserInputSystemTest, HoldsOneLockWhileTheUILockIsSetAndReleasesItAtTheEndAndAtTearDown) {
    Contexts contexts;
    ManageContext& manage = contexts.manage();
    UIBlockUserInputSystem system(contexts);
    system.Activate();  // as a systems list does when the system joins it
    // Counts entities that carry both lock requests at once, so camera and UI must be locked by
    // the same entity.
    auto locks = [&] { return manage.GetGroup(ManageMatcher::AllOf({ManageMatcher::LockRequestCamera(), ManageMatcher::LockRequestUI()})).count(); };

    manage.isUILock(true);
    system.Execute();
    EXPECT_EQ(locks(), 1);
    system.Execute();
    EXPECT_EQ(locks(), 1) << "one lock however long the transition";
    manage.isUILock(false);
    system.Execute();
    EXPECT_EQ(locks(), 0);
    // The system also forgets its entity on release, so the next transition makes a new lock
    // instead of reusing a dead one.
    EXPECT_EQ(system.lock(), nullptr);

    manage.isUILock(true);
    system.Execute();
    ASSERT_NE(system.lock(), nullptr);
    // The UI lock flag is still set here: tearing down has to release the lock without waiting for
    // the transition to end.
    system.TearDown();
    EXPECT_EQ(locks(), 0);
}

}  // namespace
}  // namespace qb
