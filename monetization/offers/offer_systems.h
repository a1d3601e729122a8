#pragma once
// The offers' clock: offer entities are made once the player's level reaches their start
// level, automatic ones alternate active and pause periods on the wall clock, scripted ones
// end at their end time, and purchases step or remove them. While an offer runs it carries
// the autoshow data the trigger queue shows it by.
#include <memory>
#include <optional>
#include <vector>

#include "model/manage/ManageEntity.h"
#include "monetization/offers/offer_settings.h"
#include "foundation/ecs/reactive_system.h"
#include "foundation/ecs/systems.h"

namespace qb {

class Contexts;
class ProfileEntity;

/// The offer id named like a product, and back.
OfferID OfferFromProduct(const ProductID& id);
ProductID ProductFromOffer(const OfferID& id);
/// The product an offer entity sells: its `Product`, else the one named like the offer.
ProductID ProductOfOffer(const ProfileEntity& offer);

/// Manage feature (trigger: `Bought`). The end times are checked against the wall clock each
/// frame, so a time set by anyone (this system, the tiered offer) steps its offer when due, and
/// an offer that ended while the game was closed steps once at the start.
class TemporaryOfferSystem final : public ecs::ReactiveSystem<ManageEntity>, public ecs::IInitializeSystem {
public:
    TemporaryOfferSystem(Contexts& contexts, std::shared_ptr<const IOfferSettings> settings);
    void Initialize() override;
    void Execute() override;

    void CreateOffers(int level);
    void ResheduleOffer(const OfferID& id);
    void DestroyOffer(ProfileEntity& entity);

protected:
    std::unique_ptr<ecs::Collector<ManageEntity>> GetTrigger(ecs::Context<ManageEntity>& context) override;
    bool Filter(ManageEntity* entity) override;
    void Execute(std::vector<ManageEntity*>& entities) override;

private:
    void Ready();
    void StepDueOffers();
    /// One step of the offer's clock; `bought`: a purchase stepped it.
    void Step(const OfferID& id, bool bought);
    Contexts& _contexts;
    std::shared_ptr<const IOfferSettings> _settings;
    bool _ready = false;
    std::optional<int> _level;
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
