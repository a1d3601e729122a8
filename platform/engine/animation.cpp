/*
 * Plays key-frame clips on scene objects in two layers: a clip turns a time into values written to
 * transforms and canvas groups, and the component moves each state's time and has its clip sample
 * the object. Starting a clip enables its state, disables the rest and samples at once; from then
 * on Update advances whatever is enabled. A state leaves that loop by reaching an end of its clip,
 * by Stop or by another clip's start.
 */
#include "platform/engine/animation.h"

#include <algorithm>
#include <any>

#include "core/time/clock.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/canvas.h"

namespace qb::engine {

// The stable sort keeps keys of equal time in the order given, which makes a step possible: with
// (0, 0), (1, 5), (1, 9), (2, 9) the value is 5 at time 1 and 9 right after it.
void AnimationClip::AddCurve(std::string path, Property property, std::vector<Key> keys) {
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
    // Must come before the keys are moved into the curve. A curve without keys leaves the length
    // as it is.
    if (!keys.empty()) length_ = std::max(length_, keys.back().time);
    curves_.push_back(Curve{std::move(path), property, std::move(keys)});
}

namespace {

// Linear between the two keys around `time`, and held flat outside them. With keys (0, 0.5) and
// (0.2, 1), time 0.1 gives 0.5 + 0.5 * 0.1 / 0.2 = 0.75.
float ValueAt(const std::vector<AnimationClip::Key>& keys, float time) {
    if (keys.empty()) return 0.f;
    if (time <= keys.front().time) return keys.front().value;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const auto& a = keys[i - 1];
        const auto& b = keys[i];
        if (time <= b.time) {
            const float span = b.time - a.time;
            return span <= 0.f ? b.value : a.value + (b.value - a.value) * (time - a.time) / span;
        }
    }
    return keys.back().value;
}

}  // namespace

// Curves are written in the order they were added, so of two on the same path and property the
// later one wins. A curve whose child is not found is skipped and the others still apply.
void AnimationClip::SampleAnimation(GameObject& root, float time) const {
    time = std::clamp(time, 0.f, length_);
    for (const Curve& c : curves_) {
        Transform* t = c.path.empty() ? root.transform() : root.transform()->Find(c.path);
        if (!t) continue;
        const float v = ValueAt(c.keys, time);
        switch (c.property) {
            case Property::PositionX: {
                Vector3 p = t->localPosition();
                p.x = v;
                t->localPosition(p);
                break;
            }
            case Property::PositionY: {
                Vector3 p = t->localPosition();
                p.y = v;
                t->localPosition(p);
                break;
            }
            case Property::Scale: {
                Vector3 s = t->localScale();
                t->localScale({v, v, s.z});
                break;
            }
            case Property::Alpha: {
                GameObject* go = t->gameObject();
                // The group is added at the first sample that needs it and stays on the object
                // afterwards.
                CanvasGroup* group = go->GetComponent<CanvasGroup>();
                if (!group) group = go->AddComponent<CanvasGroup>();
                group->alpha(v);
                break;
            }
        }
    }
}

// Null clears the default clip, so Play() returns false, but the states already added stay.
void Animation::clip(std::shared_ptr<AnimationClip> value) {
    clip_ = std::move(value);
    if (clip_ && !(*this)[clip_->name()]) AddClip(clip_, clip_->name());
}

void Animation::AddClip(std::shared_ptr<AnimationClip> clip, const std::string& name) {
    // Replacing reuses the state object: pointers handed out earlier stay good, and its speed and
    // enabled flag carry over; only the time goes back to 0.
    if (AnimationState* s = (*this)[name]) {
        s->clip = std::move(clip);
        s->time = 0.f;
        return;
    }
    auto state = std::make_unique<AnimationState>();
    state->name = name;
    state->clip = std::move(clip);
    states_.push_back(std::move(state));
}

bool Animation::Play() { return clip_ && Play(clip_->name()); }

bool Animation::Play(const std::string& name) {
    AnimationState* target = (*this)[name];
    // Checked before any flag changes, so an unknown name leaves the current playback running.
    if (!target || !target->clip) return false;
    for (auto& s : states_) s->enabled = s.get() == target;
    if (GameObject* go = gameObject()) target->clip->SampleAnimation(*go, target->time);
    return true;
}

// Rewinds the states without sampling, so the object keeps the pose it was last given.
void Animation::Stop() {
    for (auto& s : states_) {
        s->enabled = false;
        s->time = 0.f;
    }
}

bool Animation::isPlaying() const {
    return std::any_of(states_.begin(), states_.end(), [](const auto& s) { return s->enabled; });
}

bool Animation::IsPlaying(const std::string& name) const {
    return std::any_of(states_.begin(), states_.end(), [&](const auto& s) { return s->enabled && s->name == name; });
}

std::vector<AnimationState*> Animation::states() {
    std::vector<AnimationState*> out;
    for (auto& s : states_) out.push_back(s.get());
    return out;
}

AnimationState* Animation::operator[](const std::string& name) {
    for (auto& s : states_)
        if (s->name == name) return s.get();
    return nullptr;
}

void Animation::Update() {
    GameObject* go = gameObject();
    if (!go) return;
    const float dt = Clock().deltaTime();
    std::vector<AnimationEvent> passed;
    for (auto& s : states_) {
        if (!s->enabled || !s->clip) continue;
        const float before = s->time;
        s->time += dt * s->speed;
        const float length = s->clip->length();
        bool ended = false;
        // The sign of the speed decides which end counts: a state set to the clip's length with
        // speed -1 must run back from there, not end on its first frame.
        if (s->time >= length && s->speed >= 0.f) {
            s->time = length;
            ended = true;
        } else if (s->time <= 0.f && s->speed < 0.f) {
            s->time = 0.f;
            ended = true;
        }
        s->clip->SampleAnimation(*go, s->time);
        if (ended) s->enabled = false;
        const float now = s->time;
        // The starting time is left out and the reached one included, so frames that meet on an
        // event send it once: 0.1 to 0.2 sends an event at 0.2, and 0.2 to 0.3 does not send it
        // again.
        for (const AnimationEvent& e : s->clip->events())
            if ((before < e.time && e.time <= now) || (now <= e.time && e.time < before)) passed.push_back(e);
    }
    // Sent after every state is sampled: a receiver may stop or restart the animation.
    for (const AnimationEvent& e : passed) go->SendMessage(e.functionName, std::any(e), SendMessageOptions::DontRequireReceiver);
}

void AnimationClip::AddEvent(AnimationEvent e) {
    if (e.time < 0.f) e.time = 0.f;
    if (e.time > length_) length_ = e.time;
    // Inserting after events of equal time keeps those in the order they were added.
    auto at = std::upper_bound(events_.begin(), events_.end(), e.time,
                               [](float t, const AnimationEvent& x) { return t < x.time; });
    events_.insert(at, std::move(e));
}

}  // namespace qb::engine
