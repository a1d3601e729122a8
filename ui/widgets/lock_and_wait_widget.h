#pragma once
// A waiting overlay on a control whose offer is not ready yet: it dims the control, tests its
// condition every frame, and once the condition holds fades out, restores the control and goes.
//
//   LockAndWaitWidget::InstantiateFor(spinButton->transform())
//       ->HideOnCondition([] { return ads.IsRewardedReady(); });
#include <functional>
#include <string>

#include "core/base/event.h"
#include "platform/engine/object.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/graphic.h"

namespace qb {

class LockAndWaitWidget : public engine::Behaviour {
public:
    static constexpr float kFade = 0.2f;
    using StateAction = std::function<void(bool)>;

    engine::Handle<engine::CanvasGroup> _group;
    engine::Handle<engine::Image> _maskImage;
    Event<> OnConditionMet;

    /// The host dims (its image to half brightness) and comes back when the condition holds.
    static LockAndWaitWidget* InstantiateFor(engine::Transform* host);
    static LockAndWaitWidget* InstantiateFor(engine::Transform* host, StateAction action);
    /// Shows the child `onName` and hides `offName` once ready, the reverse while waiting.
    static LockAndWaitWidget* InstantiateFor(engine::Transform* host, const std::string& onName, const std::string& offName);
    /// The button's first rich text shows `text` while waiting.
    static LockAndWaitWidget* InstantiateFor(engine::Button* host, const std::string& text);

    static StateAction MakeStateAction(engine::Transform* host);
    static StateAction MakeStateAction(engine::Transform* host, const std::string& onName, const std::string& offName);

    /// Replaces the condition and starts testing it (while shown).
    LockAndWaitWidget* HideOnCondition(std::function<bool()> condition);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override { _waiting = false; }
    void Update() override;
    bool waiting() const { return _waiting; }
    std::string TypeName() const override { return "LockAndWaitWidget"; }

private:
    static LockAndWaitWidget* InstantiateInternal(engine::Transform* host);
    void FadeOut();
    std::function<bool()> _condition;
    bool _waiting = false;
    bool _fadingOut = false;
};

}  // namespace qb
