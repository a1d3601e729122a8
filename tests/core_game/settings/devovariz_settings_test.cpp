// The core settings read through their console variables: a remote value that reads stands, one
// that does not is an error the log names, and the asset's value stands.
#include "core_game/settings/devovariz_settings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/base/log.h"
#include "model/manage/cvar.h"
#include "model/root/Contexts.h"

namespace qb {
namespace {

TEST(DevoVarizSettingsTest, ARemoteValueThatDoesNotReadLeavesTheAssetsValueWithAnError) {
    Contexts::sharedInstance(std::make_unique<Contexts>());
    DevoVarizSettingsSO settings;
    settings._winStreakStartLevel = 6;
    settings._autoSaw = true;
    EXPECT_EQ(settings.winStreakStartLevel(), 6) << "nothing remote: the asset";

    CVar::Declare("quillbay_winstreakStartLevel").SetRemote(std::string("12"));
    EXPECT_EQ(settings.winStreakStartLevel(), 12);

    LogCapture log;
    CVar::Declare("quillbay_winstreakStartLevel").SetRemote(std::string("twelve"));
    CVar::Declare("quillbay_autoSaw").SetRemote(std::string("maybe"));
    EXPECT_EQ(settings.winStreakStartLevel(), 6);
    EXPECT_TRUE(settings.autoSaw());
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains("quillbay_winstreakStartLevel")) << "the log names the variable";
    EXPECT_TRUE(log.Contains("The settings' value stands."));
    Contexts::sharedInstance(std::make_unique<Contexts>());
}

}  // namespace
}  // namespace qb
