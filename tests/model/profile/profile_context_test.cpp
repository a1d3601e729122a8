// The profile context's unique components, flags, settings and indices.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ids/ids.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/profile/ProfileMatcher.h"
#include "model/profile/profile_flags.h"
#include "model/profile/profile_settings.h"
#include "model/root/Contexts.h"
#include "model/root/ContextsExtensions.h"
#include "foundation/ecs/errors.h"

namespace qb {
namespace {

// Checks how the profile context stores and finds its data. Unique components and flags live on
// entities that the context creates on demand, settings are read through ProfileSettings with a
// default when absent, and marker records are found by id through the flag index. Each test starts
// from an empty context, so the entity counts in the assertions are exact. The profile reference
// is bound to contexts, which must therefore be declared first.
class ProfileContextTest : public ::testing::Test {
protected:
    ProfileContextTest() : profile(contexts.profile()) {}
    int CountWith(const ecs::Matcher& matcher) { return profile.GetGroup(matcher).count(); }

    Contexts contexts;
    ProfileContext& profile;
};

TEST_F(ProfileContextTest, SettingAnExistingUniqueThrowsWithTheClassNameInTheMessage) {
    struct Row {
        const char* component;
        const char* className;
        const char* lowered;
        std::function<void(ProfileContext&)> set;
    };
    // The class name has its own column because it cannot be derived from the component name:
    // SettingsMusic belongs to SettingsMusicComponent, but SettingsLanguage has no suffix. The
    // message uses the class name, the hint uses the component name and its form with a small
    // first letter.
    const Row rows[] = {
        {"SettingsLanguage", "SettingsLanguage", "settingsLanguage", [](ProfileContext& c) { c.SetSettingsLanguage("en"); }},
        {"SettingsMusic", "SettingsMusicComponent", "settingsMusic", [](ProfileContext& c) { c.SetSettingsMusic(1.f); }},
        {"SettingsSound", "SettingsSoundComponent", "settingsSound", [](ProfileContext& c) { c.SetSettingsSound(0.f); }},
        {"SettingsVibration", "SettingsVibration", "settingsVibration", [](ProfileContext& c) { c.SetSettingsVibration(1.f); }},
        {"CurrentMetaScene", "CurrentMetaSceneComponent", "currentMetaScene", [](ProfileContext& c) { c.SetCurrentMetaScene("Builder-Map_05"); }},
        {"ProfileVersion", "ProfileVersionComponent", "profileVersion", [](ProfileContext& c) { c.SetProfileVersion(Version(0, 6, 50)); }},
        {"CompetitionCollectedOnLevel", "CompetitionCollectedOnLevel", "competitionCollectedOnLevel",
         [](ProfileContext& c) { c.SetCompetitionCollectedOnLevel(2); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.component);
        // The first call succeeds and creates the entity, the second must throw. The rows can
        // share one profile because each sets a different component.
        row.set(profile);
        try {
            row.set(profile);
            // Unlike FAIL, this does not leave the test, so the remaining rows are still checked.
            ADD_FAILURE() << "no error";
        } catch (const ecs::EntitasException& error) {
            EXPECT_EQ(error.message(), std::string("Could not set ") + row.component + "!\nProfile already has an entity with " +
                                           row.className + "!");
            EXPECT_EQ(error.hint(), std::string("You should check if the context already has a ") + row.lowered +
                                        "Entity before setting it or use context.Replace" + row.component + "().");
        }
    }
}

TEST_F(ProfileContextTest, ReplacingASettingKeepsOneEntityOfItsOwn) {
    // The player's entity exists first, to show that a setting does not attach itself to it.
    profile.isCurrent(true);
    EXPECT_FALSE(profile.hasSettingsSound());
    profile.ReplaceSettingsSound(ProfileSettings::VolumeOf(false));
    ProfileEntity* holder = profile.settingsSoundEntity();
    ASSERT_NE(holder, nullptr);
    EXPECT_NE(holder, profile.currentEntity());
    EXPECT_EQ(profile.settingsSound().volume, 0.f);
    profile.ReplaceSettingsSound(ProfileSettings::VolumeOf(true));
    // The second replace keeps the entity, so a holder fetched earlier stays valid while the
    // volume goes from 0 to 1.
    EXPECT_EQ(profile.settingsSoundEntity(), holder);
    EXPECT_EQ(profile.settingsSound().volume, 1.f);
    EXPECT_EQ(CountWith(ProfileMatcher::SettingsSound()), 1);
}

TEST_F(ProfileContextTest, SettingsReadAsOnFromHalfAndHaveDefaultsWhenAbsent) {
    // A fresh profile: sound on, music on, vibration off.
    EXPECT_TRUE(ProfileSettings::IsSoundOn(profile));
    EXPECT_TRUE(ProfileSettings::IsMusicOn(profile));
    EXPECT_FALSE(ProfileSettings::IsVibrationOn(profile));

    struct Row {
        float volume;
        bool on;
    };
    // The threshold is 0.5 and belongs to "on": 0.49 reads as off and 0.5 as on. Once a value is
    // stored, vibration follows the same rule as the others despite its different default.
    for (Row row : {Row{0.f, false}, Row{0.49f, false}, Row{0.5f, true}, Row{1.f, true}}) {
        SCOPED_TRACE(row.volume);
        profile.ReplaceSettingsSound(row.volume);
        profile.ReplaceSettingsMusic(row.volume);
        profile.ReplaceSettingsVibration(row.volume);
        EXPECT_EQ(ProfileSettings::IsSoundOn(profile), row.on);
        EXPECT_EQ(ProfileSettings::IsMusicOn(profile), row.on);
        EXPECT_EQ(ProfileSettings::IsVibrationOn(profile), row.on);
    }
}

TEST_F(ProfileContextTest, SettingsStructsStartOnExceptVibration) {
    // These initial values agree with what ProfileSettings reports for absent settings: 1 reads as
    // on, 0 as off. Changing one side alone would make a new component and a missing one disagree.
    EXPECT_EQ(SettingsMusicComponent().volume, 1.f);
    EXPECT_EQ(SettingsSoundComponent().volume, 1.f);
    EXPECT_EQ(SettingsVibration().volume, 0.f);
}

TEST_F(ProfileContextTest, UniqueFlagsCreateAndDestroyTheirEntity) {
    EXPECT_EQ(profile.currentEntity(), nullptr);
    profile.isCurrent(true);
    ProfileEntity* player = profile.currentEntity();
    ASSERT_NE(player, nullptr);
    // Setting the flag again changes nothing: the entity stays the same and no second one appears.
    profile.isCurrent(true);
    EXPECT_EQ(profile.currentEntity(), player);
    EXPECT_EQ(profile.count(), 1);

    profile.isLevelInProgress(true);
    ProfileEntity* level = profile.levelInProgressEntity();
    ASSERT_NE(level, nullptr);
    EXPECT_NE(level, player);
    // An extra component on the level's entity shows that clearing the flag destroys the whole
    // entity and not just the flag. Whatever else is stored there goes too.
    level->ReplaceMoveCounter(0);
    profile.isLevelInProgress(false);
    EXPECT_FALSE(level->isEnabled());
    EXPECT_EQ(CountWith(ProfileMatcher::MoveCounter()), 0);
    EXPECT_TRUE(player->isEnabled());
}

TEST_F(ProfileContextTest, TwoPlayersEntitiesMakeTheUniqueReadFail) {
    // Setting the flag on an entity does not check for another holder, unlike the context's
    // setter, which reuses the one it has. The conflict shows up at the read, which throws instead
    // of picking one of the two.
    profile.CreateEntity()->isCurrent(true);
    profile.CreateEntity()->isCurrent(true);
    EXPECT_THROW(profile.currentEntity(), ecs::GroupSingleEntityException);
}

TEST_F(ProfileContextTest, RegistersTheTenProfileIndices) {
    for (const char* name : {"DialogueTrigger", "Flag", "LevelsInDay", "NotificationChannel", "Offer", "PermProperty",
                             "Product", "Task", "UIAutoshowID", "UpgradeTrigger"}) {
        EXPECT_TRUE(profile.HasEntityIndex(name)) << name;
    }
    // The total catches an index that was added without being listed above.
    EXPECT_EQ(profile.GetEntityIndexNames().size(), 10u);
}

TEST_F(ProfileContextTest, MultiIndicesCollectEveryEntityWithTheKey) {
    const PropertyID house("house");
    ProfileEntity* first = profile.CreateEntity();
    first->AddTask(TaskID("t1"));
    first->AddUpgradeTrigger(house);
    ProfileEntity* second = profile.CreateEntity();
    // Two entities may share an upgrade trigger key, and the lookup returns both. The task lookup
    // returns a single entity or null, so the task ids differ.
    second->AddTask(TaskID("t2"));
    second->AddUpgradeTrigger(house);
    auto found = GetEntitiesWithUpgradeTrigger(profile, house);
    EXPECT_EQ(found.size(), 2u);
    EXPECT_TRUE(GetEntitiesWithUpgradeTrigger(profile, PropertyID("mill")).empty());
    EXPECT_EQ(GetEntityWithTask(profile, TaskID("t2")), second);
    // The index follows the removal at once, even though the entity itself lives on.
    second->RemoveTask();
    EXPECT_EQ(GetEntityWithTask(profile, TaskID("t2")), nullptr);
}

TEST(ProfileFlagsTest, StoredIdsHaveTheirFixedTexts) {
    struct Row {
        FlagID id;
        const char* text;
    };
    // These texts are the lookup keys, so a flag held under an old spelling would no longer be
    // found after a change. The styles differ from id to id and must be kept as they are. Some are
    // composed: the product id diamonds_1 becomes product:diamonds_1:bought, and the competition
    // type Long becomes LastLongData.
    const Row rows[] = {
        {ProfileFlags::NotFirstStart(), "not-first-start"},
        {ProfileFlags::GdprAccepted(), "gdpr-accepted"},
        {ProfileFlags::LevelWinMinigameTutor(), "levelwin-minigame-tutor"},
        {ProfileFlags::TutorialPiggy(), "tutorial-piggy"},
        {ProfileFlags::ProductBought(ProductID("diamonds_1")), "product:diamonds_1:bought"},
        {ProfileFlags::OfferBought(OfferID("offers.piggy")), "offer:offers.piggy:bought"},
        {ProfileFlags::OfferOneAtATime(), "offer_one_at_a_time"},
        {ProfileFlags::OfferOneLastData(), "offer_one_last_data"},
        {ProfileFlags::LastBattlePassData(), "LastBattlePassData"},
        {ProfileFlags::LastCompetitionData(eCompetitionType::Long), "LastLongData"},
        {ProfileFlags::LastCompetitionData(eCompetitionType::Short), "LastShortData"},
    };
    for (const Row& row : rows) EXPECT_EQ(row.id.ToString(), row.text);
}

TEST_F(ProfileContextTest, RecordsAreGotOrCreatedOnce) {
    // Asking does not create the record: the count at the end is 1, from GetOrCreate alone.
    EXPECT_FALSE(ProfileFlags::IsSet(profile, ProfileFlags::LastBattlePassData()));
    ProfileEntity* record = ProfileFlags::GetOrCreate(profile, ProfileFlags::LastBattlePassData());
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->hasFlag());
    EXPECT_EQ(ProfileFlags::GetOrCreate(profile, ProfileFlags::LastBattlePassData()), record);
    EXPECT_TRUE(ProfileFlags::IsSet(profile, ProfileFlags::LastBattlePassData()));
    EXPECT_EQ(profile.count(), 1);
}

TEST_F(ProfileContextTest, MarkerFlagsAreSetOnce) {
    const FlagID tutor = ProfileFlags::LevelWinMinigameTutor();
    // The result tells whether this call set the mark, so a caller can check and mark in one step.
    // Later calls return false and add no entity.
    EXPECT_TRUE(ProfileFlags::SetOnce(profile, tutor)) << "first ask: needed";
    EXPECT_FALSE(ProfileFlags::SetOnce(profile, tutor));
    EXPECT_EQ(profile.count(), 1);
}

TEST_F(ProfileContextTest, TheFlagIndexRefusesASecondEntityAndFollowsReplaces) {
    const FlagID bought = ProfileFlags::ProductBought(ProductID("no_ads"));
    ProfileFlags::SetOnce(profile, bought);
    // An id may belong to one entity at a time. AddFlag throws on a duplicate, so code that may
    // meet an existing flag should go through GetOrCreate or SetOnce.
    EXPECT_THROW(profile.CreateEntity()->AddFlag(bought), ecs::EntityIndexException);

    ProfileEntity* offer = profile.CreateEntity();
    offer->AddFlag(ProfileFlags::OfferOneAtATime());
    // A replace moves the entity to the new key: the old id finds nothing afterwards.
    offer->ReplaceFlag(FlagID("other"));
    EXPECT_EQ(GetEntityWithFlag(profile, ProfileFlags::OfferOneAtATime()), nullptr);
    EXPECT_EQ(GetEntityWithFlag(profile, FlagID("other")), offer);
}

TEST_F(ProfileContextTest, ANullFlagIdIsRefused) {
    // A default-constructed id is null. It is refused before an entity is created, so the profile
    // stays empty.
    EXPECT_THROW(ProfileFlags::GetOrCreate(profile, FlagID()), ArgumentNullException);
    EXPECT_EQ(profile.count(), 0);
}

}  // namespace
}  // namespace qb
