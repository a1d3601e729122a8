/*
 * Builds and runs a popup with one switch row for each notification channel the service knows.
 * Opening it clears the old rows and lays out new ones; each row finds its channel's profile
 * entity, listens to that entity's Active flag and writes the flag when the player flips the
 * switch. The flag is the source of truth: Start sets the switch from it, and the listener calls
 * keep the two in step. Set has to run before Start, because Start reads the channel that Set
 * found.
 */
#include "core_game/popups/notifications_popup.h"

#include "core_game/popups/core_popups.h"
#include "core_game/popups/popup_kit.h"
#include "model/manage/services.h"
#include "model/root/Contexts.h"
#include "model/root/ContextsExtensions.h"
#include "services/service_interfaces.h"
#include "ui/framework/ui_settings.h"

namespace qb {

using namespace engine;
using namespace popup_kit;

namespace {

constexpr NotificationChannel kChannels[] = {NotificationChannel::Default, NotificationChannel::Ping,
                                             NotificationChannel::Hearts, NotificationChannel::Marketing,
                                             NotificationChannel::Competition};
constexpr float kRowHeight = 150.f;
constexpr float kFirstRowY = 1030.f;

}  // namespace

// ---- one row -------------------------------------------------------------------------------

NotificationChannelBehaviour::~NotificationChannelBehaviour() { StopListening(); }

// Dropping the earlier subscription first keeps the row registered with one entity at a time, even
// when Set runs again. A null entity leaves the row listening to nothing.
void NotificationChannelBehaviour::Listen(ProfileEntity* entity) {
    StopListening();
    if (!entity) return;
    entity->AddActiveListener(this);
    entity->AddActiveRemovedListener(this);
    _listener = entity;
    _contexts = &Contexts::sharedInstance();
}

void NotificationChannelBehaviour::StopListening() {
    // A second call finds null and does nothing, so OnDestroy and the destructor can both call
    // this.
    if (!_listener) return;
    // The contexts may have gone before the screen (a test, the end of the run).
    if (_contexts == &Contexts::sharedInstance() && _listener->isEnabled()) {
        if (_listener->hasActiveListener()) _listener->RemoveActiveListener(this);
        if (_listener->hasActiveRemovedListener()) _listener->RemoveActiveRemovedListener(this);
    }
    _listener = nullptr;
}

void NotificationChannelBehaviour::Set(const INotificationChannel& channel) {
    // The result may be null: the row then still shows the channel's name, Start leaves the switch
    // off, and UI_Toggle turns it back off when pressed.
    _channel = GetEntityWithNotificationChannel(Contexts::sharedInstance().profile(), channel.Id());
    Listen(_channel);
    _toggle.caption = channel.Name();
    _toggle.SetIsOnWithoutNotify(_toggle.isOn);
}

void NotificationChannelBehaviour::Start() {
    if (_started) return;
    _started = true;
    // The callback holds a handle instead of this, so a toggle that fires after the row has gone
    // finds null.
    Handle<NotificationChannelBehaviour> handle(this);
    _toggle.onValueChanged = [handle](bool on) {
        if (NotificationChannelBehaviour* row = handle.get()) row->UI_Toggle(on);
    };
    _toggle.SetIsOnWithoutNotify(_channel && _channel->isEnabled() && _channel->isActive());
}

void NotificationChannelBehaviour::UI_Toggle(bool isOn) {
    if (_channel && _channel->isEnabled() && _channel->hasNotificationChannel()) {
        // The write comes back to this row as OnActive or OnActiveRemoved, which find the switch
        // already in that position and do nothing.
        _channel->isActive(isOn);
    } else if (isOn) {
        _toggle.SetIsOnWithoutNotify(false);
    }
}

// Both listener methods move the switch without notifying, so a change made elsewhere is shown but
// not written to the entity a second time.
void NotificationChannelBehaviour::OnActive(ProfileEntity*) {
    if (!_toggle.isOn) _toggle.SetIsOnWithoutNotify(true);
}

void NotificationChannelBehaviour::OnActiveRemoved(ProfileEntity*) {
    if (_toggle.isOn) _toggle.SetIsOnWithoutNotify(false);
}

void NotificationChannelBehaviour::OnDestroy() { StopListening(); }

// ---- the popup -----------------------------------------------------------------------------

void UINotificationsPopupController::AddListeners() {
    Bind(this, "Frame/CloseButton", [](UINotificationsPopupController& c) { c.UI_Close(); });
    Bind(this, "Frame/ContinueButton", [](UINotificationsPopupController& c) { c.UI_Close(); });
}

void UINotificationsPopupController::OnPropertiesSet() {
    Transform* content = gameObject()->transform()->Find("Frame/Content");
    if (!content) return;
    // The old rows go at the end of the frame; hidden now, they take no clicks meanwhile.
    for (int i = content->childCount() - 1; i >= 0; --i) {
        GameObject* old = content->GetChild(i)->gameObject();
        old->SetActive(false);
        Object::Destroy(old);
    }
    INotificationService* service = ServicesInstance::Notification();
    auto* contentRect = static_cast<RectTransform*>(content);
    float y = 0.f;
    for (NotificationChannel id : kChannels) {
        const INotificationChannel* info = service ? service->GetChannelInfo(id) : nullptr;
        // An unknown channel gets no row, and without a service none do. y moves on only after a
        // row is built, so a skipped channel leaves no gap: the rows sit at 0, -150, -300 and so
        // on.
        if (!info) continue;
        Button* b = Action(contentRect, std::string("Channel") + ToString(id), {0.f, y}, {700.f, 130.f}, kGreen, "",
                           {0.5f, 1.f});
        Text* label = ui::AddLabel(ui::StretchRect("Text", static_cast<RectTransform*>(b->gameObject()->transform())),
                                   "", 52.f, Color::white());
        auto* row = b->gameObject()->AddComponent<NotificationChannelBehaviour>();
        row->_toggle.button = b;
        row->_toggle.label = label;
        row->Set(*info);
        Handle<NotificationChannelBehaviour> handle(row);
        b->onClick().AddListener([handle] {
            if (NotificationChannelBehaviour* r = handle.get()) r->_toggle.Toggle();
        });
        y -= kRowHeight;
    }
}

namespace {

IUIScreenController* BuildNotifications(const ScreenSpec& s, Transform* p) {
    RectTransform* root = ui::StretchRect(s.id + "(Clone)", p);
    RectTransform* frame = Frame(root, {900.f, 1300.f}, CoreText("core.notifications.title"), true);
    // The height, 5 * 150 = 750, has room for the five entries of kChannels and must grow with
    // that list. The rows are added under this object, which OnPropertiesSet finds by its path.
    ui::AnchoredRect("Content", frame, {0.5f, 0.f}, {0.f, kFirstRowY}, {760.f, 5 * kRowHeight});
    Action(frame, "ContinueButton", {0.f, 130.f}, {560.f, 150.f}, kGreen, CoreText("core.pause.continue"));
    return Finish<UINotificationsPopupController>(root, s);
}

}  // namespace

void RegisterNotificationsPopup(ScreenFactoryRegistry& registry) {
    registry.Register("NotificationsPopup", [](const ScreenSpec& s, Transform* p) { return BuildNotifications(s, p); });
}

}  // namespace qb
