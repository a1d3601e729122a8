// The curl stand-ins: values reach the library as given, and without the library every call
// fails the way curl fails, with one logged line naming it.
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/curl_lazy/curl_lazy.h"

namespace qb::testing {
namespace {

TEST(CurlLazyTest, OptionsOfEveryKindAndInformationReachTheLibraryAsGiven) {
    ASSERT_EQ(curl::LoadError(), "");
    CURL* easy = curl_easy_init();
    ASSERT_NE(easy, nullptr);
    // curl refuses an out-of-range value, so a refusal shows the value arrived intact.
    struct Case {
        const char* name;
        CURLcode good, bad;
    } cases[] = {
        {"long", curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L), curl_easy_setopt(easy, CURLOPT_MAXREDIRS, -2L)},
        {"off_t", curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t{1} << 40),
         curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t{-1})},
        {"string", curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https"),
         curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "no-such-scheme")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.good, CURLE_OK) << c.name;
        EXPECT_NE(c.bad, CURLE_OK) << c.name;
    }
    using Write = size_t (*)(char*, size_t, size_t, void*);
    const Write write = [](char*, size_t size, size_t count, void*) { return size * count; };
    EXPECT_EQ(curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, write), CURLE_OK);

    const std::string address = "https://pictures.example/a.png";
    ASSERT_EQ(curl_easy_setopt(easy, CURLOPT_URL, address.c_str()), CURLE_OK);
    char* effective = nullptr;
    ASSERT_EQ(curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective), CURLE_OK);
    EXPECT_STREQ(effective, address.c_str());
    long status = -1;
    EXPECT_EQ(curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status), CURLE_OK);
    EXPECT_EQ(status, 0);
    EXPECT_STREQ(curl_easy_strerror(CURLE_COULDNT_CONNECT), "Couldn't connect to server");

    CURLM* multi = curl_multi_init();
    ASSERT_NE(multi, nullptr);
    EXPECT_EQ(curl_multi_add_handle(multi, easy), CURLM_OK);
    EXPECT_EQ(curl_multi_remove_handle(multi, easy), CURLM_OK);
    EXPECT_EQ(curl_multi_cleanup(multi), CURLM_OK);
    curl_easy_cleanup(easy);
}

// What a process without libcurl gets from every stand-in; exits 0 when each fails as curl does.
[[noreturn]] void CallEveryStandInWithoutTheLibrary() {
    bool ok = curl::LoadError().find("libcurl.so.4 could not be loaded") != std::string::npos;
    ok = ok && curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_FAILED_INIT;
    ok = ok && curl_easy_init() == nullptr && curl_multi_init() == nullptr;
    ok = ok && curl_easy_setopt(nullptr, CURLOPT_URL, "https://a.example/") == CURLE_FAILED_INIT;
    long status = 0;
    ok = ok && curl_easy_getinfo(nullptr, CURLINFO_RESPONSE_CODE, &status) == CURLE_FAILED_INIT;
    ok = ok && curl_easy_perform(nullptr) == CURLE_FAILED_INIT;
    ok = ok && std::string(curl_easy_strerror(CURLE_OK)) == "the network library is missing";
    int n = 0;
    ok = ok && curl_multi_perform(nullptr, &n) != CURLM_OK && curl_multi_info_read(nullptr, &n) == nullptr;
    curl_easy_cleanup(nullptr);
    std::_Exit(ok ? 0 : 3);
}

TEST(CurlLazyDeathTest, WithoutTheLibraryEveryCallFailsAsCurlDoesAndOneLineSaysWhy) {
    // The child is this program started again (so the dynamic linker reads the path): it finds
    // a libcurl that is no library first and refuses it.
    const auto broken = std::filesystem::temp_directory_path() / ("qb_broken_curl_" + std::to_string(::getpid()));
    std::filesystem::create_directories(broken);
    std::ofstream(broken / "libcurl.so.4") << "not a library";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* old = std::getenv("LD_LIBRARY_PATH");
    const std::string kept = old ? old : "";
    ::setenv("LD_LIBRARY_PATH", broken.c_str(), 1);
    EXPECT_EXIT(CallEveryStandInWithoutTheLibrary(), ::testing::ExitedWithCode(0),
                "libcurl.so.4 could not be loaded: .*; pictures from the network and sheet imports fail");
    if (old)
        ::setenv("LD_LIBRARY_PATH", kept.c_str(), 1);
    else
        ::unsetenv("LD_LIBRARY_PATH");
    std::filesystem::remove_all(broken);
}

}  // namespace
}  // namespace qb::testing
