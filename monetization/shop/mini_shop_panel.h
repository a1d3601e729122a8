#pragma once
// The mini-shop strip ("MiniShopPanel") at the bottom of some popups: a few offer panels (the
// piggy bank, the battle pass, the running offer, the spending-tier product, the removal of
// interstitials) shown one at a time as a carousel that
// turns by itself and by swipes. Which popups carry it, and with which panels, is in
// "settings/store/mini_shop.json" ("strip"); the opener on each of them shows it
// (monetization/shop/mini_shop_opener.h).
//
//   RegisterMiniShopPanel(ScreenFactoryRegistry::Default(), MiniShopStripSettings::LoadDefault());
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/values/date_time.h"
#include "monetization/shop/shop_items.h"
#include "ui/framework/screen_controller.h"

namespace qb {

class ScreenFactoryRegistry;
namespace engine {
class CanvasGroup;
class Engine;
}  // namespace engine

class MiniShopBehaviour;

namespace mini_shop {
enum class AvailableOfferPanels { Piggy = 0, BattlePass = 1, CurrentOffer = 2, ShopItemRFM = 3, NoInterstitials = 4 };
/// "ShopItemRFM" and so on; nullopt for a name the game does not know.
std::optional<AvailableOfferPanels> PanelNamed(const std::string& name);
}  // namespace mini_shop

struct MiniShopStripSettings {
    int autoSwipePeriod = 4;     ///< seconds between automatic turns
    float swipeDuration = 0.4f;  ///< seconds a turn takes
    /// The spending-tier panel's candidate products.
    std::vector<ProductID> spendingTier;
    /// Popup id -> the panels it wants, in order.
    std::map<std::string, std::vector<mini_shop::AvailableOfferPanels>> openers;
    /// Reads the "strip" section; what cannot be read is logged and left out.
    static MiniShopStripSettings FromJson(const nlohmann::json& json, const std::string& source);
    static MiniShopStripSettings LoadDefault();
};

class UIMiniShopProperties : public PanelPropertiesExt {
public:
    std::vector<mini_shop::AvailableOfferPanels> visibleOffers;
};

class UIMiniShopPanel : public PanelController<UIMiniShopProperties> {
public:
    static constexpr const char* kId = "MiniShopPanel";
    engine::Handle<MiniShopBehaviour> miniShop;
    std::string TypeName() const override { return "UIMiniShopPanel"; }

protected:
    void OnPropertiesSet() override;
    void WhileHiding() override;
};

/// A plain product of the strip: it hides itself once its own product is bought.
class MiniShopItemSimpleActivator : public ShopItemSimpleActivator, public IAnyBoughtListener {
public:
    using ShopItemSimpleActivator::ShopItemSimpleActivator;
    void Init(Callback onActiveChanged) override;
    void Deinitialize() override;
    void OnAnyBought(ManageEntity* entity, const ProductID& productId, const GoodsItemList& payouts) override;
    void OnDestroy() override { Deinitialize(); }
    std::string TypeName() const override { return "MiniShopItemSimpleActivator"; }

private:
    ManageEntity* _listener = nullptr;
};

/// The carousel on the strip's object.
class MiniShopBehaviour : public engine::Behaviour {
public:
    using Panels = mini_shop::AvailableOfferPanels;
    /// The offer panels in the template's order.
    std::vector<std::pair<Panels, engine::Handle<ShopItemActivator>>> _offers;
    engine::Handle<engine::Transform> _content;
    int _autoSwipePeriod = 4;
    float _swipeDuration = 0.4f;
    engine::Handle<engine::CanvasGroup> _canvasGroup;

    void UpdateOffers(const std::vector<Panels>& visible);
    void Swipe(bool toRight);
    void SwipeRight() { Swipe(true); }
    void SwipeLeft() { Swipe(false); }
    void AllowTaps(bool allow);
    /// The strip is about to hide: no taps, no more turns.
    void WillHide();
    void Update() override;
    void OnDestroy() override;

    /// The panel shown now, or null.
    ShopItemActivator* current() const;
    /// When the automatic turn is due; none while none is pending.
    std::optional<DateTime> nextTurn() const { return _timer; }
    std::string TypeName() const override { return "MiniShopBehaviour"; }

private:
    void OnPanelStateChanged(ShopItemActivator* panel, bool value);
    void ScheduleTurn();
    std::vector<engine::Handle<engine::Transform>> _offersPanels;
    int _currentOfferIndex = -1;
    std::optional<DateTime> _timer;
    std::optional<engine::Vector2> _touchStart;
};

void RegisterMiniShopPanel(ScreenFactoryRegistry& registry, const MiniShopStripSettings& settings);

}  // namespace qb
