/*
 * Keeps a skeleton's idle animations running on track 0. Names are started as looping entries
 * through one shared helper; two of the three players hang a Complete handler on the entry that
 * starts the next name, so the chain drives itself without an Update. The third picks one name at
 * its start and leaves it looping.
 */
#include "ui/widgets/animation_sequence.h"

#include <algorithm>
#include <cctype>

#include "core/base/log.h"
#include "platform/engine/game_object.h"
#include "platform/engine/skeleton/skeleton_animation.h"

namespace qb {
namespace {

constexpr const char* kTag = "AnimationSequence";

// Returns null after a warning when the animation is missing, so callers must check before hanging
// a handler on the entry.
skeleton::TrackEntry* Loop(engine::SkeletonAnimation* graphic, const std::string& name) {
    skeleton::TrackEntry* entry = graphic->AnimationState().SetAnimation(0, name, true);
    if (!entry) {
        Log::Warning(kTag, "the skeleton has no animation " + name);
        return nullptr;
    }
    entry->mixDuration = AnimationSequence::kMix;
    return entry;
}

}  // namespace

void AnimationSequence::Start() {
    graphic_ = GetComponent<engine::SkeletonAnimation>();
    if (animationList.empty()) {
        // Nothing to play: an idle decoration stays still rather than failing the screen.
        Log::Error(kTag, gameObject()->name() + ": the animation list is empty");
        return;
    }
    // Clamping relies on the empty-list return above: with three entries, 7 becomes 2 and -1
    // becomes 0.
    curAnimationIdx = std::clamp(startAnimationIdx, 0, int(animationList.size()) - 1);
    SetAnimation(animationList[std::size_t(curAnimationIdx)]);
}

void AnimationSequence::SetAnimation(const std::string& name) {
    engine::SkeletonAnimation* graphic = graphic_.get();
    if (!graphic) return;
    skeleton::TrackEntry* entry = Loop(graphic, name);
    if (!entry) return;
    engine::Handle<AnimationSequence> self(this);
    // Captures a handle instead of `this`, so a completion arriving after the component is gone
    // does nothing.
    entry->Complete = [self](skeleton::TrackEntry&) {
        if (AnimationSequence* s = self.get()) s->OnComplete();
    };
}

void AnimationSequence::OnComplete() {
    const int count = int(animationList.size());
    if (count == 0) return;
    // Sequence wraps: with three entries, index 2 leads to (2 + 1) % 3 = 0.
    curAnimationIdx = type == AnimationManageType::Sequence ? (curAnimationIdx + 1) % count : random_.Int(0, count);
    SetAnimation(animationList[std::size_t(curAnimationIdx)]);
}

std::vector<std::string> SplitAnimationNames(const std::string& names) {
    std::vector<std::string> out;
    std::string cur;
    auto flush = [&] {
        if (!cur.empty()) out.push_back(cur);
        cur.clear();
    };
    for (char c : names) {
        if (c == ',') flush();
        else if (!std::isspace(static_cast<unsigned char>(c))) cur += c;
    }
    // The last name has no comma after it, so it is stored here; "a b,,c" yields "ab" and "c".
    flush();
    return out;
}

void SetLoopAnimations::Start() {
    graphic_ = GetComponent<engine::SkeletonAnimation>();
    names_ = SplitAnimationNames(_animationNames);
    if (graphic_ && !names_.empty()) Play(0);
}

// `index` must be below names_.size(); Start ensures this by calling only with a non-empty list,
// and the modulo keeps it so.
void SetLoopAnimations::Play(std::size_t index) {
    engine::SkeletonAnimation* graphic = graphic_.get();
    if (!graphic) return;
    skeleton::TrackEntry* entry = Loop(graphic, names_[index]);
    if (!entry) return;
    engine::Handle<SetLoopAnimations> self(this);
    entry->Complete = [self, index](skeleton::TrackEntry&) {
        if (SetLoopAnimations* s = self.get()) s->Play((index + 1) % s->names_.size());
    };
}

void SetRandomAnimation::Start() {
    auto* graphic = GetComponent<engine::SkeletonAnimation>();
    const std::vector<std::string> names = SplitAnimationNames(_animationNames);
    if (!graphic || names.empty()) return;
    Loop(graphic, names[std::size_t(random_.Int(0, int(names.size())))]);
}

}  // namespace qb
