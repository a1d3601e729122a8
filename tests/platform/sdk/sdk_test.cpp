/*
 * Covers the main-thread queue, the remote configuration and the crash records. Callbacks of
 * fetches and activations arrive when the queue is pumped, so tests that wait for one call
 * MainThread::Pump after the request. Configuration values move from the source file to a fetched
 * set and then to the active set, where they take precedence over defaults. The fixture resets the
 * queue and the shared configuration before each of its tests and deletes the file afterwards.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/base/log.h"
#include "platform/sdk/crash_reports.h"
#include "platform/sdk/main_thread.h"
#include "platform/sdk/remote_config.h"

namespace qb::sdk {
namespace {

TEST(MainThreadTest, PumpRunsPostedWorkInOrderAndSurvivesAThrow) {
    // The queue belongs to the whole process; work left in it would be counted by the pump below.
    MainThread::Clear();
    std::vector<int> ran;
    MainThread::Post([&] { ran.push_back(1); });
    MainThread::Post([] { throw std::runtime_error("boom"); });
    MainThread::Post([&] {
        ran.push_back(3);
        MainThread::Post([&] { ran.push_back(4); });  // waits for the next pump
    });
    LogCapture capture;
    // The count includes the callback that threw. Three were queued when the pump began, and the
    // one posted from inside stays for the next pump.
    EXPECT_EQ(MainThread::Pump(), 3);
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
    EXPECT_TRUE(capture.Contains("boom"));
    MainThread::Pump();
    EXPECT_EQ(ran, (std::vector<int>{1, 3, 4}));
}

class RemoteConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        MainThread::Clear();
        rc.ResetForTest();
        file = (std::filesystem::temp_directory_path() / ("qb_rc_" + std::to_string(::getpid()) + ".json")).string();
        rc.SetSourceFile(file);
    }
    void TearDown() override { std::remove(file.c_str()); }
    // Opening truncates the file, and the temporary stream closes it at the end of the statement,
    // so the next fetch reads this text alone.
    void Write(const std::string& text) { std::ofstream(file) << text; }
    RemoteConfig& rc = RemoteConfig::DefaultInstance();
    std::string file;
};

TEST_F(RemoteConfigTest, FetchAndActivateAnswerOnlyWhenPumpedAndExposeTextValues) {
    Write(R"({"quillbay_autoSaw": 3, "flag": true, "name": "x"})");
    bool fetched = false;
    rc.FetchAsync([&](const Task& t) { fetched = t.isCompleted; });
    // The callback must not run from inside FetchAsync, even though the file is at hand.
    EXPECT_FALSE(fetched);
    MainThread::Pump();
    ASSERT_TRUE(fetched);
    EXPECT_EQ(rc.info().lastFetchStatus, LastFetchStatus::Success);
    EXPECT_TRUE(rc.AllValues().empty());  // fetched, not active
    bool changed = false;
    rc.ActivateAsync([&](bool c) { changed = c; });
    MainThread::Pump();
    EXPECT_TRUE(changed);
    auto all = rc.AllValues();
    // The JSON number is offered as text and converted on request, so one entry reads as "3" or as
    // 3.
    EXPECT_EQ(all["quillbay_autoSaw"].StringValue(), "3");
    EXPECT_EQ(all["quillbay_autoSaw"].LongValue(), 3);
    EXPECT_TRUE(all["flag"].BooleanValue());
    // Text that is not a number reads as 0.0 instead of throwing.
    EXPECT_EQ(all["name"].DoubleValue(), 0.0);
}

TEST_F(RemoteConfigTest, BrokenFileOrScriptedFailureIsAFailedFetchThatKeepsValues) {
    rc.SetFetchedForTest({{"a", "1"}});
    rc.FetchAsync({});
    rc.ActivateAsync({});
    MainThread::Pump();
    rc.FailNextFetches(1);
    rc.FetchAsync({});
    // The status is already set before any pump; it is the callbacks that wait for one.
    EXPECT_EQ(rc.info().lastFetchStatus, LastFetchStatus::Failure);
    rc.ResetForTest();
    rc.SetSourceFile(file);
    Write("{broken");
    // Started after the scripted failure, so the one error counted belongs to the broken file.
    LogCapture capture;
    rc.FetchAsync({});
    EXPECT_EQ(rc.info().lastFetchStatus, LastFetchStatus::Failure);
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
}

TEST_F(RemoteConfigTest, DeepOrOversizedFilesAreRefusedAsAFailedFetch) {
    std::string manyKeys = "{";
    // Builds {"k0":1,"k1":1,...}. The loop includes i == kMaxKeys, which gives one key too many:
    // 3001 for a limit of 3000.
    for (std::size_t i = 0; i <= RemoteConfig::kMaxKeys; ++i) manyKeys += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":1";
    manyKeys += "}";
    // Each text breaks a different limit. In the second, the filler alone is kMaxFileBytes long,
    // so the JSON around it takes the file over.
    const struct {
        std::string text, message;
    } cases[] = {
        {R"({"deep": )" + std::string(50000, '[') + std::string(50000, ']') + "}", "nested deeper than the limit"},
        {R"({"big": ")" + std::string(RemoteConfig::kMaxFileBytes, 'x') + R"("})", "bytes, over the limit of 1048576"},
        {manyKeys, "3001 keys, over the limit of 3000"},
    };
    for (const auto& c : cases) {
        // A new instance for each case keeps the values and status of one out of the next.
        RemoteConfig fresh;
        fresh.SetSourceFile(file);
        Write(c.text);
        LogCapture capture;
        fresh.FetchAsync({});
        // Activating after a refused fetch must bring nothing in, which the empty AllValues()
        // below confirms.
        fresh.ActivateAsync({});
        MainThread::Pump();
        EXPECT_EQ(fresh.info().lastFetchStatus, LastFetchStatus::Failure) << c.message;
        EXPECT_TRUE(fresh.AllValues().empty()) << c.message;
        ASSERT_EQ(capture.Count(LogLevel::Error), 1) << c.message;
        EXPECT_NE(capture.lines().back().message.find(c.message), std::string::npos) << capture.lines().back().message;
        EXPECT_NE(capture.lines().back().message.find(file), std::string::npos);
    }
}

TEST_F(RemoteConfigTest, DefaultsShowUntilAnActiveValueReplacesThem) {
    // Defaults may be floating-point, integer, boolean or text, and can be read as text whatever
    // their type.
    rc.SetDefaultsAsync({{"d", 1.5}, {"n", std::int64_t{7}}, {"b", false}, {"s", std::string("t")}});
    EXPECT_EQ(rc.GetValue("d").StringValue(), "1.5");
    EXPECT_EQ(rc.GetValue("n").LongValue(), 7);
    rc.SetFetchedForTest({{"n", "9"}});
    rc.FetchAsync({});
    rc.ActivateAsync({});
    // No pump is needed here: an activated value can be read at once.
    EXPECT_EQ(rc.GetValue("n").LongValue(), 9);
    // The active "n" takes the place of the default "n" instead of adding a fifth entry.
    EXPECT_EQ(rc.AllValues().size(), 4u);
}

TEST(CrashReportsTest, RecordsKeepKindsAndFeedbackNamesAttachments) {
    CrashReports::ClearForTest();
    CrashReports::Warning("scene switch refused");
    CrashReports::Feedback("hi", {{"profile.level", "3"}}, {"profile.dat"});
    ASSERT_EQ(CrashReports::records().size(), 2u);
    EXPECT_EQ(CrashReports::records()[0].kind, "warning");
    EXPECT_EQ(CrashReports::records()[1].fields.at("profile.level"), "3");
    // Attachment names go into the same field map as the caller's own fields, under numbered keys
    // that start at attachment0.
    EXPECT_EQ(CrashReports::records()[1].fields.at("attachment0"), "profile.dat");
}

TEST(CrashReportsTest, AFullFileMovesToOneOldCopyBeforeTheNextRecord) {
    const auto path = std::filesystem::temp_directory_path() / ("qb_crash_reports_" + std::to_string(::getpid()) + ".jsonl");
    {
        // The inner scope closes the stream, so the file has its full size before its path is
        // handed over.
        std::ofstream full(path);
        full << std::string(2u << 20, 'x') << '\n';
    }
    CrashReports::ClearForTest();
    CrashReports::SetFile(path.string());
    CrashReports::Warning("after the limit");
    CrashReports::SetFile("");
    // The old copy holds exactly the 2,097,152 filler bytes and the newline, so the move came
    // before the warning was written.
    EXPECT_EQ(std::filesystem::file_size(path.string() + ".1"), (2u << 20) + 1);
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    // The new record is the first line, so none of the filler stayed behind.
    EXPECT_NE(line.find("after the limit"), std::string::npos);
    std::filesystem::remove(path);
    std::filesystem::remove(path.string() + ".1");
}

}  // namespace
}  // namespace qb::sdk
