/*
 * Carries a rewarded ad request from a screen to its answer, using entities as messages. A request
 * is a profile entity; the offline check must run before the serving system, so that without a
 * network the request ends in a dialogue and does not reach the ad service. Serving replaces the
 * request with manage entities that announce the start and then the outcome. Those notices drive
 * the block panel, the placement counters and the requester's callback, and Cleanup removes them,
 * so it has to come after the systems that read them. Apart from this path, one entity per
 * placement holds its counters and the active flag that screens ask for.
 */
#include "monetization/ads/rewarded_ads.h"

#include "app/application/application_service.h"
#include "core/base/log.h"
#include "core/values/date_time.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageMatcher.h"
#include "model/manage/services.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileMatcher.h"
#include "services/service_interfaces.h"
#include "ui/framework/ui_frame.h"

namespace qb {
namespace {

constexpr const char* kTag = "Ads";
constexpr const char* kBlockPanel = "BlockPanel";

}  // namespace

// ---- offline -------------------------------------------------------------------------------

RewardedAdCheckInternetSystem::RewardedAdCheckInternetSystem(Contexts& contexts)
    : ecs::ReactiveSystem<ProfileEntity>(contexts.profile()), _contexts(&contexts) {}

// Needs both components, so a spend intent for anything other than a rewarded ad passes by.
std::unique_ptr<ecs::Collector<ProfileEntity>> RewardedAdCheckInternetSystem::GetTrigger(ecs::Context<ProfileEntity>& context) {
    return context.CreateCollector({ProfileMatcher::AllOf({ProfileMatcher::SpendIntent(), ProfileMatcher::RewardedAd()}).Added()});
}

// When online, or without an application service, the requests are left untouched for the serving
// system.
void RewardedAdCheckInternetSystem::Execute(std::vector<ProfileEntity*>& entities) {
    IApplicationService* app = ServicesInstance::Application();
    if (!app || app->IsNetworkConnected()) return;
    for (ProfileEntity* e : entities) {
        // Copied out because the component goes away with the entity destroyed below.
        std::function<void(bool)> callback = e->spendIntent().callback;
        ManageEntity* dialogue = _contexts->manage().CreateEntity();
        dialogue->AddStartDialogueIntent(DialogueID("no-connection"));
        // The requester gets its false through the dialogue's callback, not during this call.
        dialogue->AddCallback([callback] {
            if (callback) callback(false);
        });
        e->Destroy();
    }
}

// ---- serving the request -------------------------------------------------------------------

SpendRewardedAdSystem::SpendRewardedAdSystem(Contexts& contexts)
    : ecs::ReactiveSystem<ProfileEntity>(contexts.profile()), _contexts(&contexts), _manage(&contexts.manage()) {}

std::unique_ptr<ecs::Collector<ProfileEntity>> SpendRewardedAdSystem::GetTrigger(ecs::Context<ProfileEntity>& context) {
    return context.CreateCollector({ProfileMatcher::AllOf({ProfileMatcher::SpendIntent(), ProfileMatcher::RewardedAd()}).Added()});
}

// Serves at most one ad per batch. With three requests collected together, the first goes to the
// ad service, while the second and third get false at once and post no notice, so neither the
// block panel nor the counters see them.
void SpendRewardedAdSystem::Execute(std::vector<ProfileEntity*>& entities) {
    bool served = false;
    for (ProfileEntity* e : entities) {
        std::function<void(bool)> callback = e->spendIntent().callback;
        const std::string placement = e->rewardedAd().name;
        // The request is done with here: nothing charges it, and it must not reach a save.
        e->Destroy();
        if (served) {
            if (callback) callback(false);
            continue;
        }
        // Set before the service is looked up, so a first request that fails still turns down the
        // rest of the batch.
        served = true;
        ManageEntity* started = _manage->CreateEntity();
        started->AddRewardedAdStarted(placement);
        IAdvertisementService* ads = ServicesInstance::Advertisement();
        // The lambdas below capture the context and not this system, since the ad may answer long
        // after Execute has returned. The context must still exist by then.
        ManageContext* manage = _manage;
        // Posts a notice instead of calling back directly, so the block panel and the callback
        // system learn of the failure in the same way, with or without an ad service.
        auto fail = [manage, placement, callback] {
            ManageEntity* failed = manage->CreateEntity();
            failed->AddRewardedAdFailed(placement);
            failed->AddCallback([callback] {
                if (callback) callback(false);
            });
        };
        if (!ads) {
            Log::Warning(kTag, "no ad service for " + placement);
            fail();
            continue;
        }
        // The success answer's own arguments are ignored; the notice carries the placement that
        // was requested.
        ads->ShowRewardAd(
            placement,
            [manage, placement, callback](const std::string&, int) {
                ManageEntity* shown = manage->CreateEntity();
                shown->AddRewardedAdShown(placement);
                shown->AddCallback([callback] {
                    if (callback) callback(true);
                });
            },
            fail);
    }
}

// Without this the notices would pile up in the context, as nothing else here destroys them.
void SpendRewardedAdSystem::Cleanup() {
    for (const ecs::Matcher* m : {&ManageMatcher::RewardedAdStarted(), &ManageMatcher::RewardedAdShown(),
                                  &ManageMatcher::RewardedAdFailed()})
        for (ManageEntity* e : _manage->GetGroup(*m).GetEntities()) e->Destroy();
}

// ---- the block panel -----------------------------------------------------------------------

BlockWhenRewardAdsSystem::BlockWhenRewardAdsSystem(Contexts& contexts)
    : ecs::ReactiveSystem<ManageEntity>(contexts.manage()), _contexts(&contexts) {}

std::unique_ptr<ecs::Collector<ManageEntity>> BlockWhenRewardAdsSystem::GetTrigger(ecs::Context<ManageEntity>& context) {
    return context.CreateCollector({ManageMatcher::AnyOf({ManageMatcher::RewardedAdStarted(), ManageMatcher::RewardedAdShown(),
                                                          ManageMatcher::RewardedAdFailed()})
                                        .Added()});
}

// The trigger admits three kinds of notice, so whatever is not a start is an outcome and takes the
// panel down.
void BlockWhenRewardAdsSystem::Execute(std::vector<ManageEntity*>& entities) {
    IUIService* ui = ServicesInstance::UI();
    IUIFrame* frame = ui ? ui->ui() : nullptr;
    if (!frame) return;
    for (ManageEntity* e : entities) {
        if (e->hasRewardedAdStarted()) frame->ShowPanel(kBlockPanel);
        else frame->HidePanel(kBlockPanel);
    }
}

// ---- placement rules -----------------------------------------------------------------------

RewardedAdsPropertiesSystem::RewardedAdsPropertiesSystem(Contexts& contexts)
    : ecs::ReactiveSystem<ManageEntity>(contexts.manage()), _contexts(&contexts) {}

// Failed ads are not collected, so they use up no counter and start no pause.
std::unique_ptr<ecs::Collector<ManageEntity>> RewardedAdsPropertiesSystem::GetTrigger(ecs::Context<ManageEntity>& context) {
    return context.CreateCollector({ManageMatcher::RewardedAdShown().Added()});
}

// Creates one entity per rewarded placement, inactive until Refresh works out the real flag.
// Without settings the map stays empty, but the level listeners are still registered.
void RewardedAdsPropertiesSystem::Initialize() {
    _adsSettings = CurrentAdsBalansSettings();
    _adsService = ServicesInstance::Advertisement();
    if (_adsSettings)
        for (const std::string& id : _adsSettings->RewardedIds()) {
            ManageEntity* e = _contexts->manage().CreateEntity();
            e->AddAdSettings(id);
            e->isAdActive(false);
            _settingsEntities[id] = e;
        }
    Refresh();
    _listener = _contexts->manage().CreateEntity();
    _listener->AddAnyLevelStartIntentListener(static_cast<IAnyLevelStartIntentListener*>(this));
    _listener->AddAnyLevelWinIntentListener(static_cast<IAnyLevelWinIntentListener*>(this));
    _listener->AddAnyLevelLostIntentListener(static_cast<IAnyLevelLostIntentListener*>(this));
}

void RewardedAdsPropertiesSystem::TearDown() {
    if (_listener) _listener->Destroy();
    _listener = nullptr;
    for (auto& [id, e] : _settingsEntities) e->Destroy();
    _settingsEntities.clear();
}

// UpdateSettings comes first because CanShow reads the counter components on the same entity.
void RewardedAdsPropertiesSystem::Refresh() {
    for (auto& [id, e] : _settingsEntities) {
        IRewardedAdSettings* settings = _adsSettings ? _adsSettings->GetRewardedAdSettings(id) : nullptr;
        AdSystemsUtils::UpdateSettings(e, settings);
        e->isAdActive(CanShow(e, settings));
    }
}

// The global switch is read from the current settings on each call, not from the pointer kept at
// Initialize.
bool RewardedAdsPropertiesSystem::CanShow(ManageEntity* entity, const IRewardedAdSettings* settings) {
    if (!entity || !settings) return false;
    IAdsBalansSettings* all = CurrentAdsBalansSettings();
    if (!all || !all->RewardedEnabled() || !settings->IsActive()) return false;
    if (!AdSystemsUtils::SkipUntilLevelIsOk(settings)) return false;
    if (!AdSystemsUtils::SkipUntilWinsIsOk(entity, settings)) return false;
    if (!AdSystemsUtils::SkipUntilLosesIsOk(entity, settings)) return false;
    // The cap applies only if the entity has the counter and the settings give a limit; otherwise
    // views per level are unlimited. With a limit of 2, counters 0 and 1 pass and 2 does not,
    // until a level start sets it back to 0.
    int perLevel = 0;
    if (!entity->hasAdSettingsSkipCountALevel() || !settings->TryGetValue(AdSettingsParamsIds::CountALevel, perLevel))
        return true;
    return entity->adSettingsSkipCountALevel().counter < perLevel;
}

// How many views earn one reward: the first-time value while the level's counter is 0, then the
// general value, and 1 if neither is set.
int RewardedAdsPropertiesSystem::GetCountForReward(ManageEntity* entity, const IRewardedAdSettings* settings) {
    int value = 0;
    if (entity && entity->hasAdSettingsSkipCountALevel() && entity->adSettingsSkipCountALevel().counter == 0 && settings &&
        settings->TryGetValue(AdSettingsParamsIds::CountForRewardFirstTimePerLevel, value))
        return value;
    if (settings && settings->TryGetValue(AdSettingsParamsIds::CountForReward, value)) return value;
    return 1;
}

// Books one finished view. With a first-time count of 1 and a general count of 2, the level's
// first view completes a reward at once (1 < 1 fails), the second is stored as 1, and the third
// reaches 2 and resets the counter to 0.
void RewardedAdsPropertiesSystem::OnAdShow(ManageEntity* entity, const IRewardedAdSettings* settings) {
    bool rewardDone = true;
    if (entity->hasAdSettingsCountForReward()) {
        const int views = entity->adSettingsCountForReward().counter + 1;
        if (views < GetCountForReward(entity, settings)) {
            entity->ReplaceAdSettingsCountForReward(views);
            rewardDone = false;
        } else {
            entity->ReplaceAdSettingsCountForReward(0);
        }
    }
    // The pause starts only when a reward is complete, so the views that add up to one reward are
    // not held apart by it.
    int pause = 0;
    if (rewardDone && entity->hasAdWaitUntil() && settings &&
        settings->TryGetValue(AdSettingsParamsIds::PauseInSeconds, pause))
        entity->ReplaceAdWaitUntil(DateTime::Now().AddSeconds(pause));
    if (entity->hasAdSettingsSkipUntilWins()) entity->ReplaceAdSettingsSkipUntilWins(0);
    if (entity->hasAdSettingsSkipUntilLoses()) entity->ReplaceAdSettingsSkipUntilLoses(0);
    // Counts views, not rewards. It must follow the GetCountForReward call above, which takes a
    // counter of 0 to mean the first view of the level.
    if (entity->hasAdSettingsSkipCountALevel())
        entity->ReplaceAdSettingsSkipCountALevel(entity->adSettingsSkipCountALevel().counter + 1);
    Refresh();
}

// Placements without a settings entity are skipped.
void RewardedAdsPropertiesSystem::Execute(std::vector<ManageEntity*>& entities) {
    for (ManageEntity* notice : entities) {
        auto it = _settingsEntities.find(notice->rewardedAdShown().name);
        if (it == _settingsEntities.end()) continue;
        OnAdShow(it->second, _adsSettings ? _adsSettings->GetRewardedAdSettings(it->first) : nullptr);
    }
}

// The refresh reopens placements that had reached their cap in the previous level.
void RewardedAdsPropertiesSystem::OnAnyLevelStartIntent(ManageEntity*) {
    for (auto& [id, e] : _settingsEntities)
        if (e->hasAdSettingsSkipCountALevel()) e->ReplaceAdSettingsSkipCountALevel(0);
    Refresh();
}

// Only counts; the active flag catches up at the next Refresh, on a level start or a shown ad.
void RewardedAdsPropertiesSystem::OnAnyLevelWinIntent(ManageEntity*) {
    for (auto& [id, e] : _settingsEntities) AdSystemsUtils::CountWin(*e);
}

void RewardedAdsPropertiesSystem::OnAnyLevelLostIntent(ManageEntity*) {
    for (auto& [id, e] : _settingsEntities) AdSystemsUtils::CountLoss(*e);
}

// ---- callbacks -----------------------------------------------------------------------------

AdCallbackSystem::AdCallbackSystem(Contexts& contexts) : ecs::ReactiveSystem<ManageEntity>(contexts.manage()) {}

std::unique_ptr<ecs::Collector<ManageEntity>> AdCallbackSystem::GetTrigger(ecs::Context<ManageEntity>& context) {
    return context.CreateCollector(
        {ManageMatcher::AnyOf({ManageMatcher::RewardedAdShown(), ManageMatcher::RewardedAdFailed()}).Added()});
}

// Reads the callback component without checking for it, so whoever posts a shown or failed notice
// must add one.
void AdCallbackSystem::Execute(std::vector<ManageEntity*>& entities) {
    for (ManageEntity* e : entities) {
        // The copy keeps the function alive while it runs, even if the called code destroys the
        // notice.
        std::function<void()> callback = e->callback().callback;
        if (callback) callback();
    }
}

// ---- for screens ---------------------------------------------------------------------------

void RequestRewardedAd(Contexts& contexts, const std::string& placement, std::function<void(bool)> done) {
    // Only posts the request. The answer comes once the systems have run, so done is not called
    // from inside this function.
    ProfileEntity* request = contexts.profile().CreateEntity();
    request->AddRewardedAd(placement);
    request->AddSpendIntent([done = std::move(done)](bool paid) {
        if (done) done(paid);
    });
}

// A placement with no settings entity has no rules to fail and counts as active; that includes any
// asked about before Initialize or after TearDown.
bool RewardedPlacementActive(Contexts& contexts, const std::string& placement) {
    ManageEntity* e = contexts.manage().GetEntityWithAdSettings(placement);
    return !e || e->isAdActive();
}

}  // namespace qb
