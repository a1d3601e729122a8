#include "ui/framework/toast_panel.h"

#include "model/manage/services.h"
#include "platform/engine/animation.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/tween/tween.h"
#include "services/service_interfaces.h"
#include "ui/framework/transitions.h"
#include "ui/framework/ui_builders.h"
#include "ui/framework/ui_frame.h"
#include "ui/framework/ui_settings.h"
#include "ui/widgets/control_widgets.h"

namespace qb {

using engine::AnimationClip;
using engine::Color;
using engine::RectTransform;

namespace {

IUIScreenController* BuildToast(const ScreenSpec& spec, engine::Transform* parent) {
    RectTransform* root = ui::StretchRect(spec.id + "(Clone)", parent);
    RectTransform* box = ui::AnchoredRect("Box", root, {0.5f, 0.12f}, {0.f, 0.f}, {860.f, 110.f});
    ui::AddImage(box, Color(0.08f, 0.09f, 0.12f, 0.88f), false);
    engine::Text* text = ui::AddLabel(ui::StretchRect("Label", box), "", 40.f);
    // Pops in from a little smaller while it fades in; the out transition plays it backwards.
    auto clip = std::make_shared<AnimationClip>("toast");
    clip->AddCurve("Box", AnimationClip::Property::Scale, {{0.f, 0.85f}, {0.2f, 1.f}});
    clip->AddCurve("", AnimationClip::Property::Alpha, {{0.f, 0.f}, {0.2f, 1.f}});
    // Its end tells the panel when the message is in.
    clip->AddEvent({"OnAnimationEnd", "appeared", 0.f, 0, 0.2f});
    root->gameObject()->AddComponent<engine::Animation>();
    auto* ends = root->gameObject()->AddComponent<AnimatorProxyReceiver>();
    auto* transition = root->gameObject()->AddComponent<AnimationTransition>();
    transition->clip = clip;
    auto* toast = root->gameObject()->AddComponent<UIToastPanelController>();
    toast->Properties(std::make_shared<UIToastPanelProperties>());
    toast->animInBehav = transition;
    toast->animOutBehav = transition;
    toast->label = text;
    engine::Handle<UIToastPanelController> handle(toast);
    ends->OnAnimationEnded.AddListener([handle](const AnimationEvent& e) {
        if (UIToastPanelController* t = handle.get()) t->OnAnimationEnded(e.stringParameter);
    });
    return toast;
}

}  // namespace

UIToastPanelController::~UIToastPanelController() { tween::Tweens::Kill(this); }

void UIToastPanelController::OnPropertiesSet() {
    auto props = Props();
    if (!props) return;
    if (engine::Text* t = label.get()) t->text(props->text);
    // A message already in counts its time from now; one still popping in from when it is in
    // (with a pop-in's length to spare should its end never be told). A newer message restarts it.
    Wait(_in ? props->seconds : props->seconds + 0.2f);
}

void UIToastPanelController::OnAnimationEnded(const std::string& what) {
    if (what != "appeared") return;
    _in = true;
    if (auto props = Props()) Wait(props->seconds);
}

void UIToastPanelController::WhileHiding() { _in = false; }

void UIToastPanelController::Wait(float seconds) {
    tween::Tweens::Kill(this);
    const std::string id = ScreenId();
    auto wait = tween::Tweens::Delay(seconds, [id] {
        IUIService* service = ServicesInstance::UI();
        if (IUIFrame* frame = service ? service->ui() : nullptr) frame->HidePanel(id);
    });
    wait->SetTarget(this);
    wait->SetUpdate(true);
}

void RegisterToastPanel(ScreenFactoryRegistry& registry) { registry.Register(UIToastPanelController::kScreenId, BuildToast); }

}  // namespace qb
