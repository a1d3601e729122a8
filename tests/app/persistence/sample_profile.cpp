/*
 * Fills the profile and liveops contexts with fixed sample data for the save tests. The values are
 * constants or follow from a loop index, so two runs give the same entities in the same order,
 * which byte comparisons of the stores depend on. Tests look up many of these values by hand, and
 * the number of profile entities is stated separately, so a change here has to be carried into
 * both. The extra counts only add volume after the fixed part.
 */
#include "tests/app/persistence/sample_profile.h"

#include <string>

#include "core/values/decimal.h"

namespace qb::testing {

namespace {

// The two helpers differ only in the kind. Seconds are always zero, and a date without a time
// means midnight.
DateTime Local(int y, int mo, int d, int h = 0, int mi = 0) { return DateTime(y, mo, d, h, mi, 0, DateTimeKind::Local); }
DateTime Utc(int y, int mo, int d, int h = 0, int mi = 0) { return DateTime(y, mo, d, h, mi, 0, DateTimeKind::Utc); }

}  // namespace

// 23 entities made through the entity helper, 6 by the context's setters and 2 by its flags give
// 31. RoundTripTest compares this with the count after a load, so it must change with the fill,
// and each entity needs at least one saved component to be counted.
int SampleProfileFixedEntities() { return 31; }

void FillSampleProfile(Contexts& contexts, int extraEntities) {
    ProfileContext& p = contexts.profile();
    int made = 0;
    // Counts while it creates. The extra entities at the end call CreateEntity directly and stay
    // out of the count.
    auto entity = [&]() {
        ++made;
        return p.CreateEntity();
    };

    // The player.
    ProfileEntity* me = entity();
    me->isCurrent(true);
    me->AddCoins(1234);
    me->AddDiamonds(56);
    me->AddHearts(4);
    me->AddHeartsSpendTimestamp(Local(2024, 5, 1, 9, 30));
    me->AddImmortalityUntil(Local(2024, 5, 1, 10, 0));
    me->AddWinStreak(3);
    // Zeros are put in on purpose, here and in several components below: a component holding 0
    // must still differ from a missing one after a load.
    me->AddLooseStreak(0);
    me->AddAvgStreak({true, false, true, true});
    me->AddPermLevel(87);
    me->AddPermLevelB(4);
    me->AddDailyBonusDate(Local(2024, 4, 30));
    // 512.5 minutes is 8:32:30. The half minute and the negative hash show up a codec that rounds
    // or loses the sign.
    me->AddPlayTime(TimeSpan::FromMinutes(512.5), Utc(2024, 5, 1, 7, 15), -1234567);
    me->AddPowerupUndo(2);
    me->AddPowerupHint(1);
    me->AddPowerupRand(0);
    me->AddPowerupDrop3(5);
    me->AddPowerupSlot(3);
    me->AddStars(40);
    me->AddNoInterstitials(0);
    me->AddImmortality(0);
    me->AddBattlePassKey(17);
    me->AddBattlePassTicket(1);
    me->AddPlayerScore(220);
    me->AddPlayerRank(2);

    // Unique holders.
    p.SetProfileVersion(Version(0, 6, 34));
    p.SetCurrentMetaScene("Village");
    p.SetSettingsLanguage("de");
    p.SetSettingsMusic(0.f);
    p.SetSettingsSound(0.75f);
    p.SetSettingsVibration(1.f);
    // Each of the six setters above puts its value on an entity of its own, which the helper does
    // not see.
    made += 6;
    p.isNotAFirstStart(true);
    p.isMetaSceneCompleted(true);
    // The same holds for the two flags set on the context.
    made += 2;
    {
        ProfileEntity* level = entity();
        level->isLevelInProgress(true);
        level->AddMoveCounter(12);
        ProfileEntity* camera = entity();
        camera->isPermCamera(true);
        camera->AddTranslation(Vec3(1.5f, -2.25f, 6.f));
    }

    // Named flags, one with an absent name.
    entity()->AddFlag(FlagID("product:offers.no_ads:bought"));
    // An id built from an empty optional: it has a value but no name. RoundTripTest searches for
    // exactly this one.
    entity()->AddFlag(FlagID(std::optional<std::string>()));

    // Offers and products.
    {
        ProfileEntity* offer = entity();
        offer->AddOffer(OfferID("offers.starter_pack"));
        offer->isActive(true);
        offer->AddEndTime(Local(2024, 5, 3, 12, 0));
        offer->isUIAutoshowNeedPreload(true);
        ProfileEntity* piggy = entity();
        piggy->AddOffer(OfferID("offers.piggy"));
        piggy->AddPiggy(350);
        piggy->AddProduct(ProductID("piggy_2"));
        piggy->AddBoughtCount(1);
        ProfileEntity* chain = entity();
        chain->AddOffer(OfferID("offers.chain_offer"));
        // An empty collection with a number beside it, so that a list without elements is saved
        // too.
        chain->AddOfferChain({}, 2);
        ProfileEntity* selection = entity();
        // Shares its offer id with the first offer but has no Offer component, so lookups by offer
        // do not confuse the two.
        selection->AddFlag(FlagID("offer_one_last_data"));
        selection->AddOfferID(OfferID("offers.starter_pack"));
        selection->AddTimestamp(Local(2024, 4, 29, 8, 0));
    }

    // Buildings, tasks and dialogues.
    {
        ProfileEntity* house = entity();
        house->AddPermProperty(PropertyID("house"));
        house->AddPermUpgrade(SkinID("red"), SkinSet{SkinID("red"), SkinID("blue")});
        ProfileEntity* well = entity();
        well->AddPermProperty(PropertyID("well"));
        // The opposite of the house above: a null skin and no set at all, where an empty set would
        // be a different value.
        well->AddPermUpgrade(SkinID(), std::nullopt);
        entity()->AddTask(TaskID("fix_roof"));
        entity()->AddDialogueTrigger(DialogueID("intro"));
        // Refers to the house by the same id but carries no PermProperty, so the house is still
        // found as the only owner of that property.
        entity()->AddUpgradeTrigger(PropertyID("house"));
    }

    // Days, channels, mini-game results, a reward in flight.
    {
        ProfileEntity* day = entity();
        day->AddLevelsInDay(Local(2024, 5, 1), 6);
        ProfileEntity* channel = entity();
        channel->AddNotificationChannel(NotificationChannel::Hearts);
        channel->isActive(true);
        ProfileEntity* mini = entity();
        mini->AddPermLevelPack("Minigame");
        mini->AddPermLevel(3);
        ProfileEntity* reward = entity();
        reward->isReward(true);
        // A second entity with coins, next to the player's 1234. Code that wants the player's
        // coins has to go through the current entity.
        reward->AddCoins(50);
        reward->AddRewardSource("daily_bonus");
        reward->AddRewardAdSource("rv_double");
        reward->AddRewardedAd("rv_double");
        reward->AddSpendSource("none");
        reward->isCleanupPolicy(true);
    }

    // The long competition, two participants, its last-data record, and the battle pass.
    {
        ProfileEntity* competition = entity();
        competition->AddCompetition(nullptr, eCompetitionType::Long, 0, 0);
        // Written straight into the component after it was added, so the seed does not depend on
        // what AddCompetition chose.
        competition->competition().RandomSeed = 424242;
        competition->AddCompetitionType(eCompetitionType::Long);
        competition->AddCompetitionId("competition_78");
        competition->AddCompetitionState(CompetitionStateComponent::eState::Active);
        competition->AddEndTime(Local(2024, 5, 6));
        competition->AddTileType("apple");
        ProfileEntity* player = entity();
        player->AddPlayerInfo("user_self");
        // The group id repeats the competition's id above, and the bot below uses it too; the text
        // is what ties the three together.
        player->AddPlayerGroupId("competition_78");
        player->AddPlayerScore(31);
        player->AddPlayerRank(1);
        player->AddPlayerPrevRank(3);
        player->AddCompetitionType(eCompetitionType::Long);
        player->isPlayer(true);
        ProfileEntity* bot = entity();
        bot->AddPlayerInfo("bot_17");
        bot->AddPlayerGroupId("competition_78");
        bot->AddPlayerScore(40);
        bot->AddPlayerRank(0);
        bot->AddCompetitionType(eCompetitionType::Long);
        // Three times in rising order, the last on the following day. The test reads the third one
        // by index.
        bot->AddBotScoreTimestamps({Local(2024, 5, 1, 11, 0), Local(2024, 5, 1, 13, 30), Local(2024, 5, 2, 9, 5)});
        ProfileEntity* last = entity();
        last->AddFlag(FlagID("LastLongData"));
        last->AddCompetitionId("competition_77");
        last->AddCompetitionLastLevelsPlayed(14);
        ProfileEntity* pass = entity();
        // No config is given, so the collected lists get their length from the next call and not
        // from settings.
        pass->AddBattlePass(nullptr);
        pass->battlePass().InitCollectedStates(5);
        pass->battlePass().SetCollected(1, false);
        // The flag picks the list: false above marks step 1 in the base list, true marks step 0 in
        // the gold list.
        pass->battlePass().SetCollected(0, true);
        pass->battlePass().OnKeysShown(12);
        pass->AddCompetitionState(CompetitionStateComponent::eState::Active);
        pass->AddCompetitionId("pass_2024_05");
        pass->AddProduct(ProductID("battle_pass_gold"));
        pass->AddEndTime(Local(2024, 5, 20));
        pass->AddExtraMaxHearts(2);
    }

    // Even indexes make a flag, odd ones a day record. For i = 1 that is 2 January 2023 with 1
    // level; for i = 10 the flag seen_tip_10. The names and dates never repeat, so each extra
    // entity can be told apart.
    for (int i = 0; i < extraEntities; ++i) {
        ProfileEntity* e = p.CreateEntity();
        if (i % 2 == 0)
            e->AddFlag(FlagID("seen_tip_" + std::to_string(i)));
        else
            e->AddLevelsInDay(Local(2023, 1, 1).AddDays(i), i % 9);
    }
    (void)made;
}

// Fills the second store. The test for kept decimals relies on the two prices here, and the one
// for level usages on the loop at the end.
void FillSampleLiveops(Contexts& contexts, int extraLevels) {
    LiveopsContext& l = contexts.liveops();
    l.isAnalytics(true);
    l.SetAnalyticsScene("Village");
    l.SetAnalyticsScreen("MainScreen");
    l.isPayer(true);
    {
        LiveopsEntity* e = l.CreateEntity();
        e->AddPlayTime(TimeSpan::FromHours(7.25), Utc(2024, 5, 1, 7, 0), 99);
        LiveopsEntity* purchase = l.CreateEntity();
        purchase->AddPurchaseHistory(ProductID("gems_small"), OfferID("offers.starter_pack"), Local(2024, 4, 28, 20, 5),
                                     Decimal::Parse("1.10"));
        LiveopsEntity* shown = l.CreateEntity();
        shown->AddOfferShown(OfferID("offers.starter_pack"), Local(2024, 4, 28, 20, 0), 340);
        LiveopsEntity* autoshow = l.CreateEntity();
        autoshow->AddAutoshowShown("daily_popup", Local(2024, 5, 1, 8, 0), 400);
        LiveopsEntity* rfm = l.CreateEntity();
        rfm->AddRFMFrequency(3);
        // The trailing zero matters: the text must come back as 12.970, which a codec that drops
        // the scale would turn into 12.97.
        rfm->AddRFMMonetary(Decimal::Parse("12.970"));
        rfm->AddRFMRecency(TimeSpan::FromDays(2.5));
        rfm->AddOfferSelectionIndex(4);
    }
    // At least three levels are made, so index 82 exists even with no extra ones; 4 extra levels
    // give 80 to 86.
    for (int i = 0; i < 3 + extraLevels; ++i) {
        LiveopsEntity* e = l.CreateEntity();
        e->isLevelStats(true);
        e->AddLevelInfo("Levels", 80 + i, "level_" + std::to_string(80 + i), nullptr);
        // Runs 1, 2, 3 and then starts again at 1.
        e->AddLevelTryCount(1 + i % 3);
        e->AddLevelOrder(i);
        // For i = 2 this gives 32 and 10 as the first two numbers, a hint count of 2 and a false
        // last flag, which is true only for odd i. For i = 0 the map still has a hint entry, with
        // the count 0.
        e->AddLevelUsages(30 + i, 10, 3, 0, i * 5, 2,
                          {{PowerupComponentTypes::PowerupUndo, 1}, {PowerupComponentTypes::PowerupHint, i}}, i % 2 == 1);
        // Only the first level gets this flag, so the store holds levels both with and without it.
        if (i == 0) e->isCleanupPolicy(true);
    }
}

}  // namespace qb::testing
