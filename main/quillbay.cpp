// The game's entry point: reads the command line, finds the assets and the data folder, makes
// the engine and its back end, installs the application frame and runs the frame loop.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/frame/root_controller.h"
#include "app/persistence/engine_io_service.h"
#include "core/args/command_line_utils.h"
#include "core/base/asset_root.h"
#include "core/base/log.h"
#include "core/random/rand.h"
#include "core_game/settings/devovariz_settings.h"
#include "game/game.h"
#include "levels/packs/level_pack.h"
#include "main/launch_options.h"
#include "platform/engine/data_folder.h"
#include "platform/engine/engine.h"
#include "platform/engine/headless/headless_backend.h"
#include "tools/bot/bot_pack.h"
#include "platform/engine/sdl/screenshot_backend.h"
#include "platform/engine/sdl/sdl_backend.h"
#include "platform/sdk/crash_reports.h"

#ifndef QB_VERSION
#define QB_VERSION "unknown"
#endif

namespace {

constexpr const char* kTag = "main";
constexpr int kUsageError = 2;
constexpr std::int32_t kHeadlessSeed = 20240101;

// Set by the signal handler, read by the frame loop (an update hook), which ends the run
// through the game's quit so that the quit save runs.
volatile std::sig_atomic_t g_signal = 0;

extern "C" void OnQuitSignal(int sig) {
    g_signal = sig;
}

void InstallQuitSignals() {
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    // A second signal while the game saves ends it at once.
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int Refuse(const std::string& what) {
    std::fprintf(stderr, "quillbay: %s\n\n%sRun 'quillbay --help' for more.\n", what.c_str(),
                 qb::LaunchUsage().c_str());
    return kUsageError;
}

/// Why there is nothing to play (no readable pack list, no default pack, no level in it);
/// empty when the game can be played.
std::string CheckPlayable(const qb::LevelPacksSO* packs, const std::string& unreadable) {
    if (!packs) return "the level packs cannot be read (" + unreadable + "): nothing to play";
    const qb::DevoVarizSettingsSO settings = qb::DevoVarizSettingsSO::LoadDefault();
    const qb::ILevelsPack* pack = packs->GetByName(settings.DefaultPackName());
    if (!pack) return "the level packs hold no pack '" + settings.DefaultPackName() + "': nothing to play";
    if (pack->LastLevelIndex() < 1) return "the level pack '" + pack->name() + "' has no levels: nothing to play";
    return {};
}

/// The level-design level must be one the default pack has; empty when it is (or not asked).
std::string CheckLevelIndex(const qb::LevelPacksSO* packs) {
    auto text = qb::CommandLineUtils::Argument("--levelindex");
    if (!text) return {};
    std::int32_t level = 0;
    if (!qb::TryParseInt32(*text, level)) return "--levelindex wants a whole number, not '" + *text + "'";
    const qb::DevoVarizSettingsSO settings = qb::DevoVarizSettingsSO::LoadDefault();
    const qb::ILevelsPack* pack = packs ? packs->GetByName(settings.DefaultPackName()) : nullptr;
    if (!pack) return "--levelindex: there is no level pack '" + settings.DefaultPackName() + "'";
    const int last = pack->LastLevelIndex();
    if (level < 1 || level > last)
        return "--levelindex " + *text + ": the level pack '" + pack->name() + "' has levels 1 to " +
               std::to_string(last);
    return {};
}

/// An argument file may name a remote-configuration file too; it must be there.
std::string CheckRemoteConfigFile() {
    auto file = qb::CommandLineUtils::Argument("--remote_config_file");
    std::error_code ec;
    if (!file || std::filesystem::is_regular_file(*file, ec)) return {};
    return "--remote_config_file: no such file '" + *file + "'";
}

std::string Joined(const std::vector<std::string>& args) {
    std::string out;
    for (const auto& a : args) out += (out.empty() ? "" : " ") + a;
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const qb::LaunchOptions options = qb::ParseLaunchOptions(args);
    if (options.help) {
        const std::string data =
            options.dataDir.empty() ? qb::engine::DataFolder::DefaultPath() : options.dataDir;
        std::fputs(qb::LaunchHelp(data, qb::AssetRoot::Find(options.assetsDir)).c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::puts("quillbay " QB_VERSION);
        return 0;
    }
    if (!options.error.empty()) return Refuse(options.error);

    const std::string assets = qb::AssetRoot::Find(options.assetsDir);
    if (assets.empty()) {
        std::fprintf(stderr,
                     "quillbay: no assets folder beside the executable (%s) nor in its "
                     "../share/quillbay/assets; use --assets DIR\n",
                     qb::AssetRoot::ExecutableFolder().c_str());
        return 1;
    }
    qb::AssetRoot::Set(assets);

    // A full disk quota or `ulimit -f` makes a write fail (EFBIG), which every save checks and
    // logs; the default action would end the game in the middle of its save.
    std::signal(SIGXFSZ, SIG_IGN);

    if (!options.botPack.empty()) {
        qb::Log::SetMinLevel(qb::LogLevel::Warning);
        // The bot has no data folder: its launch arguments are the command line's alone, and an
        // "arguments.list" in the folder it was started in is neither read nor deleted.
        qb::CommandLineUtils::Setup(options.gameArguments, "");
        return qb::bot::RunBotPackCommand(options.botPack, std::cout);
    }

    if (!options.dataDir.empty()) qb::engine::DataFolder::Override(options.dataDir);
    const std::string data = qb::engine::DataFolder::Path();
    // One game per data folder: a second one would save its old state over the first one's.
    if (std::string holder; !qb::engine::DataFolder::Lock(holder)) {
        std::fprintf(stderr, "quillbay: the data folder %s %s\n", data.c_str(), holder.c_str());
        return 1;
    }
    // Nothing to play is one line for the user; the log file keeps the start and the reason too.
    std::unique_ptr<qb::LevelPacksSO> packs;
    std::string unreadable;
    try {
        packs = qb::LevelPacksSO::LoadDefault();
    } catch (const std::exception& e) {
        unreadable = e.what();
    }
    const std::string nothing = CheckPlayable(packs.get(), unreadable);
    if (!nothing.empty()) qb::Log::SetQuiet(true);
    qb::Log::SetFile(qb::engine::DataFolder::Join("quillbay.log"));
    qb::Log::Info(kTag, "quillbay " QB_VERSION " starting" +
                            (args.empty() ? std::string() : " with " + Joined(args)) + "; data folder " +
                            data + ", assets " + assets);
    qb::sdk::CrashReports::SetFile(qb::engine::DataFolder::Join("crash_reports.jsonl"));
    if (!nothing.empty()) {
        qb::Log::Error(kTag, nothing);
        qb::Log::SetFile("");
        std::fprintf(stderr, "quillbay: %s\n", nothing.c_str());
        return 1;
    }
    qb::engine::DataFolder::RemoveStaleTemporaries();

    // The launch arguments (arguments.list, then the command line) are checked before the game starts.
    qb::CommandLineUtils::Setup(options.gameArguments, data);
    std::string wrong = CheckLevelIndex(packs.get());
    packs.reset();
    if (wrong.empty()) wrong = CheckRemoteConfigFile();
    if (!wrong.empty()) {
        qb::Log::SetQuiet(true);  // stderr gets it with the usage
        qb::Log::Error(kTag, wrong);
        qb::Log::SetFile("");
        return Refuse(wrong);
    }

    qb::engine::EngineSettings settings;
    settings.headless = options.headless || !options.screenshot.empty();
    settings.maxFrames = options.frames;
    settings.dataDir = data;
    settings.assetsDir = assets;
    if (!settings.headless) {
        if (std::string reason = qb::engine::SdlBackend::NoDisplayReason(); !reason.empty()) {
            qb::Log::Warning(kTag, "no display (" + reason + "): running headless");
            settings.headless = true;
        }
    }

    std::unique_ptr<qb::engine::IRenderBackend> backend;
    const qb::engine::ScreenshotBackend* shot = nullptr;
    if (!options.screenshot.empty()) {
        auto screenshot = std::make_unique<qb::engine::ScreenshotBackend>(options.screenshot);
        shot = screenshot.get();
        backend = std::move(screenshot);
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
                qb::Log::Error(kTag, "the back end could not start");
                qb::Log::SetFile("");
                return 1;
            }
            qb::Log::Warning(kTag, "no window could open: running headless");
            engine.reset();
            settings.headless = true;
            engine = std::make_unique<qb::engine::Engine>(settings,
                                                          std::make_unique<qb::engine::HeadlessBackend>());
            engine->Start();
        }
        // After the back end: SDL puts its own handlers in place when it starts.
        InstallQuitSignals();
        qb::engine::Engine* running = engine.get();
        engine->AddUpdateHook([running] {
            if (g_signal == 0 || running->quitting()) return;
            const int sig = g_signal;
            qb::Log::Info(kTag, std::string("signal ") + std::to_string(sig) + " (" +
                                    (sig == SIGINT ? "SIGINT" : "SIGTERM") + "): quitting");
            running->Quit(128 + sig);
        });
        // A headless run steps a fixed clock; with fixed seeds too, the same command line draws
        // the same frames every time (screenshots compared between runs and builds).
        if (settings.headless) qb::Rand::FixSeeds(kHeadlessSeed);
        qb::Game::Install(*engine, options.gameArguments);
        code = engine->Run();
        // A picture asked for and not written is a failed run.
        if (shot && !shot->saved()) {
            qb::Log::Error(kTag, "the screenshot " + options.screenshot + " was not written");
            if (code == 0) code = 1;
        }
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
    qb::Log::Info(kTag, "frame loop ended, exit status " + std::to_string(code));
    qb::Log::SetFile("");
    return code;
}
