// The stores inside the running frame: the resident group's slots filled by InstallPersistence,
// the first frame writing both stores, and the launch arguments that switch saving off.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/application/application_service.h"
#include "app/persistence/save_systems.h"
#include "app/services/services.h"
#include "app/systems/system_slots.h"
#include "model/manage/services.h"
#include "tests/support/manual_clock.h"
#include "tests/app/app_fixture.h"

namespace qb::testing {
namespace {

namespace fs = std::filesystem;

// Boots the application with each set of launch arguments, runs a few frames and looks for the two
// stores in the engine's data folder. InstallPersistence comes before Boot, as it fills the slots
// the systems are made from. The second test needs no running application: it makes the liveops
// save straight from its slot and questions its gate.
class FrameStoresTest : public AppFixture, public ::testing::WithParamInterface<std::vector<std::string>> {
protected:
    std::vector<std::string> launchArguments() const override { return GetParam(); }
    bool Exists(const char* name) const { return fs::exists(fs::path(engine.dataDir()) / name); }
};

TEST_P(FrameStoresTest, SavesOnlyWithoutTheArgumentsThatSwitchThemOff) {
    InstallPersistence();
    Boot();
    Frames(3);
    ASSERT_NE(ServicesInstance::Application(), nullptr);
    ServicesInstance::Application()->NotifyAppPause(true);
    // Only the empty argument list expects stores; `--levelindex` switches saving off even without
    // a number after it.
    const bool saving = GetParam().empty();
    EXPECT_EQ(Exists("profile.dat"), saving);
    EXPECT_EQ(Exists("liveops.dat"), saving);
    EXPECT_EQ(contexts().profile().hasProfileVersion(), true) << "the loads and the migrations still run";
}

TEST(LiveopsWindowHookTest, TheGateOfTheInstalledSaveAsksTheWindowIdSourceItWasGiven) {
    ManualClock clock;
    ScopedClock scoped(clock);
    std::optional<std::string> window = "";
    // The source captures `window` by reference, so the later assignment changes what the
    // installed save sees.
    InstallPersistence([&window] { return window; });
    Contexts contexts;
    Services services;
    std::unique_ptr<ecs::ISystem> system = SystemSlots::Make(SystemSlot::LiveopsFeatureSave, contexts, services);
    auto* save = dynamic_cast<LiveopsFeatureSave*>(system.get());
    ASSERT_NE(save, nullptr);
    save->uiRootSource([] { return true; });
    EXPECT_TRUE(save->CanSave()) << "the first period";
    // The id has not changed since the call above, yet the answer has: CanSave keeps state, so the
    // order of these calls matters.
    EXPECT_FALSE(save->CanSave()) << "a window with an empty id";
    window = "Shop";
    EXPECT_TRUE(save->CanSave());
    // The slots outlive the test, and the installed source refers to its local `window`.
    SystemSlots::Clear();
}

INSTANTIATE_TEST_SUITE_P(Launches, FrameStoresTest,
                         ::testing::Values(std::vector<std::string>{}, std::vector<std::string>{"--autosave_disable"},
                                           std::vector<std::string>{"--levelindex", "12"}, std::vector<std::string>{"--levelindex"}));

}  // namespace
}  // namespace qb::testing
