#pragma once
// The store on screen: the local store's confirm dialog ("StoreConfirmWindow") and the shop
// window ("MarketWindow") that lists the shop's entries (settings/store/market.json), each row
// shown by its own rule, with a buy button per product.
//
//   RegisterStoreWindows(ScreenFactoryRegistry::Default());
//   InstallStoreConfirmPresenter();   // the local store asks in "StoreConfirmWindow"
#include <functional>
#include <set>
#include <memory>
#include <string>

#include <vector>

#include "economy/goods/with_goods_item.h"
#include "model/manage/ManageComponents.h"
#include "monetization/store/local_store.h"
#include "ui/framework/screen_controller.h"

namespace qb {

class IBillingProduct;
class ScreenFactoryRegistry;
class MarketProviderSO;
class PanelsMemento;
class ProfileEntity;
class RewardPlate;
class ShopItem;
class ShopItemActivator;

/// The player's text for a product's price: its price text, or "Price unknown" where the store
/// gave none (its inline sprites do not draw in plain labels).
std::string StorePriceText(const IBillingProduct& product);
/// "500 diamonds + 2 × hint" from the string tables.
std::string StoreGoodsText(const IBillingProduct& product);
/// The title the store gave, else the id's title text.
std::string StoreTitleText(const IBillingProduct& product);

class UIStoreConfirmProperties : public WindowPropertiesExt {
public:
    std::string title;
    std::string price;
    /// Runs once: Success for Buy; Cancelled for Cancel, the close button, the back key or a
    /// window that goes without an answer.
    std::function<void(LocalStore::Outcome)> OnAnswer;
};

class UIStoreConfirmWindow : public WindowController<UIStoreConfirmProperties> {
public:
    static constexpr const char* kId = "StoreConfirmWindow";
    std::string TypeName() const override { return "UIStoreConfirmWindow"; }
    /// The store's own question: over every screen it was asked from (the battle pass's
    /// included), or it could not be answered and every later purchase would wait on it.
    bool OverEverything() const override { return true; }
    void UI_Buy();
    void UI_Cancel();

protected:
    void AddListeners() override;
    void OnPropertiesSet() override;
    void WhileHiding() override;

private:
    void Answer(LocalStore::Outcome outcome);
    bool _answered = false;
};

class UIMarketWindow : public WindowController<WindowPropertiesExt>, public IAnyBoughtListener {
public:
    static constexpr const char* kId = "MarketWindow";
    UIMarketWindow();
    ~UIMarketWindow() override;
    std::string TypeName() const override { return "UIMarketWindow"; }
    /// Asks for the product of row `index` (a full row).
    void UI_Buy(int index);
    /// Asks for the item's product; a refused or pending purchase says so under the rows.
    void BuyItem(ShopItem* item);
    /// A shop laid out at each showing lays itself out again, so a once-only pack just bought
    /// cannot be bought twice.
    void OnAnyBought(ManageEntity* entity, const ProductID& productId, const GoodsItemList& payouts) override;
    /// The line under the rows (pending or failed purchase); empty when none.
    std::string notice() const { return _notice; }
    /// The rows' visibility rules, in list order (hidden rows included).
    std::vector<ShopItemActivator*> rows() const;
    /// Where the first row's top sits in the frame.
    float _top = 0.f;
    /// A provider whose rows are laid out at each showing; null when the template holds them.
    std::shared_ptr<MarketProviderSO> _provider;

protected:
    void AddListeners() override;
    void OnPropertiesSet() override;
    void WhileHiding() override;

private:
    void Notice(const std::string& key);
    /// A purchase of `id` asked from a row was refused or waits on its payment.
    void Refused(const ProductID& id);
    /// The shown rows from the top, one under another.
    void Layout();
    /// Rebuilds the rows from the provider.
    void Populate();
    void InitRows();
    void StopListening();
    ManageEntity* _boughtListener = nullptr;
    /// Products bought while the shop is up (their flags may come later in the frame).
    std::set<std::string> _boughtNow;
    /// The goods bars and the mini-shop strip stay hidden while the shop is up.
    std::unique_ptr<PanelsMemento> _panelsMemento;
    int _request = 0;
    std::string _notice;
};

class UIGetResourcesProperties : public PanelPropertiesExt {
public:
    /// The goods delivered, in payout order.
    std::vector<WithGoodsItem> rewards;
    /// Their reward entities, not paid yet (one per entry of `rewards`, or none): each gets a
    /// plate its goods fly from when the player taps.
    std::vector<ProfileEntity*> entities;
    std::function<void()> OnRewardGiven;
};

/// "GetResourcesScreen": the goods a purchase delivered, a plate and a line each; a tap anywhere
/// sends the goods from their plates to the counters and closes it once the lines are in.
class UIGetResourcesScreen : public PanelController<UIGetResourcesProperties> {
public:
    static constexpr const char* kId = "GetResourcesScreen";
    std::string TypeName() const override { return "UIGetResourcesScreen"; }
    void Update() override;
    void UI_TapToContinue();
    bool tapEnabled() const { return _tapEnabled; }
    std::vector<RewardPlate*> Plates() const;

protected:
    void AddListeners() override;
    void OnPropertiesSet() override;

private:
    bool _tapEnabled = false;
    bool _closing = false;
    bool _platesShown = false;
    std::vector<engine::Handle<RewardPlate>> _plates;
};

/// Shows the delivered goods in "GetResourcesScreen" of the current UI frame (those without a
/// line of their own, as the no-ads flag, are left out; nothing shows when none is left).
void ShowPurchasedGoods(const std::vector<WithGoodsItem>& goods);
/// The same for goods still to be paid as `entities` (one per entry of `goods`): each gets a
/// plate its goods fly from. The panel opens whenever a purchase delivered anything, the
/// removal of ads alone included (a line and no plate).
void ShowPurchasedGoods(const std::vector<ProfileEntity*>& entities, const std::vector<WithGoodsItem>& goods);

void RegisterStoreWindows(ScreenFactoryRegistry& registry);
/// The shop lists these entries from its next building on, instead of the shipped
/// "settings/store/market.json" (null: the shipped ones again).
void SetMarketProvider(std::shared_ptr<MarketProviderSO> provider);
/// The local store asks the player in "StoreConfirmWindow" of the current UI frame; without a
/// frame the purchase fails.
void InstallStoreConfirmPresenter();

}  // namespace qb
