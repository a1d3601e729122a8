/*
 * Decides whether a requested interstitial may appear and makes sure the requester is answered
 * either way. ShowInterstitial puts a request entity with a callback into the manage context; the
 * reactive system picks it up, checks it against the balance settings, purchase, pauses and
 * counters, and then calls the ad service or answers at once. One entity per configured id holds
 * that id's counters and wait time, fed by the level and rewarded-ad listeners. Initialize has to
 * run before requests are handled, as it creates these entities. The closing functions answer
 * questions about the no-interstitials purchase.
 */
#include "monetization/ads/interstitial_ads.h"

#include "core/values/date_time.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageMatcher.h"
#include "model/manage/services.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "services/service_interfaces.h"

namespace qb {

// Returns at once; onNext waits inside the request entity and runs when Execute answers it, with
// or without an ad. It does not run if the system is torn down while the ad is still up.
bool ShowInterstitial::HandleAction(ManageEntity*, std::function<void()> onNext) {
    ManageEntity* request = contexts().manage().CreateEntity();
    request->AddInterstitialShowIntent(_interstitialId);
    request->AddCallback([onNext = std::move(onNext)] {
        if (onNext) onNext();
    });
    return true;
}

InterstitialAdsSystem::InterstitialAdsSystem(Contexts& contexts)
    : ecs::ReactiveSystem<ManageEntity>(contexts.manage()), _contexts(&contexts) {}

std::unique_ptr<ecs::Collector<ManageEntity>> InterstitialAdsSystem::GetTrigger(ecs::Context<ManageEntity>& context) {
    return context.CreateCollector({ManageMatcher::InterstitialShowIntent().Added()});
}

IInterstitialAdSettings* InterstitialAdsSystem::SettingsOf(const std::string& id) {
    return _adsSettings ? _adsSettings->GetInterstitialAdSettings(id) : nullptr;
}

void InterstitialAdsSystem::Initialize() {
    // A fresh flag per run: an ad callback left over from an earlier run holds a weak pointer to
    // the old one and cannot mistake this run for its own.
    _alive = std::make_shared<bool>(true);
    _adsService = ServicesInstance::Advertisement();
    _adsSettings = CurrentAdsBalansSettings();
    ManageContext& manage = _contexts->manage();
    const DateTime now = DateTime::Now();
    // CanShow blocks only while the stored time is later than now, so this opens the global pause
    // check at once. The session pause below is counted from this call: with 120 seconds, a
    // request at second 119 is refused and one at second 120 passes.
    manage.ReplaceInterstitialGlobalAdWaitUntil(now);
    manage.ReplaceInterstitialPauseFromSessionStartAdWaitUntil(
        now.AddSeconds(_adsSettings ? _adsSettings->InterstitialsPauseFromSessionStartInSeconds() : 0));
    // Only ids listed in the settings get an entity. A request with another id finds none, is
    // refused by CanShow and still gets its callback.
    if (_adsSettings)
        for (const std::string& id : _adsSettings->InterstitialIds()) {
            ManageEntity* e = manage.CreateEntity();
            e->AddAdSettings(id);
            _settingsEntities[id] = e;
        }
    for (auto& [id, e] : _settingsEntities) AdSystemsUtils::UpdateSettings(e, SettingsOf(id));
    _listener = manage.CreateEntity();
    _listener->AddAnyLevelWinIntentListener(static_cast<IAnyLevelWinIntentListener*>(this));
    _listener->AddAnyLevelLostIntentListener(static_cast<IAnyLevelLostIntentListener*>(this));
    _listener->AddAnyLevelStartIntentListener(static_cast<IAnyLevelStartIntentListener*>(this));
    _listener->AddAnyRewardedAdShownListener(static_cast<IAnyRewardedAdShownListener*>(this));
}

InterstitialAdsSystem::~InterstitialAdsSystem() { *_alive = false; }

// The order matters: the pointer is dereferenced only after the context has confirmed that it
// still holds the entity.
bool InterstitialAdsSystem::Live(ManageEntity* e) const {
    return e && _contexts->manage().HasEntity(e) && e->isEnabled();
}

void InterstitialAdsSystem::TearDown() {
    // An ad still up answers later: it finds the system gone and touches nothing of it.
    *_alive = false;
    // The scene's end may have destroyed these entities already.
    if (Live(_listener)) _listener->Destroy();
    _listener = nullptr;
    for (auto& [id, e] : _settingsEntities)
        if (Live(e)) e->Destroy();
    _settingsEntities.clear();
}

void InterstitialAdsSystem::Execute(std::vector<ManageEntity*>& entities) {
    // The service may not have been registered when Initialize ran, so the lookup is repeated
    // until it succeeds.
    if (!_adsService) _adsService = ServicesInstance::Advertisement();
    for (ManageEntity* request : entities) {
        // Id and callback are copied because the request is destroyed at the end of this pass,
        // while the ad may answer much later.
        const std::string id = request->interstitialShowIntent().id;
        IInterstitialAdSettings* settings = SettingsOf(id);
        auto found = _settingsEntities.find(id);
        ManageEntity* entity = found == _settingsEntities.end() ? nullptr : found->second;
        if (entity) AdSystemsUtils::UpdateSettings(entity, settings);
        std::function<void()> callback = request->hasCallback() ? request->callback().callback : nullptr;
        if (CanShow(entity, settings) && _adsService) {
            // The attempt counts whether or not an ad was there to show.
            std::weak_ptr<bool> alive = _alive;
            // The service answers a refusal inside this call, so the callback can run before the
            // request is destroyed below. After a long ad the entity is looked up again by id, not
            // kept as a pointer.
            _adsService->ShowInterstitialAd(id, [this, alive, id, callback](bool) {
                // Closed after the run's systems were torn down: the queue that waited has gone too.
                const std::shared_ptr<bool> live = alive.lock();
                if (!live || !*live) return;
                auto it = _settingsEntities.find(id);
                OnShowAd(it == _settingsEntities.end() ? nullptr : it->second, SettingsOf(id));
                if (callback) callback();
            });
        } else if (callback) {
            callback();
        }
        request->Destroy();
    }
}

// Every condition must hold. The checks on purchase, settings, payer status and level come before
// the time and counter checks, and a missing entity or missing settings refuses before either is
// used.
bool InterstitialAdsSystem::CanShow(ManageEntity* entity, const IInterstitialAdSettings* settings) {
    if (NoInterstitialsExtentions::IsBought()) return false;
    if (!settings || !entity) return false;
    if (!AdSystemsUtils::ShowToPayers(settings) && _contexts->liveops().isPayer()) return false;
    if (!_adsSettings || !_adsSettings->InterstitialsEnabled() || !settings->IsActive()) return false;
    if (!AdSystemsUtils::SkipUntilLevelIsOk(settings)) return false;
    const DateTime now = DateTime::Now();
    ManageContext& manage = _contexts->manage();
    if (manage.hasInterstitialPauseFromSessionStartAdWaitUntil() &&
        manage.interstitialPauseFromSessionStartAdWaitUntil().time > now)
        return false;
    if (manage.hasInterstitialGlobalAdWaitUntil() && manage.interstitialGlobalAdWaitUntil().time > now) return false;
    if (!AdSystemsUtils::PauseIsOk(entity, settings)) return false;
    if (!AdSystemsUtils::SkipUntilWinsIsOk(entity, settings)) return false;
    return AdSystemsUtils::SkipUntilLosesIsOk(entity, settings);
}

// Starts the pauses when the ad answers, not when it opens. With a global pause of 30 seconds and
// PauseInSeconds of 120, an answer at second 100 holds back all interstitials until 130 and sets
// this id's own wait to 220. An id without PauseInSeconds keeps the wait it had.
void InterstitialAdsSystem::OnShowAd(ManageEntity* entity, const IInterstitialAdSettings* settings) {
    if (!Live(entity)) return;
    const DateTime now = DateTime::Now();
    _contexts->manage().ReplaceInterstitialGlobalAdWaitUntil(
        now.AddSeconds(_adsSettings ? _adsSettings->InterstitialsPauseInSeconds() : 0));
    int pause = 0;
    if (entity->hasAdWaitUntil() && settings && settings->TryGetValue(AdSettingsParamsIds::PauseInSeconds, pause))
        entity->ReplaceAdWaitUntil(now.AddSeconds(pause));
    AdSystemsUtils::ResetCounters(*entity);
}

// A win counts for all ids at once, while OnShowAd resets the counters of one id; so ids can stand
// at different counts after the same levels.
void InterstitialAdsSystem::OnAnyLevelWinIntent(ManageEntity*) {
    for (auto& [id, e] : _settingsEntities) AdSystemsUtils::CountWin(*e);
}

void InterstitialAdsSystem::OnAnyLevelLostIntent(ManageEntity*) {
    for (auto& [id, e] : _settingsEntities) AdSystemsUtils::CountLoss(*e);
}

void InterstitialAdsSystem::OnAnyLevelStartIntent(ManageEntity*) {
    for (auto& [id, e] : _settingsEntities) AdSystemsUtils::UpdateSettings(e, SettingsOf(id));
}

void InterstitialAdsSystem::OnAnyRewardedAdShown(ManageEntity*, const std::string&) {
    // With this setting on, a rewarded ad counts as if every configured interstitial had just been
    // shown: the global pause, the waits and the counters start over.
    if (!_adsSettings || !_adsSettings->RewardedResetInterstitialSettings()) return;
    for (auto& [id, e] : _settingsEntities) OnShowAd(e, SettingsOf(id));
}

// ---- the no-interstitials purchase ---------------------------------------------------------

bool NoInterstitialsExtentions::IsBought() {
    // Without a current profile entity the answer is false, the same as an amount of 0.
    ProfileEntity* current = Contexts::sharedInstance().profile().currentEntity();
    return current && current->hasNoInterstitials() && current->noInterstitials().amount > 0;
}

bool NoInterstitialsExtentions::IsInterstitialActive() {
    IAdsBalansSettings* settings = CurrentAdsBalansSettings();
    return settings && settings->InterstitialsEnabled();
}

int NoInterstitialsExtentions::NoInterstitialsMinLevel() {
    IAdsBalansSettings* settings = CurrentAdsBalansSettings();
    return settings ? settings->NoInterstitialsMinLevel() : 0;
}

std::string NoInterstitialsExtentions::NoInterstitialsProductId() {
    IAdsBalansSettings* settings = CurrentAdsBalansSettings();
    return settings ? settings->NoInterstitialsProductId() : std::string();
}

bool NoInterstitialsExtentions::IsActive() {
    Contexts& contexts = Contexts::sharedInstance();
    // Nothing is left to switch off for a payer, with interstitials disabled, or once bought.
    // Unlike CanShow, this ignores whether a single ad's settings allow payers.
    if (contexts.liveops().isPayer() || !IsInterstitialActive() || IsBought()) return false;
    ProfileEntity* current = contexts.profile().currentEntity();
    const int level = current && current->hasPermLevel() ? current->permLevel().value : 0;
    // Strictly greater: with a minimum of 5, level 5 gives false and level 6 true. A profile
    // without a level counts as 0, which fails even a minimum of 0.
    return level > NoInterstitialsMinLevel();
}

}  // namespace qb
