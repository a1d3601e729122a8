#pragma once
// A headless engine with a fresh data model and an empty frame registry; the root controller is
// made on demand and ended with the fixture.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/frame/game_setup.h"
#include "app/frame/root_controller.h"
#include "app/language/language.h"
#include "app/services/services.h"
#include "app/systems/system_slots.h"
#include "core/args/command_line_utils.h"
#include "core/base/log.h"
#include "model/root/Contexts.h"
#include "platform/engine/testing/headless_fixture.h"
#include "platform/sdk/crash_reports.h"
#include "platform/sdk/main_thread.h"
#include "platform/sdk/remote_config.h"
#include "platform/tween/tween.h"

namespace qb::testing {

/// Resets every process-wide piece of the frame.
inline void ResetFrame(const std::vector<std::string>& args = {}, const std::string& dataDir = {}) {
    RootController::Destroy();
    Contexts::sharedInstance(std::make_unique<Contexts>());
    SystemSlots::Clear();
    ServiceFactories::Instance() = ServiceFactories{};
    CommandLineUtils::Reset();
    CommandLineUtils::Setup(args, dataDir);
    LocalizationService::ResetForTest();
    sdk::MainThread::Clear();
    sdk::RemoteConfig::DefaultInstance().ResetForTest();
    sdk::CrashReports::ClearForTest();
    tween::Tweens::KillAll();
}

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        ResetFrame(launchArguments(), engine.dataDir());
        GameSetup::InstallFrameHooks(engine.engine());
    }
    void TearDown() override {
        if (RootController::HasInstance()) RootController::Instance().TearDown();
        engine.Shutdown();
        ResetFrame();
        Log::SetQuiet(false);
    }
    virtual std::vector<std::string> launchArguments() const { return {}; }

    RootController& root() { return RootController::Instance(); }
    Contexts& contexts() { return Contexts::sharedInstance(); }
    /// Wakes and starts the root as a scene controller would.
    void Boot() {
        root().WakeStep();
        root().StartStep();
    }
    /// Root frame steps with the engine's pumps (main-thread work, tweens) after each.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine.clock().BeginFrame(1.f / 60.f);
            root().FrameStep();
            sdk::MainThread::Pump();
            tween::Tweens::Update(1.f / 60.f, 1.f / 60.f);
        }
    }

    engine::HeadlessFixture engine;
};

}  // namespace qb::testing
