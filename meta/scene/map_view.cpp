#include "meta/scene/map_view.h"

#include <algorithm>
#include <functional>

#include "app/input/linked_view.h"
#include "app/input/view_interfaces.h"
#include "app/services/view_controller.h"
#include "core/base/log.h"
#include "core/time/time_service.h"
#include "meta/camera/camera_outline.h"
#include "meta/camera/camera_view.h"
#include "meta/panels/bottom_panel.h"
#include "meta/panels/building_panel.h"
#include "meta/panels/map_screens.h"
#include "meta/panels/skin_panel.h"
#include "meta/panels/tasks_panel.h"
#include "meta/scene/building_flag.h"
#include "meta/scene/building_view.h"
#include "meta/scene/map_art.h"
#include "meta/scene/map_object_fx.h"
#include "meta/scene/map_widgets.h"
#include "meta/scene/skinable_object.h"
#include "meta/systems/map_systems.h"
#include "model/game/GameContext.h"
#include "model/game/GameEntity.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/manage/services.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/profile/ProfileMatcher.h"
#include "model/root/Contexts.h"
#include "model/types/analytics_service.h"
#include "model/types/tracker.h"
#include "platform/engine/game_object.h"
#include "platform/engine/physics2d.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/tween/tween.h"
#include "ui/effects/fx_settings.h"
#include "ui/framework/screen_ids.h"

namespace qb {

using namespace qb::engine;
using namespace qb::map_ui;

namespace {

/// A map building as the skin panel sees it; it outlives neither the map nor its scene.
class MapSkinable final : public ISkinableObject {
public:
    MapSkinable(MapView* map, std::size_t index) : _map(map), _index(index) {}
    std::vector<SkinID> getSkinIds() override {
        std::vector<SkinID> ids;
        if (const PropertyCache* p = Property())
            for (const PriceForSkin& skin : p->skinPrices) ids.push_back(skin.skinId);
        return ids;
    }
    const PriceForSkin* getSkinOption(const SkinID& skin) override {
        const PropertyCache* p = Property();
        return p ? p->Find(skin) : nullptr;
    }
    SkinID getCurrentSkin() override { return _map ? _map->WornSkin(_index) : SkinID(); }
    void setSkin(const SkinID& skin) override {
        if (MapView* map = _map.get()) map->Preview(_index, skin);
    }
    void SaveSkin(const SkinID& skin) override {
        if (MapView* map = _map.get()) map->SaveSkin(_index, skin);
    }
    void Highlight(bool on) override {
        if (MapView* map = _map.get()) map->Highlight(_index, on);
    }
    std::string titleKey() override {
        const PropertyCache* p = Property();
        return p ? "map_building_" + p->propertyId.ToString() : std::string();
    }
    bool owns(const SkinID& skin) override {
        const PropertyCache* p = Property();
        return p && OwnsSkin(MapView::Profile(), p->propertyId, skin);
    }

private:
    const PropertyCache* Property() const {
        const MapView* map = _map.get();
        return map && _index < map->properties().size() ? &map->properties()[_index] : nullptr;
    }
    Handle<MapView> _map;
    std::size_t _index;
};

}  // namespace

MapView::MapView() = default;
MapView::~MapView() = default;

std::shared_ptr<ISkinableObject> MapView::Skinable(std::size_t index) const {
    return index < _skinables.size() ? _skinables[index] : nullptr;
}

ProfileContext& MapView::Profile() { return Contexts::sharedInstance().profile(); }

template <class L, class List>
bool MapView::Lists(const List& list, L* listener) {
    return std::find(list.begin(), list.end(), listener) != list.end();
}

void MapView::OnStars(ProfileEntity*, int amount) {
    _starsAmount = amount;
    Refresh();
}

void MapView::OnPermUpgrade(ProfileEntity* entity, const SkinID& skinId, const std::optional<SkinSet>& boughtSkins) {
    const int index = entity->hasPermProperty() ? IndexOf(entity->permProperty().id) : -1;
    if (index < 0) return;
    MapBuilding& v = _views[static_cast<std::size_t>(index)];
    const std::size_t owned = boughtSkins ? static_cast<std::size_t>(boughtSkins->Count()) : 0;
    const bool bought = owned > v.owned && skinId != v.shown;
    if (bought) {
        v.pendingBuild = true;
        v.effect = true;
        // The map waits from the purchase on: the spend's own lock ends when its stars land.
        HoldLock();
        if (!entity->hasBuildingAnimationListener() ||
            !Lists(entity->buildingAnimationListener().value, static_cast<IBuildingAnimationListener*>(this)))
            entity->AddBuildingAnimationListener(static_cast<IBuildingAnimationListener*>(this));
    }
    ReportNewlyOwned(static_cast<std::size_t>(index), skinId);
    v.shown = skinId;
    v.owned = owned;
    Refresh();
    // Bought: the new skin, now dressed, stays transparent until it is built.
    if (bought) BuildingEffectSO::Shared().HideBuilding(Worn(static_cast<std::size_t>(index)));
}

void MapView::ReportNewlyOwned(std::size_t index, const SkinID& shown) {
    const PropertyCache& p = _properties[index];
    MapBuilding& v = _views[index];
    for (const PriceForSkin& skin : p.skinPrices) {
        if (!OwnsSkin(Profile(), p.propertyId, skin.skinId) || v.marked.count(skin.skinId.ToString())) continue;
        v.marked.insert(skin.skinId.ToString());
        IAnalyticsService* analytics = ServicesInstance::Analytics();
        if (ITracker* router = analytics ? analytics->Router() : nullptr)
            router->TrackUnlockBuilding(shown.ToString(), skin.build.Amount(), ITracker::BuildingUnlockResult::Unlocked);
    }
}

void MapView::OnBuildingAnimation(ProfileEntity* entity) {
    if (entity->hasBuildingAnimationListener() &&
        Lists(entity->buildingAnimationListener().value, static_cast<IBuildingAnimationListener*>(this)))
        entity->RemoveBuildingAnimationListener(static_cast<IBuildingAnimationListener*>(this), true);
    if (entity->hasPermProperty()) StartBuild(entity->permProperty().id);
}

void MapView::Setup(const std::string& sceneName, Transform* canvas) {
    _sceneName = sceneName;
    _canvas = canvas;
    _settings = MetaBuilderSettings::Current();
    const BuildingsScene* scene = _settings ? _settings->getScene(sceneName) : nullptr;
    Transform* world = BuildWorld(scene ? scene->water : 0x5FA8D3);
    // The land first, under everything: ground, water, paths and what grows there.
    if (scene && !scene->scenery.empty()) DrawArt(world, "Scenery", scene->scenery);
    else MakePanel(world, "Scenery", {3000.f, 2500.f}, {0.f, 0.f}, 0x8CCB6A, 40)->raycastTarget(false);
    if (scene) _properties = scene->properties;
    else Log::Error("Map", "no buildings for map scene " + sceneName);
    Transform* buildings = MakeRect(world, "Buildings", {0.f, 0.f}, {0.f, 0.f});
    _views.resize(_properties.size());
    for (std::size_t i = 0; i < _properties.size(); ++i) _skinables.push_back(std::make_shared<MapSkinable>(this, i));
    // Buildings further down the map stand in front of those behind them.
    std::vector<std::size_t> order(_properties.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [this](std::size_t a, std::size_t b) { return _properties[a].y > _properties[b].y; });
    for (std::size_t i : order) {
        const PropertyCache& p = _properties[i];
        MapBuilding& v = _views[i];
        v.body = MakeRect(buildings, p.propertyId.ToString(), {200.f, 170.f}, {p.x, p.y});
        // The footprint draws nothing; the camera sees the building by it.
        auto* footprint = v.body->gameObject()->AddComponent<Image>();
        footprint->color(Color(1.f, 1.f, 1.f, 0.f));
        footprint->raycastTarget(false);
        MakeBuildingEntity(v.body->gameObject(), p, i);
        // Its pictures: the site while nothing is built, then the variant on show.
        v.site = DrawArt(v.body, "Site", SiteArt());
        for (const PriceForSkin& skin : p.skinPrices) {
            GameObject* variant = DrawArt(v.body, skin.skinId.ToString(), skin.art);
            variant->SetActive(false);
            v.variants.push_back(variant);
        }
        // Each building breathes out of step with its neighbours and hops when tapped.
        v.idle = v.body->gameObject()->AddComponent<MapObjectIdleFx>();
        v.idle->Setup(FxSettings::Shared().Get("building_idle"), 0.7f * static_cast<float>(i));
        v.tap = v.body->gameObject()->AddComponent<MapObjectTapFx>();
        v.tap->Setup(FxSettings::Shared().Get("building_tap"));
    }
    // The flags stand over every building, so that none hides behind a neighbour.
    for (std::size_t i = 0; i < _properties.size(); ++i) {
        const PropertyCache& p = _properties[i];
        _views[i].flag = BuildingFlag::Create(buildings, {p.x, p.y + FlagHeight(p)});
        _views[i].flag->gameObject()->name(p.propertyId.ToString() + "Flag");
        _views[i].flag->Attach(_entities[i]);
        // The stars a skin is bought with land on the building: its flag punches.
        _views[i].body->gameObject()->AddComponent<BuildingGoodsTarget>()->flag = _views[i].flag;
    }
    // Under the map's own panels: the price widgets over the buildings in view.
    BuildingPanel::Create(canvas);
    for (std::size_t i = 0; i < _views.size(); ++i) {
        auto* sight = _views[i].body->gameObject()->AddComponent<BuildingSight>();
        sight->building.body = _views[i].body;
        sight->building.entity = _entities[i];
        Handle<MapView> self(this);
        sight->building.price = [self, i]() -> std::optional<int> {
            const MapView* view = self.get();
            if (!view) return std::nullopt;
            const MapBuilding& v = view->_views[i];
            // A new skin waiting for its build shows no price; a bonus level to play shows the
            // play flag's.
            if (v.pendingBuild || v.effect || v.reveal < 1.f || v.flag->renewing()) return std::nullopt;
            if (v.flag->playVariant()) return v.flag->price();
            return CheapestToBuy(Profile(), view->_properties[i]);
        };
        sight->building.play = [self, i] {
            const MapView* view = self.get();
            return view && view->_views[i].flag->playVariant();
        };
        sight->building.coverFlag = [self, i](bool covered) {
            if (MapView* view = self.get())
                if (BuildingFlag* flag = view->_views[i].flag) flag->Conceal(covered);
        };
        sight->building.flag = [self, i]() -> const RectTransform* {
            const MapView* view = self.get();
            const BuildingFlag* flag = view ? view->_views[i].flag : nullptr;
            // The flag's whole reach, its bob included, so that the answer holds while it bobs.
            return flag && flag->shown() ? dynamic_cast<const RectTransform*>(flag->transform()) : nullptr;
        };
    }
    _bottom = UIBottomPanelController::Build(canvas);
    _skin = UISkinPanelController::Build(canvas);
    _tasks = UITasksPopupController::Build(canvas);
    Handle<MapView> self(this);
    _tasks->tasks = [self] { return self ? self->ListedTasks() : std::vector<const TaskData*>(); };
    _tasks->onFinishClick = [self](const TaskData& task) {
        if (MapView* view = self.get()) view->FinishTaskClick(task);
    };
    // The tasks take the place of a building's skins.
    _tasks->InTransitionStarting().Subscribe([self](IUIScreenController*) {
        if (MapView* view = self.get()) view->CloseSkinPanel();
    });
    // The panels open and close by id from now on; the bottom panel shows as the map's edge
    // panels do, through the frame.
    AdoptMapScreen(ScreenIds::SkinPanel, *_skin);
    AdoptMapScreen(ScreenIds::TasksPopup, *_tasks);
    if (AdoptMapScreen(ScreenIds::BottomPanel, *_bottom)) {
        _bottom->gameObject()->SetActive(false);
        ShowMapScreen(*_bottom);
    }
    // A refused skin says why on an opaque plate of its own just above the bottom panel: a
    // building's name under it is covered, never crossed by the text.
    Image* notice = MakePanel(canvas, "Notice", {860.f, 90.f}, {0.f, -600.f}, kInk, 30);
    notice->raycastTarget(false);
    _notice = notice->gameObject();
    engine::Text* noticeText = MakeLabel(notice->transform(), "Text", {820.f, 80.f}, {0.f, 0.f}, 36.f);
    noticeText->text(map_ui::Text("map_not_enough_stars"));
    _notice->SetActive(false);
    _refusedToken = PurchaseRefused().Subscribe([this](const PropertyID&) { _noticeFrames = 180; });
    _built = Profile().CreateCollector(ProfileMatcher::BuildingAnimation());
    for (const PropertyCache& p : _properties)
        if (ProfileEntity* e = Profile().GetEntityWithPermProperty(p.propertyId)) ListenOnProperty(e);
    ListenOnCurrent();
    _taskListener = Profile().CreateEntity();
    _taskListener->AddAnyTaskListener(static_cast<IAnyTaskListener*>(this));
    _taskListener->AddAnyTaskRemovedListener(static_cast<IAnyTaskRemovedListener*>(this));
    ShowTaskCount();
    Refresh();
}

void MapView::OnDestroy() {
    tween::Tweens::Kill(this);
    PurchaseRefused().Unsubscribe(_refusedToken);
    if (_taskListener && Profile().HasEntity(_taskListener) && _taskListener->isEnabled()) _taskListener->Destroy();
    _taskListener = nullptr;
    StopListening();
    ReleaseLock();
    for (GameEntity* e : _entities)
        if (e && e->isEnabled()) e->Destroy();
    _entities.clear();
}

void MapView::Update() {
    // A player loaded anew is listened to from now on.
    if (Profile().currentEntity() != _current) ListenOnCurrent();
    Refresh();
    StartBuilds();
}

void MapView::ListenOnProperty(ProfileEntity* e) {
    if (!e) return;
    if (!e->hasPermUpgradeListener() || !Lists(e->permUpgradeListener().value, static_cast<IPermUpgradeListener*>(this)))
        e->AddPermUpgradeListener(static_cast<IPermUpgradeListener*>(this));
    const int index = IndexOf(e->permProperty().id);
    if (index < 0 || _views[static_cast<std::size_t>(index)].pendingBuild) return;
    MapBuilding& v = _views[static_cast<std::size_t>(index)];
    v.shown = ShownSkin(Profile(), e->permProperty().id);
    v.owned = OwnedCount(Profile(), e->permProperty().id);
    // What is owned when the map comes up is not news.
    for (const PriceForSkin& skin : _properties[static_cast<std::size_t>(index)].skinPrices)
        if (OwnsSkin(Profile(), e->permProperty().id, skin.skinId)) v.marked.insert(skin.skinId.ToString());
}

void MapView::ListenOnCurrent() {
    StopListeningOnCurrent();
    _current = Profile().currentEntity();
    if (!_current) return;
    _current->AddProfileStarsListener(static_cast<IProfileStarsListener*>(this));
    _starsAmount = _current->hasStars() ? _current->stars().amount : 0;
}

void MapView::StopListeningOnCurrent() {
    ProfileEntity* e = _current;
    _current = nullptr;
    if (e && Profile().HasEntity(e) && e->isEnabled() && e->hasProfileStarsListener() &&
        Lists(e->profileStarsListener().value, static_cast<IProfileStarsListener*>(this)))
        e->RemoveProfileStarsListener(static_cast<IProfileStarsListener*>(this), true);
}

void MapView::StopListening() {
    StopListeningOnCurrent();
    for (const PropertyCache& p : _properties) {
        ProfileEntity* e = Profile().GetEntityWithPermProperty(p.propertyId);
        if (!e) continue;
        if (e->hasPermUpgradeListener() && Lists(e->permUpgradeListener().value, static_cast<IPermUpgradeListener*>(this)))
            e->RemovePermUpgradeListener(static_cast<IPermUpgradeListener*>(this), true);
        if (e->hasBuildingAnimationListener() &&
            Lists(e->buildingAnimationListener().value, static_cast<IBuildingAnimationListener*>(this)))
            e->RemoveBuildingAnimationListener(static_cast<IBuildingAnimationListener*>(this), true);
    }
}

Transform* MapView::BuildWorld(unsigned water) {
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->tag("MainCamera");
    cameraObject->transform()->position({0.f, 0.f, -10.f});
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->orthographicSize(kMapFullZoom);
    // Beyond the land lies water.
    camera->backgroundColor(Color::FromHex(water));
    // Soft: the whole layout at the widest zoom; hard: a margin beyond it for the spring.
    CameraBounds2D soft;
    soft.size = Vec2(1080.f, 1920.f) * kMapWorldScale;
    soft.zoom = Limits(1.6f, kMapFullZoom);
    CameraBounds2D hard;
    hard.size = Vec2(1280.f, 2240.f) * kMapWorldScale;
    hard.zoom = Limits(1.3f, 3.4f);
    CameraComponent options;
    options.maxSpeed = 6.f;
    cameraObject->AddComponent<CameraViewBehaviour>()->Setup(soft, hard, options);
    // The selected building is outlined by the camera.
    cameraObject->AddComponent<CameraOutlineBehaviour>();

    GameObject* worldObject = GameObject::Create("MapWorld");
    auto* rect = worldObject->AddComponent<RectTransform>();
    rect->sizeDelta({1080.f, 1920.f});
    rect->localScale({kMapWorldScale, kMapWorldScale, 1.f});
    auto* worldCanvas = worldObject->AddComponent<Canvas>();
    worldCanvas->renderMode(RenderMode::WorldSpace);
    worldCanvas->worldCamera(camera);
    return worldObject->transform();
}

void MapView::MakeBuildingEntity(GameObject* body, const PropertyCache& p, std::size_t index) {
    auto controller = std::make_shared<BuildingController>();
    controller->object = body->transform();
    controller->onClick = [this, index] { Clicked(index); };
    controller->onTap = [this, index](bool down) {
        if (BuildingFlag* flag = _views[index].flag) flag->Press(down);
    };
    const Vec2 centre(p.x * kMapWorldScale, (p.y) * kMapWorldScale);
    controller->w = Limits::FromMidPoint(centre.X, 100.f * kMapWorldScale);
    controller->h = Limits::FromMidPoint(centre.Y, 85.f * kMapWorldScale);
    GameEntity* e = Contexts::sharedInstance().game().CreateEntity();
    e->AddView(controller);
    e->AddBuilderObject(p.propertyId, Skinable(index));
    if (_entities.size() <= index) _entities.resize(index + 1, nullptr);
    _entities[index] = e;
    // The building and the flag over it take the tap: the flag is what a player aims at.
    auto* collider = body->AddComponent<BoxCollider2D>();
    const float top = FlagHeight(p) + 43.f;
    collider->size({200.f, top + 85.f});
    collider->offset({0.f, (top - 85.f) * 0.5f});
    body->AddComponent<BuildingLink>()->entity = e;
}

namespace {

/// Seconds after a building's click in which clicks on every building are ignored.
constexpr float kTapCooldown = 0.5f;
/// The game time until which building clicks are ignored, shared by every map scene of a run
/// and ended with the run (ForgetBuildingClickWait): a new run's time service may well sit where
/// the last one did, so it cannot tell the runs apart.
float& TapCooldownUntil() {
    static float until = 0.f;
    return until;
}

}  // namespace

void ForgetBuildingClickWait() { TapCooldownUntil() = 0.f; }

void MapView::Clicked(std::size_t index) {
    ITimeService* time = ServicesInstance::Time();
    const float now = time ? time->GetTime() : 0.f;
    float& until = TapCooldownUntil();
    // A game time far behind the cooldown is a new run's clock.
    if (until - now > kTapCooldown) until = 0.f;
    if (now <= until) return;
    until = now + kTapCooldown;
    if (BuildingFlag* flag = _views[index].flag) flag->Tapped();
    Punch(index);
    // A bonus level waiting on the skin on show (its reveal never came: the game ended between
    // the purchase and the build) is won by the tap on its play flag.
    if (WaitsForPlay(index)) {
        PlayBonusLevel(index);
        return;
    }
    if (const PriceForSkin* single = SingleUpgradeSkin(_properties[index])) {
        RequestSkin(Profile(), _properties[index].propertyId, single->skinId);
        return;
    }
    OpenSkinPanel(index);
}

std::vector<const TaskData*> MapView::ListedTasks() const {
    std::vector<const TaskData*> open;
    if (!_settings) return open;
    ProfileContext& profile = Profile();
    for (const TaskData& t : _settings->tasks()) {
        ProfileEntity* e = profile.GetEntityWithTask(t.id);
        if (!e || t.isHidden) continue;
        const bool here = e->hasUpgradeTrigger() ? IndexOf(e->upgradeTrigger().propertyId) >= 0 : e->hasDialogueTrigger();
        if (here) open.push_back(&t);
    }
    return open;
}

int MapView::IndexOf(const PropertyID& id) const {
    for (std::size_t i = 0; i < _properties.size(); ++i)
        if (_properties[i].propertyId == id) return static_cast<int>(i);
    return -1;
}

void MapView::OpenSkinPanel(std::size_t index) {
    if (!_skin || index >= _views.size()) return;
    if (_skin->gameObject()->activeSelf()) return;
    Highlight(index, true);
    auto props = std::make_shared<UISkinPanelProperties>();
    props->item = Skinable(index);
    Handle<MapView> self(this);
    props->onResult = [self, index](bool) {
        if (MapView* view = self.get()) view->Highlight(index, false);
    };
    ShowMapScreen(*_skin, props);
    Refresh();
}

void MapView::CloseSkinPanel() {
    if (_skin && _skin->gameObject()->activeSelf()) _skin->Close();
}

void MapView::FinishTaskClick(const TaskData& data) {
    ProfileEntity* task = Profile().GetEntityWithTask(data.id);
    if (!task) return;
    if (task->hasUpgradeTrigger()) {
        const int index = IndexOf(task->upgradeTrigger().propertyId);
        if (index < 0) {
            Log::Error("Map", "Couldn't find property skin with propertyId:" + task->upgradeTrigger().propertyId.ToString());
            return;
        }
        OpenSkinPanel(static_cast<std::size_t>(index));
        return;
    }
    if (!task->hasDialogueTrigger()) return;
    // A told task plays its dialogue and stays open: only a building's new skin finishes a task.
    ManageEntity* request = Contexts::sharedInstance().manage().CreateEntity();
    request->AddStartDialogueIntent(task->dialogueTrigger().dialogId);
}

SkinID MapView::WornSkin(std::size_t index) const {
    if (index >= _views.size()) return SkinID();
    if (_views[index].preview) return *_views[index].preview;
    return ShownSkin(Profile(), _properties[index].propertyId);
}

void MapView::Preview(std::size_t index, const SkinID& skin) {
    if (index >= _views.size()) return;
    _views[index].preview = skin;
    Refresh();
}

void MapView::SaveSkin(std::size_t index, const SkinID& skin) {
    if (index >= _views.size() || !skin.HasName()) return;
    const PropertyID& id = _properties[index].propertyId;
    if (RequestSkin(Profile(), id, skin)) ListenOnProperty(Profile().GetEntityWithPermProperty(id));
}

void MapView::Highlight(std::size_t index, bool on) {
    if (index >= _views.size()) return;
    if (!on) _views[index].preview.reset();
    Select(index, on);
}

void MapView::Select(std::size_t index, bool on) {
    if (index >= _views.size()) return;
    _views[index].selected = on;
    ApplyOutline(_views[index]);
    GameEntity* e = _entities[index];
    if (!e->isEnabled()) return;
    if (auto* view = e->hasView() ? dynamic_cast<BuildingController*>(e->view().value.get()) : nullptr)
        view->underPanel = on;
    if (on) e->ReplaceFocus(false);
    else if (e->hasFocus()) e->RemoveFocus();
}

void MapView::ShowTaskCount() {
    if (_bottom) _bottom->ShowTaskCount(static_cast<int>(ListedTasks().size()));
}

void MapView::Refresh() {
    if (!_bottom || !_notice) return;
    // Another language words the count anew.
    if (_bottom->LocaleChanged()) ShowTaskCount();
    ProfileContext& profile = Profile();
    _bottom->ShowStars(_starsAmount);
    const auto open = ListedTasks();
    _bottom->ShowBadge(static_cast<int>(open.size()));
    for (std::size_t i = 0; i < _views.size(); ++i) {
        const PropertyCache& p = _properties[i];
        const SkinID shown = ShownSkin(profile, p.propertyId);
        // While its panel is open the building wears the skin chosen there.
        MapBuilding& v = _views[i];
        const SkinID worn = v.preview ? *v.preview : shown;
        // The variant worn shows; the site stands while there is none.
        bool dressed = false;
        for (std::size_t k = 0; k < v.variants.size(); ++k) {
            const bool on = worn.HasName() && p.skinPrices[k].skinId == worn;
            v.variants[k]->SetActive(on);
            dressed = dressed || on;
        }
        v.site->SetActive(!dressed);
        // A skin tried on in the panel is outlined as the one it replaces was.
        if (v.selected) ApplyOutline(v);
        // The flag offers the cheapest skin still to buy; it waits while a new one is built.
        // A bonus level of the skin on show still to play asks for play instead.
        if (!v.pendingBuild && !v.effect && v.reveal >= 1.f) {
            if (WaitsForPlay(i)) {
                const PriceForSkin* onShow = ShownPrice(i);
                v.flag->ShowPlay(onShow->build.isFree() ? 0 : onShow->build.Amount());
            } else {
                const std::optional<int> price = CheapestToBuy(profile, p);
                v.flag->Show(price, price && _starsAmount >= *price);
            }
        }
    }
    if (_noticeFrames > 0) --_noticeFrames;
    // A skin panel opened meanwhile takes the place: the notice would cover its buttons.
    _notice->SetActive(_noticeFrames > 0 && !(_skin && _skin->gameObject()->activeSelf()));
}

}  // namespace qb
