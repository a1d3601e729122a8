// The game's entry point: parses the command line and runs the frame loop.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/base/log.h"

namespace {

void PrintHelp() {
    std::puts(
        "Usage: quillbay [--headless] [--frames N] [--data-dir DIR] [--help]\n"
        "                [--levelindex N] [--levelseed N] [--autosave_disable]\n"
        "\n"
        "  --headless          run the frame loop without a window\n"
        "  --frames N          stop after N frames\n"
        "  --data-dir DIR      keep the player's data in DIR\n"
        "  --help              show this text");
}

}  // namespace

int main(int argc, char** argv) {
    long frames = -1;
    bool headless = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            PrintHelp();
            return 0;
        } else if (arg == "--headless") {
            headless = true;
        } else if (arg == "--frames" && i + 1 < argc) {
            char* end = nullptr;
            frames = std::strtol(argv[++i], &end, 10);
            if (!end || *end != '\0' || frames < 0) {
                qb::Log::Error("main", std::string("--frames wants a whole number, got ") + argv[i]);
                return 2;
            }
        }
    }
    if (!headless) qb::Log::Info("main", "no window back end yet; running headless");
    for (long frame = 0; frames < 0 || frame < frames; ++frame) {
        if (frames < 0) break;  // nothing to run until the game exists
    }
    qb::Log::Info("main", "frame loop ended");
    return 0;
}
