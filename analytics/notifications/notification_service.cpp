/*
 * Turns a notification type or a ready-made text into a scheduled notification and hands back a
 * string handle for cancelling it. FromJson fills the settings with channels and text keys; the
 * service looks up text, icon and channel there and passes the result to a platform layer, which
 * owns the timers. Starting the service initialises that layer first and then registers the
 * channels. Handles are decimal numbers issued by the layer, so they mean something only to the
 * layer that made them, and both layers read them back through ParseId.
 */
#include "analytics/notifications/notification_service.h"

#include <charconv>

#include "app/language/language.h"
#include "core/base/format.h"
#include "core/base/log.h"
#include "core/random/rand.h"
#include "model/manage/services.h"
#include "platform/sdk/local_notifications.h"

namespace qb {
namespace {

constexpr const char* kTag = "Notifications";

// Finds the member whose ToString equals the name by trying the values 0 to 4. A member with a
// higher value would not be found until the loop bound follows it. The comparison is
// case-sensitive, as are the importance names below.
std::optional<NotificationChannel> ChannelByName(const std::string& name) {
    for (int i = 0; i <= 4; ++i)
        if (name == ToString(static_cast<NotificationChannel>(i))) return static_cast<NotificationChannel>(i);
    return std::nullopt;
}

std::optional<NotificationImportance> ImportanceByName(const std::string& name) {
    if (name == "Low") return NotificationImportance::Low;
    if (name == "Normal") return NotificationImportance::Normal;
    if (name == "High") return NotificationImportance::High;
    return std::nullopt;
}

// Reads the array under the key as string-table keys. A missing key or a value that is not an
// array gives an empty list, and entries that are not strings are skipped, so ["a", 5, "b"] gives
// two texts.
std::vector<LocalizedString> Texts(const nlohmann::json& json, const char* key) {
    std::vector<LocalizedString> out;
    auto it = json.find(key);
    if (it == json.end() || !it->is_array()) return out;
    for (const auto& entry : *it)
        if (entry.is_string()) out.push_back({"notifications", entry.get<std::string>()});
    return out;
}

// Accepts a whole decimal int only: "12" gives 12, while "12a" stops before the end, and an empty
// string or a number too large for int fails. A minus sign parses, so "-3" gives -3 and the mock
// checks the range itself.
std::optional<int> ParseId(const std::string& id) {
    int value = 0;
    auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), value);
    if (ec != std::errc() || end != id.data() + id.size() || id.empty()) return std::nullopt;
    return value;
}

}  // namespace

std::string LocalizedString::Resolve() const {
    if (key.empty()) return {};
    return LocalizationService::Instance().Get(table, key);
}

// --- settings ----------------------------------------------------------------------------------

std::shared_ptr<NotificationSettingsSO> NotificationSettingsSO::FromJson(const nlohmann::json& json) {
    auto s = std::make_shared<NotificationSettingsSO>();
    // Input that is not an object gives empty settings, not null.
    if (!json.is_object()) return s;
    if (auto channels = json.find("_channels"); channels != json.end() && channels->is_array()) {
        for (const auto& c : *channels) {
            if (!c.is_object()) continue;
            const auto id = ChannelByName(c.value("_id", std::string()));
            // A missing importance means Normal, but a present unknown name skips the whole
            // channel.
            const auto importance = ImportanceByName(c.value("_importance", std::string("Normal")));
            if (!id || !importance) {
                Log::Error(kTag, "a notification channel with an unknown id or importance is skipped: " + c.dump());
                continue;
            }
            NotificationChannelInfo info(*id);
            info._title = {"notifications", c.value("_title", std::string())};
            info._description = {"notifications", c.value("_description", std::string())};
            info._importance = *importance;
            s->_channels.push_back(info);
        }
    }
    s->_textsForHeartCameUp = Texts(json, "_textsForHeartCameUp");
    s->_textsForHeartsFull = Texts(json, "_textsForHeartsFull");
    s->_textsDailyBonus = Texts(json, "_textsDailyBonus");
    s->_textsForDay1Miss = Texts(json, "_textsForDay1Miss");
    s->_textsForDay2Miss = Texts(json, "_textsForDay2Miss");
    s->_textsForDay5Miss = Texts(json, "_textsForDay5Miss");
    s->_textsForLongCompetitionFinished = Texts(json, "_textsForLongCompetitionFinished");
    s->_textsForShortCompetitionFinished = Texts(json, "_textsForShortCompetitionFinished");
    return s;
}

std::vector<const INotificationChannel*> NotificationSettingsSO::Channels() const {
    std::vector<const INotificationChannel*> out;
    // The pointers lead into _channels, so they hold only while the settings live and the vector
    // does not change.
    for (const auto& c : _channels) out.push_back(&c);
    return out;
}

const INotificationChannel* NotificationSettingsSO::GetChannelInfo(NotificationChannel channel) const {
    for (const auto& c : _channels)
        if (c.Id() == channel) return &c;
    return nullptr;
}

std::string NotificationSettingsSO::GetIconByType(NotificationType type) {
    switch (type) {
        case NotificationType::HeartCameUp:
        case NotificationType::HeartsFull: return "notification_hearts";
        case NotificationType::OneDayMiss:
        case NotificationType::TwoDayMiss:
        case NotificationType::FiveDayMiss: return "notification_ping";
        case NotificationType::DailyBonus: return "notification_marketing";
        case NotificationType::LongCompetitionFinished:
        case NotificationType::ShortCompetitionFinished: return "notification_competition";
    }
    return {};
}

const LocalizedString* NotificationSettingsSO::ChooseFrom(const std::vector<LocalizedString>& list) {
    if (list.empty()) return nullptr;
    // The index must stay below the size, so this relies on Int leaving out its upper bound: three
    // texts need 0, 1 or 2. The empty list is handled before, as it has no valid index.
    return &list[static_cast<std::size_t>(Rand::global().Int(0, static_cast<std::int32_t>(list.size())))];
}

std::string NotificationSettingsSO::GetTextByType(NotificationType type) const {
    const std::vector<LocalizedString>* texts = nullptr;
    switch (type) {
        case NotificationType::HeartCameUp: texts = &_textsForHeartCameUp; break;
        case NotificationType::HeartsFull: texts = &_textsForHeartsFull; break;
        case NotificationType::OneDayMiss: texts = &_textsForDay1Miss; break;
        case NotificationType::TwoDayMiss: texts = &_textsForDay2Miss; break;
        case NotificationType::FiveDayMiss: texts = &_textsForDay5Miss; break;
        case NotificationType::DailyBonus: texts = &_textsDailyBonus; break;
        case NotificationType::LongCompetitionFinished: texts = &_textsForLongCompetitionFinished; break;
        case NotificationType::ShortCompetitionFinished: texts = &_textsForShortCompetitionFinished; break;
    }
    // An empty list gives null here and an empty string to the caller. The text is resolved now,
    // so a later language change does not reach a string already handed out.
    const LocalizedString* chosen = texts ? ChooseFrom(*texts) : nullptr;
    return chosen ? chosen->Resolve() : std::string();
}

// --- the device's layer -----------------------------------------------------------------------

EngineNotificationServiceAndroid::~EngineNotificationServiceAndroid() {
    // The timer callbacks capture this, so they have to be removed before the object goes.
    if (ITimeService* time = ServicesInstance::Time())
        for (auto& d : _due)
            if (d.timer) time->RemoveTimer(d.timer);
}

void EngineNotificationServiceAndroid::Init() {
    using P = sdk::LocalNotifications::Permission;
    const P permission = sdk::LocalNotifications::permission();
    // After DeniedForGood no further request is made; a state other than these two asks on each
    // Init.
    if (permission != P::Allowed && permission != P::DeniedForGood) sdk::LocalNotifications::RequestPermission();
}

void EngineNotificationServiceAndroid::RegisterChannel(const INotificationChannel& channel, bool force) {
    const std::string id = ToString(channel.Id());
    // Without force, a channel the SDK already knows is left as it is, so registering again at a
    // restart changes nothing for it.
    if (!force && sdk::LocalNotifications::FindChannel(id)) return;
    sdk::LocalNotifications::Channel c;
    c.id = id;
    c.name = channel.Name();
    const std::string description = channel.Description();
    if (description.find_first_not_of(" \t\r\n") != std::string::npos) c.description = description;
    switch (channel.Importance()) {
        case NotificationImportance::Low: c.importance = 2; break;
        case NotificationImportance::Normal: c.importance = 3; break;
        case NotificationImportance::High: c.importance = 4; break;
    }
    c.showBadge = channel.Importance() != NotificationImportance::Low;
    c.lockScreenVisibility = 1;
    sdk::LocalNotifications::RegisterChannel(c);
}

bool EngineNotificationServiceAndroid::IsChannelEnabled(NotificationChannel channel) {
    const auto* c = sdk::LocalNotifications::FindChannel(ToString(channel));
    // An unregistered channel counts as enabled, so asking before registration does not report it
    // as switched off.
    return c == nullptr || c->enabled;
}

std::string EngineNotificationServiceAndroid::SendNotification(const std::string& title, const std::string& text,
                                                               const std::string& icon, DateTime time,
                                                               NotificationChannel channel) {
    // The id comes first because the timer callback and the _due entry both need it. Without a
    // time service no entry is made and nothing here will show the notification, yet the handle is
    // still returned and can be used to cancel it in the SDK.
    const int id = sdk::LocalNotifications::Send(title, text, icon, time.Ticks(), ToString(channel));
    // The desktop has no notification centre of its own: the game shows it when it comes due.
    if (ITimeService* clock = ServicesInstance::Time())
        _due.push_back({id, clock->StartWallTimer(time, [this, id] { Deliver(id); })});
    return std::to_string(id);
}

// Runs when the timer fires: shows the notification if the SDK still lists it, then clears it from
// both the SDK and _due. With title "A" and text "B" the line is "A: B"; an empty text leaves "A".
void EngineNotificationServiceAndroid::Deliver(int id) {
    for (const auto& n : sdk::LocalNotifications::scheduled()) {
        if (n.id != id) continue;
        const std::string line = n.text.empty() ? n.title : n.title + ": " + n.text;
        if (IUIService* ui = ServicesInstance::UI()) ui->ShowAndroidToastMessage(line);
        else Log::Info(kTag, "due: " + line);
        break;
    }
    sdk::LocalNotifications::Cancel(id);
    std::erase_if(_due, [id](const Due& d) { return d.id == id; });
}

void EngineNotificationServiceAndroid::CancelNotification(const std::string& id) {
    const auto parsed = ParseId(id);
    if (!parsed) return;
    sdk::LocalNotifications::Cancel(*parsed);
    ITimeService* time = ServicesInstance::Time();
    for (auto it = _due.begin(); it != _due.end();) {
        if (it->id == *parsed) {
            // The timer has to go with the entry; left running, it would still call Deliver for a
            // cancelled id.
            if (time && it->timer) time->RemoveTimer(it->timer);
            it = _due.erase(it);
        } else {
            ++it;
        }
    }
}

void EngineNotificationServiceAndroid::CancellAllNotifications() {
    sdk::LocalNotifications::CancelAll();
    if (ITimeService* time = ServicesInstance::Time())
        for (auto& d : _due)
            if (d.timer) time->RemoveTimer(d.timer);
    _due.clear();
}

// --- the development layer -----------------------------------------------------------------

void EngineNotificationServiceMock::Init() { _time = ServicesInstance::Time(); }

void EngineNotificationServiceMock::RegisterChannel(const INotificationChannel& channel, bool) {
    Log::Info(kTag, Format("Канал нотификаций: {0}: {1}", ToString(channel.Id()), channel.Name()));
}

std::string EngineNotificationServiceMock::SendNotification(const std::string& title, const std::string& text,
                                                            const std::string& icon, DateTime time,
                                                            NotificationChannel channel) {
    // The handle is the index the new slot will have: the first is "0", the third "2". That holds
    // only if each call adds exactly one slot, so a null timer is stored too when there is no time
    // service.
    const std::string id = std::to_string(_timers.size());
    const std::string channelName = ToString(channel);
    Log::Info(kTag, Format("Нотификация #{0} в канале *{1} запланирована на @{2}\n{3} '{4}': '{5}'", id, channelName,
                           time.ToString("yyyy.MM.dd HH:mm:ss"), icon, title, text));
    std::shared_ptr<ITimer> timer;
    if (_time)
        timer = _time->StartWallTimer(time, [id, channelName, title, icon, text] {
            Log::Info(kTag, Format("#{0} *{1} :{2} ^{3} => {4}", id, channelName, title, icon, text));
        });
    _timers.push_back(timer);
    return id;
}

void EngineNotificationServiceMock::CancelNotification(const std::string& id) {
    Log::Info(kTag, "Нотификация #" + id + " удалена");
    const auto index = ParseId(id);
    if (!index || *index < 0 || static_cast<std::size_t>(*index) >= _timers.size()) return;
    auto& slot = _timers[static_cast<std::size_t>(*index)];
    if (slot && _time) _time->RemoveTimer(slot);
    // The slot is emptied, not erased, so the handles of later notifications keep their index. A
    // second cancel finds it null and only logs.
    slot.reset();
}

void EngineNotificationServiceMock::CancellAllNotifications() {
    if (_time)
        for (auto& t : _timers)
            if (t) _time->RemoveTimer(t);
    // Numbering starts again at 0 after this, so handles from before must not be used any more.
    _timers.clear();
    Log::Info(kTag, "Все нотификации удалены!");
}

// --- the service -----------------------------------------------------------------------------

EngineNotificationService::EngineNotificationService(Contexts& contexts)
    : EngineNotificationService(contexts, std::make_unique<EngineNotificationServiceAndroid>()) {}

EngineNotificationService::EngineNotificationService(Contexts& contexts,
                                                     std::unique_ptr<IPlatformNotificationsService> platform)
    : ServiceT<NotificationSettingsSO>(contexts), _platform(std::move(platform)) {}

void EngineNotificationService::StartServiceImpl() {
    // Init goes first: the mock takes its clock there and the device layer asks for permission,
    // before any channel is registered.
    _platform->Init();
    RestartService();
}

void EngineNotificationService::RestartService() {
    if (!_settings) return;
    for (const INotificationChannel* channel : _settings->Channels()) _platform->RegisterChannel(*channel, false);
}

const INotificationChannel* EngineNotificationService::GetChannelInfo(NotificationChannel channel) {
    // Null comes back both without settings and without a matching entry; either case is logged,
    // and callers have to check.
    const INotificationChannel* info = _settings ? _settings->GetChannelInfo(channel) : nullptr;
    if (!info) Log::Error(kTag, std::string("the notification settings lack the channel ") + ToString(channel));
    return info;
}

const INotificationChannel* EngineNotificationService::GetChannelFor(NotificationType type) {
    return GetChannelInfo(ChannelOf(type));
}

std::string EngineNotificationService::SheduleNotification(NotificationType type, DateTime time) {
    // A type without texts, or a service without settings, still schedules, with an empty text.
    const std::string text = _settings ? _settings->GetTextByType(type) : std::string();
    return SheduleNotification(kProductName, text, NotificationSettingsSO::GetIconByType(type), time, ChannelOf(type));
}

std::string EngineNotificationService::SheduleNotification(const std::string& title, const std::string& text,
                                                           const std::string& icon, DateTime time,
                                                           NotificationChannel channel) {
    return _platform->SendNotification(title, text, icon, time, channel);
}

}  // namespace qb
