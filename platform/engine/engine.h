#pragma once
// The runner: owns the world, scenes, input, clock, preferences, assets and audio, and drives
// the frame loop against a back end (headless when none is given).
//
// One frame:
//   clock advance; input BeginFrame (feeds the events queued since the last frame); back end
//   PollEvents; scene loading (may build scenes); Start of pending behaviours; per fixed step:
//   FixedUpdate, fixed-step routines; Start of behaviours made during the fixed steps; Update;
//   tweens (qb::tween::Tweens::Update with the scaled and unscaled frame delta); routines;
//   delayed calls; update hooks; LateUpdate; audio; BeginFrame, DrawScene, Present (only when
//   something shown changed, input arrived or the back end asks: see FrameChanges);
//   end-of-frame routines; end-of-frame destruction; preferences saved when changed; frame
//   limit checked. A window loop then paces itself to the target frame rate (60 when vsync is
//   not real), and once idle sleeps until an event or the next due timer; Run paces a headless
//   loop without a frame limit to real time.
// Shutdown kills every tween (without completing) before the objects they animate go.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/engine_clock.h"
#include "platform/engine/input.h"
#include "platform/engine/render_backend.h"

namespace qb::engine {

class AssetStore;
class AudioSystem;
class PlayerPrefsStore;
class SceneManager;
class World;

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

struct EngineSettings {
    /// No window: the headless back end and the fixed-step clock.
    bool headless = true;
    /// Stop cleanly after this many frames (--frames N); negative: no limit.
    std::int64_t maxFrames = -1;
    /// Seconds per frame of the headless clock.
    float frameStep = 1.f / 60.f;
    float fixedDeltaTime = 0.02f;
    /// Frames per second the window loop never exceeds, vsync or not; 0 or less: 60.
    int targetFrameRate = 60;
    /// Longest sleep of an idle window loop. What is due at a known time says so (routines,
    /// delayed calls, FrameChanges::WakeIn); this bounds how late anything else that polls a
    /// clock in its update can be.
    float idleWaitSeconds = 1.f;
    /// Seconds without input (pointer, key, window event) after which ambient loops rest.
    float ambientRestSeconds = 8.f;
    /// The persistent data folder (--data-dir); empty: $XDG_DATA_HOME/quillbay, else ~/.local/share/quillbay.
    std::string dataDir;
    /// The assets folder (--assets); empty: the game's asset root (beside the executable or
    /// under the install prefix).
    std::string assetsDir;
    /// Whether OpenURL may start the system browser (otherwise it logs the link).
    bool allowOpenUrl = false;
    /// What the reachability check reports.
    bool online = true;
    /// Screen of the headless back end.
    int screenWidth = 540;
    int screenHeight = 960;
    /// Frames an asynchronous scene load takes.
    int sceneLoadFrames = 3;
    /// Wall-clock source for UtcNowTicks/LocalNowTicks (not owned); null: the clock installed
    /// when the engine is made.
    IClock* wallClock = nullptr;

    /// Reads --headless (a window otherwise), --frames N and --data-dir DIR; every other argument (the program's
    /// own path excluded) is left in `rest`, in order. A bad --frames value logs an error and
    /// is ignored.
    static EngineSettings FromArgs(int argc, const char* const* argv, std::vector<std::string>* rest = nullptr);
};

class Engine {
public:
    /// Makes the engine current (world, clock seam, facades). Null backend: headless.
    explicit Engine(EngineSettings settings = {}, std::unique_ptr<IRenderBackend> backend = nullptr);
    /// Shuts down if still running: OnApplicationQuit, preferences saved, objects destroyed.
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The engine alive now, or null.
    static Engine* Current();

    /// Initialises the back end (done by the first Step otherwise). False when it fails.
    bool Start();
    /// Runs frames until Quit or the frame limit; returns the exit code.
    int Run();
    /// Runs one frame. False once the engine is quitting (no frame is run then).
    bool Step();
    /// Ends the loop after the current frame; sends OnApplicationQuit then.
    void Quit(int exitCode = 0);
    bool quitting() const { return quitRequested_; }
    int exitCode() const { return exitCode_; }
    /// Sends OnApplicationPause(paused) when the state changes.
    void SetPaused(bool paused);
    bool paused() const { return paused_; }
    /// Ends the engine's life now: quit messages, preferences, tweens killed, objects, back end.
    void Shutdown();

    const EngineSettings& settings() const { return settings_; }
    World& world() { return *world_; }
    SceneManager& scenes() { return *scenes_; }
    Input& input() { return input_; }
    EngineClock& clock() { return clock_; }
    const EngineClock& clock() const { return clock_; }
    PlayerPrefsStore& prefs() { return *prefs_; }
    AssetStore& assets() { return *assets_; }
    AudioSystem& audio() { return *audio_; }
    IRenderBackend& backend() { return *backend_; }
    ScreenInfo screen() const { return backend_->screen(); }
    const std::string& dataPath() const { return dataPath_; }

    int targetFrameRate() const { return settings_.targetFrameRate; }
    void targetFrameRate(int fps) { settings_.targetFrameRate = fps; }
    NetworkReachability internetReachability() const;
    void online(bool value) { settings_.online = value; }
    /// Opens a link when allowed and the back end can; else logs it. Every link asked for is kept.
    void OpenURL(const std::string& url);
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }
    /// Replaces how links are opened (part of the back end's job; tests record).
    void urlOpener(std::function<bool(const std::string&)> opener) { urlOpener_ = std::move(opener); }

    /// Runs after each frame's Update, tweens and routines, before LateUpdate (engine-side
    /// tickers). Tweens are stepped by the loop itself: a hook must not step them again.
    void AddUpdateHook(std::function<void()> hook) { updateHooks_.push_back(std::move(hook)); }

    /// Frames that drew (BeginFrame, DrawScene, Present), and frames in a row that drew nothing.
    std::int64_t drawnFrames() const { return drawnFrames_; }
    int idleFrames() const { return idleFrames_; }

    /// Input arrived now (back ends call it for events that feed no Input state, such as
    /// window events); fed input is seen on its own.
    void NoteInput();
    /// Unscaled seconds since the last input (since start when none came).
    double secondsWithoutInput() const;
    /// True once the player left the game alone for ambientRestSeconds: ambient loops (a
    /// mascot's breathing, pulses, shines, sways) finish their cycle and hold their rest pose.
    bool ambientResting() const;

private:
    void RunFrame();
    /// After a frame: sleep to the frame rate, or until an event or a due timer when idle.
    void PaceWindow(bool drew);
    /// Sleeps until the next frame of a headless run without a frame limit is due.
    void PaceHeadless();

    EngineSettings settings_;
    std::unique_ptr<IRenderBackend> backend_;
    std::unique_ptr<World> world_;
    World* previousWorld_ = nullptr;
    std::unique_ptr<SceneManager> scenes_;
    Input input_;
    EngineClock clock_;
    IClock* previousClock_ = nullptr;
    std::unique_ptr<PlayerPrefsStore> prefs_;
    std::unique_ptr<AssetStore> assets_;
    std::unique_ptr<AudioSystem> audio_;
    std::string dataPath_;
    std::vector<std::string> openedUrls_;
    std::function<bool(const std::string&)> urlOpener_;
    std::vector<std::function<void()>> updateHooks_;
    Engine* previousEngine_ = nullptr;
    bool started_ = false;
    bool startFailed_ = false;
    bool shutDown_ = false;
    bool quitRequested_ = false;
    bool paused_ = false;
    int exitCode_ = 0;
    std::int64_t lastFrameNanos_ = 0;
    std::int64_t nextHeadlessFrameNanos_ = 0;
    std::uint64_t drawnStamp_ = 0;
    std::int64_t drawnFrames_ = 0;
    int idleFrames_ = 0;
    std::uint64_t inputEventsSeen_ = 0;
    double lastInputTime_ = 0.0;
};

/// Whether the engine alive now lets its ambient loops rest (false without one).
bool AmbientResting();

}  // namespace qb::engine
