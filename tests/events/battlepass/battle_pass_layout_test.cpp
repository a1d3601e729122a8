// The battle-pass screen's layout on upright and landscape screens, and where its list opens.
#include "tests/events/battlepass/battle_pass_screen_fixture.h"

namespace qb {
namespace {

using State = CompetitionStateComponent::eState;

// The header at an upright phone's and a landscape screen's size: the gold button, the keys and
// the column titles each stand clear of the others and inside the screen; goods read in the
// right number.
class BattlePassLandscapeTest : public BattlePassScreenTest {
public:
    static void SetUpTestSuite() {
        BedScreen().screenWidth = 960;
        BedScreen().screenHeight = 540;
    }
    static void TearDownTestSuite() { BedScreen() = engine::EngineSettings(); }
};

void CheckHeaderLayout(IUIScreenController* screen, int width, int height) {
    engine::Canvas::ForceUpdateCanvases();
    auto rectOf = [screen](const std::string& path) {
        auto* r = static_cast<engine::RectTransform*>(screen->screenObject()->transform()->Find(path));
        const engine::Vector3 lo = r->TransformPoint({r->rect().xMin(), r->rect().yMin(), 0.f});
        const engine::Vector3 hi = r->TransformPoint({r->rect().xMax(), r->rect().yMax(), 0.f});
        return engine::Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
    };
    const std::vector<std::string> parts = {"Header/GoldButton", "Header/KeysBar", "Header/Keys", "Header/Timer", "BaseTitle",
                                            "GoldTitle", "Header/CloseButton", "Header/InfoButton"};
    for (std::size_t a = 0; a < parts.size(); ++a) {
        const engine::Rect ra = rectOf(parts[a]);
        EXPECT_GE(ra.x, -0.5f) << parts[a];
        EXPECT_GE(ra.y, -0.5f) << parts[a];
        EXPECT_LE(ra.xMax(), width + 0.5f) << parts[a];
        EXPECT_LE(ra.yMax(), height + 0.5f) << parts[a];
        for (std::size_t b = a + 1; b < parts.size(); ++b)
            EXPECT_FALSE(ra.Overlaps(rectOf(parts[b]))) << parts[a] << " overlaps " << parts[b];
    }
    // The list starts where the column titles' band ends, the titles inside the band.
    const engine::Rect columns = rectOf("Columns");
    EXPECT_NEAR(rectOf("Scroll").yMax(), columns.yMin(), 0.5f);
    for (const char* title : {"BaseTitle", "GoldTitle"}) {
        EXPECT_GE(rectOf(title).yMin(), columns.yMin() - 0.5f) << title;
        EXPECT_LE(rectOf(title).yMax(), columns.yMax() + 0.5f) << title;
    }
}

TEST_F(BattlePassScreenTest, TheHeaderStandsClearAndGoodsReadInTheRightNumber) {
    Season()->battlePass().OnFirstScrollShow();
    Season()->ReplaceCompetitionState(State::Active);
    ASSERT_NE(frame->ShowPanel(ScreenIds::BattlePassScreen, std::make_shared<UIBattlePassScreenProperties>()), nullptr);
    Both(60);
    ASSERT_NE(Screen(), nullptr);
    CheckHeaderLayout(Screen(), 540, 960);
    EXPECT_EQ(TextAt("Scroll/Content/Row0/Gold/Goods"), "1 diamond") << "a plain cell shows its first good";
    EXPECT_EQ(TextAt("Scroll/Content/Row1/Need"), "10 keys");
    EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, testing::ScreensDir() + "battle_pass_header.png"));
}

TEST_F(BattlePassLandscapeTest, TheHeaderStandsClearOnALandscapeScreen) {
    Season()->battlePass().OnFirstScrollShow();
    Season()->ReplaceCompetitionState(State::Active);
    ASSERT_NE(frame->ShowPanel(ScreenIds::BattlePassScreen, std::make_shared<UIBattlePassScreenProperties>()), nullptr);
    Both(60);
    ASSERT_NE(Screen(), nullptr);
    CheckHeaderLayout(Screen(), 960, 540);
    EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 960, 540, testing::ScreensDir() + "battle_pass_header_landscape.png"));
}

// On a short screen the list scrolls: keys that reach the last stage take it on down to the bank
// once the rows have played.
TEST_F(BattlePassLandscapeTest, KeysReachingTheLastStageTakeTheListDownToTheBank) {
    for (int i = 0; i < 25; ++i) WinLevel();
    Season()->battlePass().OnFirstScrollShow();
    Season()->ReplaceCompetitionState(State::Active);
    ASSERT_NE(frame->ShowPanel(ScreenIds::BattlePassScreen, std::make_shared<UIBattlePassScreenProperties>()), nullptr);
    Both(240);
    auto* scroll = Screen()->screenObject()->transform()->Find("Scroll")->gameObject()->GetComponent<engine::ScrollRect>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.f, 1e-3f);
    EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 960, 540, testing::ScreensDir() + "battle_pass_bank_landscape.png"));
}

// The list opens where the season stands, whatever place an earlier opening left it at: at the
// stage the shown keys reach, and for a new season's first look at the bottom, from its first frame.
TEST_F(BattlePassLandscapeTest, EachOpeningStartsAtTheSeasonsStageNotWhereTheLastOneLeftTheList) {
    // A season long enough for its list to scroll: a stage every 2 keys.
    auto layout = SmallLayout();
    layout->stages.clear();
    for (int i = 0; i < 12; ++i) {
        BattlePassItemParams stage;
        stage.totalKeys = 2 * i;
        stage.nextStageKeys = i + 1 < 12 ? 2 : 0;
        stage.common.reward = {WithGoodsItem(WithGoodsItem::GoodsItemType::CoinsComponent, 10)};
        stage.gold.reward = {WithGoodsItem(WithGoodsItem::GoodsItemType::DiamondsComponent, 1)};
        layout->stages.push_back(stage);
    }
    Season()->battlePass().config = layout;
    Season()->battlePass().InitCollectedStates(layout->StageCount());
    for (int i = 0; i < 12; ++i) WinLevel();  // stage 6
    Season()->battlePass().OnFirstScrollShow();
    Season()->battlePass().OnKeysShown(BattlePass::Keys(profile()));
    Season()->ReplaceCompetitionState(State::Active);
    auto open = [&] {
        EXPECT_NE(frame->ShowPanel(ScreenIds::BattlePassScreen, std::make_shared<UIBattlePassScreenProperties>()), nullptr);
        Both(1);
        return Screen()->screenObject()->transform()->Find("Scroll")->gameObject()->GetComponent<engine::ScrollRect>();
    };
    auto close = [&] {
        frame->HidePanel(ScreenIds::BattlePassScreen);
        Both(60);
    };
    engine::ScrollRect* scroll = open();
    ASSERT_NE(scroll, nullptr);
    const float atStage = scroll->verticalNormalizedPosition();
    EXPECT_GT(atStage, 0.05f) << "stage 6 of 12 stands above the bottom";
    EXPECT_LT(atStage, 0.95f) << "and below the top";
    // The player scrolls on; the next opening is back at the stage.
    for (const float left : {0.f, 1.f}) {
        scroll->verticalNormalizedPosition(left);
        close();
        scroll = open();
        EXPECT_NEAR(scroll->verticalNormalizedPosition(), atStage, 1e-3f) << "left at " << left;
    }
    // A new season's first look starts at the bottom, not at the old season's stage.
    close();
    Season()->battlePass().InitCollectedStates(layout->StageCount());  // as a season start leaves its pass
    Season()->battlePass()._firstScrollShown = false;
    current->ReplaceBattlePassKey(0);
    scroll = open();
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.f, 1e-3f);
}

}  // namespace
}  // namespace qb
