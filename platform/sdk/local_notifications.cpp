/*
 * Keeps channels, permission and scheduled notifications in one shared state and mirrors the
 * schedule to a JSON file. Send, Cancel and CancelAll change the list and then call Changed, which
 * queues a single Flush; Flush renders the whole list and either hands the text to the writer or
 * writes it itself. The state has no lock, so calls must not overlap across threads.
 */
#include "platform/sdk/local_notifications.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/base/data_file.h"
#include "core/base/log.h"
#include "platform/sdk/main_thread.h"

namespace qb::sdk {
namespace {

struct State {
    std::string file;
    std::string written;  // what `file` was last given, so an unchanged schedule isn't rewritten
    bool flushPosted = false;  // a write is queued for the end of this frame's changes
    LocalNotifications::Writer writer;
    LocalNotifications::Permission permission = LocalNotifications::Permission::NotAsked;
    LocalNotifications::Permission answer = LocalNotifications::Permission::Allowed;
    int requests = 0;
    std::map<std::string, LocalNotifications::Channel> channels;
    std::vector<LocalNotifications::Scheduled> scheduled;
    int nextId = 0;
};

State& S() {
    static State s;
    return s;
}

// A change marks the schedule; the frame's changes are written together, once, when the
// main-thread queue is pumped (or at the next Flush: pause, quit).
void Changed() {
    State& s = S();
    // With a file set, three Sends before the queue is pumped post one Flush, which writes all
    // three.
    if (s.file.empty() || s.flushPosted) return;
    s.flushPosted = true;
    MainThread::Post([] { LocalNotifications::Flush(); });
}

}  // namespace

void LocalNotifications::Flush() {
    State& s = S();
    // Cleared before the early returns, so the next change can queue a write again even when this
    // call writes nothing.
    s.flushPosted = false;
    if (s.file.empty()) return;
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const auto& n : s.scheduled)
        out.push_back({{"id", n.id}, {"channel", n.channel}, {"fireTimeTicks", n.fireTimeTicks}, {"title", n.title},
                       {"text", n.text}, {"icon", n.icon}});
    std::string text = out.dump(1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + '\n';
    if (text == s.written) return;
    if (s.writer) {
        // The save writer's thread does the file steps and logs a failure.
        s.written = text;
        // The text is moved away here, so `written` has to take its copy beforehand.
        s.writer(s.file, std::move(text));
        return;
    }
    std::string error;
    // `written` changes only on success, so after a failure the next Flush tries again even if the
    // schedule is the same.
    if (WriteDataFileAtomically(s.file, text, error)) s.written = std::move(text);
    else Log::Error("Notifications", "Cannot save " + s.file + " (" + error + "); the file keeps its old content");
}

void LocalNotifications::SetWriter(Writer writer) { S().writer = std::move(writer); }

void LocalNotifications::SetFile(const std::string& path) {
    S().file = path;
    S().written.clear();  // whatever the file holds, it gets the schedule once
    // Lets Changed queue a write for the new path. If an earlier Flush is still queued, it uses
    // the new path too, and once its text is recorded the second finds nothing to do.
    S().flushPosted = false;
    Changed();
}

LocalNotifications::Permission LocalNotifications::permission() { return S().permission; }
void LocalNotifications::RequestPermission() {
    ++S().requests;
    S().permission = S().answer;
}
int LocalNotifications::permissionRequests() { return S().requests; }
void LocalNotifications::ScriptPermissionAnswer(Permission answer) { S().answer = answer; }

const LocalNotifications::Channel* LocalNotifications::FindChannel(const std::string& id) {
    auto it = S().channels.find(id);
    return it == S().channels.end() ? nullptr : &it->second;
}

void LocalNotifications::RegisterChannel(const Channel& channel) {
    Channel copy = channel;
    // Registering an existing id replaces its details but keeps the device's switch: a channel
    // turned off stays off.
    if (const Channel* old = FindChannel(channel.id)) copy.enabled = old->enabled;
    S().channels[channel.id] = copy;
}

void LocalNotifications::SetChannelEnabled(const std::string& id, bool enabled) {
    auto& channels = S().channels;
    auto it = channels.find(id);
    if (it == channels.end()) {
        // An unknown id gets a placeholder channel, so the switch is remembered until
        // RegisterChannel supplies the real details.
        Channel c;
        c.id = id;
        c.name = id;
        it = channels.emplace(id, c).first;
    }
    it->second.enabled = enabled;
}

int LocalNotifications::Send(const std::string& title, const std::string& text, const std::string& icon,
                             std::int64_t fireTimeTicks, const std::string& channel) {
    // Ids start at 0 and are not reused after a cancel: send, cancel, send gives 0 and then 1.
    const int id = S().nextId++;
    S().scheduled.push_back({id, title, text, icon, channel, fireTimeTicks});
    Changed();
    return id;
}

void LocalNotifications::Cancel(int id) {
    auto& list = S().scheduled;
    // An unknown id removes nothing; the Flush that follows then sees unchanged text and skips the
    // write.
    list.erase(std::remove_if(list.begin(), list.end(), [id](const Scheduled& n) { return n.id == id; }), list.end());
    Changed();
}

void LocalNotifications::CancelAll() {
    S().scheduled.clear();
    Changed();
}

const std::vector<LocalNotifications::Scheduled>& LocalNotifications::scheduled() { return S().scheduled; }

void LocalNotifications::ClearForTest() {
    const std::string file = S().file;
    Writer writer = S().writer;
    // Resets everything, including the id counter and `written`; only the file path and the writer
    // are carried over.
    S() = {};
    S().file = file;
    S().writer = std::move(writer);
}

}  // namespace qb::sdk
