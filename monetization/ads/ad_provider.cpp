/*
 * Runs the ad kinds over the mediation SDK. A load or show request goes from MediationAdProvider
 * to the wrapper of its kind, and the full-screen wrappers pass it on to the SDK. The answer
 * returns through lambdas registered with the SDK, which raise the wrapper's events and settle the
 * callbacks given with the show request; Connect relays wrapper events to the provider's own. Init
 * has to come first, because the wrappers are created only once the SDK reports that it is
 * initialised. The lambdas hold raw pointers, so each wrapper's destructor clears the callbacks of
 * its kind.
 */
#include "monetization/ads/ad_provider.h"

#include "core/base/log.h"
#include "platform/sdk/ad_mediation.h"
#include "services/service.h"

namespace qb {
namespace {

using Sdk = sdk::AdMediation;

// Copies the SDK's record into a shared object, so an event handler can keep it after the
// callback's reference has gone.
std::shared_ptr<IAdInfo> InfoOf(const Sdk::AdInfo& info) {
    return std::make_shared<MediationAdInfo>(info.adFormat, info.networkName, info.networkPlacement, info.placement,
                                             info.revenue);
}

}  // namespace

// Interstitial

MediationInterstitialAd::~MediationInterstitialAd() { Sdk::ClearCallbacks(Sdk::Kind::Interstitial); }

// The lambdas ignore the unit id the SDK passes in and report _unitId instead. They capture this,
// so the wrapper must stay at its address until its destructor clears them.
void MediationInterstitialAd::RegisterCallbacks() {
    Sdk::Callbacks cb;
    cb.loaded = [this](const std::string&) { OnLoaded.Invoke(AdType::Interstitial, _unitId, true); };
    cb.loadFailed = [this](const std::string&, int) { OnLoaded.Invoke(AdType::Interstitial, _unitId, false); };
    cb.displayed = [this](const std::string&) { OnDisplayed.Invoke(AdType::Interstitial, _unitId, true); };
    cb.displayFailed = [this](const std::string&, int) {
        OnDisplayed.Invoke(AdType::Interstitial, _unitId, false);
        // The member is emptied before the call, so a request is answered once and a new Show made
        // from inside done keeps the delegate it stores.
        if (auto done = std::exchange(_onShowDelegate, nullptr)) done(false);
    };
    cb.clicked = [this](const std::string&) { _wasClicked = true; };
    cb.hidden = [this](const std::string&) {
        // The action is settled before done runs, since a Show started from done resets
        // _wasClicked. A click followed by closing gives Clicked, closing alone gives Watched.
        OnFinish.Invoke(AdType::Interstitial, _unitId, _wasClicked ? AdAction::Clicked : AdAction::Watched);
        // Success is reported when the ad closes, not when it appears, so the caller can resume
        // the game from here.
        if (auto done = std::exchange(_onShowDelegate, nullptr)) done(true);
    };
    cb.revenuePaid = [this](const std::string&, const Sdk::AdInfo& info) {
        OnAdRevenuePaid.Invoke(AdType::Interstitial, _unitId, InfoOf(info));
    };
    Sdk::SetCallbacks(Sdk::Kind::Interstitial, std::move(cb));
}

bool MediationInterstitialAd::IsReady() const { return !_unitId.empty() && Sdk::IsReady(_unitId); }

void MediationInterstitialAd::Load() {
    // An ad that is already ready is not requested again, so such a call brings no new OnLoaded.
    if (!IsReady() && !_unitId.empty()) Sdk::Load(Sdk::Kind::Interstitial, _unitId);
}

void MediationInterstitialAd::Show(std::function<void(bool)> onShow, const std::string& placement) {
    // A request that can't be served is answered at once with false and raises no event.
    if (!IsReady()) {
        if (onShow) onShow(false);
        return;
    }
    _wasClicked = false;
    OnBeforeShow.Invoke(AdType::Interstitial, _unitId);
    // Stored before the SDK is asked, so that a callback arriving during Sdk::Show already finds
    // it.
    _onShowDelegate = std::move(onShow);
    Sdk::Show(Sdk::Kind::Interstitial, _unitId, placement);
}

// Rewarded

MediationRewardedAd::~MediationRewardedAd() { Sdk::ClearCallbacks(Sdk::Kind::Rewarded); }

void MediationRewardedAd::RegisterCallbacks() {
    Sdk::Callbacks cb;
    cb.loaded = [this](const std::string&) { OnLoaded.Invoke(AdType::Rewarded, _unitId, true); };
    cb.loadFailed = [this](const std::string&, int) { OnLoaded.Invoke(AdType::Rewarded, _unitId, false); };
    cb.displayed = [this](const std::string&) { OnDisplayed.Invoke(AdType::Rewarded, _unitId, true); };
    cb.displayFailed = [this](const std::string&, int) {
        // Both callbacks leave their members before failed runs. It may start another Show, and
        // clearing afterwards would wipe the pair that call had just stored.
        auto failed = std::exchange(OnFailed, nullptr);
        OnReward = nullptr;
        if (failed) failed();
        OnDisplayed.Invoke(AdType::Rewarded, _unitId, false);
    };
    cb.clicked = [this](const std::string&) { _wasClicked = true; };
    cb.rewardReceived = [this](const std::string&, const std::string& label, int amount) {
        // Remembered until the ad is hidden, where it decides between success and failure.
        _wasRewarded = true;
        auto reward = std::exchange(OnReward, nullptr);
        // The reward is paid here, without waiting for the ad to close. Dropping OnFailed first
        // keeps the later hidden callback from reporting a failure as well.
        OnFailed = nullptr;
        if (reward) reward(label, amount);
    };
    cb.hidden = [this](const std::string&) {
        Log::Info("MediationRewardedAd",
                  std::string("Ad was hidden and ") + (_wasRewarded ? "player was rewarded" : "player end ad before end"));
        auto failed = std::exchange(OnFailed, nullptr);
        OnReward = nullptr;
        // Closing without a reward counts as failure, even when the player clicked the ad.
        if (!_wasRewarded && failed) failed();
        // A click outranks the reward: clicked and rewarded gives Clicked, rewarded alone gives
        // Watched, neither gives Cancel.
        OnFinish.Invoke(AdType::Rewarded, _unitId,
                        _wasClicked ? AdAction::Clicked : (_wasRewarded ? AdAction::Watched : AdAction::Cancel));
    };
    cb.revenuePaid = [this](const std::string&, const Sdk::AdInfo& info) {
        OnAdRevenuePaid.Invoke(AdType::Rewarded, _unitId, InfoOf(info));
    };
    Sdk::SetCallbacks(Sdk::Kind::Rewarded, std::move(cb));
}

bool MediationRewardedAd::IsReady() const { return !_unitId.empty() && Sdk::IsReady(_unitId); }

void MediationRewardedAd::Load() {
    // Unlike the interstitial, this asks the SDK even when an ad is ready.
    if (!_unitId.empty()) Sdk::Load(Sdk::Kind::Rewarded, _unitId);
}

void MediationRewardedAd::Show(IAdvProvider::RewardCallback onReward, std::function<void()> onFailed,
                               const std::string& placement) {
    if (!IsReady()) {
        if (onFailed) onFailed();
        return;
    }
    OnReward = std::move(onReward);
    OnFailed = std::move(onFailed);
    // Both flags describe one showing; a leftover _wasRewarded would make an ad closed early look
    // rewarded.
    _wasClicked = false;
    _wasRewarded = false;
    OnBeforeShow.Invoke(AdType::Rewarded, _unitId);
    Sdk::Show(Sdk::Kind::Rewarded, _unitId, placement);
}

// Banner: the desktop has no banner slot; the calls keep their guards.

MediationBanner::~MediationBanner() { Sdk::ClearCallbacks(Sdk::Kind::Banner); }
void MediationBanner::RegisterCallbacks() { Sdk::SetCallbacks(Sdk::Kind::Banner, {}); }
void MediationBanner::Load() {
    if (_unitId.empty()) return;
    _created = true;
}
void MediationBanner::Show() {}
void MediationBanner::Hide() {}

// Provider

MediationAdProvider::~MediationAdProvider() { *_self = nullptr; }

// Relays a full-screen wrapper's events to the provider's. The show event comes from OnBeforeShow
// with a constant true, so it says that a show was requested, not that the ad became visible.
void MediationAdProvider::Connect(MediationUnitEvents& unit) {
    unit.OnLoaded.Subscribe([this](AdType t, std::string id, bool r) { _onAdLoadedEvent.Invoke(t, id, r); });
    unit.OnBeforeShow.Subscribe([this](AdType t, std::string id) { _onAdShowEvent.Invoke(t, id, true); });
    unit.OnFinish.Subscribe([this](AdType t, std::string id, AdAction a) { _onAdFinishTimeEvent.Invoke(t, id, a); });
    unit.OnAdRevenuePaid.Subscribe(
        [this](AdType t, std::string id, std::shared_ptr<IAdInfo> info) { _onAdRevenuePaidEvent.Invoke(t, id, info); });
}

void MediationAdProvider::Init(const IAdsSettings& settings, std::function<void()> onInit) {
    const std::string name = ShortClassName(typeid(*this));
    Log::Info("Ads", name + ".Init");
    // The destructor nulls the pointer behind _self and then releases it, so the late callback
    // finds either an expired weak_ptr or null and leaves.
    std::weak_ptr<MediationAdProvider*> self = _self;
    Sdk::SetIsAgeRestrictedUser(false);
    // The unit ids and the name are captured by value, because the callback may run after settings
    // is gone.
    Sdk::Initialize(settings.MediationKey(),
                    [self, name, inter = settings.MediationInterstitialUnitId(), rewarded = settings.MediationRewardedUnitId(),
                     banner = settings.MediationBannerUnitId(), onInit = std::move(onInit)] {
                        auto locked = self.lock();
                        MediationAdProvider* p = locked ? *locked : nullptr;
                        // A repeated callback stops here; otherwise it would replace the wrappers,
                        // drop their pending requests and call onInit again.
                        if (!p || p->_isInitialized) return;
                        p->_isInitialized = true;
                        Log::Info("Ads", name + ".OnSdkInitializedEvent");
                        p->_interstitialAd = std::make_unique<MediationInterstitialAd>(inter);
                        p->_rewardAd = std::make_unique<MediationRewardedAd>(rewarded);
                        p->_banner = std::make_unique<MediationBanner>(banner);
                        // Events are connected before the SDK callbacks are registered, so the
                        // first SDK answer already reaches the provider's listeners. The banner
                        // raises no unit events and needs no connection.
                        p->Connect(*p->_interstitialAd);
                        p->Connect(*p->_rewardAd);
                        p->_interstitialAd->RegisterCallbacks();
                        p->_rewardAd->RegisterCallbacks();
                        p->_banner->RegisterCallbacks();
                        // Comes last so that onInit can load ads straight away.
                        if (onInit) onInit();
                    });
}

// Gives an empty string until the wrappers exist, the same as for a unit configured without an id.
std::string MediationAdProvider::GetUnitId(AdType type) {
    switch (type) {
        case AdType::Interstitial: return _interstitialAd ? _interstitialAd->unitId() : std::string();
        case AdType::Rewarded: return _rewardAd ? _rewardAd->unitId() : std::string();
        case AdType::Banner: return _banner ? _banner->unitId() : std::string();
    }
    return {};
}

bool MediationAdProvider::IsReady(AdType type) {
    switch (type) {
        case AdType::Interstitial: return _interstitialAd && _interstitialAd->IsReady();
        case AdType::Rewarded: return _rewardAd && _rewardAd->IsReady();
        // A banner counts as ready once it has a unit id; neither the SDK nor an earlier Load is
        // consulted.
        case AdType::Banner: return _banner && _banner->isConfigured();
    }
    return false;
}

// Ignored before initialisation. For the full-screen kinds the result arrives later through
// OnAdLoadedEvent; a banner load raises no event.
void MediationAdProvider::Load(AdType type) {
    switch (type) {
        case AdType::Interstitial:
            if (_interstitialAd) _interstitialAd->Load();
            break;
        case AdType::Rewarded:
            if (_rewardAd) _rewardAd->Load();
            break;
        case AdType::Banner:
            if (_banner) _banner->Load();
            break;
    }
}

void MediationAdProvider::ShowBanner() {
    if (_banner) _banner->Show();
}

void MediationAdProvider::HideBanner() {
    if (_banner) _banner->Hide();
}

void MediationAdProvider::ShowInterstitial(std::function<void(bool)> onShow, const std::string& placement) {
    if (_interstitialAd)
        _interstitialAd->Show(std::move(onShow), placement);
}

void MediationAdProvider::ShowRewardedAd(RewardCallback onReward, std::function<void()> onFailed,
                                         const std::string& placement) {
    if (_rewardAd) _rewardAd->Show(std::move(onReward), std::move(onFailed), placement);
}

}  // namespace qb
