// Goods flying to and from the counters: piece counts, landing times and values, cancelling,
// the counters' held values, the top panel's readiness and the hearts countdown.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/values/date_time.h"
#include "economy/rewards/reward_systems.h"
#include "economy/spend/spend_systems.h"
#include "model/manage/ManageCleanupSystems.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEventSystems.h"
#include "model/manage/fx.h"
#include "model/profile/ProfileCleanupSystems.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEventSystems.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/rect_transform.h"
#include "tests/ui/ui_test_bed.h"
#include "ui/framework/ui_builders.h"
#include "ui/goods/drop_effect.h"
#include "ui/goods/goods_counters.h"
#include "ui/goods/top_panel.h"
#include "ui/widgets/time_panel.h"

namespace qb {
namespace {

using testing::UITestBed;

// Checks how goods fly between screen rectangles and the top panel's counters, from the piece
// arithmetic up to whole frames. The fixture's tests build a UI root, and those about counters
// also show the panel, change the profile context and advance frames. In a fixture frame the roads
// pay and ask for flights, the events reach the counters, the engine moves the pieces, and the
// clean-ups close the frame. The systems share one set of contexts, so this order decides what a
// counter shows and when a completion action runs.
TEST(DropEffectsSOTest, PieceCountsGrowWithTheSquareRootAboveFifteen) {
    // Up to 15 there is one piece for each unit. Above that the numbers fit 15 plus the whole part
    // of the square root of the excess: 24 gives 15 + 3 = 18, and 1000 gives 15 + 31 = 46. A
    // negative amount gives no pieces.
    const std::vector<std::pair<int, int>> cases{{-3, 0}, {0, 0},   {1, 1},    {3, 3},    {15, 15},
                                                 {16, 16}, {17, 16}, {19, 17}, {24, 18}, {115, 25}, {1000, 46}};
    for (auto [amount, pieces] : cases) EXPECT_EQ(DropEffectsSO::PieceCount(amount, 100), pieces) << amount;
    EXPECT_EQ(DropEffectsSO::PieceCount(1000, 20), 20) << "the settings' maximum caps it";
}

TEST(DropEffectsSOTest, SeedsSpreadEvenlyAndShuffleTheSameWayEachTime) {
    // A single seed has no span to divide, so it sits at 0. Five seeds split the span from 0 to 1
    // into quarters.
    EXPECT_EQ(DropEffectsSO::Seeds(1), std::vector<float>{0.f});
    std::vector<float> seeds = DropEffectsSO::Seeds(5);
    EXPECT_EQ(seeds, DropEffectsSO::Seeds(5));
    std::vector<float> sorted = seeds;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<float>{0.f, 0.25f, 0.5f, 0.75f, 1.f}));
    // The order has to be mixed yet repeatable, so a shuffle that happened to leave these five
    // sorted would fail here.
    EXPECT_NE(seeds, sorted);
}

/// A UI root with the effects panel, a start and a target rectangle, and the goods roads run
/// as the game's frame runs them.
class GoodsFxTest : public ::testing::Test {
protected:
    // The fresh shared contexts are installed before any system is made, because each system is
    // constructed on them. A system made earlier would be tied to the contexts of the previous
    // test.
    GoodsFxTest() {
        Contexts::sharedInstance(std::make_unique<Contexts>());
        contexts = &Contexts::sharedInstance();
        rewards = std::make_unique<RewardSystem>(*contexts);
        rewardFx = std::make_unique<RewardFxSystem>(*contexts);
        spends = std::make_unique<SpendSystem>(*contexts);
        spendFx = std::make_unique<SpendFxSystem>(*contexts);
        events = std::make_unique<ManageEventSystems>(*contexts);
        profileEvents = std::make_unique<ProfileEventSystems>(*contexts);
        profileCleanup = std::make_unique<ProfileCleanupSystems>(*contexts);
        cleanup = std::make_unique<ManageCleanupSystems>(*contexts);
        fxCleanup = std::make_unique<FxCleanupSystem>(*contexts);
    }
    ~GoodsFxTest() override {
        ui.fx().Step(1);
        // The systems and the screens hold entities of these contexts: they go first.
        rewards.reset(), rewardFx.reset(), spends.reset(), spendFx.reset(), events.reset();
        // The order is systems, then the UI, then the contexts. Replacing the shared contexts
        // destroys the old ones, so whatever still refers to their entities must be gone by then.
        profileEvents.reset(), cleanup.reset(), profileCleanup.reset(), fxCleanup.reset();
        ui.fx().Shutdown();
        Contexts::sharedInstance(std::make_unique<Contexts>());
    }

    // Call it before Player or any frame. The two rectangles hang under the frame, so they can
    // only be made once the UI is built. They lie 600 units apart on a vertical line through the
    // centre. Without an argument the top panel is given no entry transition.
    void Build(TransitionPtr topIn = nullptr) {
        ui.Add("EffectsPanel");
        ui.Add("TopPanel", nlohmann::json::object(), topIn, nullptr);
        ui.Build();
        start = ui::AnchoredRect("Start", ui.frame->transform(), {0.5f, 0.5f}, {0.f, -300.f}, {120.f, 120.f});
        target = ui::AnchoredRect("Target", ui.frame->transform(), {0.5f, 0.5f}, {0.f, 300.f}, {120.f, 120.f});
    }
    // More than a factory: it also initializes both roads, after the player is current and has its
    // stars. A test calls it once and adds any other goods to the returned entity.
    ProfileEntity* Player(int stars) {
        ProfileEntity* e = contexts->profile().CreateEntity();
        e->isCurrent(true);
        e->AddStars(stars);
        rewards->Initialize();
        spends->Initialize();
        return e;
    }
    /// One frame: the roads, the manage events, the engine, then the clean-ups.
    void Frame() {
        rewards->Execute();
        spends->Execute();
        rewardFx->Execute();
        spendFx->Execute();
        events->Execute();
        profileEvents->Execute();
        ui.Step();
        // The flights' clean-up comes after the events and the engine's step, so a counter or a
        // plate has had its chance to claim a flight before an unclaimed one is cancelled.
        fxCleanup->Cleanup();
        rewards->Cleanup();
        spends->Cleanup();
        cleanup->Cleanup();
        profileCleanup->Cleanup();
    }
    // Counts 60 frames to the second and rounds to the nearest, so 0.3 s is 18 frames even if the
    // float product falls just short of 18. It drives the systems as well, whereas ui.Run and
    // ui.Step move the engine alone.
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.f + 0.5f); ++i) Frame();
    }
    ProfileEntity* Reward(int stars, engine::Transform* from, std::function<void()> done = {}) {
        ProfileEntity* r = contexts->profile().CreateEntity();
        r->AddStars(stars);
        r->AddTransform(SceneObjectRef(from));
        if (done) r->AddCallback(std::move(done));
        // The mark is set last, so the entity is complete when it becomes a reward. Nothing is
        // paid before the next Frame, and until then a test may still add components to the
        // returned entity.
        r->isReward(true);
        return r;
    }
    // Gives null when the panel does not exist or its band has no such entry. Tests that use the
    // result directly rely on the panel having been shown.
    engine::Transform* TopEntry(const char* name) {
        IUIPanelController* panel = ui.frame->GetPanel("TopPanel");
        return panel ? panel->screenObject()->transform()->Find(std::string("Band/") + name) : nullptr;
    }
    std::string TopText(const char* name) {
        engine::Transform* t = TopEntry(name);
        // A missing entry gives a text that no counter shows, so the comparison fails with a
        // readable message instead of a crash.
        return t ? t->gameObject()->GetComponent<engine::Text>()->text() : "<none>";
    }
    int Pieces() {
        IUIPanelController* effects = ui.frame->GetPanel("EffectsPanel");
        if (!effects) return 0;
        int n = 0;
        engine::Transform* t = effects->screenObject()->transform();
        // Looks only at direct children of the effects panel. Zero therefore means either that no
        // piece is flying or that the panel is absent.
        for (int i = 0; i < t->childCount(); ++i)
            if (t->GetChild(i)->gameObject()->name() == "DropPiece") ++n;
        return n;
    }

    // Declared before the systems, so it is constructed before them and would be destroyed after
    // them.
    UITestBed ui;
    // Not owned: the shared contexts hold the object, and the pointer is stale once the destructor
    // has replaced them.
    Contexts* contexts = nullptr;
    std::unique_ptr<RewardSystem> rewards;
    std::unique_ptr<RewardFxSystem> rewardFx;
    std::unique_ptr<SpendSystem> spends;
    std::unique_ptr<SpendFxSystem> spendFx;
    std::unique_ptr<ManageEventSystems> events;
    std::unique_ptr<ProfileEventSystems> profileEvents;
    std::unique_ptr<ManageCleanupSystems> cleanup;
    std::unique_ptr<ProfileCleanupSystems> profileCleanup;
    std::unique_ptr<FxCleanupSystem> fxCleanup;
    // Both rectangles are null until Build and belong to the UI tree, not to the fixture.
    engine::RectTransform* start = nullptr;
    engine::RectTransform* target = nullptr;
};

struct Landing {
    float at;
    int value;
};

// The reported value is the running total, not the share of one piece. For three pieces the
// expected totals fit the share of the emit time: 0 × 3 = 0, 0.5 × 3 = 1.5 rounded to 2, and 1 × 3
// = 3. So the first landing reports 0, while a lone piece reports the full amount.
TEST_F(GoodsFxTest, PiecesLeaveInReverseOrderAndReportTheAmountSoFar) {
    Build();
    struct Case {
        int amount;
        std::vector<Landing> landings;  // seconds after play, value reported
    };
    // Close together: each piece flies the shortest time, 1 s; the pieces leave over 0.5 s.
    const std::vector<Case> cases{
        {1, {{1.f, 1}}},
        {3, {{1.f, 0}, {1.25f, 2}, {1.5f, 3}}},
    };
    // The start stays at -300, so the flight spans 100 units instead of the 600 that Build sets
    // up.
    target->anchoredPosition({0.f, -200.f});
    for (const Case& c : cases) {
        std::vector<Landing> got;
        float clock = 0.f;
        int finished = 0;
        auto effect = GoodsFx::Rewards().InstantiateEffect(
            std::make_shared<UIFollower>(static_cast<engine::Transform*>(start)),
            std::make_shared<UIFollower>(static_cast<engine::Transform*>(target)), c.amount,
            [&](int v, float) { got.push_back({clock, v}); }, [&] { ++finished; });
        effect->Build();
        EXPECT_EQ(effect->PieceCount(), c.amount);
        EXPECT_FLOAT_EQ(effect->ParticleTime(), 1.f);
        EXPECT_FLOAT_EQ(effect->EmitTime(), c.amount > 1 ? 0.5f : 0.f);
        effect->Play();
        // Two seconds reach past the last landing, which is due at 1.5 s. The clock moves on after
        // the step, so a landing is logged with the time at which its frame began. The tolerance
        // of one and a half frames absorbs that.
        while (clock < 2.f) {
            ui.Step();
            clock += UITestBed::kFrame;
        }
        ASSERT_EQ(got.size(), c.landings.size()) << c.amount;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].at, c.landings[i].at, 1.5f * UITestBed::kFrame) << c.amount << " landing " << i;
            EXPECT_EQ(got[i].value, c.landings[i].value) << c.amount << " landing " << i;
        }
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(Pieces(), 0) << "every piece is gone after its flight";
    }
}

TEST_F(GoodsFxTest, CancellingRunsTheFinishOnceButNeverCutsAPlayingFlight) {
    Build();
    auto make = [&](int& finished) {
        // The landing action is left empty, so a flight also has to get through its landings
        // without one.
        return GoodsFx::Rewards().InstantiateEffect(std::make_shared<UIFollower>(static_cast<engine::Transform*>(start)),
                                                    std::make_shared<UIFollower>(static_cast<engine::Transform*>(target)),
                                                    5, {}, [&finished] { ++finished; });
    };
    int unbuilt = 0;
    auto a = make(unbuilt);
    // Cancelled before Build, the effect still owes its caller the finish. The second call must
    // not run it again.
    a->Cancel();
    a->Cancel();
    EXPECT_EQ(unbuilt, 1);

    int playing = 0;
    auto b = make(playing);
    b->Build();
    b->Play();
    ui.Step();
    b->Cancel();
    EXPECT_EQ(playing, 0);
    // The cancel is ignored once the pieces are under way, and the finish comes with the normal
    // end. The extra 0.1 s leaves room for frame rounding.
    ui.Run(b->EffectTime() + 0.1f);
    EXPECT_EQ(playing, 1);

    int fromPoint = 0;
    auto c = GoodsFx::Rewards().InstantiateEffect(std::make_shared<UIFollower>(engine::Vector3{0.f, 0.f, 0.f}),
                                                  std::make_shared<UIFollower>(static_cast<engine::Transform*>(target)),
                                                  5, {}, [&] { ++fromPoint; });
    c->Build();
    EXPECT_EQ(fromPoint, 1) << "a start that is no transform cannot fly";
}

TEST_F(GoodsFxTest, TheStarsCounterHoldsItsOldValueUntilThePiecesLandThenCountsUp) {
    Build();
    Player(10);
    ASSERT_NE(ui.frame->ShowPanel("TopPanel"), nullptr);
    Run(0.3f);
    EXPECT_EQ(TopText("Stars"), "⭐ 10");
    int done = 0;
    Reward(3, start, [&] { ++done; });
    Frame();
    EXPECT_EQ(contexts->profile().currentEntity()->stars().amount, 13) << "paid at once";
    EXPECT_EQ(Pieces(), 3);
    // The checks fall at about 0.9, 1.1, 1.3 and 1.6 s of the flight. The landings at 1, 1.25 and
    // 1.5 s report 0, 2 and 3, so the label reads 10, 10, 12 and 13. The completion action waits
    // for the last landing, and the final half second shows that it does not run twice.
    Run(0.9f);
    EXPECT_EQ(TopText("Stars"), "⭐ 10") << "nothing has landed yet";
    Run(0.2f);
    EXPECT_EQ(TopText("Stars"), "⭐ 10") << "the first landing adds nothing";
    Run(0.2f);
    EXPECT_EQ(TopText("Stars"), "⭐ 12");
    EXPECT_EQ(done, 0);
    Run(0.3f);
    EXPECT_EQ(TopText("Stars"), "⭐ 13");
    EXPECT_EQ(done, 1);
    Run(0.5f);
    EXPECT_EQ(done, 1);
}

TEST_F(GoodsFxTest, ARewardCaughtWhileThePanelEntersWaitsForItsEntry) {
    Build(testing::Fade(0.5f));
    Player(4);
    ASSERT_NE(ui.frame->ShowPanel("TopPanel"), nullptr);
    Frame();
    Reward(2, start);
    Frame();
    EXPECT_EQ(Pieces(), 0) << "queued while the panel enters";
    auto* stars = TopEntry("Stars")->gameObject()->GetComponent<StarsCountController>();
    // The request is kept by the counter itself, so it outlives the clean-up at the end of the
    // frame that brought it.
    EXPECT_EQ(stars->waiting(), 1u);
    Run(0.3f);
    EXPECT_EQ(TopText("Stars"), "⭐ 4");
    // The two runs add up to 0.6 s, past the 0.5 s fade. Only then do the pieces appear, and the
    // label keeps the old 4 until they land.
    Run(0.3f);
    EXPECT_EQ(Pieces(), 2) << "played once the entry finished";
    Run(2.f);
    EXPECT_EQ(TopText("Stars"), "⭐ 6");
}

TEST_F(GoodsFxTest, OnlyTheFirstCounterOfAKindGetsTheCompletionAction) {
    Build();
    Player(0);
    ASSERT_NE(ui.frame->ShowPanel("TopPanel"), nullptr);
    // A second stars counter elsewhere on screen.
    engine::RectTransform* other = ui::AnchoredRect("OtherStars", ui.frame->transform(), {0.2f, 0.2f}, {0.f, 0.f}, {200.f, 80.f});
    ui::AddLabel(other, "{0}", 40.f);
    auto* second = other->gameObject()->AddComponent<StarsCountController>();
    // The icon is set by hand because this counter is put together here and not by the panel. The
    // frame that follows lets it start before the reward arrives.
    second->_icon = static_cast<engine::Transform*>(other);
    Frame();
    int done = 0;
    Reward(1, start, [&] { ++done; });
    Frame();
    EXPECT_EQ(Pieces(), 2) << "both counters fly one piece";
    Run(1.5f);
    // Both flights have ended by now, and a completion action handed to each counter would have
    // made this 2.
    EXPECT_EQ(done, 1);
}

TEST_F(GoodsFxTest, ARewardOfNothingLeavesTheCounterFollowingTheProfile) {
    Build();
    ProfileEntity* player = Player(5);
    ASSERT_NE(ui.frame->ShowPanel("TopPanel"), nullptr);
    Run(0.3f);
    int done = 0;
    Reward(0, start, [&] { ++done; });
    Frame();
    EXPECT_EQ(done, 1) << "nothing flies, so it is done at once";
    // A counter left holding its value after the empty reward would still show 5 at the end.
    // Following the change to 9 proves that nothing is held.
    player->ReplaceStars(9);
    Run(0.4f);
    EXPECT_EQ(TopText("Stars"), "⭐ 9");
}

TEST_F(GoodsFxTest, AnEffectForAPlateNobodyClaimsIsCancelledAtTheEndOfItsFrame) {
    Build();
    Player(0);
    ASSERT_NE(ui.frame->ShowPanel("TopPanel"), nullptr);
    Frame();
    int done = 0;
    ProfileEntity* r = Reward(4, start, [&] { ++done; });
    // The test builds no plate with this number, so the flight finds no taker. The completion
    // action must still run, or whoever waits for the reward would wait for ever.
    r->AddFxGoodsItemOwner(12345);
    Frame();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Pieces(), 0);
    Run(2.f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(TopText("Stars"), "⭐ 4") << "the counter does not wait for the plate's flight";
}

TEST_F(GoodsFxTest, ASpendFliesFromTheCounterWhichShowsTheLoweredAmount) {
    Build();
    Player(12);
    ASSERT_NE(ui.frame->ShowPanel("TopPanel"), nullptr);
    Run(0.3f);
    ProfileEntity* spend = contexts->profile().CreateEntity();
    spend->AddStars(5);
    spend->AddSpendSource("test");
    // For a spend the transform is where the pieces go, while for a reward it is where they start.
    spend->AddTransform(SceneObjectRef(static_cast<engine::Transform*>(target)));
    spend->AddSpendIntent([](bool) {});
    Frame();
    EXPECT_EQ(Pieces(), 5);
    // A spend is not held back like a reward: 12 - 5 = 7 shows after 0.4 s, well before the
    // shortest flight of 1 s could land.
    Run(0.4f);
    EXPECT_EQ(TopText("Stars"), "⭐ 7");
}

TEST_F(GoodsFxTest, ARefusedSpendBlinksItsCounterAndFliesNothing) {
    Build();
    Player(12);
    ASSERT_NE(ui.frame->ShowPanel("TopPanel"), nullptr);
    Run(0.3f);
    ProfileEntity* spend = contexts->profile().CreateEntity();
    // The player has 12 stars, so a price of 20 is refused and the amount must stay as it was.
    spend->AddStars(20);
    spend->AddSpendSource("test");
    spend->AddTransform(SceneObjectRef(static_cast<engine::Transform*>(target)));
    spend->AddSpendIntent([](bool) {});
    float pulse = 0.f;
    for (int i = 0; i < 12; ++i) {
        Frame();
        // A blink returns to normal size, so a single sample could miss it. The largest distance
        // from scale 1 over twelve frames is kept instead.
        pulse = std::max(pulse, std::abs(TopEntry("Stars")->localScale().x - 1.f));
    }
    EXPECT_GT(pulse, 0.05f);
    EXPECT_EQ(Pieces(), 0);
    EXPECT_FLOAT_EQ(TopEntry("Coins")->localScale().x, 1.f) << "only the kind that was short";
    Run(0.5f);
    EXPECT_EQ(TopText("Stars"), "⭐ 12");
}

// The counters show the current player's amount when its event is delivered; frames without
// the event show what they showed, and a counter that went listens no more.
TEST_F(GoodsFxTest, CountersFollowTheirEventsNotTheFrames) {
    Build();
    ProfileEntity* player = Player(10);
    player->AddCoins(5);
    player->AddDiamonds(2);
    ASSERT_NE(ui.frame->ShowPanel("TopPanel"), nullptr);
    Run(0.3f);
    struct Case {
        const char* entry;
        std::function<void()> change;
        std::string before, after;
    };
    const std::vector<Case> cases{
        {"Coins", [&] { player->ReplaceCoins(8); }, "🪙 5", "🪙 8"},
        {"Diamonds", [&] { player->ReplaceDiamonds(4); }, "💎 2", "💎 4"},
        {"Stars", [&] { player->ReplaceStars(12); }, "⭐ 10", "⭐ 12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        c.change();
        // Moves the engine without the event systems, so the new amount is already in the profile
        // while its event is still undelivered. A counter that read the profile each frame would
        // fail here.
        ui.Step(20);
        EXPECT_EQ(TopText(c.entry), c.before) << "no event yet: nothing read";
        profileEvents->Execute();
        ui.Run(0.4f);
        EXPECT_EQ(TopText(c.entry), c.after);
    }
    // Immortality shows the moment its event comes, and goes with its removal.
    player->AddHearts(3);
    player->AddImmortalityUntil(DateTime::Now().AddMinutes(30));
    profileEvents->Execute();
    // No engine frame runs between the event and this check, so the label has to change inside the
    // event's handler.
    EXPECT_EQ(TopText("Hearts"), "❤️ <sprite name=\"infinity\">");
    player->RemoveImmortalityUntil();
    profileEvents->Execute();
    EXPECT_EQ(TopText("Hearts"), "❤️ 3");

    // A counter made and destroyed again leaves no listener behind.
    const std::size_t listening = player->coinsListener().value.size();
    engine::RectTransform* other = ui::AnchoredRect("OtherCoins", ui.frame->transform(), {0.2f, 0.2f}, {0.f, 0.f}, {200.f, 80.f});
    ui::AddLabel(other, "{0}", 40.f);
    other->gameObject()->AddComponent<CoinsCountController>();
    ui.Step();
    EXPECT_EQ(player->coinsListener().value.size(), listening + 1);
    // The destroyed counter has until the end of the next step to take itself off the list. The
    // later change to 9 would otherwise deliver an event to an object that is gone.
    engine::GameObject::Destroy(other->gameObject());
    ui.Step();
    EXPECT_EQ(player->coinsListener().value.size(), listening);
    player->ReplaceCoins(9);
    profileEvents->Execute();
    ui.Run(0.4f);
    EXPECT_EQ(TopText("Coins"), "🪙 9");
}

TEST(HeartsCountdownTest, TheNextHeartComesOneRegenerationAfterTheIntervalStarted) {
    const DateTime now = DateTime::Now();
    struct Case {
        double secondsAgo;
        int timeout;
        double left;
    };
    // Whole intervals that have passed are dropped: 1801 s into an interval of 1800 s is 1 s into
    // the next, which leaves 1799. At exactly 1800 s the heart is due now, so 0 is left and not a
    // fresh 1800.
    for (const Case& c : std::vector<Case>{{100, 1800, 1700}, {0, 1800, 1800}, {1800, 1800, 0}, {1801, 1800, 1799}}) {
        auto end = HeartsCountController::NextHeartAt(now, now.AddSeconds(-c.secondsAgo), c.timeout);
        ASSERT_TRUE(end.has_value());
        EXPECT_NEAR((*end - now).TotalSeconds(), c.left, 0.001) << c.secondsAgo;
    }
    // Without a regeneration time there is no next heart, so the result is empty.
    EXPECT_FALSE(HeartsCountController::NextHeartAt(now, now, 0).has_value());
}

TEST_F(GoodsFxTest, TheHeartsCounterShowsTheCountdownOrInfinity) {
    Build();
    ProfileEntity* player = Player(0);
    player->AddHearts(3);
    player->AddHeartsSpendTimestamp(DateTime::Now().AddSeconds(-100));
    ASSERT_NE(ui.frame->ShowPanel("TopPanel"), nullptr);
    Run(0.3f);
    auto* hearts = TopEntry("Hearts")->gameObject()->GetComponent<HeartsCountController>();
    ASSERT_NE(hearts->_timerLabel.get(), nullptr);
    EXPECT_EQ(TopText("Hearts"), "❤️ 3");
    // With 100 s of the 1800 s interval gone, 1700 s remain. The tolerance is there because the
    // current time is read again for the check.
    EXPECT_NEAR((hearts->_timerLabel->endTime() - DateTime::Now()).TotalSeconds(), 1700.0, 2.0);
    EXPECT_TRUE(hearts->_addButton->interactable());

    player->AddImmortalityUntil(DateTime::Now().AddMinutes(30));
    Run(0.1f);
    EXPECT_EQ(TopText("Hearts"), "❤️ <sprite name=\"infinity\">");
    EXPECT_FALSE(hearts->_addButton->interactable());
    // While immortality lasts, the same timer counts to its end instead of to the next heart, and
    // the add button is locked.
    EXPECT_NEAR((hearts->_timerLabel->endTime() - DateTime::Now()).TotalMinutes(), 30.0, 0.1);
}

TEST_F(GoodsFxTest, AHeartTakenFromFullHeartsStartsTheCountdownOnceItsTimestampComes) {
    Build();
    ProfileEntity* player = Player(0);
    player->AddHearts(5);
    ASSERT_NE(ui.frame->ShowPanel("TopPanel"), nullptr);
    Run(0.3f);
    auto* hearts = TopEntry("Hearts")->gameObject()->GetComponent<HeartsCountController>();
    TimePanel* timer = hearts->_timerLabel.get();
    ASSERT_NE(timer, nullptr);
    EXPECT_FALSE(timer->enabled()) << "full: the end text stands still";
    // The spend takes the heart; the regeneration stamps its start a frame later.
    player->ReplaceHearts(4);
    Run(0.1f);
    // For 0.1 s the counter knows four hearts but no start time. It therefore has to react to the
    // timestamp as well as to the hearts, or the timer would stay off.
    player->AddHeartsSpendTimestamp(DateTime::Now());
    Run(0.1f);
    EXPECT_EQ(TopText("Hearts"), "❤️ 4");
    EXPECT_TRUE(timer->enabled()) << "the countdown runs, the end text has gone";
    EXPECT_NEAR((timer->endTime() - DateTime::Now()).TotalSeconds(), 1800.0, 2.0);
}

TEST_F(GoodsFxTest, EntriesFadeInAndOutAndAlwaysCallBack) {
    // No player is created here, so showing the panel and fading its entries must work without
    // one.
    Build();
    ASSERT_NE(ui.frame->ShowPanel("TopPanel"), nullptr);
    Frame();
    auto* goods = TopEntry("Stars")->parent()->gameObject()->GetComponent<TopPanelGoods>();
    ASSERT_NE(goods, nullptr);
    EXPECT_FALSE(TopEntry("Timer")->gameObject()->activeSelf()) << "the countdown is hidden by default";
    int calls = 0;
    goods->HideResource(TopPanelGoodsType::Stars, 0.2f, [&] { ++calls; });
    Run(0.1f);
    // Halfway through the 0.2 s fade the entry is still active. It is switched off only once the
    // fade has ended.
    EXPECT_TRUE(TopEntry("Stars")->gameObject()->activeSelf());
    Run(0.2f);
    EXPECT_FALSE(TopEntry("Stars")->gameObject()->activeSelf());
    goods->ShowResource(TopPanelGoodsType::Timer, 0.2f, [&] { ++calls; });
    Run(0.3f);
    EXPECT_FLOAT_EQ(TopEntry("Timer")->gameObject()->GetComponent<engine::CanvasGroup>()->alpha(), 1.f);
    // An entry without a canvas group is hidden at once and still answers.
    engine::Object::DestroyImmediate(TopEntry("Diamonds")->gameObject()->GetComponent<engine::CanvasGroup>());
    goods->HideResource(TopPanelGoodsType::Diamonds, 0.2f, [&] { ++calls; });
    // No frame has run since the last hide, so its callback must have come from within the call
    // itself.
    EXPECT_EQ(calls, 3);
}

}  // namespace
}  // namespace qb
