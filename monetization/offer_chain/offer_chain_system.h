#pragma once
// The offer chain's runs on its offer entity ("offers.chain_offer", made by the offers' clock):
// a scene load activates an idle entity for its period; a run draws one slot per step in step
// order, is saved with the profile, counts the slots taken and ends when all are taken or the
// time runs out, then pauses for the repeat period. A purchase of the current slot's product
// made outside the chain window takes that slot (one made from the window is taken by it).
#include <memory>
#include <string>
#include <vector>

#include "core/base/event.h"
#include "model/manage/ManageEntity.h"
#include "monetization/offer_chain/offer_chain_settings.h"
#include "monetization/offers/offer_settings.h"
#include "foundation/ecs/systems.h"

namespace qb {

class Contexts;
class IApplicationService;
class ProfileContext;
class ProfileEntity;

/// The chain's offer entity, or null.
ProfileEntity* OfferChainEntity(ProfileContext& profile);
/// One slot per step in ascending step number, each drawn uniformly among the step's variants
/// with the global generator (the first variant without one).
std::vector<std::shared_ptr<const IOfferChainSlot>> DrawOfferChainSlots(const IOfferChainSettings& settings);
/// Takes the current slot of the running chain (reported, counted); the last one ends the run
/// (the entity loses `Active`). False when no run is going or every slot is taken.
bool TakeOfferChainSlot(ProfileContext& profile);

class OfferChainSystem final : public ecs::IInitializeSystem, public ecs::IExecuteSystem, public ecs::ITearDownSystem {
public:
    /// `application` may be null: no scene then activates the chain.
    OfferChainSystem(Contexts& contexts, IApplicationService* application, std::shared_ptr<const IOfferSettings> offers,
                     std::shared_ptr<const IOfferChainSettings> chain);
    void Initialize() override;
    void Execute() override;
    void TearDown() override;

    /// A scene was added: an idle chain entity becomes active for its period (not without steps).
    void OnSceneAdded(const std::string& scene);

private:
    void BeginRun(ProfileEntity& e);
    void EndRun(ProfileEntity& e);
    void OnBought(const ProductID& product);
    void Preload();

    Contexts& _contexts;
    IApplicationService* _application;
    std::shared_ptr<const IOfferSetting> _offerSettings;
    std::shared_ptr<const IOfferChainSettings> _chain;
    Event<std::string>::Token _sceneToken = 0;
    bool _subscribed = false;
    int _lastCount = -1;
    bool _warnedEmpty = false;
};

}  // namespace qb
