#pragma once
// For tests: a headless engine on a fresh temporary data folder, stepped by hand.
//
//   qb::engine::HeadlessFixture fx;            // engine made and current
//   auto* go = qb::engine::GameObject::Create("x");
//   fx.Step(3);                                // three frames of 1/60 s
//   fx.Click(270, 480);                        // queued: pressed next frame, released the one after
//   fx.Step(2);                                // a Button there has had its onClick
//   fx.TypeText("Ann");                        // typed in the next frame (a focused field takes it)
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/headless/headless_backend.h"
#include "platform/engine/scene.h"
#include "platform/engine/world.h"

namespace qb::engine {

class HeadlessFixture {
public:
    explicit HeadlessFixture(EngineSettings settings = {}) {
        std::string pattern = (std::filesystem::temp_directory_path() / "qb-engine-XXXXXX").string();
        if (char* made = ::mkdtemp(pattern.data())) dataDir_ = made;
        settings.headless = true;
        if (settings.dataDir.empty()) settings.dataDir = dataDir_;
        engine_ = std::make_unique<Engine>(settings, std::make_unique<HeadlessBackend>(
                                                         ScreenInfo{settings.screenWidth, settings.screenHeight, 160.f,
                                                                    Rect(0.f, 0.f, float(settings.screenWidth), float(settings.screenHeight))}));
        engine_->Start();
    }
    ~HeadlessFixture() {
        engine_.reset();
        std::error_code ec;
        if (!dataDir_.empty()) std::filesystem::remove_all(dataDir_, ec);
    }
    HeadlessFixture(const HeadlessFixture&) = delete;
    HeadlessFixture& operator=(const HeadlessFixture&) = delete;

    /// Runs `frames` frames; false when the engine stopped before.
    bool Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            if (!engine_->Step()) return false;
        return true;
    }
    /// Queues a left click at screen pixel (x, y) (origin bottom-left), through the input
    /// queue: the press is seen in the next frame (GetMouseButtonDown, touch 0 Began), the
    /// release in the frame after (GetMouseButtonUp, touch 0 Ended), where a Button's onClick fires.
    void Click(float x, float y) {
        MouseDown(x, y);
        MouseUp(x, y);
    }
    /// Queues a press and release of `key`: GetKeyDown in the next frame, GetKeyUp in the one after.
    void PressKey(KeyCode key) {
        input().QueueKeyDown(key);
        input().QueueKeyUp(key);
    }
    /// Queues typed text (UTF-8), seen in the next frame's Input::textEvents(); a focused
    /// InputField appends it. Editing keys go through PressKey (KeyCode::Backspace, Return).
    void TypeText(const std::string& text) { input().QueueText(text); }
    /// The halves of a click, for holds and drags: each is seen in the next frame.
    void MouseDown(float x, float y) {
        input().QueueMouseMove({x, y});
        input().QueueMouseDown({x, y});
    }
    void MouseMove(float x, float y) { input().QueueMouseMove({x, y}); }
    void MouseUp(float x, float y) { input().QueueMouseUp({x, y}); }

    Engine& engine() { return *engine_; }
    World& world() { return engine_->world(); }
    SceneManager& scenes() { return engine_->scenes(); }
    Input& input() { return engine_->input(); }
    EngineClock& clock() { return engine_->clock(); }
    const std::string& dataDir() const { return dataDir_; }
    /// Ends the engine now (quit messages, preferences written); the data folder stays until destruction.
    void Shutdown() { engine_->Shutdown(); }

private:
    std::string dataDir_;
    std::unique_ptr<Engine> engine_;
};

}  // namespace qb::engine
