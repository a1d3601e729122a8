/*
 * Keeps the stores on disk: Save serialises on the calling thread and queues the bytes in the
 * writer, while Load waits for that queue and then reads the file back. Results of queued writes
 * come in through Report, which Save and Flush call, so a failure may be logged at a later call
 * than the one that caused it. Load puts a file it cannot fully use aside before a later save can
 * replace it. The notification schedule shares the writer but does not count as a store.
 */
#include "app/persistence/engine_io_service.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>

#include "app/persistence/save_file.h"
#include "app/persistence/save_names.h"
#include "app/services/services.h"
#include "core/base/data_file.h"
#include "core/base/errors.h"
#include "core/base/log.h"
#include "core/values/date_time.h"
#include "model/liveops/LiveopsComponentsLookup.h"
#include "model/profile/ProfileComponentsLookup.h"
#include "platform/engine/data_folder.h"
#include "platform/sdk/local_notifications.h"

namespace qb {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTag = "Save";

// Outlives the service, whose destructor sets it. Once set it stays so until the reset, even if a
// later service ends without failures.
std::atomic<bool>& LeftUnsaved() {
    static std::atomic<bool> flag{false};
    return flag;
}

std::string UtcStamp() {
    const DateTime now = DateTime::UtcNow();
    char text[32];
    // This takes 16 characters plus the terminator. Fixed widths make the names sort by time, and
    // there is no colon, which Windows file names cannot hold.
    std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02dZ", now.Year(), now.Month(), now.Day(), now.Hour(),
                  now.Minute(), now.Second());
    return text;
}

/// "<path><suffix><time>", with a counter when taken; empty when every name is taken.
std::string FreeName(const std::string& path, std::string_view suffix) {
    const std::string base = path + std::string(suffix) + UtcStamp();
    std::error_code ec;
    // The stamp counts whole seconds, so files put aside within the same second need the counter:
    // first the plain name, then -1 up to -999.
    for (int i = 0; i < 1000; ++i) {
        const std::string target = i == 0 ? base : base + "-" + std::to_string(i);
        if (!fs::exists(fs::symlink_status(target, ec))) return target;  // a link there counts as taken
    }
    return {};
}

/// The component classes a store may hold; nullptr for a store of another name (anything saved goes).
const std::vector<ecs::Type>* StoreClasses(const std::string& store) {
    if (store == save_names::kProfileStore) return &ProfileComponentsLookup::componentTypes();
    if (store == save_names::kLiveopsStore) return &LiveopsComponentsLookup::componentTypes();
    return nullptr;
}

/// Notes the components of classes the store's context does not have (the load would drop them).
void NoteForeignComponents(const std::string& store, const EntityRecords& records, DroppedItems& dropped) {
    const std::vector<ecs::Type>* classes = StoreClasses(store);
    if (classes == nullptr) return;
    for (const EntityRecord& record : records)
        for (const auto& component : record) {
            if (!component) continue;
            const ecs::Type type = ecs::TypeOf(*component);
            if (!type->serializable()) continue;  // a retired class: dropped on purpose
            if (std::find(classes->begin(), classes->end(), type) == classes->end())
                dropped.push_back(type->name() + ": not a component of the " + store + " store");
        }
}

std::string Summary(const DroppedItems& dropped) {
    constexpr std::size_t kShown = 8;
    std::string text;
    for (std::size_t i = 0; i < dropped.size() && i < kShown; ++i) text += (i ? "; " : "") + dropped[i];
    // With 11 items, 8 are listed and the text ends in "; and 3 more".
    if (dropped.size() > kShown) text += "; and " + std::to_string(dropped.size() - kShown) + " more";
    return text;
}

}  // namespace

bool StoresLeftUnsaved() { return LeftUnsaved().load(); }
void ResetStoresLeftUnsaved() { LeftUnsaved().store(false); }

std::string MoveUnreadableAside(const std::string& path) {
    const std::string target = FreeName(path, save_names::kUnreadableSuffix);
    if (target.empty()) {
        Log::Error(kTag, "Cannot move " + path + " aside: every name is taken");
        return {};
    }
    std::error_code ec;
    // The free name matters: on POSIX a rename replaces an existing file without an error, which
    // would lose one kept earlier.
    fs::rename(path, target, ec);
    if (!ec) return target;
    Log::Error(kTag, "Cannot move " + path + " aside: " + ec.message());
    return {};
}

std::string CopyDroppedAside(const std::string& path) { return CopyAsideAs(path, save_names::kDroppedSuffix); }

std::string CopyAsideAs(const std::string& path, std::string_view suffix) {
    const std::string target = FreeName(path, suffix);
    if (target.empty()) {
        Log::Error(kTag, "Cannot keep a copy of " + path + ": every name is taken");
        return {};
    }
    std::error_code ec;
    // Without copy options an existing target is an error and is not overwritten.
    fs::copy_file(path, target, ec);
    if (!ec) return target;
    Log::Error(kTag, "Cannot keep a copy of " + path + ": " + ec.message());
    return {};
}

EngineIOService::EngineIOService(Contexts& contexts, std::string folder) : Service(contexts), _folder(std::move(folder)) {
    // The notification schedule is written by the same thread as the stores, off the frame.
    sdk::LocalNotifications::SetWriter([this](const std::string& path, std::string text) {
        // Marked before the write is queued, so failing() already knows the path is no store when
        // its outcome arrives.
        _sideFiles.insert(path);
        _writer.Submit(path, std::vector<std::uint8_t>(text.begin(), text.end()));
    });
}

EngineIOService::~EngineIOService() {
    // The order matters: the flush still needs the callback to pass on the schedule, the callback
    // captures `this` and must be gone before the object is, and failing() is up to date only once
    // the last outcomes are reported.
    Flush();
    sdk::LocalNotifications::SetWriter({});
    if (failing()) LeftUnsaved().store(true);
}

std::string EngineIOService::folder() const { return _folder.empty() ? engine::DataFolder::Path() : _folder; }

std::string EngineIOService::PathOf(const std::string& store) const {
    return folder() + "/" + store + std::string(save_names::kFileExtension);
}

void EngineIOService::fileSteps(IFileSteps& steps) {
    _writer.Flush();
    _writer.steps(steps);
}

bool EngineIOService::IsFile(const std::string& store) {
    _writer.Flush();
    std::error_code ec;
    return fs::is_regular_file(PathOf(store), ec);
}

void EngineIOService::Delete(const std::string& store) {
    // A save still queued would otherwise bring the file back after its removal.
    _writer.Flush();
    std::error_code ec;
    fs::remove(PathOf(store), ec);
    if (ec) Log::Error(kTag, "Cannot delete " + PathOf(store) + ": " + ec.message());
}

EntityRecords EngineIOService::Load(const std::string& store) {
    // Ensures that the newest save is the one read, and that a temporary file found below is not
    // one the writer is still working on.
    Flush();
    const std::string path = PathOf(store);
    std::error_code ec;
    // A save killed before its rename leaves its temporary file; the store itself is whole.
    // A link at that name goes too (the link, never what it points at).
    const std::string temp = path + ".tmp";
    const fs::file_status tempStatus = fs::symlink_status(temp, ec);
    if (fs::is_regular_file(tempStatus) || fs::is_symlink(tempStatus)) {
        fs::remove(temp, ec);
        if (ec) Log::Warning(kTag, "Cannot remove the stale " + temp + ": " + ec.message());
        else Log::Info(kTag, "Removed " + temp + ", left by an interrupted save");
    }
    const fs::file_status status = fs::symlink_status(path, ec);
    if (!fs::exists(status)) return {};
    std::string error;
    try {
        // A link to nothing is no new player: it is kept aside and said, not replaced unseen.
        if (fs::is_symlink(status) && !fs::exists(path, ec))
            throw Exception("a symbolic link to " + fs::read_symlink(path, ec).string() + ", which does not exist");
        std::string text;
        // A read failure or an oversized file takes the same way as a failed parse: the exception
        // ends in the catch, and the file is moved aside after it.
        if (!ReadDataFile(path, kMaxStoreBytes, text, error)) throw Exception(error);
        const std::vector<std::uint8_t> bytes(text.begin(), text.end());
        DroppedItems dropped;
        EntityRecords records = DeserializeEntityRecords(bytes, &dropped);
        NoteForeignComponents(store, records, dropped);
        if (!dropped.empty()) {
            // Copied now because the returned records lack the dropped items, and the next save
            // would write the store without them.
            const std::string copy = CopyDroppedAside(path);
            Log::Error(kTag, "The store " + path + " loaded with " + std::to_string(dropped.size()) + " item(s) dropped (" +
                                 Summary(dropped) + "); " +
                                 (copy.empty() ? std::string("no copy could be kept") : "the file as it was is kept at " + copy));
        }
        return records;
    } catch (const std::exception& e) {
        error = e.what();
    }
    // Moving the file frees its name, so the next save creates a new store instead of replacing
    // the old data. The load returns empty records even when the move fails.
    const std::string aside = MoveUnreadableAside(path);
    Log::Error(kTag, "The store " + path + " cannot be read (" + error + "); " +
                         (aside.empty() ? std::string("it could not be moved aside") : "moved to " + aside) +
                         ", starting with an empty store");
    return {};
}

void EngineIOService::Save(const EntityRecords& records, const std::string& store) {
    const std::string path = PathOf(store);
    try {
        // If serialising throws, nothing is queued, so this call leaves the file on disk as it is.
        _writer.Submit(path, SerializeEntityRecords(records));
    } catch (const std::exception& e) {
        Failed(path, std::string("cannot serialise: ") + e.what());
    }
    // Collects the writes finished so far; the outcome of this save may come only with a later
    // Save or Flush.
    Report();
}

void EngineIOService::Flush() {
    // Goes first so that schedule text handed over here is already queued when the writer is
    // waited for.
    sdk::LocalNotifications::Flush();
    _writer.Flush();
    Report();
}

bool EngineIOService::failing() const {
    // Failures of side files are logged like those of stores but do not count here.
    for (const auto& [path, failed] : _failing)
        if (failed && _sideFiles.count(path) == 0) return true;
    return false;
}

void EngineIOService::Report() {
    for (const StoreWriter::Outcome& outcome : _writer.TakeOutcomes()) {
        if (outcome.ok) Succeeded(outcome.path);
        else Failed(outcome.path, outcome.error);
    }
}

void EngineIOService::Failed(const std::string& path, const std::string& error) {
    // A new path starts as false, so its first failure is logged. Failing twice, working, then
    // failing again logs an error, nothing, a recovery and an error.
    bool& failed = _failing[path];
    if (!failed)
        Log::Error(kTag, "Cannot save " + path + " (" + error + "); the game goes on without saving it");
    failed = true;
}

void EngineIOService::Succeeded(const std::string& path) {
    bool& failed = _failing[path];
    if (failed) Log::Info(kTag, "Saving " + path + " works again");
    failed = false;
}

void InstallEngineIOService() {
    // No folder is passed, so the service made here uses the engine's data folder.
    ServiceFactories::Instance().IO = [](Contexts& contexts) -> std::unique_ptr<Service> {
        return std::make_unique<EngineIOService>(contexts);
    };
}

}  // namespace qb
