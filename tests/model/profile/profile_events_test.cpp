// Delivery of the profile events: order of the systems, who hears a change and when.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/profile/ProfileComponentsLookup.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/profile/ProfileEventSystems.h"
#include "model/profile/ProfileCleanupSystems.h"
#include "model/root/Contexts.h"
#include "foundation/ecs/types.h"

namespace qb {
namespace {

// Checks which listeners hear a profile change, in which order and in which run. A test registers
// spies as listeners on entities, changes components and calls Run, which executes the event
// systems one after another. The spies write to a shared Journal, and Calls() joins its entries
// into one string, so a single comparison covers callers, order and values. SystemNames reads the
// run-time type of each system, which lets the first two tests pin the order that the others
// depend on.
std::vector<std::string> SystemNames(const ecs::Systems& systems) {
    std::vector<std::string> names;
    for (const auto& system : systems.systems()) names.push_back(ecs::TypeOf(*system)->name());
    return names;
}

TEST(ProfileEventSystemsTest, HoldsTheSixtyTwoSystemsInDeliveryOrder) {
    // The order is part of the behaviour. A system hears a change made during the run only if it
    // comes after the one that caused it, so moving an entry can delay an event by a run. Most
    // pairs put the any system first, but CompetitionState comes before AnyCompetitionState.
    const std::vector<std::string> expected = {
        "AnyProfileReadyEventSystem", "AnyActiveEventSystem", "AnyActiveRemovedEventSystem", "ActiveEventSystem",
        "ActiveRemovedEventSystem", "AnyBattlePassKeyEventSystem", "BattlePassKeyEventSystem",
        "BattlePassTicketEventSystem", "BattlePassTicketRemovedEventSystem", "BoughtCountEventSystem",
        "BuildingAnimationEventSystem", "AnyCoinsEventSystem", "CoinsEventSystem", "CompetitionStateEventSystem",
        "AnyCompetitionStateEventSystem", "AnyDiamondsEventSystem", "DiamondsEventSystem", "AnyEndTimeEventSystem",
        "AnyExtraMaxHeartsEventSystem", "AnyExtraMaxHeartsRemovedEventSystem", "AnyFlagEventSystem",
        "AnyHeartsEventSystem", "HeartsEventSystem", "AnyImmortalityEventSystem", "ImmortalityUntilEventSystem",
        "ImmortalityUntilRemovedEventSystem", "LooseStreakEventSystem", "LooseStreakRemovedEventSystem",
        "AnyNoInterstitialsEventSystem", "NoInterstitialsEventSystem", "AnyOfferEventSystem", "PermLevelEventSystem",
        "PermLevelBEventSystem", "PermLevelPackEventSystem", "PermPropertyEventSystem", "AnyPermUpgradeEventSystem",
        "PermUpgradeEventSystem", "AnyPiggyEventSystem", "PiggyEventSystem", "PlayerRankEventSystem",
        "PlayerScoreEventSystem", "AnyPowerupDrop3EventSystem", "PowerupDrop3EventSystem",
        "AnyPowerupHintEventSystem", "PowerupHintEventSystem", "AnyPowerupRandEventSystem", "PowerupRandEventSystem",
        "AnyPowerupSlotEventSystem", "PowerupSlotEventSystem", "AnyPowerupUndoEventSystem", "PowerupUndoEventSystem",
        "AnySettingsLanguageEventSystem", "AnySettingsMusicEventSystem", "AnySettingsSoundEventSystem",
        "AnySettingsVibrationEventSystem", "ProfileAnyStarsEventSystem", "ProfileStarsEventSystem",
        "AnyTaskEventSystem", "AnyTaskRemovedEventSystem", "AnyUIPreloadIntentEventSystem", "WinStreakEventSystem",
        "WinStreakRemovedEventSystem"};
    Contexts contexts;
    ProfileEventSystems events(contexts);
    // Checks the list itself, so that an entry lost while editing it shows up as a wrong size and
    // not as a long difference.
    ASSERT_EQ(expected.size(), 62u);
    EXPECT_EQ(SystemNames(events), expected);
}

TEST(ProfileCleanupSystemsTest, HoldsTheThreeSystemsInOrder) {
    Contexts contexts;
    ProfileCleanupSystems cleanup(contexts);
    EXPECT_EQ(SystemNames(cleanup),
              (std::vector<std::string>{"RemoveBuildingAnimationProfileSystem", "RemoveTaskFinishIntentProfileSystem",
                                        "DestroyInsufficientProfileSystem"}));
}

/// Records every call as "Method(entity creation index, value)".
struct Journal {
    std::vector<std::string> calls;
    void Add(const std::string& method, const ProfileEntity* entity, const std::string& value = "") {
        // An empty value drops the comma as well: coins give "OnAnyCoins(0,10)", while an event
        // without a value gives "OnActive(0)".
        calls.push_back(method + "(" + std::to_string(entity->creationIndex()) + (value.empty() ? "" : "," + value) + ")");
    }
};

// Implements both interfaces so that one object can be registered as any listener and as self
// listener, and the method name in the journal tells which way the call came.
struct CoinsSpy : IAnyCoinsListener, ICoinsListener {
    explicit CoinsSpy(Journal& journal) : journal(journal) {}
    void OnAnyCoins(ProfileEntity* entity, int amount) override {
        journal.Add("OnAnyCoins", entity, std::to_string(amount));
        if (onAny) onAny(entity);
    }
    void OnCoins(ProfileEntity* entity, int amount) override { journal.Add("OnCoins", entity, std::to_string(amount)); }
    Journal& journal;
    // An optional hook that runs after the call is recorded, used to change data in the middle of
    // a delivery. It is empty by default, hence the check before the call.
    std::function<void(ProfileEntity*)> onAny;
};

struct HeartsSpy : IAnyHeartsListener, IHeartsListener {
    explicit HeartsSpy(Journal& journal) : journal(journal) {}
    void OnAnyHearts(ProfileEntity* entity, int amount) override { journal.Add("OnAnyHearts", entity, std::to_string(amount)); }
    void OnHearts(ProfileEntity* entity, int amount) override { journal.Add("OnHearts", entity, std::to_string(amount)); }
    Journal& journal;
};

struct WinStreakSpy : IWinStreakListener, IWinStreakRemovedListener {
    explicit WinStreakSpy(Journal& journal) : journal(journal) {}
    void OnWinStreak(ProfileEntity* entity, int count) override {
        journal.Add("OnWinStreak", entity, std::to_string(count));
        // Recorded first, then the hook, so the journal shows the event before anything the hook
        // causes.
        if (onStreak) onStreak(entity);
    }
    void OnWinStreakRemoved(ProfileEntity* entity) override { journal.Add("OnWinStreakRemoved", entity); }
    Journal& journal;
    std::function<void(ProfileEntity*)> onStreak;
};

struct ActiveSpy : IAnyActiveListener, IAnyActiveRemovedListener, IActiveListener, IActiveRemovedListener {
    explicit ActiveSpy(Journal& journal) : journal(journal) {}
    void OnAnyActive(ProfileEntity* entity) override { journal.Add("OnAnyActive", entity); }
    // A removal carries no value, so the journal entry holds the entity alone.
    void OnAnyActiveRemoved(ProfileEntity* entity) override { journal.Add("OnAnyActiveRemoved", entity); }
    void OnActive(ProfileEntity* entity) override { journal.Add("OnActive", entity); }
    void OnActiveRemoved(ProfileEntity* entity) override { journal.Add("OnActiveRemoved", entity); }
    Journal& journal;
};

struct StarsSpy : IProfileAnyStarsListener, IProfileStarsListener {
    explicit StarsSpy(Journal& journal) : journal(journal) {}
    void OnAnyStars(ProfileEntity* entity, int amount) override { journal.Add("OnAnyStars", entity, std::to_string(amount)); }
    void OnStars(ProfileEntity* entity, int amount) override { journal.Add("OnStars", entity, std::to_string(amount)); }
    Journal& journal;
};

/// A profile with a player's entity (creation index 0) and the event systems.
class ProfileEventsTest : public ::testing::Test {
protected:
    // The event systems are built before the first entity, so the changes made by the tests come
    // after them. The player's entity is the first one created, which is why the expected strings
    // can use index 0 for it.
    ProfileEventsTest() : profile(contexts.profile()), events(contexts) {
        profile.isCurrent(true);
        player = profile.currentEntity();
    }
    std::string Calls() const {
        std::string text;
        for (const auto& call : journal.calls) text += (text.empty() ? "" : " ") + call;
        return text;
    }
    void Run() {
        // Cleared first, so Calls() describes the latest run and not the whole test.
        journal.calls.clear();
        events.Execute();
    }

    Contexts contexts;
    ProfileContext& profile;
    // Must stay below contexts, from which it is constructed.
    ProfileEventSystems events;
    ProfileEntity* player = nullptr;
    Journal journal;
};

TEST_F(ProfileEventsTest, ReplacingCoinsCallsTheAnyListenerThenTheSelfListener) {
    CoinsSpy counter(journal);
    player->AddAnyCoinsListener(&counter);
    player->AddCoinsListener(&counter);
    player->AddCoins(10);
    Run();
    EXPECT_EQ(Calls(), "OnAnyCoins(0,10) OnCoins(0,10)");

    player->ReplaceCoins(25);
    // Adding and replacing raise the same event, and both listeners get the new amount, not the
    // difference.
    Run();
    EXPECT_EQ(Calls(), "OnAnyCoins(0,25) OnCoins(0,25)");

    // The previous run used up the collected change, so this one has nothing to deliver.
    Run();
    EXPECT_EQ(Calls(), "") << "no change, no call";
}

TEST_F(ProfileEventsTest, ADeficitNoticeReachesOnlyTheAnyListener) {
    CoinsSpy counter(journal);
    player->AddAnyCoinsListener(&counter);
    player->AddCoinsListener(&counter);
    // The notice is an entity of its own with an amount of -1. The player's self listener stays
    // silent because it hears its own entity only, and the player's coins are not touched.
    ProfileEntity* notice = profile.CreateEntity();
    notice->isInsufficient(true);
    notice->AddCoins(-1);
    Run();
    EXPECT_EQ(Calls(), "OnAnyCoins(" + std::to_string(notice->creationIndex()) + ",-1)");
}

TEST_F(ProfileEventsTest, AChangeMadeDuringDeliveryIsHeardByLaterSystemsInTheSameRun) {
    CoinsSpy coins(journal);
    HeartsSpy hearts(journal);
    player->AddAnyCoinsListener(&coins);
    player->AddAnyHeartsListener(&hearts);
    player->AddHeartsListener(&hearts);
    // Hearts change while AnyCoinsEventSystem is delivering. Both hearts systems come later in the
    // order and have not run yet, so they pick the change up in the same Execute.
    coins.onAny = [](ProfileEntity* entity) { entity->ReplaceHearts(3); };
    player->AddCoins(5);
    Run();
    EXPECT_EQ(Calls(), "OnAnyCoins(0,5) OnAnyHearts(0,3) OnHearts(0,3)");
    coins.onAny = nullptr;
    Run();
    EXPECT_EQ(Calls(), "");
}

TEST_F(ProfileEventsTest, AChangeMadeDuringDeliveryIsHeardByEarlierSystemsInTheNextRun) {
    CoinsSpy coins(journal);
    WinStreakSpy streak(journal);
    player->AddAnyCoinsListener(&coins);
    player->AddCoinsListener(&coins);
    player->AddWinStreakListener(&streak);
    // The reverse case: WinStreakEventSystem comes after both coins systems, which have already
    // run, so the new amount waits for the next Execute.
    streak.onStreak = [](ProfileEntity* entity) { entity->ReplaceCoins(7); };
    player->AddWinStreak(1);
    Run();
    EXPECT_EQ(Calls(), "OnWinStreak(0,1)");
    // Without the hook the second run shows just the coins left over from the first.
    streak.onStreak = nullptr;
    Run();
    EXPECT_EQ(Calls(), "OnAnyCoins(0,7) OnCoins(0,7)");
}

TEST_F(ProfileEventsTest, RemovedEventsFireOnlyWhileTheComponentStaysAway) {
    WinStreakSpy streak(journal);
    player->AddWinStreakListener(&streak);
    player->AddWinStreakRemovedListener(&streak);
    player->AddWinStreak(2);
    // Delivers the added event first, so that the next run holds nothing but the removal.
    Run();
    player->RemoveWinStreak();
    Run();
    EXPECT_EQ(Calls(), "OnWinStreakRemoved(0)");

    // Removed and added again before the run: only the added event.
    player->AddWinStreak(4);
    Run();
    player->RemoveWinStreak();
    // What counts is the state when the systems run. The streak is back by then, so the removal is
    // dropped, and the value delivered is 1, not the earlier 4.
    player->AddWinStreak(1);
    Run();
    EXPECT_EQ(Calls(), "OnWinStreak(0,1)");

    // Added and removed before the run: no added event, only the removal.
    player->RemoveWinStreak();
    Run();
    player->AddWinStreak(9);
    player->RemoveWinStreak();
    // The streak of 9 was gone before the run, so nobody hears of it. The removal is still
    // reported, although its listener was not told of the addition.
    Run();
    EXPECT_EQ(Calls(), "OnWinStreakRemoved(0)");
}

TEST_F(ProfileEventsTest, ActiveFlagEventsReachAnyListenersBeforeTheEntitysOwn) {
    ActiveSpy spy(journal);
    // The any listeners sit on a separate entity so that they outlive the offer, which is
    // destroyed at the end.
    ProfileEntity* holder = profile.CreateEntity();  // a system's own listener holder
    holder->AddAnyActiveListener(&spy);
    holder->AddAnyActiveRemovedListener(&spy);
    ProfileEntity* offer = profile.CreateEntity();
    offer->AddActiveListener(&spy);
    offer->AddActiveRemovedListener(&spy);
    const std::string id = std::to_string(offer->creationIndex());

    offer->isActive(true);
    Run();
    EXPECT_EQ(Calls(), "OnAnyActive(" + id + ") OnActive(" + id + ")");
    offer->isActive(false);
    Run();
    EXPECT_EQ(Calls(), "OnAnyActiveRemoved(" + id + ") OnActiveRemoved(" + id + ")");

    // Destroying an active offer: the any listeners hear it, the offer's own went with it.
    offer->isActive(true);
    Run();
    offer->Destroy();
    Run();
    // The destroyed offer is still passed to the listener, and its creation index still matches.
    EXPECT_EQ(Calls(), "OnAnyActiveRemoved(" + id + ")");
}

TEST_F(ProfileEventsTest, StarsEventsCarryTheContextPrefixButPlainMethods) {
    StarsSpy stars(journal);
    player->AddProfileAnyStarsListener(&stars);
    player->AddProfileStarsListener(&stars);
    player->AddStars(3);
    Run();
    EXPECT_EQ(Calls(), "OnAnyStars(0,3) OnStars(0,3)");
}

TEST_F(ProfileEventsTest, AListenerRemovedDuringDeliveryIsStillCalledInThatRun) {
    // The listener list is copied before the calls.
    CoinsSpy first(journal), second(journal);
    ProfileEntity* holder = profile.CreateEntity();
    holder->AddAnyCoinsListener(&first);
    holder->AddAnyCoinsListener(&second);
    // The first spy removes the second while the list is being called. Both write the same text,
    // so two equal entries prove that the second was called as well. A listener must therefore
    // stay alive until the run is over, even if it has been unregistered.
    first.onAny = [&](ProfileEntity*) { holder->RemoveAnyCoinsListener(&second, true); };
    player->AddCoins(1);
    Run();
    EXPECT_EQ(Calls(), "OnAnyCoins(0,1) OnAnyCoins(0,1)");
    // Now the removal has taken effect and one call is left.
    player->ReplaceCoins(2);
    Run();
    EXPECT_EQ(Calls(), "OnAnyCoins(0,2)");
}

// Keeps its own lists instead of using the Journal, because the optional set has to be compared as
// a value.
struct PermUpgradeSpy : IPermUpgradeListener {
    void OnPermUpgrade(ProfileEntity*, const SkinID& skinId, const std::optional<SkinSet>& boughtSkins) override {
        calls.push_back(skinId.IsNull() ? "none" : skinId.ToString());
        sets.push_back(boughtSkins);
    }
    std::vector<std::string> calls;
    std::vector<std::optional<SkinSet>> sets;
};

TEST_F(ProfileEventsTest, ABuildingHearsNoSkinAndNoSetAndAgainWhenReplacedByItself) {
    PermUpgradeSpy spy;
    ProfileEntity* building = profile.CreateEntity();
    building->AddPermProperty(PropertyID("house"));
    building->AddPermUpgradeListener(&spy);
    // A null id with no set at all is a valid state, and the listener must be able to cope with
    // both. The journal of this spy shows the null id as "none".
    building->ReplacePermUpgrade(SkinID(), std::nullopt);  // a failed first purchase
    Run();
    ASSERT_EQ(spy.calls, (std::vector<std::string>{"none"}));
    EXPECT_FALSE(spy.sets[0].has_value());

    building->ReplacePermUpgrade(SkinID("red"), SkinSet{SkinID("red")});
    Run();
    // The same component object put back: the views are told again.
    building->ReplaceComponent(ProfileComponentsLookup::PermUpgrade, &building->permUpgrade());
    Run();
    // The last two entries have the same skin: the first comes from a real change, the second from
    // putting the same object back. A replace counts as a change even when no value differs.
    EXPECT_EQ(spy.calls, (std::vector<std::string>{"none", "red", "red"}));
    EXPECT_EQ(spy.sets[2], SkinSet{SkinID("red")});
}

struct CompetitionStateSpy : ICompetitionStateListener, IAnyCompetitionStateListener {
    explicit CompetitionStateSpy(Journal& journal) : journal(journal) {}
    void OnCompetitionState(ProfileEntity* entity, const CompetitionStateComponent::eState& value) override {
        // Written as a number, so Finished appears as 4 in the expected string.
        journal.Add("OnCompetitionState", entity, std::to_string(static_cast<int>(value)));
    }
    void OnAnyCompetitionState(ProfileEntity* entity, const CompetitionStateComponent::eState& value) override {
        journal.Add("OnAnyCompetitionState", entity, std::to_string(static_cast<int>(value)));
    }
    Journal& journal;
};

TEST_F(ProfileEventsTest, ACompetitionStateReachesSelfListenersBeforeAnyListeners) {
    CompetitionStateSpy spy(journal);
    ProfileEntity* holder = profile.CreateEntity();
    // The any listener is registered first, yet it is called second: the order of the systems
    // decides, not the order of registration.
    holder->AddAnyCompetitionStateListener(&spy);
    ProfileEntity* competition = profile.CreateEntity();
    competition->AddCompetitionStateListener(&spy);
    competition->AddCompetitionState(CompetitionStateComponent::eState::Finished);
    Run();
    const std::string id = std::to_string(competition->creationIndex());
    EXPECT_EQ(Calls(), "OnCompetitionState(" + id + ",4) OnAnyCompetitionState(" + id + ",4)");
}

TEST_F(ProfileEventsTest, CleanupClearsOneFrameStateInOrder) {
    ProfileCleanupSystems cleanup(contexts);
    // The three kinds of clean-up differ in reach. The building loses its flag and the task its
    // intent, but both entities stay. An insufficient notice is destroyed as a whole, coins
    // included, so it has to be delivered before the cleanup runs.
    ProfileEntity* building = profile.CreateEntity();
    building->isBuildingAnimation(true);
    ProfileEntity* task = profile.CreateEntity();
    task->AddTaskFinishIntent(nullptr);
    ProfileEntity* notice = profile.CreateEntity();
    notice->isInsufficient(true);
    notice->AddCoins(-2);
    // A second notice shows that destroying the first does not make the system skip the next one.
    ProfileEntity* second = profile.CreateEntity();
    second->isInsufficient(true);

    cleanup.Cleanup();

    EXPECT_TRUE(building->isEnabled());
    EXPECT_FALSE(building->isBuildingAnimation());
    EXPECT_TRUE(task->isEnabled());
    EXPECT_FALSE(task->hasTaskFinishIntent());
    EXPECT_FALSE(notice->isEnabled());
    EXPECT_FALSE(second->isEnabled());
    EXPECT_TRUE(player->isEnabled());
}

}  // namespace
}  // namespace qb
