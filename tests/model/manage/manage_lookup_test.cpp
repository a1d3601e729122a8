// The manage context's component table, unique accessors and their errors.
#include <gtest/gtest.h>

#include "tests/model/lookup_table.h"

#include <string>

#include "model/manage/ManageComponentsLookup.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/manage/ManageMatcher.h"
#include "foundation/ecs/errors.h"

namespace qb {
namespace {

using qb::model_tests::ComponentRow;

// Pins the numbering of the manage components and the behaviour of the unique ones. The table
// pairs each index with a short name and a class name, and a shared helper compares it with
// ManageComponentsLookup; compile-time checks then cover the places where the sort order is easy
// to get wrong. The other tests use a bare ManageContext, where a unique component lives on one
// entity: Set refuses to add a second, Replace keeps the first, and clearing a flag destroys its
// entity.
const ComponentRow kManageComponents[] = {
    {0, "AdActive", "AdActiveComponent"},
    {1, "AdInfo", "AdInfoComponent"},
    {2, "AdRevenue", "AdRevenueComponent"},
    {3, "AdSettings", "AdSettingsComponent"},
    {4, "AdSettingsCountForReward", "AdSettingsCountForReward"},
    {5, "AdSettingsSkipCountALevel", "AdSettingsSkipCountALevel"},
    {6, "AdSettingsSkipUntilLoses", "AdSettingsSkipUntilLoses"},
    {7, "AdSettingsSkipUntilWins", "AdSettingsSkipUntilWins"},
    {8, "AdStateAvailable", "AdStateAvailableComponent"},
    {9, "AdStateFinished", "AdStateFinishedComponent"},
    {10, "AdStateStarted", "AdStateStartedComponent"},
    {11, "AdUnitStateLoaded", "AdUnitStateLoadedComponent"},
    {12, "AdvertisementService", "AdvertisementServiceComponent"},
    {13, "AdWaitUntil", "AdWaitUntilComponent"},
    {14, "AnalyticsService", "AnalyticsServiceComponent"},
    {15, "AnyAdUnitStateLoadedListener", "AnyAdUnitStateLoadedListenerComponent"},
    {16, "AnyAdWaitUntilListener", "AnyAdWaitUntilListenerComponent"},
    {17, "AnyBoughtListener", "AnyBoughtListenerComponent"},
    {18, "AnyCVarListener", "AnyCVarListenerComponent"},
    {19, "AnyFxReadyOriginListener", "AnyFxReadyOriginListenerComponent"},
    {20, "AnyFxRewardOriginListener", "AnyFxRewardOriginListenerComponent"},
    {21, "AnyFxSpendOriginListener", "AnyFxSpendOriginListenerComponent"},
    {22, "AnyLevelLostIntentListener", "AnyLevelLostIntentListenerComponent"},
    {23, "AnyLevelStartIntentListener", "AnyLevelStartIntentListenerComponent"},
    {24, "AnyLevelWinIntentListener", "AnyLevelWinIntentListenerComponent"},
    {25, "AnyNextLevelIntentListener", "AnyNextLevelIntentListenerComponent"},
    {26, "AnyNextMetaSceneIntentListener", "AnyNextMetaSceneIntentListenerComponent"},
    {27, "AnyPiggyFillIntentListener", "AnyPiggyFillIntentListenerComponent"},
    {28, "AnyRewardedAdShownListener", "AnyRewardedAdShownListenerComponent"},
    {29, "AnyServicesStartedListener", "AnyServicesStartedListenerComponent"},
    {30, "AnyStartDialogueIntentListener", "AnyStartDialogueIntentListenerComponent"},
    {31, "AnyUITriggerListener", "AnyUITriggerListenerComponent"},
    {32, "ApplicationService", "ApplicationServiceComponent"},
    {33, "AudioService", "AudioServiceComponent"},
    {34, "Bought", "BoughtComponent"},
    {35, "BoughtListener", "BoughtListenerComponent"},
    {36, "BoughtOverride", "BoughtOverrideComponent"},
    {37, "Callback", "CallbackComponent"},
    {38, "CameraService", "CameraServiceComponent"},
    {39, "CleanupCallback", "CleanupCallbackComponent"},
    {40, "CVar", "CVarComponent"},
    {41, "CVarListener", "CVarListenerComponent"},
    {42, "FirebaseService", "FirebaseServiceComponent"},
    {43, "FxGoodsItem", "FxGoodsItemComponent"},
    {44, "FxGoodsItemEffect", "FxGoodsItemEffectComponent"},
    {45, "FxGoodsItemOwner", "FxGoodsItemOwnerComponent"},
    {46, "FxOrigin", "FxOriginComponent"},
    {47, "FxReadyOrigin", "FxReadyOriginComponent"},
    {48, "FxRewardOrigin", "FxRewardOriginComponent"},
    {49, "FxSpendOrigin", "FxSpendOriginComponent"},
    {50, "InputService", "InputServiceComponent"},
    {51, "InterstitialAd", "InterstitialAdComponent"},
    {52, "InterstitialGlobalAdWaitUntil", "InterstitialGlobalAdWaitUntilComponent"},
    {53, "InterstitialPauseFromSessionStartAdWaitUntil", "InterstitialPauseFromSessionStartAdWaitUntilComponent"},
    {54, "InterstitialShowIntent", "InterstitialShowIntent"},
    {55, "IOService", "IOServiceComponent"},
    {56, "Key", "KeyComponent"},
    {57, "Level", "LevelComponent"},
    {58, "LevelLostIntent", "LevelLostIntent"},
    {59, "LevelPack", "LevelPackComponent"},
    {60, "LevelStartIntent", "LevelStartIntent"},
    {61, "LevelTry", "LevelTryComponent"},
    {62, "LevelWinIntent", "LevelWinIntent"},
    {63, "LockRequestCamera", "LockRequestCameraComponent"},
    {64, "LockRequestUI", "LockRequestUIComponent"},
    {65, "ManageAnyStarsListener", "ManageAnyStarsListenerComponent"},
    {66, "ManageStarsListener", "ManageStarsListenerComponent"},
    {67, "NextLevelIntent", "NextLevelIntent"},
    {68, "NextMetaSceneIntent", "NextMetaSceneIntent"},
    {69, "Notification", "NotificationComponent"},
    {70, "NotificationHandle", "NotificationHandleComponent"},
    {71, "NotificationService", "NotificationServiceComponent"},
    {72, "PiggyFillIntent", "PiggyFillIntent"},
    {73, "Property", "PropertyComponent"},
    {74, "Remcfg", "RemcfgComponent"},
    {75, "ResourcesDelivered", "ResourcesDeliveredComponent"},
    {76, "RewardedAd", "RewardedAdComponent"},
    {77, "RewardedAdFailed", "RewardedAdFailed"},
    {78, "RewardedAdShown", "RewardedAdShownComponent"},
    {79, "RewardedAdStarted", "RewardedAdStarted"},
    {80, "Service", "ServiceComponent"},
    {81, "ServicesStarted", "ServicesStartedComponent"},
    {82, "ServiceState", "ServiceStateComponent"},
    {83, "ServiceStateListener", "ServiceStateListenerComponent"},
    {84, "SettingsService", "SettingsServiceComponent"},
    {85, "SkipSystem", "SkipSystemComponent"},
    {86, "Stars", "StarsComponent"},
    {87, "StartDialogueIntent", "StartDialogueIntentComponent"},
    {88, "TimeService", "TimeServiceComponent"},
    {89, "Transform", "TransformComponent"},
    {90, "Translation", "TranslationComponent"},
    {91, "TutorialPointerIntent", "TutorialPointerIntent"},
    {92, "UIAnim", "UIAnimComponent"},
    {93, "UIAnimListener", "UIAnimListenerComponent"},
    {94, "UIAnimRemovedListener", "UIAnimRemovedListenerComponent"},
    {95, "UIBackButton", "UIBackButtonComponent"},
    {96, "UILock", "UILockComponent"},
    {97, "UIScreen", "UIScreenComponent"},
    {98, "UIService", "UIServiceComponent"},
    {99, "UITriggerAction", "UITriggerActionComponent"},
    {100, "UITrigger", "UITriggerComponent"},
    {101, "UITriggerQueue", "UITriggerQueueComponent"},
    {102, "UITriggerQueueEmpty", "UITriggerQueueEmptyComponent"},
    {103, "UITriggerQueueEmptyKeepAliveOneFrame", "UITriggerQueueEmptyKeepAliveOneFrameComponent"},
    {104, "UITriggerReason", "UITriggerReasonComponent"},
    {105, "UITriggerScene", "UITriggerSceneComponent"},
    {106, "UIVisible", "UIVisibleComponent"},
    {107, "UIVisibleListener", "UIVisibleListenerComponent"},
    {108, "UIVisibleRemovedListener", "UIVisibleRemovedListenerComponent"},
    {109, "UsePowerupIntent", "UsePowerupIntent"},
    {110, "VibrationService", "VibrationServiceComponent"},
    {111, "ViewService", "ViewServiceComponent"},
    {112, "WaitUntil", "WaitUntilComponent"},
};

TEST(ManageLookupTest, EveryIndexNamesTheComponentOfTheTable) {
    // 113 is the number of components, one more than the last index, 112. A component added in the
    // middle shifts all later rows: a new class between CVar at 40 and CVarListener at 41 would
    // move the listener to 42.
    qb::model_tests::ExpectComponentTable<ManageComponentsLookup>(113, kManageComponents);
}

// Order goes by the full class name with case ignored, not by the short name. The pairs below are
// those where the two ways of sorting, or a case-sensitive sort, would give a different result.
TEST(ManageLookupTest, ConstantsFollowTheCaseInsensitiveClassOrder) {
    // With case ignored, the second letters a, l and v give camera, cleanup, cvar. A
    // case-sensitive sort would put CVar first, since capital V comes before small a. As
    // static_asserts, a wrong index stops the build before a test can run.
    static_assert(ManageComponentsLookup::CameraService == 38);
    static_assert(ManageComponentsLookup::CleanupCallback == 39);
    static_assert(ManageComponentsLookup::CVar == 40);
    // Both names agree up to the eighth letter once case is ignored; then the s of Started comes
    // before the t of State. A case-sensitive sort would swap the two, as capital S precedes small
    // s.
    static_assert(ManageComponentsLookup::ServicesStarted == 81);
    static_assert(ManageComponentsLookup::ServiceState == 82);
    // The class suffix decides here: in UITriggerActionComponent the A meets the C of
    // UITriggerComponent and wins. Sorted by short name, UITrigger would come first as the prefix
    // of the other.
    static_assert(ManageComponentsLookup::UITriggerAction == 99);
    static_assert(ManageComponentsLookup::UITrigger == 100);
    // Sorted under M with its full prefix, between LockRequestUI at 64 and ManageStarsListener at
    // 66, and not among the other Any listeners at 15 to 31.
    static_assert(ManageComponentsLookup::ManageAnyStarsListener == 65);
    // The last row, so this value moves whenever a component is added or removed anywhere before
    // it.
    static_assert(ManageComponentsLookup::WaitUntil == 112);
    // The printed form uses the short name from the table, not the class name UITriggerComponent.
    EXPECT_EQ(ManageMatcher::UITrigger().ToString(), "AllOf(UITrigger)");
}

TEST(ManageContextTest, StartsEmptyWithoutServices) {
    ManageContext manage;
    EXPECT_EQ(manage.count(), 0);
    // Components with a value are queried through has, bare flags through is; both answer false on
    // an empty context.
    EXPECT_FALSE(manage.hasTimeService());
    EXPECT_FALSE(manage.isServicesStarted());
}

TEST(ManageContextTest, SetOfAPresentUniqueNamesTheComponentAndTheContext) {
    ManageContext manage;
    // Null counts as a value here. The second Set fails because the holder entity exists, whatever
    // it holds.
    manage.SetTimeService(nullptr);
    try {
        manage.SetTimeService(nullptr);
        // Reached only if Set did not throw. FAIL ends the whole test, so the second component
        // below is then not tried.
        FAIL() << "expected the framework's error";
    } catch (const ecs::EntitasException& e) {
        // The first line uses the short name, the second the context name and the class name, so a
        // mix-up of the three shows in this text.
        EXPECT_EQ(e.message(), "Could not set TimeService!\nManage already has an entity with TimeServiceComponent!");
        // The hint is kept apart from the message and names both ways out: the entity accessor to
        // check first, and the Replace call.
        EXPECT_EQ(e.hint(),
                  "You should check if the context already has a timeServiceEntity before setting it or use "
                  "context.ReplaceTimeService().");
    }
    try {
        // The same rule for a component that holds a date instead of a pointer. The first Set must
        // succeed; the second throws even though the value is equal.
        manage.SetInterstitialGlobalAdWaitUntil(DateTime::MinValue);
        manage.SetInterstitialGlobalAdWaitUntil(DateTime::MinValue);
        FAIL() << "expected the framework's error";
    } catch (const ecs::EntitasException& e) {
        EXPECT_EQ(e.message(), "Could not set InterstitialGlobalAdWaitUntil!\nManage already has an entity with "
                               "InterstitialGlobalAdWaitUntilComponent!");
    }
}

TEST(ManageContextTest, ReplaceOfAUniqueKeepsOneEntity) {
    ManageContext manage;
    // With no holder yet, Replace creates one, so callers need not check for it first.
    manage.ReplaceTimeService(nullptr);
    ManageEntity* first = manage.timeServiceEntity();
    ASSERT_NE(first, nullptr);
    // Kept as a number, because a destroyed entity may come back from the pool at the same
    // address; only the index would then reveal the change.
    const int creation = first->creationIndex();
    manage.ReplaceTimeService(nullptr);
    // Services are registered on this entity, so a Replace that made a new one would drop the
    // other components it carries.
    EXPECT_EQ(manage.timeServiceEntity(), first);
    EXPECT_EQ(manage.timeServiceEntity()->creationIndex(), creation);
    EXPECT_EQ(manage.count(), 1);
}

TEST(ManageContextTest, UniqueFlagsMakeOneEntityAndClearingDestroysItWhole) {
    ManageContext manage;
    manage.isServicesStarted(true);
    // Raising a flag that is already up does nothing, unlike Set on a component with a value,
    // which throws.
    manage.isServicesStarted(true);
    EXPECT_EQ(manage.GetGroup(ManageMatcher::ServicesStarted()).count(), 1);

    manage.isLevelStartIntent(true);
    ManageEntity* intent = manage.levelStartIntentEntity();
    // These go on the same entity as the flag, so they share its lifetime.
    intent->AddLevel(4);
    intent->AddLevelPack("Levels");
    intent->AddSkipSystem({});
    // Clearing the flag destroys the entity and not just the flag, so the pointer in intent must
    // not be used from here on.
    manage.isLevelStartIntent(false);
    EXPECT_EQ(manage.levelStartIntentEntity(), nullptr);
    // AnyOf matches an entity with even one of the three, so a single leftover component would
    // make the count non-zero.
    EXPECT_EQ(manage.GetGroup(ManageMatcher::AnyOf({ManageMatcher::Level(), ManageMatcher::LevelPack(),
                                                    ManageMatcher::SkipSystem()}))
                  .count(),
              0);
}

}  // namespace
}  // namespace qb
