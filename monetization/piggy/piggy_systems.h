#pragma once
// The piggy bank's rules: won levels fill it through `PiggyFillIntent` up to the current
// level's limit; a full piggy becomes the active offer "offers.piggy" for its period; buying
// its product moves it to the next level; when its offer stops the savings go and, with a
// repeat period, a pause follows. After a win the trigger queue shows the fill window.
#include <memory>

#include "model/manage/ManageEntity.h"
#include "model/profile/ProfileEntity.h"
#include "monetization/offers/offer_settings.h"
#include "monetization/piggy/piggy_settings.h"
#include "foundation/ecs/reactive_system.h"
#include "foundation/ecs/systems.h"
#include "ui/triggers/trigger_handlers.h"

namespace qb {

class Contexts;

/// Profile systems (trigger: `PiggyFillIntent` added).
class MoneyboxSystem final : public ecs::ReactiveSystem<ManageEntity>,
                             public ecs::IInitializeSystem,
                             public ecs::ITearDownSystem,
                             public IAnyPiggyListener,
                             public IAnyActiveRemovedListener {
public:
    MoneyboxSystem(Contexts& contexts, std::shared_ptr<const IOfferSettings> offers,
                   std::shared_ptr<const IMoneyboxSettings> settings);
    ~MoneyboxSystem() override;
    void Initialize() override;
    void TearDown() override;
    int MaxAmount() const;

    /// Full: the offer switches on with the current product, ending after its period.
    void OnAnyPiggy(ProfileEntity* entity, int amount) override;
    /// The piggy offer stopped: its savings go, and a pause follows.
    void OnAnyActiveRemoved(ProfileEntity* entity) override;

protected:
    std::unique_ptr<ecs::Collector<ManageEntity>> GetTrigger(ecs::Context<ManageEntity>& context) override;
    bool Filter(ManageEntity* entity) override;
    void Execute(std::vector<ManageEntity*>& entities) override;

private:
    void DropListener();
    Contexts& _contexts;
    std::shared_ptr<const IOfferSettings> _offers;
    std::shared_ptr<const IOfferSetting> _offer;
    std::shared_ptr<const IMoneyboxSettings> _settings;
    ProfileEntity* _listener = nullptr;
};

/// Profile systems: a purchase of the current piggy product raises the bought count.
class MoneyboxProgressiveSystem final : public ecs::IInitializeSystem,
                                        public ecs::ITearDownSystem,
                                        public IAnyBoughtListener {
public:
    MoneyboxProgressiveSystem(Contexts& contexts, std::shared_ptr<const IMoneyboxSettings> settings);
    ~MoneyboxProgressiveSystem() override;
    void Initialize() override;
    void TearDown() override;
    void OnAnyBought(ManageEntity* entity, const ProductID& productId, const GoodsItemList& payouts) override;

private:
    void DropListener();
    Contexts& _contexts;
    std::shared_ptr<const IMoneyboxSettings> _settings;
    ManageEntity* _listener = nullptr;
};

/// The after-win step: "PiggyFullWindow" when the piggy is full, else "PiggyWindow" with the
/// diamonds of a win; takes nothing below the piggy's start level.
class ShowPiggyBankInCore final : public UITriggerActionHandler {
public:
    ShowPiggyBankInCore(Contexts* contexts, std::shared_ptr<const IMoneyboxSettings> settings)
        : UITriggerActionHandler(contexts), _settings(std::move(settings)) {}
    bool HandleAction(ManageEntity* trigger, std::function<void()> onNext) override;

private:
    std::shared_ptr<const IMoneyboxSettings> _settings;
};

/// The piggy settings the game runs with (made from the asset on first use).
std::shared_ptr<const IMoneyboxSettings> MoneyboxSettings();
/// Replaces them (tests, cheats); null goes back to the asset's.
void MoneyboxSettings(std::shared_ptr<const IMoneyboxSettings> settings);

/// The piggy's savings, 0 without a piggy.
int PiggyAmount(ProfileContext& profile);
/// Sets the savings of the piggy (made when missing, once its offer exists); false below the
/// piggy's start level. The rules react as to a fill.
bool SetPiggyAmount(ProfileContext& profile, int amount);

}  // namespace qb
