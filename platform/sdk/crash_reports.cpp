/*
 * Turns each report into a Record and passes it to Add, which appends it as a JSON line while a
 * file is open and keeps it in memory either way. The file, records, tags and fatal flag share one
 * state with one mutex. Add takes that mutex itself, so callers must not hold it.
 */
#include "platform/sdk/crash_reports.h"

#include <mutex>

#include <nlohmann/json.hpp>

#include "core/base/data_file.h"
#include "core/base/log.h"

namespace qb::sdk {
namespace {

constexpr std::uint64_t kFileLimit = 1u << 20;

struct State {
    std::mutex mutex;
    AppendFile file;
    bool fatal = false;
    std::vector<CrashReports::Record> records;
    std::map<std::string, std::string> tags;
};

State& S() {
    static State s;
    return s;
}

// Builds the line and stores the record under the lock, but logs a write failure only after
// releasing it. The mutex is not recursive, so a log handler that reported back into this class
// while it was held would lock it twice.
void Add(CrashReports::Record record) {
    auto& s = S();
    std::string trouble;
    {
        std::lock_guard lock(s.mutex);
        if (s.file.open()) {
            nlohmann::json line{{"kind", record.kind}, {"message", record.message}};
            // The "fields" object comes into being with the first field, so a record without
            // fields has no such key in its line.
            for (const auto& [k, v] : record.fields) line["fields"][k] = v;
            std::string error;
            // The replace handler substitutes invalid UTF-8 in a message; the default handler
            // would throw.
            if (!s.file.AppendSayingOnce(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n', error))
                trouble = error;
        }
        s.records.push_back(std::move(record));
    }
    if (!trouble.empty()) qb::Log::Error("CrashReports", trouble + "; reports are kept in memory until a write works again");
}

}  // namespace

void CrashReports::SetFile(const std::string& path) {
    std::string error, note;
    bool opened = true;
    {
        std::lock_guard lock(S().mutex);
        // Closing comes first, so an empty path leaves no file open and Add then keeps records in
        // memory only.
        S().file.Close();
        // One old copy beside it, so the file never grows for ever.
        if (!path.empty()) opened = S().file.Open(path, kFileLimit, error, note);
    }
    if (!note.empty()) qb::Log::Warning("CrashReports", note + "; a new file is started");
    if (!opened) qb::Log::Error("CrashReports", error + "; reports are kept in memory only");
}
void CrashReports::Log(const std::string& message) { Add({"log", message, {}}); }
void CrashReports::Warning(const std::string& message) { Add({"warning", message, {}}); }
void CrashReports::Breadcrumb(const std::string& message) { Add({"breadcrumb", message, {}}); }
void CrashReports::Breadcrumb(const std::string& message, const std::string& category,
                              const std::map<std::string, std::string>& data, const std::string& level) {
    Record r{"breadcrumb", message, data};
    // Set after the data is copied in, so these two values replace entries of the same name in
    // `data`.
    r.fields["crumb.category"] = category;
    r.fields["crumb.level"] = level;
    Add(std::move(r));
}
void CrashReports::SetTag(const std::string& key, const std::string& value) {
    {
        std::lock_guard lock(S().mutex);
        S().tags[key] = value;
    }
    Add({"tag", key, {{"value", value}}});
}
void CrashReports::AddAttachment(const std::string& path) { Add({"attachment", path, {}}); }
std::map<std::string, std::string> CrashReports::tags() {
    std::lock_guard lock(S().mutex);
    return S().tags;
}
void CrashReports::Exception(const std::string& message, bool fatal) {
    Add({"exception", message, {{"fatal", fatal ? "true" : "false"}}});
}
void CrashReports::SetReportUncaughtExceptionsAsFatal(bool fatal) {
    std::lock_guard lock(S().mutex);
    S().fatal = fatal;
}
bool CrashReports::reportUncaughtExceptionsAsFatal() {
    std::lock_guard lock(S().mutex);
    return S().fatal;
}
void CrashReports::Feedback(const std::string& message, const std::map<std::string, std::string>& tags,
                            const std::vector<std::string>& attachments) {
    Record r{"feedback", message, tags};
    // Numbered from zero: two files become attachment0 and attachment1, replacing tags with those
    // names.
    for (size_t i = 0; i < attachments.size(); ++i) r.fields["attachment" + std::to_string(i)] = attachments[i];
    Add(std::move(r));
}
const std::vector<CrashReports::Record>& CrashReports::records() { return S().records; }
void CrashReports::ClearForTest() {
    // The open file is left alone, so later reports still go to it.
    std::lock_guard lock(S().mutex);
    S().records.clear();
    S().tags.clear();
    S().fatal = false;
}

}  // namespace qb::sdk
