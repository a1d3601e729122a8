#include "meta/scene/map_scene.h"

#include <algorithm>
#include <functional>
#include <set>
#include <vector>

#include "app/frame/root_controller.h"
#include "app/input/linked_view.h"
#include "app/input/view_interfaces.h"
#include "app/services/view_controller.h"
#include "app/language/language.h"
#include "core/base/log.h"
#include "core/time/time_service.h"
#include "model/types/analytics_service.h"
#include "model/types/tracker.h"
#include "meta/camera/camera_view.h"
#include "meta/data/builder_data.h"
#include "meta/panels/building_panel.h"
#include "meta/panels/play_button.h"
#include "meta/scene/building_flag.h"
#include "meta/scene/map_art.h"
#include "meta/scene/building_view.h"
#include "meta/scene/map_object_fx.h"
#include "meta/systems/map_systems.h"
#include "model/game/GameContext.h"
#include "model/game/GameEntity.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/manage/ManageMatcher.h"
#include "model/manage/services.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/profile/ProfileMatcher.h"
#include "model/root/Contexts.h"
#include "platform/engine/game_object.h"
#include "platform/engine/physics2d.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/art_kit.h"
#include "platform/engine/render/emoji_atlas.h"
#include "platform/engine/render/particle_system.h"
#include "platform/engine/scene.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/tween/tween.h"
#include "ui/effects/fx_settings.h"
#include "ui/goods/goods_counters.h"
#include "ui/effects/ripple_effect.h"
#include "ui/framework/ui_frame.h"
#include "ui/framework/ui_service.h"
#include "ui/triggers/trigger_queue.h"
#include "ui/widgets/blick_controller.h"

namespace qb {
namespace {

using namespace qb::engine;

/// Dark brown for text on the light panels.
constexpr unsigned kInk = 0x4A2E1C;

std::string Text(const std::string& key, const l10n::Args& args = {}) {
    return LocalizationService::Instance().Get("map", key, args);
}

RectTransform* MakeRect(Transform* parent, const std::string& name, Vector2 size, Vector2 position) {
    GameObject* go = GameObject::Create(name, parent);
    auto* rt = go->AddComponent<RectTransform>();
    rt->sizeDelta(size);
    rt->anchoredPosition(position);
    return rt;
}

Image* MakePanel(Transform* parent, const std::string& name, Vector2 size, Vector2 position, unsigned fill,
                 int radius = 24) {
    auto* image = MakeRect(parent, name, size, position)->gameObject()->AddComponent<Image>();
    image->sprite(ArtKit::RoundedPanel(radius, Color::FromHex(fill)));
    image->type(Image::Type::Sliced);
    return image;
}

engine::Text* MakeLabel(Transform* parent, const std::string& name, Vector2 size, Vector2 position, float fontSize) {
    auto* label = MakeRect(parent, name, size, position)->gameObject()->AddComponent<engine::Text>();
    label->fontSize(fontSize);
    label->alignment(TextAnchor::MiddleCenter);
    label->raycastTarget(false);
    return label;
}

Button* MakeButton(Transform* parent, const std::string& name, Vector2 size, Vector2 position, unsigned fill,
                   std::function<void()> onClick) {
    Image* image = MakePanel(parent, name, size, position, fill);
    auto* button = image->gameObject()->AddComponent<Button>();
    button->onClick().AddListener(std::move(onClick));
    return button;
}

/// An emoji picture that takes no taps.
Image* MakeIcon(Transform* parent, const std::string& name, const std::string& emoji, float size, Vector2 position) {
    auto* icon = MakeRect(parent, name, {size, size}, position)->gameObject()->AddComponent<Image>();
    icon->sprite(EmojiAtlas::Instance().Get(emoji));
    icon->preserveAspect(true);
    icon->raycastTarget(false);
    return icon;
}

/// A square button of the bottom panel: a rimmed plate, its picture and a caption under it.
Button* MakeIconButton(Transform* parent, const std::string& name, const std::string& emoji, const std::string& caption,
                       Vector2 position, unsigned fill, unsigned rim, std::function<void()> onClick) {
    Button* button = MakeButton(parent, name, {170.f, 170.f}, position, fill, std::move(onClick));
    button->GetComponent<Image>()->sprite(ArtKit::RoundedPanel(24, Color::FromHex(fill), Color::FromHex(rim), 6));
    MakeIcon(button->transform(), "Icon", emoji, 96.f, {0.f, 18.f});
    MakeLabel(button->transform(), "Label", {170.f, 44.f}, {0.f, -58.f}, 28.f)->text(caption);
    return button;
}

/// World units per canvas unit of the map: the whole 1080 x 1920 layout fills the screen at
/// the camera's widest zoom, 3.
constexpr float kWorldScale = 1.f / 320.f;
constexpr float kFullZoom = 3.f;

/// The map's behaviour: builds the view of the scene's buildings and keeps it in step with the profile.
class MapView final : public Behaviour,
                      public IAnyTaskListener,
                      public IAnyTaskRemovedListener,
                      public IProfileStarsListener,
                      public IPermUpgradeListener,
                      public IBuildingAnimationListener {
public:
    /// The player's stars: the bottom panel's count and the flags' "can buy".
    void OnStars(ProfileEntity*, int amount) override {
        _starsAmount = amount;
        Refresh();
    }
    /// A building's skin changed: a newly owned one is revealed and waits for its build.
    void OnPermUpgrade(ProfileEntity* entity, const SkinID& skinId, const std::optional<SkinSet>& boughtSkins) override {
        const int index = entity->hasPermProperty() ? IndexOf(entity->permProperty().id) : -1;
        if (index < 0) return;
        BuildingView& v = _views[static_cast<std::size_t>(index)];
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
    /// A skin newly owned is reported once; those owned when the scene opened are not.
    void ReportNewlyOwned(std::size_t index, const SkinID& shown) {
        const PropertyCache& p = _properties[index];
        BuildingView& v = _views[index];
        for (const PriceForSkin& skin : p.skinPrices) {
            if (!OwnsSkin(Profile(), p.propertyId, skin.skinId) || v.marked.count(skin.skinId.ToString())) continue;
            v.marked.insert(skin.skinId.ToString());
            IAnalyticsService* analytics = ServicesInstance::Analytics();
            if (ITracker* router = analytics ? analytics->Router() : nullptr)
                router->TrackUnlockBuilding(shown.ToString(), skin.build.Amount(), ITracker::BuildingUnlockResult::Unlocked);
        }
    }
    /// The purchase is over (its stars landed): the revealed skin is built.
    void OnBuildingAnimation(ProfileEntity* entity) override {
        if (entity->hasBuildingAnimationListener() &&
            Lists(entity->buildingAnimationListener().value, static_cast<IBuildingAnimationListener*>(this)))
            entity->RemoveBuildingAnimationListener(static_cast<IBuildingAnimationListener*>(this), true);
        if (entity->hasPermProperty()) StartBuild(entity->permProperty().id);
    }
    /// The tasks counter counts again when a task opens or finishes.
    void OnAnyTask(ProfileEntity*, const TaskID&) override { ShowTaskCount(); }
    void OnAnyTaskRemoved(ProfileEntity*) override { ShowTaskCount(); }
    void Setup(const std::string& sceneName, Transform* canvas) {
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
        if constexpr (kMiniGameInstantWin) {
            if (const int recorded = RecordOwnedBonusLevels(Profile(), _properties); recorded > 0) {
                Log::Info("Map", "bonus levels of owned skins recorded as played: " + std::to_string(recorded));
                // The next-level step recounts whether the map scene is completed.
                Contexts::sharedInstance().manage().CreateEntity()->isNextLevelIntent(true);
            }
        }
        Transform* buildings = MakeRect(world, "Buildings", {0.f, 0.f}, {0.f, 0.f});
        _views.resize(_properties.size());
        // Buildings further down the map stand in front of those behind them.
        std::vector<std::size_t> order(_properties.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(),
                         [this](std::size_t a, std::size_t b) { return _properties[a].y > _properties[b].y; });
        for (std::size_t i : order) {
            const PropertyCache& p = _properties[i];
            BuildingView& v = _views[i];
            // The glow under a building whose skins are on show.
            v.outline = MakeRect(buildings, p.propertyId.ToString() + "Outline", {250.f, 150.f}, {p.x, p.y - 40.f})
                            ->gameObject()->AddComponent<Image>();
            v.outline->sprite(ArtKit::Circle(128));
            v.outline->color(Color(1.f, 0.86f, 0.3f, 0.75f));
            v.outline->raycastTarget(false);
            v.outline->gameObject()->SetActive(false);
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
                const BuildingView& v = view->_views[i];
                // A new skin waiting for its build, or a bonus level to play, shows no price.
                if (v.pendingBuild || v.effect || v.reveal < 1.f || v.flag->playVariant()) return std::nullopt;
                return CheapestToBuy(Profile(), view->_properties[i]);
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
        BuildBottomPanel();
        BuildSkinPanel();
        BuildTasksPanel();
        // A refused skin says why on an opaque plate of its own just above the bottom panel: a
        // building's name under it is covered, never crossed by the text.
        Image* notice = MakePanel(canvas, "Notice", {860.f, 90.f}, {0.f, -600.f}, kInk, 30);
        notice->raycastTarget(false);
        _notice = notice->gameObject();
        engine::Text* noticeText = MakeLabel(notice->transform(), "Text", {820.f, 80.f}, {0.f, 0.f}, 36.f);
        noticeText->text(Text("map_not_enough_stars"));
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
    void OnDestroy() override {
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
    void Update() override {
        // A player loaded anew is listened to from now on.
        if (Profile().currentEntity() != _current) ListenOnCurrent();
        Refresh();
        StartBuilds();
    }

private:
    struct BuildingView {
        RectTransform* body = nullptr;
        /// The plot shown while no variant is; one object per variant, in data order.
        GameObject* site = nullptr;
        std::vector<GameObject*> variants;
        /// Shown while the building is selected (its skin panel open).
        Image* outline = nullptr;
        /// How far a new skin has come in: 0 transparent, 1 whole.
        float reveal = 1.f;
        /// What the building's record last told of (a purchase reveals a new skin).
        SkinID shown;
        std::size_t owned = 0;
        /// The skins counted as owned so far: a newly owned one is reported once.
        std::set<std::string> marked;
        /// A newly bought skin is revealed and waits for its build animation.
        bool pendingBuild = false;
        BuildingFlag* flag = nullptr;
        MapObjectIdleFx* idle = nullptr;
        MapObjectTapFx* tap = nullptr;
        /// The building effect holds the pictures' alpha from the purchase until the build ends.
        bool effect = false;
    };

    static ProfileContext& Profile() { return Contexts::sharedInstance().profile(); }
    template <class L, class List>
    static bool Lists(const List& list, L* listener) {
        return std::find(list.begin(), list.end(), listener) != list.end();
    }
    /// Hears the building's skin changes on its record.
    void ListenOnProperty(ProfileEntity* e) {
        if (!e) return;
        if (!e->hasPermUpgradeListener() || !Lists(e->permUpgradeListener().value, static_cast<IPermUpgradeListener*>(this)))
            e->AddPermUpgradeListener(static_cast<IPermUpgradeListener*>(this));
        const int index = IndexOf(e->permProperty().id);
        if (index < 0 || _views[static_cast<std::size_t>(index)].pendingBuild) return;
        BuildingView& v = _views[static_cast<std::size_t>(index)];
        v.shown = ShownSkin(Profile(), e->permProperty().id);
        v.owned = OwnedCount(Profile(), e->permProperty().id);
        // What is owned when the map comes up is not news.
        for (const PriceForSkin& skin : _properties[static_cast<std::size_t>(index)].skinPrices)
            if (OwnsSkin(Profile(), e->permProperty().id, skin.skinId)) v.marked.insert(skin.skinId.ToString());
    }
    void ListenOnCurrent() {
        StopListeningOnCurrent();
        _current = Profile().currentEntity();
        if (!_current) return;
        _current->AddProfileStarsListener(static_cast<IProfileStarsListener*>(this));
        _starsAmount = _current->hasStars() ? _current->stars().amount : 0;
    }
    void StopListeningOnCurrent() {
        ProfileEntity* e = _current;
        _current = nullptr;
        if (e && Profile().HasEntity(e) && e->isEnabled() && e->hasProfileStarsListener() &&
            Lists(e->profileStarsListener().value, static_cast<IProfileStarsListener*>(this)))
            e->RemoveProfileStarsListener(static_cast<IProfileStarsListener*>(this), true);
    }
    void StopListening() {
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
    /// The smallest star price among the priced skins not owned yet (the first on a tie).
    static std::optional<int> CheapestToBuy(ProfileContext& profile, const PropertyCache& p) {
        std::optional<int> cheapest;
        for (const PriceForSkin& skin : p.skinPrices) {
            if (skin.build.isFree() || OwnsSkin(profile, p.propertyId, skin.skinId)) continue;
            if (!cheapest || skin.build.Amount() < *cheapest) cheapest = skin.build.Amount();
        }
        return cheapest;
    }
    static std::size_t OwnedCount(ProfileContext& profile, const PropertyID& id) {
        ProfileEntity* e = profile.GetEntityWithPermProperty(id);
        return e && e->hasPermUpgrade() && e->permUpgrade().boughtSkins ? static_cast<std::size_t>(e->permUpgrade().boughtSkins->Count()) : 0;
    }

    /// The map itself lives in the world, under the camera; the panels stay on the screen canvas.
    Transform* BuildWorld(unsigned water) {
        GameObject* cameraObject = GameObject::Create("Main Camera");
        cameraObject->tag("MainCamera");
        cameraObject->transform()->position({0.f, 0.f, -10.f});
        auto* camera = cameraObject->AddComponent<Camera>();
        camera->orthographicSize(kFullZoom);
        // Beyond the land lies water.
        camera->backgroundColor(Color::FromHex(water));
        // Soft: the whole layout at the widest zoom; hard: a margin beyond it for the spring.
        CameraBounds2D soft;
        soft.size = Vec2(1080.f, 1920.f) * kWorldScale;
        soft.zoom = Limits(1.6f, kFullZoom);
        CameraBounds2D hard;
        hard.size = Vec2(1280.f, 2240.f) * kWorldScale;
        hard.zoom = Limits(1.3f, 3.4f);
        CameraComponent options;
        options.maxSpeed = 6.f;
        cameraObject->AddComponent<CameraViewBehaviour>()->Setup(soft, hard, options);

        GameObject* worldObject = GameObject::Create("MapWorld");
        auto* rect = worldObject->AddComponent<RectTransform>();
        rect->sizeDelta({1080.f, 1920.f});
        rect->localScale({kWorldScale, kWorldScale, 1.f});
        auto* worldCanvas = worldObject->AddComponent<Canvas>();
        worldCanvas->renderMode(RenderMode::WorldSpace);
        worldCanvas->worldCamera(camera);
        return worldObject->transform();
    }

    void MakeBuildingEntity(GameObject* body, const PropertyCache& p, std::size_t index) {
        auto controller = std::make_shared<BuildingController>();
        controller->object = body->transform();
        controller->onClick = [this, index] { Clicked(index); };
        controller->onTap = [this, index](bool down) {
            if (BuildingFlag* flag = _views[index].flag) flag->Press(down);
        };
        const Vec2 centre(p.x * kWorldScale, (p.y) * kWorldScale);
        controller->w = Limits::FromMidPoint(centre.X, 100.f * kWorldScale);
        controller->h = Limits::FromMidPoint(centre.Y, 85.f * kWorldScale);
        GameEntity* e = Contexts::sharedInstance().game().CreateEntity();
        e->AddView(controller);
        e->AddBuilderObject(p.propertyId, nullptr);
        if (_entities.size() <= index) _entities.resize(index + 1, nullptr);
        _entities[index] = e;
        // The building and the flag over it take the tap: the flag is what a player aims at.
        auto* collider = body->AddComponent<BoxCollider2D>();
        const float top = FlagHeight(p) + 43.f;
        collider->size({200.f, top + 85.f});
        collider->offset({0.f, (top - 85.f) * 0.5f});
        body->AddComponent<BuildingLink>()->entity = e;
    }

    /// A click on a building: ignored within the cooldown of the last one (on any building), else
    /// the flag chimes, the building hops and its skins open; a building with a single priced
    /// skin buys it at once instead.
    void Clicked(std::size_t index) {
        ITimeService* time = ServicesInstance::Time();
        const float now = time ? time->GetTime() : 0.f;
        float& until = TapCooldownUntil();
        // A game time far behind the cooldown is a new run's clock.
        if (until - now > kTapCooldown) until = 0.f;
        if (now <= until) return;
        until = now + kTapCooldown;
        if (BuildingFlag* flag = _views[index].flag) flag->Tapped();
        Punch(index);
        if (const PriceForSkin* single = SingleUpgradeSkin(_properties[index])) {
            RequestSkin(Profile(), _properties[index].propertyId, single->skinId);
            return;
        }
        OpenSkinPanel(index);
    }
    /// The only priced skin of the building; null with none or several.
    static const PriceForSkin* SingleUpgradeSkin(const PropertyCache& p) {
        const PriceForSkin* single = nullptr;
        for (const PriceForSkin& skin : p.skinPrices) {
            if (skin.build.isFree()) continue;
            if (single) return nullptr;
            single = &skin;
        }
        return single;
    }
    /// Seconds after a building's click in which clicks on every building are ignored.
    static constexpr float kTapCooldown = 0.5f;
    /// The game time until which building clicks are ignored, shared by every map scene.
    static float& TapCooldownUntil() {
        static float until = 0.f;
        return until;
    }

    /// Where a building's flag stands over its foot: clear above the tallest of its pictures.
    static float FlagHeight(const PropertyCache& p) {
        float top = 95.f;
        for (const PriceForSkin& skin : p.skinPrices)
            for (const ArtLayer& a : skin.art) top = std::max(top, a.y + a.h * 0.5f);
        return top + 20.f;
    }

    static bool WindowOpen() {
        IUIService* ui = ServicesInstance::UI();
        IUIFrame* frame = ui ? ui->ui() : nullptr;
        return frame && frame->CurrentWindow().has_value();
    }

    void BuildBottomPanel() {
        Image* plank = MakePanel(_canvas, "BottomPanel", {1000.f, 220.f}, {0.f, -780.f}, 0x5E3B24, 40);
        plank->sprite(ArtKit::RoundedPanel(40, Color::FromHex(0x5E3B24), Color::FromHex(0x3B2414), 8));
        Transform* panel = plank->transform();
        // The stars the player holds: a counter, the star and its number.
        Image* counter = MakePanel(panel, "StarsCounter", {230.f, 110.f}, {-365.f, 0.f}, 0x3B2414, 40);
        counter->raycastTarget(false);
        MakeIcon(counter->transform(), "Icon", "⭐", 84.f, {-62.f, 2.f});
        _stars = MakeLabel(panel, "Stars", {130.f, 80.f}, {-325.f, 0.f}, 48.f);
        // The tasks: a clipboard with the open tasks' badge on its corner.
        Button* tasks = MakeIconButton(panel, "TasksButton", "📋", Text("map_tasks_title"), {-145.f, 0.f}, 0xF2A541, 0xB8742A,
                                       [this] { OpenTasks(); });
        Image* badge = MakeRect(tasks->transform(), "Badge", {70.f, 70.f}, {66.f, 66.f})->gameObject()->AddComponent<Image>();
        badge->sprite(ArtKit::Circle(96, Color::white()));
        badge->color(Color::FromHex(0xD8342C));
        badge->raycastTarget(false);
        _tasksBadge = badge->gameObject();
        _tasksLabel = MakeLabel(badge->transform(), "Count", {70.f, 70.f}, {0.f, 0.f}, 40.f);
        Button* settings = MakeIconButton(panel, "SettingsButton", "⚙️", Text("map_settings"), {45.f, 0.f}, 0x7A8CA8, 0x4E5C74, [] {
            IUIService* ui = ServicesInstance::UI();
            if (!ui) return;
            // A second press while the popup is the current window opens nothing more.
            if (IUIFrame* frame = ui->ui(); frame && frame->CurrentWindow() == std::optional<std::string>("PauseMetaPopup"))
                return;
            ui->ShowScreen("PauseMetaPopup");
        });
        (void)settings;
        Button* play = MakeButton(panel, "Play", {290.f, 170.f}, {320.f, 0.f}, 0x3FA34D, {});
        play->GetComponent<Image>()->sprite(ArtKit::RoundedPanel(24, Color::FromHex(0x3FA34D), Color::FromHex(0x256B2F), 6));
        auto* playButton = play->gameObject()->AddComponent<PlayButtonBehaviour>();
        playButton->press = [this] { PressPlay(); };
        Handle<PlayButtonBehaviour> playHandle(playButton);
        play->onClick().AddListener([playHandle] {
            if (playHandle) playHandle->Press();
        });
        MakeIcon(play->transform(), "Icon", "▶️", 70.f, {-88.f, 0.f});
        MakeLabel(play->transform(), "PlayLabel", {190.f, 80.f}, {40.f, 0.f}, 52.f)->text(LocalizationService::Instance().Get("ui", "play"));
        // A shine crosses the play button every few seconds to draw the eye to it.
        play->GetComponent<Image>()->material(Material::Create("Shine"));
        auto* shine = play->gameObject()->AddComponent<BlickController>();
        shine->Duration = 0.6f;
        shine->Pause = 2.4f;
        shine->Rotate = 0.35f;
        shine->Width = 0.2f;
        shine->Glow = 0.6f;
        shine->Ambient = true;
        shine->Delay(1.f);
    }

    /// While the start a press began waits on its windows (the start popup, more lives) it holds
    /// no intent: a press slipping in as such a window comes in would start it again and open
    /// the window anew. Once every window has gone the start has ended or was called off.
    void PressPlay() {
        if (_startPressed && WindowOpen()) {
            Log::Info("Map", "play pressed while its start waits on a window: not taken");
            return;
        }
        if (ManageContextExtensionStart()) _startPressed = true;
    }
    static bool ManageContextExtensionStart() {
        ManageContext& manage = Contexts::sharedInstance().manage();
        // A second press while the start is pending does nothing.
        if (manage.isLevelStartIntent()) return false;
        // Nor does a press that slips in as the trigger queue opens one of its windows: the
        // start's popups would meet the rest of the queue's popups. The player presses again
        // once they are done.
        if (WindowOpen() && manage.GetGroup(ManageMatcher::UITriggerQueue()).count() > 0) {
            Log::Info("Map", "play pressed while the trigger queue shows its windows: not taken");
            return false;
        }
        manage.isLevelStartIntent(true);
        return true;
    }

    void BuildSkinPanel() {
        _skinPanel = MakePanel(_canvas, "SkinPanel", {900.f, 520.f}, {0.f, -380.f}, 0xF3E7C9, 40)->gameObject();
        _skinTitle = MakeLabel(_skinPanel->transform(), "Title", {800.f, 70.f}, {0.f, 200.f}, 44.f);
        _skinTitle->color(Color::FromHex(kInk));
        for (int k = 0; k < 3; ++k) {
            const Vector2 at(-280.f + 280.f * static_cast<float>(k), 0.f);
            // The chosen plate glows behind its frame.
            Image* glow = MakePanel(_skinPanel->transform(), "Glow" + std::to_string(k), {264.f, 284.f}, at, 0xFFD54A, 30);
            glow->raycastTarget(false);
            glow->gameObject()->SetActive(false);
            Button* b = MakeButton(_skinPanel->transform(), "Skin" + std::to_string(k), {240.f, 260.f}, at, 0xFFFFFF,
                                   [this, k] { ChooseSkin(k); });
            SkinButton s;
            s.glow = glow;
            s.image = b->GetComponent<Image>();
            s.label = MakeLabel(b->transform(), "Price", {240.f, 60.f}, {0.f, -100.f}, 32.f);
            s.label->color(Color::FromHex(kInk));
            _skinButtons.push_back(s);
        }
        Button* close = MakeButton(_skinPanel->transform(), "Close", {260.f, 90.f}, {-150.f, -200.f}, 0xB98A5E,
                                   [this] { CloseSkinPanel(); });
        MakeLabel(close->transform(), "Label", {260.f, 70.f}, {0.f, 0.f}, 34.f)->text(Text("map_close"));
        Button* apply = MakeButton(_skinPanel->transform(), "Apply", {260.f, 90.f}, {150.f, -200.f}, 0x3FA34D,
                                   [this] { ApplySkin(); });
        MakeLabel(apply->transform(), "Label", {260.f, 70.f}, {0.f, 0.f}, 34.f)->text(Text("map_apply"));
        _skinPanel->SetActive(false);
    }

    void BuildTasksPanel() {
        _tasksPanel = MakePanel(_canvas, "TasksPanel", {900.f, 900.f}, {0.f, 0.f}, 0xF3E7C9, 40)->gameObject();
        _tasksTitle = MakeLabel(_tasksPanel->transform(), "Title", {800.f, 80.f}, {0.f, 380.f}, 48.f);
        _tasksTitle->text(Text("map_tasks_title"));
        _tasksTitle->color(Color::FromHex(kInk));
        Button* close = MakeButton(_tasksPanel->transform(), "Close", {260.f, 90.f}, {0.f, -380.f}, 0xB98A5E,
                                   [this] { _tasksPanel->SetActive(false); });
        MakeLabel(close->transform(), "Label", {260.f, 70.f}, {0.f, 0.f}, 34.f)->text(Text("map_close"));
        _tasksClose = static_cast<RectTransform*>(close->transform());
        _tasksPanel->SetActive(false);
    }
    /// One plate per open task: the panel grows with them up to the screen's height, and past
    /// that the plates close up.
    void LayOutTasks(std::size_t count) {
        while (_taskRows.size() < count) {
            const int row = static_cast<int>(_taskRows.size());
            TaskRow r;
            r.root = MakePanel(_tasksPanel->transform(), "Task" + std::to_string(row), {840.f, 110.f}, {0.f, 0.f}, 0xFFF6E0)
                         ->gameObject();
            r.icon = MakeIcon(r.root->transform(), "Icon", "📋", 76.f, {-365.f, 0.f});
            r.text = MakeLabel(r.root->transform(), "Text", {440.f, 90.f}, {-100.f, 0.f}, 32.f);
            r.text->color(Color::FromHex(kInk));
            r.reward = MakeLabel(r.root->transform(), "Reward", {140.f, 60.f}, {170.f, 0.f}, 30.f);
            r.reward->color(Color::FromHex(kInk));
            Button* go = MakeButton(r.root->transform(), "Go", {150.f, 90.f}, {330.f, 0.f}, 0x3FA34D, [this, row] { GoToTask(row); });
            MakeLabel(go->transform(), "Label", {150.f, 70.f}, {0.f, 0.f}, 34.f)->text(Text("map_task_go"));
            _taskRows.push_back(r);
        }
        const float n = static_cast<float>(std::max<std::size_t>(count, 1));
        const float height = std::clamp(340.f + 130.f * n, 900.f, 1560.f);
        const float spacing = std::min(130.f, (height - 340.f) / n);
        static_cast<RectTransform*>(_tasksPanel->transform())->sizeDelta({900.f, height});
        static_cast<RectTransform*>(_tasksTitle->transform())->anchoredPosition({0.f, height * 0.5f - 70.f});
        _tasksClose->anchoredPosition({0.f, -height * 0.5f + 70.f});
        for (std::size_t row = 0; row < _taskRows.size(); ++row) {
            auto* rt = static_cast<RectTransform*>(_taskRows[row].root->transform());
            rt->anchoredPosition({0.f, height * 0.5f - 170.f - spacing * (static_cast<float>(row) + 0.5f)});
            rt->sizeDelta({840.f, spacing - 20.f});
            _taskRows[row].root->SetActive(row < count);
        }
    }

    /// The open, listed tasks whose building stands in this scene, and those told by a dialogue,
    /// in data order.
    std::vector<const TaskData*> ListedTasks() const {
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
    int IndexOf(const PropertyID& id) const {
        for (std::size_t i = 0; i < _properties.size(); ++i)
            if (_properties[i].propertyId == id) return static_cast<int>(i);
        return -1;
    }

    void OpenTasks() {
        CloseSkinPanel();
        _tasksPanel->SetActive(true);
        Refresh();
    }
    void GoToTask(int row) {
        const auto open = ListedTasks();
        if (row >= static_cast<int>(open.size())) return;
        ProfileEntity* task = Profile().GetEntityWithTask(open[static_cast<std::size_t>(row)]->id);
        if (!task) return;
        _tasksPanel->SetActive(false);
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
    void OpenSkinPanel(std::size_t index) {
        Select(false);
        _preview.reset();
        _shownBuilding = index;
        _tasksPanel->SetActive(false);
        _skinPanel->SetActive(true);
        Select(true);
        Refresh();
    }
    void CloseSkinPanel() {
        Select(false);
        _skinPanel->SetActive(false);
        _preview.reset();
    }
    /// The building whose skins are shown is outlined and the camera frames it while its panel is open.
    void Select(bool on) {
        if (_shownBuilding >= _views.size()) return;
        _views[_shownBuilding].outline->gameObject()->SetActive(on);
        GameEntity* e = _entities[_shownBuilding];
        if (!e->isEnabled()) return;
        if (auto* view = e->hasView() ? dynamic_cast<BuildingController*>(e->view().value.get()) : nullptr)
            view->underPanel = on;
        if (on) e->ReplaceFocus(false);
        else if (e->hasFocus()) e->RemoveFocus();
    }

    // ---- a new skin is built

    void StartBuilds() {
        if (!_built || _built->empty()) return;
        std::vector<ProfileEntity*> built;
        _built->GetCollectedEntities(built);
        _built->ClearCollectedEntities();
        // Mostly heard already; but a flag set and cleared in one clean-up (the spend's
        // completion at the end of a frame in which no counter took its flight) tells nobody.
        for (ProfileEntity* e : built)
            if (e->isEnabled() && e->hasPermProperty()) StartBuild(e->permProperty().id);
    }
    void StartBuild(const PropertyID& id) {
        const int index = IndexOf(id);
        // Only a skin revealed by its purchase is built; a refused one changed nothing.
        if (index < 0 || !_views[static_cast<std::size_t>(index)].pendingBuild) return;
        _views[static_cast<std::size_t>(index)].pendingBuild = false;
        Build(static_cast<std::size_t>(index));
    }
    /// The camera frames the building and waits with the UI; the new skin fades in and pops;
    /// then the bonus step.
    void Build(std::size_t index) {
        HoldLock();
        ++_building;
        GameEntity* e = _entities[index];
        if (e->isEnabled()) e->ReplaceFocus(false);
        BuildingView& v = _views[index];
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
    void Colorize(std::size_t index) {
        Handle<MapView> self(this);
        GameObject* body = Worn(index);
        // The purchase ripples the screen from just below its middle, where the camera holds the building.
        if (RippleEffect* ripple = RippleEffect::OnMainCamera()) ripple->AppendRipple(0.5f, 0.4f);
        BuildingEffectSO::Shared().RunEffect(body, [self, index] {
            if (auto* view = self.get()) view->Built(index);
        });
    }
    /// A tapped building gives a little bounce.
    void Punch(std::size_t index) {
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
    /// The bonus step: focus and locks go, the camera zooms out to the middle of its range and
    /// the game hears of the building.
    void Built(std::size_t index) {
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
    /// The picture the building shows: its variant on show, else its site.
    GameObject* Worn(std::size_t index) const {
        const BuildingView& v = _views[index];
        for (GameObject* variant : v.variants)
            if (variant->activeSelf()) return variant;
        return v.site;
    }
    const PriceForSkin* ShownPrice(std::size_t index) const {
        const SkinID shown = ShownSkin(Profile(), _properties[index].propertyId);
        return shown.HasName() ? _properties[index].Find(shown) : nullptr;
    }
    static void RaiseNextLevel(const MiniGameArgsType& minigame) {
        ManageEntity* next = Contexts::sharedInstance().manage().CreateEntity();
        next->isNextLevelIntent(true);
        next->AddLevelPack(minigame.levelPackName());
        next->AddLevel(minigame.levelIndex(Profile()));
    }
    void HoldLock() {
        if (_lock && _lock->isEnabled()) return;
        _lock = Contexts::sharedInstance().manage().CreateEntity();
        _lock->isLockRequestCamera(true);
        _lock->isLockRequestUI(true);
    }
    void ReleaseLock() {
        if (_lock && _lock->isEnabled()) _lock->Destroy();
        _lock = nullptr;
    }
    /// A plate shows its skin on the building, nothing more: the choice is the player's to apply.
    void ChooseSkin(int k) {
        if (_shownBuilding >= _properties.size()) return;
        const PropertyCache& p = _properties[_shownBuilding];
        if (k >= static_cast<int>(p.skinPrices.size())) return;
        _preview = p.skinPrices[static_cast<std::size_t>(k)].skinId;
        Refresh();
    }
    /// The skin on show is kept: switched to when owned, bought when not (a refusal shows the old one again).
    void ApplySkin() {
        if (_shownBuilding >= _properties.size()) return;
        const PropertyCache& p = _properties[_shownBuilding];
        const SkinID chosen = _preview ? *_preview : ShownSkin(Profile(), p.propertyId);
        CloseSkinPanel();
        if (chosen.HasName() && RequestSkin(Profile(), p.propertyId, chosen))
            ListenOnProperty(Profile().GetEntityWithPermProperty(p.propertyId));
    }

    void ShowTaskCount() {
        _tasksLocale = LocalizationService::Instance().selectedLocale();
        if (_tasksLabel) _tasksLabel->text(Text("map_tasks", {static_cast<int>(ListedTasks().size())}));
    }
    void Refresh() {
        // Another language words the count anew.
        if (LocalizationService::Instance().selectedLocale() != _tasksLocale) ShowTaskCount();
        ProfileContext& profile = Profile();
        _stars->text(std::to_string(_starsAmount));
        const auto open = ListedTasks();
        // The badge: nothing when no task is open, "!" from ten on, else how many.
        const int count = static_cast<int>(open.size());
        _tasksLabel->text(count <= 0 ? std::string() : count >= 10 ? std::string("!") : std::to_string(count));
        _tasksBadge->SetActive(count > 0);
        for (std::size_t i = 0; i < _views.size(); ++i) {
            const PropertyCache& p = _properties[i];
            const SkinID shown = ShownSkin(profile, p.propertyId);
            // While its panel is open the building wears the skin chosen there.
            const bool previewing = _preview && _skinPanel->activeSelf() && i == _shownBuilding;
            const SkinID worn = previewing ? *_preview : shown;
            BuildingView& v = _views[i];
            // The variant worn shows; the site stands while there is none.
            bool dressed = false;
            for (std::size_t k = 0; k < v.variants.size(); ++k) {
                const bool on = worn.HasName() && p.skinPrices[k].skinId == worn;
                v.variants[k]->SetActive(on);
                dressed = dressed || on;
            }
            v.site->SetActive(!dressed);
            // The flag offers the cheapest skin still to buy; it waits while a new one is built.
            // A bonus level of the skin on show still to play asks for play instead.
            if (!v.pendingBuild && !v.effect && v.reveal >= 1.f) {
                const PriceForSkin* onShow = ShownPrice(i);
                if (onShow && !onShow->minigame.IsClassic() && !onShow->minigame.IsAlreadyPlayed(profile)) {
                    v.flag->ShowPlay(onShow->build.isFree() ? 0 : onShow->build.Amount());
                } else {
                    const std::optional<int> price = CheapestToBuy(profile, p);
                    v.flag->Show(price, price && _starsAmount >= *price);
                }
            }
        }
        if (_skinPanel->activeSelf() && _shownBuilding < _properties.size()) {
            const PropertyCache& p = _properties[_shownBuilding];
            _skinTitle->text(Text("map_building_" + p.propertyId.ToString()));
            const SkinID shown = ShownSkin(profile, p.propertyId);
            for (std::size_t k = 0; k < _skinButtons.size(); ++k) {
                SkinButton& b = _skinButtons[k];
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
                if (skin.skinId == shown) b.label->text(Text("map_skin_shown"));
                else if (OwnsSkin(profile, p.propertyId, skin.skinId)) b.label->text(Text("map_skin_owned"));
                else b.label->text(skin.build.Amount() == 1 ? Text("map_skin_price_one") : Text("map_skin_price", {skin.build.Amount()}));
            }
        }
        if (_tasksPanel->activeSelf()) {
            LayOutTasks(open.size());
            for (std::size_t row = 0; row < open.size(); ++row) {
                const TaskData& task = *open[row];
                _taskRows[row].text->text(Text(task.description));
                _taskRows[row].icon->sprite(EmojiAtlas::Instance().Get(task.icon.empty() ? "📋" : task.icon));
                _taskRows[row].reward->text(task.reward.isFree() ? std::string()
                                                                : GoodsGlyph(task.reward.Type()) + " " +
                                                                      std::to_string(task.reward.Amount()));
            }
        }
        if (_noticeFrames > 0) --_noticeFrames;
        // A skin panel opened meanwhile takes the place: the notice would cover its buttons.
        _notice->SetActive(_noticeFrames > 0 && !_skinPanel->activeSelf());
    }

    struct SkinButton {
        Image* glow = nullptr;
        Image* image = nullptr;
        GameObject* picture = nullptr;
        engine::Text* label = nullptr;
    };
    struct TaskRow {
        GameObject* root = nullptr;
        Image* icon = nullptr;
        engine::Text* text = nullptr;
        engine::Text* reward = nullptr;
    };

    std::string _sceneName;
    Transform* _canvas = nullptr;
    std::shared_ptr<MetaBuilderSettings> _settings;
    std::vector<PropertyCache> _properties;
    std::vector<BuildingView> _views;
    std::vector<GameEntity*> _entities;
    engine::Text* _stars = nullptr;
    engine::Text* _tasksLabel = nullptr;
    GameObject* _tasksBadge = nullptr;
    GameObject* _notice = nullptr;
    int _noticeFrames = 0;
    bool _startPressed = false;
    GameObject* _skinPanel = nullptr;
    engine::Text* _skinTitle = nullptr;
    std::vector<SkinButton> _skinButtons;
    std::optional<SkinID> _preview;
    std::size_t _shownBuilding = 0;
    GameObject* _tasksPanel = nullptr;
    std::vector<TaskRow> _taskRows;
    engine::Text* _tasksTitle = nullptr;
    RectTransform* _tasksClose = nullptr;
    Event<const PropertyID&>::Token _refusedToken = 0;
    std::unique_ptr<ecs::Collector<ProfileEntity>> _built;
    ManageEntity* _lock = nullptr;
    ProfileEntity* _taskListener = nullptr;
    /// The current entity the map listens on, and the stars it was last told of.
    ProfileEntity* _current = nullptr;
    int _starsAmount = 0;
    const void* _tasksLocale = nullptr;
    int _building = 0;
};

}  // namespace

Event<const PropertyID&>& BuildingBuilt() {
    static Event<const PropertyID&> event;
    return event;
}

void BuildMapScene(Scene& scene) {
    GameObject::Create("BuilderController")->AddComponent<BuilderControllerBehaviour>();
    GameObject* events = GameObject::Create("EventSystem");
    events->AddComponent<EventSystem>();
    events->AddComponent<StandaloneInputModule>();
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    // Laid out for 1080 x 1920 and scaled to fit whole, as the UI root is: a landscape window
    // would otherwise scale it by its width and push the panels off the bottom.
    canvas->AddComponent<CanvasScaler>()->screenMatchMode(CanvasScaler::ScreenMatchMode::Expand);
    canvas->AddComponent<GraphicRaycaster>();
    canvas->AddComponent<MapView>()->Setup(scene.name(), canvas->transform());
}

}  // namespace qb
