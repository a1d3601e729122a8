/*
 * Runs the play action and, when the profile reports too few stars, blocks the button and leads
 * the player to it with a pointing finger. OnAnyStars sets the block and schedules ShowHand,
 * directly or after a dialogue; the finger's accept and discard callbacks lift the block again.
 * Delayed steps hold handles to the button, since it can be destroyed while they wait.
 */
#include "meta/panels/play_button.h"

#include <memory>

#include "meta/tutorial/tutorial_pointer.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/manage/services.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/tween/tween.h"
#include "ui/framework/screen_ids.h"
#include "ui/framework/ui_frame.h"
#include "ui/framework/ui_service.h"

namespace qb {
namespace {

IUIFrame* Frame() {
    IUIService* ui = ServicesInstance::UI();
    return ui ? ui->ui() : nullptr;
}

}  // namespace

void PlayButtonBehaviour::Start() {
    ProfileContext& profile = Contexts::sharedInstance().profile();
    // The listener sits on an entity of its own, which OnDestroy removes so that the profile
    // context keeps no pointer to a button that is gone.
    _listener = profile.CreateEntity();
    _listener->AddProfileAnyStarsListener(static_cast<IProfileAnyStarsListener*>(this));
}

void PlayButtonBehaviour::OnDestroy() {
    // Ends the delays that were started with this button as their target.
    tween::Tweens::Kill(this);
    ProfileContext& profile = Contexts::sharedInstance().profile();
    if (_listener && profile.HasEntity(_listener)) _listener->Destroy();
    _listener = nullptr;
    // The finger points at this button only; it goes with it.
    if (_handShown)
        if (IUIFrame* frame = Frame()) frame->HidePanel(ScreenIds::TutorialPanel);
}

void PlayButtonBehaviour::Press() {
    // An empty press must be caught here, as calling an empty std::function throws.
    if (_blockPress || !press) return;
    press();
}

void PlayButtonBehaviour::OnAnyStars(ProfileEntity* entity, int amount) {
    // Ordinary star changes end here: only an entity marked insufficient goes on. While the button
    // is blocked a further report is ignored, so one finger is under way at a time.
    if (_blockPress || !entity || !entity->isEnabled() || !entity->isInsufficient()) return;
    // Set before the delay and not with the finger, so presses do nothing in the time between.
    _blockPress = true;
    engine::Handle<PlayButtonBehaviour> handle(this);
    // The amount chooses the path: 0 starts the dialogue first, 1 brings the finger after half a
    // second.
    if (amount <= 0) {
        // A refused purchase: a character explains first, then the finger shows the way.
        tween::Tweens::Delay(0.f, [handle] {
            if (!handle) return;
            ManageEntity* request = Contexts::sharedInstance().manage().CreateEntity();
            // The callback is added before the intent, so it is already in place when the intent
            // appears on the entity.
            request->AddCallback([handle] {
                if (auto* self = handle.get()) self->ShowHand();
            });
            request->AddStartDialogueIntent(DialogueID("not-enough-stars"));
        })->SetTarget(this);
        return;
    }
    // The map's finger asked for play: nothing on the map is payable.
    tween::Tweens::Delay(0.5f, [handle] {
        if (auto* self = handle.get()) self->ShowHand();
    })->SetTarget(this);
}

void PlayButtonBehaviour::ShowHand() {
    IUIFrame* frame = Frame();
    if (!frame) {
        // Without a frame no finger comes whose callbacks could lift the block, so it is lifted
        // here.
        _blockPress = false;
        return;
    }
    engine::Handle<PlayButtonBehaviour> handle(this);
    auto props = std::make_shared<UITutorialPanelProperties>();
    props->pinCount = 0;
    engine::Handle<engine::RectTransform> rect(dynamic_cast<engine::RectTransform*>(transform()));
    // Works out the place whenever it is asked, so the finger can follow a button that moves; it
    // gives nothing once the button's rectangle has gone.
    props->followUI = [rect]() -> std::optional<Vec3> {
        if (!rect) return std::nullopt;
        // Right over the button: a tap meant for play lands on the finger, which presses play.
        const engine::Vector2 c = rect->rect().center();
        const engine::Vector3 at = rect->TransformPoint({c.x, c.y, 0.f});
        return Vec3(at.x, at.y, 0.f);
    };
    props->discard = [handle] {
        if (auto* self = handle.get()) {
            self->_blockPress = false;
            self->_handShown = false;
        }
    };
    props->accept = [handle] {
        auto* self = handle.get();
        if (!self) return;
        // Unblocked before the click, because Press returns at once while the block stands and the
        // tap would be lost.
        self->_blockPress = false;
        self->_handShown = false;
        if (auto* button = self->GetComponent<engine::Button>()) {
            SimulateClick(button);
            return;
        }
        tween::Tweens::Delay(0.f, [handle] {
            if (auto* s = handle.get()) s->Press();
        })->SetTarget(self);
    };
    // Set before the panel is shown, so that a discard arriving during that call is not
    // overwritten.
    _handShown = true;
    frame->ShowPanel(ScreenIds::TutorialPanel, props);
}

void PlayButtonBehaviour::SimulateClick(engine::Button* button) {
    // A null, switched-off or inactive button is not pressed, just as a player could not press it.
    if (button && button->isActiveAndEnabled()) button->Press();
}

}  // namespace qb
