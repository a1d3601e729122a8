#pragma once
// Skeletal animation reduced to what the game observes: named animations on tracks, durations,
// loops, mixing, the setup pose, and completion, end and custom events. Bones carry local
// transforms that a view draws as transformed sprites.
//
// Data comes from JSON:
// {"bones": [{"name": "root"}, {"name": "head", "parent": "root", "x": 0, "y": 40}],
//  "slots": [{"name": "face", "bone": "head", "attachment": "🐱", "color": "ffffffff"}],
//  "animations": {"idle": {"duration": 1.0,
//       "bones": {"head": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.5, "angle": 10}],
//                          "translate": [{"time": 0, "x": 0, "y": 0}], "scale": [{"time": 0, "x": 1, "y": 1}]}},
//       "events": [{"time": 0.5, "name": "blink"}]}}}
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qb::skeleton {

struct BoneData {
    std::string name;
    int parent = -1;
    float x = 0.f, y = 0.f, rotation = 0.f, scaleX = 1.f, scaleY = 1.f;
};

struct SlotData {
    std::string name;
    int bone = 0;
    std::string attachment;  ///< picture drawn at the bone (an emoji or a named sprite)
    unsigned color = 0xffffffffu;  ///< RGBA
};

struct EventData {
    float time = 0.f;
    std::string name;
    int intValue = 0;
    float floatValue = 0.f;
    std::string stringValue;
};

struct Key {
    float time = 0.f;
    float a = 0.f, b = 0.f;  ///< angle, or x and y
};

struct BoneTimeline {
    int bone = 0;
    std::vector<Key> rotate, translate, scale;
};

struct Animation {
    std::string name;
    float duration = 0.f;
    std::vector<BoneTimeline> timelines;
    std::vector<EventData> events;  ///< sorted by time
};

class SkeletonData {
public:
    /// Parses JSON; throws qb::FormatException with the reason on bad data.
    static std::shared_ptr<SkeletonData> FromJson(const std::string& text);
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    std::vector<Animation> animations;
    const Animation* FindAnimation(const std::string& name) const;
    int FindBone(const std::string& name) const;
};

struct Bone {
    float x = 0.f, y = 0.f, rotation = 0.f, scaleX = 1.f, scaleY = 1.f;
};

/// The posed instance of a skeleton.
class Skeleton {
public:
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);
    void SetToSetupPose();
    void SetBonesToSetupPose();
    void SetSlotsToSetupPose();
    const SkeletonData& data() const { return *data_; }
    std::vector<Bone> bones;
    std::vector<unsigned> slotColors;

private:
    std::shared_ptr<const SkeletonData> data_;
};

class AnimationState;

/// One animation playing on a track.
class TrackEntry {
public:
    const Animation& animation() const { return *animation_; }
    bool loop = false;
    float timeScale = 1.f;
    float mixDuration = 0.f;
    /// Seconds before it starts (queued entries).
    float delay = 0.f;
    /// Seconds played (scaled); the animation's time is this modulo the duration when looping.
    float trackTime = 0.f;
    bool IsComplete() const { return completedLoops_ > 0; }
    float AnimationTime() const;
    std::function<void(TrackEntry&)> Start, Complete, End;
    std::function<void(TrackEntry&, const EventData&)> Event;

private:
    friend class AnimationState;
    const Animation* animation_ = nullptr;
    int completedLoops_ = 0;
    float mixTime_ = 0.f;
    bool started_ = false;
    bool ended_ = false;
};

/// Tracks of animations applied to a skeleton each frame.
class AnimationState {
public:
    explicit AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {}
    /// Replaces what plays on the track. Returns none when the skeleton has no such animation.
    TrackEntry* SetAnimation(int track, const std::string& name, bool loop);
    /// Queues after the current entry (or its loop end when `delay` ≤ 0).
    TrackEntry* AddAnimation(int track, const std::string& name, bool loop, float delay);
    void ClearTrack(int track);
    void ClearTracks();
    TrackEntry* GetCurrent(int track);
    /// Default mix time between two animations on one track.
    float defaultMix = 0.f;
    float timeScale = 1.f;
    void Update(float deltaSeconds);
    void Apply(Skeleton& skeleton) const;
    /// Called for every event of every entry, after the entry's own callback.
    std::function<void(TrackEntry&, const EventData&)> Event;
    std::function<void(TrackEntry&)> Complete;

private:
    struct Track {
        std::unique_ptr<TrackEntry> current;
        std::unique_ptr<TrackEntry> previous;  // fading out while mixing
        std::vector<std::unique_ptr<TrackEntry>> queue;
    };
    Track& TrackAt(int track);
    std::unique_ptr<TrackEntry> MakeEntry(const Animation& animation, bool loop);
    void EndEntry(TrackEntry& entry);
    void Advance(TrackEntry& entry, float delta);
    std::shared_ptr<const SkeletonData> data_;
    std::vector<Track> tracks_;
    // Entries replaced while callbacks may still run on them; freed after the update.
    std::vector<std::unique_ptr<TrackEntry>> disposed_;
    int updating_ = 0;
};

}  // namespace qb::skeleton
