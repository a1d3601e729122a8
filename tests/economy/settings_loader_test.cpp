// The goods settings assets: the shipped files, and files that are missing or broken.
#include <string>

#include <gtest/gtest.h>

#include "core/base/log.h"
#include "economy/goods/settings_loader.h"
#include "model/profile/ProfileComponents.h"

namespace qb {
namespace {

// Loads the goods settings through their file and text entry points and compares the results with
// the built-in defaults. A LogCapture around the calls counts the reported problems, so a fallback
// has to be both applied and logged. Paths start at the source directory, which makes the tests
// independent of the working directory.
std::string Asset(const char* path) { return std::string(QB_SOURCE_DIR) + "/" + path; }

TEST(SettingsLoaderTest, ShippedAssetsLoadWithoutErrors) {
    LogCapture log;
    auto profile = LoadProfileSettings(Asset(kProfileSettingsAsset));
    auto balans = LoadGoodsBalansSettings(Asset(kGoodsBalansSettingsAsset));
    // A field that fell back to its default would log an error, so this check shows that the
    // values below come from the files and not from the defaults.
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(profile->maxHearts(), 5);
    EXPECT_EQ(profile->heartRegenerateTimeout(), 1800);
    EXPECT_EQ(profile->startHearts(), 5);
    EXPECT_EQ(balans->More_Lives().Type(), ecs::TypeOf<DiamondsComponent>());
    EXPECT_GT(balans->More_Lives().Amount(), 0);
    // The argument chooses between the price for the last tile (true, 10) and the other undo price
    // (false, 20).
    EXPECT_EQ(balans->Level_UndoPrice(true).Amount(), 10);
    EXPECT_EQ(balans->Level_UndoPrice(false).Amount(), 20);
    const std::pair<ecs::Type, const char*> powerups[] = {{ecs::TypeOf<PowerupUndoComponent>(), "rewardedPowerupUndo"},
                                                          {ecs::TypeOf<PowerupHintComponent>(), "rewardedPowerupHint"},
                                                          {ecs::TypeOf<PowerupRandComponent>(), "rewardedPowerupRand"},
                                                          {ecs::TypeOf<PowerupDrop3Component>(), "rewardedPowerupDrop3"}};
    for (const auto& [type, placement] : powerups) {
        auto offers = balans->Level_Powerups(type);
        ASSERT_TRUE(offers.has_value()) << type->name();
        ASSERT_EQ(offers->size(), 3u);
        // Position matters in the list: the first offer is paid with an ad, and the third gives
        // ten pieces. Reordering the asset would break both expectations.
        EXPECT_TRUE((*offers)[0]->ForAd());
        EXPECT_EQ((*offers)[0]->RewardedId(), placement) << "each power-up has its own ad placement";
        EXPECT_EQ((*offers)[2]->Amount(), 10);
    }
    // Slots and coins have no offer list. The lookup reports that with an empty optional, which
    // callers must check before use.
    EXPECT_FALSE(balans->Level_Powerups(ecs::TypeOf<PowerupSlotComponent>()).has_value());
    EXPECT_FALSE(balans->Level_Powerups(ecs::TypeOf<CoinsComponent>()).has_value());
}

TEST(SettingsLoaderTest, MissingOrBrokenFilesLogAnErrorAndGiveTheDefaults) {
    const ProfileSettingsSO defaults;
    {
        LogCapture log;
        auto profile = LoadProfileSettings(Asset("assets/settings/economy/no_such_file.json"));
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_EQ(profile->maxHearts(), defaults.maxHearts());
        EXPECT_EQ(profile->heartRegenerateTimeout(), defaults.heartRegenerateTimeout());
    }
    // The texts are an object cut off in the middle, a valid array where an object is needed, an
    // empty text and a JSON null. One bad file must give one error, not one for each field it
    // lacks.
    for (const char* text : {"{\"_maxHearts\": 7", "[1, 2]", "", "null"}) {
        LogCapture log;
        ProfileSettingsSO profile = ParseProfileSettings(text, "broken.json");
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << text;
        EXPECT_EQ(profile.maxHearts(), defaults.maxHearts()) << text;
        // The same text goes through the balance parser. This happens after the error count is
        // checked, because the parser writes to the same captured log.
        GoodsBalansSettingsSO balans = ParseGoodsBalansSettings(text, "broken.json");
        EXPECT_EQ(balans.More_Lives().Amount(), 100) << text;
        EXPECT_TRUE(balans.Level_Powerups(ecs::TypeOf<PowerupHintComponent>()).has_value());
    }
}

TEST(SettingsLoaderTest, BadFieldsKeepTheirDefaultsAndTheRestIsRead) {
    LogCapture log;
    ProfileSettingsSO profile = ParseProfileSettings(
        R"({"_startCoins": 55, "_maxHearts": 0, "_heartRegenerateTimeout": "soon", "_startHearts": 2.5})", "p.json");
    // Three fields are refused one by one: 0 for the maximum, text for the interval and the
    // fraction 2.5 for a count. The good field beside them is still read as 55.
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
    EXPECT_EQ(profile.startCoins(), 55);
    EXPECT_EQ(profile.maxHearts(), ProfileSettingsSO().maxHearts());
    EXPECT_EQ(profile.heartRegenerateTimeout(), ProfileSettingsSO().heartRegenerateTimeout());
    EXPECT_EQ(profile.startHearts(), ProfileSettingsSO().startHearts());

    LogCapture balansLog;
    GoodsBalansSettingsSO balans = ParseGoodsBalansSettings(
        R"({"_moreLives": {"_priceType": "GoldComponent", "_priceAmount": 5},
            "_cleanupPrice": {"_priceType": 1, "_priceAmount": 40},
            "_undoPrice": {"_lastTilePrice": {"_priceType": "StarsComponent", "_priceAmount": 3}}})",
        "b.json");
    EXPECT_EQ(balansLog.Count(LogLevel::Error), 1);
    // An unknown goods name rejects the price as a whole. The amount 5 is dropped along with it,
    // so the default of 100 stays instead of a mix of both.
    EXPECT_EQ(balans.More_Lives().Amount(), 100);
    // A type may also be written as a number, and 1 reads as coins here.
    EXPECT_EQ(balans.Level_CleanPrice().Type(), ecs::TypeOf<CoinsComponent>());
    EXPECT_EQ(balans.Level_CleanPrice().Amount(), 40);
    EXPECT_EQ(balans.Level_UndoPrice(true).Type(), ecs::TypeOf<StarsComponent>());
    // The asset gives just the last tile's price, so the other undo price keeps its default of 20.
    EXPECT_EQ(balans.Level_UndoPrice(false).Amount(), 20);
}

TEST(SettingsLoaderTest, ArtLookupsWarnForClassesWithoutArt) {
    ProfileSettingsSO settings;
    LogCapture log;
    EXPECT_EQ(settings.GetSpriteFor(ecs::TypeOf<HeartsComponent>()), "heart");
    EXPECT_EQ(settings.GetSpineFor(ecs::TypeOf<StarsComponent>()), "star_spine");
    EXPECT_EQ(settings.GetFontIconFor(ecs::TypeOf<DiamondsComponent>()), "<sprite name=diamond_icon>");
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    // Missing art is a warning and an empty result, not an error. Each of the three lookups warns
    // for itself, which gives the total of 3 at the end.
    EXPECT_FALSE(settings.GetSpriteFor(ecs::TypeOf<PowerupHintComponent>()).has_value());
    EXPECT_TRUE(log.Contains("Trying to get sprite for unknown component PowerupHintComponent"));
    EXPECT_FALSE(settings.GetSpineFor(ecs::TypeOf<CoinsComponent>()).has_value());
    EXPECT_TRUE(log.Contains("Trying to get spine for unknown component CoinsComponent"));
    EXPECT_FALSE(settings.GetFontIconFor(ecs::TypeOf<CoinsComponent>()).has_value());
    EXPECT_EQ(log.Count(LogLevel::Warning), 3);
}

}  // namespace
}  // namespace qb
