// Start-up of the game, headless on an empty data folder, through the game's own install (the
// persistence, level packs, economy settings, UI and systems that main installs): from making
// the engine to the frame in which the manage flag ServicesStarted is set, and on to the first
// frame of the first scene a new player sees. Target: at most 150 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/frame/root_controller.h"
#include "app/language/language.h"
#include "app/application/application_service.h"
#include "app/services/services.h"
#include "model/manage/services.h"
#include "app/systems/system_slots.h"
#include "core/args/command_line_utils.h"
#include "core/base/log.h"
#include "game/game.h"
#include "model/manage/ManageContext.h"
#include "model/root/Contexts.h"
#include "platform/engine/engine.h"
#include "platform/engine/headless/headless_backend.h"
#include "platform/sdk/crash_reports.h"
#include "platform/sdk/main_thread.h"
#include "platform/sdk/remote_config.h"
#include "platform/tween/tween.h"

namespace {

void ResetFrame() {
    qb::RootController::Destroy();
    qb::Contexts::sharedInstance(std::make_unique<qb::Contexts>());
    qb::SystemSlots::Clear();
    qb::ServiceFactories::Instance() = qb::ServiceFactories{};
    qb::CommandLineUtils::Reset();
    qb::LocalizationService::ResetForTest();
    qb::sdk::MainThread::Clear();
    qb::sdk::RemoteConfig::DefaultInstance().ResetForTest();
    qb::sdk::CrashReports::ClearForTest();
    qb::tween::Tweens::KillAll();
}

/// Stops when `done` holds or after 600 frames; the frames stepped.
template <class Done>
int StepUntil(qb::engine::Engine& engine, Done done) {
    int frames = 0;
    while (!done() && frames < 600) {
        engine.Step();
        ++frames;
    }
    return frames;
}

std::string CurrentScene() {
    qb::IApplicationService* app = qb::ServicesInstance::Application();
    return app ? app->CurrentScene() : std::string();
}

template <bool ToFirstScene>
void BM_Startup(benchmark::State& state) {
    qb::Log::SetQuiet(true);
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::string pattern = (std::filesystem::temp_directory_path() / "qb-bench-XXXXXX").string();
        std::string dir = ::mkdtemp(pattern.data());
        ResetFrame();
        state.ResumeTiming();

        qb::engine::EngineSettings settings;
        settings.headless = true;
        settings.dataDir = dir;
        auto engine = std::make_unique<qb::engine::Engine>(settings, std::make_unique<qb::engine::HeadlessBackend>());
        engine->Start();
        qb::Game::Install(*engine, {});
        frames = StepUntil(*engine, [] { return qb::Contexts::sharedInstance().manage().isServicesStarted(); });
        if (ToFirstScene) frames += StepUntil(*engine, [] { return !CurrentScene().empty() && CurrentScene() != "Preloader"; });

        state.PauseTiming();
        if (qb::RootController::HasInstance()) qb::RootController::Instance().TearDown();
        engine->Shutdown();
        engine.reset();
        qb::RootController::Destroy();
        qb::Game::Reset();
        std::filesystem::remove_all(dir);
        state.ResumeTiming();
    }
    state.counters["frames"] = frames;
    qb::Log::SetQuiet(false);
}
void BM_StartupToServicesStarted(benchmark::State& state) { BM_Startup<false>(state); }
void BM_StartupToFirstScene(benchmark::State& state) { BM_Startup<true>(state); }
BENCHMARK(BM_StartupToServicesStarted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupToFirstScene)->Unit(benchmark::kMillisecond);

}  // namespace
