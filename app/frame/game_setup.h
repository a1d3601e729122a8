#pragma once
// Wiring of the frame into a running engine: the scenes, the per-frame pumps, the synthesised
// music, the string tables, and stand-ins for the scenes and the level start that later
// features replace.
#include <string>
#include <vector>

namespace qb::engine {
class Engine;
}

namespace qb {

class GameSetup {
public:
    /// The scene the game starts in.
    static constexpr const char* kPreloaderScene = "Preloader";
    static constexpr const char* kCoreScene = "DevoVariz";

    /// Everything below, in order; then the preloader scene starts loading.
    static void Install(engine::Engine& engine, const std::vector<std::string>& launchArguments);

    /// Every frame after the updates: main-thread continuations of the SDK stand-ins, then tweens.
    static void InstallFrameHooks(engine::Engine& engine);
    /// The synthesised music clips ("music_meta_1", "music_core_1", ...).
    static void RegisterSounds(engine::Engine& engine);
    /// The preloader, the map scenes (the buildings list of the global settings, or
    /// "Builder-Map_05") and the core scene. A scene already registered is left as it is.
    static void RegisterScenes(engine::Engine& engine);
    /// The map scenes' names, read already with the global settings by the game: the next
    /// RegisterScenes takes them instead of reading those settings again.
    static void UseMapScenes(std::vector<std::string> names);
    /// A stand-in for the before-level chain while its slot is empty: the level-start intent
    /// switches to the core scene.
    static void InstallPlaceholderSystems();
    /// The splash panel host of the UI shell (when the UI service is the frame's shell).
    static void InstallSplashPanel();
};

}  // namespace qb
