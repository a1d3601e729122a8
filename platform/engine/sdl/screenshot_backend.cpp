/*
 * Adds a single picture to the headless back end. WantsDraw asks for a draw on the capture frame,
 * and DrawScene tests the same conditions itself, so a draw on another frame writes nothing. Once
 * a save succeeds, saved_ turns both off.
 */
#include "platform/engine/sdl/screenshot_backend.h"

#include "core/base/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/render/scene_renderer.h"

namespace qb::engine {

ScreenshotBackend::ScreenshotBackend(std::string path, int frame, ScreenInfo screen)
    : HeadlessBackend(screen), path_(std::move(path)), frame_(frame) {}

// An explicit frame wins: 5 gives 5 whatever the limit. With 0, a limit of 60 gives 60, and no
// limit gives 1.
std::int64_t ScreenshotBackend::CaptureFrame(const Engine& engine) const {
    return frame_ > 0 ? frame_ : (engine.settings().maxFrames > 0 ? engine.settings().maxFrames : 1);
}

bool ScreenshotBackend::WantsDraw(const Engine& engine) const {
    return !saved_ && !path_.empty() && engine.clock().frameCount() == CaptureFrame(engine);
}

void ScreenshotBackend::DrawScene(Engine& engine) {
    if (saved_ || path_.empty()) return;
    if (engine.clock().frameCount() != CaptureFrame(engine)) return;
    ScreenInfo s = screen();
    saved_ = SaveScreenshot(engine.world(), s.width, s.height, path_);
    if (saved_) Log::Info("engine", "Screenshot written to " + path_);
}

std::string ScreenshotBackend::TakeScreenshotArgument(std::vector<std::string>& args) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--screenshot") {
            if (i + 1 >= args.size()) {
                Log::Error("engine", "--screenshot needs a file name");
                args.erase(args.begin() + long(i));
                return {};
            }
            // Copied before the erase, which shifts or destroys the strings in args.
            std::string path = args[i + 1];
            args.erase(args.begin() + long(i), args.begin() + long(i) + 2);
            return path;
        }
        if (a.rfind("--screenshot=", 0) == 0) {
            // 13 is the length of "--screenshot=".
            std::string path = a.substr(13);
            args.erase(args.begin() + long(i));
            return path;
        }
    }
    return {};
}

}  // namespace qb::engine
