#include "ui/widgets/click_guard.h"

#include "core/base/log.h"
#include "core/time/time_service.h"
#include "core/values/time_span.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/manage/ui_triggers.h"
#include "model/root/Contexts.h"
#include "platform/engine/game_object.h"
#include "ui/framework/ui_frame.h"

namespace qb {

void StopSpamClicksState::OnStateMachineEnter() {
    if (_listening) return;
    _button = gameObject()->GetComponent<engine::Button>();
    engine::Button* button = _button.get();
    if (!button) return;
    engine::Handle<StopSpamClicksState> self(this);
    _listener = button->onClick().AddListener([self]() {
        if (StopSpamClicksState* s = self.get()) s->OnClick();
    });
    _listening = true;
}

void StopSpamClicksState::OnStateMachineExit() {
    Unblock();
    if (_listening)
        if (engine::Button* button = _button.get()) button->onClick().RemoveListener(_listener);
    _listening = false;
}

ManageEntity* StopSpamClicksState::lock() const {
    // The entity may have gone (a clean-up) and its slot been reused.
    return _lock && _lock->isEnabled() && _lock->creationIndex() == _lockCreation ? _lock : nullptr;
}

void StopSpamClicksState::OnClick() {
    if (_blocked) return;
    _blocked = true;
    ManageContext& manage = Contexts::sharedInstance().manage();
    _lock = manage.CreateEntity();
    _lock->isLockRequestUI(true);
    _lockCreation = _lock->creationIndex();
    // Raycasts stop at once; the UI lock system keeps them off while the request lives.
    if (UIFrame* frame = gameObject()->GetComponentInParent<UIFrame>(true)) frame->AllowRaycasting(false);
    engine::Handle<StopSpamClicksState> self(this);
    // A fired timer or delay is done with: only the lock is left to release.
    auto unblock = [self]() {
        if (StopSpamClicksState* s = self.get()) {
            s->_timer.reset();
            s->_delay.reset();
            s->Unblock();
        }
    };
    ITimeService* time = manage.hasTimeService() ? manage.timeService().instance : nullptr;
    if (time) {
        _timer = time->StartTimer(TimeSpan::FromMilliseconds(kBlockMilliseconds), unblock);
    } else {
        // Without the time service (a screen shown on its own) the frame clock unblocks.
        _delay = tween::Tweens::Delay(static_cast<float>(kBlockMilliseconds / 1000.0), unblock);
        _delay->SetUpdate(true);
    }
}

void StopSpamClicksState::Unblock() {
    if (!_blocked) return;
    if (ManageEntity* held = lock()) held->Destroy();
    // Raycasts come back at once when nothing else locks the UI, as the UI lock system would
    // have them on its next run (a screen shown without that system would stay deaf otherwise).
    if (UIClicksAllowed(Contexts::sharedInstance().manage()))
        if (UIFrame* frame = gameObject()->GetComponentInParent<UIFrame>(true)) frame->AllowRaycasting(true);
    _lock = nullptr;
    _lockCreation = -1;
    if (_timer) {
        ManageContext& manage = Contexts::sharedInstance().manage();
        if (manage.hasTimeService() && manage.timeService().instance) manage.timeService().instance->RemoveTimer(_timer);
        _timer.reset();
    }
    if (_delay) {
        _delay->Kill();
        _delay.reset();
    }
    _blocked = false;
}

}  // namespace qb
