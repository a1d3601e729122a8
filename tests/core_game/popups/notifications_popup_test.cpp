// The notifications popup as a player uses it: one switch per channel, clicked at its place on
// the screen, bound to the channel's profile entity.
#include <gtest/gtest.h>

#include "core_game/popups/core_popups.h"
#include "core_game/popups/notifications_popup.h"
#include "model/root/Contexts.h"
#include "model/root/ContextsExtensions.h"
#include "platform/engine/assets.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/event_system.h"
#include "services/service_interfaces.h"
#include "tests/core_game/popups/popup_test_bed.h"

namespace qb::testing {
namespace {

// A channel made of its id alone: the name is derived from the id through ToString, so a channel
// and its name cannot disagree.
class Channel : public INotificationChannel {
public:
    explicit Channel(NotificationChannel id) : _id(id) {}
    NotificationChannel Id() const override { return _id; }
    std::string Name() const override { return ToString(_id); }
    std::string Description() const override { return {}; }
    NotificationImportance Importance() const override { return NotificationImportance::Normal; }

private:
    NotificationChannel _id;
};

class FakeNotifications : public INotificationService {
public:
    FakeNotifications() {
        // Position i must hold the channel whose enum value is i, because GetChannelInfo indexes
        // the vector with the cast value. A channel outside 0 to 4 would read past the end.
        // Nothing is appended after this loop, so the pointers handed out stay valid.
        for (int i = 0; i <= 4; ++i) channels.emplace_back(static_cast<NotificationChannel>(i));
    }
    bool IsChannelEnabledInOS(NotificationChannel) override { return true; }
    const INotificationChannel* GetChannelInfo(NotificationChannel c) override { return &channels[static_cast<int>(c)]; }
    const INotificationChannel* GetChannelFor(NotificationType t) override { return GetChannelInfo(ChannelOf(t)); }
    std::string SheduleNotification(NotificationType, DateTime) override { return {}; }
    std::string SheduleNotification(const std::string&, const std::string&, const std::string&, DateTime,
                                    NotificationChannel) override {
        return {};
    }
    void Cancel(const std::string&) override {}
    void CancelAll() override {}
    std::vector<Channel> channels;
};

class NotificationsPopupTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Fresh contexts come first, so no entity of an earlier test is left, and the pointer
        // below must be taken after the swap.
        Contexts::sharedInstance(std::make_unique<Contexts>());
        contexts = &Contexts::sharedInstance();
        contexts->manage().ReplaceNotificationService(&service);
        for (int i = 0; i <= 4; ++i) {
            ProfileEntity* c = contexts->profile().CreateEntity();
            c->AddNotificationChannel(static_cast<NotificationChannel>(i));
            // Every channel starts on, so a single click has to turn one off.
            c->isActive(true);
        }
        RegisterCoreScreens(ScreenFactoryRegistry::Default());
        ui = BuildGameUI(bed);
        ASSERT_NE(ui, nullptr);
        engine::GameObject* events = engine::GameObject::Create("EventSystem");
        // This test clicks through pointer input instead of invoking handlers, so the input
        // components exist before any popup opens.
        events->AddComponent<engine::EventSystem>();
        events->AddComponent<engine::StandaloneInputModule>();
        auto en = engine::AssetStore::Current().LoadText("i18n/en.json");
        ASSERT_NE(en, nullptr);
        UseEnglish(strings, en->text());
    }
    // `strings` is a member of the fixture, so the global pointer to it is dropped here, while it
    // is still alive.
    void TearDown() override { ui::Strings(nullptr); }
    IUIScreenController* Open() {
        IUIScreenController* w = ui->OpenWindow("NotificationsPopup");
        bed.Run(0.6f);
        return w;
    }
    int Rows(IUIScreenController* w) {
        engine::Transform* content = w->screenObject()->transform()->Find("Frame/Content");
        int n = 0;
        // The flag adds as 0 or 1, so a child that is switched off is not counted as a row.
        for (int i = 0; i < content->childCount(); ++i) n += content->GetChild(i)->gameObject()->activeSelf();
        return n;
    }
    // The qualifier is needed: this member hides the free function of the same name.
    void ClickOn(IUIScreenController* w, const std::string& path) { testing::ClickOn(bed, w, path); }

    FakeNotifications service;
    Contexts* contexts = nullptr;
    UITestBed bed;
    UIFrame* ui = nullptr;
    l10n::Localization strings;
};

TEST_F(NotificationsPopupTest, AClickOnAChannelSwitchesItAndTheRowsAreBuiltOncePerOpening) {
    IUIScreenController* w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Rows(w), 5);
    ClickOn(w, "Frame/Content/ChannelPing");
    // The check reads the profile entity, not the row, and Hearts staying on shows that the click
    // reached one channel only.
    ProfileEntity* ping = GetEntityWithNotificationChannel(contexts->profile(), NotificationChannel::Ping);
    EXPECT_FALSE(ping->isActive());
    EXPECT_TRUE(GetEntityWithNotificationChannel(contexts->profile(), NotificationChannel::Hearts)->isActive());
    // The rules may turn a switch back off: the row follows.
    ping->isActive(true);
    ui->CloseAllWindows(false);
    bed.Run(0.6f);
    w = Open();
    // Rows added again on top of the first five would give ten here.
    EXPECT_EQ(Rows(w), 5);
}

}  // namespace
}  // namespace qb::testing
