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
#include "platform/engine/ui/graphic.h"
#include "services/service_interfaces.h"
#include "ui/framework/small_screens.h"
#include "ui/framework/ui_builders.h"
#include "ui/framework/ui_frame.h"
#include "ui/widgets/hotbar_button.h"

namespace qb {

using namespace engine;

namespace {

constexpr const char* kTag = "Offers";

ProfileEntity* OfferEntity(const std::string& id) {
    return Contexts::sharedInstance().profile().GetEntityWithOffer(OfferID(id));
}

std::string Title(const ProfileEntity& offer) {
    StoreBillingService* billing = StoreBillingService::Instance();
    if (billing && billing->state() == IService::State::Started)
        if (IBillingProduct* product = billing->GetProduct(ProductOfOffer(offer))) return StoreTitleText(*product);
    l10n::Localization* strings = ui::Strings();
    return strings ? strings->Get("offers", "offers.hotbar.open") : std::string();
}

}  // namespace

void HotbarButtonBehaviour::Init() {
    if (!_listener) {
        _listener = Contexts::sharedInstance().profile().CreateEntity();
        _listener->AddAnyActiveListener(static_cast<IAnyActiveListener*>(this));
        _listener->AddAnyActiveRemovedListener(static_cast<IAnyActiveRemovedListener*>(this));
    }
    UpdateInfo();
}

void HotbarButtonBehaviour::OnDestroy() {
    if (_listener && _listener->isEnabled()) _listener->Destroy();
    _listener = nullptr;
}

void HotbarButtonBehaviour::OnAnyActive(ProfileEntity*) { UpdateInfo(); }
void HotbarButtonBehaviour::OnAnyActiveRemoved(ProfileEntity*) { UpdateInfo(); }

void HotbarButtonBehaviour::UpdateInfo() {
    ProfileEntity* offer = OfferEntity(_offerId);
    const bool onAutoshowButton = offer && offer->hasUIAutoshowID() &&
                                  std::find(_autoshowIds.begin(), _autoshowIds.end(), offer->uIAutoshowID().id) != _autoshowIds.end();
    const bool shown = offer && offer->isActive() && !onAutoshowButton;
    if (gameObject()->activeSelf() != shown) gameObject()->SetActive(shown);
    _endTimeOffer = offer && offer->hasEndTime() ? offer->endTime().value : DateTime::Now();
    if (auto* own = gameObject()->GetComponentInChildren<TimePanel>(true)) own->SetValue(_endTimeOffer);
    if (TimePanel* other = _panel.get()) other->SetValue(_endTimeOffer);
    if (Text* title = _title.get(); title && offer) title->text(Title(*offer));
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

void OfferHotbarColumn::Update() {
    float y = 0.f;
    for (int i = 0; i < transform()->childCount(); ++i) {
        auto* rect = dynamic_cast<RectTransform*>(transform()->GetChild(i));
        if (!rect || !rect->gameObject()->activeSelf()) continue;
        if (rect->anchoredPosition().y != y) rect->anchoredPosition({0.f, y});
        y -= step;
    }
}

std::vector<std::string> HotbarOffers(const nlohmann::json& json, const std::string& source, const std::string& key) {
    std::vector<std::string> out;
    if (!json.is_object() || !json.contains(key)) return out;
    const nlohmann::json& list = json[key];
    if (!list.is_array()) {
        Log::Error(kTag, source + ": \"" + key + "\" is no list; the map shows no offer buttons");
        return out;
    }
    for (const auto& id : list) {
        const bool named = id.is_string() && !id.get<std::string>().empty();
        if (named && std::find(out.begin(), out.end(), id.get<std::string>()) == out.end()) out.push_back(id.get<std::string>());
        else Log::Error(kTag, source + ": the \"" + key + "\" entry " + id.dump() + " is no new offer id; it is left out");
    }
    return out;
}

std::vector<std::string> HotbarOffers() {
    auto json = AssetStore::Current().LoadJson(OfferSettingsSO::kAsset);
    return json ? HotbarOffers(*json, OfferSettingsSO::kAsset) : std::vector<std::string>{};
}

std::vector<std::string> HotbarAutoshowIds() {
    auto json = AssetStore::Current().LoadJson(OfferSettingsSO::kAsset);
    return json ? HotbarOffers(*json, OfferSettingsSO::kAsset, "hotbarAutoshow") : std::vector<std::string>{};
}

void AddOfferHotbar(Transform* canvas, const std::vector<std::string>& offers, const std::vector<std::string>& autoshowIds) {
    if (!canvas)
        if (GameObject* found = GameObject::Find("Canvas")) canvas = found->transform();
    if (!canvas || (offers.empty() && autoshowIds.empty())) return;
    // Along the right edge, below the top panels, clear of the event buttons on the left.
    RectTransform* column = ui::AnchoredRect("OfferHotbar", canvas, {1.f, 1.f}, {-125.f, -330.f}, {0.f, 0.f});
    column->gameObject()->AddComponent<OfferHotbarColumn>();
    // The offer the game picked to show by itself (its autoshow record) has a button of its own.
    for (const std::string& id : autoshowIds) {
        RectTransform* root = ui::AnchoredRect(id, column, {0.5f, 0.5f}, {0.f, 0.f}, {210.f, 170.f});
        Button* button = ui::AddButton(root, Color::white(), "", 28.f);
        if (auto* bg = root->gameObject()->GetComponent<Image>()) {
            bg->sprite(ArtKit::RoundedPanel(30, Color::FromHex(0x7A46D9), Color(0.f, 0.f, 0.f, 0.3f), 5));
            bg->type(Image::Type::Sliced);
        }
        Handle<Text> title = ui::AddLabel(ui::AnchoredRect("Title", root, {0.5f, 1.f}, {0.f, -50.f}, {200.f, 70.f}), " ", 28.f);
        RectTransform* time = ui::AnchoredRect("Time", root, {0.5f, 0.f}, {0.f, 40.f}, {200.f, 56.f});
        ui::AddLabel(time, " ", 30.f);
        auto* autoshow = root->gameObject()->AddComponent<HotbarButtonAutoshowBehaviour>(id);
        autoshow->_panel = time->gameObject()->AddComponent<TimePanel>();
        autoshow->onRefresh = [title](ProfileEntity* record) {
            if (Text* t = title.get(); t && record && record->hasOffer()) t->text(Title(*record));
        };
        Handle<HotbarButtonAutoshowBehaviour> handle(autoshow);
        button->onClick().AddListener([handle] {
            if (HotbarButtonAutoshowBehaviour* h = handle.get()) h->UI_Pressed();
        });
    }
    for (const std::string& id : offers) {
        RectTransform* root = ui::AnchoredRect(id, column, {0.5f, 0.5f}, {0.f, 0.f}, {210.f, 170.f});
        Button* button = ui::AddButton(root, Color::white(), "", 28.f);
        if (auto* bg = root->gameObject()->GetComponent<Image>()) {
            bg->sprite(ArtKit::RoundedPanel(30, Color::FromHex(0xD9467A), Color(0.f, 0.f, 0.f, 0.3f), 5));
            bg->type(Image::Type::Sliced);
        }
        auto* hotbar = root->gameObject()->AddComponent<HotbarButtonBehaviour>();
        hotbar->_offerId = id;
        hotbar->_autoshowIds = autoshowIds;
        hotbar->_title = ui::AddLabel(ui::AnchoredRect("Title", root, {0.5f, 1.f}, {0.f, -50.f}, {200.f, 70.f}), " ", 28.f);
        RectTransform* time = ui::AnchoredRect("Time", root, {0.5f, 0.f}, {0.f, 40.f}, {200.f, 56.f});
        ui::AddLabel(time, " ", 30.f);
        time->gameObject()->AddComponent<TimePanel>();
        Handle<HotbarButtonBehaviour> handle(hotbar);
        button->onClick().AddListener([handle] {
            if (HotbarButtonBehaviour* h = handle.get()) h->UI_Pressed();
        });
        hotbar->Init();
    }
}

}  // namespace qb
