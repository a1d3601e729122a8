/*
 * Runs tweens from a shared registry, one pass per Tweens::Update. Step turns the frame's delta
 * into a position, GotoPosition maps that to a loop and a local time, passes the eased value to
 * Apply, and then fires callbacks. A Sequence takes its children out of the registry and positions
 * them itself from its own Apply. Killing marks a tween and empties its registry slot at once, but
 * its callbacks are released later, because one of them may be running at that moment.
 */
#include "platform/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/base/log.h"

namespace qb::tween {
namespace {

// Owns the registered tweens, so one keeps running with no other holder. Slots can be null until
// the next Update compacts them, so loops over the list must test for null.
std::vector<TweenPtr>& Active() {
    static std::vector<TweenPtr> active;
    return active;
}

// Keeps one throwing callback from ending the whole pass. Only types derived from std::exception
// are caught; others propagate.
void SafeCall(const Tween::Callback& callback) {
    if (!callback) return;
    try {
        callback();
    } catch (const std::exception& e) {
        Log::Error("tween", std::string("callback threw: ") + e.what());
    }
}

}  // namespace

float Tweens::timeScale = 1.f;

Tween& Tween::SetEase(Ease ease, float overshoot, float period) {
    ease_ = ease == Ease::Unset ? kDefaultEase : ease;
    overshoot_ = overshoot;
    period_ = period;
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    delay_ = seconds < 0.f ? 0.f : seconds;
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    // Zero becomes one loop, and anything below -1 becomes -1, the endless marker that Duration
    // and Complete test as negative.
    loops_ = loops == 0 ? 1 : (loops < -1 ? -1 : loops);
    loopType_ = type;
    return *this;
}
Tween& Tween::SetAmbient(bool ambient, bool yoyoRestsAtEnd) {
    ambient_ = ambient;
    yoyoRestsAtEnd_ = yoyoRestsAtEnd;
    return *this;
}

Tween& Tween::SetUpdate(bool independentOfTimeScale) {
    independent_ = independentOfTimeScale;
    return *this;
}
Tween& Tween::SetTarget(const void* target) {
    target_ = target;
    return *this;
}
Tween& Tween::SetId(std::string id) {
    id_ = std::move(id);
    return *this;
}
Tween& Tween::SetAutoKill(bool autoKill) {
    autoKill_ = autoKill;
    return *this;
}
Tween& Tween::OnStart(Callback callback) {
    onStart_ = std::move(callback);
    return *this;
}
Tween& Tween::OnUpdate(Callback callback) {
    onUpdate_ = std::move(callback);
    return *this;
}
Tween& Tween::OnStepComplete(Callback callback) {
    onStepComplete_ = std::move(callback);
    return *this;
}
Tween& Tween::OnComplete(Callback callback) {
    onComplete_ = std::move(callback);
    return *this;
}
Tween& Tween::OnKill(Callback callback) {
    onKill_ = std::move(callback);
    return *this;
}

void Tween::Play() { playing_ = true; }
void Tween::Pause() { playing_ = false; }

// An endless tween reports infinity, so the end clamp in GotoPosition never applies to it. The
// delay is not included.
float Tween::Duration(bool includeLoops) const {
    if (!includeLoops) return duration_;
    if (loops_ < 0) return std::numeric_limits<float>::infinity();
    return duration_ * static_cast<float>(loops_);
}

// Truncates, so position 5 with duration 2 gives 2. A zero-length tween cannot divide and counts
// one loop once complete.
int Tween::CompletedLoops() const {
    if (duration_ <= 0.f) return complete_ ? 1 : 0;
    return static_cast<int>(position_ / duration_);
}

void Tween::EnsureStarted() {
    if (started_) return;
    // Set before Startup and the callback so that a nested call cannot start the tween twice. The
    // callback may kill the tween, which is why Step checks again afterwards.
    started_ = true;
    Startup();
    SafeCall(onStart_);
}

void Tween::GotoPosition(float position, bool fireCallbacks) {
    float total = Duration(true);
    if (position > total) position = total;
    if (position < 0.f) position = 0.f;
    // Must be read before position_ changes; the difference decides how many step callbacks fire.
    int previousLoops = CompletedLoops();
    position_ = position;
    int loop = 0;
    float local = position;
    if (duration_ > 0.f) {
        // With duration 2, three loops and position 6, this gives loop 3 and local 0; the
        // correction below turns that into loop 2 and local 2.
        loop = static_cast<int>(position / duration_);
        local = position - static_cast<float>(loop) * duration_;
        // The very end of a loop shows as that loop's end, not the next loop's start.
        if (loop > 0 && local <= 0.f && (position >= total || loops_ < 0)) {
            if (position >= total) {
                --loop;
                local = duration_;
            }
        }
    } else {
        local = 0.f;
    }
    // Odd yoyo loops are mirrored before easing, so the way back retraces the same curve. With
    // duration 2 and position 2.5, local is 0.5, shown is 1.5 and progress is 0.75.
    bool backwards = loopType_ == LoopType::Yoyo && (loop % 2 == 1);
    float shown = backwards ? duration_ - local : local;
    float progress = duration_ > 0.f ? shown / duration_ : 1.f;
    Apply(shown, Evaluate(ease_, progress, overshoot_, period_), loop);
    // A silent move also leaves complete_ untouched.
    if (!fireCallbacks) return;
    SafeCall(onUpdate_);
    int nowLoops = CompletedLoops();
    // One large step may cross several loops, and each gets its own callback until one of them
    // kills the tween.
    for (int i = previousLoops; i < nowLoops && !killed_; ++i) SafeCall(onStepComplete_);
    if (position >= total && !complete_) {
        // Set before the callback so that calling Complete from inside it returns at once. Nested
        // tweens are not auto-killed, since their sequence may replay them.
        complete_ = true;
        SafeCall(onComplete_);
        if (autoKill_ && !nested_) Kill(false);
    }
}

void Tween::Step(float scaledDelta, float unscaledDelta) {
    if (killed_ || !playing_ || complete_) return;
    if (resting_) {
        if (Tweens::AmbientResting()) return;
        resting_ = false;  // the player is back: the loop goes on from where it rests
    }
    // The tween's own timeScale applies to either delta.
    float dt = (independent_ ? unscaledDelta : scaledDelta) * timeScale;
    if (delayElapsed_ < delay_) {
        delayElapsed_ += dt;
        if (delayElapsed_ < delay_) return;
        // Time beyond the delay is played, not lost: with delay 1, 0.9 elapsed and dt 0.25, the
        // tween advances 0.15 in this step.
        dt = delayElapsed_ - delay_;
        delayElapsed_ = delay_;
    }
    EnsureStarted();
    if (killed_) return;
    // Compared after the move to tell whether this step finished a loop, the only moment at which
    // an ambient tween may come to rest.
    const int loopsBefore = CompletedLoops();
    GotoPosition(position_ + dt, true);
    // A resting ambient loop stops where the loop it was in ends: its rest value.
    // (A yoyo rests back at its start, after an even number of loops, or at its far end.)
    const bool atRest = loopType_ != LoopType::Yoyo || CompletedLoops() % 2 == (yoyoRestsAtEnd_ ? 1 : 0);
    if (ambient_ && Tweens::AmbientResting() && !killed_ && !complete_ && duration_ > 0.f && CompletedLoops() > loopsBefore && atRest) {
        // Drops the time past the boundary, for example 4.3 back to 4 with duration 2, silently
        // because the callbacks for this step have already run.
        GotoPosition(static_cast<float>(CompletedLoops()) * duration_, false);
        resting_ = true;
    }
}

void Tween::Complete() {
    if (killed_ || complete_) return;
    // A tween completed before its first step still runs Startup and its start callback, and any
    // remaining delay is skipped.
    EnsureStarted();
    if (loops_ < 0) {
        // An endless tween ends its current loop.
        float loopEnd = duration_ > 0.f ? (std::floor(position_ / duration_) + 1.f) * duration_ : 0.f;
        int saved = loops_;
        // Gives the tween a finite count so GotoPosition sees an end: with duration 2 and position
        // 5, loopEnd is 6 and loops_ becomes 3.
        loops_ = duration_ > 0.f ? static_cast<int>(loopEnd / duration_) : 1;
        GotoPosition(loopEnd, true);
        if (!complete_) loops_ = saved;
        return;
    }
    GotoPosition(Duration(true), true);
}

void Tween::Kill(bool complete) {
    if (killed_) return;
    if (complete) Complete();
    // Complete may already have killed the tween through auto-kill, and onKill_ must run only
    // once.
    if (killed_) return;
    killed_ = true;
    SafeCall(onKill_);
    Tweens::Unregister(this);
    Tweens::ReleaseLater(weak_from_this());
}

void Tween::ReleaseCallbacks() { onStart_ = onUpdate_ = onStepComplete_ = onComplete_ = onKill_ = nullptr; }

// Clearing the items also lets go of the children, which the registry no longer holds.
void Sequence::ReleaseCallbacks() {
    Tween::ReleaseCallbacks();
    items_.clear();
}

// Rewinds without callbacks and counts the delay again. started_ stays set, so Startup and the
// start callback do not run a second time. A killed tween cannot be restarted.
void Tween::Restart() {
    if (killed_) return;
    delayElapsed_ = 0.f;
    complete_ = false;
    playing_ = true;
    if (started_) GotoPosition(0.f, false);
}

// ---- Sequence ----

void Sequence::Add(float start, const TweenPtr& tween) {
    if (!tween) return;
    tween->nested_ = true;
    // Without this the child would be advanced twice, by Tweens::Update and by the sequence.
    Tweens::Unregister(tween.get());
    items_.push_back({start, tween, {}, false});
    // Covers the child's delay and all its loops: start 1, delay 0.5 and two loops of 2 end at
    // 5.5.
    duration_ = std::max(duration_, start + tween->delay_ + tween->Duration(true));
}

Sequence& Sequence::Append(const TweenPtr& tween) {
    // Recorded before Add extends duration_, so a following Join starts together with this tween
    // rather than after it.
    lastStart_ = duration_;
    Add(duration_, tween);
    return *this;
}

Sequence& Sequence::Join(const TweenPtr& tween) {
    Add(lastStart_, tween);
    return *this;
}

Sequence& Sequence::Insert(float position, const TweenPtr& tween) {
    lastStart_ = position;
    Add(position, tween);
    return *this;
}

// Leaves lastStart_ alone, so a Join after an interval still lines up with the last placed tween.
Sequence& Sequence::AppendInterval(float seconds) {
    duration_ += std::max(0.f, seconds);
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    float shift = std::max(0.f, seconds);
    for (auto& item : items_) item.start += shift;
    duration_ += shift;
    // The join point moves along with the items, otherwise a later Join would land too early.
    lastStart_ += shift;
    return *this;
}

Sequence& Sequence::AppendCallback(Callback callback) { return InsertCallback(duration_, std::move(callback)); }

Sequence& Sequence::InsertCallback(float position, Callback callback) {
    // A null tween marks the item as a callback, which is how Apply tells the two kinds apart.
    items_.push_back({position, nullptr, std::move(callback), false});
    duration_ = std::max(duration_, position);
    return *this;
}

// Children follow the sequence's local time and the eased value is ignored. Items are visited in
// the order they were added, not by start time.
void Sequence::Apply(float local, float eased, int loop) {
    (void)eased;
    if (loop != lastLoop_) {
        // A new loop replays from its start; Yoyo loops walk back through the same items.
        for (auto& item : items_) item.reached = false;
        lastLoop_ = loop;
    }
    for (auto& item : items_) {
        if (!item.tween) {
            if (!item.reached && local >= item.start) {
                item.reached = true;
                SafeCall(item.callback);
            }
            continue;
        }
        Tween& t = *item.tween;
        if (t.killed_) continue;
        float childTime = local - item.start - t.delay_;
        // A child whose time has not come stays unstarted. Once started, it is instead clamped to
        // 0, so moving backwards returns it to its beginning.
        if (childTime < 0.f && !t.started_) continue;
        t.EnsureStarted();
        float childTotal = t.Duration(true);
        // An endless child counts as a single loop here, giving it a finite end.
        if (!std::isfinite(childTotal)) childTotal = t.duration_;
        // At the sequence's end every item is at its own end, whatever the sums of starts and
        // durations round to.
        float target = local >= duration_ ? childTotal : std::min(std::max(childTime, 0.f), childTotal);
        // A child already resting at its target is skipped, so its update callback does not fire
        // every frame. The first visit in each loop goes through regardless.
        if (!item.reached || target != t.position_ || t.complete_ != (target >= childTotal)) {
            // Cleared so that reaching the end again on a later loop completes the child again.
            if (target < childTotal) t.complete_ = false;
            t.GotoPosition(target, true);
        }
        item.reached = true;
    }
}

// ---- Tweens ----

void Tweens::Register(const TweenPtr& tween) { Active().push_back(tween); }

void Tweens::Unregister(const Tween* tween) {
    auto& active = Active();
    for (auto& t : active)
        if (t.get() == tween) t = nullptr;  // compacted after the current update
}

SequencePtr Tweens::NewSequence() {
    auto s = std::make_shared<Sequence>();
    Register(s);
    return s;
}

// An empty sequence whose whole length is the interval. Zero or negative seconds give length 0,
// which completes on its first step.
TweenPtr Tweens::Delay(float seconds, Tween::Callback callback) {
    auto s = NewSequence();
    s->AppendInterval(seconds);
    s->OnComplete(std::move(callback));
    return s;
}

namespace {
// Weak references, so waiting here does not keep a killed tween alive.
std::vector<std::weak_ptr<Tween>>& Killed() {
    static std::vector<std::weak_ptr<Tween>> killed;
    return killed;
}
// Tweens still queued after the sixteenth pass wait for the next call.
void ReleaseKilled() {
    // Letting go may kill further tweens, which queue up again: repeat until none is left.
    for (int pass = 0; pass < 16 && !Killed().empty(); ++pass) {
        std::vector<std::weak_ptr<Tween>> killed;
        // The shared list is emptied first because releasing callbacks can append to it while this
        // loop runs.
        killed.swap(Killed());
        for (auto& weak : killed)
            if (TweenPtr t = weak.lock()) t->ReleaseCallbacks();
    }
}
}  // namespace

void Tweens::ReleaseLater(std::weak_ptr<Tween> tween) {
    if (!tween.expired()) Killed().push_back(std::move(tween));
}

namespace {

// The copies the update passes step through, one per pass under way (a callback may update
// again), kept with their room: a frame's pass allocates nothing.
struct PassCopy {
    // Buffers sit behind unique_ptr so that a nested pass growing the outer vector does not move
    // the one an outer pass is reading.
    static std::vector<std::unique_ptr<std::vector<TweenPtr>>>& Buffers() {
        static std::vector<std::unique_ptr<std::vector<TweenPtr>>> buffers;
        return buffers;
    }
    static std::size_t& Depth() {
        static std::size_t depth = 0;
        return depth;
    }
    std::vector<TweenPtr>* copy;
    PassCopy() {
        auto& buffers = Buffers();
        if (buffers.size() <= Depth()) buffers.push_back(std::make_unique<std::vector<TweenPtr>>());
        copy = buffers[Depth()++].get();
        // Holding shared pointers keeps tweens alive through the pass even when a callback kills
        // them.
        copy->assign(Active().begin(), Active().end());
    }
    PassCopy(const PassCopy&) = delete;
    PassCopy& operator=(const PassCopy&) = delete;
    ~PassCopy() {
        // Cleared before the depth drops, so a pass begun by something destroyed here takes
        // another buffer. The capacity stays for reuse.
        copy->clear();
        --Depth();
    }
};

}  // namespace

void Tweens::Update(float deltaTime, float unscaledDeltaTime) {
    ReleaseKilled();
    // A copy, so that tweens created or killed by callbacks don't disturb this pass.
    PassCopy pass;
    // The global timeScale affects only the scaled delta, so independent tweens ignore it.
    for (std::size_t i = 0; i < pass.copy->size(); ++i)
        if (const TweenPtr& t = (*pass.copy)[i]) t->Step(deltaTime * timeScale, unscaledDeltaTime);
    auto& active = Active();
    active.erase(std::remove_if(active.begin(), active.end(), [](const TweenPtr& t) { return !t || t->killed_; }),
                 active.end());
}

int Tweens::Kill(const void* target, bool complete) {
    // Kill runs callbacks that can change the registry, hence the snapshot and the fresh killed_
    // test for each entry. Children of sequences are unregistered and so are not found here.
    std::vector<TweenPtr> snapshot = Active();
    int n = 0;
    for (auto& t : snapshot)
        if (t && !t->killed_ && t->target_ == target) {
            t->Kill(complete);
            ++n;
        }
    return n;
}

int Tweens::KillById(const std::string& id, bool complete) {
    std::vector<TweenPtr> snapshot = Active();
    int n = 0;
    for (auto& t : snapshot)
        if (t && !t->killed_ && t->id_ == id) {
            t->Kill(complete);
            ++n;
        }
    return n;
}

void Tweens::KillAll(bool complete) {
    std::vector<TweenPtr> snapshot = Active();
    for (auto& t : snapshot)
        if (t && !t->killed_) t->Kill(complete);
    // Also drops tweens that callbacks registered during the loop, without running their kill
    // callbacks.
    Active().clear();
    ReleaseKilled();
}

bool Tweens::IsTweening(const void* target) {
    for (auto& t : Active())
        if (t && !t->killed_ && t->target_ == target && t->IsPlaying()) return true;
    return false;
}

// Leaves out only resting ambient tweens; paused ones still count.
int Tweens::MovingCount() {
    int n = 0;
    for (auto& t : Active())
        if (t && !t->killed_ && !t->resting_) ++n;
    return n;
}

int Tweens::ActiveCount() {
    int n = 0;
    for (auto& t : Active())
        if (t && !t->killed_) ++n;
    return n;
}

// A sine under a falling envelope. Vibrato 10 means five full swings; at t = 0.05 the sine peaks
// at 1 and elasticity 1 damps it to 0.95 squared, about 0.90. Higher elasticity fades faster.
float PunchOffset(float t, int vibrato, float elasticity) {
    if (t >= 1.f) return 0.f;
    float oscillations = static_cast<float>(std::max(1, vibrato)) * 0.5f;
    float damping = std::pow(1.f - t, 1.f + std::max(0.f, std::min(1.f, elasticity)));
    return std::sin(t * oscillations * 2.f * 3.14159265f) * damping;
}

// Repeatable: equal arguments give equal noise. The value holds within a step while its strength
// fades, so with vibrato 10, every t from 0.3 up to 0.4 uses step 3.
float ShakeNoise(float t, int vibrato, unsigned seed, int axis) {
    if (t >= 1.f) return 0.f;
    int step = static_cast<int>(t * static_cast<float>(std::max(1, vibrato)));
    unsigned h = seed * 2654435761u + static_cast<unsigned>(step) * 40503u + static_cast<unsigned>(axis) * 9973u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // Maps the low 16 bits onto -1 to 1.
    float unit = static_cast<float>(h & 0xFFFFu) / 65535.f * 2.f - 1.f;
    return unit * (1.f - t);
}

}  // namespace qb::tween
