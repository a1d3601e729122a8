// Start-up of the game, headless on an empty data folder: from making the engine to the frame
// in which the manage flag ServicesStarted is set. Target: at most 150 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/frame/game_setup.h"
#include "app/frame/root_controller.h"
#include "app/language/language.h"
#include "app/services/services.h"
#include "app/systems/system_slots.h"
#include "core/args/command_line_utils.h"
#include "core/base/log.h"
#include "model/manage/ManageContext.h"
#include "model/root/Contexts.h"
#include "platform/engine/engine.h"
#include "platform/engine/headless/headless_backend.h"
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
    qb::tween::Tweens::KillAll();
}

void BM_StartupToServicesStarted(benchmark::State& state) {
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
        qb::GameSetup::Install(*engine, {});
        frames = 0;
        while (!qb::Contexts::sharedInstance().manage().isServicesStarted() && frames < 600) {
            engine->Step();
            ++frames;
        }

        state.PauseTiming();
        engine->Shutdown();
        engine.reset();
        qb::RootController::Destroy();
        std::filesystem::remove_all(dir);
        state.ResumeTiming();
    }
    state.counters["frames"] = frames;
    qb::Log::SetQuiet(false);
}
BENCHMARK(BM_StartupToServicesStarted)->Unit(benchmark::kMillisecond);

}  // namespace
