#pragma once
// The notification service: the channels, their importance, icons and texts of every type, over
// a platform layer. The desktop layer writes the schedule file and shows a due notification as a
// toast; the mock logs and uses the game's wall-clock timers.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/time/time_service.h"
#include "services/service.h"
#include "services/service_interfaces.h"

namespace qb {

class EngineNotificationService;

/// A string-table reference ("notifications", key), resolved in the language of the moment.
struct LocalizedString {
    std::string table = "notifications";
    std::string key;
    std::string Resolve() const;
};

class NotificationChannelInfo final : public INotificationChannel {
public:
    NotificationChannelInfo() = default;
    explicit NotificationChannelInfo(NotificationChannel id) : _id(id) {}
    NotificationChannel Id() const override { return _id; }
    std::string Name() const override { return _title.Resolve(); }
    std::string Description() const override { return _description.Resolve(); }
    NotificationImportance Importance() const override { return _importance; }
    const LocalizedString& LocalizedName() const { return _title; }
    const LocalizedString& LocalizedDescription() const { return _description; }

    NotificationChannel _id = NotificationChannel::Default;
    LocalizedString _title, _description;
    NotificationImportance _importance = NotificationImportance::Normal;
};

class NotificationSettingsSO final : public ServiceSettingsSO<EngineNotificationService> {
public:
    /// From the asset's JSON; unknown channel names or importance are logged and skipped.
    static std::shared_ptr<NotificationSettingsSO> FromJson(const nlohmann::json& json);

    std::vector<const INotificationChannel*> Channels() const;
    static NotificationChannel GetChannelByType(NotificationType type) { return ChannelOf(type); }
    /// The first channel entry with that id; null when the asset lacks it.
    const INotificationChannel* GetChannelInfo(NotificationChannel channel) const;
    /// "notification_hearts", "notification_ping", "notification_marketing", "notification_competition".
    static std::string GetIconByType(NotificationType type);
    /// A text of the type drawn at random in the current language; empty when it has none.
    std::string GetTextByType(NotificationType type) const;
    /// One element drawn uniformly; null for an empty list.
    static const LocalizedString* ChooseFrom(const std::vector<LocalizedString>& list);

    std::vector<NotificationChannelInfo> _channels;
    std::vector<LocalizedString> _textsForHeartCameUp, _textsForHeartsFull, _textsDailyBonus, _textsForDay1Miss,
        _textsForDay2Miss, _textsForDay5Miss, _textsForLongCompetitionFinished, _textsForShortCompetitionFinished;
};

/// What the device does with notifications.
class IPlatformNotificationsService {
public:
    virtual ~IPlatformNotificationsService() = default;
    virtual void Init() = 0;
    virtual void RegisterChannel(const INotificationChannel& channel, bool force) = 0;
    virtual bool IsChannelEnabled(NotificationChannel channel) = 0;
    virtual std::string SendNotification(const std::string& title, const std::string& text, const std::string& icon,
                                         DateTime time, NotificationChannel channel) = 0;
    virtual void CancelNotification(const std::string& id) = 0;
    virtual void CancellAllNotifications() = 0;
};

/// The device's notification centre (on the desktop, its stand-in): channels named after their
/// member, the posting permission asked for once, and a toast in the game when one comes due.
class EngineNotificationServiceAndroid final : public IPlatformNotificationsService {
public:
    ~EngineNotificationServiceAndroid() override;
    void Init() override;
    void RegisterChannel(const INotificationChannel& channel, bool force) override;
    bool IsChannelEnabled(NotificationChannel channel) override;
    std::string SendNotification(const std::string& title, const std::string& text, const std::string& icon,
                                 DateTime time, NotificationChannel channel) override;
    /// A handle that is not a number cancels nothing.
    void CancelNotification(const std::string& id) override;
    void CancellAllNotifications() override;

private:
    struct Due {
        int id;
        std::shared_ptr<ITimer> timer;
    };
    void Deliver(int id);
    std::vector<Due> _due;
};

/// The development layer: logs every call and runs wall-clock timers of the time service.
class EngineNotificationServiceMock final : public IPlatformNotificationsService {
public:
    void Init() override;
    void RegisterChannel(const INotificationChannel& channel, bool force) override;
    bool IsChannelEnabled(NotificationChannel) override { return true; }
    std::string SendNotification(const std::string& title, const std::string& text, const std::string& icon,
                                 DateTime time, NotificationChannel channel) override;
    void CancelNotification(const std::string& id) override;
    void CancellAllNotifications() override;

private:
    ITimeService* _time = nullptr;
    std::vector<std::shared_ptr<ITimer>> _timers;
};

class EngineNotificationService final : public ServiceT<NotificationSettingsSO>, public INotificationService {
public:
    explicit EngineNotificationService(Contexts& contexts);
    /// Tests and tools: another platform layer.
    EngineNotificationService(Contexts& contexts, std::unique_ptr<IPlatformNotificationsService> platform);

    bool IsChannelEnabledInOS(NotificationChannel channel) override { return _platform->IsChannelEnabled(channel); }
    const INotificationChannel* GetChannelInfo(NotificationChannel channel) override;
    const INotificationChannel* GetChannelFor(NotificationType type) override;
    std::string SheduleNotification(NotificationType type, DateTime time) override;
    std::string SheduleNotification(const std::string& title, const std::string& text, const std::string& icon,
                                    DateTime time, NotificationChannel channel) override;
    void Cancel(const std::string& handle) override { _platform->CancelNotification(handle); }
    void CancelAll() override { _platform->CancellAllNotifications(); }
    /// Registers every channel of the settings again, not forced.
    void RestartService() override;
    IPlatformNotificationsService& platform() { return *_platform; }

    static constexpr const char* kProductName = "Quillbay";

protected:
    void StartServiceImpl() override;

private:
    std::unique_ptr<IPlatformNotificationsService> _platform;
};

}  // namespace qb
