#pragma once
// Screen transitions. A screen shows through its in transition and hides through its out
// transition; the same transition object plays either way, chosen by IsOut just before Animate.
// Every transition calls the finish action it is given exactly once when it is done.
//
// Transitions are either components on the screen (TransitionBehaviour) or shared assets
// (TransitionSO, held by std::shared_ptr) used by many screens at once; an asset keeps the run
// state of each target apart, so two screens animating with one asset do not disturb each other.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/tween/ease.h"

namespace qb::engine {
class AnimationClip;
class Transform;
}

namespace qb {

class ITransition {
public:
    virtual ~ITransition() = default;
    /// Set just before Animate: true plays the hiding direction.
    virtual void IsOut(bool value) = 0;
    /// Starts on `target` (the screen's transform); calls `finish` once when done.
    virtual void Animate(engine::Transform* target, std::function<void()> finish) = 0;
    /// Ends a running animation on `target` at once (its finish action runs where the kind allows).
    virtual void Complete(engine::Transform* target) = 0;
};

/// A transition that lives on the screen as a component.
class TransitionBehaviour : public engine::Behaviour, public ITransition {
public:
    std::string TypeName() const override { return "TransitionBehaviour"; }
};

/// A transition asset shared by many screens.
class TransitionSO : public ITransition {};

using TransitionPtr = std::shared_ptr<TransitionSO>;

/// Plays `clip` on the target's Animation component, forwards for an in transition and from its
/// end backwards for an out one.
class AnimationTransition : public TransitionBehaviour {
public:
    void IsOut(bool value) override { playReverse = value; }
    /// Without an Animation on the target (logged) or on an inactive target: finishes at once.
    void Animate(engine::Transform* target, std::function<void()> finish) override;
    /// Finishes at once.
    void Complete(engine::Transform* target) override;
    std::string TypeName() const override { return "AnimationTransition"; }

    std::shared_ptr<engine::AnimationClip> clip;
    bool playReverse = false;
    std::function<void()> previousCallbackWhenFinished;

private:
    void Finish();
};

/// The scene music across a scene switch: an in transition fades the music out; an out
/// transition takes the track of the active scene ("Builder" maps, the "DevoVariz" core) and
/// fades it in. Through the audio service; without one it finishes at once.
class MusicTransitionSO : public TransitionSO {
public:
    void IsOut(bool value) override { isOutAnimation = value; }
    void Animate(engine::Transform* target, std::function<void()> finish) override;
    /// Runs the target's finish action now (a screen shown again while hiding must not wait for
    /// the music); the fade itself goes on.
    void Complete(engine::Transform* target) override;

    bool isOutAnimation = false;
    float duration = 0.5f;  ///< seconds

private:
    std::map<engine::Transform*, std::shared_ptr<std::function<void()>>> _pending;
};

/// Members run together; the finish action runs once, after the slowest member.
class ParallelTransitionSO : public TransitionSO {
public:
    explicit ParallelTransitionSO(std::vector<TransitionPtr> transitions = {}) : _transitions(std::move(transitions)) {}
    void IsOut(bool value) override;
    /// A second Animate on the same target starts a new count; each run finishes on its own.
    void Animate(engine::Transform* target, std::function<void()> finish) override;
    void Complete(engine::Transform* target) override;
    /// Members still running on `target` (0 when none).
    int RunningOn(engine::Transform* target) const;

    std::vector<TransitionPtr> _transitions;

private:
    struct Run {
        int remaining = 0;
        bool done = false;
        std::function<void()> finish;
    };
    std::map<engine::Transform*, std::weak_ptr<Run>> _activeTransitions;
    bool _isOut = false;
};

/// Members run one after another: in list order for an in transition, backwards for an out one.
class SequentialTransitionSO : public TransitionSO {
public:
    explicit SequentialTransitionSO(std::vector<TransitionPtr> transitions = {}) : _transitions(std::move(transitions)) {}
    void IsOut(bool value) override;
    void Animate(engine::Transform* target, std::function<void()> finish) override;
    /// Logs "[SequentialTransition] Couldn't stop active animation sequence" while a member is
    /// playing on `target` (the sequence goes on); otherwise forgets the target's finished run.
    void Complete(engine::Transform* target) override;
    /// Members already played on `target`, or -1 when it has no run.
    int PlayedOn(engine::Transform* target) const;

    std::vector<TransitionPtr> _transitions;

private:
    struct Run {
        engine::Transform* target = nullptr;
        std::function<void()> callWhenFinished;
        int current = 0;
        bool isOut = false;
        bool done = false;
    };
    void StartCurrent(const std::shared_ptr<Run>& run);
    std::map<engine::Transform*, std::shared_ptr<Run>> _runs;
    bool _isOut = false;
};

/// Fades the screen's canvas group (added when missing).
class SimpleFadeTransitionSO : public TransitionSO {
public:
    void IsOut(bool value) override { isOutAnimation = value; }
    /// In: alpha 0, pause appearPause, fade to 1 over duration, pause afterAnimPause, finish.
    /// Out: alpha 1, fade to 0 over duration, pause afterAnimPause, finish.
    void Animate(engine::Transform* target, std::function<void()> finish) override;
    /// Completes the canvas group's tweens (which runs the finish action).
    void Complete(engine::Transform* target) override;

    bool isOutAnimation = false;
    float duration = 0.5f;        ///< seconds
    float appearPause = 0.f;      ///< seconds, in transitions only
    float afterAnimPause = 0.f;   ///< seconds
    int ease = 1;                 ///< easing number of the tween library (1: linear)
};

/// Slides the screen's rectangle in from an edge or out to it, on unscaled time.
class SlideScreenTransitionSO : public TransitionSO {
public:
    enum class Position { None = 0, Left = 1, Right = 2, Top = 3, Bottom = 4 };

    void IsOut(bool value) override { isOutAnimation = value; }
    void Animate(engine::Transform* target, std::function<void()> finish) override;
    /// Completes the rectangle's tweens (which runs the finish action) and its fade.
    void Complete(engine::Transform* target) override;
    Position Origin() const { return origin; }
    void Origin(Position value) { origin = value; }
    /// The anchored position the screen rests at outside the screen for a rectangle of `size`.
    static engine::Vector2 EdgeOffset(Position origin, engine::Vector2 size);

    Position origin = Position::Left;
    bool isOutAnimation = false;
    float duration = 0.5f;             ///< seconds of unscaled time
    bool doFade = false;
    float fadeDurationPercent = 0.5f;  ///< of duration, at most 1
    int ease = 1;                      ///< easing number of the tween library (1: linear)
};

}  // namespace qb
