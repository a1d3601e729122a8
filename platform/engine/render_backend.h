#pragma once
// The seam between the frame loop and a platform: a window back end (sdl) or none (headless).
// Per frame the engine calls PollEvents, then (after the game's updates) BeginFrame,
// DrawScene and Present, these three only when something changed or WantsDraw asks.
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/audio_device.h"
#include "platform/engine/math.h"

namespace qb::engine {

class Engine;

/// What the game sees of the screen: pixels, density and the part not covered by notches.
struct ScreenInfo {
    int width = 540;
    int height = 960;
    float dpi = 160.f;
    /// In screen pixels, origin bottom-left (like touch positions).
    Rect safeArea{0.f, 0.f, 540.f, 960.f};
};

class IRenderBackend {
public:
    virtual ~IRenderBackend() = default;

    virtual std::string_view name() const = 0;
    /// Opens the window (or nothing). False ends the engine before its first frame.
    virtual bool Init(Engine& engine) = 0;
    /// Called once, after the last frame.
    virtual void Shutdown(Engine& engine) = 0;
    /// Feeds platform events into engine.input(); a close request calls engine.Quit(), losing
    /// or regaining the foreground calls engine.SetPaused().
    virtual void PollEvents(Engine& engine) = 0;
    virtual void BeginFrame(Engine& engine) = 0;
    /// Draws the loaded scenes (cameras, sprites, the UI).
    virtual void DrawScene(Engine& engine) = 0;
    virtual void Present(Engine& engine) = 0;

    virtual ScreenInfo screen() const = 0;
    /// True: the loop measures real time and paces frames; false: the fixed-step clock.
    virtual bool realTime() const = 0;
    /// True when Present already waits for the display, so the loop does not sleep.
    virtual bool vsync() const { return false; }
    /// True when this frame must draw although nothing in the world changed (a screenshot
    /// frame, a window uncovered or resized).
    virtual bool WantsDraw(const Engine& engine) const {
        (void)engine;
        return false;
    }
    /// An idle real-time loop sleeps here until an event arrives or `seconds` pass (events stay
    /// queued for PollEvents).
    virtual void WaitForEvents(Engine& engine, double seconds) {
        (void)engine;
        (void)seconds;
    }
    /// Opens a link in the system browser; false when it could not.
    virtual bool OpenURL(const std::string& url) {
        (void)url;
        return false;
    }
    /// The audio output, or null for silence.
    virtual std::unique_ptr<IAudioDevice> CreateAudioDevice() { return nullptr; }
};

}  // namespace qb::engine
