/*
 * Runs text formatting and locale lookup on small inline tables and checks the strings that come
 * out. The formatter tests hand format text and arguments straight to a SmartFormatter, including
 * malformed texts and one custom formatter. The fixture loads an English and a Spanish table; its
 * tests then select a locale and look entries up, or watch how a listener, a broken entry or a
 * start-up selector behaves.
 */
#include "platform/l10n/l10n.h"

#include <gtest/gtest.h>

#include "core/base/log.h"

namespace qb::l10n {
namespace {

// Arguments given as a list are found by index, those added with Set by name.
struct FormatCase {
    const char* format;
    Args args;
    const char* expected;
};

TEST(SmartFormatterTest, FormatsIndexedNamedNestedAndStandardFormats) {
    Object date{{"Hours", 3}, {"Minutes", 7}};
    // D3 pads with zeros to three digits, and {} inside a plural branch stands for the number
    // being tested, so 3 gives "3 lives". 2.25 is exact in binary and lies midway between 2.2 and
    // 2.3; the tie goes to the even digit, 2.2.
    const FormatCase cases[] = {
        {"{0} and {1}", Args{1, "two"}, "1 and two"},
        {"{amount} coins", Args{}.Set("amount", 25), "25 coins"},
        {"{date.Hours}h {date.Minutes}m", Args{}.Set("date", date), "3h 7m"},
        {"{0:N0}", Args{1234567}, "1,234,567"},
        {"{0:D3}", Args{7}, "007"},
        {"{0:F1}", Args{2.25}, "2.2"},
        {"{0:N0}", Args{-1000}, "-1,000"},
        {"{{literal}}", Args{}, "{literal}"},
        {"{0:plural:one life|{} lives}", Args{1}, "one life"},
        {"{0:plural:one life|{} lives}", Args{3}, "3 lives"},
    };
    SmartFormatter f;
    for (const auto& c : cases) EXPECT_EQ(f.Format(c.format, c.args), c.expected) << c.format;
}

TEST(SmartFormatterTest, MalformedFormatsAndMissingSelectorsThrow) {
    SmartFormatter f;
    EXPECT_THROW(f.Format("{0", Args{1}), FormatError);
    EXPECT_THROW(f.Format("}", Args{}), FormatError);
    EXPECT_THROW(f.Format("{missing}", Args{}), FormatError);
    // A position with no argument fails in the same way as an unknown name.
    EXPECT_THROW(f.Format("{0}", Args{}), FormatError);
}

// A formatter without a name serves every placeholder that names none.
class SpaceThousands : public IFormatter {
public:
    std::vector<std::string> Names() const override { return {""}; }
    bool TryEvaluateFormat(FormattingInfo& info) override {
        // Only a 32-bit integer is claimed. Returning false passes the placeholder on, which is
        // why a text argument still prints unchanged.
        auto i = std::get_if<std::int32_t>(&info.current->v);
        if (!i) return false;
        info.output = GroupThousands(*i, " ");
        return true;
    }
};

TEST(SmartFormatterTest, UnnamedCustomFormatterTakesIntegersAndLeavesOthers) {
    SmartFormatter f;
    f.AddFormatter(std::make_shared<SpaceThousands>());
    EXPECT_EQ(f.Format("{0}", Args{1234567}), "1 234 567");
    EXPECT_EQ(f.Format("{0}", Args{999}), "999");
    EXPECT_EQ(f.Format("{0}", Args{"text"}), "text");
    // The magnitude of INT64_MIN is one more than INT64_MAX, so it can't be had by negating the
    // value, yet all its digits must come out.
    EXPECT_EQ(GroupThousands(INT64_MIN, " "), "-9 223 372 036 854 775 808");
}

class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        loc.LoadLocale("en", R"({"UI": {"play": "Play", "coins": "{amount} coins"}})");
        // "coins" is left out here so that its lookup has to go on to "en". The name ends in a
        // parenthesis followed by a quote, which would close a plain raw string, hence the json
        // delimiter.
        loc.LoadLocale("es-419", R"json({"_locale": {"name": "Spanish (Latin America)", "fallbacks": ["en"]},
                                     "UI": {"play": "Jugar"}})json");
    }
    Localization loc;
};

TEST_F(LocalizationTest, LookupFallsBackThroughLocalesThenToTheKey) {
    ASSERT_TRUE(loc.SelectLocale("es-419"));
    EXPECT_EQ(loc.Get("UI", "play"), "Jugar");
    EXPECT_EQ(loc.Get("UI", "coins", Args{}.Set("amount", 5)), "5 coins");  // from "en"
    EXPECT_EQ(loc.Get("UI", "nothing"), "nothing");
}

TEST_F(LocalizationTest, UnknownLocaleChangesNothingAndListenersHearChanges) {
    int changes = 0;
    loc.OnSelectedLocaleChanged([&](const Locale&) { ++changes; });
    ASSERT_TRUE(loc.SelectLocale("en"));
    EXPECT_FALSE(loc.SelectLocale("xx"));
    EXPECT_EQ(loc.selectedLocale()->code, "en");
    // Selecting the current locale again succeeds but is no change, so only the first of the three
    // calls reaches the listener.
    EXPECT_TRUE(loc.SelectLocale("en"));
    EXPECT_EQ(changes, 1);
}

TEST_F(LocalizationTest, BrokenFormatInATableLogsAndShowsTheRawText) {
    loc.LoadLocale("en", R"({"UI": {"bad": "{amount"}})");
    loc.SelectLocale("en");
    // Capture starts after loading and selecting, so the single error counted comes from the
    // lookup, which returns the text unformatted instead of throwing.
    LogCapture capture;
    EXPECT_EQ(loc.Get("UI", "bad", Args{}.Set("amount", 1)), "{amount");
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
}

class FixedSelector : public IStartupLocaleSelector {
public:
    explicit FixedSelector(std::optional<std::string> code) : code_(std::move(code)) {}
    std::optional<std::string> GetStartupLocale(Localization&) override { return code_; }

private:
    std::optional<std::string> code_;
};

TEST_F(LocalizationTest, FirstStartupSelectorWithAnAvailableLocaleWins) {
    // Selectors are asked in the order they were added; one that returns nullopt has no preference
    // and is passed over.
    loc.AddStartupSelector(std::make_shared<FixedSelector>(std::nullopt));
    loc.AddStartupSelector(std::make_shared<FixedSelector>("fr"));  // not available: next one
    loc.AddStartupSelector(std::make_shared<FixedSelector>("es-419"));
    loc.SelectStartupLocale();
    EXPECT_EQ(loc.selectedLocale()->code, "es-419");
}

TEST(LocalizationLoadTest, BadJsonThrowsFormatError) {
    Localization loc;
    EXPECT_THROW(loc.LoadLocale("en", "{not json"), FormatError);
}

}  // namespace
}  // namespace qb::l10n
