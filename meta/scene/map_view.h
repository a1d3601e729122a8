#pragma once
// The map's behaviour: builds the view of the scene's buildings and keeps it in step with the
// profile. It owns the world (camera, land, buildings and their flags) and the panels on the
// screen canvas, and keeps the frame's order:
//   the bottom panel "BottomPanel" (stars, tasks badge, settings, play)  UIBottomPanelController (meta/panels/bottom_panel.*)
//   the skin panel "SkinPanel" (a building's skins, preview, apply)     UISkinPanelController (meta/panels/skin_panel.*)
//   the tasks popup "TasksPopup" (open tasks, go to one)                UITasksPopupController (meta/panels/tasks_panel.*)
//   a building as the skin panel sees it                                 ISkinableObject (meta/scene/skinable_object.h)
//   one building (body, site, variants, flag, effects)                  MapBuilding (meta/scene/map_building.*)
//   a new skin's build animation and the bonus step                     MapView's build part (meta/scene/map_build.cpp)
// The three screens live on the map's canvas and are registered with the UI frame by their ids
// while the scene is up (meta/panels/map_screens.*).
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/base/event.h"
#include "core/ids/ids.h"
#include "foundation/ecs/collector.h"
#include "meta/data/builder_data.h"
#include "meta/scene/map_building.h"
#include "model/profile/ProfileComponents.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace qb::engine {
class GameObject;
class Transform;
}  // namespace qb::engine

namespace qb {

class GameEntity;
class ManageEntity;
class ISkinableObject;
class UIBottomPanelController;
class UISkinPanelController;
class UITasksPopupController;
class ProfileContext;
class ProfileEntity;

/// World units per canvas unit of the map: the whole 1080 x 1920 layout fills the screen at
/// the camera's widest zoom, 3.
inline constexpr float kMapWorldScale = 1.f / 320.f;
inline constexpr float kMapFullZoom = 3.f;

/// Ends the wait after a building's click, which every map scene of a run shares: the next run
/// in the process takes its first click at once.
void ForgetBuildingClickWait();

class MapView final : public engine::Behaviour,
                      public IAnyTaskListener,
                      public IAnyTaskRemovedListener,
                      public IProfileStarsListener,
                      public IPermUpgradeListener,
                      public IBuildingAnimationListener {
public:
    MapView();
    ~MapView() override;

    /// The player's stars: the bottom panel's count and the flags' "can buy".
    void OnStars(ProfileEntity*, int amount) override;
    /// A building's skin changed: a newly owned one is revealed and waits for its build.
    void OnPermUpgrade(ProfileEntity* entity, const SkinID& skinId, const std::optional<SkinSet>& boughtSkins) override;
    /// The purchase is over (its stars landed): the revealed skin is built.
    void OnBuildingAnimation(ProfileEntity* entity) override;
    /// The tasks counter counts again when a task opens or finishes.
    void OnAnyTask(ProfileEntity*, const TaskID&) override { ShowTaskCount(); }
    void OnAnyTaskRemoved(ProfileEntity*) override { ShowTaskCount(); }

    void Setup(const std::string& sceneName, engine::Transform* canvas);
    void OnDestroy() override;
    void Update() override;

    // ---- what the panels read and ask of the map

    static ProfileContext& Profile();
    const std::vector<PropertyCache>& properties() const { return _properties; }
    int IndexOf(const PropertyID& id) const;
    /// The open, listed tasks whose building stands in this scene, and those told by a dialogue,
    /// in data order.
    std::vector<const TaskData*> ListedTasks() const;
    /// Opens the skins of the building at `index`, highlighted while they are up; nothing while
    /// the skin panel is open.
    void OpenSkinPanel(std::size_t index);
    void CloseSkinPanel();
    /// A task's Go: its building's skins, or its dialogue.
    void FinishTaskClick(const TaskData& task);
    /// The building at `index` as the skin panel sees it.
    std::shared_ptr<ISkinableObject> Skinable(std::size_t index) const;

    // ---- a building as the skin panel sees it

    /// The skin the building wears: its preview, else the skin on show.
    SkinID WornSkin(std::size_t index) const;
    /// Dresses the building in the skin at once, without animation.
    void Preview(std::size_t index, const SkinID& skin);
    /// Switches to the skin when owned, buys it when not.
    void SaveSkin(std::size_t index, const SkinID& skin);
    /// Outlines the building and has the camera frame it above the panel; off drops its preview.
    void Highlight(std::size_t index, bool on);
    /// Hears the building's skin changes on its record.
    void ListenOnProperty(ProfileEntity* e);
    /// Every view of the map in step with the profile.
    void Refresh();

private:
    template <class L, class List>
    static bool Lists(const List& list, L* listener);
    /// A skin newly owned is reported once; those owned when the scene opened are not.
    void ReportNewlyOwned(std::size_t index, const SkinID& shown);
    void ListenOnCurrent();
    void StopListeningOnCurrent();
    void StopListening();
    /// The map itself lives in the world, under the camera; the panels stay on the screen canvas.
    engine::Transform* BuildWorld(unsigned water);
    void MakeBuildingEntity(engine::GameObject* body, const PropertyCache& p, std::size_t index);
    /// A click on a building: ignored within the cooldown of the last one (on any building), else
    /// the flag chimes, the building hops and its skins open; a building with a single priced
    /// skin buys it at once instead.
    void Clicked(std::size_t index);
    /// The skin on show has a bonus level still to play, and no build is under way.
    bool WaitsForPlay(std::size_t index) const;
    /// The play flag's tap: the bonus level counts as won, the flag goes and comes back with
    /// what is left to buy, and the next-level step recounts whether the scene is completed.
    void PlayBonusLevel(std::size_t index);
    /// The building whose skins are shown is outlined and the camera frames it while its panel is open.
    void Select(std::size_t index, bool on);
    void ShowTaskCount();

    // ---- a new skin is built (meta/scene/map_build.cpp)

    void StartBuilds();
    void StartBuild(const PropertyID& id);
    /// The camera frames the building and waits with the UI; the new skin fades in and pops;
    /// then the bonus step.
    void Build(std::size_t index);
    void Colorize(std::size_t index);
    /// A tapped building gives a little bounce.
    void Punch(std::size_t index);
    /// The bonus step: focus and locks go, the camera zooms out to the middle of its range and
    /// the game hears of the building.
    void Built(std::size_t index);
    /// The picture the building shows: its variant on show, else its site.
    engine::GameObject* Worn(std::size_t index) const;
    const PriceForSkin* ShownPrice(std::size_t index) const;
    static void RaiseNextLevel(const MiniGameArgsType& minigame);
    void HoldLock();
    void ReleaseLock();

    std::string _sceneName;
    engine::Transform* _canvas = nullptr;
    std::shared_ptr<MetaBuilderSettings> _settings;
    std::vector<PropertyCache> _properties;
    std::vector<MapBuilding> _views;
    std::vector<GameEntity*> _entities;
    std::vector<std::shared_ptr<ISkinableObject>> _skinables;
    engine::Handle<UIBottomPanelController> _bottom;
    engine::Handle<UISkinPanelController> _skin;
    engine::Handle<UITasksPopupController> _tasks;
    engine::GameObject* _notice = nullptr;
    int _noticeFrames = 0;
    Event<const PropertyID&>::Token _refusedToken = 0;
    std::unique_ptr<ecs::Collector<ProfileEntity>> _built;
    ManageEntity* _lock = nullptr;
    ProfileEntity* _taskListener = nullptr;
    /// The current entity the map listens on, and the stars it was last told of.
    ProfileEntity* _current = nullptr;
    int _starsAmount = 0;
    int _building = 0;
};

}  // namespace qb
