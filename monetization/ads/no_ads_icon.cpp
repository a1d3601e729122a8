/*
 * Adds a tappable icon to the top-right panel and builds a separate notice panel. The registration
 * at the end wraps the top-right panel's factory, so the icon is made together with that panel.
 * Both controllers hear of purchases through listener entities that they create in the shared
 * contexts and must destroy themselves, or the contexts would keep pointing at an object that is
 * gone. The icon stores nothing about the offer: its events lead to a fresh check of whether the
 * offer is on, and the answer switches its game object on or off.
 */
#include "monetization/ads/no_ads_icon.h"

#include <set>

#include "core/base/log.h"
#include "core_game/popups/popup_kit.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/manage/services.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "monetization/ads/interstitial_ads.h"
#include "monetization/ads/no_interstitials.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/art_kit.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/l10n/l10n.h"
#include "ui/framework/small_screens.h"
#include "ui/framework/ui_builders.h"
#include "ui/framework/ui_frame.h"
#include "ui/framework/ui_service.h"
#include "ui/framework/ui_settings.h"
#include "ui/widgets/hotbar_button.h"

namespace qb {

using namespace engine;

namespace {

constexpr const char* kTag = "Ads";

// Asks for the raw entry first, so a missing string table or key gives an empty text.
std::string AdsText(const std::string& key) {
    l10n::Localization* strings = ui::Strings();
    return strings && strings->GetRaw("ads", key) ? strings->Get("ads", key) : std::string();
}

/// The first button of the hot bar's right column: a screen with the no-entry sign on it.
void AddIcon(Transform* panelRoot) {
    auto* root = dynamic_cast<RectTransform*>(panelRoot);
    if (!root) return;
    RectTransform* icon = ui::AnchoredRect("NoAdsButton", root, {1.f, 1.f}, {0.f, 0.f}, kHotbarSlotSize);
    icon->gameObject()->AddComponent<HotbarSlot>(HotbarSlot::Column::Right, 0);
    Button* button = BuildHotbarButton(icon, {Color::FromHex(0x35508F), Color::white(), {{"📺", 94.f, {-6.f, 6.f}}, {"🚫", 74.f, {34.f, -32.f}}}}).button;
    auto* behaviour = icon->gameObject()->AddComponent<NoInterstitialsIconBehavior>();
    // The click listener holds a handle instead of the raw pointer, so a tap that comes after the
    // behaviour is gone does nothing.
    Handle<NoInterstitialsIconBehavior> handle(behaviour);
    button->onClick().AddListener([handle] {
        if (NoInterstitialsIconBehavior* b = handle.get()) b->UI_Click();
    });
    // Sets the first state at once, without waiting for an event.
    behaviour->UpdateVisibility();
}

IUIScreenController* BuildPanel(const ScreenSpec& s, Transform* p) {
    RectTransform* root = ui::StretchRect(s.id + "(Clone)", p);
    RectTransform* band = ui::AnchoredRect("Band", root, {0.5f, 0.f}, {0.f, 140.f}, {1000.f, 200.f});
    Image* bg = ui::AddImage(band, Color::white(), true);
    bg->sprite(ArtKit::RoundedPanel(36, popup_kit::kFrame, popup_kit::kBorder, 6));
    bg->type(Image::Type::Sliced);
    RectTransform* text = ui::AnchoredRect("Text", band, {0.5f, 0.5f}, {-70.f, 0.f}, {800.f, 160.f});
    ui::AddLabel(text, AdsText("ads.noads.panel"), 44.f, popup_kit::kInk);
    // AddListeners finds this button by the path "Band/CloseButton", so the band's name, this name
    // and that path have to change together.
    RectTransform* close = ui::AnchoredRect("CloseButton", band, {1.f, 0.5f}, {-80.f, 0.f}, {110.f, 110.f});
    ui::AddButton(close, popup_kit::kRed, "✕", 56.f);
    if (auto* closeBg = close->gameObject()->GetComponent<Image>()) closeBg->sprite(ArtKit::Circle(110, Color::white()));
    return popup_kit::Finish<UINoAdsPanelController>(root, s);
}

}  // namespace

// ---- icon

NoInterstitialsIconBehavior::NoInterstitialsIconBehavior() {
    // OnScreenWillShow overrides nothing in the base class; it is reached through this
    // registration under its message name.
    Message("OnScreenWillShow", &NoInterstitialsIconBehavior::OnScreenWillShow);
}

// The null checks keep one listener entity per context, even if this runs twice without a disable
// in between.
void NoInterstitialsIconBehavior::OnEnable() {
    Contexts& contexts = Contexts::sharedInstance();
    if (!_listener) {
        _listener = contexts.profile().CreateEntity();
        _listener->AddAnyNoInterstitialsListener({static_cast<IAnyNoInterstitialsListener*>(this)});
    }
    if (!_boughtListener) {
        _boughtListener = contexts.manage().CreateEntity();
        _boughtListener->AddAnyBoughtListener({static_cast<IAnyBoughtListener*>(this)});
    }
}

// Clearing the pointers lets the next OnEnable create new entities.
void NoInterstitialsIconBehavior::OnDisable() {
    if (_listener) _listener->Destroy();
    if (_boughtListener) _boughtListener->Destroy();
    _listener = nullptr;
    _boughtListener = nullptr;
}

void NoInterstitialsIconBehavior::OnScreenWillShow() { UpdateVisibility(); }

void NoInterstitialsIconBehavior::UpdateVisibility() { gameObject()->SetActive(NoInterstitialsExtentions::IsActive()); }

// The amount is ignored, since UpdateVisibility reads the offer's state itself.
void NoInterstitialsIconBehavior::OnAnyNoInterstitials(ProfileEntity*, int) { UpdateVisibility(); }

void NoInterstitialsIconBehavior::OnAnyBought(ManageEntity*, const ProductID&, const GoodsItemList&) { UpdateVisibility(); }

void NoInterstitialsIconBehavior::UI_Click() {
    IUIService* ui = ServicesInstance::UI();
    if (!ui) {
        Log::Warning(kTag, "no UI to open the no-ads offer");
        return;
    }
    ui->ShowScreen(UIOfferNoInterstitialsController::kId);
}

// ---- panel

void UINoAdsPanelController::AddListeners() {
    popup_kit::Bind(this, "Band/CloseButton", [](UINoAdsPanelController& c) { c.UI_Close(); });
}

void UINoAdsPanelController::OnPropertiesSet() {
    if (!_listener) {
        _listener = Contexts::sharedInstance().manage().CreateEntity();
        _listener->AddAnyBoughtListener({static_cast<IAnyBoughtListener*>(this)});
    }
}

// May run repeatedly: after the first call the pointer is null and nothing more happens.
void UINoAdsPanelController::DropListener() {
    if (_listener) _listener->Destroy();
    _listener = nullptr;
}

void UINoAdsPanelController::WhileHiding() { DropListener(); }

void UINoAdsPanelController::OnAnyBought(ManageEntity*, const ProductID&, const GoodsItemList&) { DropListener(); }

// Covers a panel that is destroyed without having been hidden first.
void UINoAdsPanelController::OnDestroy() {
    DropListener();
    PanelController<PanelProperties>::OnDestroy();
}

void UINoAdsPanelController::UI_Close() {
    UIFrame* frame = gameObject()->GetComponentInParent<UIFrame>(true);
    if (frame) frame->HidePanel(kId);
}

void RegisterNoAdsIconAndPanel(ScreenFactoryRegistry& registry) {
    // Registered on each call; the check below guards the wrapping of the top-right panel alone.
    registry.Register(UINoAdsPanelController::kId, [](const ScreenSpec& s, Transform* p) { return BuildPanel(s, p); });
    // The game installs itself once per run and a process may hold many runs: the panel gets its
    // icon once, not once more each time.
    static std::set<const ScreenFactoryRegistry*> withIcon;
    if (!withIcon.insert(&registry).second) return;
    ScreenSpec spec;
    spec.id = "TopRightPanel";
    spec.factory = "panel";
    const ScreenFactory* found = registry.Find(spec);
    if (!found) {
        Log::Error(kTag, "no factory builds the top-right panel; the no-ads icon has no place");
    } else {
        // The panel as built so far, with the icon added on top of it.
        ScreenFactory previous = *found;
        // The earlier factory is captured by copy, because registering under the same id may
        // invalidate what the pointer from Find refers to. Asking the registry again inside the
        // lambda would find this wrapper and recurse.
        registry.Register("TopRightPanel", [previous](const ScreenSpec& s, Transform* p) -> IUIScreenController* {
            IUIScreenController* c = previous(s, p);
            if (c && c->screenObject()) AddIcon(c->screenObject()->transform());
            return c;
        });
    }
}

}  // namespace qb
