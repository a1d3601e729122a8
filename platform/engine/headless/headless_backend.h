#pragma once
// The back end without a window: the same loop and objects, a fixed-step clock, no events
// (tests feed input directly), silent audio. Drawing is a no-op here; a subclass can draw into
// a software surface for screenshots.
#include "platform/engine/render_backend.h"

namespace qb::engine {

class HeadlessBackend : public IRenderBackend {
public:
    explicit HeadlessBackend(ScreenInfo screen = {}) : screen_(screen) {}

    std::string_view name() const override { return "headless"; }
    bool Init(Engine& engine) override;
    void Shutdown(Engine& engine) override { (void)engine; }
    void PollEvents(Engine& engine) override { (void)engine; }
    void BeginFrame(Engine& engine) override { (void)engine; }
    void DrawScene(Engine& engine) override { (void)engine; }
    void Present(Engine& engine) override { (void)engine; }
    ScreenInfo screen() const override { return screen_; }
    bool realTime() const override { return false; }
    /// Tests change the screen (rotation, safe area).
    void screen(ScreenInfo value) { screen_ = value; }

private:
    ScreenInfo screen_;
};

}  // namespace qb::engine
