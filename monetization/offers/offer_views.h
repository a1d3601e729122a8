#pragma once
// The offer screens: the window "OfferFirstDeal" and the panel "OfferPanel". Both carry one
// OfferBehaviour that shows the product's goods, price, sale badge and time left; its buy button
// asks the store, pays the goods itself when the purchase completes, and closes the screen.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ids/ids.h"
#include "core/values/time_span.h"
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "ui/framework/screen_controller.h"

namespace qb {

class BuyButtonBehaviour;
class IBillingProduct;
class PanelsMemento;
class ProfileEntity;
class RewardPlate;
class ScreenFactoryRegistry;
namespace engine {
class GameObject;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

class UIOfferFirstDealProperties : public WindowPropertiesExt {
public:
    OfferID offerId;
};

class UIOfferPanelProperties : public PanelProperties {
public:
    OfferID offerId;
};

/// The view of one running offer: its title, goods plates, sale badge, time left and buy button
/// (a `BuyButtonBehaviour`), found under `root` by name ("Product", "Goods", "TimeLeft",
/// "SaleBadge", "BuyButton", "Plates/Diamonds", "Plates/Rewards/Reward<k>"). A completed purchase
/// is paid by the view itself: the goods drop from the plates they stand on, 0.15 s apart, and
/// the view closes once they have landed.
class OfferBehaviour : public engine::Behaviour {
public:
    engine::Handle<engine::Transform> _root;
    engine::Handle<engine::Text> _title;
    /// Goods without a plate of their own read here.
    engine::Handle<engine::Text> _goods;
    engine::Handle<engine::Text> _timeText;
    engine::Handle<engine::GameObject> _saleBadge;
    engine::Handle<BuyButtonBehaviour> _buyButton;
    engine::Handle<RewardPlate> _diamonds;
    std::vector<engine::Handle<RewardPlate>> _rewards;
    engine::Handle<engine::GameObject> _rewardsPanel;

    /// Finds the parts under `root` (the object itself when null).
    void BindParts(engine::Transform* root = nullptr);
    /// Fills the view and records the show; without the offer or its product it runs `close`.
    void Initialize(const OfferID& id, std::function<void()> close);
    /// A product sold on its own, without a running offer (the no-ads window): no countdown, no
    /// show to record, and nothing that ends it but the player or the purchase.
    void Initialize(const ProductID& productId, std::function<void()> close);
    /// Destroys the goods not paid, and lets go of the store's hand-over of a purchase not yet
    /// completed.
    void Deinitialize();
    void UI_Buy();
    /// Counts down; closes once the offer stops, unless its goods are being paid; drops the paid
    /// goods once the store's confirmation has gone.
    void Update() override;
    void OnDestroy() override;
    /// The goods entities made for the shown payouts, not paid yet.
    const std::vector<ProfileEntity*>& rewardEntities() const { return _rewardEntities; }
    bool closingWithAnimation() const { return _closingWithAnimation; }
    std::string TypeName() const override { return "OfferBehaviour"; }

private:
    void Close();
    /// Forgets the last showing; the close action and an empty view for the next.
    void Reset(std::function<void()> close);
    /// The product's title, goods, price and sale badge; a completed purchase is paid here.
    void Show(const IBillingProduct& product);
    void ClearView();
    void FillRewards(const IBillingProduct& product);
    bool PayOut();
    void Drop();
    void ForgetRewards();
    OfferID _offer;
    std::function<void()> _close;
    std::vector<ProfileEntity*> _rewardEntities;
    std::vector<int> _rewardIndices;
    bool _closingWithAnimation = false;
    bool _dropPending = false;
    bool _closed = true;
    /// Sold without an offer entity: nothing to count down or to end the view.
    bool _productOnly = false;
    int _shownSeconds = -1;
};

class UIOfferFirstDealController : public WindowController<UIOfferFirstDealProperties> {
public:
    static constexpr const char* kId = "OfferFirstDeal";
    UIOfferFirstDealController();
    ~UIOfferFirstDealController() override;
    std::string TypeName() const override { return "UIOfferFirstDealController"; }
    void Update() override;
    void UI_Buy();

protected:
    void AddListeners() override;
    void OnPropertiesSet() override;
    void WhileHiding() override;

private:
    bool _closing = false;
    bool _closed = false;
    std::unique_ptr<PanelsMemento> _panelsMemento;
};

class UIOfferPanel : public PanelController<UIOfferPanelProperties> {
public:
    static constexpr const char* kId = "OfferPanel";
    UIOfferPanel();
    ~UIOfferPanel() override;
    std::string TypeName() const override { return "UIOfferPanel"; }
    void Update() override;
    /// Hides the panel (animated).
    void UI_Close();

protected:
    void AddListeners() override;
    void OnPropertiesSet() override;
    void WhileHiding() override;

private:
    bool _closing = false;
    std::unique_ptr<PanelsMemento> _panelsMemento;
};

void RegisterOfferWindows(ScreenFactoryRegistry& registry);

/// The goods plates an OfferBehaviour fills, as "Plates" under `parent` at `at`: a diamonds
/// plate and three more in "Rewards", `size` each.
void AddOfferPlates(engine::RectTransform* parent, engine::Vector2 at, engine::Vector2 size);

/// Time left as "hh:mm:ss", the hours counting on past a day (48:00:00); never negative.
std::string OfferClock(TimeSpan left);

}  // namespace qb
