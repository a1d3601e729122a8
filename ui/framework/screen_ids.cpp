/*
 * Keeps one fixed table that pairs screen ids with their kind and answers lookups by scanning it.
 * KindOf reads the table through All, so both see the same entries.
 */
#include "ui/framework/screen_ids.h"

namespace qb {

// Returns a reference to the one shared table, which callers can read but not change.
const std::array<ScreenIds::Entry, 73>& ScreenIds::All() {
    using K = Kind;
    // Built on the first call. The size is part of the type: a 74th entry does not compile until
    // 73 is raised here and in the signature, while too few would leave blank entries at the end.
    // The kind cannot be read off the name: LevelCelebrationPopup is a Panel, OfferChain a Window
    // and OfferRiver an Offer.
    static const std::array<Entry, 73> all{{
        {AeroPanel, K::Panel}, {BlockPanel, K::Panel}, {BlurPanel, K::Panel}, {BottomPanel, K::Panel},
        {BuildingPanel, K::Panel}, {CheatAdsDebug, K::Panel}, {CheatCorePanel, K::Panel}, {CheatPanel, K::Panel},
        {EffectsPanel, K::Panel}, {FadePanel, K::Panel}, {MiniShopPanel, K::Panel}, {NoAdsPanel, K::Panel},
        {ShortCompetitionPanel, K::Panel}, {SkinPanel, K::Panel}, {SplashPanel, K::Panel}, {TopLeftPanel, K::Panel},
        {TopPanel, K::Panel}, {TopRightPanel, K::Panel}, {TutorialPanel, K::Panel}, {BattlePassScreen, K::Panel},
        {DailyBonusOneChest, K::Panel}, {GetResourcesScreen, K::Panel}, {LevelCelebrationPopup, K::Panel},
        {OpenPresent, K::Panel}, {WheelOfFortunePopup, K::Panel},
        {BattlePassAbout, K::Window}, {BattlePassBuy, K::Panel}, {BattlePassInfo, K::Panel},
        {BuyPowerupPopup, K::Window}, {CompetitionBoard, K::Window}, {CompetitionGetItems, K::Window},
        {CompetitionInfo, K::Window}, {DailyBonusBasePopup, K::Window}, {DialogueWindow, K::Window},
        {ExitPopup, K::Window}, {GDPRWindow, K::Window}, {LevelAddSlotPopup, K::Window},
        {LevelCleanupLoseCompetitionProgress, K::Window}, {LevelCleanupLoseHeart, K::Window},
        {LevelCleanupLoseWinstreak, K::Window}, {LevelCleanupLoseWinstreakProgress, K::Window},
        {LevelCleanupPopup, K::Window}, {LevelExitHeartPopup, K::Window},
        {LevelExitLoseCompetitionProgress, K::Window}, {LevelExitLoseWinstreak, K::Window},
        {LevelExitLoseWinstreakProgress, K::Window}, {LevelLostPopup, K::Window}, {LevelStartCatsGift, K::Window},
        {LevelStartPopup, K::Window}, {LevelUndoPopup, K::Window}, {MarketWindow, K::Window},
        {MessageBox, K::Window}, {MiniGameWindow, K::Window}, {MoreLivesPopup, K::Window},
        {NotificationsPopup, K::Window}, {OfferChain, K::Window}, {OfferFirstDeal, K::Window},
        {OfferRemoveAds, K::Window}, {PauseCorePopup, K::Window}, {PauseMetaPopup, K::Window},
        {PiggyBuyPopup, K::Window}, {PiggyFullWindow, K::Window}, {PiggyWindow, K::Window},
        {RateAppPopup, K::Window}, {SettingsInfoPopup, K::Window}, {ShortCompetitionBoard, K::Window},
        {ShortCompetitionStartPopup, K::Window}, {TasksPopup, K::Window}, {UserFeedbackPopup, K::Window},
        {OfferChestStarterSet, K::Offer}, {OfferDrawing, K::Offer}, {OfferRiver, K::Offer},
        {OfferTemplate, K::Offer},
    }};
    return all;
}

// For an id that is not in the table it returns false and leaves `out` untouched, so test the
// result before using `out`.
bool ScreenIds::KindOf(std::string_view id, Kind& out) {
    for (const Entry& e : All()) {
        // Compares whole ids, case included; the first match ends the scan, so a duplicate further
        // down would have no effect.
        if (id == e.id) {
            out = e.kind;
            return true;
        }
    }
    return false;
}

}  // namespace qb
