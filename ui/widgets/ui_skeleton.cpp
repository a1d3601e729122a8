/*
 * Builds a UI figure from skeleton data and keeps it in step with the animated pose.
 * AddSkeletonFigure makes one rectangle per drawn slot under a rig object, then puts the skeleton,
 * the bone follower, the fitting and the animation sequence on that same rig. On each LateUpdate
 * the follower composes the posed bones and moves the rectangles, matching them to bones by object
 * name. SetupBounds runs the same composition on the unposed bones, and its centre becomes the
 * origin the follower subtracts.
 */
#include "ui/widgets/ui_skeleton.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/base/log.h"
#include "platform/engine/assets.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/art_kit.h"
#include "platform/engine/render/color.h"
#include "platform/engine/skeleton/skeleton_animation.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/skeleton/skeleton.h"
#include "ui/framework/popup_scaling.h"
#include "ui/framework/ui_builders.h"
#include "ui/widgets/animation_sequence.h"

namespace qb {

using engine::RectTransform;
using engine::Vector2;

namespace {

constexpr float kAttachment = 100.f;  // skeleton units of a slot at bone scale 1

// A bone's place: relative to its parent when handed to Compose, in skeleton space when returned
// from it.
struct Placed {
    Vector2 position;
    Vector2 scale{1.f, 1.f};
};

/// Bone positions and scales composed down the parent chain (rotation left out: figures lean
/// only a little).
template <class Local>
std::vector<Placed> Compose(const skeleton::SkeletonData& data, Local local) {
    std::vector<Placed> out(data.bones.size());
    for (std::size_t i = 0; i < data.bones.size(); ++i) {
        const Placed own = local(i);
        const int p = data.bones[i].parent;
        // A parent's result must already be in `out`, so parents have to come before their
        // children. A bone whose parent index is negative, its own or a later one is treated as a
        // root and keeps its local values.
        if (p < 0 || static_cast<std::size_t>(p) >= i) {
            out[i] = own;
            continue;
        }
        const Placed& up = out[static_cast<std::size_t>(p)];
        // The parent's scale stretches the child's offset as well as its size: a parent at (10,
        // 20) with scale 2 and a child at (5, 0) with scale 0.5 give position (20, 20) and scale
        // 1.
        out[i].position = {up.position.x + own.position.x * up.scale.x, up.position.y + own.position.y * up.scale.y};
        out[i].scale = {up.scale.x * own.scale.x, up.scale.y * own.scale.y};
    }
    return out;
}

}  // namespace

void UISkeletonBones::LateUpdate() {
    auto* sk = GetComponent<engine::SkeletonAnimation>();
    if (sk == nullptr || !sk->valid()) return;
    const skeleton::Skeleton& pose = sk->skeleton();
    const auto& data = pose.data();
    const std::vector<Placed> placed = Compose(data, [&](std::size_t i) {
        const skeleton::Bone& b = pose.bones[i];
        return Placed{{b.x, b.y}, {b.scaleX, b.scaleY}};
    });
    for (int c = 0; c < transform()->childCount(); ++c) {
        engine::Transform* child = transform()->GetChild(c);
        auto* rect = dynamic_cast<RectTransform*>(child);
        if (rect == nullptr) {
            // The skeleton's own sprites draw in the world, not here.
            if (child->gameObject()->activeSelf()) child->gameObject()->SetActive(false);
            continue;
        }
        // The object name is the only link to the bone, so renaming a part stops it following.
        // Several slots on one bone make several parts of the same name, and all of them get the
        // same placement.
        const int bone = data.FindBone(child->gameObject()->name());
        if (bone < 0 || static_cast<std::size_t>(bone) >= placed.size()) continue;
        const Placed& p = placed[static_cast<std::size_t>(bone)];
        // Subtracting the origin puts the centre of the setup pose, not the skeleton's root, at
        // the rig's zero point.
        rect->anchoredPosition({p.position.x - origin.x, p.position.y - origin.y});
        rect->localScale({p.scale.x, p.scale.y, 1.f});
    }
}

engine::Rect SetupBounds(const skeleton::SkeletonData& data) {
    const std::vector<Placed> placed = Compose(data, [&](std::size_t i) {
        const skeleton::BoneData& b = data.bones[i];
        return Placed{{b.x, b.y}, {b.scaleX, b.scaleY}};
    });
    bool any = false;
    float x0 = 0.f, y0 = 0.f, x1 = 0.f, y1 = 0.f;
    for (const skeleton::SlotData& slot : data.slots) {
        // The same test as in AddSkeletonFigure, so the bounds cover exactly the slots that get a
        // picture.
        if (slot.attachment.empty() || slot.bone < 0 || static_cast<std::size_t>(slot.bone) >= placed.size()) continue;
        const Placed& p = placed[static_cast<std::size_t>(slot.bone)];
        // A mirrored bone has a negative scale; without abs its left and right edges would swap.
        // Scale -0.5 gives a half width of 25.
        const float hw = kAttachment * 0.5f * std::abs(p.scale.x), hh = kAttachment * 0.5f * std::abs(p.scale.y);
        // The first box replaces the zeros instead of being merged with them, which would stretch
        // the bounds to the skeleton's origin: one slot at x 300 with scale 1 spans 250 to 350,
        // not 0 to 350.
        if (!any) {
            x0 = p.position.x - hw, x1 = p.position.x + hw, y0 = p.position.y - hh, y1 = p.position.y + hh;
            any = true;
            continue;
        }
        x0 = std::min(x0, p.position.x - hw), x1 = std::max(x1, p.position.x + hw);
        y0 = std::min(y0, p.position.y - hh), y1 = std::max(y1, p.position.y + hh);
    }
    return any ? engine::Rect(x0, y0, x1 - x0, y1 - y0) : engine::Rect();
}

RectTransform* AddSkeletonFigure(RectTransform* parent, const std::string& asset, const std::vector<std::string>& animations) {
    if (parent == nullptr) return nullptr;
    // Loaded before the parent is touched, so on failure its own text stays in place.
    auto data = engine::SkeletonAnimation::LoadSkeletonData(asset, engine::AssetStore::Current());
    if (!data) return nullptr;  // logged by the loader
    // The figure takes the place of the parent's own picture.
    if (auto* label = parent->gameObject()->GetComponent<engine::Text>()) label->text(std::string());
    RectTransform* rig = ui::AnchoredRect("Figure", parent, {0.5f, 0.5f}, {0.f, 0.f}, {0.f, 0.f});
    // One picture per drawn slot, on a rectangle named after its bone, in slot order.
    for (const skeleton::SlotData& slot : data->slots) {
        if (slot.attachment.empty() || slot.bone < 0 || static_cast<std::size_t>(slot.bone) >= data->bones.size()) continue;
        RectTransform* part = ui::AnchoredRect(data->bones[static_cast<std::size_t>(slot.bone)].name, rig, {0.5f, 0.5f},
                                               {0.f, 0.f}, {kAttachment, kAttachment});
        // The colour is packed with its first component in the top byte: 0xFF800040 passes 255,
        // 128, 0 and 64 to FromBytes, in that order.
        const unsigned c = slot.color;
        const auto byte = [c](int shift) { return static_cast<std::uint8_t>((c >> shift) & 0xffu); };
        const engine::Color tint = engine::Color::FromBytes(byte(24), byte(16), byte(8), byte(0));
        if (slot.attachment == "circle") {
            engine::Image* image = ui::AddImage(part, tint, false);
            image->sprite(engine::ArtKit::Circle(128, engine::Color::white()));
        } else if (slot.attachment == "square" || slot.attachment == "panel") {
            ui::AddImage(part, tint, false);
        } else {
            // Any other attachment name is itself the text to draw, at 80 units so that it stays
            // within the 100 unit part.
            ui::AddLabel(part, slot.attachment, kAttachment * 0.8f, tint);
        }
    }
    auto* sk = rig->gameObject()->AddComponent<engine::SkeletonAnimation>();
    sk->skeletonData(data);
    auto* bones = rig->gameObject()->AddComponent<UISkeletonBones>();
    const engine::Rect bounds = SetupBounds(*data);
    // The middle of the bounds: x -50, y 0, size 100 by 300 gives (0, 150).
    bones->origin = {bounds.x + bounds.width * 0.5f, bounds.y + bounds.height * 0.5f};
    rig->gameObject()->AddComponent<SkeletonFit>();
    auto* sequence = rig->gameObject()->AddComponent<AnimationSequence>();
    sequence->type = AnimationManageType::Sequence;
    // An empty list leaves the sequence with the animation list it was created with.
    if (!animations.empty()) sequence->animationList = animations;
    return rig;
}

}  // namespace qb
