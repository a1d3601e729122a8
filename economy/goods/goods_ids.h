#pragma once
// Chest kinds and the source ids that reward and spend entities carry. The id texts reach
// analytics and saved profiles: never change them.

namespace qb {

/// Chest kinds; the chest-opening window shows a chest by this kind.
enum class PresentType {
    None = 0,
    Giftbox = 1,
    Chest_1 = 2,
    Chest_2 = 3,
    Chest_3 = 4,
    Chest_4 = 5,
    Chest_5 = 6,
    Chest_6 = 7,
    Chest_7 = 8,
};

/// Where a reward came from (`RewardSourceComponent`).
struct RewardSourceIds {
    static constexpr const char* Unknown = "unknown";
    static constexpr const char* Buy = "buy";
    static constexpr const char* Cheat = "cheat";
    static constexpr const char* DailyBonus = "daily_bonus";
    static constexpr const char* LevelWin = "level_win";
    static constexpr const char* WheelOfFortune = "wheel_of_fortune";
    static constexpr const char* ChainOffer = "chain_offer";
    static constexpr const char* BattlePass = "battlepass";
    static constexpr const char* BuilderNewMap = "builder_new_map";
    static constexpr const char* Builder = "builder";
    static constexpr const char* PowerupsPanel = "powerups_panel";
    static constexpr const char* LevelStart_AddSlot = "levelstart_add_slot";
    static constexpr const char* MoreLives = "more_lives";
    static constexpr const char* MiniShop = "core_minishop";
    static constexpr const char* Winstreak = "winstreak";
    static constexpr const char* ShortCompetitionStart = "short_comp_start";
    static constexpr const char* ShortCompetitionWin = "short_comp_win";
    static constexpr const char* BigCompetition = "big_competition";
    static constexpr const char* MapFinish = "map_finish";
    static constexpr const char* WinLevelMiniGame = "win_level_minigame";
    /// The starting goods of a new profile (the spelling is stored as it is).
    static constexpr const char* Initital = "Initital";
};

/// What a spend was for (`SpendSourceComponent`).
struct SpendSourceIds {
    static constexpr const char* Unknown = "unknown";
    static constexpr const char* MoreLives = "more_lives";
    static constexpr const char* Cleanup = "cleanup";
    static constexpr const char* AddSlot = "add_slot";
    static constexpr const char* LevelStart_AddSlot = "levelstart_add_slot";
    static constexpr const char* BarUndo = "bar_undo";
    static constexpr const char* PowerupUndo = "powerup_undo";
    static constexpr const char* PowerupHint = "powerup_hint";
    static constexpr const char* PowerupRand = "powerup_rand";
    static constexpr const char* PowerupDrop3 = "powerup_drop3";
    static constexpr const char* MiniShop = "core_minishop";
    static constexpr const char* CorePowerupPanel = "core_powerup_panel";
    static constexpr const char* ChainOffer = "chain_offer";
};

}  // namespace qb
