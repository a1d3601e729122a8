/*
 * Assembles the game from its parts before the frame starts. Install runs the steps in a fixed
 * order: it makes the shared resources, then registers settings readers, service makers, system
 * makers and scenes, and hands over to the frame's own setup last. The resources live in one
 * static slot, and other modules hold raw pointers into them. Reset therefore withdraws those
 * pointers before it frees the resources. The small classes at the top adapt settings, streaks and
 * pause events to the interfaces the other modules expect.
 */
#include "game/game.h"

#include <filesystem>
#include <string_view>

#include "app/application/application_service.h"
#include "app/frame/game_setup.h"
#include "app/input/input_systems.h"
#include "meta/dialogues/dialogue_systems.h"
#include "meta/dialogues/dialogue_window.h"
#include "meta/popups/meta_popups.h"
#include "meta/triggers/show_meta_scene_completed.h"
#include "meta/tutorial/tutorial_pointer.h"
#include "ui/framework/ui_settings.h"
#include "app/language/language.h"
#include "app/persistence/save_systems.h"
#include "game/save_records.h"
#include "app/services/services.h"
#include "app/settings/global_settings.h"
#include "app/settings/settings_assets.h"
#include "app/systems/playtime_system.h"
#include "app/systems/system_slots.h"
#include "core/args/command_line_utils.h"
#include "core/base/errors.h"
#include "core/base/log.h"
#include "core_game/flow/before_level_feature.h"
#include "core_game/flow/level_flow_systems.h"
#include "core_game/popups/daily_bonus_popup.h"
#include "core_game/popups/level_win_minigame.h"
#include "core_game/popups/wheel_of_fortune_popup.h"
#include "economy/goods/goods_settings.h"
#include "economy/goods/profile_context_extension.h"
#include "economy/goods/settings_loader.h"
#include "economy/hearts/hearts_systems.h"
#include "economy/rewards/reward_systems.h"
#include "economy/spend/spend_systems.h"
#include "economy/streaks/win_streak.h"
#include "events/competition/competition_icons.h"
#include "events/competition/competition_install.h"
#include "events/battlepass/battle_pass_screen.h"
#include "events/battlepass/battle_pass_systems.h"
#include "features/feature_registry.h"
#include "game/game_flow.h"
#include "game/level_bridge.h"
#include "levels/balance/avg_streak_system.h"
#include "levels/balance/profile_streaks.h"
#include "levels/spawner/level_spawner.h"
#include "model/liveops/level_stats.h"
#include "monetization/ads/interstitial_ads.h"
#include "monetization/ads/no_interstitials.h"
#include "monetization/offers/offer_hotbar.h"
#include "monetization/offers/offer_popup_action.h"
#include "monetization/piggy/piggy_wiring.h"
#include "meta/data/builder_data.h"
#include "meta/scene/map_scene.h"
#include "meta/scene/map_view.h"
#include "game/wheel_after_building.h"
#include "meta/systems/map_systems.h"
#include "model/liveops/LiveopsEntity.h"
#include "model/liveops/liveops_rules.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/manage/services.h"
#include "model/root/Contexts.h"
#include "platform/engine/assets.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "tools/bot/bot_play_systems.h"
#include "ui/framework/small_screens.h"
#include "ui/framework/ui_frame.h"
#include "ui/framework/ui_service.h"
#include "ui/framework/view_service.h"
#include "ui/goods/open_present.h"
#include "ui/triggers/trigger_rules.h"
#include "ui/triggers/ui_systems.h"
#if defined(QB_CHEATS) && QB_CHEATS
#include "cheats/cheats_entry.h"
#endif

namespace qb {
namespace {

constexpr const char* kTag = "Game";
/// How "Global Settings" names the profile settings asset (relative to assets/settings/).
constexpr const char* kProfileSettingsSection = "economy/profile_settings.json";

// The slot starts empty, is filled by MakeResources and emptied by Reset. A function-local static
// is made at first use, so it does not depend on the initialization order of other files.
std::unique_ptr<GameResources>& ResourcesSlot() {
    static std::unique_ptr<GameResources> resources;
    return resources;
}

/// The level values of the economy read from the core settings.
class CoreLevelEconomySettings final : public ILevelEconomySettings {
public:
    // Keeps a reference and copies nothing, so the settings must outlive this object.
    // MakeResources passes the ones stored in the resource slot, and Reset drops the economy
    // settings before freeing them.
    explicit CoreLevelEconomySettings(const IDevoVarizSettings& settings) : _settings(settings) {}
    int minLevelForStarsAndDiamondsReward() const override { return _settings.minLevelForStarsAndDiamondsReward(); }
    int winStreakStartLevel() const override { return _settings.winStreakStartLevel(); }
    int winStreakForGift() const override { return _settings.winStreakForGift(); }

private:
    const IDevoVarizSettings& _settings;
};

/// The global settings' "ProfileSettings" section is the economy's profile settings asset: one
/// file, read once by its own loader.
class GlobalProfileSettingsOf final : public IGlobalProfileSettings {
public:
    // Shares ownership of the loaded profile settings. The getters dereference the pointer
    // unchecked, so it must not be null.
    explicit GlobalProfileSettingsOf(std::shared_ptr<const IProfileSettings> s) : _s(std::move(s)) {}
    int startStars() const override { return _s->startStars(); }
    int startCoins() const override { return _s->startCoins(); }
    int startDiamonds() const override { return _s->startDiamonds(); }
    int startHearts() const override { return _s->startHearts(); }
    int maxHearts() const override { return _s->maxHearts(); }

private:
    std::shared_ptr<const IProfileSettings> _s;
};

/// A system that hears the application's pause (the hearts and immortality timers re-arm on
/// resume); the subscription ends with the system.
template <class TSystem>
class PauseAware final : public Feature {
public:
    // The raw pointer is taken before ownership moves into the feature, and the pause callback
    // uses it afterwards. Without an application service the system still runs, but it hears no
    // pause.
    PauseAware(Contexts& contexts, const Services& services) {
        auto system = std::make_unique<TSystem>(contexts);
        TSystem* raw = system.get();
        Add(std::move(system));
        if (services.Application) {
            _event = &services.Application->pause();
            _token = _event->Subscribe([raw](bool paused) { raw->OnApplicationPause(paused); });
        }
    }
    // This body runs before the base class destroys the system, so the callback is gone while its
    // pointer is still valid. The event belongs to the application service, which must outlive
    // this object.
    ~PauseAware() override {
        if (_event) _event->Unsubscribe(_token);
    }

private:
    // Stays null when there was no application service to subscribe to; the destructor then has
    // nothing to undo.
    Event<bool>* _event = nullptr;
    Event<bool>::Token _token = 0;
};

/// The after-win step "LevelCelebrationPopup": takes while the core scene is up and hands on
/// when the panel has gone.
class ShowLevelWinPopup final : public UITriggerActionHandler {
public:
    bool HandleAction(ManageEntity*, std::function<void()> onNext) override {
        // The continuation becomes the panel's close callback, so the chain goes on when the panel
        // closes rather than when this call returns.
        return ShowCoreLevelWinPopup(std::move(onNext));
    }
};

/// The current profile's streaks, read from the shared contexts at each query.
class SharedProfileStreaks final : public ILevelStreaks {
public:
    // The wrapper is made anew for each query and nothing is stored, so a change of the current
    // profile shows at the next call.
    int AvgStreakCount() const override { return ProfileStreaks(Contexts::sharedInstance().profile()).AvgStreakCount(); }
    int WinStreakCount() const override { return ProfileStreaks(Contexts::sharedInstance().profile()).WinStreakCount(); }
    int LooseStreakCount() const override { return ProfileStreaks(Contexts::sharedInstance().profile()).LooseStreakCount(); }
};

// Shortcut for systems built from the contexts alone. Systems that also need the host, the
// settings or a service are installed with their own lambda.
template <class TSystem>
void Slot(SystemSlot slot) {
    SystemSlots::Install(slot, [](Contexts& c, const Services&) -> std::unique_ptr<ecs::ISystem> {
        return std::make_unique<TSystem>(c);
    });
}

// Copies the values once, so the level tuning works on a snapshot. AvgStreakSystem differs: it
// reads autoSaw2FromLevel through the settings pointer.
LevelTuningSettings TuningOf(const IDevoVarizSettings& s) {
    LevelTuningSettings t;
    t.diffAddColorAbsoluteValue = s.diffAddColorAbsoluteValue();
    t.diffAddColorFromLevel = s.diffAddColorFromLevel();
    t.autoSaw = s.autoSaw();
    t.autoSawFromLevel = s.autoSawFromLevel();
    t.autoSawLevelFrequency = s.autoSawLevelFrequency();
    t.autoSaw2 = s.autoSaw2();
    t.autoSaw2FromLevel = s.autoSaw2FromLevel();
    t.autoSaw3 = s.autoSaw3();
    t.autoSaw3FromLevel = s.autoSaw3FromLevel();
    t.autoSaw3Pattern = s.autoSaw3Pattern();
    t.autoSaw4 = s.autoSaw4();
    return t;
}

}  // namespace

// Throws before MakeResources and again after Reset; HasResources is the test that does not throw.
// The reference is good until the slot is reset or refilled.
GameResources& Game::Resources() {
    if (!ResourcesSlot()) throw InvalidOperationException("The game's resources are not made yet");
    return *ResourcesSlot();
}

bool Game::HasResources() { return ResourcesSlot() != nullptr; }

// Builds the whole set in a local object first and moves it into the slot near the end. If a step
// throws before that, the slot keeps what it had.
GameResources& Game::MakeResources() {
    auto r = std::make_unique<GameResources>();
    r->packs = LoadGamePacks();
    r->settings = DevoVarizSettingsSO::LoadDefault();
    r->host = std::make_unique<GameLevelFlowHost>(Contexts::sharedInstance());
    RegisterSpecialTileAlgorithms();  // their settings assets are read with the tiles definition
    r->tiles = LoadTilesDefinition(TilesDefinitionSO::DefaultPath());
    // Passed as a raw pointer; the resources keep ownership, and Reset clears it before the tiles
    // go.
    ZRCoreOptions::TilesConfig(r->tiles.get());
    r->tuningEnvironment.settings = TuningOf(r->settings);
    r->tuningEnvironment.remote = &r->tuning;
    // The tuning environment holds just a pointer to this object, so it must outlive the call.
    // Being static and without state, it can serve one set of resources after another.
    static SharedProfileStreaks streaks;
    r->tuningEnvironment.streaks = &streaks;
    LevelSpawner::TuningEnvironment(&r->tuningEnvironment);
    // Moving the unique_ptr does not move the object it owns, so the addresses handed out above
    // stay valid.
    ResourcesSlot() = std::move(r);
    // Reads the settings through the slot because the local pointer is empty after the move.
    EconomySettings::SetLevel(std::make_shared<CoreLevelEconomySettings>(ResourcesSlot()->settings));
    return *ResourcesSlot();
}

// The order matters: the tuning environment, the tile configuration and the level economy settings
// all point into the resources, so they are withdrawn before the slot is reset. The callbacks and
// current settings that Install set up in other modules are cleared as well.
void Game::Reset() {
    LevelSpawner::TuningEnvironment(nullptr);
    ZRCoreOptions::TilesConfig(nullptr);
    EconomySettings::Reset();
    ProfileContextExtension::SetOpenScreen({});
    ui::Strings(nullptr);
    MetaBuilderSettings::Current(nullptr);
    AnalyticsHelpers::SetBuildingFinder({});
    ResourcesSlot().reset();
    ResetCompetitions();
    ForgetLevelWinDeal();
    ForgetBuildingClickWait();
}

void Game::InstallEconomySettings(const std::string& assetRoot) {
    // The economy names its files from the folder above the assets ("assets/settings/...").
    auto under = [&assetRoot](std::string_view name) {
        // Strips the leading folder because the asset root already stands for it. With the root
        // "/data/assets", the name "assets/settings/a.json" becomes
        // "/data/assets/settings/a.json"; a name without the prefix is joined unchanged.
        constexpr std::string_view prefix = "assets/";
        if (name.substr(0, prefix.size()) == prefix) name.remove_prefix(prefix.size());
        return (std::filesystem::path(assetRoot) / name).string();
    };
    std::shared_ptr<const IProfileSettings> profile = LoadProfileSettings(under(kProfileSettingsAsset));
    EconomySettings::SetProfile(profile);
    // The section serves as a check alone: a value that is not the expected file name gives a
    // warning, and the settings loaded above are returned either way. The economy and the global
    // settings thus share one profile object.
    GlobalSettingsSO::RegisterFeature<IGlobalProfileSettings>("ProfileSettings", [profile](const nlohmann::json& section) {
        if (!section.is_string() || section.get<std::string>() != kProfileSettingsSection)
            Log::Warning(kTag, std::string("\"ProfileSettings\" should name ") + kProfileSettingsSection + "; its values come from there");
        return std::make_shared<GlobalProfileSettingsOf>(profile);
    });
    EconomySettings::SetGoodsBalans(LoadGoodsBalansSettings(under(kGoodsBalansSettingsAsset)));
    // The UI service is looked up at each call, so this can be set before the service exists.
    // Until then a request to open a screen is logged and dropped.
    ProfileContextExtension::SetOpenScreen([](const std::string& screenId) {
        if (IUIService* ui = ServicesInstance::UI()) ui->ShowScreen(screenId);
        else Log::Warning(kTag, "no UI to open " + screenId);
    });
}

void Game::InstallUI() {
    ServiceFactories& factories = ServiceFactories::Instance();
    factories.UI = [](Contexts& c) -> std::unique_ptr<Service> { return std::make_unique<EngineUIService>(c); };
    factories.View = [](Contexts& c) -> std::unique_ptr<Service> { return std::make_unique<EngineViewService>(c); };
    // "UI Settings" names this class; the UI framework reads its own settings file.
    SettingsAssets::RegisterClass("UISettingsSO", [](const nlohmann::json&) -> std::shared_ptr<IServiceSettings> {
        return UISettingsSO::Load();
    });
    // Hands the UI a pointer to the localization service; Reset takes it back by passing null.
    ui::Strings(&LocalizationService::Instance());
}

// Stores a maker for each system slot, to be run later with the contexts and services. The
// dialogue, tutorial and meta popup screens are the exception: they are registered at once.
void Game::InstallSystems() {
    // The makers below capture raw pointers to the host and the settings, so the resources must
    // exist first, and Resources throws otherwise. After a Reset these makers must not run until
    // this method has installed new ones.
    GameResources& r = Resources();
    GameLevelFlowHost* host = r.host.get();
    const IDevoVarizSettings* settings = &r.settings;

    // Manage feature.
    SystemSlots::Install(SystemSlot::BeforeLevelFeature, [host, settings](Contexts& c, const Services&) -> std::unique_ptr<ecs::ISystem> {
        return std::make_unique<BeforeLevelFeature>(c, *host, settings);
    });
    SystemSlots::Install(SystemSlot::NextLevelSystem, [host](Contexts& c, const Services&) -> std::unique_ptr<ecs::ISystem> {
        return std::make_unique<NextLevelSystem>(c, *host);
    });
    SystemSlots::Install(SystemSlot::UITriggerFeature, [](Contexts& c, const Services&) -> std::unique_ptr<ecs::ISystem> {
        // The plugins give the trigger feature its game-specific steps. Some are finished
        // handlers; others are functions that make a handler for a given offer, placement or
        // present source.
        UITriggerPlugins plugins;
        plugins.ShowLevelWinPopup = std::make_shared<ShowLevelWinPopup>();
        plugins.ShowPiggyBankInCore = MakeShowPiggyBankInCore(c);
        plugins.ShowCompetition = MakeShowCompetition();
        plugins.ShowShortCompetition = MakeShowShortCompetition();
        plugins.ShowBattlePass = std::make_shared<ShowBattlePass>(&c);
        plugins.ShowDailyBonus = std::make_shared<ShowDailyBonus>(&c);
        plugins.ShowMetaSceneCompleted = std::make_shared<ShowMetaSceneCompleted>(&c);
        plugins.ShowOfferPopup = [contexts = &c](const OfferID& offer, const std::string& screen) -> UITriggerHandlerPtr {
            return std::make_shared<ShowOfferPopup>(contexts, offer, screen);
        };
        // Searches for the core scene's profile bridge when it is called. Without a bridge or a
        // field it returns false and no intent is written.
        plugins.NextLevelIntent = [] { return RaiseNextLevelIntent(); };
        plugins.ShowInterstitial = [](const std::string& placement) -> UITriggerHandlerPtr {
            return std::make_shared<ShowInterstitial>(placement);
        };
        plugins.ShowNoInterstitialsOffer = std::make_shared<ShowNoInterstitialsOffer>(&c);
        plugins.ShowPresentDialog = [contexts = &c](const std::string& source, std::function<std::vector<PresentGoods>()> goods) {
            return std::make_shared<ShowPresentDialog>(contexts, source, std::move(goods));
        };
        plugins.TutorialPointer = TutorialPointerSystem::Instantiate(c);
        return std::make_unique<UITriggerFeature>(c, std::move(plugins));
    });
    Slot<FxCleanupSystem>(SystemSlot::FxCleanupSystem);

    // Profile systems.
    SystemSlots::Install(SystemSlot::LevelAbortRecoverySystem, [host](Contexts& c, const Services&) -> std::unique_ptr<ecs::ISystem> {
        return std::make_unique<LevelAbortRecoverySystem>(c, *host);
    });
    Slot<LevelLostSystem>(SystemSlot::LevelLostSystem);
    SystemSlots::Install(SystemSlot::TaskProcessingFeature, [](Contexts& c, const Services&) -> std::unique_ptr<ecs::ISystem> {
        // A built building opens the wheel of fortune once its animation is over.
        auto f = std::make_unique<Feature>();
        // A slot takes a single system, so the two are wrapped in one feature, with task
        // processing added ahead of the wheel.
        f->Add(std::make_unique<TaskProcessingFeature>(c));
        f->Add(std::make_unique<WheelAfterBuiltSystem>(c));
        return f;
    });
    Slot<InputSystems>(SystemSlot::InputSystems);
    Slot<DialogStartSystem>(SystemSlot::DialogStartSystem);
    RegisterDialogueScreens(ScreenFactoryRegistry::Default());
    RegisterTutorialScreens(ScreenFactoryRegistry::Default());
    RegisterMetaPopupScreens(ScreenFactoryRegistry::Default());
    // Needs the services for the pause event, which the plain Slot helper does not pass on.
    SystemSlots::Install(SystemSlot::HeartsRegenerateSystem, [](Contexts& c, const Services& s) -> std::unique_ptr<ecs::ISystem> {
        return std::make_unique<PauseAware<HeartsRegenerateSystem>>(c, s);
    });
    Slot<WinStreakSystem>(SystemSlot::WinStreakSystem);
    Slot<RewardSystem>(SystemSlot::RewardSystem);
    SystemSlots::Install(SystemSlot::ImmortalitySystem, [](Contexts& c, const Services& s) -> std::unique_ptr<ecs::ISystem> {
        return std::make_unique<PauseAware<ImmortalitySystem>>(c, s);
    });
    Slot<SpendSystem>(SystemSlot::SpendSystem);
    Slot<RewardFxSystem>(SystemSlot::RewardFxSystem);
    Slot<SpendFxSystem>(SystemSlot::SpendFxSystem);
    Slot<UIPreloadSystem>(SystemSlot::UIPreloadSystem);
    // The level history: the last ten results for the auto-saws, and the clean-up of the
    // statistics of levels far behind the player.
    SystemSlots::Install(SystemSlot::AvgStreakSystem, [settings](Contexts& c, const Services&) -> std::unique_ptr<ecs::ISystem> {
        // The threshold is passed as a function, so the system can ask the settings for it instead
        // of keeping a copy.
        return std::make_unique<AvgStreakSystem>(c, [settings] { return settings->autoSaw2FromLevel(); });
    });
    SystemSlots::Install(SystemSlot::CleanupPolicySystem, [](Contexts& c, const Services&) -> std::unique_ptr<ecs::ISystem> {
        ProfileContext* profile = &c.profile();
        // The policy gets a function because the current profile and its level can change after
        // the system is made. With no current profile, or one without a level, the answer is 0.
        auto policy = std::make_shared<CleanupLevelUsagesPolicy>([profile] {
            ProfileEntity* current = profile->currentEntity();
            return current && current->hasPermLevel() ? current->permLevel().value : 0;
        });
        return std::make_unique<CleanupPolicySystem<LiveopsEntity>>(c, policy);
    });
    SystemSlots::Install(SystemSlot::PlaytimeSystem, [](Contexts& c, const Services& s) -> std::unique_ptr<ecs::ISystem> {
        return std::make_unique<PlaytimeSystem>(c, s.Application);
    });

    SystemSlots::Install(SystemSlot::BuilderSystems, [](Contexts& c, const Services&) -> std::unique_ptr<ecs::ISystem> {
        return std::make_unique<BuilderSystems>(c);
    });
    // The core scene's set.
    SystemSlots::Install(SystemSlot::DevoVarizSystems, [host, settings](Contexts& c, const Services&) -> std::unique_ptr<ecs::ISystem> {
        Contexts* contexts = &c;
        // The host is passed twice because it fills two roles for this set. The last argument adds
        // the reward, contest and robot systems to the feature it is given, in the order written.
        return std::make_unique<DevoVarizSystems>(c, *host, *host, settings, [contexts](Feature& feature) {
            // Stars and the borrowed heart, the season's key, then the contest's score, which
            // reads the win before the advance destroys it.
            feature.Add(std::make_unique<LevelWinRewardSystem>(*contexts));
            feature.Add(std::make_unique<LevelWinBattlePassRewardSystem>(*contexts));
            AddCompetitionCoreSystems(feature, *contexts);
            // The robot-play command's runs; the resident group delivers their results.
            feature.Add(std::make_unique<bot::CoreRobotFeature>(*contexts, false));
        });
    });
}

void Game::RegisterCoreScene(engine::Engine& engine) {
    engine::SceneManager& scenes = engine.scenes();
    // The check keeps a repeated install on the same engine from registering the scene twice.
    if (!scenes.HasScene(GameSetup::kCoreScene)) scenes.RegisterScene(GameSetup::kCoreScene, BuildCoreScene);
}

// Reads the map data through the global settings, gives its scene list to the frame, and registers
// a builder for each map scene. If that yields no scenes, a small built-in map takes its place, so
// the code after it can rely on current settings being there.
void Game::InstallMap(engine::Engine& engine) {
    // The map data replaces the frame's plain scene list; it is read with the global settings.
    GlobalSettingsSO::RegisterFeature<IBuilderSettings>("BuilderSettings", [](const nlohmann::json& section) {
        // The parsed settings are also published as the current ones, which is where the rest of
        // this method and the building finder read them.
        auto settings = MetaBuilderSettings::FromSection(section);
        MetaBuilderSettings::Current(settings);
        return std::static_pointer_cast<IBuilderSettings>(settings);
    });
    // Clears what an earlier install may have left, so that settings found below cannot be old
    // ones.
    MetaBuilderSettings::Current(nullptr);
    // A failed load or an asset of another type gives null here, and the lines below treat that
    // like a missing section.
    auto global = std::dynamic_pointer_cast<GlobalSettingsSO>(SettingsAssets::Load("Global Settings"));
    IBuilderSettings* builder = global ? global->Get<IBuilderSettings>("BuilderSettings") : nullptr;
    if (!builder) Log::Error(kTag, "the global settings name no map data; the map has no buildings");
    // The frame's scene list comes from the same read (the map data is the start's largest file).
    GameSetup::UseMapScenes(builder ? builder->buildingsData().scenesList : std::vector<std::string>{});
    auto settings = MetaBuilderSettings::Current();
    // Covers two cases: no settings were published, or they were read but hold no scenes.
    if (!settings || settings->scenes().empty()) {
        // One empty map scene keeps the game playable without its map data.
        settings = MetaBuilderSettings::FromJson(nlohmann::json{{"scenes", {{{"name", "Builder-Map_01"}}}}}, "fallback");
        MetaBuilderSettings::Current(settings);
    }
    engine::SceneManager& scenes = engine.scenes();
    // Scenes already known to the engine are skipped, so their first builder stays in place.
    for (const std::string& name : settings->buildingsData().scenesList)
        if (!scenes.HasScene(name)) scenes.RegisterScene(name, [](engine::Scene& scene) {
            // Runs when the scene is built, not now, so each map scene gets its own competition
            // buttons and offer hotbar.
            BuildMapScene(scene);
            AddCompetitionButtons();
            AddOfferHotbar();
        });
    // A won bonus level is reported with the building whose skin it pays for.
    AnalyticsHelpers::SetBuildingFinder([](const std::string& pack, int level, std::string& propertyId, int& starPrice) {
        auto map = MetaBuilderSettings::Current();
        ProfileContext& profile = Contexts::sharedInstance().profile();
        if (!map || !profile.hasCurrentMetaScene()) return false;
        const std::string scene = profile.currentMetaScene().sceneName;
        const PriceForSkin* price = map->FindPriceForSkin(scene, profile, pack, level);
        if (!price) return false;
        // The price found does not tell which building it belongs to, so the buildings are
        // searched for the one that holds this very object. Comparing addresses rather than values
        // keeps two buildings with equal prices apart, but it needs both lookups to refer to the
        // same stored data.
        for (const PropertyCache& property : *map->getPropertiesCache(scene))
            for (const PriceForSkin& p : property.skinPrices)
                if (&p == price) {
                    propertyId = property.propertyId.ToString();
                    // Just prices in stars are reported: a price of 3 stars gives 3, while one of
                    // 500 coins gives 0.
                    starPrice = price->build.priceType() == WithGoodsItem::GoodsItemType::StarsComponent ? price->build.Amount() : 0;
                    return true;
                }
        return false;
    });
}

// The order of the steps carries dependencies. InstallSystems needs the resources, and InstallMap
// loads the global settings, so the sections registered by the economy, ads and battle pass steps
// must be in place before it.
void Game::Install(engine::Engine& engine, const std::vector<std::string>& launchArguments) {
    CommandLineUtils::Setup(launchArguments, engine.dataPath());
    static bool algorithmsRegistered = false;
    if (!algorithmsRegistered) {
        RegisterSpecialTileAlgorithms();
        algorithmsRegistered = true;
    }
    RegisterSaveRecords();
    // Persistence asks for the open window through this function at the time it needs it. A
    // missing UI service or frame counts as no window, so it may be called before the UI is up.
    InstallPersistence([]() -> std::optional<std::string> {
        IUIService* ui = ServicesInstance::UI();
        IUIFrame* frame = ui != nullptr ? ui->ui() : nullptr;
        return frame != nullptr ? frame->CurrentWindow() : std::nullopt;
    });
    // Comes before the economy and system steps, which build on the resources or add to the
    // economy settings begun here.
    MakeResources();
    InstallEconomySettings(engine.assets().root());
    InstallUI();
    InstallAnalytics(engine.dataPath());
    InstallAds();
    InstallBattlePass(engine.assets().root());
    InstallStore(engine.dataPath());
    InstallPiggy();
    InstallOfferChain();
    InstallSystems();
    InstallCompetitions(engine.assets().root());
    RegisterCoreScene(engine);
    // The global settings read with the map data bind the music to the clips registered by then.
    GameSetup::RegisterSounds(engine);
    InstallMap(engine);
#if defined(QB_CHEATS) && QB_CHEATS
    InstallCheats(engine);
#endif
    // Runs last so that the frame's setup finds the service makers, system slots, settings readers
    // and scenes already registered.
    GameSetup::Install(engine, launchArguments);
}

}  // namespace qb
