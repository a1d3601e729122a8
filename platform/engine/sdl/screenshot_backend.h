#pragma once
// The headless back end that also draws: at the chosen frame (default the last of --frames) it
// renders the world into a software surface and writes it as PNG (--screenshot out.png).
#include <string>
#include <vector>

#include "platform/engine/headless/headless_backend.h"

namespace qb::engine {

class ScreenshotBackend : public HeadlessBackend {
public:
    /// frame: the frame to capture (1 is the first); 0 or less: the last frame of the engine's
    /// frame limit (the first frame when there is no limit).
    ScreenshotBackend(std::string path, int frame = 0, ScreenInfo screen = {});
    void DrawScene(Engine& engine) override;
    /// The capture frame draws even when nothing changed.
    bool WantsDraw(const Engine& engine) const override;
    /// True once the picture was written.
    bool saved() const { return saved_; }
    const std::string& path() const { return path_; }

    /// Reads "--screenshot PATH" (and "--screenshot=PATH") from args, removing it; empty when absent.
    static std::string TakeScreenshotArgument(std::vector<std::string>& args);

private:
    std::int64_t CaptureFrame(const Engine& engine) const;
    std::string path_;
    int frame_;
    bool saved_ = false;
};

}  // namespace qb::engine
