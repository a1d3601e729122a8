#pragma once
// Idle players for skeletal animations on the same object: a list played one after another or
// at random (AnimationSequence), and the comma-separated variants SetLoopAnimations (in turn,
// endlessly) and SetRandomAnimation (one pick, looping).
#include <cstdint>
#include <string>
#include <vector>

#include "core/random/rand.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace qb::engine {
class SkeletonAnimation;
}

namespace qb {

enum class AnimationManageType : std::int32_t { Random = 0, Sequence = 1 };

class AnimationSequence : public engine::Behaviour {
public:
    static constexpr float kMix = 0.3f;

    AnimationManageType type = AnimationManageType::Random;
    std::vector<std::string> animationList{"idle1", "idle2", "idle3"};
    int startAnimationIdx = 0;
    int curAnimationIdx = 0;

    void Start() override;
    /// Loops `name` on track 0; its completion picks the next entry. Nothing without a graphic.
    void SetAnimation(const std::string& name);
    std::string TypeName() const override { return "AnimationSequence"; }

private:
    void OnComplete();
    engine::Handle<engine::SkeletonAnimation> graphic_;
    Rand random_{20240611};
};

/// `_animationNames` split at commas, blanks removed, empty entries dropped.
std::vector<std::string> SplitAnimationNames(const std::string& names);

class SetLoopAnimations : public engine::Behaviour {
public:
    std::string _animationNames = "idle1, idle2, idle3";
    void Start() override;
    std::string TypeName() const override { return "SetLoopAnimations"; }

private:
    void Play(std::size_t index);
    engine::Handle<engine::SkeletonAnimation> graphic_;
    std::vector<std::string> names_;
};

class SetRandomAnimation : public engine::Behaviour {
public:
    std::string _animationNames = "idle1, idle2, idle3";
    void Start() override;
    std::string TypeName() const override { return "SetRandomAnimation"; }

private:
    Rand random_{20240612};
};

}  // namespace qb
