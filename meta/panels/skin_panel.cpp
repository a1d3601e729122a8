#include "meta/panels/skin_panel.h"

#include <string>

#include "meta/data/builder_data.h"
#include "meta/scene/map_art.h"
#include "meta/scene/map_view.h"
#include "meta/scene/map_widgets.h"
#include "meta/systems/map_systems.h"
#include "model/profile/ProfileContext.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"

namespace qb {

using namespace qb::engine;
using namespace qb::map_ui;

void MapSkinPanel::Build(Transform* canvas) {
    _root = MakePanel(canvas, "SkinPanel", {900.f, 520.f}, {0.f, -380.f}, 0xF3E7C9, 40)->gameObject();
    _title = MakeLabel(_root->transform(), "Title", {800.f, 70.f}, {0.f, 200.f}, 44.f);
    _title->color(Color::FromHex(kInk));
    for (int k = 0; k < 3; ++k) {
        const Vector2 at(-280.f + 280.f * static_cast<float>(k), 0.f);
        // The chosen plate glows behind its frame.
        Image* glow = MakePanel(_root->transform(), "Glow" + std::to_string(k), {264.f, 284.f}, at, 0xFFD54A, 30);
        glow->raycastTarget(false);
        glow->gameObject()->SetActive(false);
        Button* b = MakeButton(_root->transform(), "Skin" + std::to_string(k), {240.f, 260.f}, at, 0xFFFFFF,
                               [this, k] { Choose(k); });
        SkinButton s;
        s.glow = glow;
        s.image = b->GetComponent<Image>();
        s.label = MakeLabel(b->transform(), "Price", {240.f, 60.f}, {0.f, -100.f}, 32.f);
        s.label->color(Color::FromHex(kInk));
        _buttons.push_back(s);
    }
    Button* close = MakeButton(_root->transform(), "Close", {260.f, 90.f}, {-150.f, -200.f}, 0xB98A5E,
                               [this] { _map.CloseSkinPanel(); });
    MakeLabel(close->transform(), "Label", {260.f, 70.f}, {0.f, 0.f}, 34.f)->text(map_ui::Text("map_close"));
    Button* apply = MakeButton(_root->transform(), "Apply", {260.f, 90.f}, {150.f, -200.f}, 0x3FA34D,
                               [this] { Apply(); });
    MakeLabel(apply->transform(), "Label", {260.f, 70.f}, {0.f, 0.f}, 34.f)->text(map_ui::Text("map_apply"));
    _root->SetActive(false);
}

void MapSkinPanel::Open(std::size_t index) {
    _preview.reset();
    _shownBuilding = index;
    _root->SetActive(true);
}

void MapSkinPanel::Close() {
    _root->SetActive(false);
    _preview.reset();
}

bool MapSkinPanel::open() const { return _root->activeSelf(); }

std::optional<SkinID> MapSkinPanel::PreviewOn(std::size_t index) const {
    if (_preview && _root->activeSelf() && index == _shownBuilding) return _preview;
    return std::nullopt;
}

void MapSkinPanel::Choose(int k) {
    const auto& properties = _map.properties();
    if (_shownBuilding >= properties.size()) return;
    const PropertyCache& p = properties[_shownBuilding];
    if (k >= static_cast<int>(p.skinPrices.size())) return;
    _preview = p.skinPrices[static_cast<std::size_t>(k)].skinId;
    _map.Refresh();
}

void MapSkinPanel::Apply() {
    const auto& properties = _map.properties();
    if (_shownBuilding >= properties.size()) return;
    const PropertyCache& p = properties[_shownBuilding];
    ProfileContext& profile = MapView::Profile();
    const SkinID chosen = _preview ? *_preview : ShownSkin(profile, p.propertyId);
    _map.CloseSkinPanel();
    if (chosen.HasName() && RequestSkin(profile, p.propertyId, chosen))
        _map.ListenOnProperty(profile.GetEntityWithPermProperty(p.propertyId));
}

void MapSkinPanel::Refresh(ProfileContext& profile) {
    const auto& properties = _map.properties();
    if (!_root->activeSelf() || _shownBuilding >= properties.size()) return;
    const PropertyCache& p = properties[_shownBuilding];
    _title->text(map_ui::Text("map_building_" + p.propertyId.ToString()));
    const SkinID shown = ShownSkin(profile, p.propertyId);
    for (std::size_t k = 0; k < _buttons.size(); ++k) {
        SkinButton& b = _buttons[k];
        const bool has = k < p.skinPrices.size();
        b.image->gameObject()->SetActive(has);
        if (!has) continue;
        const PriceForSkin& skin = p.skinPrices[k];
        // The plate shows the building as the variant dresses it.
        if (!b.picture || b.picture->name() != skin.skinId.ToString()) {
            if (b.picture) {
                b.picture->SetActive(false);
                GameObject::Destroy(b.picture);
            }
            b.picture = DrawArt(b.image->transform(), skin.skinId.ToString(), skin.art, 0.72f);
            static_cast<RectTransform*>(b.picture->transform())->anchoredPosition({0.f, 10.f});
        }
        b.glow->gameObject()->SetActive(skin.skinId == (_preview ? *_preview : shown));
        if (skin.skinId == shown) b.label->text(map_ui::Text("map_skin_shown"));
        else if (OwnsSkin(profile, p.propertyId, skin.skinId)) b.label->text(map_ui::Text("map_skin_owned"));
        else
            b.label->text(skin.build.Amount() == 1 ? map_ui::Text("map_skin_price_one")
                                                   : map_ui::Text("map_skin_price", {skin.build.Amount()}));
    }
}

}  // namespace qb
