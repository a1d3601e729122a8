// The map view's build part: a newly bought skin is built with an animation while the camera and
// the UI wait, then the bonus step tells the game of the building.
#include <vector>

#include "core/base/log.h"
#include "meta/scene/building_flag.h"
#include "meta/scene/map_building.h"
#include "meta/scene/map_object_fx.h"
#include "meta/scene/map_scene.h"
#include "meta/scene/map_view.h"
#include "meta/systems/map_systems.h"
#include "model/game/GameContext.h"
#include "model/game/GameEntity.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/tween/tween.h"
#include "ui/effects/ripple_effect.h"

namespace qb {

using namespace qb::engine;

void MapView::StartBuilds() {
    if (!_built || _built->empty()) return;
    std::vector<ProfileEntity*> built;
    _built->GetCollectedEntities(built);
    _built->ClearCollectedEntities();
    // Mostly heard already; but a flag set and cleared in one clean-up (the spend's
    // completion at the end of a frame in which no counter took its flight) tells nobody.
    for (ProfileEntity* e : built)
        if (e->isEnabled() && e->hasPermProperty()) StartBuild(e->permProperty().id);
}

void MapView::StartBuild(const PropertyID& id) {
    const int index = IndexOf(id);
    // Only a skin revealed by its purchase is built; a refused one changed nothing.
    if (index < 0 || !_views[static_cast<std::size_t>(index)].pendingBuild) return;
    _views[static_cast<std::size_t>(index)].pendingBuild = false;
    Build(static_cast<std::size_t>(index));
}

void MapView::Build(std::size_t index) {
    HoldLock();
    ++_building;
    GameEntity* e = _entities[index];
    if (e->isEnabled()) e->ReplaceFocus(false);
    MapBuilding& v = _views[index];
    v.reveal = 0.f;
    // The revealed skin's bonus level counts as won at once.
    if (const PriceForSkin* skin = ShownPrice(index);
        kMiniGameInstantWin && skin && !skin->minigame.IsClassic() && !skin->minigame.IsAlreadyPlayed(Profile()))
        skin->minigame.ForceWin(Profile());
    // The building stands still while it is built.
    v.idle->loopActive = false;
    v.idle->StopNow();
    // The flag goes while the building is built and comes back with what is left to buy.
    v.flag->Show(std::nullopt, false);
    Handle<MapView> self(this);
    Handle<RectTransform> body(v.body);
    const Vector3 rest = body->localScale();
    auto seq = tween::Tweens::NewSequence();
    seq->AppendInterval(0.25f);
    // The new skin comes in with particles drawn from its own pictures, measured at their
    // full size; the map is handed back once they have settled.
    seq->AppendCallback([self, index] {
        if (auto* view = self.get()) view->Colorize(index);
    });
    seq->AppendCallback([body, rest] {
        if (body) body->localScale({rest.x * 0.3f, rest.y * 0.3f, rest.z});
    });
    auto scale = [body, rest](float to, float seconds, tween::Ease ease) {
        auto t = tween::Tweens::To<float>([body, rest] { return body && rest.x != 0.f ? body->localScale().x / rest.x : 1.f; },
                                          [body, rest](const float& k) {
                                              if (body) body->localScale({rest.x * k, rest.y * k, rest.z});
                                          },
                                          to, seconds);
        t->SetEase(ease);
        return t;
    };
    seq->Append(scale(1.2f, 0.25f, tween::Ease::OutQuad));
    seq->Append(scale(1.f, 0.25f, tween::Ease::InQuad));
    seq->SetTarget(this);
}

void MapView::Colorize(std::size_t index) {
    Handle<MapView> self(this);
    GameObject* body = Worn(index);
    // The purchase ripples the screen from just below its middle, where the camera holds the building.
    if (RippleEffect* ripple = RippleEffect::OnMainCamera()) ripple->AppendRipple(0.5f, 0.4f);
    BuildingEffectSO::Shared().RunEffect(body, [self, index] {
        if (auto* view = self.get()) view->Built(index);
    });
}

void MapView::Punch(std::size_t index) {
    if (MapObjectTapFx* tap = _views[index].tap; tap && tap->player) {
        tap->OnClick();
        return;
    }
    Handle<Transform> body(_views[index].body);
    if (!body || tween::Tweens::IsTweening(body.get())) return;
    auto bounce = tween::Tweens::Punch<float>([] { return 0.f; },
                                              [body](const float& v) {
                                                  if (body) body->localScale({1.f + v, 1.f + v, 1.f});
                                              },
                                              0.08f, 0.3f, 4, 0.5f);
    bounce->SetTarget(body.get());
}

void MapView::Built(std::size_t index) {
    _views[index].reveal = 1.f;
    _views[index].effect = false;
    _views[index].idle->loopActive = true;
    if (--_building <= 0) {
        _building = 0;
        ReleaseLock();
    }
    GameEntity* e = _entities[index];
    if (e->isEnabled() && e->hasFocus()) e->RemoveFocus();
    if (GameEntity* camera = Contexts::sharedInstance().game().cameraEntity()) {
        if (camera->isInteractive()) camera->isInteractive(false);
        camera->isSmooth(true);
        if (camera->hasTranslation() && camera->hasCameraLimits()) {
            const Vec3 at = camera->translation().value;
            camera->ReplaceTranslation(Vec3(at.X, at.Y, camera->cameraLimits().limitZoom.mid()));
        }
    }
    // The next-level step hears of the bonus level and recounts whether the scene is completed.
    if (const PriceForSkin* skin = ShownPrice(index)) RaiseNextLevel(skin->minigame);
    BuildingBuilt().Invoke(_properties[index].propertyId);
}

bool MapView::WaitsForPlay(std::size_t index) const {
    if (index >= _views.size()) return false;
    const MapBuilding& v = _views[index];
    if (v.pendingBuild || v.effect || v.reveal < 1.f) return false;
    const PriceForSkin* onShow = ShownPrice(index);
    return onShow && !onShow->minigame.IsClassic() && !onShow->minigame.IsAlreadyPlayed(Profile());
}

void MapView::PlayBonusLevel(std::size_t index) {
    const PriceForSkin* onShow = ShownPrice(index);
    if (!onShow || !kMiniGameInstantWin) return;
    onShow->minigame.ForceWin(Profile());
    Log::Info("Map", "bonus level of " + _properties[index].propertyId.ToString() + " won from its flag");
    if (BuildingFlag* flag = _views[index].flag) flag->Renew();
    // The next-level step recounts whether the map scene is completed.
    Contexts::sharedInstance().manage().CreateEntity()->isNextLevelIntent(true);
    Refresh();
}

GameObject* MapView::Worn(std::size_t index) const {
    const MapBuilding& v = _views[index];
    for (GameObject* variant : v.variants)
        if (variant->activeSelf()) return variant;
    return v.site;
}

const PriceForSkin* MapView::ShownPrice(std::size_t index) const {
    const SkinID shown = ShownSkin(Profile(), _properties[index].propertyId);
    return shown.HasName() ? _properties[index].Find(shown) : nullptr;
}

void MapView::RaiseNextLevel(const MiniGameArgsType& minigame) {
    ManageEntity* next = Contexts::sharedInstance().manage().CreateEntity();
    next->isNextLevelIntent(true);
    next->AddLevelPack(minigame.levelPackName());
    next->AddLevel(minigame.levelIndex(Profile()));
}

void MapView::HoldLock() {
    if (_lock && _lock->isEnabled()) return;
    _lock = Contexts::sharedInstance().manage().CreateEntity();
    _lock->isLockRequestCamera(true);
    _lock->isLockRequestUI(true);
}

void MapView::ReleaseLock() {
    if (_lock && _lock->isEnabled()) _lock->Destroy();
    _lock = nullptr;
}

}  // namespace qb
