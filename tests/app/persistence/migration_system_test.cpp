// Migrations: which steps run for which stamps, and what each step repairs.
#include <gtest/gtest.h>

#include "app/persistence/migration_system.h"
#include "core/base/log.h"
#include "model/profile/ProfileMatcher.h"
#include "tests/app/persistence/persistence_fixture.h"

namespace qb::testing {
namespace {

// Puts a version stamp and old-style entities into a fresh world, runs the migrations for a chosen
// build and checks the reported steps, the stamp and the entities. A step runs when its version is
// above the stamp and not above the build, so tests of one repair set the two closely around it.
// Assigning a new `world` starts over, and entity pointers taken from the previous one must not be
// used afterwards.
class MigrationTest : public PersistenceTest {
protected:
    MigrationTest() : world(MakeWorld()) {}
    ProfileContext& profile() { return world->profile(); }
    /// Runs the system as the resident group does, for a build of `appVersion`.
    std::vector<std::string> Migrate(const Version& appVersion) {
        // The build's version has to be in place before Initialize, which does the whole run.
        world->app.version = appVersion;
        MigrationSystem system(*world->contexts);
        system.Initialize();
        return system.ranSteps();
    }
    ProfileEntity* Player() {
        // Setting the flag on the context gives the profile a current entity, so the pointer
        // returned can be used at once.
        profile().isCurrent(true);
        return profile().currentEntity();
    }

    std::unique_ptr<World> world;
};

TEST(VersionOrderTest, AMissingPartIsLowerThanAnyGivenPart) {
    EXPECT_LT(Version(0, 3, 13), Version(0, 3, 13, 0));
    EXPECT_LT(Version(0, 3), Version(0, 3, 0));
    EXPECT_LT(Version(0, 3, 13, 5), Version(0, 3, 14));
    EXPECT_LT(Version(0, 9, 99), Version(1, 0));
    // Parsing three parts must leave the fourth missing; filling in a zero would make the result
    // the higher version.
    EXPECT_EQ(Version::Parse("0.6.50"), Version(0, 6, 50));
}

TEST_F(MigrationTest, StepsRunOnlyAboveTheStampAndUpToTheApplication) {
    // The list is in running order and the cases index into it, so a step inserted in the middle
    // shifts the indexes after it. The count of 8 in other tests depends on it too.
    const std::vector<std::string> all = {"Migrate_ProfileVersion", "Migrate_Competition", "Migrate_BoughtFlags",
                                          "Migrate_Competitions_BecauseOfNewBots", "Migrate_CorrectFirstDeal",
                                          "Migrate_BattlePass_FirstScroll", "Migrate_TrimLevelAfter_1130", "Migrate_LevelStats"};
    struct Case {
        std::optional<Version> stamp;
        Version app;
        std::vector<std::string> expected;
        Version stampAfter;
    };
    // The lower bound is exclusive and the upper inclusive: the first step runs from 0.3 to
    // 0.3.13, but not from 0.3.13 to 0.3.13.0. With stamp 0.5.7 and build 0.6.50 only the last
    // three steps are left.
    const std::vector<Case> cases = {
        {Version(0, 5, 7), Version(0, 6, 50), {all[5], all[6], all[7]}, Version(0, 6, 50)},
        {Version(0, 6, 50), Version(0, 6, 50), {}, Version(0, 6, 50)},
        {Version(0, 7, 0), Version(0, 6, 50), {}, Version(0, 7, 0)},  // from a newer build: untouched
        {std::nullopt, Version(0, 6, 50), all, Version(0, 6, 50)},
        {std::nullopt, Version(0, 3, 60), {all[0], all[1], all[2]}, Version(0, 3, 60)},
        {Version(0, 1), Version(0, 3, 41), {all[0], all[1]}, Version(0, 3, 41)},
        {Version(0, 3, 13), Version(0, 3, 13, 0), {}, Version(0, 3, 13, 0)},  // 0.3.13 itself is not above 0.3.13
        {Version(0, 3), Version(0, 3, 13), {all[0]}, Version(0, 3, 13)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.app.ToString() + " over " + (c.stamp ? c.stamp->ToString() : std::string("no stamp")));
        world = MakeWorld();
        // Without a stamp the world stays as made, which is how a profile that was never migrated
        // looks.
        if (c.stamp) profile().SetProfileVersion(*c.stamp);
        EXPECT_EQ(Migrate(c.app), c.expected);
        // Exactly one stamp must remain, whether the run added it, raised it or left it alone.
        EXPECT_EQ(profile().GetGroup(ProfileMatcher::ProfileVersion()).count(), 1);
        EXPECT_EQ(profile().profileVersion().value, c.stampAfter);
    }
}

TEST_F(MigrationTest, TwoStampsCountAsNoStamp) {
    // Separate entities are created because a profile should hold a single stamp. Both equal the
    // build's version, so trusting either one would run no step; all eight running shows that
    // neither counted.
    profile().CreateEntity()->AddProfileVersion(Version(0, 6, 50));
    profile().CreateEntity()->AddProfileVersion(Version(0, 6, 50));
    EXPECT_EQ(Migrate(Version(0, 6, 50)).size(), 8u);
    EXPECT_EQ(profile().GetGroup(ProfileMatcher::ProfileVersion()).count(), 1);
}

TEST_F(MigrationTest, AFailingStepEndsTheRunAndKeepsTheOldStamp) {
    profile().SetProfileVersion(Version(0, 5, 7));
    ProfileEntity* pass = profile().CreateEntity();
    pass->AddBattlePass(nullptr);  // no CompetitionState: the battle-pass step throws
    Player()->AddPermLevel(1200);
    LogCapture log;
    // The failing step is itself reported, and the trim step after it is not, so level 1200 is not
    // cut to 1131. As the stamp stays at 0.5.7, the next launch tries the same steps again.
    EXPECT_EQ(Migrate(Version(0, 6, 50)), std::vector<std::string>{"Migrate_BattlePass_FirstScroll"});
    EXPECT_EQ(profile().profileVersion().value, Version(0, 5, 7));
    EXPECT_EQ(profile().currentEntity()->permLevel().value, 1200) << "later steps did not run";
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("Migrate_BattlePass_FirstScroll failed")) << "the log names the step";
}

TEST_F(MigrationTest, TrimLevelSetsOneAboveTheThreshold) {
    profile().SetProfileVersion(Version(0, 6, 30));
    Player()->AddPermLevel(1200);
    // Builds 0.6.34 and 0.6.33 lie on either side of the trim step: the first turns 1200 into
    // 1131, the second leaves it.
    Migrate(Version(0, 6, 34));
    EXPECT_EQ(profile().currentEntity()->permLevel().value, 1131);

    world = MakeWorld();
    profile().SetProfileVersion(Version(0, 6, 30));
    Player()->AddPermLevel(1200);
    Migrate(Version(0, 6, 33));
    EXPECT_EQ(profile().currentEntity()->permLevel().value, 1200) << "a build below the step never runs it";
}

TEST_F(MigrationTest, BoughtFlagsMoveToTheProductForm) {
    profile().SetProfileVersion(Version(0, 3, 50));
    ProfileEntity* bought = profile().CreateEntity();
    bought->AddFlag(FlagID("gems_small_bought"));
    ProfileEntity* middle = profile().CreateEntity();
    // Only a trailing `_bought` is rewritten: `gems_small_bought` becomes
    // `product:gems_small:bought`, while the same text in the middle of an id stays.
    middle->AddFlag(FlagID("x_bought_twice"));
    Migrate(Version(0, 3, 60));
    EXPECT_EQ(bought->flag().id, FlagID("product:gems_small:bought"));
    EXPECT_EQ(middle->flag().id, FlagID("x_bought_twice"));
}

TEST_F(MigrationTest, LevelStatsMoreThanTenLevelsBehindAreDropped) {
    // Both sides of the limit for stats of level 90: at 101 they are 11 levels behind and dropped,
    // at 100 they are 10 behind and kept.
    for (int current : {101, 100}) {
        SCOPED_TRACE(current);
        world = MakeWorld();
        profile().SetProfileVersion(Version(0, 6, 40));
        Player()->AddPermLevel(current);
        LiveopsEntity* old = world->liveops().CreateEntity();
        old->isLevelStats(true);
        old->AddLevelInfo("Levels", 90, "level_090", nullptr);
        LiveopsEntity* kept = world->liveops().CreateEntity();
        kept->isLevelStats(true);
        kept->isCleanupPolicy(true);
        // Level 10 is at least 90 levels behind in both rounds, so only the clean-up policy can
        // save this entity.
        kept->AddLevelInfo("Levels", 10, "level_010", nullptr);
        Migrate(Version(0, 6, 50));
        EXPECT_EQ(old->isEnabled(), current == 100);
        EXPECT_TRUE(kept->isEnabled()) << "entities under the clean-up policy are its to drop";
    }
}

TEST_F(MigrationTest, CompetitionStepsDropTheOldEventsAndRecords) {
    profile().SetProfileVersion(Version(0, 3, 20));
    ProfileEntity* me = Player();
    me->AddPlayerInfo("user_self");
    me->AddPlayerScore(3);
    me->AddCompetitionId("competition_1");
    me->AddCoins(10);
    ProfileEntity* longOne = profile().CreateEntity();
    longOne->AddCompetition(nullptr, eCompetitionType::Long, 0, 0);
    longOne->AddCompetitionType(eCompetitionType::Long);
    ProfileEntity* shortOne = profile().CreateEntity();
    shortOne->AddCompetition(nullptr, eCompetitionType::Short, 0, 0);
    shortOne->AddCompetitionType(eCompetitionType::Short);
    ProfileEntity* bot = profile().CreateEntity();
    // Player info on an entity that is not the current one: it is destroyed, where the player only
    // loses components and keeps the 10 coins.
    bot->AddPlayerInfo("bot_1");
    ProfileEntity* lastShort = profile().CreateEntity();
    lastShort->AddFlag(FlagID("LastShortData"));
    ProfileEntity* other = profile().CreateEntity();
    // A flag with another id shows that the step picks flag entities by id and does not clear them
    // all.
    other->AddFlag(FlagID("tutorial_done"));

    Migrate(Version(0, 3, 62));
    EXPECT_FALSE(longOne->isEnabled());
    EXPECT_FALSE(shortOne->isEnabled());
    EXPECT_FALSE(bot->isEnabled());
    EXPECT_FALSE(lastShort->isEnabled());
    EXPECT_TRUE(other->isEnabled());
    ASSERT_NE(profile().currentEntity(), nullptr) << "the player's entity is stripped, not destroyed";
    EXPECT_FALSE(profile().currentEntity()->hasPlayerInfo());
    EXPECT_FALSE(profile().currentEntity()->hasCompetitionId());
    EXPECT_EQ(profile().currentEntity()->coins().amount, 10);
}

TEST_F(MigrationTest, FirstDealAndFirstScrollRepairs) {
    profile().SetProfileVersion(Version(0, 5, 0));
    ProfileEntity* starter = profile().CreateEntity();
    starter->AddOffer(OfferID("offers.starter_pack"));
    starter->isActive(true);
    ProfileEntity* pass = profile().CreateEntity();
    pass->AddBattlePass(nullptr);
    // The battle-pass step needs this state and throws without it, as the failing-step test relies
    // on.
    pass->AddCompetitionState(CompetitionStateComponent::eState::Active);
    // Build 0.5.12 takes in both the first-deal and the first-scroll step; 0.5.7 further down
    // reaches only the first deal.
    Migrate(Version(0, 5, 12));
    ASSERT_TRUE(starter->hasFlag());
    EXPECT_EQ(starter->flag().id, FlagID("offer_one_at_a_time"));
    EXPECT_TRUE(pass->battlePass()._firstScrollShown);

    world = MakeWorld();
    profile().SetProfileVersion(Version(0, 5, 0));
    starter = profile().CreateEntity();
    starter->AddOffer(OfferID("offers.starter_pack"));
    // This starter offer is not active, so it loses its end time and gets no flag, the reverse of
    // the active one above.
    starter->AddEndTime(DateTime(2024, 1, 1));
    Migrate(Version(0, 5, 7));
    EXPECT_FALSE(starter->hasFlag());
    EXPECT_FALSE(starter->hasEndTime()) << "an inactive first deal loses its end time";
}

TEST_F(MigrationTest, ANewPlayerIsStampedWithoutAnyChange) {
    EXPECT_EQ(Migrate(Version(0, 6, 50)).size(), 8u);
    // The one entity is the stamp itself: all eight steps ran on an empty profile and created
    // nothing.
    EXPECT_EQ(profile().count(), 1);
    EXPECT_EQ(profile().profileVersion().value, Version(0, 6, 50));
}

}  // namespace
}  // namespace qb::testing
