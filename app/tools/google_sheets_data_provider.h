#pragma once
// Imports one tab of an online spreadsheet as comma-separated text (a maintenance action on a
// settings asset, not part of play). The call blocks until the response has arrived.
#include <functional>
#include <istream>
#include <string>

namespace qb {

class GoogleSheetsDataProvider {
public:
    /// The secure address of the export service's host.
    static constexpr const char* kDefaultHost = "https://docs.google.com";

    std::string _speadSheetId;
    /// The export service's host, scheme included (a setting).
    std::string _host = kDefaultHost;
    /// Seconds before a request is given up.
    long _timeoutSeconds = 30;

    /// host + "/spreadsheets/d/" + id + "/export?gid=" + tab + "&format=csv".
    std::string Address(const std::string& tabId) const;
    /// Downloads the tab and hands a reader of it to `import`. Errors are logged ("Error code:
    /// ..."), never thrown; on an error the import is not called (or stops where it threw).
    void GetFromSheet(const std::string& tabId, const std::function<void(std::istream&)>& import) const;
};

}  // namespace qb
