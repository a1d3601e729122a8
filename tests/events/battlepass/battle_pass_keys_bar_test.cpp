// The keys bar's play between two key counts: how many steps, how long each, and where the
// plates punch and change.
#include <gtest/gtest.h>

#include "events/battlepass/battle_pass_keys_bar.h"
#include "tests/events/battlepass/battle_pass_fixture.h"

namespace qb {
namespace {

using Kind = KeysBarStep::Kind;

/// Ten stages 10 keys apart (the last one at 90), then a bank of 3 x 5 keys.
std::shared_ptr<BattlePassSettings> TenStages() {
    auto layout = std::make_shared<BattlePassSettings>();
    layout->bankStages = 3;
    layout->bankKeysPerStage = 5;
    layout->bankDiamondsPerStage = 10;
    for (int i = 0; i < 10; ++i) {
        BattlePassItemParams stage;
        stage.totalKeys = 10 * i;
        stage.nextStageKeys = i < 9 ? 10 : 0;
        layout->stages.push_back(stage);
    }
    return layout;
}

int CountOf(const KeysBarPlan& plan, Kind kind) {
    int n = 0;
    for (const KeysBarStep& s : plan.steps) n += s.kind == kind;
    return n;
}

TEST(BattlePassKeysBarTest, StepsShareAboutTwoSecondsWhenThereAreMany) {
    const auto layout = TenStages();
    struct Case {
        int shown, keys, fills;
        float step;
    } cases[] = {
        {12, 15, 1, 0.5f},        // inside one stage
        {10, 40, 4, 0.5f},        // stage 1 to 4: three stages passed and the fourth's bar
        {10, 80, 8, 2.f / 7.f},   // stage 1 to 8: seven steps share 2 s
        {85, 92, 1, 0.5f},        // the last stage reached, inside the first bank stage
        {85, 95, 2, 0.5f},        // the last stage and one bank stage
        {85, 96, 3, 0.5f},        // and one key into the next
        {0, 200, 12, 2.f / 12.f}, // everything: nine stages and three bank stages
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.shown) + " -> " + std::to_string(c.keys));
        const KeysBarPlan plan = PlanKeysBar(*layout, c.shown, c.keys);
        EXPECT_EQ(CountOf(plan, Kind::Fill), c.fills);
        EXPECT_FLOAT_EQ(plan.stepTime, c.step);
        EXPECT_LE(plan.length, 2.f + 0.5f) << "never much more than 2 s";
        float at = 0.f;
        for (const KeysBarStep& s : plan.steps)
            if (s.kind == Kind::Fill) {
                EXPECT_NEAR(s.at, at, 1e-4f) << "fills follow one another";
                at += plan.stepTime;
            }
    }
    EXPECT_TRUE(PlanKeysBar(*layout, 30, 30).steps.empty());
    EXPECT_FLOAT_EQ(PlanKeysBar(*layout, 30, 30).length, 0.f);
}

TEST(BattlePassKeysBarTest, ThePlatesPunchAndChangeWhereTheKeysCrossABorder) {
    const auto layout = TenStages();
    // Stage 1 to 3: the stage plate punches to 2, then to 3, each a little before its fill ends.
    const KeysBarPlan stages = PlanKeysBar(*layout, 10, 35);
    std::vector<int> numbers;
    for (const KeysBarStep& s : stages.steps)
        if (s.kind == Kind::StagePlate) {
            numbers.push_back(s.stage);
            EXPECT_NEAR(s.at, 0.5f * static_cast<float>(numbers.size()) - 0.18f, 1e-4f);
        }
    EXPECT_EQ(numbers, (std::vector<int>{2, 3}));
    EXPECT_EQ(stages.steps.back().kind, Kind::Fill);
    EXPECT_EQ(stages.steps.back().value, 5);
    EXPECT_EQ(CountOf(stages, Kind::ToBank), 0);

    // Past the last stage and through one bank stage: the diamond plate takes over, the bar
    // restarts at 0 of 5, fills and the diamond plate punches near the end of that fill.
    const KeysBarPlan bank = PlanKeysBar(*layout, 85, 95);
    ASSERT_EQ(CountOf(bank, Kind::ToBank), 1);
    ASSERT_EQ(CountOf(bank, Kind::BankPunch), 1);
    bool reset = false;
    for (const KeysBarStep& s : bank.steps) {
        if (s.kind == Kind::Reset && s.maximum == 5) reset = true;
        if (s.kind == Kind::BankPunch) {
            EXPECT_NEAR(s.at, 1.f - 0.18f, 1e-4f);
        }
    }
    EXPECT_TRUE(reset);
    EXPECT_EQ(CountOf(bank, Kind::Full), 0);

    // The last bank stage fills the bar for good.
    const KeysBarPlan full = PlanKeysBar(*layout, 100, 200);
    EXPECT_EQ(CountOf(full, Kind::Full), 1);
    EXPECT_EQ(full.steps.back().kind, Kind::Full);

    // The look drawn at once: stage mode, then bank mode counting within the bank stage, then full.
    const KeysBarLook inStage = KeysBarAt(*layout, 35), inBank = KeysBarAt(*layout, 97), done = KeysBarAt(*layout, 200);
    EXPECT_FALSE(inStage.bank);
    EXPECT_EQ(inStage.stage, 3);
    EXPECT_EQ(inStage.value, 5);
    EXPECT_TRUE(inBank.bank);
    EXPECT_EQ(inBank.value, 2);
    EXPECT_EQ(inBank.maximum, 5);
    EXPECT_TRUE(done.full);
}

}  // namespace
}  // namespace qb
