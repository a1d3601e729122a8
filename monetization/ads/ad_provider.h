/*
 * Declares the provider interface that callers use, the settings it reads and the mediation
 * classes behind it. MediationAdProvider owns a wrapper for each ad kind and creates them when the
 * SDK has finished initialising. Requests pass down from the provider to a wrapper, and results
 * come back up through MediationUnitEvents, which the provider subscribes to and republishes. A
 * show request also carries its own callbacks, held by the wrapper until the SDK settles the
 * outcome.
 */
#pragma once
// The ad network behind the advertisement service: one provider over the mediation SDK with one
// unit wrapper per ad kind, turning the SDK's callbacks into provider events and into the
// completion callbacks of a show request.
#include <functional>
#include <memory>
#include <string>

#include "core/base/event.h"
#include "model/types/ad_info.h"
#include "model/types/enums.h"

namespace qb {

/// What the provider reads of the service's settings asset.
class IAdsSettings {
public:
    virtual ~IAdsSettings() = default;
    virtual const std::string& MediationKey() const = 0;
    virtual const std::string& MediationRewardedUnitId() const = 0;
    virtual const std::string& MediationInterstitialUnitId() const = 0;
    virtual const std::string& MediationBannerUnitId() const = 0;
    virtual int MaxAttemptToLoad() const = 0;
};

// Results come in two ways: the events tell listeners about any ad of the provider, while the
// callbacks passed to a show call answer that one request.
class IAdvProvider {
public:
    using RewardCallback = std::function<void(const std::string& label, int amount)>;
    virtual ~IAdvProvider() = default;
    // Carries the ad type, the unit id and whether the load succeeded.
    virtual Event<AdType, std::string, bool>& OnAdLoadedEvent() = 0;
    virtual Event<AdType, std::string, bool>& OnAdShowEvent() = 0;
    // The action tells how the showing ended: clicked, watched, or cancelled for a rewarded ad
    // closed without reward or click.
    virtual Event<AdType, std::string, AdAction>& OnAdFinishTimeEvent() = 0;
    virtual Event<AdType, std::string, std::shared_ptr<IAdInfo>>& OnAdRevenuePaidEvent() = 0;
    virtual std::string GetUnitId(AdType type) = 0;
    virtual void HideBanner() = 0;
    // onInit runs after the SDK has initialised and the ads can be loaded; it may be empty.
    virtual void Init(const IAdsSettings& settings, std::function<void()> onInit) = 0;
    virtual bool IsReady(AdType type) = 0;
    virtual void Load(AdType type) = 0;
    virtual void ShowBanner() = 0;
    // For an existing interstitial wrapper, onShow gets false when no ad is ready or the display
    // fails, and true once the ad has been closed.
    virtual void ShowInterstitial(std::function<void(bool)> onShow, const std::string& placement) = 0;
    // One request leads to onReward or onFailed, not both. Failure covers an ad that is not ready,
    // a failed display and closing before the reward.
    virtual void ShowRewardedAd(RewardCallback onReward, std::function<void()> onFailed, const std::string& placement) = 0;
};

// An immutable copy of one SDK revenue record, independent of the SDK's own object.
class MediationAdInfo final : public IAdInfo {
public:
    MediationAdInfo(std::string adFormat, std::string networkName, std::string networkPlacement, std::string placement,
                    double revenue)
        : _AdFormat(std::move(adFormat)),
          _NetworkName(std::move(networkName)),
          _NetworkPlacement(std::move(networkPlacement)),
          _Placement(std::move(placement)),
          _Revenue(revenue) {}
    std::string AdFormat() const override { return _AdFormat; }
    std::string NetworkName() const override { return _NetworkName; }
    std::string NetworkPlacement() const override { return _NetworkPlacement; }
    std::string Placement() const override { return _Placement; }
    // Fixed for every network; Revenue is passed on unconverted.
    std::string Currency() const override { return "USD"; }
    std::string AdPlatform() const override { return "Quillbay Local Mediation"; }
    double Revenue() const override { return _Revenue; }

private:
    std::string _AdFormat, _NetworkName, _NetworkPlacement, _Placement;
    double _Revenue;
};

/// The events both full-screen wrappers raise.
struct MediationUnitEvents {
    Event<AdType, std::string, bool> OnLoaded;
    // Raised after the readiness check has passed and just before the SDK is asked to show.
    Event<AdType, std::string> OnBeforeShow;
    Event<AdType, std::string, bool> OnDisplayed;
    // Raised when the ad is hidden; a failed display raises OnDisplayed with false instead.
    Event<AdType, std::string, AdAction> OnFinish;
    Event<AdType, std::string, std::shared_ptr<IAdInfo>> OnAdRevenuePaid;
};

// Registered SDK callbacks point at this object, so it must not be copied or moved after
// RegisterCallbacks. The provider keeps it behind a unique_ptr for a stable address.
class MediationInterstitialAd : public MediationUnitEvents {
public:
    explicit MediationInterstitialAd(std::string unitId) : _unitId(std::move(unitId)) {}
    ~MediationInterstitialAd();
    const std::string& unitId() const { return _unitId; }
    void RegisterCallbacks();
    bool IsReady() const;
    void Load();
    void Show(std::function<void(bool)> onShow, const std::string& placement);

private:
    std::string _unitId;
    // The pending show request's answer; taken out when it is called, so it is empty between
    // showings.
    std::function<void(bool)> _onShowDelegate;
    // Reset by Show, set by a click and read when the ad is hidden.
    bool _wasClicked = false;
};

// Follows the interstitial's pattern, but a request has two possible callbacks, and the reward may
// come before the ad is closed. The same rule about a fixed address applies.
class MediationRewardedAd : public MediationUnitEvents {
public:
    explicit MediationRewardedAd(std::string unitId) : _unitId(std::move(unitId)) {}
    ~MediationRewardedAd();
    const std::string& unitId() const { return _unitId; }
    void RegisterCallbacks();
    bool IsReady() const;
    void Load();
    void Show(IAdvProvider::RewardCallback onReward, std::function<void()> onFailed, const std::string& placement);

private:
    std::string _unitId;
    // A plain callback of the current request, not an event. It is cleared together with OnFailed,
    // so settling one outcome rules out the other.
    IAdvProvider::RewardCallback OnReward;
    std::function<void()> OnFailed;
    bool _wasClicked = false;
    // Kept apart from OnReward, because that callback is already emptied when the hidden handler
    // needs to know the outcome.
    bool _wasRewarded = false;
};

class MediationBanner {
public:
    explicit MediationBanner(std::string unitId) : _unitId(std::move(unitId)) {}
    ~MediationBanner();
    const std::string& unitId() const { return _unitId; }
    // The provider uses this as the banner's readiness.
    bool isConfigured() const { return !_unitId.empty(); }
    void RegisterCallbacks();
    void Load();
    void Show();
    void Hide();

private:
    std::string _unitId;
    bool _created = false;
};

// Until the SDK has initialised, the wrappers are null: unit ids are empty, IsReady is false and
// Load does nothing.
class MediationAdProvider final : public IAdvProvider {
public:
    ~MediationAdProvider() override;
    Event<AdType, std::string, bool>& OnAdLoadedEvent() override { return _onAdLoadedEvent; }
    Event<AdType, std::string, bool>& OnAdShowEvent() override { return _onAdShowEvent; }
    Event<AdType, std::string, AdAction>& OnAdFinishTimeEvent() override { return _onAdFinishTimeEvent; }
    Event<AdType, std::string, std::shared_ptr<IAdInfo>>& OnAdRevenuePaidEvent() override { return _onAdRevenuePaidEvent; }
    std::string GetUnitId(AdType type) override;
    void HideBanner() override;
    void Init(const IAdsSettings& settings, std::function<void()> onInit) override;
    bool IsReady(AdType type) override;
    void Load(AdType type) override;
    void ShowBanner() override;
    void ShowInterstitial(std::function<void(bool)> onShow, const std::string& placement) override;
    void ShowRewardedAd(RewardCallback onReward, std::function<void()> onFailed, const std::string& placement) override;
    // Already true when onInit runs.
    bool isInitialized() const { return _isInitialized; }

private:
    void Connect(MediationUnitEvents& unit);

    // The events are declared before the wrappers. Members are destroyed in reverse order, so the
    // wrappers, whose handlers refer to these events, go first.
    Event<AdType, std::string, bool> _onAdLoadedEvent;
    Event<AdType, std::string, bool> _onAdShowEvent;
    Event<AdType, std::string, AdAction> _onAdFinishTimeEvent;
    Event<AdType, std::string, std::shared_ptr<IAdInfo>> _onAdRevenuePaidEvent;
    bool _isInitialized = false;
    std::unique_ptr<MediationInterstitialAd> _interstitialAd;
    std::unique_ptr<MediationRewardedAd> _rewardAd;
    std::unique_ptr<MediationBanner> _banner;
    // The SDK's initialised callback may outlive the provider.
    std::shared_ptr<MediationAdProvider*> _self = std::make_shared<MediationAdProvider*>(this);
};

}  // namespace qb
