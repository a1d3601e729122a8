// Field side of the game: no data-model header may be included here (see level_bridge.h).
#include "game/core_scene.h"

#include "core/base/log.h"
#include "core_game/scene/devovariz_scene.h"
#include "core_game/screen/profile_bridge.h"
#include "core_game/settings/devovariz_settings.h"
#include "game/level_bridge.h"
#include "levels/packs/level_pack.h"
#include "monetization/shop/core_mini_shop.h"
#include "platform/engine/game_object.h"

namespace qb {
namespace {

// Builds the core scene's content for a requested level and links the running field back to the
// profile. The packs are loaded and the level index is settled first, then the scene is built
// around a driver, and a "Profile" object receives that driver. The free functions at the end find
// these objects in the scene at call time, so they also work, by returning false, when no core
// scene is up.
constexpr const char* kTag = "Game";

}  // namespace

int ProfileBehaviour::debugCurrentLevel() const {
    return ProfileBridge(_driver ? _driver->contexts() : nullptr).debugCurrentLevel();
}

void ProfileBehaviour::debugCurrentLevel(int value) {
    ProfileBridge(_driver ? _driver->contexts() : nullptr).debugCurrentLevel(value);
}

int ProfileBehaviour::DiamondsAmount() const {
    return ProfileBridge(_driver ? _driver->contexts() : nullptr).DiamondsAmount();
}

// The driver is a raw pointer to another scene object that may be destroyed first. Asking IsAlive
// before the dereference makes a dead driver give null, just like a missing one.
Field* ProfileBehaviour::field() const {
    return _driver && engine::Object::IsAlive(_driver) ? _driver->field() : nullptr;
}

bool ProfileBehaviour::NextLevelIntent() {
    Field* f = field();
    if (!f) return false;
    ReportNextLevel(f->LevelsPackName(), f->LevelIndex());
    return true;
}

// A read error is caught and logged, so a broken file ends like a missing one: the caller gets
// null and must check it.
std::shared_ptr<const ILevelPacks> LoadGamePacks() {
    std::shared_ptr<const ILevelPacks> packs;
    try {
        packs = LevelPacksSO::LoadDefault();
    } catch (const std::exception& e) {
        Log::Error(kTag, std::string("the level packs cannot be read (") + e.what() + ")");
    }
    if (!packs) Log::Error(kTag, "no level packs: the core scene stays empty");
    return packs;
}

int MaxLevelOf(const ILevelPacks& packs, const IDevoVarizSettings& settings) {
    return DevoVarizOptionsSO(&packs, settings.DefaultPackName()).maxLevel();
}

// A level-design request keeps its index, and so does one whose pack is not found. Otherwise an
// empty pack name is taken as the default pack, and the off-limits rule may replace the index.
int ResolveLevelIndex(const ILevelPacks& packs, const IDevoVarizSettings& settings, const CoreLevelRequest& request,
                      const ILevelTuningSource* remote) {
    if (request.levelDesign) return request.levelIndex;
    const std::string name = request.pack.empty() ? settings.DefaultPackName() : request.pack;
    const ILevelsPack* pack = packs.GetByName(name);
    if (!pack) return request.levelIndex;
    return IfOffLimits_ChooseRandIndex(*pack, request.levelIndex, request.globalLevelOrder, remote);
}

void BuildCoreContent(const ILevelPacks& packs, const IDevoVarizSettings& settings, const CoreLevelRequest& request,
                      Contexts* contexts, ILevelFlowHost* host, IUIFrame* uiFrame) {
    DevoVarizSceneOptions options;
    options.packs = &packs;
    options.settings = &settings;
    // The default pack has one form here, the empty name, even when the request spells it out; the
    // log line then names a pack just when it is another one.
    options.packName = request.pack == settings.DefaultPackName() ? std::string() : request.pack;
    options.levelIndex = request.levelIndex;
    options.contexts = contexts;
    options.host = host;
    options.uiFrame = uiFrame;
    Log::Info(kTag, "core scene: level " + std::to_string(request.levelIndex) +
                        (options.packName.empty() ? std::string() : " of " + options.packName));
    DevoVarizBehaviour* driver = BuildDevoVarizScene(options);
    engine::GameObject::Create("Profile")->AddComponent<ProfileBehaviour>()->Setup(
        driver, request.miniGame ? ProfileBehaviour::GameModeType::MiniGame : ProfileBehaviour::GameModeType::Classic);
    // The power-up bundle's sign sells for diamonds, so it needs the player's goods.
    if (driver && contexts && !request.miniGame) AddCoreMiniShop(driver, MiniShopSettings::LoadDefault());
}

// Without a driver or its flow the callback is dropped uncalled, so on false the caller must go on
// by itself.
bool ShowCoreLevelWinPopup(std::function<void()> onClosed) {
    auto* driver = engine::GameObject::FindObjectOfType<DevoVarizBehaviour>();
    return driver && driver->flow() && driver->flow()->ShowLevelWinPopup(std::move(onClosed));
}

bool RaiseNextLevelIntent() {
    auto* bridge = engine::GameObject::FindObjectOfType<ProfileBehaviour>();
    return bridge && bridge->NextLevelIntent();
}

}  // namespace qb
