// Per-character text effects: when each character starts, how long a looping animation lasts,
// and how a character's record and the bend curve place and colour it.
#include "ui/widgets/text_effect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/base/errors.h"
#include "core/random/rand.h"
#include "platform/engine/game_object.h"
#include "platform/engine/testing/headless_fixture.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/graphic.h"
#include "platform/tween/tween.h"

namespace qb {
namespace {

// Plays text effects on a four-letter label and reads the record kept for each character. Show
// installs settings with one fade, PlayAnimation builds the records and their tweens, and the
// tests advance time either by updating the tweens by hand or by stepping the fixture.
// AnimateVertexColors then applies the records to character quads, which is checked without any
// tween. The tweens and the random generator are global, so SetUp clears the one and seeds the
// other.
class TextEffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        tween::Tweens::KillAll();
        // A fixed seed makes the shuffled starts the same on each run.
        Rand::InitState(7);
        auto* root = engine::GameObject::Create("Canvas");
        root->AddComponent<engine::RectTransform>();
        root->AddComponent<engine::Canvas>();
        auto* go = engine::GameObject::Create("Title", root->transform());
        go->AddComponent<engine::RectTransform>()->sizeDelta({400.f, 100.f});
        // Four letters give four records, the count that Starts and the checks rely on.
        go->AddComponent<engine::Text>()->text("ABCD");
        effect = go->AddComponent<TextEffect>();
    }
    void TearDown() override { tween::Tweens::KillAll(); }
    /// An effect of one animation "show" that fades every character in over `time` seconds.
    TextAnimation& Show(float time = 1.f) {
        auto so = std::make_shared<TextEffectSO>();
        TextAnimation a;
        // Alpha begins at 0 and runs to 255, so a value above zero tells that a character has
        // started.
        a._initialValues = {{CharacterTweenType::Alpha, 0.f}};
        TextTween t;
        t._time = time;
        t._value = 255.f;
        a._tweens = {{CharacterTweenType::Alpha, t}};
        so->_animations = {{"show", a}};
        so->_animationSequence = {"show"};
        effect->_textEffectSO = so;
        // Keeps a second handle on the settings, so tests can reach them apart from the effect.
        owned = so;
        // Refers to the entry inside the installed settings, so a test can change it before
        // playing. The next call to Show replaces those settings, and an older reference must not
        // be used after that.
        return so->_animations[0].second;
    }
    /// Steps the tweens by hand until `seconds` and gives the time each character first showed.
    std::vector<float> Starts(float seconds, float dt = 0.0025f) {
        // Minus one marks a character that has not shown yet; only its first visible step is
        // recorded.
        std::vector<float> at(4, -1.f);
        for (float t = dt; t <= seconds; t += dt) {
            tween::Tweens::Update(dt, dt);
            // A character due at 0.05 still has alpha 0 at that moment and first shows at 0.0525.
            // Taking one step off gives back 0.05.
            for (std::size_t i = 0; i < 4; ++i)
                if (at[i] < 0.f && (*effect->Animations())[i].alpha > 0.f) at[i] = t - dt;
        }
        return at;
    }

    engine::HeadlessFixture fx;
    TextEffect* effect = nullptr;
    std::shared_ptr<TextEffectSO> owned;
};

TEST_F(TextEffectTest, CharactersStartOneEmitterStepApartInOrderOrShuffled) {
    struct Case {
        EmitterPauseStrategy strategy;
        std::vector<float> starts;  // sorted
        bool inOrder;
    } const cases[] = {
        {EmitterPauseStrategy::Linear, {0.f, 0.05f, 0.1f, 0.15f}, true},
        {EmitterPauseStrategy::Random, {0.f, 0.0125f, 0.025f, 0.0375f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.strategy));
        TextAnimation& a = Show();
        a._emitterPauseStrategy = c.strategy;
        // In order, the starts lie a full pause apart, with the last at 3 * 0.05 = 0.15. Shuffled,
        // the whole pause is shared among the four characters, 0.05 / 4 = 0.0125 apart.
        a._emitterPause = 0.05f;
        effect->PlayAnimation("show");
        ASSERT_NE(effect->Animations(), nullptr);
        ASSERT_EQ(effect->Animations()->size(), 4u);
        std::vector<float> at = Starts(0.3f);
        // The shuffled case is not tested for disorder, because a shuffle may happen to give the
        // sorted order.
        if (c.inOrder) {
            EXPECT_TRUE(std::is_sorted(at.begin(), at.end()));
        }
        std::sort(at.begin(), at.end());
        // The tolerance is just over one step of 0.0025, well below the smallest gap of 0.0125.
        for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(at[i], c.starts[i], 0.003f) << i;
        effect->gameObject()->SetActive(false);  // drops the list
        effect->gameObject()->SetActive(true);
    }
}

TEST_F(TextEffectTest, ALoopingAnimationStopsAfterAHundredRounds) {
    // At 0.025 seconds an update, a round of 0.1 seconds takes four updates.
    TextAnimation& a = Show(0.1f);
    a._loop = true;
    effect->PlayAnimation("show");
    const TE_CharacterAnimation& first = (*effect->Animations())[0];
    // Starts at one, since the first round begins without a drop in alpha.
    int rounds = 1;
    float last = 0.f;
    // Time for 120 rounds, so a loop that ran past its limit would be counted.
    for (int step = 0; step < 4 * 120; ++step) {
        tween::Tweens::Update(0.025f, 0.025f);
        if (first.alpha < last) ++rounds;  // a new round starts from the initial value
        last = first.alpha;
        // Ninety-nine rounds of four updates are over, so this one falls in the hundredth.
        if (step == 4 * 99) {
            EXPECT_TRUE(first.charSeq && first.charSeq->IsActive()) << "still playing in round 100";
        }
    }
    EXPECT_EQ(rounds, TextAnimation::kLoopRounds);
    // The last round stops at its end value, not back at the initial one, so the text stays
    // visible.
    EXPECT_FLOAT_EQ(first.alpha, 255.f);
    EXPECT_FALSE(tween::Tweens::IsTweening(effect));
}

TEST_F(TextEffectTest, ANamedRunKeepsTheValuesTheLastRunLeftAndAMissingNameAddsNothing) {
    Show(0.1f);
    effect->PlayAnimation("show");
    // Half a second, well past the fade of 0.1, so the values are final before the next call.
    for (int i = 0; i < 20; ++i) tween::Tweens::Update(0.025f, 0.025f);
    // Holds on to the list itself, so that the comparison below shows whether it was replaced.
    const auto list = effect->Animations();
    effect->PlayAnimation("no such animation");
    EXPECT_EQ(effect->Animations(), list) << "the same records";
    EXPECT_FLOAT_EQ((*list)[3].alpha, 255.f);
    EXPECT_FALSE(tween::Tweens::IsTweening(effect));
}

TEST_F(TextEffectTest, TheArmedDefaultRunHidesTheLabelUntilItsFirstAnimatedFrame) {
    Show(0.5f);
    effect->PlayAnimation();
    // SetUp adds no canvas group, so this one comes from the effect.
    auto* group = effect->GetComponent<engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    // Hidden at once, or the finished text would flash up for a frame before its animation begins.
    EXPECT_FLOAT_EQ(group->alpha(), 0.f);
    EXPECT_EQ(effect->Animations(), nullptr) << "starts with the next frame";
    fx.Step(1);
    ASSERT_NE(effect->Animations(), nullptr);
    EXPECT_FLOAT_EQ(group->alpha(), 1.f);
    // Sixty steps have to cover the half-second fade.
    fx.Step(60);
    EXPECT_FLOAT_EQ((*effect->Animations())[0].alpha, 255.f);
}

TEST_F(TextEffectTest, WithoutItsSettingsTheLabelStillShowsUnanimated) {
    effect->_textEffectSO = TextEffectSO::Find("no such effect");
    ASSERT_EQ(effect->_textEffectSO, nullptr);
    effect->PlayAnimation();
    fx.Step(2);
    // Nothing will animate here, so the hiding done when the run was armed must still be undone,
    // or the label would stay invisible.
    EXPECT_FLOAT_EQ(effect->GetComponent<engine::CanvasGroup>()->alpha(), 1.f);
    EXPECT_EQ(effect->Animations(), nullptr);
}

TEST_F(TextEffectTest, ACharacterIsScaledAboutItsBottomMiddleTurnedAlongTheCurveAndGivenItsAlphaByte) {
    // No tweens: the records stay at their defaults until the test writes them.
    auto so = std::make_shared<TextEffectSO>();
    so->_animations = {{"still", TextAnimation{}}};
    effect->_textEffectSO = so;
    effect->PlayAnimation("still");
    TE_CharacterAnimations& records = *effect->Animations();
    // Two characters side by side, 10 wide and 10 high, on one line.
    auto quads = [] {
        std::vector<engine::CharacterQuad> q(2);
        for (int i = 0; i < 2; ++i) {
            const float x = 10.f * static_cast<float>(i);
            // The corners run from bottom left to bottom right, top right and top left.
            q[i].corners[0] = {x, 0.f}, q[i].corners[1] = {x + 10.f, 0.f};
            q[i].corners[2] = {x + 10.f, 10.f}, q[i].corners[3] = {x, 10.f};
        }
        return q;
    };
    {
        SCOPED_TRACE("defaults: moved by the record's position of (1, 1), alpha byte 1");
        std::vector<engine::CharacterQuad> q = quads();
        effect->AnimateVertexColors(q);
        EXPECT_FLOAT_EQ(q[0].corners[0].x, 1.f);
        EXPECT_FLOAT_EQ(q[0].corners[0].y, 1.f);
        EXPECT_EQ(q[0].alpha, 1) << "almost transparent";
    }
    {
        SCOPED_TRACE("scale 2 wide about the bottom middle");
        // The bottom middle lies at x = 5, so the left edge goes to 5 - 2 * 5 = -5 and the right
        // edge to 5 + 2 * 5 = 15, while the height stays 10.
        records[0].scale = {2.f, 1.f, 1.f};
        // Clears the default offset of (1, 1), which would otherwise shift all the results here
        // and in the curve case.
        records[0].position = {0.f, 0.f, 0.f};
        std::vector<engine::CharacterQuad> q = quads();
        effect->AnimateVertexColors(q);
        EXPECT_FLOAT_EQ(q[0].corners[0].x, -5.f);
        EXPECT_FLOAT_EQ(q[0].corners[2].x, 15.f);
        EXPECT_FLOAT_EQ(q[0].corners[2].y, 10.f);
    }
    {
        SCOPED_TRACE("a straight curve rising one unit per unit: 45 degrees, raised to the curve");
        records[0].scale = {1.f, 1.f, 1.f};
        so->_textCurve._curve = TextEffectCurve::Linear();
        // The first character's middle is at 5 of 20, a quarter along the curve, and 0.25 * 20
        // lifts it by 5. A rise of 20 over a width of 20 gives the 45 degrees.
        so->_textCurve._curveMul = 20.f;  // the text's width
        std::vector<engine::CharacterQuad> q = quads();
        effect->AnimateVertexColors(q);
        // Half the bottom edge, 5 long, has equal parts of 3.54 along x and y once turned by 45
        // degrees. The corners therefore land at 1.46 and 8.54 on both axes.
        const float r = 5.f / std::sqrt(2.f);
        EXPECT_NEAR(q[0].corners[0].x, 5.f - r, 1e-4f);
        EXPECT_NEAR(q[0].corners[0].y, 5.f - r, 1e-4f) << "the middle lifted by curve(0.25) = 5";
        EXPECT_NEAR(q[0].corners[1].x, 5.f + r, 1e-4f);
        EXPECT_NEAR(q[0].corners[1].y, 5.f + r, 1e-4f);
        // An empty curve bends nothing, so the cases below run on a straight line again.
        so->_textCurve._curve = TextEffectCurve();
    }
    // The fraction is dropped and the low eight bits are kept, with no clamping: 300.5 becomes 300
    // - 256 = 44, 256 wraps to 0 and -1 to 255. Not-a-number gives 0.
    struct Case {
        float alpha;
        int byte;
    } const cases[] = {{255.f, 255}, {0.f, 0}, {254.9f, 254}, {256.f, 0}, {300.5f, 44}, {-1.f, 255}, {NAN, 0}};
    for (const Case& c : cases) {
        records[1].alpha = c.alpha;
        // The quads are changed in place, so each case needs new ones.
        std::vector<engine::CharacterQuad> q = quads();
        effect->AnimateVertexColors(q);
        EXPECT_EQ(q[1].alpha, c.byte) << c.alpha;
    }
}

TEST(TextEffectSOTest, TheGameEffectsReadAndBadOnesAreRefusedByName) {
    engine::HeadlessFixture fx;
    for (const char* name : {"win_title", "level_title"}) {
        std::shared_ptr<const TextEffectSO> so = TextEffectSO::Find(name);
        ASSERT_NE(so, nullptr) << name;
        EXPECT_FALSE(so->_animationSequence.empty()) << name;
        for (const std::string& a : so->_animationSequence) {
            // Playing a missing name adds nothing and raises no error, so a misspelt entry in a
            // sequence would otherwise go unnoticed.
            const bool found = std::any_of(so->_animations.begin(), so->_animations.end(),
                                           [&](const auto& entry) { return entry.first == a; });
            EXPECT_TRUE(found) << name << " plays " << a;
        }
    }
    std::shared_ptr<const TextEffectSO> count = TextEffectSO::Find("reward_count");
    ASSERT_NE(count, nullptr);
    EXPECT_TRUE(std::any_of(count->_animations.begin(), count->_animations.end(),
                            [](const auto& entry) { return entry.first == "bounce"; }))
        << "the landing plates play it by name";
    // An unknown name gives null, while settings that exist but are malformed throw.
    EXPECT_EQ(TextEffectSO::Find("no such effect"), nullptr);
    // Each text is valid JSON, so the refusal comes from FromJson and not the parser. In turn: an
    // unknown tween type, an unknown strategy, a curve key of three numbers, a time given as text
    // and a number in place of a name.
    const char* bad[] = {
        R"({"animations": {"a": {"tweens": {"Size": {"value": 1}}}}})",
        R"({"animations": {"a": {"emitterPauseStrategy": "Sideways"}}})",
        R"({"textCurve": [[0, 0, 1]]})",
        R"({"animations": {"a": {"tweens": {"Alpha": {"time": "long"}}}}})",
        R"({"animationSequence": [3]})",
    };
    for (const char* text : bad) EXPECT_THROW(TextEffectSO::FromJson(nlohmann::json::parse(text), "test"), FormatException) << text;
}

}  // namespace
}  // namespace qb
