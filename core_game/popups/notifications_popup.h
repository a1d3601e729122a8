#pragma once
// The notifications popup ("NotificationsPopup"): one switch per notification channel, bound to
// the channel's profile entity whose `Active` flag the notification rules obey.
//
//   RegisterNotificationsPopup(ScreenFactoryRegistry::Default());   // RegisterCoreScreens does it
#include <string>

#include "ui/popups/settings_popup_base.h"
#include "model/profile/ProfileComponents.h"
#include "platform/engine/component.h"
#include "ui/framework/screen_controller.h"

namespace qb {

class Contexts;
class INotificationChannel;
class ScreenFactoryRegistry;

class UINotificationsPopupProperties : public WindowPropertiesExt {};

/// One row: the channel's name and its switch.
class NotificationChannelBehaviour : public engine::Behaviour, public IActiveListener, public IActiveRemovedListener {
public:
    ~NotificationChannelBehaviour() override;
    /// Binds the row to the channel's profile entity (none when the profile has no such channel).
    void Set(const INotificationChannel& channel);
    /// The player's change.
    void UI_Toggle(bool isOn);
    void OnActive(ProfileEntity* entity) override;
    void OnActiveRemoved(ProfileEntity* entity) override;
    void Start() override;
    void OnDestroy() override;
    std::string TypeName() const override { return "NotificationChannelBehaviour"; }

    UIToggleWidget _toggle;
    ProfileEntity* _channel = nullptr;

private:
    void Listen(ProfileEntity* entity);
    void StopListening();
    ProfileEntity* _listener = nullptr;
    const Contexts* _contexts = nullptr;
    bool _started = false;
};

class UINotificationsPopupController : public WindowController<UINotificationsPopupProperties> {
public:
    std::string TypeName() const override { return "UINotificationsPopupController"; }

protected:
    void AddListeners() override;
    /// Rebuilds the rows every time the popup opens: one per channel, never more.
    void OnPropertiesSet() override;
};

void RegisterNotificationsPopup(ScreenFactoryRegistry& registry);

}  // namespace qb
