#include "platform/engine/engine.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "core/base/log.h"
#include "platform/engine/assets.h"
#include "platform/engine/audio.h"
#include "platform/engine/data_folder.h"
#include "platform/engine/frame_changes.h"
#include "platform/engine/headless/headless_backend.h"
#include "platform/engine/player_prefs.h"
#include "platform/engine/render/visibility.h"
#include "platform/engine/scene.h"
#include "platform/engine/world.h"
#include "platform/tween/tween.h"

namespace qb::engine {
namespace {

Engine* g_engine = nullptr;

std::int64_t NowNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

EngineSettings EngineSettings::FromArgs(int argc, const char* const* argv, std::vector<std::string>* rest) {
    EngineSettings s;
    // From the command line the game wants a window unless told otherwise; the caller falls
    // back to headless when no display can be opened.
    s.headless = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i] ? argv[i] : "";
        if (a == "--headless") {
            s.headless = true;
        } else if (a == "--frames" || a == "--data-dir") {
            if (i + 1 >= argc) {
                Log::Error("engine", a + " needs a value");
                continue;
            }
            std::string v = argv[++i];
            if (a == "--data-dir") {
                s.dataDir = v;
                continue;
            }
            char* end = nullptr;
            long long n = std::strtoll(v.c_str(), &end, 10);
            if (v.empty() || *end != '\0' || n < 0) Log::Error("engine", "--frames wants a whole number of frames, not '" + v + "'");
            else s.maxFrames = n;
        } else if (rest) {
            rest->push_back(a);
        }
    }
    return s;
}

Engine::Engine(EngineSettings settings, std::unique_ptr<IRenderBackend> backend)
    : settings_(std::move(settings)), backend_(std::move(backend)), clock_(settings_.wallClock ? settings_.wallClock : &Clock()) {
    if (!backend_) {
        ScreenInfo screen{settings_.screenWidth, settings_.screenHeight, 160.f,
                          Rect(0.f, 0.f, float(settings_.screenWidth), float(settings_.screenHeight))};
        backend_ = std::make_unique<HeadlessBackend>(screen);
    }
    previousEngine_ = g_engine;
    g_engine = this;
    previousClock_ = SetClock(&clock_);
    world_ = std::make_unique<World>();
    previousWorld_ = World::SetCurrent(world_.get());
    scenes_ = std::make_unique<SceneManager>(*world_);
    scenes_->loadFrames(settings_.sceneLoadFrames);
    clock_.fixedDeltaTime(settings_.fixedDeltaTime);

    if (!settings_.dataDir.empty()) DataFolder::Override(settings_.dataDir);
    dataPath_ = DataFolder::Path();
    prefs_ = std::make_unique<PlayerPrefsStore>(DataFolder::Join("playerprefs.json"));
    assets_ = std::make_unique<AssetStore>(AssetStore::FindRoot(settings_.assetsDir));
    audio_ = std::make_unique<AudioSystem>();
}

Engine::~Engine() {
    Shutdown();
    scenes_.reset();
    world_.reset();
    World::SetCurrent(previousWorld_);
    audio_.reset();
    assets_.reset();
    prefs_.reset();
    SetClock(previousClock_);
    if (g_engine == this) g_engine = previousEngine_;
}

Engine* Engine::Current() { return g_engine; }

bool Engine::Start() {
    if (started_) return !startFailed_;
    started_ = true;
    if (!backend_->Init(*this)) {
        Log::Error("engine", std::string("The ") + std::string(backend_->name()) + " back end could not start");
        startFailed_ = true;
        quitRequested_ = true;
        exitCode_ = 1;
        return false;
    }
    audio_->device(backend_->CreateAudioDevice());
    lastFrameNanos_ = NowNanos();
    return true;
}

void Engine::Quit(int exitCode) {
    if (!quitRequested_) exitCode_ = exitCode;
    quitRequested_ = true;
}

void Engine::SetPaused(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    world_->BroadcastPause(paused);
    if (paused) prefs_->Save();
}

NetworkReachability Engine::internetReachability() const {
    return settings_.online ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

void Engine::OpenURL(const std::string& url) {
    openedUrls_.push_back(url);
    if (!settings_.allowOpenUrl) {
        Log::Info("engine", "Link not opened (links are off): " + url);
        return;
    }
    bool ok = urlOpener_ ? urlOpener_(url) : backend_->OpenURL(url);
    if (!ok) Log::Warning("engine", "Could not open link: " + url);
}

bool Engine::Step() {
    if (shutDown_) return false;
    if (!Start()) return false;
    if (quitRequested_) return false;
    RunFrame();
    if (settings_.maxFrames >= 0 && clock_.frameCount() >= settings_.maxFrames) Quit(exitCode_);
    return true;
}

void Engine::RunFrame() {
    // Clock: a fixed step headless, measured time with a window.
    float dt = settings_.frameStep;
    if (backend_->realTime()) {
        std::int64_t now = NowNanos();
        dt = static_cast<float>(static_cast<double>(now - lastFrameNanos_) * 1e-9);
        lastFrameNanos_ = now;
        if (clock_.frameCount() == 0) dt = 1.f / 60.f;
    }
    clock_.BeginFrame(dt);

    input_.BeginFrame();
    backend_->PollEvents(*this);
    if (input_.eventsFed() != inputEventsSeen_) {
        inputEventsSeen_ = input_.eventsFed();
        NoteInput();
    }
    tween::Tweens::AmbientResting(ambientResting());
    assets_->Tick();
    scenes_->Tick();

    world_->RunStarts();
    while (clock_.NextFixedStep()) {
        world_->RunFixedUpdate();
        world_->routines().AfterFixedStep();
        clock_.EndFixedStep();
    }
    world_->RunStarts();
    world_->RunUpdate();
    // Tweens advance where the engine this stands in for runs them: after every Update,
    // before the Update-time routines and LateUpdate.
    try {
        tween::Tweens::Update(clock_.deltaTime(), clock_.unscaledDeltaTime());
    } catch (const std::exception& e) {
        Log::Error("engine", std::string("Tween update failed: ") + e.what());
    }
    world_->routines().AfterUpdate();
    world_->RunDelayedCalls();
    for (auto& hook : updateHooks_) {
        try {
            hook();
        } catch (const std::exception& e) {
            Log::Error("engine", std::string("Update hook failed: ") + e.what());
        }
    }
    world_->RunLateUpdate();
    audio_->Tick(clock_.unscaledDeltaTime());

    // Before the picture, with or without one: what came into a camera's view, or left it.
    RenderVisibility::Update(*world_);
    // A frame in which nothing shown changed and no input arrived draws nothing. The back end
    // may still ask to build the picture (its check for changes no setter marked); that alone
    // keeps the frame quiet, so an idle window goes back to sleep after it.
    const bool changed = drawnFrames_ == 0 || FrameChanges::stamp() != drawnStamp_;
    const bool draw = changed || backend_->WantsDraw(*this);
    if (draw) {
        backend_->BeginFrame(*this);
        backend_->DrawScene(*this);
        backend_->Present(*this);
        // Layout done while drawing is part of this picture.
        drawnStamp_ = FrameChanges::stamp();
        ++drawnFrames_;
    }
    if (changed) idleFrames_ = 0;
    else ++idleFrames_;

    world_->routines().AfterEndOfFrame();
    world_->FlushDestroyed();
    if (prefs_->dirty()) prefs_->Save();

    if (backend_->realTime()) {
        PaceWindow(changed);
    } else {
        FrameChanges::TakeKeepAwake();
        FrameChanges::TakeWakeIn();
    }
}

void Engine::NoteInput() { lastInputTime_ = clock_.unscaledTime(); }

double Engine::secondsWithoutInput() const { return static_cast<double>(clock_.unscaledTime()) - lastInputTime_; }

bool Engine::ambientResting() const { return secondsWithoutInput() >= settings_.ambientRestSeconds; }

bool AmbientResting() {
    const Engine* e = Engine::Current();
    return e && e->ambientResting();
}

void Engine::PaceWindow(bool drew) {
    const bool awake = FrameChanges::TakeKeepAwake() || tween::Tweens::MovingCount() > 0;
    const double asked = FrameChanges::TakeWakeIn();
    // Two quiet frames in a row: nothing moves on its own, so sleep until an event or the
    // next due timer instead of spinning through empty frames.
    if (!drew && !awake && idleFrames_ >= 2 && !quitRequested_) {
        const float scale = clock_.timeScale() > 0.f ? clock_.timeScale() : 1.f;
        const double due = std::min(world_->SecondsToNextWake(), asked) / scale;
        const double wait = std::min<double>(settings_.idleWaitSeconds, due);
        if (wait > 1e-3) {
            backend_->WaitForEvents(*this, wait);
            return;
        }
        // Something is due next frame (a routine waiting for frames): paced like any frame.
    }
    // Otherwise the rest of the frame. Real vsync already waited in Present (nothing left to
    // sleep); a vsync that does not really wait (a virtual display, a software GL) would let the
    // loop race, so the cap holds whatever the back end reports.
    const int fps = settings_.targetFrameRate > 0 ? settings_.targetFrameRate : 60;
    auto frame = std::chrono::nanoseconds(1000000000LL / fps);
    auto elapsed = std::chrono::nanoseconds(NowNanos() - lastFrameNanos_);
    if (elapsed < frame) std::this_thread::sleep_for(frame - elapsed);
}

void Engine::PaceHeadless() {
    // Frames are due one fixed step apart in real time; a run that fell behind does not race to
    // catch up.
    const auto step = static_cast<std::int64_t>(static_cast<double>(settings_.frameStep) * 1e9);
    const std::int64_t now = NowNanos();
    if (nextHeadlessFrameNanos_ == 0 || now - nextHeadlessFrameNanos_ > step) nextHeadlessFrameNanos_ = now;
    if (nextHeadlessFrameNanos_ > now) std::this_thread::sleep_for(std::chrono::nanoseconds(nextHeadlessFrameNanos_ - now));
    nextHeadlessFrameNanos_ += step;
}

int Engine::Run() {
    if (!Start()) {
        Shutdown();
        return exitCode_;
    }
    // Headless with a frame limit runs as fast as it can (tests, screenshots); without one it
    // keeps to real time instead of spinning a core.
    const bool paced = !backend_->realTime() && settings_.maxFrames < 0;
    while (Step()) {
        if (paced && !quitRequested_) PaceHeadless();
    }
    Shutdown();
    return exitCode_;
}

void Engine::Shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    quitRequested_ = true;
    Log::Debug("engine", std::to_string(clock_.frameCount()) + " frames, " + std::to_string(drawnFrames_) + " drawn");
    world_->BroadcastQuit();
    prefs_->Save();
    // Tweens hold setters into objects about to be destroyed; none may outlive the frame clock.
    tween::Tweens::KillAll();
    world_->Clear();
    assets_->ReleaseAll();
    audio_->device(nullptr);
    if (started_ && !startFailed_) backend_->Shutdown(*this);
}

}  // namespace qb::engine
