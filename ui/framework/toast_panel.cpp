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
    root->gameObject()->AddComponent<engine::Animation>();
    auto* transition = root->gameObject()->AddComponent<AnimationTransition>();
    transition->clip = clip;
    auto* toast = root->gameObject()->AddComponent<UIToastPanelController>();
    toast->Properties(std::make_shared<UIToastPanelProperties>());
    toast->animInBehav = transition;
    toast->animOutBehav = transition;
    toast->label = text;
    return toast;
}

}  // namespace

UIToastPanelController::~UIToastPanelController() { tween::Tweens::Kill(this); }

void UIToastPanelController::OnPropertiesSet() {
    auto props = Props();
    if (!props) return;
    if (engine::Text* t = label.get()) t->text(props->text);
    // The time counts from now; a newer message restarts it.
    tween::Tweens::Kill(this);
    const std::string id = ScreenId();
    auto wait = tween::Tweens::Delay(props->seconds + 0.2f, [id] {
        IUIService* service = ServicesInstance::UI();
        if (IUIFrame* frame = service ? service->ui() : nullptr) frame->HidePanel(id);
    });
    wait->SetTarget(this);
    wait->SetUpdate(true);
}

void RegisterToastPanel(ScreenFactoryRegistry& registry) { registry.Register(UIToastPanelController::kScreenId, BuildToast); }

}  // namespace qb
