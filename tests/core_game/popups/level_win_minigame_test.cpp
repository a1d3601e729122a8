// The mini game on the celebration panel, pressed through the pointer: only tiles on top take
// a tap, an ad tile goes only for a watched ad and counts it, the continue button takes every
// reward tile that comes on top, and the game reports its layout and ads once before the panel
// closes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/random/rand.h"
#include "core_game/popups/core_popups.h"
#include "core_game/popups/level_win_minigame.h"
#include "model/manage/ManageContext.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "model/types/analytics_service.h"
#include "model/types/tracker.h"
#include "platform/engine/assets.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/engine/ui/event_system.h"
#include "platform/l10n/l10n.h"
#include "tests/core_game/popups/popup_test_bed.h"
#include "tests/support/output_dir.h"
#include "tests/ui/goods/goods_road.h"
#include "platform/engine/audio.h"
#include "ui/framework/ui_builders.h"
#include "ui/goods/reward_fx.h"
#include "ui/goods/reward_plate.h"
#include "ui/widgets/label_behaviour.h"

#include <algorithm>
#include <cmath>

namespace qb::testing {
namespace {

using Type = LevelWinUISettingsSO::LevelType;

// Keeps mini game results alone, each as the layout's name, a colon and the number of ads, such as
// "LW_Pyramid:1". Other events are dropped, so a test can compare the whole list.
class ResultsTracker final : public Tracker {
public:
    void Init(const IAnalyticsSettings&) override {}
    void SendEvent(const std::string&, const AnalyticsTextMap*, bool) override {}
    void SendEvent(const std::string&, const AnalyticsValueMap*, bool) override {}
    void TrackWinLevelMiniGameFinish(const std::string& levelName, int countAds) override {
        results.push_back(levelName + ":" + std::to_string(countAds));
    }
    std::vector<std::string> results;
};

// Router hands out the address of the tracker held by value here, so this object must live as long
// as the context refers to it. TearDown takes it out of the context before the fixture is
// destroyed.
class ResultsAnalytics final : public IAnalyticsService {
public:
    ITracker* Router() override { return &tracker; }
    void SendEvent(const std::string&, const std::map<std::string, std::string>&) override {}
    void OnPause(bool) override {}
    void OnSceneLoad(const std::string&) override {}
    void OnSceneChanged(const std::string&) override {}
    void OnScreenChanged(const std::string&) override {}
    ResultsTracker tracker;
};

// Plays the mini game inside the real celebration panel. SetUp narrows the shared settings to one
// layout, Open waits until the tiles are in, and the tests click tiles by path, then read the
// field, the tracker and Paid(). A test that needs other layouts or rewards changes the settings
// before it opens the panel.
class LevelWinMiniGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A full copy of the shared settings, written back by TearDown, so each test may change
        // any part of them.
        saved = LevelWinSettings();
        // One layout with an ad tile: the pyramid (tiles 0-2 at the bottom, the ad 3 and the
        // reward 4 above them, the reward 5 on top).
        LevelWinSettings()._levelIncludeSettings = {{Type::Simple, {0, INT_MAX}}};
        // With a single layout in the list, each game gets the same tiles, and the tests can name
        // them by number.
        LevelWinSettings()._levels = {{"LW_Pyramid", Type::Simple}};
        // Cleared whenever _levels is replaced before a panel opens, so that nothing worked out
        // from the former layouts is used.
        LevelWinSettings()._possibleLevels.reset();
        Contexts::sharedInstance(std::make_unique<Contexts>());
        contexts = &Contexts::sharedInstance();
        contexts->manage().ReplaceAnalyticsService(&analytics);
        current = contexts->profile().CreateEntity();
        current->isCurrent(true);
        current->AddPermLevel(20);
        RegisterCoreScreens(ScreenFactoryRegistry::Default());
        ui = BuildGameUI(bed);
        ASSERT_NE(ui, nullptr);
        engine::GameObject* events = engine::GameObject::Create("EventSystem");
        events->AddComponent<engine::EventSystem>();
        events->AddComponent<engine::StandaloneInputModule>();
        auto en = engine::AssetStore::Current().LoadText("i18n/en.json");
        ASSERT_NE(en, nullptr);
        UseEnglish(strings, en->text());
    }
    void TearDown() override {
        // The service is a member of this fixture while the contexts are shared, so the reference
        // has to go before the fixture does.
        contexts->manage().ReplaceAnalyticsService(nullptr);
        ui::Strings(nullptr);
        // The callback one test installs captures a local variable of that test by reference, so
        // it must not stay installed once the test is over.
        SetCoreRewardedAds({});
        LevelWinSettings() = saved;
    }
    // Steps up to 600 frames until the game starts, then one more second. It returns the panel
    // even if the game never started, so callers check field() as well as the panel itself.
    UILevelCelebrationController* Open() {
        auto props = std::make_shared<UICelebrationProperties>();
        props->stars = 3;
        props->score = 1234;
        props->profile = &contexts->profile();
        props->onClose = [this] { ++closed; };
        auto* w = dynamic_cast<UILevelCelebrationController*>(ui->ShowPanel("LevelCelebrationPopup", props));
        // The mini game comes after the mascot and the rewards.
        for (int i = 0; i < 60 * 10 && w && !w->miniGameStarted(); ++i) bed.Step();
        bed.Run(1.f);  // the tiles come in
        return w;
    }
    // The layout's name is part of the path, so this takes the name from the field instead of
    // fixing it.
    std::string Tile(UILevelWinField* f, int i) { return "Frame/Field/" + f->levelName() + "/Tile" + std::to_string(i); }
    // Counts the reward entities marked as coming from the mini game, one for each reward tile
    // taken, whatever goods it holds. bed.Step() runs no reward system, so the entities stay and
    // the count adds up over a test. hasRewardSource() is asked before rewardSource() is read.
    int Paid() {
        int n = 0;
        for (ProfileEntity* e : contexts->profile().GetEntities())
            n += e->isReward() && e->hasRewardSource() && e->rewardSource().value == "win_level_minigame";
        return n;
    }

    LevelWinUISettingsSO saved;
    ResultsAnalytics analytics;
    Contexts* contexts = nullptr;
    ProfileEntity* current = nullptr;
    UITestBed bed;
    UIFrame* ui = nullptr;
    l10n::Localization strings;
    int closed = 0;
};

// Follows the pyramid's six tiles down: the top tile leaves five, the watched ad four, and the
// continue button none. Rewards go from 1 to 5, since five of the six tiles hold goods.
TEST_F(LevelWinMiniGameTest, TapsTakeTopTilesAdsCountOnlyWhenWatchedAndContinueCollectsTheRest) {
    bool watched = false;
    // Answers within the request itself, so the result can be checked right after the click.
    // Capturing watched by reference lets the test change the answer later without installing
    // another callback.
    SetCoreRewardedAds([&watched](const std::string& placement, std::function<void(bool)> done) {
        EXPECT_EQ(placement, "rewardedLevelWin");
        done(watched);
    });
    UILevelCelebrationController* w = Open();
    ASSERT_NE(w, nullptr);
    UILevelWinField* f = w->field();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->levelName(), "LW_Pyramid");
    EXPECT_EQ(f->filled()[0].countAdsAbove, 1) << "under the ad tile";
    EXPECT_EQ(f->filled()[2].countAdsAbove, 0);

    ClickOn(bed, w, Tile(f, 3));  // covered by tile 5: it shakes
    EXPECT_EQ(f->tilesLeft(), 6);
    EXPECT_EQ(f->shakes(), 1);
    ClickOn(bed, w, Tile(f, 3));  // again during its shake
    EXPECT_EQ(f->shakes(), 1);
    bed.Run(0.4f);
    ClickOn(bed, w, Tile(f, 5));
    EXPECT_EQ(f->tilesLeft(), 5);
    EXPECT_EQ(Paid(), 1);
    // The clicks that follow test the ad, so the tile must really be uncovered; otherwise they
    // would merely shake it.
    ASSERT_TRUE(f->IsTop(3));

    ClickOn(bed, w, Tile(f, 3));  // the ad is not watched: the tile stays
    EXPECT_EQ(f->tilesLeft(), 5);
    EXPECT_EQ(f->countAds(), 0);
    watched = true;
    ClickOn(bed, w, Tile(f, 3));
    EXPECT_EQ(f->tilesLeft(), 4);
    EXPECT_EQ(f->countAds(), 1);
    EXPECT_EQ(Paid(), 1) << "an ad tile holds no goods";

    ClickOn(bed, w, "Frame/ContinueButton");
    EXPECT_TRUE(f->ended());
    EXPECT_EQ(f->tilesLeft(), 0) << "tile 4 first, then the three it and the ad covered";
    EXPECT_EQ(Paid(), 5);
    // One ad is counted, although the ad tile was tapped twice after it came free: the refused ad
    // doesn't count. The result is in before the panel has closed.
    EXPECT_EQ(analytics.tracker.results, std::vector<std::string>{"LW_Pyramid:1"});
    EXPECT_EQ(closed, 0);
    bed.Run(1.f);
    EXPECT_TRUE(ui->IsPanelOpen("LevelCelebrationPopup", true)) << "the collected tiles leave 0.15 s apart and are still falling";
    bed.Run(1.f);
    EXPECT_FALSE(ui->IsPanelOpen("LevelCelebrationPopup", true));
    EXPECT_EQ(closed, 1);
    // Checked again after closing, because the close must not send the result a second time.
    EXPECT_EQ(analytics.tracker.results.size(), 1u) << "reported once";
}

TEST_F(LevelWinMiniGameTest, TheLastTileTappedEndsTheGameAndThePanelCloses) {
    LevelWinSettings()._levels = {{"LW_Small", Type::Simple}};
    LevelWinSettings()._possibleLevels.reset();
    UILevelCelebrationController* w = Open();
    ASSERT_NE(w, nullptr);
    UILevelWinField* f = w->field();
    ASSERT_NE(f, nullptr);
    // Tile 2 goes first and the other two after it, with no continue button pressed. Taking the
    // third tile must end the game by itself.
    for (int i : {2, 0, 1}) ClickOn(bed, w, Tile(f, i));
    EXPECT_TRUE(f->ended());
    EXPECT_EQ(Paid(), 3);
    EXPECT_EQ(analytics.tracker.results, std::vector<std::string>{"LW_Small:0"});
    bed.Run(1.f);
    EXPECT_EQ(closed, 1);
}

TEST_F(LevelWinMiniGameTest, AWonTilesGoodsFlyFromItToTheirCounterAndArePaidOnce) {
    LevelWinSettings()._levels = {{"LW_Small", Type::Simple}};
    LevelWinSettings()._possibleLevels.reset();
    LevelWinUISettingsSO::RewardLevel coins;
    // Coins in lots of 25 are the one reward offered, so whichever reward tile is tapped, the
    // balance goes from 7 to 32.
    coins._rewards = {{100, WithGoodsItem(WithGoodsItem::GoodsItemType::CoinsComponent, 25)}};
    LevelWinSettings()._rewards = {coins};
    LevelWinSettings()._questionMarkShowSettings.clear();
    current->AddCoins(7);
    GoodsRoad road(*contexts);
    // Each frame goes through the road here, while Open steps the bed alone. That is why 120 such
    // frames follow the opening before anything is measured.
    auto frames = [&](int n) {
        for (int k = 0; k < n; ++k) road.Frame([this] { bed.Step(); });
    };
    UILevelCelebrationController* w = Open();
    ASSERT_NE(w, nullptr);
    frames(120);  // the celebration's own goods land first
    UILevelWinField* f = w->field();
    ASSERT_NE(f, nullptr);
    // Picks the first tile that is both uncovered and filled with goods; -1 is left if there is
    // none, and the ASSERT below stops the test then.
    int tile = -1;
    for (int i = 0; i < static_cast<int>(f->filled().size()) && tile < 0; ++i)
        if (f->IsTop(i) && f->filled()[static_cast<std::size_t>(i)].reward) tile = i;
    ASSERT_GE(tile, 0);
    IUIPanelController* top = ui->GetPanel("TopPanel");
    ASSERT_TRUE(top && top->IsVisible()) << "the counters show over the celebration";
    engine::Text* counter = top->screenObject()->transform()->Find("Band/Coins")->gameObject()->GetComponent<engine::Text>();
    // The counter must still stand at the starting balance, or the climb measured below would
    // begin from another number.
    ASSERT_EQ(ShownNumber(counter), 7);

    ClickOn(bed, w, Tile(f, tile));
    FlightLog log;
    // Samples before each frame, so the first sample is the counter as it stood right after the
    // tap. The 180 frames cover three seconds.
    for (int k = 0; k < 3 * 60; ++k) {
        log.Sample(counter, ui->transform());
        frames(1);
    }
    log.ExpectCountedUp(7, 32);
    EXPECT_EQ(current->coins().amount, 32) << "paid once";
}

TEST_F(LevelWinMiniGameTest, EachTileIsOfItsKindAndShowsItsGoodsOnItsPlate) {
    // Question marks from the first level on, so that some games have them.
    LevelWinSettings()._questionMarkShowSettings = {{0, 3}};
    LevelWinUISettingsSO::RewardLevel mixed;
    // One reward of amount 1 and one of amount 4, so plates both with and without an amount label
    // can turn up.
    mixed._rewards = {{100, WithGoodsItem(WithGoodsItem::GoodsItemType::CoinsComponent, 1)},
                      {100, WithGoodsItem(WithGoodsItem::GoodsItemType::DiamondsComponent, 4)}};
    LevelWinSettings()._rewards = {mixed};
    int questionMarks = 0, ones = 0;
    // Tiles are filled by chance, so it plays until both a question mark and an amount of 1 have
    // been seen, and gives up after ten games. The checks after the loop fail if either never
    // came.
    for (int game = 0; game < 10 && (questionMarks == 0 || ones == 0); ++game) {
        UILevelCelebrationController* w = Open();
        ASSERT_NE(w, nullptr);
        UILevelWinField* f = w->field();
        ASSERT_NE(f, nullptr);
        for (int i = 0; i < static_cast<int>(f->filled().size()); ++i) {
            SCOPED_TRACE("tile " + std::to_string(i));
            const level_win::FilledTile& filled = f->filled()[static_cast<std::size_t>(i)];
            UILevelWinTile* tile = f->tile(i);
            ASSERT_NE(tile, nullptr);
            // A tile without a reward must be the ad tile and have no plate, so the goods checks
            // below are skipped for it.
            if (!filled.reward) {
                EXPECT_NE(dynamic_cast<UILevelWinTileAds*>(tile), nullptr);
                EXPECT_FALSE(tile->HasReward());
                EXPECT_EQ(tile->_plate.get(), nullptr);
                continue;
            }
            EXPECT_TRUE(tile->HasReward());
            RewardPlate* plate = tile->_plate.get();
            ASSERT_NE(plate, nullptr);
            EXPECT_EQ(plate->goodsType(), filled.reward->Type());
            EXPECT_EQ(plate->amount(), filled.reward->Amount());
            EXPECT_EQ(plate->_label->gameObject()->activeSelf(), filled.reward->Amount() > 1) << "no amount of 1";
            ones += filled.reward->Amount() == 1;
            auto* question = dynamic_cast<UILevelWinTilleQuestionMark*>(tile);
            EXPECT_EQ(question != nullptr, filled.questionMark);
            if (question) {
                ++questionMarks;
                // The plate already carries the right goods and amount, as checked above; it is
                // merely switched off.
                EXPECT_FALSE(plate->gameObject()->activeSelf()) << "its goods stay hidden until it is taken";
            } else {
                EXPECT_TRUE(plate->gameObject()->activeInHierarchy());
            }
        }
        // Ends this game and leaves the panel two seconds to close before the next round opens it
        // again.
        ClickOn(bed, w, "Frame/ContinueButton");
        bed.Run(2.f);
    }
    EXPECT_GT(questionMarks, 0);
    EXPECT_GT(ones, 0);
}

TEST_F(LevelWinMiniGameTest, ALayoutIsFittedAsLaidOutThenTurned) {
    // The small layout is wider than tall: fitted to the holder's width it takes the largest
    // scale, whichever quarter turn it gets afterwards.
    LevelWinSettings()._levels = {{"LW_Small", Type::Simple}};
    engine::RectTransform* holder = ui::AnchoredRect("Holder", ui->transform(), {0.5f, 0.5f}, {0.f, 0.f}, {820.f, 440.f});
    int turned = 0;
    // The turn is left to chance, so twelve fields are made: the scale must be 1.4 in each of
    // them, while a turn is required in at least one.
    for (int k = 0; k < 12; ++k) {
        UILevelWinField* f = UILevelWinField::CreateField(holder, 20);
        ASSERT_NE(f, nullptr);
        EXPECT_FLOAT_EQ(f->transform()->localScale().x, 1.4f) << "game " << k;
        auto* top = static_cast<engine::RectTransform*>(f->transform()->Find("Tile2"));
        // Tile 2 lies on the vertical centre line in the layout as drawn, so an x more than 1 away
        // from zero shows a quarter turn. The comparison adds 0 or 1.
        turned += std::fabs(top->anchoredPosition().x) > 1.f;
        // Destroyed at once, so the holder is empty again for the next field.
        engine::Object::DestroyImmediate(f->gameObject());
    }
    EXPECT_GT(turned, 0) << "some games turn the layout";
}

TEST_F(LevelWinMiniGameTest, TilesSoundAndBurstAsTheLevelWinSettingsSay) {
    using Sound = LevelWinUISettingsSO::ILevelWinUISounds;
    using Particle = LevelWinUISettingsSO::ILevelWinUITileParticles;
    // The two kinds get different clips, so the checks can tell a refused tap from a taken one.
    LevelWinSettings()._soundSettings = {{Sound::TileTap, {"chest_open", 0.5f}}, {Sound::TileWrongTap, {"chest_land", 1.f}}};
    LevelWinSettings()._particleSettings = {{Particle::TileTap, "firework"}};
    UILevelCelebrationController* w = Open();
    ASSERT_NE(w, nullptr);
    UILevelWinField* f = w->field();
    ASSERT_NE(f, nullptr);
    auto heard = [] {
        std::vector<std::string> clips;
        // Lists what is playing at the moment of the call, so it has to be read soon after the
        // click whose sound is meant.
        for (const auto& v : engine::AudioSystem::Current().ActiveVoices()) clips.push_back(v.clip);
        return clips;
    };
    auto has = [](const std::vector<std::string>& v, const std::string& c) { return std::find(v.begin(), v.end(), c) != v.end(); };
    ClickOn(bed, w, Tile(f, 0));  // covered: it shakes
    EXPECT_TRUE(has(heard(), "chest_land"));
    ClickOn(bed, w, Tile(f, 5));
    const std::vector<std::string> tap = heard();
    EXPECT_TRUE(has(tap, "chest_open"));
    EXPECT_FALSE(has(tap, "tile_tap")) << "only what the settings name";
    // The firework's bloom is the big sparkle over the field.
    int blooms = 0;
    for (auto* fx : f->GetComponentsInChildren<reward_fx::FxGlyph>()) blooms += fx->toScale > 1.5f;
    EXPECT_GT(blooms, 0);
}

TEST_F(LevelWinMiniGameTest, ATakenTilesPuffDrawsItsGlyphsInTheSameOrderOnEveryMachine) {
    // Each glyph takes its sideways and upward speed, then its size, from the puff's generator;
    // drawn in a compiler's own order of arguments, an ARM build scattered the puff differently.
    Rand::SetSeedSource([] { return 77; });
    engine::RectTransform* holder = ui::AnchoredRect("Holder", ui->transform(), {0.5f, 0.5f}, {0.f, 0.f}, {400.f, 400.f});
    ASSERT_TRUE(reward_fx::Burst(holder, "puff", {10.f, 20.f}, 100.f));
    // Put back as soon as the puff is drawn; the generator below gets its seed directly and
    // doesn't need the source.
    Rand::SetSeedSource(nullptr);
    Rand expected(77);
    const auto glyphs = holder->GetComponentsInChildren<reward_fx::FxGlyph>();
    ASSERT_EQ(glyphs.size(), 4u);
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        // Variables in one declaration are initialised from left to right, so the three draws come
        // in a fixed order. The same calls written as function arguments would have no such order.
        const float vx = expected.Float(-60.f, 60.f), vy = expected.Float(80.f, 160.f), size = expected.Float(40.f, 64.f);
        // Exact equality is meant: both sides make the same draws from the same seed, so one draw
        // more or fewer shifts all the values that follow.
        EXPECT_EQ(glyphs[i]->velocity.x, vx) << "glyph " << i;
        EXPECT_EQ(glyphs[i]->velocity.y, vy) << "glyph " << i;
        EXPECT_EQ(static_cast<engine::RectTransform*>(glyphs[i]->transform())->sizeDelta().x, size * 1.3f) << "glyph " << i;
    }
}

TEST_F(LevelWinMiniGameTest, TilesStillComingInTakeNoTap) {
    // Opens the panel by hand, because Open() would run a full second more and the tiles would
    // already be in place.
    auto props = std::make_shared<UICelebrationProperties>();
    props->stars = 3;
    props->score = 1234;
    props->profile = &contexts->profile();
    auto* w = dynamic_cast<UILevelCelebrationController*>(ui->ShowPanel("LevelCelebrationPopup", props));
    ASSERT_NE(w, nullptr);
    for (int i = 0; i < 60 * 10 && !w->miniGameStarted(); ++i) bed.Step();
    UILevelWinField* f = w->field();
    ASSERT_NE(f, nullptr);
    bed.Run(0.4f);
    ASSERT_TRUE(f->Appearing());
    ClickOn(bed, w, Tile(f, 5));
    // Asked again after the click, which shows that the tap fell within the entrance and wasn't
    // refused for another reason.
    ASSERT_TRUE(f->Appearing());
    EXPECT_EQ(f->tilesLeft(), 6) << "the top tile is still on its way in";
    EXPECT_EQ(Paid(), 0);
    // Makes one second in all since the start, the same time Open() allows for the entrance.
    bed.Run(0.6f);
    EXPECT_FALSE(f->Appearing());
    ClickOn(bed, w, Tile(f, 5));
    EXPECT_EQ(f->tilesLeft(), 5);
    EXPECT_EQ(Paid(), 1);
}

TEST_F(LevelWinMiniGameTest, TheHandPointsOnlyInThePlayersFirstGame) {
    UILevelCelebrationController* w = Open();
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->field(), nullptr);
    EXPECT_EQ(w->field()->handAt(), 5) << "the only reward tile on top";
    ClickOn(bed, w, Tile(w->field(), 5));
    // -1 stands for no hand; the first tap sets it, and it must also hold from the start in the
    // second game.
    EXPECT_EQ(w->field()->handAt(), -1) << "gone with the first tap";
    ClickOn(bed, w, "Frame/ContinueButton");
    bed.Run(1.f);
    // The profile is the same as before, so this is the player's second game, and the hand must
    // not come back.
    w = Open();
    ASSERT_NE(w->field(), nullptr);
    EXPECT_EQ(w->field()->handAt(), -1);
}

TEST_F(LevelWinMiniGameTest, Screenshot) {
    UILevelCelebrationController* w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, ScreensDir() + "level_celebration_minigame.png"));
    ASSERT_NE(w->field(), nullptr);
    ClickOn(bed, w, Tile(w->field(), 5));
    // A short wait, so the picture catches the tapped tile's effects partway.
    bed.Run(0.3f);
    EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, ScreensDir() + "level_celebration_minigame_tap.png"));
}

}  // namespace
}  // namespace qb::testing
