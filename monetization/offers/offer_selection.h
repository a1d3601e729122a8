#pragma once
// The tiered offer, one at a time: at a scene change, once the pause after the last one is
// over, the ladder's next rung is switched on for the offer duration and shown by the
// autoshow; frequent buyers are pushed up, and a purchase never leaves the ladder below the
// player's own tier.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/base/event.h"
#include "core/values/date_time.h"
#include "model/manage/ManageEntity.h"
#include "monetization/offers/tier_selector.h"
#include "foundation/ecs/reactive_system.h"
#include "foundation/ecs/systems.h"

namespace qb {

class Contexts;
class IApplicationService;

class IOfferSelectionSettings {
public:
    virtual ~IOfferSelectionSettings() = default;
    virtual OfferID FirstOffer() const = 0;
    virtual std::vector<OfferID> Offers() const = 0;
    virtual TimeSpan OfferDuration() const = 0;
    virtual TimeSpan MinPause() const = 0;
    virtual TimeSpan MaxPause() const = 0;
    virtual float PauseReduction() const = 0;
    virtual int MinLevel() const = 0;
};

class OfferSelectionSettingsSO final : public IOfferSelectionSettings {
public:
    OfferID FirstOffer() const override { return _firstOfferID; }
    std::vector<OfferID> Offers() const override { return _offers; }
    TimeSpan OfferDuration() const override { return TimeSpan::FromSeconds(_offerDuration); }
    TimeSpan MinPause() const override { return TimeSpan::FromHours(_minPause); }
    TimeSpan MaxPause() const override { return TimeSpan::FromHours(_maxPause); }
    float PauseReduction() const override { return _pauseReduction; }
    int MinLevel() const override { return _minLevel; }
    /// The "selection" section of the offers asset; defaults (no candidates) when it is missing.
    static std::shared_ptr<OfferSelectionSettingsSO> FromJson(const nlohmann::json& json, const std::string& source);
    static std::shared_ptr<OfferSelectionSettingsSO> LoadDefault();

    int _minLevel = 0;
    int _minPause = 0;
    int _maxPause = 0;
    float _pauseReduction = 1.f;
    float _offerDuration = 0.f;
    OfferID _firstOfferID;
    std::vector<OfferID> _offers;
};

/// Manage feature, after the offers' clock (trigger: `Bought`).
class OfferSelectionSystem final : public ecs::ReactiveSystem<ManageEntity>,
                                   public ecs::IInitializeSystem,
                                   public ecs::ITearDownSystem {
public:
    OfferSelectionSystem(Contexts& contexts, IApplicationService* application,
                         std::shared_ptr<const IOfferSelectionSettings> settings,
                         TierSelector::ProductLookup products = {});
    ~OfferSelectionSystem() override;
    void Initialize() override;
    void Execute() override;
    void TearDown() override;

    /// The stored preference of the cheat panel's switch: non-zero makes the tiered offer run
    /// one minute and the pause after it ten seconds.
    static constexpr const char* kCheatShortOffersKey = "cheatShortOffers";
    static bool ShortOffers();

    /// A scene came: the only moment a tiered offer starts.
    void OnSceneAdded(const std::string& scene);
    TimeSpan CalculateTimeTillNextOffer();
    bool IsGoodTimeToStart();
    bool IsAnyOfferStarted();
    /// The remote "offers_duration_sec", the settings' duration when it has none.
    TimeSpan OfferDuration();
    const TierSelector& tiers() const { return _tierSelector; }

protected:
    std::unique_ptr<ecs::Collector<ManageEntity>> GetTrigger(ecs::Context<ManageEntity>& context) override;
    bool Filter(ManageEntity* entity) override;
    void Execute(std::vector<ManageEntity*>& entities) override;

private:
    void Init();
    void CalculateData();
    void StartOffer();
    void WatchStopped();

    Contexts& _contexts;
    IApplicationService* _application;
    std::shared_ptr<const IOfferSelectionSettings> _settings;
    TierSelector::ProductLookup _products;
    TierSelector _tierSelector;
    DateTime _lastPurchaseTime = DateTime::MinValue;
    TimeSpan _avgTimeBetweenPurchases = TimeSpan::MaxValue;
    Decimal _playerMonetary;
    bool _initialized = false;
    /// The tiered offer seen running, until its end is reported.
    OfferID _watched;
    Event<std::string>::Token _sceneToken = 0;
};

}  // namespace qb
