/*
 * Builds the map's offer buttons and keeps each listed one in step with its offer. AddOfferHotbar
 * takes the id lists, by default from the offers asset, and puts the autoshow buttons first and
 * the listed offers after them in one column. Init gives a listed button a listener entity in the
 * profile context; changes of activity then run UpdateInfo, which takes visibility, end time and
 * goods picture from the offer's entity. The listener entity refers back to the button, so the two
 * must go together.
 */
#include "monetization/offers/offer_hotbar.h"

#include <algorithm>

#include "core/base/log.h"
#include "core_game/popups/popup_kit.h"
#include "model/manage/services.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "monetization/offers/offer_settings.h"
#include "monetization/offers/offer_systems.h"
#include "monetization/offers/offer_views.h"
#include "monetization/store/store_billing_service.h"
#include "monetization/store/store_windows.h"
#include "platform/engine/assets.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/render/emoji_atlas.h"
#include "platform/engine/ui/graphic.h"
#include "services/service_interfaces.h"
#include "ui/framework/small_screens.h"
#include "ui/framework/ui_builders.h"
#include "ui/framework/ui_frame.h"
#include "ui/goods/goods_counters.h"
#include "ui/widgets/hotbar_button.h"

namespace qb {

using namespace engine;

namespace {

constexpr const char* kTag = "Offers";

ProfileEntity* OfferEntity(const std::string& id) {
    return Contexts::sharedInstance().profile().GetEntityWithOffer(OfferID(id));
}

/// The goods picture on the gift follows the offer's product.
void ShowGoods(Image* image, const ProfileEntity* offer) {
    if (!image) return;
    const std::string glyph = offer ? OfferGoodsGlyph(*offer) : std::string();
    SpritePtr sprite = glyph.empty() ? nullptr : EmojiAtlas::Instance().Get(glyph);
    // Image properties are written only when they change. Without an offer or a glyph the sprite
    // is null and the picture is switched off.
    if (image->sprite() != sprite) image->sprite(sprite);
    if (image->enabled() != (sprite != nullptr)) image->enabled(sprite != nullptr);
}

/// A gift on a raspberry disc; the goods picture goes on its corner.
HotbarArt OfferArt() {
    HotbarArt art;
    art.disc = Color::FromHex(0xD9467A);
    art.rim = Color::FromHex(0xFFD34D);
    art.glyphs = {{"🎁", 100.f, {-4.f, 6.f}}};
    return art;
}

/// One button of the bar: the gift, the goods picture and the time plate; the plate's countdown.
TimePanel* BuildOfferButton(RectTransform* root, Handle<Image>& goods) {
    HotbarButtonParts parts = BuildHotbarButton(root, OfferArt());
    RectTransform* corner = ui::AnchoredRect("Goods", parts.icon, {0.5f, 0.5f}, {40.f, -34.f}, {62.f, 62.f});
    Image* image = ui::AddImage(corner, Color::white(), false);
    image->preserveAspect(true);
    // Off until ShowGoods finds a picture for the offer's goods.
    image->enabled(false);
    goods = image;
    AddHotbarPlate(root);
    // The countdown sits on the plate's text, below the button's root, which is where UpdateInfo
    // looks for it.
    return AddHotbarPlateText(root, "Time")->gameObject()->AddComponent<TimePanel>();
}

}  // namespace

void HotbarButtonBehaviour::Init() {
    // A second Init only refreshes; the listeners are registered once.
    if (!_listener) {
        _listener = Contexts::sharedInstance().profile().CreateEntity();
        _listener->AddAnyActiveListener(static_cast<IAnyActiveListener*>(this));
        _listener->AddAnyActiveRemovedListener(static_cast<IAnyActiveRemovedListener*>(this));
    }
    UpdateInfo();
}

void HotbarButtonBehaviour::OnDestroy() {
    // The entity may already have been destroyed on the profile's side, so it is destroyed here
    // only while still enabled.
    if (_listener && _listener->isEnabled()) _listener->Destroy();
    _listener = nullptr;
}

// The event can concern some other entity, so the argument is ignored and the button looks up its
// own offer again.
void HotbarButtonBehaviour::OnAnyActive(ProfileEntity*) { UpdateInfo(); }
void HotbarButtonBehaviour::OnAnyActiveRemoved(ProfileEntity*) { UpdateInfo(); }

void HotbarButtonBehaviour::UpdateInfo() {
    ProfileEntity* offer = OfferEntity(_offerId);
    // An offer whose autoshow record has its own button would otherwise stand on the bar twice.
    // With _autoshowIds {"a"}, an offer holding record "a" is hidden here, while one holding "b"
    // or no record is shown as long as it is active.
    const bool onAutoshowButton = offer && offer->hasUIAutoshowID() &&
                                  std::find(_autoshowIds.begin(), _autoshowIds.end(), offer->uIAutoshowID().id) != _autoshowIds.end();
    const bool shown = offer && offer->isActive() && !onAutoshowButton;
    // Hiding the object does not end the listening, which hangs on the profile entity, so a hidden
    // button still hears its offer start and comes back.
    if (gameObject()->activeSelf() != shown) gameObject()->SetActive(shown);
    // Without an offer or an end time the countdown is set to the present moment, so no time is
    // left on it.
    _endTimeOffer = offer && offer->hasEndTime() ? offer->endTime().value : DateTime::Now();
    if (auto* own = gameObject()->GetComponentInChildren<TimePanel>(true)) own->SetValue(_endTimeOffer);
    if (TimePanel* other = _panel.get()) other->SetValue(_endTimeOffer);
    ShowGoods(_goods.get(), offer);
}

void HotbarButtonBehaviour::UI_Pressed() {
    IUIService* service = ServicesInstance::UI();
    IUIFrame* frame = service ? service->ui() : nullptr;
    const std::string window = _shownPopupName.empty() ? UIOfferFirstDealController::kId : _shownPopupName;
    if (!frame) {
        Log::Warning(kTag, "no UI frame to open " + window);
        return;
    }
    auto props = std::make_shared<UIOfferFirstDealProperties>();
    props->offerId = OfferID(_offerId);
    frame->OpenWindow(window, props);
}

std::string OfferGoodsGlyph(const ProfileEntity& offer) {
    StoreBillingService* billing = StoreBillingService::Instance();
    // The store may start after the bar is built; until then there is no product to ask about and
    // the gift shows without a goods picture.
    if (!billing || billing->state() != IService::State::Started) return {};
    IBillingProduct* product = billing->GetProduct(ProductOfOffer(offer));
    if (!product) return {};
    // The order of the payouts decides: if the first has no picture and the second and third do,
    // the second's glyph is returned.
    for (const auto& item : product->payouts())
        if (item)
            if (std::string glyph = GoodsGlyph(item->Type()); !glyph.empty()) return glyph;
    return {};
}

std::vector<std::string> HotbarOffers(const nlohmann::json& json, const std::string& source, const std::string& key) {
    std::vector<std::string> out;
    // A missing key gives an empty list without a log entry; a key that holds something other than
    // a list is logged below.
    if (!json.is_object() || !json.contains(key)) return out;
    const nlohmann::json& list = json[key];
    if (!list.is_array()) {
        Log::Error(kTag, source + ": \"" + key + "\" is no list; the map shows no offer buttons");
        return out;
    }
    for (const auto& id : list) {
        const bool named = id.is_string() && !id.get<std::string>().empty();
        // Keeps the first of equal ids and the asset's order: ["a", "", "a", 5, "b"] gives a and
        // b, with an error logged for each of the other three entries.
        if (named && std::find(out.begin(), out.end(), id.get<std::string>()) == out.end()) out.push_back(id.get<std::string>());
        else Log::Error(kTag, source + ": the \"" + key + "\" entry " + id.dump() + " is no new offer id; it is left out");
    }
    return out;
}

std::vector<std::string> HotbarOffers() {
    auto json = AssetStore::Current().LoadJson(OfferSettingsSO::kAsset);
    // Without the asset the list is empty, as for the autoshow ids below; with both lists empty
    // AddOfferHotbar builds nothing.
    return json ? HotbarOffers(*json, OfferSettingsSO::kAsset) : std::vector<std::string>{};
}

std::vector<std::string> HotbarAutoshowIds() {
    auto json = AssetStore::Current().LoadJson(OfferSettingsSO::kAsset);
    return json ? HotbarOffers(*json, OfferSettingsSO::kAsset, "hotbarAutoshow") : std::vector<std::string>{};
}

void AddOfferHotbar(Transform* canvas, const std::vector<std::string>& offers, const std::vector<std::string>& autoshowIds) {
    if (!canvas)
        if (GameObject* found = GameObject::Find("Canvas")) canvas = found->transform();
    // Checked before anything is created, so no empty column is left on the canvas.
    if (!canvas || (offers.empty() && autoshowIds.empty())) return;
    // The right column of the hot bar; its slots stand from the safe area's top-right corner.
    RectTransform* column = AddHotbarHolder(canvas, "OfferHotbar");
    // One count runs through both loops, which keeps the listed offers after the autoshow buttons:
    // two autoshow ids take 10 and 11, and the first listed offer takes 12.
    int order = 10;
    // The offer the game picked to show by itself (its autoshow record) has a button of its own.
    for (const std::string& id : autoshowIds) {
        RectTransform* root = ui::AnchoredRect(id, column, {1.f, 1.f}, {0.f, 0.f}, kHotbarSlotSize);
        root->gameObject()->AddComponent<HotbarSlot>(HotbarSlot::Column::Right, order++);
        Handle<Image> goods;
        TimePanel* time = BuildOfferButton(root, goods);
        auto* autoshow = root->gameObject()->AddComponent<HotbarButtonAutoshowBehaviour>(id);
        autoshow->_panel = time;
        // The autoshow record and the offer are the same entity when it has an offer, so it can go
        // straight to ShowGoods; any other record clears the picture.
        autoshow->onRefresh = [goods](ProfileEntity* record) { ShowGoods(goods.get(), record && record->hasOffer() ? record : nullptr); };
        // The click holds a handle, so a press that arrives after the behaviour has gone does
        // nothing; the listed buttons below do the same.
        Handle<HotbarButtonAutoshowBehaviour> handle(autoshow);
        root->gameObject()->GetComponent<Button>()->onClick().AddListener([handle] {
            if (HotbarButtonAutoshowBehaviour* h = handle.get()) h->UI_Pressed();
        });
    }
    for (const std::string& id : offers) {
        RectTransform* root = ui::AnchoredRect(id, column, {1.f, 1.f}, {0.f, 0.f}, kHotbarSlotSize);
        root->gameObject()->AddComponent<HotbarSlot>(HotbarSlot::Column::Right, order++);
        auto* hotbar = root->gameObject()->AddComponent<HotbarButtonBehaviour>();
        hotbar->_offerId = id;
        hotbar->_autoshowIds = autoshowIds;
        // The returned countdown need not be kept, since UpdateInfo finds it among the button's
        // children; the goods picture is stored through the reference.
        BuildOfferButton(root, hotbar->_goods);
        Handle<HotbarButtonBehaviour> handle(hotbar);
        root->gameObject()->GetComponent<Button>()->onClick().AddListener([handle] {
            if (HotbarButtonBehaviour* h = handle.get()) h->UI_Pressed();
        });
        // Has to come last: it runs UpdateInfo, which reads the id, the autoshow ids, the picture
        // and the countdown set up above and may hide the button right away.
        hotbar->Init();
    }
}

}  // namespace qb
