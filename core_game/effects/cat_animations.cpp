#include "core_game/effects/cat_animations.h"

#include "core/base/log.h"
#include "platform/engine/game_object.h"
#include "platform/engine/skeleton/skeleton_animation.h"
#include "platform/engine/transform.h"

namespace qb {
namespace {
constexpr float kBlend = 0.3f;
}

engine::SkeletonAnimation* CatAnimations::Skeleton() {
    if (!skeletonAnimation) skeletonAnimation = gameObject()->GetComponent<engine::SkeletonAnimation>();
    return skeletonAnimation;
}

void CatAnimations::Start() {
    // The idle loops are ambient: they rest while the player leaves the game alone.
    if (engine::SkeletonAnimation* sk = Skeleton()) sk->ambient = true;
    SetAnimation("idle2", nullptr, false);
}

const char* CatAnimations::IdleFor(int r) {
    if (r < 30) return "idle1";
    if (r < 60) return "idle2";
    return "idle3";
}

void CatAnimations::OnSpineAnimationComplete() { SetAnimation(IdleFor(random_.Int(0, 100)), nullptr, false); }

bool CatAnimations::SetAnimation(const std::string& animname, std::function<void()> onEvent, bool importantAnim) {
    engine::SkeletonAnimation* sk = Skeleton();
    if (!sk) return false;
    sk->Wake();  // what the game asks of the mascot never waits for the player
    skeleton::AnimationState& state = sk->AnimationState();
    skeleton::TrackEntry* entry = nullptr;
    if (importantAnimPlaying <= 0) {
        entry = state.SetAnimation(0, animname, !importantAnim);
    } else {
        if (!importantAnim) return false;  // a reaction never cuts into an important animation
        entry = state.AddAnimation(0, animname, false, 0.f);
    }
    if (!entry) {
        Log::Warning("CatAnimations", "the mascot has no animation " + animname);
        return false;
    }
    // The handle guards the callbacks should the state outlive this component.
    engine::Handle<CatAnimations> self(this);
    if (importantAnim) {
        ++importantAnimPlaying;
        entry->Complete = [self](skeleton::TrackEntry&) {
            CatAnimations* c = self.get();
            if (!c) return;
            --c->importantAnimPlaying;
            c->OnSpineAnimationComplete();
        };
    } else {
        entry->Complete = [self](skeleton::TrackEntry&) {
            if (CatAnimations* c = self.get()) c->OnSpineAnimationComplete();
        };
    }
    entry->mixDuration = kBlend;
    // A queued animation enters its state when it starts; one set now enters it at once.
    if (importantAnimPlaying > (importantAnim ? 1 : 0)) {
        entry->Start = [self, animname](skeleton::TrackEntry&) {
            if (CatAnimations* c = self.get()) c->EnterState(animname);
        };
    } else {
        EnterState(animname);
    }
    if (onEvent) entry->Event = [onEvent = std::move(onEvent)](skeleton::TrackEntry&, const skeleton::EventData&) { onEvent(); };
    return true;
}

void CatAnimations::EnterState(const std::string& animname) {
    if (auto it = stateSounds.find(animname); it != stateSounds.end()) it->second.OnStateEnter(*gameObject());
    if (auto it = stateVibrations.find(animname); it != stateVibrations.end()) it->second.OnStateEnter(*gameObject());
}

engine::Vector3 CatAnimations::DroppedTilePosition() const {
    engine::Transform* t = DropTileDummy.get();
    return t ? t->position() : engine::Vector3{};
}

}  // namespace qb
