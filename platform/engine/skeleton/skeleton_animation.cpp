/*
 * Plays a skeleton's animations and shows the result through one child sprite object per slot.
 * Accessors and Awake build lazily through Initialize, which settles the data, makes skeleton and
 * state, then the slot objects, then a first pose. After that, Update moves time in the state, and
 * LateUpdate applies the state to the bones and calls Pose, which composes bone matrices parent
 * first and writes them to the slot objects. The slot, renderer and shape lists share the slot
 * index of the data, so they must stay aligned. Per-bone and per-slot caches skip work whose
 * inputs have not changed.
 */
#include "platform/engine/skeleton/skeleton_animation.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "core/base/log.h"
#include "core/time/clock.h"
#include "platform/engine/assets.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/art_kit.h"
#include "platform/engine/render/emoji_atlas.h"
#include "platform/engine/render/sorting_layer.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/transform.h"

namespace qb::engine {
namespace {

constexpr float kRadToDeg = 57.29577951308232f;
constexpr float kDegToRad = 0.017453292519943295f;

const std::shared_ptr<const skeleton::SkeletonData>& EmptyData() {
    // One root bone, nothing to draw, no animations: every call on it is safe and does nothing.
    static const std::shared_ptr<const skeleton::SkeletonData> empty = skeleton::SkeletonData::FromJson("{}");
    return empty;
}

// Names that match no built-in shape, misspelt ones included, go to the emoji atlas. A null result
// makes BuildSlots disable the slot's renderer.
SpritePtr AttachmentSprite(const std::string& attachment) {
    if (attachment.empty()) return nullptr;
    if (attachment == "circle") return ArtKit::Circle(128);
    if (attachment == "square") return ArtKit::White();
    if (attachment == "panel") return ArtKit::RoundedPanel();
    if (attachment == "tile_back") return ArtKit::TileBack();
    if (attachment == "tile_frame") return ArtKit::TileFrame();
    // Bones turn their pictures: an emoji of its own texture is drawn without its whole page.
    return EmojiAtlas::Instance().Alone(attachment);
}

// Compares bits, not values: a NaN equals itself, so it does not defeat the caches on every frame,
// while 0 and -0 differ and merely cost a recomputation.
bool Same(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

// Red sits in the top byte and alpha in the lowest: 0xFF800040 gives red 255, green 128, blue 0,
// alpha 64.
Color SlotColor(unsigned rgba) {
    return Color::FromBytes(std::uint8_t(rgba >> 24), std::uint8_t(rgba >> 16), std::uint8_t(rgba >> 8), std::uint8_t(rgba));
}

}  // namespace

// Skeleton, state, bone matrices and caches are left empty, so the clone builds its own on first
// use. The copied slot handles still name the source's objects until RemapReferences runs.
SkeletonAnimation::SkeletonAnimation(const SkeletonAnimation& other)
    : Behaviour(other),
      loop(other.loop),
      timeScale(other.timeScale),
      freeze(other.freeze),
      unscaledTime(other.unscaledTime),
      scale(other.scale),
      sortingOrder(other.sortingOrder),
      sortingLayerName(other.sortingLayerName),
      assetName_(other.assetName_),
      animationName_(other.animationName_),
      data_(other.data_),
      dataLoaded_(other.dataLoaded_),
      slots_(other.slots_),
      renderers_(other.renderers_) {}

SkeletonAnimation::~SkeletonAnimation() = default;

std::shared_ptr<const skeleton::SkeletonData> SkeletonAnimation::LoadSkeletonData(const std::string& name, AssetStore& store) {
    // The loader keeps a reference to the store, so it must not run after the store is gone.
    store.Register<skeleton::SkeletonData>(name, [&store, name]() -> std::shared_ptr<skeleton::SkeletonData> {
        auto text = store.LoadText(name);
        if (!text) return nullptr;
        return skeleton::SkeletonData::FromJson(text->text());
    });
    return store.Load<skeleton::SkeletonData>(name);
}

void SkeletonAnimation::skeletonDataAsset(std::string name) {
    assetName_ = std::move(name);
    bool wasBuilt = state_ != nullptr;
    // Dropping the data is what makes Initialize load again; it goes to the asset only while data_
    // is null.
    data_.reset();
    dataLoaded_ = false;
    if (wasBuilt) Initialize(true);
}

const std::shared_ptr<const skeleton::SkeletonData>& SkeletonAnimation::skeletonData() {
    EnsureBuilt();
    return data_;
}

// Passing null falls back to the named asset at the next build, or to the empty skeleton when no
// name is set.
void SkeletonAnimation::skeletonData(std::shared_ptr<const skeleton::SkeletonData> data) {
    bool wasBuilt = state_ != nullptr;
    data_ = std::move(data);
    dataLoaded_ = data_ != nullptr;
    if (wasBuilt) Initialize(true);
}

void SkeletonAnimation::AnimationName(std::string animation) {
    animationName_ = std::move(animation);
    // Before the build only the name is kept, and Initialize starts it. `loop` is read when the
    // animation starts, so set it before this call.
    if (!state_) return;
    if (animationName_.empty()) state_->ClearTrack(0);
    else state_->SetAnimation(0, animationName_, loop);
}

bool SkeletonAnimation::valid() {
    EnsureBuilt();
    return dataLoaded_;
}

void SkeletonAnimation::EnsureBuilt() {
    if (!state_) Initialize(false);
}

void SkeletonAnimation::Initialize(bool overwrite) {
    if (state_ && !overwrite) return;
    if (!data_ && !assetName_.empty()) {
        data_ = LoadSkeletonData(assetName_, AssetStore::Current());
        dataLoaded_ = data_ != nullptr;
        if (!data_) Log::Error("skeleton", "Skeleton '" + assetName_ + "' could not be loaded; " + name() + " draws nothing");
    }
    // The fallback keeps data_ non-null for the rest of the class. It also means Initialize(true)
    // alone does not retry a failed load; setting the asset name again does.
    if (!data_) {
        data_ = EmptyData();
        dataLoaded_ = false;
    }
    skeleton_ = std::make_unique<skeleton::Skeleton>(data_);
    state_ = std::make_unique<skeleton::AnimationState>(data_);
    boneTurns_.clear();
    // These entries record what was written to the former slot objects; kept, they could leave a
    // new object unplaced or unpainted.
    slotShapes_.clear();
    BuildSlots();
    if (!animationName_.empty()) state_->SetAnimation(0, animationName_, loop);
    // The state has not been applied yet, so this places the slots from the new skeleton as it
    // stands, until the next LateUpdate.
    Pose();
}

void SkeletonAnimation::BuildSlots() {
    const auto& slotData = data_->slots;
    // Slot objects made before (a clone's, remapped to its own children) are kept when they
    // still fit; otherwise they go and new ones are made.
    bool reuse = slots_.size() == slotData.size();
    for (std::size_t i = 0; reuse && i < slots_.size(); ++i) {
        GameObject* go = slots_[i].get();
        reuse = go && go->transform()->parent() == transform() && go->name() == slotData[i].name &&
                i < renderers_.size() && renderers_[i].get();
    }
    if (reuse) return;
    // Only objects still parented here are destroyed, so handles that point at another skeleton's
    // children do them no harm.
    for (auto& slot : slots_)
        if (GameObject* go = slot.get(); go && go->transform()->parent() == transform()) Object::Destroy(go);
    slots_.clear();
    renderers_.clear();
    for (const auto& slot : slotData) {
        GameObject* go = GameObject::Create(slot.name, transform());
        auto* sr = go->AddComponent<SpriteRenderer>();
        sr->sprite(AttachmentSprite(slot.attachment));
        // A slot without a picture keeps its object and a disabled renderer, which holds its place
        // in the index.
        sr->enabled(sr->sprite() != nullptr);
        slots_.emplace_back(go);
        renderers_.emplace_back(sr);
    }
}

skeleton::AnimationState& SkeletonAnimation::AnimationState() {
    EnsureBuilt();
    return *state_;
}

skeleton::Skeleton& SkeletonAnimation::skeleton() {
    EnsureBuilt();
    return *skeleton_;
}

// Being const, this does not build: before the first build it returns null. With duplicate slot
// names the first wins.
GameObject* SkeletonAnimation::FindSlotObject(const std::string& slotName) const {
    if (!data_) return nullptr;
    for (std::size_t i = 0; i < data_->slots.size() && i < slots_.size(); ++i)
        if (data_->slots[i].name == slotName) return slots_[i].get();
    return nullptr;
}

Vector3 SkeletonAnimation::BoneWorldPosition(const std::string& boneName) {
    EnsureBuilt();
    int bone = data_->FindBone(boneName);
    if (bone < 0 || static_cast<std::size_t>(bone) >= boneWorld_.size()) return transform()->position();
    const Affine& m = boneWorld_[static_cast<std::size_t>(bone)];
    // With scale 0.01, a bone at x = 100 lies 1 unit along this object's own x axis before its
    // transform applies.
    return transform()->TransformPoint({m.x * scale, m.y * scale, 0.f});
}

void SkeletonAnimation::Awake() { EnsureBuilt(); }

void SkeletonAnimation::Update() {
    if (!state_ || freeze) return;
    if (resting_) {
        if (AmbientResting()) return;
        resting_ = false;  // the player is back: the loop goes on
    }
    float dt = unscaledTime ? Clock().unscaledDeltaTime() : Clock().deltaTime();
    const skeleton::TrackEntry* before = state_->GetCurrent(0);
    // Taken before the state advances, since that moves the track time and may replace the entry.
    const float cyclesBefore = before ? Cycles(*before) : 0.f;
    state_->Update(dt * timeScale);
    // At the end of a cycle (the loop wrapped, or the next loop took over) a resting ambient
    // skeleton holds its pose; a one-off animation always plays out.
    if (!ambient || !AmbientResting()) return;
    const skeleton::TrackEntry* now = state_->GetCurrent(0);
    // For a 2 second loop, going from 3.9 to 4.1 raises the cycle count from 1 to 2 and starts the
    // rest. LateUpdate then skips applying the state, so the pose held is the one from 3.9, just
    // before the wrap.
    if (now && now->loop && (now != before || Cycles(*now) > cyclesBefore)) resting_ = true;
}

// An animation of zero length counts as no cycles, which avoids dividing by zero.
float SkeletonAnimation::Cycles(const skeleton::TrackEntry& entry) {
    const float duration = entry.animation().duration;
    return duration > 0.f ? std::floor(entry.trackTime / duration) : 0.f;
}

void SkeletonAnimation::LateUpdate() {
    if (!state_) return;
    if (!freeze && !resting_) {
        // Starting from the setup pose keeps a bone that the current animation leaves alone from
        // holding the last one's values.
        skeleton_->SetBonesToSetupPose();
        state_->Apply(*skeleton_);
    }
    // Runs even when frozen or resting, so changes to scale or sorting still reach the slots.
    Pose();
}

void SkeletonAnimation::ComputeBones() {
    const auto& bones = skeleton_->bones;
    const auto& boneData = data_->bones;
    boneWorld_.resize(bones.size());
    boneTurns_.resize(bones.size());
    for (std::size_t i = 0; i < bones.size(); ++i) {
        const skeleton::Bone& b = bones[i];
        BoneTurn& turn = boneTurns_[i];
        if (!turn.known || !Same(turn.rotation, b.rotation)) {
            float r = b.rotation * kDegToRad;
            turn = {true, b.rotation, std::cos(r), std::sin(r)};
        }
        const float cs = turn.cs, sn = turn.sn;
        // Local: translate, then rotate, then scale (scale applies first to the picture).
        Affine local{cs * b.scaleX, -sn * b.scaleY, sn * b.scaleX, cs * b.scaleY, b.x, b.y};
        // A parent index that is negative or not below i makes the bone a root, so no matrix is
        // read before this pass has written it.
        int parent = i < boneData.size() ? boneData[i].parent : -1;
        // Parents come before their children in the data, so the parent's world is ready.
        if (parent < 0 || static_cast<std::size_t>(parent) >= i) {
            boneWorld_[i] = local;
            continue;
        }
        // Parent times local: under a parent at (10, 0) turned 90 degrees, a child at (5, 0) lands
        // at (10, 5).
        const Affine& p = boneWorld_[static_cast<std::size_t>(parent)];
        boneWorld_[i] = {p.a * local.a + p.b * local.c, p.a * local.b + p.b * local.d,
                         p.c * local.a + p.d * local.c, p.c * local.b + p.d * local.d,
                         p.a * local.x + p.b * local.y + p.x, p.c * local.x + p.d * local.y + p.y};
    }
}

void SkeletonAnimation::Pose() {
    if (!skeleton_) return;
    ComputeBones();
    const auto& slotData = data_->slots;
    int layer = sortingLayerName.empty() ? 0 : SortingLayer::NameToID(sortingLayerName);
    if (slotShapes_.size() < slotData.size()) slotShapes_.resize(slotData.size());
    for (std::size_t i = 0; i < slotData.size() && i < slots_.size(); ++i) {
        GameObject* go = slots_[i].get();
        if (!go) continue;
        // A negative bone index turns into a huge unsigned value and fails the range check below,
        // leaving the slot untouched.
        std::size_t bone = static_cast<std::size_t>(slotData[i].bone);
        if (bone >= boneWorld_.size()) continue;
        const Affine& m = boneWorld_[bone];
        // Decompose into the object's position, z rotation and scale; the sign of the
        // determinant stays on y so that mirrored bones draw mirrored.
        SlotShape& shape = slotShapes_[i];
        if (!shape.known || !Same(shape.a, m.a) || !Same(shape.b, m.b) || !Same(shape.c, m.c) || !Same(shape.d, m.d)) {
            // Rotation and x scale come from the first column. Shear, as from a turned bone under
            // an unevenly scaled parent, has no place in the transform and is dropped. A matrix
            // with a = 1, d = -1 and no b or c gives sx 1, sy -1, angle 0.
            float sx = std::sqrt(m.a * m.a + m.c * m.c);
            float det = m.a * m.d - m.b * m.c;
            // With a collapsed x axis there is no direction to measure, so y scale is the second
            // column's length and the angle is 0.
            float sy = sx > 0.f ? det / sx : std::sqrt(m.b * m.b + m.d * m.d);
            float angle = sx > 0.f ? std::atan2(m.c, m.a) * kRadToDeg : 0.f;
            shape.known = true;
            shape.a = m.a, shape.b = m.b, shape.c = m.c, shape.d = m.d;
            shape.sx = sx, shape.sy = sy;
            shape.rotation = Quaternion::Euler(0.f, 0.f, angle);
            // Forces the write below even if the position stayed the same.
            shape.placed = false;
        }
        Transform* t = go->transform();
        if (!shape.placed || !Same(shape.x, m.x) || !Same(shape.y, m.y) || !Same(shape.unit, scale) ||
            shape.version != t->version()) {
            t->localPosition({m.x * scale, m.y * scale, 0.f});
            t->localRotation(shape.rotation);
            t->localScale({shape.sx, shape.sy, 1.f});
            shape.placed = true;
            shape.x = m.x, shape.y = m.y, shape.unit = scale;
            // Read after the three writes, so that they are not taken for an outside change next
            // frame.
            shape.version = t->version();
        }
        SpriteRenderer* sr = i < renderers_.size() ? renderers_[i].get() : nullptr;
        if (!sr) continue;
        const unsigned rgba = i < skeleton_->slotColors.size() ? skeleton_->slotColors[i] : slotData[i].color;
        const int order = sortingOrder + static_cast<int>(i);
        // Compares with what was last written, not with the renderer's present values: a colour
        // set on it from outside stays until one of these inputs changes.
        if (shape.painted && shape.rgba == rgba && shape.order == order && shape.layer == layer && shape.renderer == sr)
            continue;
        sr->color(SlotColor(rgba));
        sr->sortingOrder(order);
        sr->sortingLayerID(layer);
        shape.painted = true;
        shape.rgba = rgba;
        shape.order = order, shape.layer = layer;
        shape.renderer = sr;
    }
}

void SkeletonAnimation::RemapReferences(const CloneMap& map) {
    for (auto& slot : slots_) map.Remap(slot);
    for (auto& sr : renderers_) map.Remap(sr);
    // The matrix split stays known, as it depends on the bones alone; only the writes to objects
    // must be repeated.
    for (auto& shape : slotShapes_) shape.placed = shape.painted = false;  // other objects now
}

}  // namespace qb::engine
