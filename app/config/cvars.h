#pragma once
// The catalogue of console variables the code reads: one handle per key, declared together (in
// this order) on the first use of the catalogue. Values come from remote configuration or, until
// it sets them, from the first reader's default (CVar in model/manage/cvar.h).
#include <array>
#include <cstdint>
#include <string>

#include "model/manage/cvar.h"

namespace qb {

class CVars {
public:
    /// How the key's readers convert it.
    enum class Type { Int, Bool, Text, Json, Double, None };
    struct Key {
        const char* name;
        Type type;
        /// The readers' default: a fixed value ("false", "0") or the asset field it comes from.
        const char* defaultValue;
    };
    static constexpr int kCount = 53;
    /// The declared keys in declaration order.
    static const std::array<Key, kCount>& Keys();
    /// Declares every key of the catalogue, each with its entity in the manage context (the first
    /// use of the catalogue does it once).
    static void DeclareAll();

    // Typed reads by name: the variable's value, or the default, which the read stores when the
    // variable has none yet. A name never declared is declared here.
    static std::string Value(const std::string& name, const std::string& defaultValue);
    static std::string Value(const std::string& name, const char* defaultValue) { return Value(name, std::string(defaultValue)); }
    static double Value(const std::string& name, double defaultValue);
    static std::int64_t Value(const std::string& name, std::int64_t defaultValue);
    static std::int32_t Value(const std::string& name, std::int32_t defaultValue);
    static bool Value(const std::string& name, bool defaultValue);

    static CVar& startLevelInterstitialTimeout();
    static CVar& interstitialsEnabled();
    static CVar& interstitialsGlobalTimeout();
    static CVar& interstitialsStartSessionTimeout();
    static CVar& noInterstitialsMinLevel();
    static CVar& interstitialAfterWin();
    static CVar& interstitialAfterLose();
    static CVar& interstitialAfterBuilding();
    static CVar& rewardedEnabled();
    static CVar& rewardedResetInterstitialSettings();
    static CVar& rewardedCleanup();
    static CVar& rewardedAddSlot();
    static CVar& rewardedBarUndo();
    static CVar& rewardedPowerupUndo();
    static CVar& rewardedPowerupRand();
    static CVar& rewardedPowerupHint();
    static CVar& rewardedPowerupDrop3();
    static CVar& rewardedDailyBonus();
    static CVar& rewardedMoreLives();
    static CVar& rewardedWof();
    static CVar& rewardedCatStars();
    static CVar& rewardedLevelWin();
    static CVar& trackAdRevenue_Firebase();
    static CVar& trackAdRevenue_AppsFlyer();
    static CVar& trackAdRevenue_Adjust();
    static CVar& offers_StarterPack_InterLevelCount();
    static CVar& offers_StarterPack_InterLevelSecs();
    static CVar& offers_duration_sec();
    static CVar& offers_autoshow_delay_sec();
    static CVar& quillbay_winstreakStartLevel();
    static CVar& quillbay_winstreakForGift();
    static CVar& quillbay_diffAddColorAbsoluteValue();
    static CVar& quillbay_diffAddColorFromLevel();
    static CVar& quillbay_autoSaw();
    static CVar& quillbay_autoSawFromLevel();
    static CVar& quillbay_autoSawLevelFrequency();
    static CVar& quillbay_autoSaw2();
    static CVar& quillbay_autoSaw2FromLevel();
    static CVar& quillbay_autoSaw3();
    static CVar& quillbay_autoSaw3FromLevel();
    static CVar& quillbay_autoSaw3Pattern();
    static CVar& quillbay_autoSaw4();
    static CVar& quillbay_emitter_extraslot();
    static CVar& quillbay_extraLeveling_rndMax();
    static CVar& tiles_per_level_min();
    static CVar& tiles_per_level_max();
    static CVar& battlepass_start_time();
    static CVar& battlepass_length_in_days();
    static CVar& battlepass_min_level();
    static CVar& battlepass_current_index();
    static CVar& battlepass_id();
    static CVar& battlepass_product_id();
    static CVar& firebase_debug_flag();
};

}  // namespace qb
