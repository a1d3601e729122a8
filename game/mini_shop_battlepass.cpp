/*
 * Connects the mini-shop strip to the battle pass with two callbacks, one deciding whether the
 * panel shows and one opening the buy panel. Both look up the contexts or the UI when called, so
 * installing them needs neither to be ready.
 */
#include "game/mini_shop_battlepass.h"

#include <memory>

#include "events/battlepass/battle_pass.h"
#include "events/battlepass/battle_pass_screen.h"
#include "model/manage/services.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "monetization/shop/strip_panels.h"
#include "ui/framework/screen_ids.h"
#include "ui/framework/ui_frame.h"
#include "ui/framework/ui_service.h"

namespace qb {

bool GoldPassOnSale(ProfileContext& profile) {
    ProfileEntity* season = BattlePass::Entity(profile);
    // The order matters: the state is read only once the season entity and its component are known
    // to exist.
    return season && season->hasCompetitionState() &&
           season->competitionState().value == CompetitionStateComponent::eState::Active && !BattlePass::IsGold(profile);
}

void InstallMiniShopBattlePass() {
    MiniShopBattlePassRule rule;
    rule.shows = [] { return GoldPassOnSale(Contexts::sharedInstance().profile()); };
    rule.open = [] {
        IUIService* service = ServicesInstance::UI();
        if (IUIFrame* frame = service ? service->ui() : nullptr)
            frame->ShowPanel(ScreenIds::BattlePassBuy, std::make_shared<UIBattlePassBuyProperties>());
    };
    SetMiniShopBattlePassRule(std::move(rule));
}

}  // namespace qb
