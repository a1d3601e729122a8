#pragma once
// The service interfaces the frame itself only stores and hands on. Each is the type of its
// manage holder's `instance`; the features that need more of a service extend it in their own
// library. Application, settings, audio, vibration and remote configuration have headers of
// their own.
#include <any>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/base/event.h"
#include "core/ids/product_id.h"
#include "core/values/date_time.h"
#include "core/values/vec.h"
#include "model/types/analytics_service.h"
#include "model/types/enums.h"
#include "model/types/forward.h"
#include "foundation/ecs/entity.h"
#include "services/input_element.h"

namespace qb {

class IUIFrame;  // the UI framework's root (ui/)

/// Loads the scene view linked to a game entity.
class IViewService {
public:
    virtual ~IViewService() = default;
    /// The view controller of the asset for this entity; null when the asset is unknown.
    virtual std::shared_ptr<IViewController> LoadAsset(GameEntity* entity, const std::string& assetName) = 0;
};

/// The game's own input (camera gestures, board taps).
class IInputService {
public:
    virtual ~IInputService() = default;
    virtual bool enabled() const = 0;
    virtual void enabled(bool value) = 0;
    /// Reads this frame's pointer into gesture elements.
    virtual void Update() {}
    /// The one queue, whatever the player; null when the service keeps none.
    virtual std::deque<InputElement>* GetQueue(int playerId) {
        (void)playerId;
        return nullptr;
    }
};

/// Told by the camera service when the main camera's orthographic size changed.
class ICameraZoomListener {
public:
    virtual ~ICameraZoomListener() = default;
    virtual void OnZoom() = 0;
};

/// The main camera: size, position, eased moves, and conversions between world, viewport and
/// UI space.
class ICameraService {
public:
    virtual ~ICameraService() = default;
    /// Half the visible height in world units.
    virtual float OrthoSize() = 0;
    /// Stops a running size animation first.
    virtual void OrthoSize(float value) = 0;
    virtual Vec3 Position() = 0;
    /// Stops a running position animation first.
    virtual void Position(const Vec3& value) = 0;
    /// Eases in and out (quartic) to the size; onComplete may be empty.
    virtual void AnimateTo(float orthoSize, float duration, std::function<void()> onComplete) = 0;
    virtual void AnimateTo(const Vec3& position, float duration, std::function<void()> onComplete) = 0;
    /// x and y in 0..1 across the screen.
    virtual Vec3 WorldToViewportPoint(const Vec3& world) = 0;
    virtual Vec3 ViewportToWorldPoint(const Vec3& viewport) = 0;
    virtual Vec3 WorldToUI(const Vec3& world) = 0;
    virtual Vec3 UIToWorld(const Vec3& ui) = 0;
};

/// One entity's saved components, as the stores hold them.
using EntityRecord = std::vector<std::shared_ptr<ecs::IComponent>>;
using EntityRecords = std::vector<EntityRecord>;

/// The file service of the two stores ("profile", "liveops") in the persistent data folder.
class IIOService {
public:
    virtual ~IIOService() = default;
    virtual bool IsFile(const std::string& store) = 0;
    virtual void Delete(const std::string& store) = 0;
    /// Never fails: a store that cannot be read is empty.
    virtual EntityRecords Load(const std::string& store) = 0;
    virtual void Save(const EntityRecords& records, const std::string& store) = 0;
    /// Waits until the saves handed over so far are on disk (or have failed): pause and quit.
    virtual void Flush() {}
};

/// What the frame needs of a shown panel: its show and hide transitions ending.
class IUIPanel {
public:
    virtual ~IUIPanel() = default;
    virtual Event<>& InTransitionFinished() = 0;
    virtual Event<>& OutTransitionFinished() = 0;
};

/// The UI root. The UI framework fills it; the frame asks it for panels and screens by id.
class IUIService {
public:
    virtual ~IUIService() = default;
    /// The UI frame, or null while none exists.
    virtual IUIFrame* ui() = 0;
    /// Whether panels can be shown now (a UI root exists).
    virtual bool HasFrame() = 0;
    /// Shows a panel with its properties; null when the panel is unknown.
    virtual IUIPanel* ShowPanel(const std::string& panelId, std::any properties) = 0;
    /// Hides a panel; null when it is unknown.
    virtual IUIPanel* HidePanel(const std::string& panelId) = 0;
    /// Opens a screen by id ("ExitPopup").
    virtual void ShowScreen(const std::string& screenId) = 0;
    virtual void ShowAndroidToastMessage(const std::string& text) = 0;
    /// Opens the store's page of the game, where the player rates it.
    virtual void GotoRateApp() = 0;
};

/// Ad mediation (filled by the monetisation library).
class IAdvertisementService {
public:
    virtual ~IAdvertisementService() = default;
    virtual bool IsInitialized() const = 0;
    /// The consent window's privacy options button is shown.
    virtual bool NeedShowCMPSettings() = 0;
    /// The consent SDK's privacy options form.
    virtual void OpenCMPSettings() = 0;
    /// The terms-of-use and privacy-policy pages in the browser.
    virtual void OpenTermsOfUse() = 0;
    virtual void OpenPrivacyPolicy() = 0;

    // The ads themselves; without an ad network every show is refused through its callback.
    /// When the last ad of the type closed (the end of start-up before the first).
    virtual DateTime GetLastFinishTime(AdType) { return DateTime(); }
    virtual bool IsRewardAdReady() { return false; }
    /// Exactly one of the two callbacks runs per call.
    virtual void ShowRewardAd(const std::string& forPlacement, std::function<void(const std::string& label, int amount)> onReward,
                              std::function<void()> onFailed) {
        (void)forPlacement;
        (void)onReward;
        if (onFailed) onFailed();
    }
    virtual bool IsInterstitialAdReady() { return false; }
    /// `onFinish` runs once: true when a shown ad was closed.
    virtual void ShowInterstitialAd(const std::string& forPlacement, std::function<void(bool)> onFinish) {
        (void)forPlacement;
        if (onFinish) onFinish(false);
    }
    virtual void ShowBannerAd(const std::string&) {}
    virtual void HideBannerAd() {}
};

/// What a notification channel looks like to the game.
class INotificationChannel {
public:
    virtual ~INotificationChannel() = default;
    virtual NotificationChannel Id() const = 0;
    /// In the current language, read at the moment of asking.
    virtual std::string Name() const = 0;
    virtual std::string Description() const = 0;
    virtual NotificationImportance Importance() const = 0;
};

/// Local notifications (filled by the notifications library).
class INotificationService {
public:
    virtual ~INotificationService() = default;
    /// The device lets this channel show notifications.
    virtual bool IsChannelEnabledInOS(NotificationChannel channel) = 0;
    /// Null when the settings lack the channel.
    virtual const INotificationChannel* GetChannelInfo(NotificationChannel channel) = 0;
    virtual const INotificationChannel* GetChannelFor(NotificationType type) = 0;
    /// Returns the handle of the scheduled notification. `time` is local.
    virtual std::string SheduleNotification(NotificationType type, DateTime time) = 0;
    virtual std::string SheduleNotification(const std::string& title, const std::string& text, const std::string& icon,
                                            DateTime time, NotificationChannel channel) = 0;
    virtual void Cancel(const std::string& handle) = 0;
    virtual void CancelAll() = 0;
};

class IBillingProduct;  // a catalogue product (monetisation/)

/// The product catalogue and purchases (filled by the store library).
class IBillingService {
public:
    virtual ~IBillingService() = default;
    /// The catalogue product, or null when the catalogue has none of that id.
    virtual IBillingProduct* GetProduct(const ProductID& productId) = 0;
    /// Whether the liveops flag `Payer` is set.
    virtual bool IsPayer() = 0;
};

}  // namespace qb
