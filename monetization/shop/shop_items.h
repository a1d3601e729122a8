#pragma once
// What the shop and the mini shop show of a product: the item view (`ShopItem`: title, goods,
// sale badge, price, buy button) and the visibility rules every item carries (`ShopItemActivator`
// and its kinds: a plain product, the spending-tier product, the removal of interstitials).
//
//   item->GetComponent<ShopItemActivator>()->Init([](ShopItemActivator* a, bool shown) { ... });
#include <functional>
#include <string>
#include <vector>

#include "model/manage/ManageComponents.h"
#include "model/profile/ProfileComponents.h"
#include "model/types/model_types.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace qb {

class ManageEntity;
class ProfileEntity;

/// The view of one product on its object: children "Title", "Goods", "SaleBadge" (with
/// "Percent") and "BuyButton" (with "Label"), each optional.
class ShopItem : public engine::Behaviour {
public:
    /// Binds the product and fills the view from the catalogue; a product the catalogue lacks
    /// leaves the template's title and shows no goods nor badge. The buy button (its
    /// `BuyButtonBehaviour`, added when missing) shows the price and waits under its overlay
    /// while the store cannot sell.
    void Set(const ProductID& productId);
    /// Asks the store for the bound product through the buy button, the goods flying from this
    /// item; `done` hears whether it completed. Answers the request's id (0 when refused at once).
    int UI_click(std::function<void(bool)> done = {});
    const ProductID& productId() const { return _productId; }
    /// Hears every answer to a purchase asked from this item (the owner's notice).
    std::function<void(bool)> onAnswered;
    std::string TypeName() const override { return "ShopItem"; }

private:
    void Answered(bool bought);
    ProductID _productId;
    std::function<void(bool)> _done;
};

/// A shop item's visibility rule. Init hides the item; a kind decides what shows.
class ShopItemActivator : public engine::Behaviour {
public:
    using Callback = std::function<void(ShopItemActivator*, bool)>;
    virtual void Init(Callback onActiveChanged);
    virtual void Deinitialize() {}
    /// Shows or hides the item; a change (only) tells the owner.
    void SetActive(bool value);
    std::string TypeName() const override { return "ShopItemActivator"; }

protected:
    Callback _onActiveChanged;
};

/// A plain product: shown once its view is bound (an object without a view stays hidden).
class ShopItemSimpleActivator : public ShopItemActivator {
public:
    explicit ShopItemSimpleActivator(ProductID productId = {}) : _productId(std::move(productId)) {}
    void Init(Callback onActiveChanged) override;
    const ProductID& ProductId() const { return _productId; }
    std::string TypeName() const override { return "ShopItemSimpleActivator"; }

private:
    ProductID _productId;
};

/// The one product matching the player's recent spending: the cheapest candidate not below the
/// mean price of the last month's purchases, else the dearest.
class ShopItemRFM : public ShopItemActivator {
public:
    std::vector<engine::Handle<ShopItemSimpleActivator>> _products;
    void Init(Callback onActiveChanged) override;
    void Deinitialize() override;
    /// The candidate shown at the last Init, or null.
    ShopItemSimpleActivator* chosen() const { return _chosen.get(); }
    std::string TypeName() const override { return "ShopItemRFM"; }

private:
    void OnPanelStateChanged(ShopItemActivator* candidate, bool value);
    engine::Handle<ShopItemSimpleActivator> _chosen;
};

/// The product that removes interstitials: shown while that offer is on, and hidden as soon as
/// it is owned or any purchase makes the player a payer.
class RemoveInterstitialsShopItem : public ShopItemActivator, public IAnyNoInterstitialsListener, public IAnyBoughtListener {
public:
    ~RemoveInterstitialsShopItem() override;
    void Init(Callback onActiveChanged) override;
    void Deinitialize() override;
    void UpdateVisibility();
    void OnAnyNoInterstitials(ProfileEntity* entity, int amount) override;
    void OnAnyBought(ManageEntity* entity, const ProductID& productId, const GoodsItemList& payouts) override;
    void OnDestroy() override { Deinitialize(); }
    /// Whether it listens now (between Init and Deinitialize).
    bool listening() const { return _listener != nullptr; }
    std::string TypeName() const override { return "RemoveInterstitialsShopItem"; }

private:
    ProfileEntity* _listener = nullptr;
    ManageEntity* _boughtListener = nullptr;
};

/// A custom entry's rule that another part of the game makes (the battle pass's gold pass), by
/// the entry's template name; the maker adds its `ShopItemActivator` to the row.
using CustomShopItemMaker = std::function<void(engine::GameObject& row)>;
void RegisterCustomShopItem(const std::string& templateName, CustomShopItemMaker maker);
/// Gives the row the rule of a registered template; false when none is registered.
bool AddCustomShopItem(const std::string& templateName, engine::GameObject& row);

}  // namespace qb
