// Labels keep the format of their own text; counters punch and count to each new value.
#include "ui/widgets/label_behaviour.h"

#include <gtest/gtest.h>

#include <limits>

#include "core/base/errors.h"
#include "platform/engine/game_object.h"
#include "platform/engine/testing/headless_fixture.h"
#include "platform/engine/transform.h"
#include "platform/tween/tween.h"

namespace qb {
namespace {

using engine::GameObject;

// Checks how labels derive a format from the text they start with, and how counters animate both
// the number and the scale when a value changes. A test builds a text component, adds the label on
// top of it, sets values and reads back the shown string. Tweens are state shared by all tests, so
// the fixture kills them before and after each one, and time moves only when a test advances them
// by hand. The rounding test needs none of this and calls its function directly.
class LabelTest : public ::testing::Test {
protected:
    LabelTest() { tween::Tweens::KillAll(); }
    ~LabelTest() override { tween::Tweens::KillAll(); }

    template <class L = LabelBehaviour>
    L* Make(const std::string& initial) {
        GameObject* go = GameObject::Create("Label");
        // The text is set before the label is added, because the label takes its format from the
        // text that is already there.
        go->AddComponent<engine::TextMeshProUGUI>()->text(initial);
        return go->AddComponent<L>();
    }
    static std::string Shown(LabelBehaviour* l) { return l->FormattedValue(); }
    /// Steps the tweens by hand, as the frame loop does.
    static void Advance(float seconds) { tween::Tweens::Update(seconds, seconds); }

    engine::HeadlessFixture fx;
};

TEST_F(LabelTest, TakesItsFormatFromItsOwnTextOnce) {
    // A null shown value means that only the format is checked, not the resulting string.
    struct Case {
        const char* initial;
        const char* format;
        const char* shown;
    };
    const Case cases[] = {
        {"Coins", "{0}", "5"},                // no placeholder: only the value
        {"", "{0}", "5"},
        {"Level {0}", "Level {0}", "Level 5"},
        {"{amount} left", "{0}", "5"},        // the plain formatter rejects a named placeholder
        {"a\\b {0}", "a\\\\b {0}", nullptr},  // a backslash is doubled
    };
    for (const Case& c : cases) {
        LabelBehaviour* label = Make(c.initial);
        ASSERT_TRUE(label->format().has_value()) << c.initial;
        EXPECT_EQ(*label->format(), c.format) << c.initial;
        label->SetValue(5);
        if (c.shown) {
            EXPECT_EQ(Shown(label), c.shown) << c.initial;
        }
        // A later text never replaces the format.
        label->UpdateString("Other {0}!");
        EXPECT_EQ(*label->format(), c.format) << c.initial;
    }
}

TEST_F(LabelTest, APlainLabelShowsSeveralValues) {
    GameObject* go = GameObject::Create("Plain");
    auto* plain = go->AddComponent<engine::Text>();
    plain->text("{0} of {1}");
    auto* label = go->AddComponent<LabelBehaviour>();
    // The values fill the placeholders by position: 3 goes to {0} and 7 to {1}.
    label->SetValue(std::vector<std::int32_t>{3, 7});
    EXPECT_EQ(plain->text(), "3 of 7");
    label->SetValue("x");  // a missing second value: logged, the plain text of the first shown
    EXPECT_FALSE(plain->text().empty());
}

TEST_F(LabelTest, AnObjectWithoutATextThrowsNamingIt) {
    GameObject* go = GameObject::Create("Bare");
    auto* label = go->AddComponent<LabelBehaviour>();  // the engine logs the throw at wake
    try {
        // Called directly because the engine swallows the throw at wake; here it reaches the test,
        // which can read the message.
        label->LazyInit();
        FAIL() << "no throw";
    } catch (const ArgumentNullException& e) {
        EXPECT_NE(std::string(e.what()).find("Please, specify label for object Bare"), std::string::npos);
    }
}

TEST(RoundHalfToEvenTest, ExactHalvesGoToTheEvenNeighbour) {
    // A half is equally near to both neighbours, so 2.5 goes down to 2 and 3.5 up to 4. Always
    // rounding halves up would give 3 for 2.5 and fail.
    const std::pair<double, std::int64_t> cases[] = {{2.5, 2},  {3.5, 4},  {-2.5, -2}, {-3.5, -4}, {0.5, 0},
                                                     {1.5, 2},  {2.4, 2},  {2.6, 3},   {-0.4, 0},  {7.0, 7}};
    for (auto [in, out] : cases) EXPECT_EQ(RoundHalfToEven(in), out) << in;
}

TEST_F(LabelTest, ACounterPunchesDownAndCountsToALowerValue) {
    auto* counter = Make<CounterBehaviour>("{0}");
    counter->InitValue(10);
    EXPECT_EQ(Shown(counter), "10");
    counter->SetValue(7);
    // The last value is the target as soon as it is set, while the shown number is still counting
    // towards it.
    EXPECT_EQ(counter->lastValue(), 7);
    ASSERT_NE(counter->runningTween(), nullptr);
    std::vector<int> seen;
    float lowest = 1.f, highest = 1.f;
    // Eleven steps of a twelfth of 0.2 seconds come to about 0.183 seconds, so the samples stop
    // just short of 0.2; the later 0.1 carries the count past its end.
    for (int i = 0; i < 11; ++i) {
        Advance(0.2f / 12.f);
        seen.push_back(std::stoi(Shown(counter)));
        lowest = std::min(lowest, counter->transform()->localScale().x);
        highest = std::max(highest, counter->transform()->localScale().x);
    }
    // A negative punch first shrinks the label.
    EXPECT_LT(lowest, 1.f);
    // Counting from 10 down to 7, a sample may repeat the one before it but must never rise.
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i], seen[i - 1]);
    EXPECT_GE(seen.front(), 7);
    Advance(0.1f);
    EXPECT_EQ(Shown(counter), "7");
    EXPECT_FLOAT_EQ(counter->transform()->localScale().x, 1.f);
}

TEST_F(LabelTest, ANewValueDuringACountEndsTheOldCountFirst) {
    auto* counter = Make<CounterBehaviour>("{0}");
    counter->InitValue(0);
    counter->SetValue(100);
    Advance(0.05f);
    // Set only 0.05 seconds into the first count, so that count is still running when the new
    // value arrives.
    counter->SetValue(200);
    // The old count wrote its final value; the new one starts from there.
    EXPECT_EQ(Shown(counter), "100");
    Advance(0.1f);
    const int mid = std::stoi(Shown(counter));
    // Strictly between the two ends: the second count has left 100 but not yet reached 200.
    EXPECT_GT(mid, 100);
    EXPECT_LT(mid, 200);
    Advance(0.2f);
    EXPECT_EQ(Shown(counter), "200");
}

TEST_F(LabelTest, ACountAcrossTheWholeRangeDoesNotWrap) {
    auto* counter = Make<CounterBehaviour>("{0}");
    constexpr std::int32_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t hi = std::numeric_limits<std::int32_t>::max();
    counter->InitValue(lo);
    // The distance from lowest to highest is 4294967295, which does not fit in 32 signed bits, so
    // a step worked out in that type would overflow.
    counter->SetValue(hi);
    Advance(0.1f);
    const long long mid = std::stoll(Shown(counter));
    // After 0.1 seconds the number must lie in the middle half of the range, roughly between
    // -1073741824 and 1073741823; a wrapped count would be unlikely to land there.
    EXPECT_GT(mid, lo / 2);
    EXPECT_LT(mid, hi / 2);
    Advance(0.2f);
    // The end must be exact: a float cannot hold 2147483647, so a final value taken through one
    // would differ.
    EXPECT_EQ(Shown(counter), std::to_string(hi));
}

TEST_F(LabelTest, IgnoredSetsChangeNothingButThePunchedValue) {
    auto* counter = Make<CounterBehaviour>("{0}");
    counter->InitValue(4);
    counter->IgnoreValueSet(true);
    counter->SetValue(9);
    counter->AnimateValue(9, 1.f);
    counter->InitValue(9);
    // A full second gives any tween that was wrongly started time to change the text.
    Advance(1.f);
    EXPECT_EQ(Shown(counter), "4");
    EXPECT_EQ(counter->lastValue(), 4);
    // The ignore flag is still on, yet this call goes through, and the number is written at once
    // without counting.
    counter->SetValueWithPunch(12, 0.5f);
    EXPECT_EQ(Shown(counter), "12");
    EXPECT_EQ(counter->lastValue(), 12);
    // The scale dips towards 0.85 at half time and comes back.
    float lowest = 1.f;
    // Thirty steps cover the whole 0.5 seconds, and the smallest scale seen on the way is kept.
    for (int i = 0; i < 30; ++i) {
        Advance(0.5f / 30.f);
        lowest = std::min(lowest, counter->transform()->localScale().x);
    }
    EXPECT_LT(lowest, 0.95f);
    EXPECT_GT(lowest, 0.85f);
    // Compared with the lowest sample, not with 1, so this asks only that the scale has begun to
    // recover.
    EXPECT_GT(counter->transform()->localScale().x, lowest);
}

}  // namespace
}  // namespace qb
