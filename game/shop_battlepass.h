#pragma once
// The gold pass in the shop: the entry "BattlePass" shows while a season runs (before its end)
// and the player does not hold the gold pass; its buy button buys the season's product, and it
// goes as soon as the ticket arrives or the season ends, also while the shop is open.
#include "model/profile/ProfileComponents.h"
#include "monetization/shop/shop_items.h"

namespace qb {

class BattlePassShopItem : public ShopItemActivator, public IBattlePassTicketListener, public IAnyCompetitionStateListener {
public:
    static constexpr const char* kTemplate = "BattlePass";
    ~BattlePassShopItem() override;
    void Init(Callback onActiveChanged) override;
    void Deinitialize() override;
    void OnBattlePassTicket(ProfileEntity* entity, int amount) override;
    void OnAnyCompetitionState(ProfileEntity* entity, const CompetitionStateComponent::eState& state) override;
    void OnDestroy() override { Deinitialize(); }
    std::string TypeName() const override { return "BattlePassShopItem"; }

private:
    ProfileEntity* _ticketListener = nullptr;
    ProfileEntity* _listener = nullptr;
};

/// Lets the shop make the "BattlePass" entry.
void InstallShopBattlePass();

}  // namespace qb
