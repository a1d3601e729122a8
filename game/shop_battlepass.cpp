/*
 * Shows the battle pass entry in the shop and takes it away again. The registered template gives
 * the row a BattlePassShopItem; Init checks the season, fills in product and text, activates the
 * row and attaches its listeners. A ticket or a finished season then switches the row off.
 * Deinitialize detaches the listeners and runs on re-initialisation, destruction and OnDestroy, so
 * it has to bear being called repeatedly.
 */
#include "game/shop_battlepass.h"

#include "app/settings/settings_service.h"
#include "core/base/log.h"
#include "core_game/popups/popup_kit.h"
#include "economy/goods/goods_settings.h"
#include "events/battlepass/battle_pass.h"
#include "events/battlepass/battle_pass_settings.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/text.h"
#include "platform/l10n/l10n.h"
#include "ui/framework/small_screens.h"

namespace qb {

using State = CompetitionStateComponent::eState;

namespace {

/// The hearts a player holds at most with the gold pass.
int HeartsWithGold() {
    // Without settings the bonus stays 0 and the profile's own maximum is shown; 5 hearts and a
    // bonus of 3 would give 8.
    int extra = 0;
    if (GlobalSettingsSO* global = TryGlobalSettings())
        if (auto* bp = global->Get<IBattlePassCommonSettings>("BattlePassSettings")) extra = bp->GoldExtraHearts();
    return EconomySettings::Profile().maxHearts() + extra;
}

}  // namespace

BattlePassShopItem::~BattlePassShopItem() { Deinitialize(); }

void BattlePassShopItem::Init(Callback onActiveChanged) {
    Deinitialize();
    ShopItemActivator::Init(std::move(onActiveChanged));
    ProfileContext& profile = Contexts::sharedInstance().profile();
    ProfileEntity* season = BattlePass::Entity(profile);
    // The comparison relies on the order of eState: Finished and the values after it count as
    // over. Leaving here attaches no listener and does not activate the row.
    if (!season || !season->hasCompetitionState() || season->competitionState().value >= State::Finished ||
        BattlePass::IsGold(profile) || !season->hasProduct())
        return;
    ShopItem* item = gameObject()->GetComponent<ShopItem>();
    if (!item) return;
    // The season's own product, whatever the shop's list names.
    item->Set(season->product().id);
    if (l10n::Localization* strings = ui::Strings())
        if (engine::Text* goods = popup_kit::FindText(gameObject(), "Goods"))
            goods->text(strings->Get("battlepass", "shop_hearts", {HeartsWithGold()}));
    // Shown quietly: the owner asked for this state.
    gameObject()->SetActive(true);
    if (profile.isCurrent()) {
        _ticketListener = profile.currentEntity();
        _ticketListener->AddBattlePassTicketListener(this);
    }
    _listener = profile.CreateEntity();
    _listener->AddAnyCompetitionStateListener(this);
}

void BattlePassShopItem::Deinitialize() {
    ProfileContext& profile = Contexts::sharedInstance().profile();
    // HasEntity is asked before the pointer is dereferenced, since the profile may have dropped
    // the entity meanwhile.
    if (_ticketListener && profile.HasEntity(_ticketListener) && _ticketListener->isEnabled() &&
        _ticketListener->hasBattlePassTicketListener())
        _ticketListener->RemoveBattlePassTicketListener(this);
    _ticketListener = nullptr;
    // Init created this entity for the listener alone, so it is destroyed whole, while the
    // player's entity merely loses its listener.
    if (_listener && profile.HasEntity(_listener) && _listener->isEnabled()) _listener->Destroy();
    _listener = nullptr;
}

void BattlePassShopItem::OnBattlePassTicket(ProfileEntity*, int) { SetActive(false); }

void BattlePassShopItem::OnAnyCompetitionState(ProfileEntity* entity, const State& state) {
    // Other competitions can report here too, so an entity without a battle pass is ignored.
    if (entity && entity->isEnabled() && entity->hasBattlePass() && state >= State::Finished) SetActive(false);
}

void InstallShopBattlePass() {
    RegisterCustomShopItem(BattlePassShopItem::kTemplate, [](engine::GameObject& row) { row.AddComponent<BattlePassShopItem>(); });
}

}  // namespace qb
