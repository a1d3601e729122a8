/*
 * Prepares a running engine for the game and builds its scenes from code. Install fills the string
 * tables, clips, UI factory, system slot and scene registry, then loads the preloader, whose
 * controller creates the root. The map's button raises the level-start intent, a reactive system
 * turns that into a switch to the core scene, and the core scene's button raises the level and
 * returns to the map. The scenes meet only in the contexts and the application service.
 */
#include "app/frame/game_setup.h"

#include <cmath>
#include <optional>

#include "app/application/application_service.h"
#include "app/application/splash_panel.h"
#include "app/frame/root_controller.h"
#include "app/language/language.h"
#include "app/services/basic_services.h"
#include "app/services/services.h"
#include "app/settings/global_settings.h"
#include "app/systems/profile_systems.h"
#include "app/settings/settings_assets.h"
#include "app/systems/system_slots.h"
#include "core/args/command_line_utils.h"
#include "core/base/log.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageMatcher.h"
#include "model/manage/services.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "foundation/ecs/reactive_system.h"
#include "platform/engine/assets.h"
#include "platform/engine/audio.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/sdk/main_thread.h"
#include "platform/tween/tween.h"

namespace qb {
namespace {

using namespace qb::engine;

// Looks a key up in the "ui" table. In this unnamed namespace the plain name Text means this
// function, so the label component has to be written engine::Text.
std::string Text(const std::string& key, const l10n::Args& args = {}) {
    return LocalizationService::Instance().Get("ui", key, args);
}

/// Shows the current level on the map stand-in.
class LevelLabel : public Behaviour {
public:
    // Polls the profile each frame, so the label follows the level without a subscription; no
    // current entity or no level shows as 0.
    void Update() override {
        auto* label = GetComponent<engine::Text>();
        if (!label) return;
        ProfileEntity* current = Contexts::sharedInstance().profile().currentEntity();
        int level = current && current->hasPermLevel() ? current->permLevel().value : 0;
        label->text(Text("level", {level}));
    }
};

// Creates the event objects along with the canvas, so a scene builder calls it once and hangs its
// widgets on the returned transform.
Transform* MakeCanvas() {
    GameObject* events = GameObject::Create("EventSystem");
    events->AddComponent<EventSystem>();
    events->AddComponent<StandaloneInputModule>();
    GameObject* go = GameObject::Create("Canvas");
    go->AddComponent<RectTransform>();
    go->AddComponent<Canvas>();
    go->AddComponent<CanvasScaler>();
    go->AddComponent<GraphicRaycaster>();
    return go->transform();
}

engine::Text* MakeLabel(Transform* parent, const std::string& name, const std::string& text, Vector2 position) {
    GameObject* go = GameObject::Create(name, parent);
    auto* rt = go->AddComponent<RectTransform>();
    rt->sizeDelta({400.f, 80.f});
    rt->anchoredPosition(position);
    auto* label = go->AddComponent<engine::Text>();
    label->text(text);
    label->fontSize(40.f);
    label->alignment(TextAnchor::MiddleCenter);
    return label;
}

Button* MakeButton(Transform* parent, const std::string& name, const std::string& text, Vector2 position,
                   std::function<void()> onClick) {
    GameObject* go = GameObject::Create(name, parent);
    auto* rt = go->AddComponent<RectTransform>();
    rt->sizeDelta({300.f, 100.f});
    rt->anchoredPosition(position);
    go->AddComponent<Image>()->color(Color(0.25f, 0.55f, 0.85f));
    auto* button = go->AddComponent<Button>();
    button->onClick().AddListener(std::move(onClick));
    // The caption is a child of the button at offset zero, so it moves with the button; its object
    // takes the button's name, as in PlayLabel.
    MakeLabel(go->transform(), name + "Label", text, {0.f, 0.f});
    return button;
}

void BuildPreloader(Scene&) {
    GameObject::Create("PreloaderController")->AddComponent<PreloaderControllerBehaviour>();
    MakeLabel(MakeCanvas(), "Loading", Text("loading"), {0.f, 0.f});
}

void BuildMap(Scene&) {
    GameObject::Create("BuilderController")->AddComponent<BuilderControllerBehaviour>();
    Transform* canvas = MakeCanvas();
    MakeLabel(canvas, "Level", Text("level", {0}), {0.f, 120.f})->gameObject()->AddComponent<LevelLabel>();
    // The button only raises the intent; the system in the before-level slot decides what follows.
    MakeButton(canvas, "Play", Text("play"), {0.f, -60.f}, [] { Contexts::sharedInstance().manage().isLevelStartIntent(true); });
}

void BuildCore(Scene&) {
    GameObject::Create("DevoVarizController")->AddComponent<DevoVarizControllerBehaviour>();
    Transform* canvas = MakeCanvas();
    MakeLabel(canvas, "Title", GameSetup::kCoreScene, {0.f, 120.f});
    // Until the board exists: a won level moves the player on and back to the map.
    MakeButton(canvas, "Win", Text("win"), {0.f, -60.f}, [] {
        // A missing level counts as 0, so the first win stores 1, which the preloader's controller
        // takes for a returning player. With no current map scene in the profile the level still
        // rises, but no switch follows.
        ProfileContext& profile = Contexts::sharedInstance().profile();
        if (ProfileEntity* current = profile.currentEntity())
            current->ReplacePermLevel((current->hasPermLevel() ? current->permLevel().value : 0) + 1);
        IApplicationService* app = ServicesInstance::Application();
        if (app && profile.hasCurrentMetaScene()) app->SwitchScene(profile.currentMetaScene().sceneName);
    });
}

/// Stand-in for the before-level chain: the level-start intent goes straight to the core scene.
class PlaceholderLevelStartSystem : public ecs::ReactiveSystem<ManageEntity> {
public:
    explicit PlaceholderLevelStartSystem(Contexts& contexts) : ecs::ReactiveSystem<ManageEntity>(contexts.manage()), _manage(&contexts.manage()) {}
    using ecs::ReactiveSystem<ManageEntity>::Execute;

protected:
    std::unique_ptr<ecs::Collector<ManageEntity>> GetTrigger(ecs::Context<ManageEntity>& context) override {
        return context.CreateCollector(ManageMatcher::LevelStartIntent());
    }
    bool Filter(ManageEntity* entity) override { return entity->isLevelStartIntent(); }
    void Execute(std::vector<ManageEntity*>&) override {
        IApplicationService* app = ServicesInstance::Application();
        if (!app || app->CurrentScene() == GameSetup::kCoreScene) return;
        // Lowered before the switch, so that the next press on the map raises it afresh. When the
        // check above returns early, the intent stays raised.
        _manage->isLevelStartIntent(false);
        app->SwitchScene(GameSetup::kCoreScene);
    }

private:
    ManageContext* _manage;
};

}  // namespace

void GameSetup::InstallFrameHooks(Engine& engine) {
    // The engine's frame loop steps the tweens; asynchronous completions come back here.
    engine.AddUpdateHook([] { sdk::MainThread::Pump(); });
}

namespace {

// A looping tune: a triangle melody over soft sine chords, one chord per bar of four beats.
// Notes are semitones above A3 (220 Hz); a negative note is a rest.
std::shared_ptr<AudioClip> Tune(const std::string& name, float beat, const std::vector<int>& melody,
                                const std::vector<std::vector<int>>& chords) {
    // Equal temperament: 12 semitones double the frequency, so 0 gives 220 Hz, 3 about 261.6 Hz
    // and 12 gives 440 Hz.
    auto hz = [](int semitones) { return 220.f * std::pow(2.f, static_cast<float>(semitones) / 12.f); };
    std::vector<std::shared_ptr<AudioClip>> notes, pads;
    // A rest is a silent tone one beat long, so the notes after it keep their place.
    for (int n : melody)
        notes.push_back(n < 0 ? AudioClip::Tone("rest", 1.f, beat, 0.f)
                              : AudioClip::Tone("note", hz(n), beat, 0.22f, AudioClip::Wave::Triangle));
    // Chord notes sound an octave below the written number: 3 becomes -9, about 130.8 Hz. Negative
    // numbers are ordinary pitches here, unlike in the melody.
    for (const auto& chord : chords) {
        std::vector<float> freqs;
        for (int n : chord) freqs.push_back(hz(n - 12));
        pads.push_back(AudioClip::Chord("pad", freqs, beat * 4.f, 0.18f));
    }
    // The layers last equally long only when the melody has four notes per chord: 16 notes of 0.42
    // s and 4 chords of 1.68 s both make 6.72 s.
    return AudioClip::Layer(name, {AudioClip::Sequence("melody", notes), AudioClip::Sequence("pads", pads)});
}

}  // namespace

void GameSetup::RegisterSounds(Engine& engine) {
    AudioSystem& audio = engine.audio();
    // The first clip stands for the whole set: once it is registered, a further call adds nothing.
    if (audio.GetClip("music_meta_1")) return;
    // Synthesised when first played: a short run (a test, --frames) never pays for them.
    // The map: calm, in C major.
    audio.RegisterClip(AudioClip::Lazy("music_meta_1", [] {
        return Tune("music_meta_1", 0.42f, {3, 7, 10, 7, 5, 8, 12, 8, 7, 10, 14, 10, 8, 7, 5, -1},
                    {{3, 7, 10}, {0, 5, 8}, {-2, 3, 7}, {-4, 0, 3}});
    }));
    // The board: livelier, in D.
    audio.RegisterClip(AudioClip::Lazy("music_core_1", [] {
        return Tune("music_core_1", 0.3f, {5, 9, 12, 9, 14, 12, 9, 12, 4, 7, 12, 7, 9, 7, 4, 2},
                    {{5, 9, 12}, {0, 4, 7}, {2, 5, 9}, {-3, 0, 4}});
    }));
    // A won level: a rising arpeggio to a held chord.
    audio.RegisterClip(AudioClip::Lazy("jingle_win", [] {
        // Three notes of 0.12 s and a chord of 0.6 s make 0.96 s in all.
        return AudioClip::Sequence(
            "jingle_win", {AudioClip::Tone("j1", 523.3f, 0.12f, 0.3f, AudioClip::Wave::Triangle),
                           AudioClip::Tone("j2", 659.3f, 0.12f, 0.3f, AudioClip::Wave::Triangle),
                           AudioClip::Tone("j3", 784.f, 0.12f, 0.3f, AudioClip::Wave::Triangle),
                           AudioClip::Chord("j4", {523.3f, 659.3f, 784.f, 1046.5f}, 0.6f, 0.35f)});
    }));
}

namespace {
// The optional tells "nothing given" from "an empty list given": an empty list still spares the
// settings read and ends in the default map scene.
std::optional<std::vector<std::string>>& GivenMapScenes() {
    static std::optional<std::vector<std::string>> given;
    return given;
}
}  // namespace

void GameSetup::UseMapScenes(std::vector<std::string> names) { GivenMapScenes() = std::move(names); }

void GameSetup::RegisterScenes(Engine& engine) {
    SceneManager& scenes = engine.scenes();
    if (!scenes.HasScene(kPreloaderScene)) scenes.RegisterScene(kPreloaderScene, BuildPreloader);
    std::vector<std::string> maps;
    if (GivenMapScenes()) {
        maps = std::move(*GivenMapScenes());
        // The names serve one call. An optional whose value was moved out still counts as set, so
        // without the reset the next call would take the emptied list instead of the settings.
        GivenMapScenes().reset();
    } else if (auto asset = std::dynamic_pointer_cast<GlobalSettingsSO>(SettingsAssets::Load("Global Settings"))) {
        if (auto* builder = asset->Get<IBuilderSettings>("BuilderSettings")) maps = builder->buildingsData().scenesList;
    }
    // The default map scene stands in only when the map data lists none.
    if (maps.empty()) maps.push_back(ProfileInitSystem::kDefaultMetaScene);
    // Checking inside the loop also means that a name listed twice is registered once.
    for (const std::string& name : maps)
        if (!scenes.HasScene(name)) scenes.RegisterScene(name, BuildMap);
    if (!scenes.HasScene(kCoreScene)) scenes.RegisterScene(kCoreScene, BuildCore);
}

void GameSetup::InstallPlaceholderSystems() {
    // A feature installed earlier keeps the slot.
    if (!SystemSlots::IsInstalled(SystemSlot::BeforeLevelFeature))
        SystemSlots::Install(SystemSlot::BeforeLevelFeature, [](Contexts& c, const Services&) {
            return std::make_unique<PlaceholderLevelStartSystem>(c);
        });
}

void GameSetup::InstallSplashPanel() {
    ServiceFactories& factories = ServiceFactories::Instance();
    // A factory set earlier stays, and then no splash host is attached here.
    if (factories.UI) return;
    factories.UI = [](Contexts& contexts) {
        auto ui = std::make_unique<ShellUIService>(contexts);
        ui->host(std::make_shared<SplashPanelHost>());
        return ui;
    };
}

// The load comes last because the first scene controller to wake constructs the root with its
// services and system groups, and the slots and factories are to be filled by then. The string
// tables must be ready before a scene is built, as the builders look their texts up at once. The
// launch arguments are read later, by the preloader's controller.
void GameSetup::Install(Engine& engine, const std::vector<std::string>& launchArguments) {
    CommandLineUtils::Setup(launchArguments, engine.dataPath());
    LocalizationService::Init(engine.assets().root() + "/i18n");
    RegisterSounds(engine);
    InstallFrameHooks(engine);
    InstallSplashPanel();
    InstallPlaceholderSystems();
    RegisterScenes(engine);
    engine.scenes().LoadScene(kPreloaderScene);
}

}  // namespace qb
