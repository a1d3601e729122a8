#pragma once
// A store button: bound to a product, it shows the price and the sale badge, waits under a
// lock-and-wait overlay while the store cannot take the purchase (the product not on sale yet,
// or another purchase still being asked), and asks the store for the product when pressed. The
// handlers the button had when it came up run only once a purchase has completed.
//
//   auto* buy = button->gameObject()->AddComponent<BuyButtonBehaviour>();
//   buy->Set(ProductID("bundle_starter"), [](bool bought) { ... });
//   buy->TryOverrideBought([](const ProductID&, const GoodsItemList&, bool) { return true; });
#include <functional>
#include <memory>
#include <string>

#include "model/types/model_types.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace qb {

namespace engine {
class Button;
class GameObject;
class Text;
class Transform;
}  // namespace engine

class IBillingProduct;

/// A sale badge: shown only above 0, its first text child reading the percent.
class SaleBadgeBehavior : public engine::Behaviour {
public:
    void SetPercent(int value);
    std::string TypeName() const override { return "SaleBadgeBehavior"; }
};

class BuyButtonBehaviour : public engine::Behaviour {
public:
    engine::Handle<engine::Button> _button;
    /// The price text (the button's first text when not given).
    engine::Handle<engine::Text> _label;
    /// An offer id or a product id to bind when started.
    std::string _initWithOffer;
    /// The object holding the sale badge; none for no badge.
    engine::Handle<engine::GameObject> _saleBadge;
    /// Where the bought goods fly from; none for the default.
    engine::Handle<engine::Transform> _origin;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    /// Keeps the overlay over the button while the store cannot take the purchase.
    void Update() override;

    /// Binds the button to the product; `onValidate` (when given) hears whether a purchase
    /// completed. A product the catalogue lacks leaves the button dead, reading "...".
    void Set(const ProductID& productId, std::function<void(bool)> onValidate = {});
    /// Asks the store for the bound product. Answers the request's id (0 when refused at once or
    /// unbound, or while held).
    int UI_Buy();
    /// Holds the button dead (its goods are being handed out) until it is bound again.
    void Hold();
    bool held() const { return _held; }

    const ProductID& ProductId() const { return _productId; }
    const BoughtOverrideFn& TryOverrideBought() const { return _tryOverrideBought; }
    void TryOverrideBought(BoughtOverrideFn fn) { _tryOverrideBought = std::move(fn); }
    IBillingProduct* product() const { return _product; }
    /// The id of the purchase asked last and not answered yet, else 0.
    int request() const { return _request; }
    /// Whether the waiting overlay covers the button now.
    bool waiting() const;
    std::string TypeName() const override { return "BuyButtonBehaviour"; }

private:
    /// The store can take a purchase of the product now.
    bool Available() const;
    void Bind();
    void Cover();
    ProductID _productId;
    IBillingProduct* _product = nullptr;
    std::function<void(bool)> _onValidate;
    BoughtOverrideFn _tryOverrideBought;
    bool _started = false;
    bool _tookOver = false;
    bool _held = false;
    int _request = 0;
};

}  // namespace qb
