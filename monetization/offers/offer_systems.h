#pragma once
// The offers' clock: offer entities are made once the player's level reaches their start
// level, automatic ones alternate active and pause periods on the wall clock, scripted ones
// end at their end time, and purchases step or remove them. While an offer runs it carries
// the autoshow data the trigger queue shows it by.
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "model/manage/ManageEntity.h"
#include "model/profile/ProfileEntity.h"
#include "monetization/offers/offer_settings.h"
#include "foundation/ecs/reactive_system.h"
#include "foundation/ecs/systems.h"

namespace qb {

class Contexts;
class ITimeService;
class ITimer;

/// The offer id named like a product, and back.
OfferID OfferFromProduct(const ProductID& id);
ProductID ProductFromOffer(const OfferID& id);
/// The product an offer entity sells: its `Product`, else the one named like the offer.
ProductID ProductOfOffer(const ProfileEntity& offer);

/// Manage feature (trigger: `Bought`). Each offer's end time runs a wall timer, started again
/// whenever anyone (this system, the tiered offer, the piggy bank, the chain) sets that time, so
/// the offer steps when it is due; an offer that ended while the game was closed steps once at
/// the start. Without a time service the end times are compared with the clock each frame.
class TemporaryOfferSystem final : public ecs::ReactiveSystem<ManageEntity>,
                                   public ecs::IInitializeSystem,
                                   public ecs::ITearDownSystem,
                                   public IAnyEndTimeListener {
public:
    TemporaryOfferSystem(Contexts& contexts, std::shared_ptr<const IOfferSettings> settings);
    ~TemporaryOfferSystem() override;
    void Initialize() override;
    void Execute() override;
    void TearDown() override;
    /// An offer's end time was set: its timer starts again for the new time (an offer without
    /// settings goes).
    void OnAnyEndTime(ProfileEntity* entity, const DateTime& value) override;

    void CreateOffers(int level);
    void ResheduleOffer(const OfferID& id);
    void DestroyOffer(ProfileEntity& entity);

protected:
    std::unique_ptr<ecs::Collector<ManageEntity>> GetTrigger(ecs::Context<ManageEntity>& context) override;
    bool Filter(ManageEntity* entity) override;
    void Execute(std::vector<ManageEntity*>& entities) override;

private:
    void Ready();
    /// Once, when the profile is ready: the offers already due step, the others get their timers.
    void ScheduleOffers();
    void StepDueOffers();
    void StartTimer(const OfferID& id, DateTime at);
    void StopTimer(const OfferID& id);
    ITimeService* Time() const;
    void DropTimers();
    /// One step of the offer's clock; `bought`: a purchase stepped it.
    void Step(const OfferID& id, bool bought);
    Contexts& _contexts;
    std::shared_ptr<const IOfferSettings> _settings;
    bool _ready = false;
    std::optional<int> _level;
    ProfileEntity* _endTimeListener = nullptr;
    std::unordered_map<OfferID, std::shared_ptr<ITimer>> _timers;
    /// The service the timers run on.
    ITimeService* _timerService = nullptr;
};

/// Manage feature, after the offer steps: an active offer whose setting has an autoshow id
/// gets its popup and panel; an offer that stops loses them.
class OffersAutoshowSystem final : public ecs::IExecuteSystem {
public:
    OffersAutoshowSystem(Contexts& contexts, std::shared_ptr<const IOfferSettings> settings);
    void Execute() override;

private:
    Contexts& _contexts;
    std::shared_ptr<const IOfferSettings> _settings;
};

}  // namespace qb
