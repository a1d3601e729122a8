/*
 * Takes ads from consent to display. Start-up waits for the profile, then for an accepted consent
 * window if the flag is not yet set, then for the consent manager, and only after that does Finish
 * create the provider. From then on a timer chain requests missing ads, show calls go through the
 * provider, and its events come back as components on manage entities. Callbacks that can outlive
 * the service hold a weak pointer to _self and give up when it is gone or nulled. The show methods
 * may be called at any time, since without a provider they refuse or do nothing.
 */
#include "monetization/ads/advertisement_service.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "analytics/consent/user_consent_manager.h"
#include "app/application/application_service.h"
#include "core/base/log.h"
#include "core/time/time_service.h"
#include "core_game/popups/consent_window.h"
#include "model/manage/ManageComponentsLookup.h"
#include "model/manage/services.h"
#include "model/profile/profile_flags.h"
#include "model/root/Contexts.h"
#include "platform/engine/engine.h"
#include "platform/sdk/ad_mediation.h"
#include "ui/framework/ui_frame.h"

namespace qb {
namespace {

constexpr const char* kTag = "Ads";

// Turns an ad type into a slot of the three-element arrays. The clamp keeps a value outside the
// enum inside them: -1 lands in slot 0 and 5 in slot 2.
int Index(AdType type) { return std::clamp(static_cast<int>(type), 0, 2); }

template <class T>
void Read(const nlohmann::json& json, const char* key, T& into) {
    if (!json.contains(key)) return;
    try {
        into = json.at(key).get<T>();
    } catch (const std::exception&) {
        Log::Error(kTag, std::string("advertisement settings: \"") + key + "\" has the wrong type; the default stays");
    }
}

}  // namespace

// Never returns null. Input that is not an object yields the member defaults: rewarded and
// interstitial precaching on, banner precaching off, empty key, ids and host.
std::shared_ptr<AdvertisementSettingsSO> AdvertisementSettingsSO::FromJson(const nlohmann::json& json) {
    auto s = std::make_shared<AdvertisementSettingsSO>();
    if (!json.is_object()) {
        Log::Error(kTag, "advertisement settings are not an object; no ads will load");
        return s;
    }
    Read(json, "_precacheRewarded", s->_precacheRewarded);
    Read(json, "_precacheInterstitial", s->_precacheInterstitial);
    Read(json, "_precacheBanner", s->_precacheBanner);
    Read(json, "_MediationKey", s->_MediationKey);
    Read(json, "_MediationRewardedUnitId", s->_MediationRewardedUnitId);
    Read(json, "_MediationInterstitialUnitId", s->_MediationInterstitialUnitId);
    Read(json, "_MediationBannerUnitId", s->_MediationBannerUnitId);
    Read(json, "_maxAttemptToLoad", s->_maxAttemptToLoad);
    Read(json, "_webHost", s->_webHost);
    if (s->_MediationKey.empty()) Log::Warning(kTag, "advertisement settings hold no mediation key");
    return s;
}

AdvertisementService::AdvertisementService(Contexts& contexts)
    : ServiceT<AdvertisementSettingsSO>(contexts), _self(std::make_shared<AdvertisementService*>(this)) {}

// The pointer is nulled before anything is unhooked, so a callback that fires during the teardown
// already sees a null service and returns.
AdvertisementService::~AdvertisementService() {
    *_self = nullptr;
    TerminateService();
}

// Can run twice, as it does when an explicit call is followed by the destructor: each source is
// set to null once it is unsubscribed, and the second run skips it.
void AdvertisementService::TerminateService() {
    if (_uiLifeCycle) _uiLifeCycle->OnStateChanged().Unsubscribe(_uiToken);
    _uiLifeCycle = nullptr;
    if (_sceneReady) _sceneReady->Unsubscribe(_sceneToken);
    _sceneReady = nullptr;
    if (_network) _network->Unsubscribe(_networkToken);
    _network = nullptr;
    if (_loadTimer)
        if (ITimeService* time = ServicesInstance::Time()) time->RemoveTimer(_loadTimer);
    _loadTimer.reset();
    _needToAutoPrecache = false;
}

void AdvertisementService::StartServiceImpl() {
    // The stand-in SDK answers on the main thread already (through the main-thread queue).
    // The service counts as started at once, so that start-up never waits for the player's
    // answer; the ads themselves stay off until consent is through (IsInitialized).
    ProfileContext& profile = _contexts->profile();
    if (profile.isProfileReady()) {
        ConsentGate();
        return;
    }
    // The profile is not there yet, so an entity of its context carries the listener until
    // OnAnyProfileReady destroys it.
    _listener = profile.CreateEntity();
    _listener->AddAnyProfileReadyListener(this);
}

void AdvertisementService::OnAnyProfileReady(ProfileEntity*) {
    if (!_listener) return;
    // The member is cleared before Destroy and ConsentGate run, so a repeated notice stops at the
    // check above and the gate is not entered a second time.
    ProfileEntity* listener = std::exchange(_listener, nullptr);
    listener->Destroy();
    ConsentGate();
}

// The stored flag only spares the player the game's own window. The consent manager runs on both
// paths, because its answer is needed again at this start before ads can be set up.
void AdvertisementService::ConsentGate() {
    if (ProfileFlags::IsSet(_contexts->profile(), ProfileFlags::GdprAccepted())) {
        RunConsentManager();
        return;
    }
    OpenConsentWindowWhenUIStarted();
}

void AdvertisementService::OpenConsentWindowWhenUIStarted() {
    IUIService* ui = ServicesInstance::UI();
    // IUIService does not offer the life-cycle state itself, hence the cross-cast to IService. A
    // UI without that interface, or no UI at all, counts as having nothing to wait for; a missing
    // UI is then reported in OpenConsentWindow.
    IService* life = ui ? dynamic_cast<IService*>(ui) : nullptr;
    if (!life || life->state() == State::Started) {
        OpenConsentWindowOnMap();
        return;
    }
    _uiLifeCycle = life;
    std::weak_ptr<AdvertisementService*> self = _self;
    _uiToken = life->OnStateChanged().Subscribe([self](State s) {
        auto locked = self.lock();
        AdvertisementService* service = locked ? *locked : nullptr;
        // Other states are passed over and the subscription stays. Once Started arrives it is
        // removed and _uiLifeCycle cleared, so the window is requested once and TerminateService
        // has nothing left to unsubscribe.
        if (!service || s != State::Started || !service->_uiLifeCycle) return;
        service->_uiLifeCycle->OnStateChanged().Unsubscribe(service->_uiToken);
        service->_uiLifeCycle = nullptr;
        service->OpenConsentWindowOnMap();
    });
}

void AdvertisementService::OpenConsentWindowOnMap() {
    // A new player goes straight into the first levels: the question waits for the map, so that
    // no level start is held behind it. Outside any scene (tools) it opens at once.
    IApplicationService* app = ServicesInstance::Application();
    const std::string scene = app ? app->CurrentScene() : std::string();
    // rfind with position 0 tests only the start of the name: "Builder2" matches, "OldBuilder"
    // does not.
    if (scene.empty() || scene.rfind(kMapScenePrefix, 0) == 0) {
        OpenConsentWindow();
        return;
    }
    // app cannot be null here: without it the scene name is empty and the branch above has
    // returned.
    _sceneReady = &app->sceneReady();
    std::weak_ptr<AdvertisementService*> self = _self;
    _sceneToken = _sceneReady->Subscribe([self](std::string name) {
        auto locked = self.lock();
        AdvertisementService* service = locked ? *locked : nullptr;
        // Scenes without the map prefix leave the subscription in place, so the wait can span
        // several levels.
        if (!service || !service->_sceneReady || name.rfind(kMapScenePrefix, 0) != 0) return;
        service->_sceneReady->Unsubscribe(service->_sceneToken);
        service->_sceneReady = nullptr;
        service->OpenConsentWindow();
    });
}

void AdvertisementService::OpenConsentWindow() {
    IUIService* ui = ServicesInstance::UI();
    IUIFrame* frame = ui ? ui->ui() : nullptr;
    if (!frame) {
        Log::Error(kTag, "no UI frame for the consent window; ads stay off");
        return;
    }
    auto props = std::make_shared<UIGDPRProperties>();
    std::weak_ptr<AdvertisementService*> self = _self;
    // Accepting is the only place in this class that stores the flag. If the window goes away
    // without it, neither the consent manager nor the provider starts in this run, and the next
    // start asks again.
    props->OnAccept = [self] {
        auto locked = self.lock();
        AdvertisementService* service = locked ? *locked : nullptr;
        if (!service) return;
        ProfileFlags::SetOnce(service->_contexts->profile(), ProfileFlags::GdprAccepted());
        service->RunConsentManager();
    };
    if (!frame->OpenWindow(kConsentWindow, props)) Log::Error(kTag, "the consent window did not open; ads stay off");
}

void AdvertisementService::RunConsentManager() {
    std::weak_ptr<AdvertisementService*> self = _self;
    UserConsentManager::Instance().HandleGdpr([self] {
        auto locked = self.lock();
        AdvertisementService* service = locked ? *locked : nullptr;
        if (!service) return;
        // What the consent form ended with, not the game window's accept: after an error or
        // without consent the ads are limited to non-personalised ones.
        const bool personalised = UserConsentManager::Instance().PersonalisedAdsAllowed();
        if (!personalised) Log::Info(kTag, "no consent for personalised ads: limited ads only");
        // The consent value reaches the SDK before Finish creates and initialises the provider, so
        // the first ad requests are already made under it. Keep this order.
        sdk::AdMediation::SetHasUserConsent(personalised);
        service->Finish();
    });
}

void AdvertisementService::Finish() {
    if (_provider) return;  // the consent flow confirmed twice
    const DateTime now = DateTime::Now();
    // Every type starts with the set-up time as its last finish, so a caller measuring the time
    // since the last ad counts from here and not from an empty date.
    _lastFinishTime.fill(now);
    auto provider = std::make_unique<MediationAdProvider>();
    _provider = std::move(provider);
    // The events are hooked up before Init, so nothing raised during initialisation is missed.
    // These lambdas take this directly because the provider belongs to the service.
    _provider->OnAdLoadedEvent().Subscribe([this](AdType t, std::string id, bool r) { OnAdLoaded(t, id, r); });
    _provider->OnAdShowEvent().Subscribe([this](AdType t, std::string id, bool r) { OnAdShow(t, id, r); });
    _provider->OnAdFinishTimeEvent().Subscribe([this](AdType t, std::string id, AdAction a) { OnAdFinish(t, id, a); });
    _provider->OnAdRevenuePaidEvent().Subscribe(
        [this](AdType t, std::string id, std::shared_ptr<IAdInfo> info) { OnAdRevenue(t, id, info); });
    // Static, so that the reference handed to Init stays valid after this method returns. It
    // stands for empty ids and key when the service was given no settings.
    static const AdvertisementSettingsSO kNoSettings;
    std::weak_ptr<AdvertisementService*> self = _self;
    _provider->Init(_settings ? *_settings : kNoSettings, [self] {
        auto locked = self.lock();
        if (AdvertisementService* service = locked ? *locked : nullptr) service->LoadingPass();
    });
    IApplicationService* app = ServicesInstance::Application();
    if (app) {
        // The flag schedules nothing by itself; it lets LoadingPass continue the chain. Starting
        // offline leaves it false until OnNetwork reports a connection. Without an application
        // service nobody would report one, so the network is taken as present.
        if (app->IsNetworkConnected()) _needToAutoPrecache = true;
        _network = &app->onNetworkStateChanged();
        _networkToken = _network->Subscribe([this](bool online) { OnNetwork(online); });
    } else {
        _needToAutoPrecache = true;
    }
}

void AdvertisementService::LoadingPass() {
    // The timer must be dropped first: ScheduleLoading returns early while one is held, so the
    // chain would end after a single pass.
    _loadTimer.reset();
    if (!_provider) return;
    // The slots are read through Index, so their order here has to match the numeric values of
    // AdType. With the default settings and a rewarded ad ready, a pass requests just the
    // interstitial and the next pass follows 1 second later.
    const bool precache[3] = {_settings ? _settings->PrecacheInterstitial() : false,
                              _settings ? _settings->PrecacheRewarded() : false,
                              _settings ? _settings->PrecacheBanner() : false};
    for (AdType type : {AdType::Banner, AdType::Rewarded, AdType::Interstitial})
        if (precache[Index(type)] && !_provider->IsReady(type)) _provider->Load(type);
    // While online every missing ad is asked for again each period, filled or not.
    if (_needToAutoPrecache) ScheduleLoading(_timeForRetryLoadAds);
}

void AdvertisementService::ScheduleLoading(float delaySeconds) {
    // A chain already waiting goes on; network flaps never start a second one.
    if (_loadTimer) return;
    ITimeService* time = ServicesInstance::Time();
    if (!time) return;
    std::weak_ptr<AdvertisementService*> self = _self;
    _loadTimer = time->StartTimer(TimeSpan::FromSeconds(delaySeconds), [self] {
        auto locked = self.lock();
        if (AdvertisementService* service = locked ? *locked : nullptr) service->LoadingPass();
    });
}

void AdvertisementService::OnNetwork(bool online) {
    if (online)
        StartPrecache();
    else
        StopPrecache();
}

void AdvertisementService::StartPrecache() {
    _needToAutoPrecache = true;
    ScheduleLoading(_timeForRetryLoadAds);
}

// A timer already waiting is not cancelled. It runs one more pass, which finds the flag false and
// does not reschedule. If the network returns before that, the same timer carries the chain on.
void AdvertisementService::StopPrecache() { _needToAutoPrecache = false; }

DateTime AdvertisementService::GetLastFinishTime(AdType type) { return _lastFinishTime[Index(type)]; }

bool AdvertisementService::IsRewardAdReady() { return !_rewardedActive && _provider && _provider->IsReady(AdType::Rewarded); }

bool AdvertisementService::IsInterstitialAdReady() {
    return !_interstitialActive && _provider && _provider->IsReady(AdType::Interstitial);
}

// A refusal calls onFailed before this method returns, so callers must be ready for an answer
// inside the call. Both callbacks may be empty.
void AdvertisementService::ShowRewardAd(const std::string& forPlacement, std::function<void(const std::string&, int)> onReward,
                                        std::function<void()> onFailed) {
    _lastPlacement = forPlacement;
    if (!_provider || _rewardedActive) {
        if (onFailed) onFailed();
        return;
    }
    if (!_provider->IsReady(AdType::Rewarded)) {
        NotifyAvailable(AdType::Rewarded, forPlacement, false);
        if (onFailed) onFailed();
        return;
    }
    // Set before the provider is called, so that an answer arriving within ShowRewardedAd clears
    // it and is not overwritten afterwards.
    _rewardedActive = true;
    _shownPlacement[Index(AdType::Rewarded)] = forPlacement;
    NotifyAvailable(AdType::Rewarded, forPlacement, true);
    std::weak_ptr<AdvertisementService*> self = _self;
    auto clear = [self] {
        auto locked = self.lock();
        if (AdvertisementService* service = locked ? *locked : nullptr) service->_rewardedActive = false;
    };
    _provider->ShowRewardedAd(
        [clear, onReward](const std::string& label, int amount) {
            // Cleared before the caller's callback, which may therefore ask for the next rewarded
            // ad at once without being refused. The callback runs even if the service has gone
            // meanwhile.
            clear();
            if (onReward) onReward(label, amount);
        },
        [clear, onFailed] {
            clear();
            if (onFailed) onFailed();
        },
        forPlacement);
}

// Follows the same steps as ShowRewardAd, with one callback for both outcomes: false covers the
// refusals here, otherwise the provider's own result is passed on.
void AdvertisementService::ShowInterstitialAd(const std::string& forPlacement, std::function<void(bool)> onFinish) {
    _lastPlacement = forPlacement;
    if (!_provider || _interstitialActive) {
        if (onFinish) onFinish(false);
        return;
    }
    if (!_provider->IsReady(AdType::Interstitial)) {
        NotifyAvailable(AdType::Interstitial, forPlacement, false);
        if (onFinish) onFinish(false);
        return;
    }
    _interstitialActive = true;
    _shownPlacement[Index(AdType::Interstitial)] = forPlacement;
    NotifyAvailable(AdType::Interstitial, forPlacement, true);
    std::weak_ptr<AdvertisementService*> self = _self;
    _provider->ShowInterstitial(
        [self, onFinish](bool shown) {
            auto locked = self.lock();
            if (AdvertisementService* service = locked ? *locked : nullptr) service->_interstitialActive = false;
            if (onFinish) onFinish(shown);
        },
        forPlacement);
}

// Banners have no active flag and no readiness check. The placement is recorded first, so that
// OnAdShow can name it if the provider reports back during ShowBanner.
void AdvertisementService::ShowBannerAd(const std::string& forPlacement) {
    _lastPlacement = forPlacement;
    _shownPlacement[Index(AdType::Banner)] = forPlacement;
    if (_provider) _provider->ShowBanner();
}

void AdvertisementService::HideBannerAd() {
    if (_provider) _provider->HideBanner();
}

void AdvertisementService::NotifyAvailable(AdType type, const std::string& placement, bool result) {
    const int i = Index(type);
    const DateTime now = DateTime::Now();
    // Drops a repeat of the same answer within 10 seconds, counted per type and not per placement.
    // After false at second 0, another false at second 4 is dropped, true at second 4 goes
    // through, and false at second 10 is reported again. A dropped repeat does not move the stamp.
    if (_adsAvailable[i] && *_adsAvailable[i] == result && now - TimeSpan::FromSeconds(10) < _adsAvailChangedStamp[i])
        return;
    _adsAvailable[i] = result;
    _adsAvailChangedStamp[i] = now;
    NoticeOf(placement, type).ReplaceAdStateAvailable(result);
}

// Looks the entity up by placement, so the steps of one ad gather on one entity for as long as it
// exists.
ManageEntity& AdvertisementService::NoticeOf(const std::string& placement, AdType type) {
    ManageContext& manage = _contexts->manage();
    ManageEntity* e = manage.GetEntityWithAdInfo(placement);
    if (!e) e = manage.CreateEntity();
    e->ReplaceAdInfo(placement, type);
    return *e;
}

// Keyed by ad unit, not by placement: a load is requested before anyone has named the placement it
// will serve.
void AdvertisementService::OnAdLoaded(AdType type, const std::string& unitId, bool result) {
    ManageContext& manage = _contexts->manage();
    ManageEntity* e = manage.GetEntityWithAdUnitStateLoaded(unitId);
    if (!e) e = manage.CreateEntity();
    e->ReplaceAdUnitStateLoaded(unitId, type, result);
}

// The provider names only the ad unit, so the placement comes from _shownPlacement, which the show
// methods fill before they call the provider.
void AdvertisementService::OnAdShow(AdType type, const std::string&, bool result) {
    NoticeOf(_shownPlacement[Index(type)], type).ReplaceAdStateStarted(result);
}

void AdvertisementService::OnAdFinish(AdType type, const std::string&, AdAction action) {
    // Stamped before the notice, so whoever reacts to the finished state already reads the new
    // time from GetLastFinishTime.
    _lastFinishTime[Index(type)] = DateTime::Now();
    NoticeOf(_shownPlacement[Index(type)], type).ReplaceAdStateFinished(action);
}

void AdvertisementService::OnAdRevenue(AdType type, const std::string& unitId, const std::shared_ptr<IAdInfo>& info) {
    ManageContext& manage = _contexts->manage();
    // One entity per ad unit: a second payment for the same unit replaces the first while that
    // entity still exists.
    ManageEntity* e = manage.GetEntityWithAdRevenue(unitId);
    if (!e) e = manage.CreateEntity();
    e->ReplaceAdRevenue(unitId, type, info);
}

// Host and path are joined as they are. The paths passed in begin with a slash, so the configured
// host should not end with one.
void AdvertisementService::OpenLink(const std::string& path) {
    const std::string host = _settings ? _settings->WebHost() : std::string();
    if (host.empty()) {
        Log::Error(kTag, "no web host in the advertisement settings; the page " + path + " cannot open");
        return;
    }
    if (engine::Engine* engine = engine::Engine::Current())
        engine->OpenURL(host + path);
    else
        Log::Info(kTag, "link " + host + path);
}

void AdvertisementService::OpenTermsOfUse() { OpenLink("/terms-of-use.html"); }
void AdvertisementService::OpenPrivacyPolicy() { OpenLink("/privacy-policy.html"); }
bool AdvertisementService::NeedShowCMPSettings() { return UserConsentManager::Instance().NeedShowCMPButton(); }
void AdvertisementService::OpenCMPSettings() {
    UserConsentManager::Instance().ShowCMPFromSettings([](bool shown) {
        // The player may have changed the choice in the form, so the SDK gets the new value. If
        // the form was not shown, the earlier value stands.
        if (shown) sdk::AdMediation::SetHasUserConsent(UserConsentManager::Instance().PersonalisedAdsAllowed());
    });
}

}  // namespace qb
