#pragma once
// The mascot's animation player: idles picked at random, reactions on top of them, and
// "important" animations (the drop, the win, the loss) that queue behind each other and keep
// reactions out until they are done.
//
//   auto* cat = go->AddComponent<engine::SkeletonAnimation>();
//   cat->skeletonDataAsset("skeletons/cat.json");
//   auto* anim = go->AddComponent<CatAnimations>();       // starts on "idle2"
//   anim->SetAnimation("in_happy1", nullptr, false);       // a reaction, dropped while important plays
#include <functional>
#include <map>
#include <string>

#include "app/media/audio_service.h"
#include "app/media/vibration_service.h"
#include "core/random/rand.h"
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace qb::engine {
class SkeletonAnimation;
class Transform;
}  // namespace qb::engine

namespace qb {

class CatAnimations final : public engine::Behaviour {
public:
    /// The skeleton on this object, taken at start (or set before).
    engine::SkeletonAnimation* skeletonAnimation = nullptr;
    /// Where a tile the mascot drops appears; may be absent.
    engine::Handle<engine::Transform> DropTileDummy;
    /// Important animations started or queued and not yet complete.
    int importantAnimPlaying = 0;

    void Start() override;
    std::string TypeName() const override { return "CatAnimations"; }

    /// Plays `animname` on track 0 with a 0.3 s blend. Important ones queue behind a running
    /// important one; other requests are dropped while one runs. `onEvent` (may be empty) is
    /// called for every event the animation fires. An animation the skeleton lacks changes nothing.
    /// False when it was dropped or the skeleton lacks it.
    bool SetAnimation(const std::string& animname, std::function<void()> onEvent, bool importantAnim);
    /// The world position of DropTileDummy, the zero vector without one.
    engine::Vector3 DroppedTilePosition() const;
    /// Picks the next idle at random and plays it (not important).
    void OnSpineAnimationComplete();
    /// The idle for a draw r in [0, 100): below 30 "idle1", below 60 "idle2", else "idle3".
    static const char* IdleFor(int r);
    /// The draws for the idle pick (seedable for tests).
    Rand& random() { return random_; }

    /// Sounds and vibrations of the mascot's animation states, played as each state starts.
    std::map<std::string, PlayAudio> stateSounds;
    std::map<std::string, PlayVibrationState> stateVibrations;

private:
    engine::SkeletonAnimation* Skeleton();
    void EnterState(const std::string& animname);
    Rand random_{20240611};
};

}  // namespace qb
