#pragma once
// A building's flag: while a skin of the building is still to buy, a marker with the cheapest
// price bobs above it over its shadow. It pops in when it appears and shrinks away when there is
// nothing left to buy; while the stars do not cover the price it is grey and a little smaller.
// An affordable price shines now and then; the marker sinks while its building is pressed, and
// the flag chimes when the building is tapped and gives a punch when goods land on it.
#include <functional>
#include <optional>
#include <string>

#include "model/game/GameEntity.h"
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/tween/tween.h"
#include "ui/goods/goods_target_reaction.h"

namespace qb::engine {
class Image;
class RectTransform;
class Text;
}  // namespace qb::engine

namespace qb {

class BuildingFlag final : public engine::Behaviour, public IFocusListener {
public:
    /// The flag stands over the building shown by `entity`: it listens to that entity's focus
    /// while enabled.
    void Attach(GameEntity* entity);
    void OnFocus(GameEntity*, bool) override {}
    void OnEnable() override;
    void OnDisable() override;
    /// Makes the flag's objects under `parent`, standing at `position` (its building's top).
    static BuildingFlag* Create(engine::Transform* parent, engine::Vector2 position);

    /// The price to show (none: the flag goes) and whether the stars cover it; cheap to call
    /// every frame, only changes animate.
    void Show(std::optional<int> price, bool canBuy);
    /// The play variant: the bonus level of the skin on show waits to be played, for half of
    /// that skin's price (rounded down). Never grey, never shining.
    void ShowPlay(int skinPrice);
    bool playVariant() const { return _play; }
    /// The flag goes and then comes back with whatever the building needs next (a bonus level
    /// just won): until it has gone, Show and ShowPlay only say what is wanted.
    void Renew();
    bool renewing() const { return _renewing; }
    /// The price on the label (none: no flag).
    std::optional<int> price() const { return _price; }
    bool shown() const { return _price.has_value(); }
    bool canBuy() const { return _canBuy; }
    engine::RectTransform* marker() const { return _marker; }
    /// The shine is sweeping (affordable only).
    bool shining() const { return _shineSeq && _shineSeq->IsActive(); }
    float MarkerScale() const { return _play ? 1.2f : _canBuy ? 1.1f : 1.f; }

    /// A control of the screen lies over the flag: it hides while covered (the price widget under
    /// its building says the price meanwhile) and shows again when uncovered.
    void Conceal(bool hidden);
    bool concealed() const { return _concealed; }

    /// The building under the flag is pressed (down) or let go.
    void Press(bool down);
    /// The building was tapped: the flag's chime and a short vibration, while it is shown.
    void Tapped();
    /// Goods reached the building: a short swell of the whole flag.
    void DoPunch();

    void OnDestroy() override;
    std::string TypeName() const override { return "BuildingFlag"; }

    /// Seconds per half bob; the bob's height in canvas units.
    float halfBob = 0.8f;
    float bobHeight = 24.f;
    float appearDuration = 0.4f;
    /// Each flag waits up to this long before it pops in, so that a map's flags don't pop as one.
    float appearWaitMax = 0.5f;
    float disappearDuration = 0.2f;

private:
    float Pause() const;
    void Shine(bool on);
    void Appear();
    void Disappear(std::function<void()> then = {});
    void Idle();
    void Tint();
    bool BuildingAlive() const;

    engine::RectTransform* _marker = nullptr;
    engine::RectTransform* _shadow = nullptr;
    engine::Image* _markerImage = nullptr;
    engine::Text* _label = nullptr;
    engine::Vector2 _rest{};
    std::optional<int> _price;
    bool _canBuy = false;
    bool _play = false;
    tween::TweenPtr _bob;
    tween::TweenPtr _shineSeq;
    bool _pressed = false;
    bool _concealed = false;
    bool _renewing = false;
    GameEntity* _building = nullptr;
};

/// On a building's body, where the goods it is bought with fly: each piece landing punches its flag.
class BuildingGoodsTarget final : public engine::Behaviour, public IGoodsItemTargetReaction {
public:
    engine::Handle<BuildingFlag> flag;
    void OnGoodsItemTargetReaction() override {
        if (BuildingFlag* f = flag.get()) f->DoPunch();
    }
    std::string TypeName() const override { return "BuildingGoodsTarget"; }
};

}  // namespace qb
