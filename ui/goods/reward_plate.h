#pragma once
// Reward plates: an icon and an amount for one reward on a reward screen. A plate can take over
// the fly effect of the reward it shows, so that the goods leave the plate for the counters when
// the screen decides, not when the reward is paid.
//
//   plate->SetReward(rewardEntity);   // icon and amount
//   plate->ApplyDrop(rewardEntity);   // its flight will start from this plate's icon
//   ... the reward is paid; the counter hands the prepared flight to the plate ...
//   float arrived = plate->AnimateDrop(0.3f);   // seconds until the goods have landed
#include <memory>
#include <string>

#include "model/manage/ManageEntity.h"
#include "foundation/ecs/types.h"
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace qb::engine {
class Text;
class Transform;
}  // namespace qb::engine

namespace qb {

class DropEffect;
class LabelBehaviour;
class ProfileEntity;

class GoodsItemController : public engine::Behaviour {
public:
    /// The icon: a glyph label (the goods pictures are glyphs).
    engine::Handle<engine::Text> _icon;
    engine::Handle<LabelBehaviour> _label;

    /// Shows a goods class and amount: its glyph, and the amount (minutes of immortality as a
    /// localised duration). A class without a picture is logged and shows nothing.
    void SetGoodsItem(ecs::Type type, int amount);
    engine::Transform* IconTransform() const;
    ecs::Type goodsType() const { return _type; }
    int amount() const { return _amount; }
    /// A copied plate shows with its own icon and label.
    void RemapReferences(const engine::CloneMap& map) override;
    std::string TypeName() const override { return "GoodsItemController"; }

private:
    ecs::Type _type = nullptr;
    int _amount = 0;
};

class RewardPlate final : public GoodsItemController, public IAnyFxReadyOriginListener {
public:
    RewardPlate() = default;
    /// A copy (a cloned screen object) listens and is told apart on its own; no taken flight
    /// comes with it.
    RewardPlate(const RewardPlate& other) : GoodsItemController(other), IAnyFxReadyOriginListener(other) {}
    ~RewardPlate() override;
    /// The first goods component of a reward entity; false (logged) when it carries none.
    bool SetReward(const ProfileEntity& reward);
    /// Binds an unpaid reward to this plate: its flight will start from the icon and be handed
    /// to this plate.
    void ApplyDrop(ProfileEntity& reward);
    /// Plays the flight taken over after `pause` seconds; the amount on the plate runs down as
    /// the goods leave. Returns when they have landed (pause + the effect's time), 0 without an
    /// effect.
    float AnimateDrop(float pause, engine::Transform* insertAfterTransform = nullptr);
    void SetCollected(bool collected);
    void Clear();
    /// The taken effect's emit span, 0 without one.
    float EmitTime() const;
    bool hasDrop() const { return _dropEffect != nullptr; }
    int hashCode() const { return _hash; }

    void OnAnyFxReadyOrigin(ManageEntity* entity) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    std::string TypeName() const override { return "RewardPlate"; }

private:
    ManageEntity* _originListener = nullptr;
    std::shared_ptr<DropEffect> _dropEffect;
    int _hash = NextHash();
    static int NextHash();
};

/// The game's plate, `size` wide and high: a soft backing, the goods glyph ("Icon") over its
/// amount ("Amount").
RewardPlate* MakeRewardPlate(engine::Transform* parent, engine::Vector2 size = {170.f, 210.f});

}  // namespace qb
