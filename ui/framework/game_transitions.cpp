/*
 * Turns a screen's show or hide into tweens or a panel call and reports the end through the finish
 * callback. Animate takes its direction from the flag set by IsOut, so IsOut has to come first.
 * The two blurs keep state across screens, one as a list of those still up and the other as a
 * counter. Screen and material tweens carry what they change as their target, which is how
 * Complete finds them and takes them to their end.
 */
#include "ui/framework/game_transitions.h"

#include <memory>

#include "core/base/log.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/material.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/graphic.h"
#include "platform/tween/tween.h"
#include "ui/framework/ui_frame.h"

namespace qb {

using engine::Transform;
using tween::Tweens;

namespace {

void Once(const std::shared_ptr<std::function<void()>>& action) {
    if (!action || !*action) return;
    // Emptied before the call, so a second caller, such as OnKill after OnComplete or the action
    // itself, finds nothing to run.
    std::function<void()> run = std::move(*action);
    *action = nullptr;
    run();
}

/// The material of the target's image, made a blur of its own when it has none.
engine::MaterialPtr BlurMaterialOf(Transform* target) {
    engine::Image* image = target ? target->gameObject()->GetComponent<engine::Image>() : nullptr;
    if (!image) return nullptr;
    if (!image->material()) image->material(engine::Material::Create("Blur"));
    return image->material();
}

tween::TweenPtr FloatTo(const engine::MaterialPtr& m, const std::string& key, float to, float duration) {
    // The tween must not keep the material alive; once it is gone, reads give 0 and writes do
    // nothing.
    std::weak_ptr<engine::Material> weak = m;
    auto t = Tweens::To<float>(
        [weak, key]() {
            auto mat = weak.lock();
            return mat ? mat->GetFloat(key) : 0.f;
        },
        [weak, key](const float& v) {
            if (auto mat = weak.lock()) mat->SetFloat(key, v);
        },
        to, duration);
    t->SetTarget(m.get());
    return t;
}

}  // namespace

// ---- blur panel -----------------------------------------------------------------------------

void BlurActivatorTransitionSO::Animate(Transform* target, std::function<void()> finish) {
    // Screens that went without their out (destroyed, or switched off at once) no longer count.
    Prune(target);
    UIFrame* frame = target ? target->gameObject()->GetComponentInParent<UIFrame>(true) : nullptr;
    if (!isOutAnimation) {
        // Prune has already dropped an older entry for this target, so showing twice still counts
        // once.
        if (target) _showing.emplace_back(target);
        if (frame) frame->ShowScreen("BlurPanel");
    } else if (frame && _showing.empty()) {
        // A popup that hides because another comes in over it goes first: the panel waits a
        // moment for the newcomer's in before it goes.
        engine::Handle<UIFrame> handle(frame);
        // The delay may outlive the asset, so this is tested before any member is touched.
        std::weak_ptr<bool> alive = _alive;
        tween::Tweens::Delay(0.f, [this, handle, alive]() {
            if (alive.expired()) return;
            Prune(nullptr);
            // When A hides as B comes in, A's out leaves the list empty, B's in adds B, and this
            // second look finds one entry and keeps the panel.
            if (UIFrame* f = handle.get(); f && _showing.empty()) f->HidePanel("BlurPanel");
        })->SetUpdate(true);
    }
    if (finish) finish();
}

void BlurActivatorTransitionSO::Prune(Transform* leaving) {
    // The leaving screen is matched by pointer because it is still active while its out runs; with
    // null only dead or inactive entries go.
    std::erase_if(_showing, [leaving](const engine::Handle<Transform>& t) {
        return !t || t.get() == leaving || !t->gameObject()->activeInHierarchy();
    });
}

// ---- counted blur ---------------------------------------------------------------------------

void BlurWidgetTransitionSO::Animate(Transform* target, std::function<void()> finish) {
    auto once = std::make_shared<std::function<void()>>(std::move(finish));
    engine::MaterialPtr material = BlurMaterialOf(target);
    if (material) material->SetColor("_Color", tint);
    // A count going 0, 1, 2, 1, 0 changes the blur only at the first and last steps; an extra out
    // at 0 stays at 0.
    const int before = _showCounter;
    const int after = isOutAnimation ? std::max(0, before - 1) : before + 1;
    _showCounter = after;
    // Only the first in and the last out change the blur.
    if ((before > 0) == (after > 0) || !material) {
        Once(once);
        return;
    }
    const bool blur = after > 0;
    // Ends a change still running on this material, so its tweens do not fight the new ones and
    // its own finish still runs.
    Tweens::Kill(material.get(), true);
    FloatTo(material, "_Size", blur ? size : 0.f, duration)->SetEase(tween::EaseFromInt(ease));
    auto fade = FloatTo(material, "_Opacity", blur ? opacity : 0.f, duration);
    fade->SetEase(tween::EaseFromInt(ease));
    // Both tweens last equally long, so one reports for the pair; a kill reports too, or the
    // waiting screen would stay animated.
    fade->OnComplete([once]() { Once(once); });
    fade->OnKill([once]() { Once(once); });
}

void BlurWidgetTransitionSO::Complete(Transform* target) {
    engine::Image* image = target ? target->gameObject()->GetComponent<engine::Image>() : nullptr;
    if (image && image->material()) Tweens::Kill(image->material().get(), true);
}

// ---- scale pop ------------------------------------------------------------------------------

void ScaleScreenTransitionSO::Animate(Transform* target, std::function<void()> finish) {
    auto once = std::make_shared<std::function<void()>>(std::move(finish));
    if (!target) {
        Once(once);
        return;
    }
    const bool out = isOutAnimation;
    engine::Handle<engine::CanvasGroup> group;
    if (doFade) {
        Log::Info("UI", "doFade is DEPRECATED: используйте `ParallelTransitionSO`");
        engine::CanvasGroup* g = target->gameObject()->GetComponent<engine::CanvasGroup>();
        if (!g) g = target->gameObject()->AddComponent<engine::CanvasGroup>();
        group = g;
        Tweens::To<float>([group]() { return group.get() ? group->alpha() : 1.f; },
                          [group](const float& a) {
                              if (auto* gr = group.get()) gr->alpha(a);
                          },
                          out ? 0.f : 1.f, duration * fadeDurationPercent)
            ->SetTarget(target);
    }
    const float start = out ? to : from;
    const float end = out ? from : to;
    // Applied before the tweens start, as they run from the current value to end: with the
    // defaults 0 to 1 for in, 1 to 0 for out.
    target->localScale({start, start, 1.f});
    engine::Handle<Transform> t(target);
    auto tweenAxis = [t, end, this](int i) {
        auto tw = Tweens::To<float>(
            [t, i]() { return t.get() ? (i == 0 ? t->localScale().x : t->localScale().y) : 0.f; },
            [t, i](const float& v) {
                if (Transform* tr = t.get()) {
                    // Reads the whole scale afresh, because the other axis has its own tween and a
                    // stored copy would undo its progress.
                    engine::Vector3 s = tr->localScale();
                    (i == 0 ? s.x : s.y) = v;
                    tr->localScale(s);
                }
            },
            end, duration);
        tw->SetEase(tween::EaseFromInt(ease)).SetTarget(t.get());
        return tw;
    };
    auto x = tweenAxis(0);
    tweenAxis(1);
    const bool useGroup = doFade;
    // The x tween reports for both axes. The handles are looked up after finish has run, since it
    // may destroy the screen; an in then rests at scale 1 even when `to` is another value.
    x->OnComplete([once, out, t, group, useGroup]() {
        Once(once);
        if (out) return;
        if (Transform* tr = t.get()) tr->localScale({1.f, 1.f, 1.f});
        if (useGroup)
            if (auto* g = group.get()) g->alpha(1.f);
    });
}

void ScaleScreenTransitionSO::Complete(Transform* target) {
    if (target) Tweens::Kill(target, true);
}

}  // namespace qb
