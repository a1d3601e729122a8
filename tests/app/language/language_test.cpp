/*
 * Checks how Latin American country locales are derived from es-419 at startup, and how integers
 * are grouped when texts are formatted. The selector changes the localization it is given and
 * returns no locale, so its work shows in the list of locales and not in its result. Locales must
 * be added before the selector runs.
 */
#include "app/language/language.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qb {
namespace {

// The code is written into the text, so a test can see from "Jugar (es-419)" which locale a text
// came from.
l10n::Locale MakeLocale(const std::string& code, std::vector<l10n::Metadata> metadata = {}) {
    l10n::Locale locale;
    locale.code = code;
    locale.name = code;
    locale.metadata = std::move(metadata);
    locale.tables["ui"]["play"] = "Jugar (" + code + ")";
    return locale;
}

class LatamEnhancerTest : public ::testing::Test {
protected:
    l10n::Localization localization;
    LatamEnhancerSelector selector;
};

TEST_F(LatamEnhancerTest, AddsTheTwentyCountryAliasesAsCopiesOfLatinAmericanSpanish) {
    localization.AddLocale(MakeLocale("en"));
    localization.AddLocale(MakeLocale("es-419", {{"region", "latam", false}, {"fallback", "es", true}, {"fallback", "es-419", true}}));
    EXPECT_EQ(selector.GetStartupLocale(localization), std::nullopt);
    // The two locales added above and twenty aliases make 22.
    EXPECT_EQ(localization.availableLocales().size(), 22u);
    l10n::Locale* mx = localization.FindLocale("es-MX");
    ASSERT_NE(mx, nullptr);
    EXPECT_EQ(mx->name, "es-MX -> es-419");
    EXPECT_EQ(mx->tables["ui"]["play"], "Jugar (es-419)");
    // The plain metadata is copied; the one fallback to another locale becomes one to es-419.
    EXPECT_EQ(mx->Fallbacks(), (std::vector<std::string>{"es-419"}));
    // Three entries become two: the region is kept, the fallback to es turns into one to es-419,
    // and the source's fallback to itself is not carried over as a second one.
    ASSERT_EQ(mx->metadata.size(), 2u);
    EXPECT_EQ(mx->metadata[0].value, "latam");

    // A device set to es-MX finds its locale and the es-419 texts.
    ASSERT_TRUE(localization.SelectLocale("es-MX"));
    EXPECT_EQ(localization.Get("ui", "play"), "Jugar (es-419)");
}

TEST_F(LatamEnhancerTest, KeepsAShippedCountryLocaleAndAddsOnlyTheMissingOnes) {
    localization.AddLocale(MakeLocale("es-419"));
    localization.AddLocale(MakeLocale("es-AR"));
    selector.GetStartupLocale(localization);
    // The two given locales and the nineteen countries still missing. The existing es-AR keeps its
    // own text and gets no fallback.
    EXPECT_EQ(localization.availableLocales().size(), 21u);
    EXPECT_EQ(localization.FindLocale("es-AR")->tables["ui"]["play"], "Jugar (es-AR)");
    EXPECT_TRUE(localization.FindLocale("es-AR")->Fallbacks().empty());
    EXPECT_TRUE(localization.FindLocale("es-VE")->Fallbacks().empty()) << "es-419 has no fallback: neither do its aliases";
}

// Plain es does not serve as a source for the aliases; only es-419 does.
TEST_F(LatamEnhancerTest, WithoutLatinAmericanSpanishNothingIsAddedAndSelectionGoesOn) {
    localization.AddLocale(MakeLocale("en"));
    localization.AddLocale(MakeLocale("es"));
    EXPECT_EQ(selector.GetStartupLocale(localization), std::nullopt);
    EXPECT_EQ(localization.availableLocales().size(), 2u);
}

TEST(CustomFormatterTest, GroupsThirtyTwoBitIntegersWithSpacesAndLeavesOtherValues) {
    l10n::SmartFormatter formatter;
    formatter.AddFormatter(std::make_shared<CustomFormatter>());
    struct Case {
        l10n::Value value;
        const char* expected;
    };
    // Digits are grouped in threes from the right and the sign is not counted as one, so -45000
    // becomes "-45 000".
    for (const Case& c : {Case{999, "999"}, Case{1000, "1 000"}, Case{1234567, "1 234 567"}, Case{-45000, "-45 000"},
                          Case{0, "0"}})
        EXPECT_EQ(formatter.Format("{0}", {c.value}), c.expected);
    CustomFormatter custom;
    // A string, a 64-bit integer and an empty value are refused by returning false, even where the
    // number would be 1000.
    l10n::Value text("1000"), wide(std::int64_t{1000}), none;
    for (const l10n::Value* v : {&text, &wide, &none}) {
        l10n::FormattingInfo info;
        info.current = v;
        EXPECT_FALSE(custom.TryEvaluateFormat(info));
    }
}

}  // namespace
}  // namespace qb
