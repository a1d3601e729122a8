/*
 * Binds catalogue products to item views and decides which items are visible. A purchase runs from
 * the click to the buy button's component, and its answer comes back through the callback
 * installed when the product was bound, so binding has to come before clicking. Visibility starts
 * hidden at Init; after that, changes made through SetActive reach the owner's callback, while
 * direct changes on the game object stay silent. The spending-tier kind delegates to one of its
 * candidates, and the interstitials kind re-evaluates its rule on profile and purchase events. A
 * static registry lets other code attach rules to custom rows by template name.
 */
#include "monetization/shop/shop_items.h"

#include <algorithm>
#include <map>

#include "core/base/log.h"
#include "core_game/popups/popup_kit.h"
#include "model/liveops/LiveopsContext.h"
#include "model/liveops/LiveopsEntity.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "monetization/ads/interstitial_ads.h"
#include "monetization/store/buy_button_behaviour.h"
#include "monetization/store/store_billing_service.h"
#include "monetization/store/store_windows.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/text.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/button.h"
#include "platform/l10n/l10n.h"
#include "ui/framework/small_screens.h"

namespace qb {

using namespace engine;

namespace {

/// "100 Diamonds (Game)" reads "100 Diamonds": the store's app name goes.
std::string CutStoreSuffix(std::string title) {
    // The last " (" is the cut, so "Pack (Big) (Game)" keeps "Pack (Big)".
    const std::size_t at = title.rfind(" (");
    if (at != std::string::npos) title.resize(at);
    return title;
}

std::string SaleText(int percent) {
    l10n::Localization* strings = ui::Strings();
    // Without the localization table or this key the badge text is empty.
    if (!strings || !strings->GetRaw("store", "store.sale")) return {};
    l10n::Args a;
    a.indexed.emplace_back(std::to_string(percent));
    return strings->Get("store", "store.sale", a);
}

}  // namespace

void ShopItem::Set(const ProductID& productId) {
    _productId = productId;
    StoreBillingService* billing = StoreBillingService::Started();
    IBillingProduct* product = billing ? billing->GetProduct(productId) : nullptr;
    GameObject* go = gameObject();
    if (product) {
        // A title that is empty after the cut, such as " (Game)", leaves the template's text in
        // place.
        const std::string title = CutStoreSuffix(StoreTitleText(*product));
        if (!title.empty())
            if (Text* t = popup_kit::FindText(go, "Title")) t->text(title);
    }
    if (Text* t = popup_kit::FindText(go, "Goods")) t->text(product ? StoreGoodsText(*product) : std::string());
    const int sale = product ? product->salePercents() : 0;
    popup_kit::SetActive(go, "SaleBadge", sale > 0);
    if (Text* t = popup_kit::FindText(go, "SaleBadge/Percent")) t->text(sale > 0 ? SaleText(sale) : std::string());
    Button* buy = popup_kit::FindButton(go, "BuyButton");
    if (!buy) return;
    // Binding again reuses the component already on the button, so repeated calls do not stack a
    // second one.
    BuyButtonBehaviour* button = buy->gameObject()->GetComponent<BuyButtonBehaviour>();
    if (!button) button = buy->gameObject()->AddComponent<BuyButtonBehaviour>();
    // The goods fly from the item's goods line (or the item).
    Transform* goods = go->transform()->Find("Goods");
    button->_origin = goods ? goods : go->transform();
    // The button's callback holds a handle, not a raw pointer, because the answer can come after
    // this item is gone; it is then dropped.
    Handle<ShopItem> self(this);
    button->Set(productId, [self](bool bought) {
        if (ShopItem* item = self.get()) item->Answered(bought);
    });
    // Without a product the button reads the shop's "???".
    if (!product)
        if (Text* t = popup_kit::FindText(go, "BuyButton/Label")) t->text("???");
}

void ShopItem::Answered(bool bought) {
    // The callback leaves the member before it runs, so one that starts another purchase can store
    // a new callback without it being cleared here. A moved-from std::function has an unspecified
    // value, hence the explicit reset.
    if (auto done = std::move(_done)) {
        _done = nullptr;
        done(bought);
    }
    if (onAnswered) onAnswered(bought);
}

int ShopItem::UI_click(std::function<void(bool)> done) {
    Button* buy = popup_kit::FindButton(gameObject(), "BuyButton");
    BuyButtonBehaviour* button = buy ? buy->gameObject()->GetComponent<BuyButtonBehaviour>() : nullptr;
    // A refusal answers the caller at once with false and does not reach onAnswered.
    if (!button || _productId.ToString().empty() || !StoreBillingService::Started()) {
        if (done) done(false);
        return 0;
    }
    // Stored before the request, so an answer given inside UI_Buy already finds it.
    _done = std::move(done);
    const int id = button->UI_Buy();
    return id;
}

namespace {

std::map<std::string, CustomShopItemMaker>& CustomShopItemMakers() {
    // Built on first use, so a registration made during static initialisation finds the map ready.
    static std::map<std::string, CustomShopItemMaker> makers;
    return makers;
}

}  // namespace

// A later maker replaces the earlier one under the same name; an empty maker removes the entry.
void RegisterCustomShopItem(const std::string& templateName, CustomShopItemMaker maker) {
    if (maker) CustomShopItemMakers()[templateName] = std::move(maker);
    else CustomShopItemMakers().erase(templateName);
}

bool AddCustomShopItem(const std::string& templateName, engine::GameObject& row) {
    auto it = CustomShopItemMakers().find(templateName);
    if (it == CustomShopItemMakers().end()) return false;
    it->second(row);
    return true;
}

void ShopItemActivator::Init(Callback onActiveChanged) {
    _onActiveChanged = std::move(onActiveChanged);
    // Hidden directly rather than through SetActive, so the new owner gets no call for the reset.
    gameObject()->SetActive(false);
}

void ShopItemActivator::SetActive(bool value) {
    // Compares the object's own flag, not its parents', so repeated events with the same outcome
    // notify nobody.
    if (gameObject()->activeSelf() == value) return;
    gameObject()->SetActive(value);
    if (_onActiveChanged) _onActiveChanged(this, value);
}

void ShopItemSimpleActivator::Init(Callback onActiveChanged) {
    ShopItemActivator::Init(std::move(onActiveChanged));
    if (ShopItem* item = gameObject()->GetComponent<ShopItem>()) {
        item->Set(_productId);
        // Shown quietly: the owner asked for this state.
        gameObject()->SetActive(true);
    }
}

void ShopItemRFM::Init(Callback onActiveChanged) {
    ShopItemActivator::Init(std::move(onActiveChanged));
    _chosen = nullptr;
    std::vector<std::pair<Decimal, ShopItemSimpleActivator*>> candidates;
    StoreBillingService* billing = StoreBillingService::Started();
    for (auto& h : _products) {
        ShopItemSimpleActivator* c = h.get();
        if (!c) continue;
        IBillingProduct* product = billing ? billing->GetProduct(c->ProductId()) : nullptr;
        // A candidate the catalogue lacks counts as price zero, so it sorts first and is passed
        // over whenever the threshold is positive.
        candidates.emplace_back(product ? product->localizedPrice() : Decimal::Zero, c);
    }
    if (candidates.empty()) return;
    LiveopsContext& liveops = Contexts::sharedInstance().liveops();
    const Decimal m = liveops.hasRFMResults() && liveops.rFMResultsEntity()->hasRFMMonetary()
                          ? liveops.rFMResultsEntity()->rFMMonetary().value
                          : Decimal::Zero;
    // Ascending order makes the first price not below m the cheapest match. With prices 10, 2, 5
    // and m = 4, the order is 2, 5, 10 and 5 is chosen; with m = 12 none qualifies and the
    // fallback takes 10. Equal prices keep their order in _products.
    std::stable_sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    ShopItemSimpleActivator* chosen = nullptr;
    for (auto& [price, c] : candidates) {
        if (chosen || price < m) {
            c->gameObject()->SetActive(false);
            continue;
        }
        chosen = c;
    }
    // The loop has hidden this candidate too; its Init below decides whether it shows again.
    if (!chosen) chosen = candidates.back().second;
    _chosen = chosen;
    Handle<ShopItemRFM> self(this);
    // Later changes of the candidate pass through this object's SetActive, so the owner is told
    // about this item and not about the candidate inside it.
    chosen->Init([self](ShopItemActivator* candidate, bool v) {
        if (ShopItemRFM* rfm = self.get()) rfm->OnPanelStateChanged(candidate, v);
    });
    gameObject()->SetActive(true);
}

void ShopItemRFM::Deinitialize() {
    // Covers every live candidate, not just the chosen one, so a candidate's Deinitialize must
    // tolerate never having been initialised.
    for (auto& h : _products)
        if (ShopItemSimpleActivator* c = h.get()) c->Deinitialize();
}

void ShopItemRFM::OnPanelStateChanged(ShopItemActivator*, bool value) { SetActive(value); }

RemoveInterstitialsShopItem::~RemoveInterstitialsShopItem() = default;

void RemoveInterstitialsShopItem::Init(Callback onActiveChanged) {
    ShopItemActivator::Init(std::move(onActiveChanged));
    if (ShopItem* item = gameObject()->GetComponent<ShopItem>())
        item->Set(ProductID(NoInterstitialsExtentions::NoInterstitialsProductId()));
    // A second Init without a Deinitialize keeps one pair of listeners.
    Deinitialize();
    Contexts& contexts = Contexts::sharedInstance();
    // Each subscription sits on an entity of its own, so destroying that entity ends the
    // subscription without touching others.
    _listener = contexts.profile().CreateEntity();
    _listener->AddAnyNoInterstitialsListener(static_cast<IAnyNoInterstitialsListener*>(this));
    _boughtListener = contexts.manage().CreateEntity();
    _boughtListener->AddAnyBoughtListener(static_cast<IAnyBoughtListener*>(this));
    // This goes through SetActive, so if the offer is on, the owner's callback runs before Init
    // returns.
    UpdateVisibility();
}

void RemoveInterstitialsShopItem::Deinitialize() {
    Contexts& contexts = Contexts::sharedInstance();
    // The context is asked first whether it still holds the entity, so a pointer it has already
    // dropped is not dereferenced. Clearing both pointers below makes repeated calls harmless.
    if (_listener && contexts.profile().HasEntity(_listener) && _listener->isEnabled()) _listener->Destroy();
    if (_boughtListener && contexts.manage().HasEntity(_boughtListener) && _boughtListener->isEnabled())
        _boughtListener->Destroy();
    _listener = nullptr;
    _boughtListener = nullptr;
}

void RemoveInterstitialsShopItem::UpdateVisibility() { SetActive(NoInterstitialsExtentions::IsActive()); }

void RemoveInterstitialsShopItem::OnAnyNoInterstitials(ProfileEntity*, int) { UpdateVisibility(); }

// The event's details are ignored: a purchase of any product only prompts a fresh check of the
// rule.
void RemoveInterstitialsShopItem::OnAnyBought(ManageEntity*, const ProductID&, const GoodsItemList&) { UpdateVisibility(); }

}  // namespace qb
