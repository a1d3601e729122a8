/*
 * Names the screens as string constants grouped by how they are opened, and declares a table and a
 * lookup that lead from a string back to its group. Code that knows its screen uses a constant
 * directly, while code holding only a string at run time can ask for the kind first. The
 * constants, the table and the table's fixed length describe one set, so a change to one has to be
 * carried through to the others.
 */
#pragma once
// The screen identifiers. Each equals the name of its screen asset in the UI settings; the kind
// (window or panel) is that of the screen's controller and decides the call that opens it
// (OpenWindow / CloseWindow for windows, ShowPanel / HidePanel for panels).
#include <array>
#include <string_view>

namespace qb {

struct ScreenIds {
    // Panels.
    static constexpr const char* AeroPanel = "AeroPanel";
    // These are plain C strings, so == between two of them compares addresses; compare the text
    // through std::string_view or std::string. Static constexpr members are implicitly inline in
    // C++17 and need no definition elsewhere.
    static constexpr const char* BlockPanel = "BlockPanel";
    static constexpr const char* BlurPanel = "BlurPanel";
    static constexpr const char* BottomPanel = "BottomPanel";
    static constexpr const char* BuildingPanel = "BuildingPanel";
    static constexpr const char* CheatAdsDebug = "CheatAdsDebug";
    static constexpr const char* CheatCorePanel = "CheatCorePanel";
    static constexpr const char* CheatPanel = "CheatPanel";
    static constexpr const char* EffectsPanel = "EffectsPanel";
    static constexpr const char* FadePanel = "FadePanel";
    static constexpr const char* MiniShopPanel = "MiniShopPanel";
    static constexpr const char* NoAdsPanel = "NoAdsPanel";
    static constexpr const char* ShortCompetitionPanel = "ShortCompetitionPanel";
    static constexpr const char* SkinPanel = "SkinPanel";
    static constexpr const char* SplashPanel = "SplashPanel";
    static constexpr const char* TopLeftPanel = "TopLeftPanel";
    static constexpr const char* TopPanel = "TopPanel";
    static constexpr const char* TopRightPanel = "TopRightPanel";
    static constexpr const char* TutorialPanel = "TutorialPanel";
    // From here down to WheelOfFortunePopup the names do not end in Panel, and two even end in
    // Popup, yet all are panels and go through ShowPanel and HidePanel. The kind cannot be worked
    // out from a suffix.
    static constexpr const char* BattlePassScreen = "BattlePassScreen";
    static constexpr const char* DailyBonusOneChest = "DailyBonusOneChest";
    static constexpr const char* GetResourcesScreen = "GetResourcesScreen";
    static constexpr const char* LevelCelebrationPopup = "LevelCelebrationPopup";
    static constexpr const char* OpenPresent = "OpenPresent";
    static constexpr const char* WheelOfFortunePopup = "WheelOfFortunePopup";
    // Windows.
    static constexpr const char* BattlePassAbout = "BattlePassAbout";
    static constexpr const char* BattlePassBuy = "BattlePassBuy";
    static constexpr const char* BattlePassInfo = "BattlePassInfo";
    static constexpr const char* BuyPowerupPopup = "BuyPowerupPopup";
    static constexpr const char* CompetitionBoard = "CompetitionBoard";
    static constexpr const char* CompetitionGetItems = "CompetitionGetItems";
    static constexpr const char* CompetitionInfo = "CompetitionInfo";
    static constexpr const char* DailyBonusBasePopup = "DailyBonusBasePopup";
    static constexpr const char* DialogueWindow = "DialogueWindow";
    static constexpr const char* ExitPopup = "ExitPopup";
    static constexpr const char* GDPRWindow = "GDPRWindow";
    static constexpr const char* LevelAddSlotPopup = "LevelAddSlotPopup";
    static constexpr const char* LevelCleanupLoseCompetitionProgress = "LevelCleanupLoseCompetitionProgress";
    static constexpr const char* LevelCleanupLoseHeart = "LevelCleanupLoseHeart";
    // This id is the beginning of LevelCleanupLoseWinstreakProgress, so ids have to be matched
    // whole, not by prefix.
    static constexpr const char* LevelCleanupLoseWinstreak = "LevelCleanupLoseWinstreak";
    static constexpr const char* LevelCleanupLoseWinstreakProgress = "LevelCleanupLoseWinstreakProgress";
    static constexpr const char* LevelCleanupPopup = "LevelCleanupPopup";
    static constexpr const char* LevelExitHeartPopup = "LevelExitHeartPopup";
    static constexpr const char* LevelExitLoseCompetitionProgress = "LevelExitLoseCompetitionProgress";
    static constexpr const char* LevelExitLoseWinstreak = "LevelExitLoseWinstreak";
    static constexpr const char* LevelExitLoseWinstreakProgress = "LevelExitLoseWinstreakProgress";
    static constexpr const char* LevelLostPopup = "LevelLostPopup";
    static constexpr const char* LevelStartCatsGift = "LevelStartCatsGift";
    static constexpr const char* LevelStartPopup = "LevelStartPopup";
    static constexpr const char* LevelUndoPopup = "LevelUndoPopup";
    static constexpr const char* MarketWindow = "MarketWindow";
    // An id also forms the default text keys: the title of this box is looked up as
    // "MessageBox.title" in the "screens" table, so renaming an id moves those keys too.
    static constexpr const char* MessageBox = "MessageBox";
    static constexpr const char* MiniGameWindow = "MiniGameWindow";
    // HeartsAddButtonBehaviour spells this id out again as kPopup, so the two have to change
    // together.
    static constexpr const char* MoreLivesPopup = "MoreLivesPopup";
    static constexpr const char* NotificationsPopup = "NotificationsPopup";
    static constexpr const char* OfferChain = "OfferChain";
    static constexpr const char* OfferFirstDeal = "OfferFirstDeal";
    static constexpr const char* OfferRemoveAds = "OfferRemoveAds";
    static constexpr const char* PauseCorePopup = "PauseCorePopup";
    static constexpr const char* PauseMetaPopup = "PauseMetaPopup";
    static constexpr const char* PiggyBuyPopup = "PiggyBuyPopup";
    static constexpr const char* PiggyFullWindow = "PiggyFullWindow";
    static constexpr const char* PiggyWindow = "PiggyWindow";
    static constexpr const char* RateAppPopup = "RateAppPopup";
    static constexpr const char* SettingsInfoPopup = "SettingsInfoPopup";
    static constexpr const char* ShortCompetitionBoard = "ShortCompetitionBoard";
    static constexpr const char* ShortCompetitionStartPopup = "ShortCompetitionStartPopup";
    static constexpr const char* TasksPopup = "TasksPopup";
    static constexpr const char* UserFeedbackPopup = "UserFeedbackPopup";
    // Offer screens, reached only through an offer setting's autoshow screen ids.
    static constexpr const char* OfferChestStarterSet = "OfferChestStarterSet";
    static constexpr const char* OfferDrawing = "OfferDrawing";
    static constexpr const char* OfferRiver = "OfferRiver";
    static constexpr const char* OfferTemplate = "OfferTemplate";

    // Offer is a group of its own and does not tell whether the screen's controller is a window or
    // a panel.
    enum class Kind { Panel, Window, Offer };
    // The id is a bare pointer that owns nothing, so it has to point at text that outlives the
    // table, as string literals do. The length is part of the table's type: one more panel makes
    // 26 + 44 + 4 = 74. Entries left out of a std::array's initialiser list would get a null id.
    struct Entry {
        const char* id;
        Kind kind;
    };
    /// Every identifier with its kind: 25 panels, 44 windows, 4 offer screens, in that order.
    static const std::array<Entry, 73>& All();
    /// The kind of a known id; false for an unknown one.
    static bool KindOf(std::string_view id, Kind& out);
};

}  // namespace qb
