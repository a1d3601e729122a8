/*
 * Lets the player try skins on a map object and turns that trial into one answer. OnPropertiesSet
 * starts an opening: it notes the skin on show and collects the priced ones. Choose then dresses
 * the object at once, and Apply, Close or a hide from elsewhere ends the opening. _settled is true
 * while no answer is owed, which keeps these endings from answering twice. Refresh redraws the
 * plates from the object's present state, after a choice and on each Update while the panel is
 * active.
 */
#include "meta/panels/skin_panel.h"

#include <exception>
#include <string>

#include "core/base/log.h"
#include "meta/data/builder_data.h"
#include "meta/panels/map_screens.h"
#include "meta/scene/map_art.h"
#include "meta/scene/map_widgets.h"
#include "meta/scene/skinable_object.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"

namespace qb {

using namespace qb::engine;
using namespace qb::map_ui;

namespace {
constexpr const char* kBottomPanel = "BottomPanel";
}

UISkinPanelController* UISkinPanelController::Build(Transform* canvas) {
    GameObject* root = MakePanel(canvas, "SkinPanel", {900.f, 520.f}, {0.f, -380.f}, 0xF3E7C9, 40)->gameObject();
    auto* panel = root->AddComponent<UISkinPanelController>();
    panel->Properties(std::make_shared<UISkinPanelProperties>());
    // The button callbacks hold this handle and test it, so a click that comes after the panel is
    // gone does nothing.
    Handle<UISkinPanelController> self(panel);
    panel->_title = MakeLabel(root->transform(), "Title", {800.f, 70.f}, {0.f, 200.f}, 44.f);
    panel->_title->color(Color::FromHex(kInk));
    for (int k = 0; k < 3; ++k) {
        // Centres fall at x = -280, 0 and 280, so plates 240 wide leave 40 between them, and a
        // glow 264 wide shows a rim of 12 around its plate.
        const Vector2 at(-280.f + 280.f * static_cast<float>(k), 0.f);
        // The chosen plate glows behind its frame.
        Image* glow = MakePanel(root->transform(), "Glow" + std::to_string(k), {264.f, 284.f}, at, 0xFFD54A, 30);
        glow->raycastTarget(false);
        glow->gameObject()->SetActive(false);
        Button* b = MakeButton(root->transform(), "Skin" + std::to_string(k), {240.f, 260.f}, at, 0xFFFFFF, [self, k] {
            if (self) self->Choose(k);
        });
        SkinButton s;
        s.glow = glow;
        s.image = b->GetComponent<Image>();
        s.label = MakeLabel(b->transform(), "Price", {240.f, 60.f}, {0.f, -100.f}, 32.f);
        s.label->color(Color::FromHex(kInk));
        // The slot here, the k held by the button and the index into _skins must stay the same
        // number.
        panel->_buttons.push_back(s);
    }
    Button* close = MakeButton(root->transform(), "Close", {260.f, 90.f}, {-150.f, -200.f}, 0xB98A5E, [self] {
        if (self) self->Close();
    });
    MakeLabel(close->transform(), "Label", {260.f, 70.f}, {0.f, 0.f}, 34.f)->text(map_ui::Text("map_close"));
    Button* apply = MakeButton(root->transform(), "Apply", {260.f, 90.f}, {150.f, -200.f}, 0x3FA34D, [self] {
        if (self) self->Apply();
    });
    MakeLabel(apply->transform(), "Label", {260.f, 70.f}, {0.f, 0.f}, 34.f)->text(map_ui::Text("map_apply"));
    root->SetActive(false);
    return panel;
}

void UISkinPanelController::AddListeners() {
    // The bottom panel makes way while the skins are up, and comes back after them.
    InTransitionStarting().Subscribe([this](IUIScreenController*) {
        // With the bottom panel already closed the flag stays false, so leaving does not open a
        // panel that was not up.
        if (!MapPanelOpen(kBottomPanel)) return;
        _bottomHidden = true;
        HideMapPanel(kBottomPanel);
    });
    OutTransitionStarting().Subscribe([this](IUIScreenController*) {
        if (!_bottomHidden) return;
        _bottomHidden = false;
        ShowMapPanel(kBottomPanel);
    });
}

void UISkinPanelController::OnPropertiesSet() {
    // Opened anew over an opening not yet answered: that one is closed first.
    if (!_settled) Settle(false);
    std::shared_ptr<UISkinPanelProperties> props = Props();
    _item = props ? props->item : nullptr;
    _onResult = props ? props->onResult : nullptr;
    _settled = false;
    _skins.clear();
    _currentSkinId = SkinID();
    if (_item) {
        _currentSkinId = _item->getCurrentSkin();
        // An object that cannot list its skins gets no plates; Close and Apply still answer.
        try {
            for (const SkinID& id : _item->getSkinIds())
                if (const PriceForSkin* option = _item->getSkinOption(id); option && !option->build.isFree())
                    _skins.push_back(id);
        } catch (const std::exception& e) {
            Log::Error("SkinPanel", std::string("the object lists no skins: ") + e.what());
            // Ids gathered before the exception are dropped too, so no partial list is shown.
            _skins.clear();
        }
    }
    _chosen = _currentSkinId.HasName() ? std::optional<SkinID>(_currentSkinId) : std::nullopt;
    Refresh();
}

void UISkinPanelController::Choose(int k) {
    // Fewer skins than plates is normal: with two skins, k = 2 stops here.
    if (!_item || k < 0 || k >= static_cast<int>(_skins.size())) return;
    _chosen = _skins[static_cast<std::size_t>(k)];
    _item->setSkin(*_chosen);
    Refresh();
}

void UISkinPanelController::Apply() {
    if (_settled) return;
    // Set before hiding, because WhileHiding would otherwise find the opening unanswered and put
    // the old skin back.
    _settled = true;
    std::shared_ptr<ISkinableObject> item = _item;
    std::function<void(bool)> onResult = _onResult;
    // Read from the object rather than from _chosen, so what is saved is the skin it wears at this
    // moment.
    const SkinID chosen = item ? item->getCurrentSkin() : SkinID();
    HideMapScreen(*this);
    if (item && chosen.HasName()) item->SaveSkin(chosen);
    if (onResult) onResult(true);
}

void UISkinPanelController::Close() {
    if (_settled) return;
    // Marked settled only for the hide, so WhileHiding stays quiet; then reopened so that Settle
    // restores the skin and answers after the panel has gone.
    _settled = true;
    HideMapScreen(*this);
    _settled = false;
    Settle(false);
}

void UISkinPanelController::WhileHiding() {
    // Hidden from elsewhere (every window closed for a level start): the choice was not applied.
    if (!_settled) Settle(false);
}

void UISkinPanelController::Settle(bool applied) {
    if (_settled) return;
    // Set before the calls below, so a callback that leads back here returns at once. The local
    // copies likewise outlast a new opening started by the callback.
    _settled = true;
    std::shared_ptr<ISkinableObject> item = _item;
    std::function<void(bool)> onResult = _onResult;
    if (!applied && item) item->setSkin(_currentSkinId);
    if (onResult) onResult(applied);
}

void UISkinPanelController::Update() {
    if (gameObject()->activeInHierarchy()) Refresh();
}

void UISkinPanelController::Refresh() {
    const std::string key = _item ? _item->titleKey() : std::string();
    _title->text(key.empty() ? std::string() : map_ui::Text(key));
    for (std::size_t k = 0; k < _buttons.size(); ++k) {
        SkinButton& b = _buttons[k];
        // Asked for anew on each refresh, so no option pointer is kept between frames. A plate
        // past the end of the list gets null and is hidden.
        const PriceForSkin* skin = k < _skins.size() && _item ? _item->getSkinOption(_skins[k]) : nullptr;
        b.image->gameObject()->SetActive(skin != nullptr);
        if (!skin) {
            // The glow is a sibling of the plate, not its child, so hiding the plate does not hide
            // it.
            b.glow->gameObject()->SetActive(false);
            continue;
        }
        // The plate shows the building as the variant dresses it.
        if (!b.picture || b.picture->name() != skin->skinId.ToString()) {
            if (b.picture) {
                // Hidden at once, so the old picture cannot show beside the new one while its
                // destruction is pending.
                b.picture->SetActive(false);
                GameObject::Destroy(b.picture);
            }
            b.picture = DrawArt(b.image->transform(), skin->skinId.ToString(), skin->art, 0.72f);
            static_cast<RectTransform*>(b.picture->transform())->anchoredPosition({0.f, 10.f});
        }
        b.glow->gameObject()->SetActive(_chosen && skin->skinId == *_chosen);
        // Tested before ownership, so the skin worn at opening keeps this label even if it is
        // owned and another is being previewed.
        if (skin->skinId == _currentSkinId) b.label->text(map_ui::Text("map_skin_shown"));
        else if (_item->owns(skin->skinId)) b.label->text(map_ui::Text("map_skin_owned"));
        else
            b.label->text(skin->build.Amount() == 1 ? map_ui::Text("map_skin_price_one")
                                                    : map_ui::Text("map_skin_price", {skin->build.Amount()}));
    }
}

}  // namespace qb
