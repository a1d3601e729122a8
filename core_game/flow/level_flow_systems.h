#pragma once
// The systems that answer the level intents: the start counts of a new core scene, the main
// level's advance, a won mini-game level, the recovery of a level the app's end interrupted, and
// the power-up spends with their buy path.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/systems/feature.h"
#include "core_game/flow/level_flow_host.h"
#include "model/manage/ManageEntity.h"
#include "foundation/ecs/reactive_system.h"
#include "foundation/ecs/types.h"

namespace qb {

class Contexts;
class GameContext;
class LiveopsContext;
class ManageContext;
class ProfileContext;
class ProfileEntity;
class IDevoVarizSettings;

/// The power-up counts by component type: the amount on an entity, 0 without the component.
struct PowerupGoods {
    /// The four button power-ups and the extra slot, in button-type order then the slot.
    static const std::vector<qb::ecs::Type>& Types();
    static bool IsPowerup(qb::ecs::Type type);
    static int AmountOf(const ProfileEntity& entity, qb::ecs::Type type);
    /// Replaces the component of that type on the entity with amount; false for another type.
    static bool Put(ProfileEntity& entity, qb::ecs::Type type, int amount);
    /// "powerup_undo", "powerup_hint", "powerup_rand", "powerup_drop3", else "unknown".
    static std::string SpendSourceFor(qb::ecs::Type type);
};

/// Profile systems, first of all: a level still recorded as in progress at start-up was cut short
/// by the app's end and counts as lost.
class LevelAbortRecoverySystem final : public qb::ecs::IInitializeSystem {
public:
    LevelAbortRecoverySystem(Contexts& contexts, ILevelFlowHost& host);
    void Initialize() override;

private:
    Contexts& _contexts;
    ProfileContext& _profile;
    ManageContext& _manage;
    ILevelFlowHost& _host;
};

/// Core scene start: missing power-up counts come in with their start amounts (as rewards), and a
/// profile without a main level gets the options' start level.
class DevoVarizProfileSystem final : public qb::ecs::IInitializeSystem {
public:
    DevoVarizProfileSystem(Contexts& contexts, const IDevoVarizSettings* settings);
    void Initialize() override;

private:
    Contexts& _contexts;
    const IDevoVarizSettings* _settings;
};

/// A won mini-game level is recorded (pack, level) and its win intent ends here, so it never
/// advances the main level.
class LevelWinGoMetaSystem final : public qb::ecs::ReactiveSystem<ManageEntity> {
public:
    LevelWinGoMetaSystem(Contexts& contexts, ILevelFlowHost& host);
    using qb::ecs::ReactiveSystem<ManageEntity>::Execute;

protected:
    std::unique_ptr<qb::ecs::Collector<ManageEntity>> GetTrigger(qb::ecs::Context<ManageEntity>& context) override;
    bool Filter(ManageEntity* entity) override;
    void Execute(std::vector<ManageEntity*>& entities) override;

private:
    ProfileContext& _profile;
    ILevelFlowHost& _host;
};

/// A won main level moves the profile's level on: to 1 from below, by one below the last level,
/// and to last + 1 from there on.
class LevelAdvanceSystem final : public qb::ecs::ReactiveSystem<ManageEntity>, public qb::ecs::IInitializeSystem {
public:
    explicit LevelAdvanceSystem(Contexts& contexts);
    using qb::ecs::ReactiveSystem<ManageEntity>::Execute;
    void Initialize() override;
    static constexpr int startLevel = 1;
    int maxLevel() const { return _maxLevel; }

protected:
    std::unique_ptr<qb::ecs::Collector<ManageEntity>> GetTrigger(qb::ecs::Context<ManageEntity>& context) override;
    bool Filter(ManageEntity* entity) override;
    void Execute(std::vector<ManageEntity*>& entities) override;

private:
    Contexts& _contexts;
    int _maxLevel = 0;
};

/// One offer of the buy window.
struct PowerupOffer {
    int Amount = 0;
    int Discount = 0;
    bool ForAd = false;
    std::string Title;
    std::string RewardedId;
    qb::ecs::Type priceType = nullptr;  // the goods component paid with
    int priceAmount = 0;
};

/// Window "BuyPowerupPopup". OnChoose answers whether the window closes now.
struct UIBuyPowerupWindowProperties {
    qb::ecs::Type powerupType = nullptr;
    std::vector<PowerupOffer> offers;
    std::function<bool(const PowerupOffer& offer, std::function<void()> closeWindow)> OnChoose;
};

/// What the power-up spend needs beyond the level-flow host: the offers, the windows and ads.
class IPowerupShop {
public:
    virtual ~IPowerupShop() = default;
    /// The goods balance's offers for the type; empty for a type without offers.
    virtual std::vector<PowerupOffer> Level_Powerups(qb::ecs::Type type) = 0;
    virtual void OpenBuyPowerupWindow(const UIBuyPowerupWindowProperties& properties) = 0;
    virtual void OpenMarketWindow() = 0;
    /// Shows a rewarded ad; done(true) only when it was watched to the end.
    virtual void TryShowRewarded(const std::string& placement, std::function<void(bool completed)> done) = 0;
};

/// Asks for one power-up: with some owned, or when forced, raises the use intent; answers
/// whether any was owned. The buttons force it so that an empty count opens the buy window.
bool AttemptUsePowerUp(Contexts& contexts, qb::ecs::Type type, bool force);

/// Spends one power-up per use intent; a failed spend opens the buy window. The buy-history
/// records of the game context last one core scene.
class UsePowerupSystem final : public qb::ecs::ReactiveSystem<ManageEntity>, public qb::ecs::IInitializeSystem {
public:
    UsePowerupSystem(Contexts& contexts, IPowerupShop& shop);
    using qb::ecs::ReactiveSystem<ManageEntity>::Execute;
    void Initialize() override;

    bool IsAdForPowerupAvailable(qb::ecs::Type type);
    void RegisterPowerupUse(qb::ecs::Type type);
    /// A reward entity with count of the type, sourced "powerups_panel".
    void AddReward(int index, qb::ecs::Type type, int count, bool forAds);

protected:
    std::unique_ptr<qb::ecs::Collector<ManageEntity>> GetTrigger(qb::ecs::Context<ManageEntity>& context) override;
    bool Filter(ManageEntity* entity) override;
    void Execute(std::vector<ManageEntity*>& entities) override;

private:
    void OpenBuyWindow(qb::ecs::Type type, int index);
    bool Choose(qb::ecs::Type type, int index, const PowerupOffer& offer, const std::function<void()>& close);

    Contexts& _contexts;
    IPowerupShop& _shop;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

/// The core scene's own systems, in order: the reward systems the economy and live-ops give
/// (added by addWinRewardSystems: level-win reward, battle-pass reward, competition score), then
/// LevelWinGoMetaSystem, LevelAdvanceSystem and UsePowerupSystem.
class GameCoreFeature final : public Feature {
public:
    GameCoreFeature(Contexts& contexts, ILevelFlowHost& host, IPowerupShop& shop,
                    const std::function<void(Feature&)>& addWinRewardSystems = {});
};

/// DevoVarizProfileSystem, then GameCoreFeature.
class DevoVarizSystems final : public Feature {
public:
    DevoVarizSystems(Contexts& contexts, ILevelFlowHost& host, IPowerupShop& shop, const IDevoVarizSettings* settings,
                     const std::function<void(Feature&)>& addWinRewardSystems = {});
};

}  // namespace qb
