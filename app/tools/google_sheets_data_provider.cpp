/*
 * Fetches one tab of a spreadsheet as CSV over HTTP and passes the text to a caller's import
 * function. GetFromSheet blocks until libcurl is done, with two callbacks filling local strings
 * for the body and the status reason. Import runs after the whole body has arrived without an
 * error, and failures end in the log, not in a result.
 */
#include "app/tools/google_sheets_data_provider.h"

#include <curl/curl.h>

#include <sstream>

#include "core/base/log.h"
#include "platform/curl_lazy/curl_lazy.h"

namespace qb {
namespace {

constexpr const char* kTag = "Sheets";

// Called once per chunk, so it appends. Returning fewer bytes than were offered would make libcurl
// abort the transfer.
std::size_t Collect(char* data, std::size_t size, std::size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

/// The status line's reason text ("Not Found"), from the response headers.
std::size_t ReadStatusLine(char* data, std::size_t size, std::size_t count, void* out) {
    std::string line(data, size * count);
    // With redirects followed, each response brings its own status line, and the last one wins.
    if (line.rfind("HTTP/", 0) == 0) {
        // "HTTP/1.1 404 Not Found\r\n": the text after the code.
        std::size_t code = line.find(' ');
        // In "HTTP/1.1 404 Not Found" the spaces are at 8 and 12, so the reason starts at 13.
        // Without a second space it stays empty.
        std::size_t text = code == std::string::npos ? std::string::npos : line.find(' ', code + 1);
        std::string reason = text == std::string::npos ? std::string() : line.substr(text + 1);
        while (!reason.empty() && (reason.back() == '\r' || reason.back() == '\n')) reason.pop_back();
        *static_cast<std::string*>(out) = reason;
    }
    return size * count;
}

}  // namespace

std::string GoogleSheetsDataProvider::Address(const std::string& tabId) const {
    return _host + "/spreadsheets/d/" + _speadSheetId + "/export?gid=" + tabId + "&format=csv";
}

void GoogleSheetsDataProvider::GetFromSheet(const std::string& tabId, const std::function<void(std::istream&)>& import) const {
    // The local static makes the global set-up run once, at the first call.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
    CURL* curl = curl_easy_init();
    if (!curl) {
        const std::string why = curl::LoadError();
        Log::Error(kTag, "Error code: could not start a web request" + (why.empty() ? std::string() : ": " + why));
        return;
    }
    std::string body, reason;
    std::string address = Address(tabId);
    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, _timeoutSeconds);
    // Keeps libcurl from using signals for its timeouts, which matters in a program with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, ReadStatusLine);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &reason);
    CURLcode result = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // The response is closed (the handle cleaned up) whatever happens below.
    struct Close {
        CURL* curl;
        ~Close() { curl_easy_cleanup(curl); }
    } close{curl};
    if (result != CURLE_OK) {
        Log::Error(kTag, std::string("Error code: ") + curl_easy_strerror(result));
        return;
    }
    // libcurl reports a completed 404 response as CURLE_OK, so the HTTP status needs its own test.
    if (status >= 400) {
        Log::Error(kTag, "Error code: " + std::to_string(status) + " : " + reason);
        return;
    }
    try {
        std::istringstream reader(body);
        // Calling an empty std::function would throw, hence the test.
        if (import) import(reader);
    } catch (const std::exception& e) {
        Log::Error(kTag, std::string("Error code: ") + e.what());
    }
}

}  // namespace qb
