#pragma once
// Crash-report stand-in: warnings, breadcrumbs, exceptions and user feedback become one JSON line
// each in "crash_reports.jsonl" in the data folder, and are kept in memory for tests.
#include <map>
#include <string>
#include <vector>

namespace qb::sdk {

class CrashReports {
public:
    struct Record {
        std::string kind;  ///< "log", "warning", "breadcrumb", "exception", "feedback"
        std::string message;
        std::map<std::string, std::string> fields;
    };
    /// Where the JSON lines go (empty: memory only).
    static void SetFile(const std::string& path);
    static void Log(const std::string& message);
    static void Warning(const std::string& message);
    static void Breadcrumb(const std::string& message);
    /// A breadcrumb with a category, its data and a level ("info").
    static void Breadcrumb(const std::string& message, const std::string& category,
                           const std::map<std::string, std::string>& data, const std::string& level);
    /// A tag of the current scope; a later value replaces the earlier one.
    static void SetTag(const std::string& key, const std::string& value);
    /// A file attached to later reports (named, never copied).
    static void AddAttachment(const std::string& path);
    static std::map<std::string, std::string> tags();
    static void Exception(const std::string& message, bool fatal = false);
    static void SetReportUncaughtExceptionsAsFatal(bool fatal);
    static bool reportUncaughtExceptionsAsFatal();
    /// Feedback with tags and attached file names (files are named, never copied into the log).
    static void Feedback(const std::string& message, const std::map<std::string, std::string>& tags,
                         const std::vector<std::string>& attachments);
    static const std::vector<Record>& records();
    static void ClearForTest();
};

}  // namespace qb::sdk
