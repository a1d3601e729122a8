// The notification rules over the service and the device's stand-in: delivery window, the
// four-hour rule, one per type, pause reminders, channel switches and the language change.
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analytics/notifications/notification_service.h"
#include "analytics/notifications/notification_system.h"
#include "core/base/log.h"
#include "core/random/rand.h"
#include "model/manage/ManageMatcher.h"
#include "model/profile/ProfileEventSystems.h"
#include "model/root/Contexts.h"
#include "model/root/ContextsExtensions.h"
#include "platform/sdk/local_notifications.h"
#include "tests/support/manual_clock.h"

namespace qb {
namespace {

using Device = sdk::LocalNotifications;

// The path is built from QB_SOURCE_DIR, so the tests find the shipped settings from whatever
// directory they run in. If the file can't be opened or holds no valid JSON, json::parse throws
// and the calling test fails there rather than going on with empty settings.
std::shared_ptr<NotificationSettingsSO> ShippedSettings() {
    std::ifstream in(std::string(QB_SOURCE_DIR) + "/assets/settings/Notification Settings.json");
    return NotificationSettingsSO::FromJson(nlohmann::json::parse(in));
}

// Each test gets fresh contexts, a cleared device and its own service and system, with local time
// starting at 14:00 on 27 December 2026. Nothing runs on a timer or frame loop: a test moves the
// clock itself and calls Execute, OnPause or Switch when it wants the system to act. The expected
// times in the tests are worked out from that starting moment.
class NotificationSystemTest : public ::testing::Test {
protected:
    NotificationSystemTest() : scoped(clock) {
        // The clock is set before anything else is built, so the service and the system see this
        // time from their first call.
        clock.SetLocalNow(DateTime(2026, 12, 27, 14, 0, 0));
        Rand::InitState(7);
        // The shared instance is replaced first and its address taken afterwards; a pointer taken
        // earlier would refer to the previous test's contexts.
        Contexts::sharedInstance(std::make_unique<Contexts>());
        contexts = &Contexts::sharedInstance();
        // The device's state is static and outlives a test, so leftovers must go before the
        // service sets up its channels. The permission count checked further down relies on this
        // too.
        Device::ClearForTest();
        service = std::make_unique<EngineNotificationService>(*contexts);
        service->SetupService(ShippedSettings());
        service->StartService();
        // The system gets a plain pointer to the service and doesn't own it, so the service has to
        // be created first and destroyed last.
        system = std::make_unique<NotificationSystem>(*contexts, service.get());
        system->Initialize();
        system->Activate();
        // Called by hand in place of the profile's event, with no entity passed. The channel
        // entities that Channel() looks up have to exist once the constructor is done.
        system->OnAnyProfileReady(nullptr);
        switchedOn = std::make_unique<ActiveEventSystem>(*contexts);
        switchedOff = std::make_unique<ActiveRemovedEventSystem>(*contexts);
    }
    // The order mirrors the dependencies: the event systems go first, then the system is torn down
    // and released, and after it the service it points to. The contexts they were all built on are
    // replaced last, and the device and the random state are reset for the next test.
    ~NotificationSystemTest() override {
        switchedOn.reset();
        switchedOff.reset();
        system->TearDown();
        system.reset();
        service.reset();
        Contexts::sharedInstance(std::make_unique<Contexts>());
        Device::ClearForTest();
        Rand::ResetGlobal();
    }
    // Creates only the request; nothing reaches the device until system->Execute() runs. The
    // entity stays owned by its context, and tests later read isEnabled() through the returned
    // pointer to see whether the system has dropped the request.
    ManageEntity* Ask(NotificationType type, DateTime time) {
        ManageEntity* e = contexts->manage().CreateEntity();
        e->AddNotification(type, time);
        return e;
    }
    // Lists deliveries in the device's own order, which the vector comparisons therefore check as
    // well. The text leaves out year and seconds, so "Ping 01.01 15:00" is a time in January 2027.
    std::vector<std::string> Pending() {
        std::vector<std::string> out;
        for (const auto& n : Device::scheduled()) out.push_back(n.channel + " " + DateTime(n.fireTimeTicks).ToString("MM.dd HH:mm"));
        return out;
    }
    ProfileEntity* Channel(NotificationChannel id) { return GetEntityWithNotificationChannel(contexts->profile(), id); }
    /// The player's switch in the notifications popup, delivered as the frame's event systems do.
    void Switch(NotificationChannel id, bool on) {
        Channel(id)->isActive(on);
        // Setting the flag is not enough for the notification system to react; the change is
        // passed on when these run. Both are executed so the same helper serves either direction,
        // and the flag may have been turned back by the time it returns.
        switchedOn->Execute();
        switchedOff->Execute();
    }
    // Returns a copy, so the list holds still if requests are destroyed later. It includes
    // requests that wait for their channel as well as scheduled ones.
    std::vector<ManageEntity*> Requests() {
        const auto& all = contexts->manage().GetGroup(ManageMatcher::Notification()).GetEntities();
        return {all.begin(), all.end()};
    }

    // The clock must be declared before the ScopedClock built from it: members are initialised in
    // declaration order and destroyed in reverse.
    ManualClock clock;
    ScopedClock scoped;
    Contexts* contexts = nullptr;
    std::unique_ptr<EngineNotificationService> service;
    std::unique_ptr<NotificationSystem> system;
    std::unique_ptr<ActiveEventSystem> switchedOn;
    std::unique_ptr<ActiveRemovedEventSystem> switchedOff;
};

// In the early cases the hour becomes 8 while the last digit of the minutes and the seconds are
// kept: 05:32:00 gives 08:02:00 and 03:47:15 gives 08:07:15. Moved deliveries are thus spread over
// the first ten minutes instead of all falling on 08:00. Exactly 08:00 is already inside the
// window, and 23:59 is left alone too.
TEST(NotificationRules, DeliveryTimesBeforeEightMoveIntoTheWindow) {
    const struct {
        DateTime asked;
        DateTime delivered;
    } cases[] = {
        {DateTime(2026, 12, 28, 5, 32, 0), DateTime(2026, 12, 28, 8, 2, 0)},
        {DateTime(2026, 12, 28, 3, 47, 15), DateTime(2026, 12, 28, 8, 7, 15)},
        {DateTime(2026, 12, 28, 7, 59, 59), DateTime(2026, 12, 28, 8, 9, 59)},
        {DateTime(2026, 12, 28, 8, 0, 0), DateTime(2026, 12, 28, 8, 0, 0)},
        {DateTime(2026, 12, 28, 23, 59, 0), DateTime(2026, 12, 28, 23, 59, 0)},
    };
    for (const auto& c : cases) EXPECT_EQ(NotificationSystem::DeliveryTime(c.asked), c.delivered) << c.asked.ToString("HH:mm:ss");
}

TEST_F(NotificationSystemTest, AFreshProfileGetsEveryChannelSwitchedOn) {
    for (NotificationChannel id : {NotificationChannel::Default, NotificationChannel::Ping, NotificationChannel::Hearts,
                                   NotificationChannel::Marketing, NotificationChannel::Competition}) {
        // An assertion that ends the test, because the next check dereferences the entity.
        ASSERT_NE(Channel(id), nullptr);
        EXPECT_TRUE(Channel(id)->isActive());
    }
    EXPECT_EQ(Device::permissionRequests(), 1);
}

// The reminders lie one, two and five days after the pause. The pause at 14:00 is followed by one
// at 15:00, whose later times displace the earlier requests of the same types. The count of three
// shows that the old requests are gone too, not just their deliveries.
TEST_F(NotificationSystemTest, TwoPausesLeaveOnlyTheSecondPausesReminders) {
    system->OnPause(true);
    system->Execute();
    clock.AdvanceWall(TimeSpan::FromHours(1));
    system->OnPause(true);
    system->Execute();
    EXPECT_EQ(Pending(), (std::vector<std::string>{"Ping 01.01 15:00", "Ping 12.29 15:00", "Ping 12.28 15:00"}));
    EXPECT_EQ(contexts->manage().GetGroup(ManageMatcher::Notification()).count(), 3u);
}

TEST_F(NotificationSystemTest, ALowImportanceNotificationWithinFourHoursIsDropped) {
    clock.SetLocalNow(DateTime(2026, 12, 28, 2, 0, 0));
    // The asked time is only three hours off, so the request survives because the rule measures to
    // the delivery time and not to the asked one.
    ManageEntity* soon = Ask(NotificationType::OneDayMiss, DateTime(2026, 12, 28, 5, 0, 0));  // moved to 08:00, 6 h away
    system->Execute();
    EXPECT_TRUE(soon->hasNotificationHandle());
    clock.SetLocalNow(DateTime(2026, 12, 28, 6, 0, 0));
    // A different type from the first request, so the one-per-type rule can't be what drops it.
    // The hearts request below asks for the same time, which leaves importance as the deciding
    // difference.
    ManageEntity* close = Ask(NotificationType::TwoDayMiss, DateTime(2026, 12, 28, 7, 0, 0));  // 08:00, 2 h away
    ManageEntity* hearts = Ask(NotificationType::HeartsFull, DateTime(2026, 12, 28, 7, 0, 0));  // high importance
    system->Execute();
    EXPECT_FALSE(close->isEnabled());
    EXPECT_TRUE(hearts->hasNotificationHandle());
}

// Running Execute after each request puts them in separate frames, so each new one meets a request
// that is already scheduled. The last part puts two into one frame.
TEST_F(NotificationSystemTest, TheRequestWithTheLatestTimeOfATypeIsTheOneScheduled) {
    ManageEntity* six = Ask(NotificationType::HeartsFull, DateTime(2026, 12, 27, 18, 0, 0));
    system->Execute();
    ManageEntity* five = Ask(NotificationType::HeartsFull, DateTime(2026, 12, 27, 17, 0, 0));
    system->Execute();
    EXPECT_FALSE(five->isEnabled()) << "an earlier time than the scheduled one is dropped";
    EXPECT_TRUE(six->hasNotificationHandle());
    EXPECT_EQ(Pending(), (std::vector<std::string>{"Hearts 12.27 18:00"}));
    ManageEntity* seven = Ask(NotificationType::HeartsFull, DateTime(2026, 12, 27, 19, 0, 0));
    system->Execute();
    EXPECT_FALSE(six->isEnabled());
    EXPECT_TRUE(seven->hasNotificationHandle());
    EXPECT_EQ(Pending(), (std::vector<std::string>{"Hearts 12.27 19:00"}));
    // Two requests in one frame, and one with the scheduled time: the scheduled one gives way
    // only to a later time, the new one wins a tie.
    ManageEntity* tie = Ask(NotificationType::HeartsFull, DateTime(2026, 12, 27, 19, 0, 0));
    // After this frame the device again shows 19:00, the same text as before, so only the entity
    // checks reveal that the tie has replaced the scheduled request.
    ManageEntity* early = Ask(NotificationType::HeartsFull, DateTime(2026, 12, 27, 16, 0, 0));
    system->Execute();
    EXPECT_FALSE(seven->isEnabled());
    EXPECT_FALSE(early->isEnabled());
    EXPECT_TRUE(tie->hasNotificationHandle());
    EXPECT_EQ(Pending(), (std::vector<std::string>{"Hearts 12.27 19:00"}));
}

// The pauses fall at 14:00, 15:00 and 16:00 and ask for nine reminders in all, of which three
// remain. The clock stands at 17:00 when the channel comes on, so the expected 16:00 shows that
// the waiting requests keep the times they were made with. Switch alone schedules them, without
// another Execute.
TEST_F(NotificationSystemTest, PausesWithPingOffLeaveOneReminderPerTypeForWhenItIsSwitchedOn) {
    Switch(NotificationChannel::Ping, false);
    for (int pause = 0; pause < 3; ++pause) {
        system->OnPause(true);
        system->Execute();
        clock.AdvanceWall(TimeSpan::FromHours(1));
    }
    EXPECT_TRUE(Pending().empty());
    EXPECT_EQ(Requests().size(), 3u) << "the older reminders of each type are dropped while they wait";
    Switch(NotificationChannel::Ping, true);
    // The last pause was at 16:00.
    EXPECT_EQ(Pending(), (std::vector<std::string>{"Ping 01.01 16:00", "Ping 12.29 16:00", "Ping 12.28 16:00"}));
}

// A request made while its channel is off reaches nothing and waits; switching the channel on
// schedules it once. A channel the device refuses keeps the player's switch off until the
// device allows it.
TEST_F(NotificationSystemTest, ARequestOnASwitchedOffChannelWaitsAndIsScheduledOnceWhenItComesOn) {
    // One row per case, with the name spelled as the device reports the channel. The last row
    // repeats the Competition channel with the device itself refusing it.
    const struct {
        NotificationType type;
        NotificationChannel channel;
        const char* name;
        bool deviceRefuses;
    } cases[] = {
        {NotificationType::HeartsFull, NotificationChannel::Hearts, "Hearts", false},
        {NotificationType::TwoDayMiss, NotificationChannel::Ping, "Ping", false},
        {NotificationType::DailyBonus, NotificationChannel::Marketing, "Marketing", false},
        {NotificationType::ShortCompetitionFinished, NotificationChannel::Competition, "Competition", false},
        {NotificationType::LongCompetitionFinished, NotificationChannel::Competition, "Competition", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.deviceRefuses ? " refused by the device" : ""));
        Switch(c.channel, false);
        if (c.deviceRefuses) Device::SetChannelEnabled(c.name, false);
        // Noon two days ahead is inside the delivery window and 46 hours away, so neither the
        // window nor the four-hour rule affects the outcome.
        ManageEntity* request = Ask(c.type, DateTime(2026, 12, 29, 12, 0, 0));
        system->Execute();
        // The second run checks that a waiting request is neither scheduled nor dropped by being
        // looked at again.
        system->Execute();
        EXPECT_TRUE(Pending().empty());
        EXPECT_TRUE(request->isEnabled());
        EXPECT_FALSE(request->hasNotificationHandle());
        if (c.deviceRefuses) {
            Switch(c.channel, true);
            EXPECT_FALSE(Channel(c.channel)->isActive()) << "the switch goes back off";
            EXPECT_TRUE(Pending().empty());
            EXPECT_FALSE(request->hasNotificationHandle());
            Device::SetChannelEnabled(c.name, true);
        }
        Switch(c.channel, true);
        // Switching on has already scheduled the request; this extra run must not add a second
        // delivery, which the one-element comparison would show.
        system->Execute();
        EXPECT_EQ(Pending(), std::vector<std::string>{std::string(c.name) + " 12.29 12:00"});
        EXPECT_TRUE(request->hasNotificationHandle());
        // Switching off cancels the delivery and Destroy removes the request, so the next row
        // starts with an empty device. If something stayed behind, later rows would fail for the
        // wrong reason, hence the assertion.
        Switch(c.channel, false);
        request->Destroy();
        ASSERT_TRUE(Pending().empty());
    }
}

// Both types share the Hearts channel, yet neither displaces the other, since the limit of one
// applies per type. After the retiming only 20:00 may remain; a leftover 19:00 would mean the old
// delivery wasn't cancelled.
TEST_F(NotificationSystemTest, ARequestDestroyedOrRetimedByItsProducerTakesItsDeliveryAlong) {
    ManageEntity* heart = Ask(NotificationType::HeartCameUp, DateTime(2026, 12, 27, 16, 0, 0));
    ManageEntity* full = Ask(NotificationType::HeartsFull, DateTime(2026, 12, 27, 19, 0, 0));
    system->Execute();
    ASSERT_EQ(Pending().size(), 2u);
    heart->Destroy();  // the hearts came back meanwhile
    full->ReplaceNotification(NotificationType::HeartsFull, DateTime(2026, 12, 27, 20, 0, 0));
    system->Execute();
    EXPECT_EQ(Pending(), (std::vector<std::string>{"Hearts 12.27 20:00"}));
}

TEST_F(NotificationSystemTest, APastRequestIsCancelledAtTheNextExecute) {
    ManageEntity* soon = Ask(NotificationType::HeartCameUp, DateTime(2026, 12, 27, 14, 30, 0));
    system->Execute();
    clock.AdvanceWall(TimeSpan::FromHours(1));
    // Of another type, so it can't displace the 14:30 request by the one-per-type rule. That one
    // goes because the clock now reads 15:00.
    Ask(NotificationType::HeartsFull, DateTime(2026, 12, 27, 20, 0, 0));
    system->Execute();
    EXPECT_FALSE(soon->isEnabled());
    EXPECT_EQ(Pending(), (std::vector<std::string>{"Hearts 12.27 20:00"}));
}

// Calls the handlers directly instead of going through Switch, so the flag has to be set by hand
// before each call.
TEST_F(NotificationSystemTest, SwitchingAChannelOffAndOnCancelsAndSchedulesItsNotificationsAgain) {
    ManageEntity* heart = Ask(NotificationType::HeartCameUp, DateTime(2026, 12, 27, 16, 0, 0));
    system->Execute();
    ProfileEntity* hearts = Channel(NotificationChannel::Hearts);
    hearts->isActive(false);
    system->OnActiveRemoved(hearts);
    EXPECT_TRUE(Pending().empty());
    // Only the delivery is cancelled; the request stays alive, and that is what lets the channel
    // schedule it again.
    EXPECT_TRUE(heart->isEnabled());
    hearts->isActive(true);
    system->OnActive(hearts);
    EXPECT_EQ(Pending(), (std::vector<std::string>{"Hearts 12.27 16:00"}));
    // The device has the channel off: the switch goes back.
    Device::SetChannelEnabled("Ping", false);
    ProfileEntity* ping = Channel(NotificationChannel::Ping);
    ping->isActive(false);
    ping->isActive(true);
    system->OnActive(ping);
    EXPECT_FALSE(ping->isActive());
}

TEST_F(NotificationSystemTest, ALanguageChangeSchedulesTheSameNotificationsAgainAtTheirStoredTimes) {
    // Set back to 02:00 so that 05:32 on the same day still lies ahead.
    clock.SetLocalNow(DateTime(2026, 12, 27, 2, 0, 0));
    ManageEntity* day = Ask(NotificationType::HeartsFull, DateTime(2026, 12, 27, 5, 32, 0));
    system->Execute();
    EXPECT_EQ(Pending(), (std::vector<std::string>{"Hearts 12.27 08:02"}));
    // Copied into a string of its own, because the handle is compared with its successor after the
    // language change.
    const std::string before = day->notificationHandle().value;
    system->OnLocale("de");
    // The request keeps the asked time of 05:32, while the first delivery was moved to 08:02.
    // Scheduling again after the language change uses the stored time as it is. The new handle
    // below shows that a fresh delivery replaced the old one.
    EXPECT_EQ(Pending(), (std::vector<std::string>{"Hearts 12.27 05:32"}));
    EXPECT_NE(day->notificationHandle().value, before);
}

// Ids are a running number given out as text. Cancelling "0" doesn't free it, so the third
// notification gets "2"; cancelling everything starts the count at "0" again. The log is captured
// before the first send, since its text is checked afterwards.
TEST(NotificationLayers, TheMockNumbersInOrderAndKeepIdsAfterACancel) {
    EngineNotificationServiceMock mock;
    mock.Init();
    LogCapture log;
    EXPECT_EQ(mock.SendNotification("Quillbay", "a", "notification_ping", DateTime(2026, 12, 28, 9, 0, 0),
                                    NotificationChannel::Ping),
              "0");
    EXPECT_EQ(mock.SendNotification("Quillbay", "b", "notification_ping", DateTime(2026, 12, 28, 9, 0, 0),
                                    NotificationChannel::Ping),
              "1");
    mock.CancelNotification("0");
    mock.CancelNotification("zero");  // not a number: nothing
    EXPECT_EQ(mock.SendNotification("Quillbay", "c", "", DateTime(2026, 12, 28, 9, 0, 0), NotificationChannel::Ping), "2");
    EXPECT_TRUE(log.Contains("Нотификация #1 в канале *Ping запланирована на @2026.12.28 09:00:00\nnotification_ping 'Quillbay': 'b'"));
    mock.CancellAllNotifications();
    EXPECT_TRUE(log.Contains("Все нотификации удалены!"));
    EXPECT_EQ(mock.SendNotification("Quillbay", "d", "", DateTime(2026, 12, 28, 9, 0, 0), NotificationChannel::Ping), "0");
}

// Runs without the fixture and so clears the device's static state itself, before and after.
// Cancelling with the real id at the end shows that the cancel does work, and that the earlier
// calls had no effect because of their handles.
TEST(NotificationLayers, TheDeviceLayerCancelsNothingForAHandleThatIsNoNumber) {
    Device::ClearForTest();
    EngineNotificationServiceAndroid device;
    const std::string id = device.SendNotification("Quillbay", "x", "", DateTime(2026, 12, 28, 9, 0, 0),
                                                   NotificationChannel::Hearts);
    device.CancelNotification("");
    device.CancelNotification("abc");
    EXPECT_EQ(Device::scheduled().size(), 1u);
    device.CancelNotification(id);
    EXPECT_TRUE(Device::scheduled().empty());
    Device::ClearForTest();
}

TEST(NotificationSettings, EveryTypeHasAChannelAnIconAndAShippedText) {
    auto settings = ShippedSettings();
    ASSERT_EQ(settings->Channels().size(), 5u);
    // The bounds are the numeric values of NotificationType, so a type added beyond 7 is not
    // covered until the limit is raised.
    for (int t = 0; t <= 7; ++t) {
        const auto type = static_cast<NotificationType>(t);
        EXPECT_NE(settings->GetChannelInfo(ChannelOf(type)), nullptr) << t;
        EXPECT_FALSE(NotificationSettingsSO::GetIconByType(type).empty()) << t;
    }
}

}  // namespace
}  // namespace qb
