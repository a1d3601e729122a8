#pragma once
// The one gate between the game and the ad network: it holds every ad back until the player has
// accepted the consent window once and the consent flow has confirmed at this start, keeps the
// rewarded and interstitial ads loaded while online, shows at most one of each kind at a time and
// turns every ad step into a one-frame notice of the manage context.
#include <array>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "core/time/timer.h"
#include "model/profile/ProfileComponents.h"
#include "monetization/ads/ad_provider.h"
#include "services/service.h"
#include "services/service_interfaces.h"

namespace qb {

class AdvertisementService;

class AdvertisementSettingsSO final : public ServiceSettingsSO<AdvertisementService>, public IAdsSettings {
public:
    /// Missing or mistyped fields keep their defaults (logged); the key and ids are never logged.
    static std::shared_ptr<AdvertisementSettingsSO> FromJson(const nlohmann::json& json);

    bool PrecacheRewarded() const { return _precacheRewarded; }
    bool PrecacheInterstitial() const { return _precacheInterstitial; }
    bool PrecacheBanner() const { return _precacheBanner; }
    const std::string& MediationKey() const override { return _MediationKey; }
    const std::string& MediationRewardedUnitId() const override { return _MediationRewardedUnitId; }
    const std::string& MediationInterstitialUnitId() const override { return _MediationInterstitialUnitId; }
    const std::string& MediationBannerUnitId() const override { return _MediationBannerUnitId; }
    int MaxAttemptToLoad() const override { return _maxAttemptToLoad; }
    /// The maker's web host of the terms-of-use and privacy-policy pages.
    const std::string& WebHost() const { return _webHost; }

    bool _precacheRewarded = true;
    bool _precacheInterstitial = true;
    bool _precacheBanner = false;
    std::string _MediationKey;
    std::string _MediationRewardedUnitId;
    std::string _MediationInterstitialUnitId;
    std::string _MediationBannerUnitId;
    int _maxAttemptToLoad = 0;
    std::string _webHost;
};

class AdvertisementService final : public ServiceT<AdvertisementSettingsSO>,
                                   public IAdvertisementService,
                                   public IAnyProfileReadyListener {
public:
    static constexpr const char* kGdprFlag = "gdpr-accepted";
    static constexpr const char* kConsentWindow = "GDPRWindow";
    /// The map scenes, where the consent window opens.
    static constexpr const char* kMapScenePrefix = "Builder";

    explicit AdvertisementService(Contexts& contexts);
    ~AdvertisementService() override;

    /// Consent is through and the ad network is set up.
    bool IsInitialized() const override { return _provider != nullptr; }
    DateTime GetLastFinishTime(AdType type) override;
    bool IsRewardAdReady() override;
    void ShowRewardAd(const std::string& forPlacement, std::function<void(const std::string&, int)> onReward,
                      std::function<void()> onFailed) override;
    bool IsInterstitialAdReady() override;
    void ShowInterstitialAd(const std::string& forPlacement, std::function<void(bool)> onFinish) override;
    void ShowBannerAd(const std::string& forPlacement) override;
    void HideBannerAd() override;
    void OpenTermsOfUse() override;
    void OpenPrivacyPolicy() override;
    bool NeedShowCMPSettings() override;
    void OpenCMPSettings() override;
    void RestartService() override {}
    void TerminateService() override;

    void OnAnyProfileReady(ProfileEntity* entity) override;

    void StartPrecache();
    void StopPrecache();

    /// Tests: the provider, once consent is through.
    IAdvProvider* provider() const { return _provider.get(); }
    /// The wait between two loading passes, seconds.
    float retryDelay() const { return _timeForRetryLoadAds; }
    /// Whether a loading chain is scheduled.
    bool loadingScheduled() const { return static_cast<bool>(_loadTimer); }

protected:
    void StartServiceImpl() override;

private:
    void ConsentGate();
    void OpenConsentWindowWhenUIStarted();
    void OpenConsentWindowOnMap();
    void OpenConsentWindow();
    void RunConsentManager();
    void Finish();
    void LoadingPass();
    void ScheduleLoading(float delaySeconds);
    void OnNetwork(bool online);
    void NotifyAvailable(AdType type, const std::string& placement, bool result);
    ManageEntity& NoticeOf(const std::string& placement, AdType type);
    void OnAdLoaded(AdType type, const std::string& unitId, bool result);
    void OnAdShow(AdType type, const std::string& unitId, bool result);
    void OnAdFinish(AdType type, const std::string& unitId, AdAction action);
    void OnAdRevenue(AdType type, const std::string& unitId, const std::shared_ptr<IAdInfo>& info);
    void OpenLink(const std::string& path);

    std::unique_ptr<IAdvProvider> _provider;
    std::string _lastPlacement;
    std::array<DateTime, 3> _lastFinishTime{};
    float _timeForRetryLoadAds = 1.f;
    ProfileEntity* _listener = nullptr;
    bool _rewardedActive = false;
    bool _interstitialActive = false;
    std::array<std::optional<bool>, 3> _adsAvailable{};
    std::array<DateTime, 3> _adsAvailChangedStamp{};
    bool _needToAutoPrecache = false;

    // The placement of the ad on screen per type: a refused request meanwhile does not rename it.
    std::array<std::string, 3> _shownPlacement{};
    // One loading chain at a time; its wait grows while loads fail.
    std::shared_ptr<ITimer> _loadTimer;
    IService* _uiLifeCycle = nullptr;
    Event<IService::State>::Token _uiToken = 0;
    Event<std::string>* _sceneReady = nullptr;
    Event<std::string>::Token _sceneToken = 0;
    Event<bool>* _network = nullptr;
    Event<bool>::Token _networkToken = 0;
    std::shared_ptr<AdvertisementService*> _self;
};

}  // namespace qb
