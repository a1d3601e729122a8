/*
 * Prepares the profile at start-up and puts together the ordered system groups for profile,
 * liveops and management. ProfileSystemsInit settles the first-start flag, then fills in missing
 * goods, play time and map scene, then adds the settings systems. The groups take most of their
 * systems from SystemSlots by slot, so the order of the AddSlot and Emplace calls is the order in
 * which systems stand in a group.
 */
#include "app/systems/profile_systems.h"

#include "app/language/language.h"
#include "app/media/audio_service.h"
#include "app/media/vibration_service.h"
#include "app/settings/settings_service.h"
#include "app/systems/system_slots.h"
#include "core/values/date_time.h"
#include "model/liveops/LiveopsContext.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "model/root/ContextsExtensions.h"

namespace qb {
namespace {

void AddSlot(ecs::Systems& feature, SystemSlot slot, Contexts& contexts, const Services& services) {
    feature.Add(SystemSlots::Make(slot, contexts, services));
}

}  // namespace

// A current map scene is the sign of an earlier start. A new profile has neither scene nor flag,
// so NotAFirstStart becomes false; ProfileInitSystem then sets a scene. If that scene is present
// at the next Initialize, the flag entity is created and NotAFirstStart becomes true.
void FirstStartSystem::Initialize() {
    ProfileContext& profile = _contexts->profile();
    const FlagID flag("not-first-start");
    // The flag is looked up first, so repeated starts do not add a second flag entity.
    if (profile.hasCurrentMetaScene() && !GetEntityWithFlag(profile, flag)) profile.CreateEntity()->AddFlag(flag);
    profile.isNotAFirstStart(GetEntityWithFlag(profile, flag) != nullptr);
}

// Fills in only what the profile lacks, so amounts already present are left as they are.
void ProfileInitSystem::Initialize() {
    ProfileContext& profile = _contexts->profile();
    // Stays null when there are no global settings or no profile section; the starting amounts
    // below are then 0.
    IGlobalProfileSettings* settings = nullptr;
    if (GlobalSettingsSO* global = TryGlobalSettings()) settings = global->Get<IGlobalProfileSettings>("ProfileSettings");

    // Must come before currentEntity(), whose result is used below without a null check.
    profile.isCurrent(true);
    ProfileEntity* current = profile.currentEntity();
    if (!current->hasStars()) current->AddStars(settings ? settings->startStars() : 0);
    if (!current->hasCoins()) current->AddCoins(settings ? settings->startCoins() : 0);
    // Stars and coins go straight onto the current entity, but diamonds start at 0 there and the
    // starting amount is put on a separate entity flagged as a reward. The current entity has the
    // component from now on, so a later Initialize creates no second reward.
    if (!current->hasDiamonds()) {
        current->AddDiamonds(0);
        ProfileEntity* reward = profile.CreateEntity();
        reward->AddRewardSource("Initital");
        reward->isReward(true);
        reward->AddDiamonds(settings ? settings->startDiamonds() : 0);
    }
    // Same split as for diamonds: with the default startHearts of 5, the current entity gets 0 and
    // the reward entity 5. Without settings a reward entity is still created, holding 0.
    if (!current->hasHearts()) {
        current->AddHearts(0);
        ProfileEntity* reward = profile.CreateEntity();
        reward->AddRewardSource("Initital");
        reward->isReward(true);
        reward->AddHearts(settings ? settings->startHearts() : 0);
    }
    // Counting starts from an empty span stamped with the present UTC time.
    if (!current->hasPlayTime()) current->AddPlayTime(TimeSpan(), DateTime::UtcNow(), PlayTimeComponent::CounterHash());
    if (!profile.hasCurrentMetaScene()) {
        // The first name in scenesList wins: ["Builder-Map_01", "Builder-Map_02"] gives
        // "Builder-Map_01". Without builder settings, or with an empty list, kDefaultMetaScene
        // stays.
        std::string scene = kDefaultMetaScene;
        if (GlobalSettingsSO* global = TryGlobalSettings())
            if (auto* builder = global->Get<IBuilderSettings>("BuilderSettings"))
                if (!builder->buildingsData().scenesList.empty()) scene = builder->buildingsData().scenesList.front();
        profile.SetCurrentMetaScene(scene);
    }
}

SettingsFeature::SettingsFeature(Contexts& contexts) {
    Emplace<AudioSettingsSystem>(contexts);
    Emplace<VibrationSettingsSystem>();
    Emplace<LanguageSettingsSystem>(contexts);
}

// FirstStartSystem has to stand before ProfileInitSystem. The latter sets a map scene, which would
// make a first start look like a later one.
ProfileSystemsInit::ProfileSystemsInit(Contexts& contexts) {
    Emplace<FirstStartSystem>(contexts);
    Emplace<ProfileInitSystem>(contexts);
    Emplace<SettingsFeature>(contexts);
}

void ProfileInitFinishSystem::Initialize() { _contexts->profile().CreateEntity()->isProfileReady(true); }

ProfileSystems::ProfileSystems(Contexts& c, const Services& s) {
    AddSlot(*this, SystemSlot::LevelAbortRecoverySystem, c, s);
    AddSlot(*this, SystemSlot::LevelLostSystem, c, s);
    AddSlot(*this, SystemSlot::TaskProcessingFeature, c, s);
    // Stands after level recovery, lost levels and task processing, and ahead of all the slots
    // below, so ProfileReady is announced between the two.
    Emplace<ProfileInitFinishSystem>(c);
    // The list order is the system order; a new slot belongs at the place where it should run, not
    // simply at the end.
    for (SystemSlot slot : {SystemSlot::CleanUpLevelsInDaySystem, SystemSlot::BattlePassExtraHeartsSystem,
                            SystemSlot::HeartsRegenerateSystem, SystemSlot::AvgStreakSystem, SystemSlot::WinStreakSystem,
                            SystemSlot::CompetitionCollectorSystem, SystemSlot::MoneyboxProgressiveSystem,
                            SystemSlot::CountTodaysLevelsSystem, SystemSlot::RewardSystem, SystemSlot::ImmortalitySystem,
                            SystemSlot::RewardedAdCheckInternetSystem, SystemSlot::SpendRewardedAdSystem, SystemSlot::SpendSystem,
                            SystemSlot::RewardFxSystem, SystemSlot::SpendFxSystem, SystemSlot::AnalyticsFeature,
                            SystemSlot::BlockWhenRewardAdsSystem, SystemSlot::InterstitialAdsSystem,
                            SystemSlot::RewardedAdsPropertiesSystem, SystemSlot::CompetitionFeature, SystemSlot::MoneyboxSystem,
                            SystemSlot::OfferChainSystem, SystemSlot::UIPreloadSystem, SystemSlot::AdCallbackSystem,
                            SystemSlot::CleanupPolicySystem})
        AddSlot(*this, slot, c, s);
}

LiveopsFeature::LiveopsFeature(Contexts& c, const Services& s) : _contexts(&c) {
    AddSlot(*this, SystemSlot::PlaytimeSystem, c, s);
    AddSlot(*this, SystemSlot::RMFPurchaseSystem, c, s);
    AddSlot(*this, SystemSlot::RMFMetricsSystem, c, s);
}

// The flag is set before the base class initialises the group, so the systems in it can already
// find it in their own Initialize.
void LiveopsFeature::Initialize() {
    _contexts->liveops().isAnalytics(true);
    SystemGroup::Initialize();
}

// Made up of slots alone; as in ProfileSystems, moving an entry in the list moves its system in
// the group.
ManageFeature::ManageFeature(Contexts& c, const Services& s) {
    for (SystemSlot slot : {SystemSlot::DialogStartSystem, SystemSlot::BeforeLevelFeature, SystemSlot::NextLevelSystem,
                            SystemSlot::UITriggerFeature, SystemSlot::TemporaryOfferSystem, SystemSlot::OfferSelectionSystem,
                            SystemSlot::OffersAutoshowSystem, SystemSlot::BoughtOverrideSystem, SystemSlot::BoughtSystem,
                            SystemSlot::NotificationSystem, SystemSlot::FxCleanupSystem})
        AddSlot(*this, slot, c, s);
}

}  // namespace qb
