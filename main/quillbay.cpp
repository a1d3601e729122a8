// The game's entry point: reads the command line, makes the engine and its back end, installs
// the application frame and runs the frame loop.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/frame/root_controller.h"
#include "app/persistence/engine_io_service.h"
#include "core/base/log.h"
#include "game/game.h"
#include "platform/engine/data_folder.h"
#include "platform/engine/engine.h"
#include "platform/engine/headless/headless_backend.h"
#include "platform/engine/sdl/screenshot_backend.h"
#include "platform/engine/sdl/sdl_backend.h"
#include "platform/sdk/crash_reports.h"

namespace {

void PrintHelp() {
    std::puts(
        "Usage: quillbay [--headless] [--frames N] [--data-dir DIR] [--screenshot FILE] [--help]\n"
        "                [--levelindex N] [--levelseed N] [--autosave_disable 1]\n"
        "                [--remote_config_file FILE]\n"
        "\n"
        "  --headless               run the frame loop without a window\n"
        "  --frames N               stop after N frames\n"
        "  --data-dir DIR           keep the player's data in DIR\n"
        "  --screenshot FILE        headless: draw the last frame into FILE (PNG)\n"
        "  --levelindex N           level-design mode: play level N; nothing is saved\n"
        "  --levelseed N            the generator seed of the next level\n"
        "  --autosave_disable 1     never write the save files\n"
        "  --remote_config_file F   remote configuration values (JSON); default: the data\n"
        "                           folder's remote_config.json\n"
        "  --help                   show this text\n"
        "\n"
        "The game's own arguments are read as key-value pairs, in order.");
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            PrintHelp();
            return 0;
        }
    }
    std::vector<std::string> rest;
    qb::engine::EngineSettings settings = qb::engine::EngineSettings::FromArgs(argc, argv, &rest);
    std::string screenshot = qb::engine::ScreenshotBackend::TakeScreenshotArgument(rest);

    std::unique_ptr<qb::engine::IRenderBackend> backend;
    if (!screenshot.empty()) {
        settings.headless = true;
        backend = std::make_unique<qb::engine::ScreenshotBackend>(screenshot);
    } else if (settings.headless) {
        backend = std::make_unique<qb::engine::HeadlessBackend>();
    } else {
        backend = std::make_unique<qb::engine::SdlBackend>();
    }

    int code = 0;
    {
        auto engine = std::make_unique<qb::engine::Engine>(settings, std::move(backend));
        if (!engine->Start()) {
            if (settings.headless) {
                qb::Log::Error("main", "the back end could not start");
                return 1;
            }
            qb::Log::Warning("main", "no display; running headless");
            engine.reset();
            settings.headless = true;
            engine = std::make_unique<qb::engine::Engine>(settings, std::make_unique<qb::engine::HeadlessBackend>());
            engine->Start();
        }
        qb::Log::SetFile(engine->dataPath() + "/quillbay.log");
        qb::sdk::CrashReports::SetFile(engine->dataPath() + "/crash_reports.jsonl");
        qb::Game::Install(*engine, rest);
        code = engine->Run();
        engine->Shutdown();
    }
    // The scene controllers have gone with the engine; the root goes after them.
    qb::RootController::Destroy();
    qb::Game::Reset();
    // Progress that never reached the disk is a failed run, whatever the loop said.
    if (qb::StoresLeftUnsaved()) {
        qb::Log::Error("main", "the last save failed; progress of this run is lost");
        if (code == 0) code = 1;
    }
    qb::Log::SetFile("");
    qb::Log::Info("main", "frame loop ended");
    return code;
}
