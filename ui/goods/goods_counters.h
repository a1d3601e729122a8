#pragma once
// Goods counters: number widgets bound to one goods class. Each shows the current player's
// amount, told by the current entity's events of its class (no frame reads the profile), and catches the fly requests of its class, turning each into a fly effect that plays
// at once, or waits until its panel is ready. While a reward flies in the counter holds the
// amount before it and counts up as the pieces land.
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "model/manage/ManageEntity.h"
#include "model/profile/ProfileEntity.h"
#include "foundation/ecs/types.h"
#include "platform/engine/object.h"
#include "ui/goods/drop_effect.h"
#include "ui/widgets/label_behaviour.h"

namespace qb::engine {
class Button;
class Transform;
}  // namespace qb::engine

namespace qb {

class TimePanel;

class IGoodsItemEffectWidget {
public:
    virtual ~IGoodsItemEffectWidget() = default;
    /// Marks ready and plays every waiting effect in arrival order.
    virtual void Ready() = 0;
    virtual void Unready() = 0;
    /// Cancels every waiting effect (their finish actions run) and forgets them.
    virtual void Clear() = 0;
};

/// The base of every goods counter, bound to the goods class `type`.
class GoodsItemEffectBehaviour : public CounterBehaviour,
                                 public IGoodsItemEffectWidget,
                                 public IAnyFxRewardOriginListener,
                                 public IAnyFxSpendOriginListener,
                                 public IAnyCoinsListener,
                                 public IAnyDiamondsListener,
                                 public IProfileAnyStarsListener,
                                 public IAnyHeartsListener,
                                 public ICoinsListener,
                                 public IDiamondsListener,
                                 public IProfileStarsListener,
                                 public IHeartsListener,
                                 public IImmortalityUntilListener,
                                 public IImmortalityUntilRemovedListener {
public:
    GoodsItemEffectBehaviour(ecs::Type type, std::string glyph, bool showsValue);
    ~GoodsItemEffectBehaviour() override;

    /// Where rewards land and spends leave.
    engine::Handle<engine::Transform> _icon;
    const DropEffectsSO* _rewardFxSO = &GoodsFx::Rewards();
    const DropEffectsSO* _spendFxSO = &GoodsFx::Spends();

    void Ready() override;
    void Unready() override;
    void Clear() override;
    void OnAnyFxRewardOrigin(ManageEntity* entity) override;
    void OnAnyFxSpendOrigin(ManageEntity* entity) override;
    // A refused spend of this class leaves a notice: the counter blinks red.
    void OnAnyCoins(ProfileEntity* entity, int amount) override;
    void OnAnyDiamonds(ProfileEntity* entity, int amount) override;
    void OnAnyStars(ProfileEntity* entity, int amount) override;
    void OnAnyHearts(ProfileEntity* entity, int amount) override;
    // The current entity's own amount changed: it is shown.
    void OnCoins(ProfileEntity* entity, int amount) override;
    void OnDiamonds(ProfileEntity* entity, int amount) override;
    void OnStars(ProfileEntity* entity, int amount) override;
    void OnHearts(ProfileEntity* entity, int amount) override;
    void OnImmortalityUntil(ProfileEntity* entity, const DateTime& value) override;
    void OnImmortalityUntilRemoved(ProfileEntity* entity) override;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    bool isReady() const { return _isReady; }
    std::size_t waiting() const { return _emitWhenReady.size(); }
    ecs::Type goodsType() const { return _type; }
    const std::string& glyph() const { return _glyph; }
    std::string TypeName() const override { return "GoodsItemEffectBehaviour"; }

protected:
    /// The current player's amount of this class (nullopt without a player).
    std::optional<int> CurrentAmount() const;
    /// Shows a changed amount; the hearts counter draws its own state.
    virtual void Refresh();

private:
    void Enqueue(const std::shared_ptr<DropEffect>& effect);
    /// The effect goes to the plate named by the request's owner, else to the queue.
    void Dispatch(ManageEntity& request, const std::shared_ptr<DropEffect>& effect, int amount);

    ecs::Type _type = nullptr;
    std::string _glyph;
    bool _showsValue = true;
    void BlinkOnNotice(ProfileEntity* entity, ecs::Type type);
    /// Listens on the current entity; a new current entity (a profile loaded anew) is taken up
    /// on the next frame.
    void ListenOnCurrent();
    void StopListeningOnCurrent();
    ManageEntity* _originListener = nullptr;
    ProfileEntity* _noticeListener = nullptr;
    ProfileEntity* _current = nullptr;
    bool _bound = false;
    std::deque<std::shared_ptr<DropEffect>> _emitWhenReady;
    bool _isReady = true;
    std::optional<int> _seen;
    /// Caught reward goods that have not landed yet.
    int _pending = 0;
};

class CoinsCountController final : public GoodsItemEffectBehaviour {
public:
    CoinsCountController();
    std::string TypeName() const override { return "CoinsCountController"; }
};
class DiamondsCountController final : public GoodsItemEffectBehaviour {
public:
    DiamondsCountController();
    std::string TypeName() const override { return "DiamondsCountController"; }
};
class StarsCountController final : public GoodsItemEffectBehaviour {
public:
    StarsCountController();
    std::string TypeName() const override { return "StarsCountController"; }
};

/// Hearts, the countdown to the next heart, and immortality (an infinity sign).
class HeartsCountController final : public GoodsItemEffectBehaviour {
public:
    static constexpr const char* kInfinity = "<sprite name=\"infinity\">";
    static constexpr const char* kTimerFull = "WIDGET_HEARTS_TIMER_FULL";

    HeartsCountController();
    engine::Handle<TimePanel> _timerLabel;
    engine::Handle<engine::Button> _addButton;
    engine::Handle<engine::Button> _indicator;

    /// When the countdown ends for `hearts` of `maxHearts` with a running interval started at
    /// `timestamp` (regeneration time `timeoutSeconds`); nullopt when nothing counts.
    static std::optional<DateTime> NextHeartAt(DateTime now, DateTime timestamp, int timeoutSeconds);

    /// The countdown follows the clock and the regeneration's stamp, which tell nobody: the
    /// hearts counter also looks each frame.
    void Update() override;
    std::string TypeName() const override { return "HeartsCountController"; }

protected:
    void Refresh() override;

private:
    struct State {
        bool player = false;
        bool immortal = false;
        int hearts = 0;
        bool full = false;
        std::optional<DateTime> end;
        bool operator==(const State&) const = default;
    };
    std::optional<State> _state;
};

/// A landing place only: immortality and the five power-ups show no number of their own.
class GoodsLandingController final : public GoodsItemEffectBehaviour {
public:
    GoodsLandingController(ecs::Type type, std::string glyph);
    std::string TypeName() const override { return "GoodsLandingController"; }
};

/// The glyph the game shows for a goods class ("" for a class it has no picture for).
std::string GoodsGlyph(ecs::Type type);

}  // namespace qb
