/*
 * Lays a dimming overlay over a control, tests a condition once a frame and removes the overlay
 * when it holds. The InstantiateFor overloads differ only in the StateAction they build, which
 * runs with false at once and with true from OnConditionMet. _waiting gates the test and
 * _fadingOut bars it from being armed again. The end runs in a fixed order: fade out,
 * OnConditionMet, then destruction of the overlay object.
 */
#include "ui/widgets/lock_and_wait_widget.h"

#include <memory>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/tween/tween.h"
#include "ui/framework/ui_builders.h"

namespace qb {

using engine::Color;
using engine::Transform;

namespace {

// Fades from the group's alpha to the given one. The group is set as the tween's target, which is
// how callers stop a running fade with Kill.
tween::TweenPtr FadeGroup(engine::CanvasGroup* g, float to, float duration) {
    engine::Handle<engine::CanvasGroup> group(g);
    auto t = tween::Tweens::To<float>([group]() { return group.get() ? group->alpha() : 0.f; },
                                      [group](const float& a) {
                                          if (auto* gr = group.get()) gr->alpha(a);
                                      },
                                      to, duration);
    t->SetTarget(g);
    return t;
}

}  // namespace

LockAndWaitWidget* LockAndWaitWidget::InstantiateInternal(Transform* host) {
    if (!host) return nullptr;
    // A host gets one overlay: a second call returns the one already there, even if it is
    // inactive.
    if (auto* existing = host->gameObject()->GetComponentInChildren<LockAndWaitWidget>(true)) return existing;
    // The overlay: a dimming plate over the whole control that swallows its presses.
    engine::RectTransform* rect = ui::StretchRect("LockAndWaitWidget", host);
    engine::Image* mask = ui::AddImage(rect, Color(0.f, 0.f, 0.f, 0.35f), true);
    auto* group = rect->gameObject()->AddComponent<engine::CanvasGroup>();
    auto* widget = rect->gameObject()->AddComponent<LockAndWaitWidget>();
    widget->_group = group;
    widget->_maskImage = mask;
    return widget;
}

LockAndWaitWidget::StateAction LockAndWaitWidget::MakeStateAction(Transform* host) {
    engine::Image* image = host ? host->gameObject()->GetComponent<engine::Image>() : nullptr;
    if (!image) return [](bool) {};
    // The colour is read when the action is made, so make it before the host is dimmed.
    const Color recorded = image->color();
    engine::Handle<engine::Image> img(image);
    return [img, recorded](bool ready) {
        engine::Image* i = img.get();
        if (!i) return;
        if (!ready) {
            // A fade back that is still running would overwrite the dimmed colour on its next
            // update.
            tween::Tweens::Kill(i);
            // Alpha is kept: (1, 0.8, 0.6, 1) becomes (0.5, 0.4, 0.3, 1).
            i->color({recorded.r / 2.f, recorded.g / 2.f, recorded.b / 2.f, recorded.a});
            return;
        }
        // Starts from the colour the image has now, so there is no jump if something else has
        // changed it meanwhile.
        const Color from = i->color();
        auto f = std::make_shared<float>(0.f);
        tween::Tweens::To<float>([f]() { return *f; },
                                 [img, from, recorded, f](const float& v) {
                                     *f = v;
                                     if (auto* im = img.get())
                                         im->color({from.r + (recorded.r - from.r) * v, from.g + (recorded.g - from.g) * v,
                                                    from.b + (recorded.b - from.b) * v, from.a + (recorded.a - from.a) * v});
                                 },
                                 1.f, kFade)
            ->SetTarget(i);
    };
}

LockAndWaitWidget::StateAction LockAndWaitWidget::MakeStateAction(Transform* host, const std::string& onName,
                                                                  const std::string& offName) {
    // Only direct children are searched, and the first of each name wins.
    Transform* on = nullptr;
    Transform* off = nullptr;
    if (host)
        for (int i = 0; i < host->childCount(); ++i) {
            Transform* c = host->GetChild(i);
            if (!on && c->gameObject()->name() == onName) on = c;
            if (!off && c->gameObject()->name() == offName) off = c;
        }
    // With either child missing, the host's own image is dimmed instead.
    if (!on || !off) return MakeStateAction(host);
    engine::Handle<Transform> onH(on), offH(off);
    auto show = [](Transform* t, bool visible) {
        if (!t) return;
        // A child with a canvas group is faded and stays active; one without is switched on or off
        // at once.
        if (auto* g = t->gameObject()->GetComponent<engine::CanvasGroup>()) {
            tween::Tweens::Kill(g);
            FadeGroup(g, visible ? 1.f : 0.f, kFade);
        } else {
            t->gameObject()->SetActive(visible);
        }
    };
    return [onH, offH, show](bool ready) {
        show(onH.get(), ready);
        show(offH.get(), !ready);
    };
}

LockAndWaitWidget* LockAndWaitWidget::InstantiateFor(Transform* host, StateAction action) {
    LockAndWaitWidget* w = InstantiateInternal(host);
    if (!w) return nullptr;
    // An empty action is allowed and gives an overlay that changes nothing on the host.
    if (action) {
        action(false);
        w->OnConditionMet.Subscribe([action]() { action(true); });
    }
    return w;
}

LockAndWaitWidget* LockAndWaitWidget::InstantiateFor(Transform* host) { return InstantiateFor(host, MakeStateAction(host)); }

LockAndWaitWidget* LockAndWaitWidget::InstantiateFor(Transform* host, const std::string& onName, const std::string& offName) {
    return InstantiateFor(host, MakeStateAction(host, onName, offName));
}

LockAndWaitWidget* LockAndWaitWidget::InstantiateFor(engine::Button* host, const std::string& text) {
    if (!host) return nullptr;
    engine::TextMeshProUGUI* label = host->gameObject()->GetComponentInChildren<engine::TextMeshProUGUI>(true);
    if (!label) return InstantiateFor(host->transform(), StateAction());
    engine::Handle<engine::TextMeshProUGUI> l(label);
    // Taken before the waiting text is written, so the button gets back the text it had at this
    // call.
    const std::string before = label->text();
    return InstantiateFor(host->transform(), [l, text, before](bool ready) {
        if (auto* t = l.get()) t->text(ready ? before : text);
    });
}

LockAndWaitWidget* LockAndWaitWidget::HideOnCondition(std::function<bool()> condition) {
    _condition = std::move(condition);
    // An overlay that is not active yet only stores the condition, and Start or OnEnable arms it
    // later. An empty function stops the waiting, and nothing restarts a fade-out under way.
    _waiting = _condition && isActiveAndEnabled() && !_fadingOut;
    return this;
}

void LockAndWaitWidget::Start() {
    if (engine::CanvasGroup* g = _group.get()) {
        g->alpha(0.f);
        FadeGroup(g, 1.f, kFade);
    }
    if (engine::Image* mask = _maskImage.get()) {
        // The plate borrows the sprite and type of the parent's image, so the dimming follows the
        // control's shape; otherwise it is a plain rectangle.
        Transform* parent = transform()->parent();
        engine::Image* host = parent ? parent->gameObject()->GetComponent<engine::Image>() : nullptr;
        if (host) {
            mask->sprite(host->sprite());
            mask->type(host->type());
        } else {
            mask->sprite(nullptr);
        }
    }
    if (_condition && !_fadingOut) _waiting = true;
}

void LockAndWaitWidget::OnEnable() {
    // Before Start has run this does nothing, as Start arms the test itself; later it resumes what
    // OnDisable stopped.
    if (_condition && !_fadingOut && started()) _waiting = true;
}

void LockAndWaitWidget::Update() {
    if (!_waiting || !_condition) return;
    if (!_condition()) return;
    // Cleared first, so the condition is not tested again, and no second fade begins, during the
    // fade-out.
    _waiting = false;
    FadeOut();
}

void LockAndWaitWidget::FadeOut() {
    _fadingOut = true;
    engine::Handle<LockAndWaitWidget> self(this);
    auto done = [self]() {
        LockAndWaitWidget* w = self.get();
        if (!w) return;
        // Subscribers run while the overlay still exists; destroying it first would take the event
        // away with it.
        w->OnConditionMet.Invoke();
        Destroy(w->gameObject());
    };
    engine::CanvasGroup* g = _group.get();
    if (!g) {
        done();
        return;
    }
    // The condition may hold within the 0.2 s of the fade-in, and two tweens would then both write
    // the alpha.
    tween::Tweens::Kill(g);
    FadeGroup(g, 0.f, kFade)->OnComplete(done);
}

}  // namespace qb
