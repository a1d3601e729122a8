// The time panel picks the largest whole unit left and shows it through the "UI" table.
#include "ui/widgets/time_panel.h"

#include <gtest/gtest.h>

#include "platform/engine/assets.h"
#include "platform/engine/game_object.h"
#include "platform/engine/testing/headless_fixture.h"
#include "ui/framework/small_screens.h"

namespace qb {
namespace {

// Checks which text key a remaining time maps to, first as a plain function over a table of spans,
// then on a live panel that writes to a text label. The fixture publishes an English table through
// ui::Strings before it builds the panel, so the later tests can compare finished texts. Deadlines
// are set relative to DateTime::Now() with some slack, because the clock may move on between
// setting a value and reading the label.
TEST(TimePanelKeyTest, ChoosesTheLargestWholeUnit) {
    const std::optional<std::string> none;
    struct Case {
        TimeSpan left;
        std::optional<std::string> endKey;
        const char* key;
    };
    // A unit needs at least one whole count, so 999 ms already counts as ended. The end key
    // applies only then: with 5 s left it is ignored.
    const Case cases[] = {
        {TimeSpan::FromSeconds(90), none, "TIME_DURATION_MINUTES"},
        {TimeSpan::FromSeconds(59), none, "TIME_DURATION_SECONDS"},
        {TimeSpan::FromDays(7) + TimeSpan::FromHours(1), none, "TIME_DURATION_WEEKS"},
        {TimeSpan::FromDays(6) + TimeSpan::FromHours(23), none, "TIME_DURATION_DAYS"},
        {TimeSpan::FromHours(23) + TimeSpan::FromMinutes(59), none, "TIME_DURATION_HOURS"},
        {TimeSpan::FromHours(1), none, "TIME_DURATION_HOURS"},
        {TimeSpan::FromMilliseconds(999), none, "TIME_IS_UP"},
        {TimeSpan(), none, "TIME_IS_UP"},
        {TimeSpan(), std::string("OFFER_ENDED"), "OFFER_ENDED"},
        {TimeSpan::FromSeconds(5), std::string("OFFER_ENDED"), "TIME_DURATION_SECONDS"},
    };
    for (const Case& c : cases) EXPECT_EQ(TimePanel::KeyFor(c.left, c.endKey), c.key) << c.left.TotalSeconds();
}

class TimePanelTest : public ::testing::Test {
protected:
    TimePanelTest() {
        auto en = engine::AssetStore::Current().LoadText("i18n/en.json");
        strings.LoadLocale("en", en->text());
        strings.SelectLocale("en");
        ui::Strings(&strings);
        engine::GameObject* go = engine::GameObject::Create("Timer");
        label = engine::GameObject::Create("Text", go->transform())->AddComponent<engine::TextMeshProUGUI>();
        panel = go->AddComponent<TimePanel>();
    }
    // The destructor body runs before the members are destroyed, so the shared pointer is cleared
    // while `strings` still exists.
    ~TimePanelTest() override { ui::Strings(nullptr); }

    engine::HeadlessFixture fx;
    l10n::Localization strings;
    engine::TextMeshProUGUI* label = nullptr;
    TimePanel* panel = nullptr;
};

TEST_F(TimePanelTest, ShowsTheDurationTextAndTheEndText) {
    panel->SetValue(DateTime::Now().AddSeconds(90.5));
    EXPECT_EQ(panel->entry(), "TIME_DURATION_MINUTES");
    EXPECT_EQ(label->text(), "1m 30s");

    panel->SetValue(DateTime::Now().AddDays(7).AddHours(1).AddMinutes(1));
    EXPECT_EQ(label->text(), "1w 0d");
    // The extra minute is slack: with exactly 6 days 23 hours, a moment's delay would show 6d 22h.
    panel->SetValue(DateTime::Now().AddDays(6).AddHours(23).AddMinutes(1));
    EXPECT_EQ(label->text(), "6d 23h");

    panel->SetValue(DateTime::Now().AddSeconds(-5));
    EXPECT_EQ(label->text(), "Time is up");
}

TEST_F(TimePanelTest, RefreshesOnlyWhileShown) {
    panel->SetValue(DateTime::Now().AddSeconds(90.5));
    // The refreshed text would equal the old one, so a wrong text is planted to make a refresh
    // visible.
    label->text("stale");
    fx.Step(20);  // a third of a second: at least one refresh
    EXPECT_EQ(label->text(), "1m 30s");
    panel->gameObject()->SetActive(false);
    label->text("stale");
    fx.Step(20);
    EXPECT_EQ(label->text(), "stale");
    panel->gameObject()->SetActive(true);
    fx.Step(1);
    EXPECT_EQ(label->text(), "1m 30s");
}

}  // namespace
}  // namespace qb
