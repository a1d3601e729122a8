#pragma once
// The window back end: a resizable portrait window (540 x 960 points by default), HiDPI aware,
// vsync on, F11 toggles full screen. Events go to the engine's input (positions in drawable
// pixels, origin bottom-left). The engine draws only frames in which something changed; a
// frame whose picture still matches the last one is not rasterised or presented; an idle loop
// waits for events here (with a timeout, so timers still run) instead of spinning. On a GL that
// draws on the CPU the window draws into its own surface and shows only the parts that changed.
//
// Features: mouse (buttons, wheel), touch fingers (not doubled as mouse), keys, focus pause,
// quit, resize, HiDPI pixels, vsync (falls back to the software renderer), links, SDL audio.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/render/frame_damage.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/render/resting_layer.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/engine/render_backend.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
union SDL_Event;

namespace qb::engine {

/// How the window's picture reaches the screen.
enum class WindowPresent {
    Auto,      ///< the window's own surface when the GPU renderer turns out to be a software GL
    Renderer,  ///< SDL's accelerated renderer (falls back to its software one)
    Surface,   ///< SDL's software renderer on the window's surface, showing only changed parts
};

struct SdlBackendSettings {
    std::string title = "Quillbay";
    int width = 540;   ///< window points
    int height = 960;
    bool fullscreen = false;
    bool vsync = true;
    /// Longest wait for events when idle, milliseconds (the engine's own bound is shorter).
    int idleWaitMs = 60000;
    /// An idle window still checks its picture this often (milliseconds), in case a change
    /// reached no setter that marks frames. Each check builds and hashes every draw list, so an
    /// idle window that wakes once a second checks every other wake-up at most.
    int recheckMs = 2000;
    /// Draw into a kept picture and redraw only the changed part of it each frame.
    bool keepPicture = true;
    /// QB_WINDOW_PRESENT=renderer|surface in the environment overrides it.
    WindowPresent present = WindowPresent::Auto;
};

class SdlBackend : public IRenderBackend {
public:
    explicit SdlBackend(SdlBackendSettings settings = {});
    ~SdlBackend() override;

    std::string_view name() const override { return "sdl"; }
    bool Init(Engine& engine) override;
    void Shutdown(Engine& engine) override;
    void PollEvents(Engine& engine) override;
    void BeginFrame(Engine& engine) override;
    void DrawScene(Engine& engine) override;
    void Present(Engine& engine) override;
    ScreenInfo screen() const override;
    bool realTime() const override { return true; }
    bool vsync() const override { return vsyncOn_; }
    bool WantsDraw(const Engine& engine) const override;
    void WaitForEvents(Engine& engine, double seconds) override;
    bool OpenURL(const std::string& url) override;
    std::unique_ptr<IAudioDevice> CreateAudioDevice() override;

    /// Why no window can open here, or empty: no DISPLAY nor WAYLAND_DISPLAY (unless
    /// SDL_VIDEODRIVER names a real driver), or SDL_VIDEODRIVER names "offscreen" or "dummy".
    static std::string NoDisplayReason();

    void ToggleFullscreen();
    /// Frames in a row whose drawing matched the one before (not drawn again).
    int unchangedFrames() const { return unchanged_; }
    /// Pictures rasterised and presented.
    std::int64_t presentedFrames() const { return presented_; }
    /// Of those, the ones redrawn only where they changed.
    std::int64_t partialFrames() const { return partialFrames_; }
    /// True when the window draws into its own surface and shows only the parts that changed.
    bool drawsIntoWindowSurface() const { return windowSurface_ != nullptr; }

private:
    void Handle(Engine& engine, const SDL_Event& e);
    bool OpenWindow();
    bool OpenRenderer();
    bool OpenWindowSurface();
    void CloseDrawing();
    /// Draws the built scene whole (null) or in those parts.
    void Submit(const std::vector<Rect>* parts);
    Vector2 ToPixels(float x, float y) const;

    SdlBackendSettings settings_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    SDL_Surface* windowSurface_ = nullptr;  // the window's, in surface mode
    bool surfaceStale_ = false;             // resized: the surface is fetched again
    std::vector<Rect> shownParts_;          // parts to show this frame, empty for all
    std::unique_ptr<SdlRenderer> renderer_;
    SceneRenderer scene_;
    bool vsyncOn_ = false;
    bool ownsSdl_ = false;
    std::uint64_t lastHash_ = 0;
    int unchanged_ = 0;
    bool inputThisFrame_ = false;
    bool redraw_ = true;        ///< the window was uncovered, resized or is new
    bool skipPresent_ = false;  ///< this frame's picture matched the last one
    std::int64_t presented_ = 0;
    std::int64_t partialFrames_ = 0;
    double partialPixels_ = 0.0;
    FrameDamage damage_, shownDamage_, nextDamage_;
    RestingLayer layer_;  // window surfaces: the resting part of the frame, drawn once
    Vector2 shownSize_;
    std::uint64_t lastBuildTicks_ = 0;
};

/// A hash of what a built scene would draw (to tell an unchanged frame), from its damage items.
std::uint64_t HashPasses(const SceneRenderer& scene, const FrameDamage& items);

}  // namespace qb::engine
