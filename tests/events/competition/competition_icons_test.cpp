// The contests' buttons on the map's hot bar: each shows while its competition lives; the race's
// plate and badge follow its state (the time to join or to run, the start hint for a race seen
// and not started, the place while it runs); pressed where it stands, a button opens its screen.
#include "events/competition/competition_icons.h"

#include "platform/engine/ui/canvas.h"
#include "tests/events/competition/competition_screens_fixture.h"
#include "ui/widgets/hotbar_button.h"

namespace qb {
namespace {

// Builds the game's UI on the shared fixture, adds the contest buttons to it and checks them from
// outside, by object path, text and simulated click. Contest entities are made in the profile
// first, then frames are run so that the buttons catch up before anything is read. Here "Race" is
// the button of the Short competition and "Weekly" that of the Long one.
class CompetitionIconsTest : public CompetitionScreensTest {
protected:
    void SetUp() override {
        CompetitionScreensTest::SetUp();
        // A failed ASSERT in the base SetUp leaves only that function, so without this check the
        // next line could use a null `ui`.
        if (HasFatalFailure()) return;
        AddCompetitionButtons(ui->transform());
    }
    /// The object at `path` under the button `name` is shown.
    bool Visible(const std::string& name, const std::string& path) {
        // A path that finds nothing counts as hidden, and so does an object that is active itself
        // under an inactive parent.
        engine::Transform* t = ui->transform()->Find("CompetitionButtons/" + name + "/" + path);
        return t && t->gameObject()->activeInHierarchy();
    }
    std::string TextOf(const std::string& name, const std::string& path) {
        engine::Transform* t = ui->transform()->Find("CompetitionButtons/" + name + "/" + path);
        auto* text = t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
        // The marker makes a missing object or text fail the comparison with a readable value
        // instead of crashing on null.
        return text ? text->text() : "<none>";
    }
    void Press(const std::string& name) {
        // Layout has to be current before the slot's rectangle is read, or the click could land
        // where the button no longer stands.
        engine::Canvas::ForceUpdateCanvases();
        engine::Transform* t = ui->transform()->Find("CompetitionButtons/" + name);
        const engine::Vector2 c = t->GetComponent<HotbarSlot>()->ScreenRect().center();
        bed.fx().Click(c.x, c.y);
        Run(0.2f);
    }
};

TEST_F(CompetitionIconsTest, TheRacesPlateAndBadgeFollowItsState) {
    ProfileEntity* race = MakeSeen(eCompetitionType::Short, State::ShowFirst, 0);
    const struct {
        State state;
        bool shown, start, time, place;
    } cases[] = {
        {State::ShowFirst, true, false, true, false},  {State::NotActive, true, true, false, false},
        {State::Activate, true, false, true, true},    {State::Active, true, false, true, true},
        {State::Finished, true, false, true, false},   {State::Closed, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        // One entity walks through all the states in turn, so each row also checks that what the
        // previous row showed is taken away.
        race->ReplaceCompetitionState(c.state);
        Run(0.5f);
        EXPECT_EQ(Visible("Race", "Body"), c.shown);
        EXPECT_EQ(Visible("Race", "Body/Start"), c.start);
        EXPECT_EQ(Visible("Race", "Body/Time"), c.time);
        EXPECT_EQ(Visible("Race", "Body/PlaceBadge"), c.place);
        EXPECT_EQ(Visible("Race", "Body/Place"), c.place);
        EXPECT_EQ(Visible("Race", "Body/Label"), false) << "a picture, never a word";
        if (c.time) {
            EXPECT_EQ(TextOf("Race", "Body/Time"), "20m 0s");  // the clock stands still
        }
        if (c.start) {
            EXPECT_EQ(TextOf("Race", "Body/Start"), "Start");
        }
        if (c.place) {
            // Ranks count from zero and the badge from one: rank 4 reads "5".
            EXPECT_EQ(TextOf("Race", "Body/Place"),
                      std::to_string(Competition::CurPlayer(profile(), eCompetitionType::Short)->playerRank().value + 1));
        }
    }
    // Only a Short competition was made, so the Long one's button has nothing to show.
    EXPECT_FALSE(Visible("Weekly", "Body")) << "no weekly contest, no button";
}

TEST_F(CompetitionIconsTest, EachButtonPressedWhereItStandsOpensItsScreen) {
    MakeSeen(eCompetitionType::Long, State::Active, 3);
    MakeSeen(eCompetitionType::Short, State::NotActive, 0);
    Run(0.5f);
    ASSERT_TRUE(Visible("Weekly", "Body"));
    ASSERT_TRUE(Visible("Race", "Body"));
    // The lower rank takes the higher place in the bar.
    EXPECT_LT(ui->transform()->Find("CompetitionButtons/Weekly")->GetComponent<HotbarSlot>()->Rank(),
              ui->transform()->Find("CompetitionButtons/Race")->GetComponent<HotbarSlot>()->Rank())
        << "the weekly contest stands above the race";
    Press("Weekly");
    Run(1.f);
    EXPECT_NE(Shown<UICompetitionBoardController>(), nullptr);
    // The board must be gone before the race is pressed, so that the window found at the end can
    // only come from that second press.
    ui->CloseWindow("CompetitionBoard");
    Run(1.f);
    ASSERT_EQ(ui->CurrentWindow(), std::nullopt);
    Press("Race");
    Run(1.f);
    EXPECT_EQ(ui->CurrentWindow(), std::optional<std::string>("ShortCompetitionStartPopup"));
}

}  // namespace
}  // namespace qb
