/*
 * Runs the spreadsheet download against a one-shot local server, so the request and the handling
 * of the reply are checked without the real service. GetFromSheet() passes the body of a good
 * reply to a callback as a stream. A bad status, a throwing callback and a failed connection end
 * as a log line instead, so those tests create the LogCapture before the call.
 */
#include "app/tools/google_sheets_data_provider.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "core/base/log.h"
#include "tests/support/one_shot_server.h"

namespace qb {
namespace {

using testing::Http;
using testing::OneShotServer;

// The sheet id set here reappears in the export path that the first test expects.
GoogleSheetsDataProvider Provider(const std::string& host) {
    GoogleSheetsDataProvider provider;
    provider._speadSheetId = "sheet42";
    provider._host = host;
    provider._timeoutSeconds = testing::StretchedSeconds(5);
    return provider;
}

TEST(GoogleSheetsDataProviderTest, DownloadsTheTabAsCsvFromTheExportPath) {
    OneShotServer server(Http("200 OK", "reward,weight\ncoins,3\n"));
    std::string imported;
    Provider(server.host()).GetFromSheet("7", [&imported](std::istream& in) {
        std::string line;
        while (std::getline(in, line)) imported += line + ";";
    });
    // The semicolon added after each line makes the line breaks visible: two lines give two
    // semicolons.
    EXPECT_EQ(imported, "reward,weight;coins,3;");
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test that ignores the headers.
    EXPECT_EQ(server.request().rfind("GET /spreadsheets/d/sheet42/export?gid=7&format=csv HTTP/1.1", 0), 0u) << server.request();
}

TEST(GoogleSheetsDataProviderTest, AnErrorStatusIsLoggedWithItsCodeAndDescription) {
    OneShotServer server(Http("404 Not Found", "no such tab"));
    LogCapture log;
    bool called = false;
    Provider(server.host()).GetFromSheet("999", [&called](std::istream&) { called = true; });
    EXPECT_FALSE(called);
    EXPECT_TRUE(log.Contains("Error code: 404 : Not Found"));
}

TEST(GoogleSheetsDataProviderTest, AnImportThatThrowsIsLoggedAndNothingEscapes) {
    OneShotServer server(Http("200 OK", "a,b\n"));
    LogCapture log;
    EXPECT_NO_THROW(Provider(server.host()).GetFromSheet("1", [](std::istream&) { throw std::runtime_error("bad row 1"); }));
    EXPECT_TRUE(log.Contains("Error code: bad row 1"));
}

TEST(GoogleSheetsDataProviderTest, AnUnreachableHostLogsTheWebError) {
    // A port nobody listens on: bind one, learn its number, close it.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed port asks the system for a free one, which getsockname() then writes back into
    // addr.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    int port = ntohs(addr.sin_port);
    ::close(fd);
    LogCapture log;
    bool called = false;
    Provider("http://127.0.0.1:" + std::to_string(port)).GetFromSheet("1", [&called](std::istream&) { called = true; });
    EXPECT_FALSE(called);
    // Only the prefix is checked, since there is no HTTP status here to give a fixed text.
    EXPECT_TRUE(log.Contains("Error code: "));
}

}  // namespace
}  // namespace qb
