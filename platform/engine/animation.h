#pragma once
// Clip animation of a scene object: a clip holds curves of key frames over the object's (or a
// named child's) position, scale and canvas-group alpha; the Animation component keeps one
// state per clip (time, speed) and samples the playing ones after every Update.
//
//   auto clip = std::make_shared<AnimationClip>("pop");
//   clip->AddCurve("", AnimationClip::Property::Scale, {{0.f, 0.5f}, {0.2f, 1.f}});
//   auto* anim = go->AddComponent<Animation>();
//   anim->clip(clip);
//   anim->Play();
//   clip->AddEvent({"OnAnimationEnd", "appeared", 0.f, 0, 0.2f});   // sent when it plays past 0.2 s
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace qb::engine {

class GameObject;

/// What a clip's event passes to the method it names (sent to the animated object's components
/// as a message of that name).
struct AnimationEvent {
    std::string functionName;
    std::string stringParameter;
    float floatParameter = 0.f;
    int intParameter = 0;
    float time = 0.f;  ///< seconds into the clip
};

class AnimationClip : public Object {
public:
    enum class Property { PositionX, PositionY, Scale, Alpha };
    struct Key {
        float time;  ///< seconds
        float value;
    };
    struct Curve {
        std::string path;  ///< a child's name, empty for the animated object itself
        Property property = Property::Scale;
        std::vector<Key> keys;  ///< by ascending time
    };

    explicit AnimationClip(std::string name) : Object(std::move(name)) {}
    /// Keys are sorted by time; the clip's length grows to the last key.
    void AddCurve(std::string path, Property property, std::vector<Key> keys);
    /// Seconds.
    float length() const { return length_; }
    void length(float seconds) { length_ = seconds < 0.f ? 0.f : seconds; }
    const std::vector<Curve>& curves() const { return curves_; }
    /// An event at `e.time` (clamped into the clip; the clip grows to it): a playing state that
    /// passes it, either way, sends `e.functionName` with the event to its object. A state
    /// starting on an event's time does not send it; one ending on it does.
    void AddEvent(AnimationEvent e);
    /// By ascending time.
    const std::vector<AnimationEvent>& events() const { return events_; }
    /// Writes every curve's value at `time` (clamped to the clip) into `root` and its children.
    void SampleAnimation(GameObject& root, float time) const;

private:
    std::vector<Curve> curves_;
    std::vector<AnimationEvent> events_;
    float length_ = 0.f;
};

/// One clip's playback on an Animation.
struct AnimationState {
    std::string name;
    std::shared_ptr<AnimationClip> clip;
    float time = 0.f;   ///< seconds into the clip
    float speed = 1.f;  ///< negative plays backwards
    bool enabled = false;
    float length() const { return clip ? clip->length() : 0.f; }
};

class Animation : public Behaviour {
public:
    Animation() = default;
    /// A clone plays its own copy of every state.
    Animation(const Animation& other) : Behaviour(other), clip_(other.clip_) {
        for (const auto& s : other.states_) states_.push_back(std::make_unique<AnimationState>(*s));
    }
    Animation& operator=(const Animation&) = delete;
    /// The default clip (Play() plays it); adds its state when new.
    const std::shared_ptr<AnimationClip>& clip() const { return clip_; }
    void clip(std::shared_ptr<AnimationClip> value);
    /// Adds (or replaces) the clip under `name`.
    void AddClip(std::shared_ptr<AnimationClip> clip, const std::string& name);
    /// Plays the default clip and stops every other; false without one.
    bool Play();
    /// Plays the named clip and stops every other; false for an unknown name.
    bool Play(const std::string& name);
    void Stop();
    bool isPlaying() const;
    bool IsPlaying(const std::string& name) const;
    /// Every state, in the order the clips were added.
    std::vector<AnimationState*> states();
    /// Null for an unknown name.
    AnimationState* operator[](const std::string& name);

    /// Advances the playing states by the scaled frame time and samples them; a state that runs
    /// past either end of its clip is sampled there and stops. Then the events passed are sent.
    void Update() override;
    std::string TypeName() const override { return "Animation"; }

private:
    std::vector<std::unique_ptr<AnimationState>> states_;
    std::shared_ptr<AnimationClip> clip_;
};

}  // namespace qb::engine
