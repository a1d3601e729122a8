/*
 * Holds the table of known console variables and offers two routes to them: a typed read by name,
 * and one accessor per key that returns the variable itself. Both routes first pass through
 * DeclareOnce, which walks the table from top to bottom, so the order of declaration does not
 * depend on which variable is read first. The variables live behind CVar::Declare, which is asked
 * by name on each call; no reference is kept here. The table's type and default columns describe
 * the keys, and the reads do not apply them.
 */
#include "app/config/cvars.h"

namespace qb {

// The table is built on the first call and shared afterwards, so code running during static
// initialisation can use it too. Its length is fixed by kCount, now 53: a row added without
// raising kCount does not compile, while a raised kCount without a new row leaves a last entry
// with a null name, which DeclareAll would hand to CVar::Declare.
const std::array<CVars::Key, CVars::kCount>& CVars::Keys() {
    static const std::array<Key, kCount> keys = {{
        {"startLevelInterstitialTimeout", Type::Int, "DevoVarizSettingsSO _startLevelInterstitialTimeout"},
        {"interstitialsEnabled", Type::Bool, "AdsBalansSettingsSO _interstitialsEnabled"},
        {"interstitialsGlobalTimeout", Type::Int, "AdsBalansSettingsSO _globalPauseInSeconds"},
        {"interstitialsStartSessionTimeout", Type::Int, "AdsBalansSettingsSO _pauseFromSessionStartInSeconds"},
        {"noInterstitialsMinLevel", Type::Int, "AdsBalansSettingsSO _noInterstitialsMinLevel"},
        {"interstitialAfterWin", Type::Json, "the placement's settings as JSON"},
        {"interstitialAfterLose", Type::Json, "as above"},
        {"interstitialAfterBuilding", Type::Json, "as above"},
        {"rewardedEnabled", Type::Bool, "AdsBalansSettingsSO _rewardedEnabled"},
        {"rewardedResetInterstitialSettings", Type::Bool, "AdsBalansSettingsSO _rewardedResetInterstitialSettings"},
        {"rewardedCleanup", Type::Json, "the placement's settings as JSON"},
        {"rewardedAddSlot", Type::Json, "as above"},
        {"rewardedBarUndo", Type::Json, "as above"},
        {"rewardedPowerupUndo", Type::Json, "as above"},
        {"rewardedPowerupRand", Type::Json, "as above"},
        {"rewardedPowerupHint", Type::Json, "as above"},
        {"rewardedPowerupDrop3", Type::Json, "as above"},
        {"rewardedDailyBonus", Type::Json, "as above"},
        {"rewardedMoreLives", Type::Json, "as above"},
        {"rewardedWof", Type::Json, "as above"},
        {"rewardedCatStars", Type::Json, "as above"},
        {"rewardedLevelWin", Type::Json, "as above"},
        {"trackAdRevenue_Firebase", Type::Bool, "false"},
        {"trackAdRevenue_AppsFlyer", Type::Bool, "false"},
        {"trackAdRevenue_Adjust", Type::Bool, "false"},
        {"offers_StarterPack_InterLevelCount", Type::None, "none"},
        {"offers_StarterPack_InterLevelSecs", Type::None, "none"},
        {"offers_duration_sec", Type::Double, "OfferSelectionSettingsSO _offerDuration"},
        {"offers_autoshow_delay_sec", Type::Int, "0"},
        {"quillbay_winstreakStartLevel", Type::Int, "DevoVarizSettingsSO _winStreakStartLevel"},
        {"quillbay_winstreakForGift", Type::Int, "DevoVarizSettingsSO _winStreakForGift"},
        {"quillbay_diffAddColorAbsoluteValue", Type::Int, "DevoVarizSettingsSO _diffAddColorAbsoluteValue"},
        {"quillbay_diffAddColorFromLevel", Type::Int, "DevoVarizSettingsSO _diffAddColorFromLevel"},
        {"quillbay_autoSaw", Type::Bool, "DevoVarizSettingsSO _autoSaw"},
        {"quillbay_autoSawFromLevel", Type::Int, "DevoVarizSettingsSO _autoSawFromLevel"},
        {"quillbay_autoSawLevelFrequency", Type::Int, "DevoVarizSettingsSO _autoSawLevelFrequency"},
        {"quillbay_autoSaw2", Type::Bool, "DevoVarizSettingsSO _autoSaw2"},
        {"quillbay_autoSaw2FromLevel", Type::Int, "DevoVarizSettingsSO _autoSaw2FromLevel"},
        {"quillbay_autoSaw3", Type::Bool, "DevoVarizSettingsSO _autoSaw3"},
        {"quillbay_autoSaw3FromLevel", Type::Int, "DevoVarizSettingsSO _autoSaw3FromLevel"},
        {"quillbay_autoSaw3Pattern", Type::Text, "DevoVarizSettingsSO _autoSaw3Pattern"},
        {"quillbay_autoSaw4", Type::Bool, "DevoVarizSettingsSO _autoSaw4"},
        {"quillbay_emitter_extraslot", Type::Bool, "false"},
        {"quillbay_extraLeveling_rndMax", Type::Int, "the pack's last level index"},
        {"tiles_per_level_min", Type::Int, "the bot gain range's minimum for tiles"},
        {"tiles_per_level_max", Type::Int, "the bot gain range's maximum for tiles"},
        {"battlepass_start_time", Type::Text, "BattlePassSettingsSO _startTime"},
        {"battlepass_length_in_days", Type::Int, "BattlePassSettingsSO _lengthInDays"},
        {"battlepass_min_level", Type::Int, "BattlePassSettingsSO _minLevelToStart"},
        {"battlepass_current_index", Type::Int, "BattlePassSettingsSO _currentIndex"},
        {"battlepass_id", Type::Text, "BattlePassSettingsSO _id"},
        {"battlepass_product_id", Type::Text, "BattlePassSettingsSO _productId"},
        {"firebase_debug_flag", Type::Bool, "false"},
    }};
    return keys;
}

// Goes to CVar::Declare directly and leaves the flag in DeclareOnce alone, so after a direct call
// the first read still runs this loop once more. The result of entity() is dropped; the call is
// there to give each variable its entity.
void CVars::DeclareAll() {
    for (const Key& key : Keys()) CVar::Declare(key.name).entity();
}

namespace {
void DeclareOnce() {
    static bool declared = false;
    if (declared) return;
    // Set before the loop, not after it, so that a read arriving while the keys are being declared
    // returns at once instead of starting the loop again.
    declared = true;
    CVars::DeclareAll();
}
// The full table is declared before the single lookup. If firebase_debug_flag() is the first call
// of the run, all 53 keys are declared from startLevelInterstitialTimeout on, and only then is the
// last one looked up.
CVar& Handle(const char* name) {
    DeclareOnce();
    return CVar::Declare(name);
}
}  // namespace

// The const char* overload in the class forwards here. Without it a string literal as default
// would select the bool overload, because pointer to bool is a built-in conversion and wins over
// constructing a std::string.
std::string CVars::Value(const std::string& name, const std::string& defaultValue) {
    DeclareOnce();
    return CVar::Declare(name).ValueOrDefault(defaultValue);
}
// The type of the default selects the overload, not the Type column: 10.0 lands here even for a
// key listed as Int. A float default is promoted and lands here as well.
double CVars::Value(const std::string& name, double defaultValue) {
    DeclareOnce();
    return CVar::Declare(name).ValueOrDefault(defaultValue);
}
// Pass exactly std::int64_t. Where that type is long, a long long default matches no overload
// better than another and the call does not compile.
std::int64_t CVars::Value(const std::string& name, std::int64_t defaultValue) {
    DeclareOnce();
    return CVar::Declare(name).ValueOrDefault(defaultValue);
}
// A plain literal such as 10 comes here where int has 32 bits. An unsigned default converts
// equally well to each numeric overload and is rejected as ambiguous, so cast it first.
std::int32_t CVars::Value(const std::string& name, std::int32_t defaultValue) {
    DeclareOnce();
    return CVar::Declare(name).ValueOrDefault(defaultValue);
}
bool CVars::Value(const std::string& name, bool defaultValue) {
    DeclareOnce();
    return CVar::Declare(name).ValueOrDefault(defaultValue);
}

// The string in each accessor must equal the key in the table letter for letter. The compiler
// cannot check this: a misspelled name would declare a separate variable outside the catalogue,
// and remote values for the real key would not reach it.
CVar& CVars::startLevelInterstitialTimeout() { return Handle("startLevelInterstitialTimeout"); }
CVar& CVars::interstitialsEnabled() { return Handle("interstitialsEnabled"); }
CVar& CVars::interstitialsGlobalTimeout() { return Handle("interstitialsGlobalTimeout"); }
CVar& CVars::interstitialsStartSessionTimeout() { return Handle("interstitialsStartSessionTimeout"); }
CVar& CVars::noInterstitialsMinLevel() { return Handle("noInterstitialsMinLevel"); }
// The Json keys have no typed read of their own. The variable holds the settings as text, and
// parsing is left to the reader.
CVar& CVars::interstitialAfterWin() { return Handle("interstitialAfterWin"); }
CVar& CVars::interstitialAfterLose() { return Handle("interstitialAfterLose"); }
CVar& CVars::interstitialAfterBuilding() { return Handle("interstitialAfterBuilding"); }
CVar& CVars::rewardedEnabled() { return Handle("rewardedEnabled"); }
CVar& CVars::rewardedResetInterstitialSettings() { return Handle("rewardedResetInterstitialSettings"); }
CVar& CVars::rewardedCleanup() { return Handle("rewardedCleanup"); }
CVar& CVars::rewardedAddSlot() { return Handle("rewardedAddSlot"); }
CVar& CVars::rewardedBarUndo() { return Handle("rewardedBarUndo"); }
CVar& CVars::rewardedPowerupUndo() { return Handle("rewardedPowerupUndo"); }
CVar& CVars::rewardedPowerupRand() { return Handle("rewardedPowerupRand"); }
CVar& CVars::rewardedPowerupHint() { return Handle("rewardedPowerupHint"); }
CVar& CVars::rewardedPowerupDrop3() { return Handle("rewardedPowerupDrop3"); }
CVar& CVars::rewardedDailyBonus() { return Handle("rewardedDailyBonus"); }
CVar& CVars::rewardedMoreLives() { return Handle("rewardedMoreLives"); }
CVar& CVars::rewardedWof() { return Handle("rewardedWof"); }
CVar& CVars::rewardedCatStars() { return Handle("rewardedCatStars"); }
CVar& CVars::rewardedLevelWin() { return Handle("rewardedLevelWin"); }
CVar& CVars::trackAdRevenue_Firebase() { return Handle("trackAdRevenue_Firebase"); }
CVar& CVars::trackAdRevenue_AppsFlyer() { return Handle("trackAdRevenue_AppsFlyer"); }
CVar& CVars::trackAdRevenue_Adjust() { return Handle("trackAdRevenue_Adjust"); }
// This key and the next are listed with Type::None and the default "none", so the table promises
// no conversion for them, though they are declared like the rest.
CVar& CVars::offers_StarterPack_InterLevelCount() { return Handle("offers_StarterPack_InterLevelCount"); }
CVar& CVars::offers_StarterPack_InterLevelSecs() { return Handle("offers_StarterPack_InterLevelSecs"); }
// The one key listed as Double; the autoshow delay below is also in seconds but is an Int, so
// their defaults select different Value overloads.
CVar& CVars::offers_duration_sec() { return Handle("offers_duration_sec"); }
CVar& CVars::offers_autoshow_delay_sec() { return Handle("offers_autoshow_delay_sec"); }
CVar& CVars::quillbay_winstreakStartLevel() { return Handle("quillbay_winstreakStartLevel"); }
CVar& CVars::quillbay_winstreakForGift() { return Handle("quillbay_winstreakForGift"); }
CVar& CVars::quillbay_diffAddColorAbsoluteValue() { return Handle("quillbay_diffAddColorAbsoluteValue"); }
CVar& CVars::quillbay_diffAddColorFromLevel() { return Handle("quillbay_diffAddColorFromLevel"); }
CVar& CVars::quillbay_autoSaw() { return Handle("quillbay_autoSaw"); }
CVar& CVars::quillbay_autoSawFromLevel() { return Handle("quillbay_autoSawFromLevel"); }
CVar& CVars::quillbay_autoSawLevelFrequency() { return Handle("quillbay_autoSawLevelFrequency"); }
CVar& CVars::quillbay_autoSaw2() { return Handle("quillbay_autoSaw2"); }
CVar& CVars::quillbay_autoSaw2FromLevel() { return Handle("quillbay_autoSaw2FromLevel"); }
CVar& CVars::quillbay_autoSaw3() { return Handle("quillbay_autoSaw3"); }
CVar& CVars::quillbay_autoSaw3FromLevel() { return Handle("quillbay_autoSaw3FromLevel"); }
// A Text key among Int and Bool neighbours; its content is passed on without a check of its form.
CVar& CVars::quillbay_autoSaw3Pattern() { return Handle("quillbay_autoSaw3Pattern"); }
CVar& CVars::quillbay_autoSaw4() { return Handle("quillbay_autoSaw4"); }
CVar& CVars::quillbay_emitter_extraslot() { return Handle("quillbay_emitter_extraslot"); }
CVar& CVars::quillbay_extraLeveling_rndMax() { return Handle("quillbay_extraLeveling_rndMax"); }
// The two ends of the range are independent variables, and nothing here makes sure that the
// minimum stays below the maximum.
CVar& CVars::tiles_per_level_min() { return Handle("tiles_per_level_min"); }
CVar& CVars::tiles_per_level_max() { return Handle("tiles_per_level_max"); }
// Kept as Text and not parsed here, while the length in days is an Int.
CVar& CVars::battlepass_start_time() { return Handle("battlepass_start_time"); }
CVar& CVars::battlepass_length_in_days() { return Handle("battlepass_length_in_days"); }
CVar& CVars::battlepass_min_level() { return Handle("battlepass_min_level"); }
// The index is an Int and the id below a Text; they are separate keys, so changing one remotely
// leaves the other as it was.
CVar& CVars::battlepass_current_index() { return Handle("battlepass_current_index"); }
CVar& CVars::battlepass_id() { return Handle("battlepass_id"); }
CVar& CVars::battlepass_product_id() { return Handle("battlepass_product_id"); }
CVar& CVars::firebase_debug_flag() { return Handle("firebase_debug_flag"); }

}  // namespace qb
