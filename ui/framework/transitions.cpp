/*
 * Plays screens in and out with a clip, a music fade, an alpha fade or a slide, and combines such
 * transitions side by side or one after another. IsOut picks the direction, Animate starts the
 * run, and a timer, a tween or the audio service reports its end. Where there is nothing to play,
 * the finish action runs inside Animate itself, so callers and the combining kinds must cope with
 * an immediate end. Finish actions are emptied through RunOnce, which lets a natural end and
 * Complete race without a second call.
 */
#include "ui/framework/transitions.h"

#include <algorithm>
#include <cmath>

#include "core/base/log.h"
#include "model/manage/services.h"
#include "platform/engine/animation.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene.h"
#include "ui/framework/screen_controller.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/tween/tween.h"
#include "services/audio_service.h"
#include "services/music_settings.h"
#include "services/settings_service.h"

namespace qb {

using engine::CanvasGroup;
using engine::RectTransform;
using engine::Transform;
using engine::Vector2;
using tween::Tweens;

namespace {
// The slot is emptied before the call, so an action that leads back here finds nothing to run. The
// explicit null is needed because a moved-from std::function is not guaranteed to be empty. After
// the call the slot is not touched again, as the action may have refilled it.
void RunOnce(std::function<void()>& action) {
    if (!action) return;
    auto call = std::move(action);
    action = nullptr;
    call();
}

// Starting a fade passes add as true to get a group to work on; completing one passes false, since
// a target without a group has no fade to end.
CanvasGroup* GroupOf(Transform* target, bool add) {
    if (target == nullptr || target->gameObject() == nullptr) return nullptr;
    CanvasGroup* group = target->gameObject()->GetComponent<CanvasGroup>();
    if (group == nullptr && add) group = target->gameObject()->AddComponent<CanvasGroup>();
    return group;
}
}  // namespace

// ---- animation ----

namespace {
// Both parameters are taken by value so that they live in the coroutine's own frame across the
// wait.
engine::Routine WaitThen(float seconds, std::function<void()> then) {
    co_await engine::WaitForSeconds(seconds);
    then();
}
}  // namespace

void AnimationTransition::Animate(Transform* target, std::function<void()> finish) {
    engine::GameObject* go = target != nullptr ? target->gameObject() : nullptr;
    engine::Animation* animation = go != nullptr ? go->GetComponent<engine::Animation>() : nullptr;
    if (animation == nullptr) {
        Log::Error("UI", "[AnimationScreenTransition] No Animation component in " + (go ? go->name() : std::string("null")));
        if (finish) finish();
        return;
    }
    // The end is told by a coroutine on this component, so an inactive target or a disabled
    // transition finishes here instead of waiting for it.
    if (!go->activeInHierarchy() || !isActiveAndEnabled()) {
        if (finish) finish();
        return;
    }
    animation->clip(clip);
    // Kept in a member so that Complete can run it before the timer does.
    previousCallbackWhenFinished = std::move(finish);
    for (engine::AnimationState* state : animation->states()) {
        // Backwards play has to start at the end: a 0.2 second clip begins at time 0.2 with speed
        // -1 and runs down to 0.
        state->time = playReverse ? state->length() : 0.f;
        state->speed = playReverse ? -1.f : 1.f;
    }
    animation->Play();
    // The end is timed from the clip's length, not read from the Animation; without a clip the
    // wait is 0 seconds.
    const float seconds = clip ? clip->length() : 0.f;
    engine::Handle<AnimationTransition> self(this);
    StartCoroutine(WaitThen(seconds, [self] {
        if (AnimationTransition* t = self.get()) t->Finish();
    }));
}

void AnimationTransition::Complete(Transform*) { Finish(); }

void AnimationTransition::Finish() {
    RunOnce(previousCallbackWhenFinished);
    // After an early Complete the timer is still waiting; left alone, it would cut short a later
    // animation by finishing it too soon.
    StopAllCoroutines();
}

// ---- music ----

void MusicTransitionSO::Animate(Transform* target, std::function<void()> finish) {
    IAudioService* audio = ServicesInstance::Audio();
    if (audio == nullptr) {
        if (finish) finish();
        return;
    }
    // The audio callback and the _pending entry share one slot, so whichever comes first runs the
    // action and the other finds it empty.
    auto pending = std::make_shared<std::function<void()>>(std::move(finish));
    _pending[target] = pending;
    auto done = [pending] { RunOnce(*pending); };
    if (!isOutAnimation) {
        audio->FadeOutMusic(duration, done);
        return;
    }
    std::string scene;
    if (engine::Engine* e = engine::Engine::Current())
        if (engine::Scene* active = e->scenes().GetActiveScene()) scene = active->name();
    IMusicSettings* music = nullptr;
    if (ISettingsService* settings = ServicesInstance::Settings(); settings && settings->HasGlobalSettings())
        music = settings->MusicSettings();
    if (music != nullptr) {
        // "Builder" is tested first and wins if a name holds both words. A scene with neither
        // keeps the track already set, and only the fade in follows.
        if (scene.find("Builder") != std::string::npos) audio->SetMusic(music->MusicMeta());
        else if (scene.find("DevoVariz") != std::string::npos) audio->SetMusic(music->MusicCore());
    }
    audio->FadeInMusic(duration, done);
}

void MusicTransitionSO::Complete(Transform* target) {
    auto it = _pending.find(target);
    if (it == _pending.end()) return;
    std::shared_ptr<std::function<void()>> pending = it->second;
    // Erased before the action runs, because the action may animate the same target again and its
    // new entry must survive.
    _pending.erase(it);
    RunOnce(*pending);
}

// ---- parallel ----

void ParallelTransitionSO::IsOut(bool value) {
    _isOut = value;
    for (auto& t : _transitions)
        if (t) t->IsOut(value);
}

void ParallelTransitionSO::Animate(Transform* target, std::function<void()> finish) {
    // The map holds runs weakly and the members' callbacks own them, so a run expires once those
    // callbacks are gone; its leftover entry is swept here.
    for (auto it = _activeTransitions.begin(); it != _activeTransitions.end();) {
        if (it->second.expired()) it = _activeTransitions.erase(it);
        else ++it;
    }
    auto run = std::make_shared<Run>();
    run->finish = std::move(finish);
    int members = 0;
    for (auto& t : _transitions)
        if (t) ++members;
    // The full count is set before a member starts, since one may finish inside its Animate. With
    // three members and an immediate first, the count goes 3 to 2; counting up while starting
    // would reach zero too early.
    run->remaining = members;
    if (members == 0) {
        run->done = true;
        RunOnce(run->finish);
        return;
    }
    _activeTransitions[target] = run;
    for (auto& t : _transitions) {
        if (!t) continue;
        // Members are shared assets whose direction may have been changed elsewhere, so it is set
        // again right before they play.
        t->IsOut(_isOut);
        t->Animate(target, [run]() {
            if (run->done) return;
            if (--run->remaining <= 0) {
                run->done = true;
                RunOnce(run->finish);
            }
        });
    }
}

void ParallelTransitionSO::Complete(Transform* target) {
    // Works on a copy, as a finish action run by a member may change the list during the loop.
    auto transitions = _transitions;
    for (auto& t : transitions)
        if (t) t->Complete(target);
}

int ParallelTransitionSO::RunningOn(Transform* target) const {
    auto it = _activeTransitions.find(target);
    if (it == _activeTransitions.end()) return 0;
    auto run = it->second.lock();
    return run && !run->done ? run->remaining : 0;
}

// ---- sequential ----

void SequentialTransitionSO::IsOut(bool value) {
    _isOut = value;
    for (auto& t : _transitions)
        if (t) t->IsOut(value);
}

void SequentialTransitionSO::Animate(Transform* target, std::function<void()> finish) {
    auto run = std::make_shared<Run>();
    run->target = target;
    run->callWhenFinished = std::move(finish);
    // The direction is fixed per run, so a later IsOut for another target does not turn this one
    // around midway.
    run->isOut = _isOut;
    _runs[target] = run;
    StartCurrent(run);
}

void SequentialTransitionSO::StartCurrent(const std::shared_ptr<Run>& run) {
    if (run->done) return;
    const int count = static_cast<int>(_transitions.size());
    if (run->current < count) {
        // With three members an out run plays indexes 2, 1, 0 as current goes 0, 1, 2.
        const int index = run->isOut ? count - 1 - run->current : run->current;
        const TransitionPtr member = _transitions[static_cast<std::size_t>(index)];
        if (!member) {
            // An empty entry counts as played, so PlayedOn still ends at the list's full size.
            ++run->current;
            StartCurrent(run);
            return;
        }
        member->IsOut(run->isOut);
        // The callback holds the run and the member but only a plain pointer to the sequence,
        // which must therefore outlive the run.
        member->Animate(run->target, [this, run, member]() {
            (void)member;  // kept alive while it plays
            ++run->current;
            StartCurrent(run);
        });
        return;
    }
    run->done = true;
    RunOnce(run->callWhenFinished);
}

void SequentialTransitionSO::Complete(Transform* target) {
    auto it = _runs.find(target);
    if (it == _runs.end()) return;
    const int count = static_cast<int>(_transitions.size());
    if (!it->second->done && it->second->current >= 0 && it->second->current < count) {
        Log::Error("UI", "[SequentialTransition] Couldn't stop active animation sequence");
        return;
    }
    _runs.erase(it);
}

int SequentialTransitionSO::PlayedOn(Transform* target) const {
    auto it = _runs.find(target);
    return it == _runs.end() ? -1 : it->second->current;
}

// ---- simple fade ----

void SimpleFadeTransitionSO::Animate(Transform* target, std::function<void()> finish) {
    CanvasGroup* group = GroupOf(target, true);
    if (group == nullptr) {
        if (finish) finish();
        return;
    }
    const bool out = isOutAnimation;
    group->alpha(out ? 1.f : 0.f);
    engine::Handle<CanvasGroup> handle(group);
    auto fade = Tweens::To<float>(
        [handle]() { return handle ? handle->alpha() : 0.f; },
        [handle](const float& v) {
            if (handle) handle->alpha(v);
        },
        out ? 0.f : 1.f, duration);
    fade->SetEase(tween::EaseFromInt(ease));
    auto seq = Tweens::NewSequence();
    seq->AppendInterval(out ? 0.f : appearPause);
    seq->Append(fade);
    seq->AppendInterval(afterAnimPause);
    auto once = std::make_shared<std::function<void()>>(std::move(finish));
    seq->AppendCallback([once]() { RunOnce(*once); });
    // The target is the group, not the transform, because Complete looks the sequence up by it.
    seq->SetTarget(group);
}

void SimpleFadeTransitionSO::Complete(Transform* target) {
    CanvasGroup* group = GroupOf(target, false);
    if (group != nullptr) Tweens::Kill(group, true);
}

// ---- slide ----

Vector2 SlideScreenTransitionSO::EdgeOffset(Position origin, Vector2 size) {
    switch (origin) {
        case Position::Left: return {-size.x, 0.f};
        case Position::Right: return {size.x, 0.f};
        case Position::Top: return {0.f, size.y};
        case Position::Bottom: return {0.f, -size.y};
        case Position::None: break;
    }
    return {0.f, 0.f};
}

void SlideScreenTransitionSO::Animate(Transform* target, std::function<void()> finish) {
    auto* rect = dynamic_cast<RectTransform*>(target);
    if (rect == nullptr) {
        if (finish) finish();
        return;
    }
    const bool out = isOutAnimation;
    const Vector2 size = rect->rect().size();
    Vector2 rest{0.f, 0.f};
    if (auto* screen = target->gameObject()->GetComponent<UIScreenControllerBase>()) rest = screen->restPosition();
    // For a resting place of (0, 0), a width of 1080 and origin Right, the edge is (1080, 0): in
    // slides from there to rest, out the other way.
    const Vector2 edge = rest + EdgeOffset(origin, size);
    rect->anchoredPosition(out ? rest : edge);
    if (doFade) {
        if (CanvasGroup* group = GroupOf(target, true)) {
            group->alpha(out ? 1.f : 0.f);
            engine::Handle<CanvasGroup> g(group);
            auto fade = Tweens::To<float>([g]() { return g ? g->alpha() : 0.f; },
                                          [g](const float& v) {
                                              if (g) g->alpha(v);
                                          },
                                          out ? 0.f : 1.f, duration * std::min(fadeDurationPercent, 1.f));
            fade->SetTarget(group).SetUpdate(true);
        }
    }
    engine::Handle<RectTransform> r(rect);
    auto once = std::make_shared<std::function<void()>>(std::move(finish));
    auto move = Tweens::To<Vector2>([r]() { return r ? r->anchoredPosition() : Vector2{}; },
                                    [r](const Vector2& v) {
                                        if (r) r->anchoredPosition({std::round(v.x), std::round(v.y)});
                                    },
                                    out ? edge : rest, duration);
    // The finish action hangs on the move alone; the fade has its own target and reports nothing.
    move->SetEase(tween::EaseFromInt(ease)).SetUpdate(true).SetTarget(rect).OnComplete([once]() { RunOnce(*once); });
}

void SlideScreenTransitionSO::Complete(Transform* target) {
    if (target == nullptr) return;
    // The fade is ended before the move, so alpha is final by the time the finish action runs.
    if (CanvasGroup* group = GroupOf(target, false)) Tweens::Kill(group, true);
    if (auto* rect = dynamic_cast<RectTransform*>(target)) Tweens::Kill(rect, true);
}

}  // namespace qb
