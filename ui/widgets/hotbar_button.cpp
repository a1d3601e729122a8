#include "ui/widgets/hotbar_button.h"

#include "core/base/log.h"
#include "model/manage/services.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "platform/engine/game_object.h"
#include "services/service_interfaces.h"
#include "ui/framework/ui_frame.h"

namespace qb {

void HotbarButtonAutoshowBehaviour::Start() {
    ProfileContext& profile = Contexts::sharedInstance().profile();
    _listener = profile.CreateEntity();
    _listener->AddAnyActiveListener(static_cast<IAnyActiveListener*>(this));
    _listener->AddAnyActiveRemovedListener(static_cast<IAnyActiveRemovedListener*>(this));
    Refresh();
}

void HotbarButtonAutoshowBehaviour::OnDestroy() {
    if (_listener && _listener->isEnabled()) _listener->Destroy();
    _listener = nullptr;
}

void HotbarButtonAutoshowBehaviour::OnAnyActive(ProfileEntity*) { Refresh(); }
void HotbarButtonAutoshowBehaviour::OnAnyActiveRemoved(ProfileEntity*) { Refresh(); }

void HotbarButtonAutoshowBehaviour::Refresh() {
    ProfileEntity* e = Contexts::sharedInstance().profile().GetEntityWithUIAutoshowID(_autoshowId);
    if (e) {
        gameObject()->SetActive(e->hasUIAutoshowPopup());
        _endTimeOffer = e->hasEndTime() ? e->endTime().value : DateTime::Now();
    } else {
        gameObject()->SetActive(false);
    }
    if (auto* own = gameObject()->GetComponent<TimePanel>()) own->SetValue(_endTimeOffer);
    if (TimePanel* other = _panel.get()) other->SetValue(_endTimeOffer);
    if (onRefresh) onRefresh(e);
}

void HotbarButtonAutoshowBehaviour::UI_Pressed() {
    ProfileEntity* e = Contexts::sharedInstance().profile().GetEntityWithUIAutoshowID(_autoshowId);
    if (!e || !e->hasUIAutoshowPopup()) return;
    // The game's UI frame (the button stands on a scene's canvas, not under the frame).
    IUIService* service = ServicesInstance::UI();
    IUIFrame* frame = service ? service->ui() : nullptr;
    if (!frame) frame = gameObject()->GetComponentInParent<UIFrame>(true);
    if (!frame) {
        Log::Warning("UI", "no UI frame to open " + e->uIAutoshowPopup().screenId);
        return;
    }
    frame->OpenWindow(e->uIAutoshowPopup().screenId, e->uIAutoshowPopup().screenProperties);
}

}  // namespace qb
