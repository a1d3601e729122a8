#pragma once
// Stand-in for the device's local-notification centre: channels with an importance and an
// enabled switch, notifications scheduled with an integer id, kept in a schedule file in the data
// folder ("notifications.json") so that a player or a tester can read what is pending. Nothing
// is delivered by the operating system; the game shows a due notification as a toast itself.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qb::sdk {

class LocalNotifications {
public:
    struct Channel {
        std::string id;
        std::string name;
        std::string description;
        int importance = 3;  ///< 2 low, 3 default, 4 high
        bool showBadge = false;
        int lockScreenVisibility = 1;
        bool enabled = true;
    };
    struct Scheduled {
        int id = 0;
        std::string title, text, icon, channel;
        std::int64_t fireTimeTicks = 0;  ///< local date-time ticks
    };
    enum class Permission { NotAsked, Allowed, Denied, DeniedForGood };

    /// Where the schedule is written (empty: memory only). Changes are written together, once
    /// per frame (when the main-thread queue is pumped), and at Flush.
    static void SetFile(const std::string& path);
    /// Writes the schedule now when it differs from what the file was last given.
    static void Flush();
    /// Takes the finished text of the file (the save writer, off the main thread); none: the
    /// main thread writes it itself.
    using Writer = std::function<void(const std::string& path, std::string text)>;
    static void SetWriter(Writer writer);
    static Permission permission();
    /// The runtime request: on the desktop the answer is scripted (default: allowed).
    static void RequestPermission();
    static int permissionRequests();
    static void ScriptPermissionAnswer(Permission answer);

    static const Channel* FindChannel(const std::string& id);
    static void RegisterChannel(const Channel& channel);
    /// Tests and the device's settings: a channel switched off on the device.
    static void SetChannelEnabled(const std::string& id, bool enabled);

    /// Returns the new notification's id.
    static int Send(const std::string& title, const std::string& text, const std::string& icon,
                    std::int64_t fireTimeTicks, const std::string& channel);
    static void Cancel(int id);
    static void CancelAll();
    static const std::vector<Scheduled>& scheduled();
    static void ClearForTest();
};

}  // namespace qb::sdk
