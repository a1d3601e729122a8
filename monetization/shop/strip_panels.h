#pragma once
// The strip's panels that follow something else's state: the piggy bank on sale, the battle
// pass's season without the gold pass, and the offer running now. Each shows from Init while
// its rule holds and hides itself (telling the strip) once it stops holding.
//
//   SetMiniShopBattlePassRule({.shows = [] { ... }, .open = [] { ... }});   // from the game
#include <functional>
#include <string>
#include <vector>

#include "monetization/shop/shop_items.h"

namespace qb {

namespace engine {
class Text;
class Transform;
}  // namespace engine

/// A panel shown while `rule` holds; checked again each frame while it is shown.
class MiniShopRulePanel : public ShopItemActivator {
public:
    std::function<bool()> rule;
    void Init(Callback onActiveChanged) override;
    void Deinitialize() override { _initialized = false; }
    void Update() override;
    std::string TypeName() const override { return "MiniShopRulePanel"; }

protected:
    /// Called when the panel shows, before it is drawn.
    virtual void Refresh() {}

private:
    bool _initialized = false;
};

/// The running offer: the first of the hot bar's offers that runs; a press opens its window.
class MiniShopCurrentOfferPanel : public MiniShopRulePanel {
public:
    /// Candidates in order; the hot bar's list when empty at Init.
    std::vector<std::string> _offerIds;
    engine::Handle<engine::Text> _title;
    MiniShopCurrentOfferPanel();
    /// The offer shown, empty for none.
    std::string CurrentOfferId() const;
    void UI_Open();
    std::string TypeName() const override { return "MiniShopCurrentOfferPanel"; }

protected:
    void Refresh() override;
};

/// The battle pass is in the live events, which this library does not see: the game tells the
/// strip when the panel shows and what a press opens. Without it the panel never shows.
struct MiniShopBattlePassRule {
    std::function<bool()> shows;
    std::function<void()> open;
};
void SetMiniShopBattlePassRule(MiniShopBattlePassRule rule);
const MiniShopBattlePassRule& MiniShopBattlePassRuleNow();

/// Whether the piggy bank is on sale now.
bool PiggyOnSale();

namespace mini_shop {
/// The panels' objects under `content`, each a 900x200 panel with an opacity group.
MiniShopRulePanel* BuildPiggyPanel(engine::Transform* content);
MiniShopRulePanel* BuildBattlePassPanel(engine::Transform* content);
MiniShopRulePanel* BuildCurrentOfferPanel(engine::Transform* content);
}  // namespace mini_shop

}  // namespace qb
