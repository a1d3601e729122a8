#pragma once
// The skeleton view: a behaviour that plays a skeleton's animations and draws it as transformed
// sprites, one child object per slot.
//
//   auto* cat = GameObject::Create("Cat")->AddComponent<SkeletonAnimation>();
//   cat->skeletonDataAsset("skeletons/cat.json");        // JSON under assets/, via the AssetStore
//   cat->AnimationState().SetAnimation(0, "idle1", true);
//
// Each frame: Update advances the state by the frame's delta times timeScale (unless frozen),
// firing its events and completions; LateUpdate sets the bones to the setup pose, applies the
// state and poses the slot objects, so animations chosen anywhere in Update show that frame.
//
// Units: bone positions are skeleton units, `scale` world units each (0.01 by default, so 100
// skeleton units make one world unit); attachments are about one world unit at bone scale 1.
// A slot's attachment is a named art-kit shape ("circle", "square", "panel", "tile_back",
// "tile_frame"), else an emoji drawn through the EmojiAtlas; empty draws nothing.
// Slot objects are children of this object named after their slots, sorted by slot order
// (sortingOrder + slot index), placed at their bone's transform with the parent chain composed.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/skeleton/skeleton.h"

namespace qb::engine {

class AssetStore;
class GameObject;
class SpriteRenderer;

class SkeletonAnimation : public Behaviour {
public:
    SkeletonAnimation() = default;
    /// A clone shares the data and settings, gets a fresh state and keeps its own slot objects.
    SkeletonAnimation(const SkeletonAnimation& other);
    ~SkeletonAnimation() override;

    /// Builds the data from the JSON text of the asset `name` (cached by the store as a
    /// SkeletonData under that name). Null, with the reason logged, when missing or malformed.
    static std::shared_ptr<const skeleton::SkeletonData> LoadSkeletonData(const std::string& name, AssetStore& store);

    /// The skeleton's asset name ("skeletons/cat.json"); setting it after start rebuilds.
    const std::string& skeletonDataAsset() const { return assetName_; }
    void skeletonDataAsset(std::string name);
    /// The data in use: the loaded asset, one given directly, or an empty skeleton when neither loaded.
    const std::shared_ptr<const skeleton::SkeletonData>& skeletonData();
    void skeletonData(std::shared_ptr<const skeleton::SkeletonData> data);
    /// True once real data is in use (not the empty fallback).
    bool valid();

    /// Loads the data when needed and builds skeleton, state and slot objects; done by Awake or
    /// the first accessor. `overwrite`: rebuild even when built (the state starts empty again).
    void Initialize(bool overwrite = false);

    /// The tracks playing on this skeleton (`state()` is the same).
    skeleton::AnimationState& AnimationState();
    skeleton::AnimationState& state() { return AnimationState(); }
    /// The posed skeleton (bones, slot colours), rewritten from the state every LateUpdate.
    skeleton::Skeleton& skeleton();

    /// The object drawing slot `name`, or null.
    GameObject* FindSlotObject(const std::string& name) const;
    /// The world position of bone `name` as last posed (the object's position for an unknown bone).
    Vector3 BoneWorldPosition(const std::string& name);

    /// The animation of track 0: setting it plays it there at once (looping as `loop` says),
    /// or clears the track when empty; it is also played whenever the skeleton is built.
    const std::string& AnimationName() const { return animationName_; }
    void AnimationName(std::string name);
    bool loop = true;
    /// Multiplies the frame delta.
    float timeScale = 1.f;
    /// Frozen: the state does not advance and the pose stays as it is.
    bool freeze = false;
    /// An ambient skeleton (a mascot breathing): while the player leaves the game alone
    /// (engine::AmbientResting) a looping animation on track 0 ends its cycle and holds there.
    bool ambient = false;
    /// Held at a cycle's end while ambient loops rest.
    bool resting() const { return resting_; }
    /// Ends a rest now: an animation set by the game plays at once.
    void Wake() { resting_ = false; }
    /// Advance with unscaled time (pauses by time scale do not stop it).
    bool unscaledTime = false;
    /// World units per skeleton unit.
    float scale = 0.01f;
    /// Sorting of the first slot; later slots draw above it, one order each.
    int sortingOrder = 0;
    std::string sortingLayerName;

    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void RemapReferences(const CloneMap& map) override;
    std::string TypeName() const override { return "SkeletonAnimation"; }

private:
    /// Whole cycles an entry has played.
    static float Cycles(const skeleton::TrackEntry& entry);
    bool resting_ = false;
    struct Affine {
        float a = 1.f, b = 0.f, c = 0.f, d = 1.f, x = 0.f, y = 0.f;  // [a b x; c d y]
    };
    void EnsureBuilt();
    void BuildSlots();
    void Pose();
    void ComputeBones();

    std::string assetName_;
    std::string animationName_;
    std::shared_ptr<const skeleton::SkeletonData> data_;
    bool dataLoaded_ = false;   // data_ came from the asset or the setter (not the fallback)
    std::unique_ptr<skeleton::Skeleton> skeleton_;
    std::unique_ptr<skeleton::AnimationState> state_;
    std::vector<Handle<GameObject>> slots_;
    std::vector<Handle<SpriteRenderer>> renderers_;
    std::vector<Affine> boneWorld_;
    // Idling moves few bones and turns fewer: the sines of a bone's rotation and the split of a
    // slot's matrix into turn and scale are kept until their inputs change (bit for bit).
    struct BoneTurn {
        bool known = false;
        float rotation = 0.f, cs = 1.f, sn = 0.f;
    };
    struct SlotShape {
        bool known = false;
        float a = 1.f, b = 0.f, c = 0.f, d = 1.f;
        float sx = 1.f, sy = 1.f;
        Quaternion rotation;
        // What the slot's object was last placed from: a slot whose bone holds (an idle moves
        // few bones) is not written again, unless its transform changed since. Its renderer's
        // colour and order likewise, which hardly ever change.
        bool placed = false;
        float x = 0.f, y = 0.f, unit = 0.f;
        std::uint64_t version = 0;
        bool painted = false;
        unsigned rgba = 0;
        int order = 0, layer = 0;
        const SpriteRenderer* renderer = nullptr;
    };
    std::vector<BoneTurn> boneTurns_;
    std::vector<SlotShape> slotShapes_;
};

}  // namespace qb::engine
