// The goods bar of "TopPanel" counts the current player's goods to each change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/values/date_time.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/profile/ProfileEventSystems.h"
#include "model/root/Contexts.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/graphic.h"
#include "tests/ui/ui_test_bed.h"

namespace qb {
namespace {

// The event systems are built on the Contexts just put in place, so the order in the constructor
// matters. Teardown goes the other way: the engine first, then the event systems, then the
// Contexts.
class TopPanelTest : public ::testing::Test {
protected:
    TopPanelTest() {
        Contexts::sharedInstance(std::make_unique<Contexts>());
        events = std::make_unique<ProfileEventSystems>(Contexts::sharedInstance());
    }
    ~TopPanelTest() override {
        ui.fx().Shutdown();  // its counters hold entities of these contexts
        events.reset();
        Contexts::sharedInstance(std::make_unique<Contexts>());
    }

    // The panel comes back as an interface without a transform, so it is cast to the engine's
    // Behaviour to reach its parts under "Band". Null when the panel or the part is missing.
    engine::Transform* Part(const char* name) {
        IUIPanelController* panel = ui.frame->GetPanel("TopPanel");
        auto* behaviour = dynamic_cast<engine::Behaviour*>(panel);
        return behaviour ? behaviour->transform()->Find(std::string("Band/") + name) : nullptr;
    }
    // A missing label gives a marker text, so the comparison fails readably instead of crashing.
    std::string Text(const char* name) {
        engine::Transform* t = Part(name);
        return t ? t->gameObject()->GetComponent<engine::Text>()->text() : "<no label>";
    }
    /// The three counters once their counts have ended.
    /// The counters hear of the changes as the game's frame tells them.
    void Tell() {
        // The frame comes before the events, so a count they start hasn't moved when Tell returns;
        // the caller has to run frames to see it.
        ui.Step();
        events->Execute();
    }
    std::string Shown() {
        Tell();
        // Half a second outlasts the 0.2 s count, so the labels show final values.
        ui.Run(0.5f);
        return Text("Hearts") + " | " + Text("Coins") + " | " + Text("Diamonds");
    }
    testing::UITestBed ui;
    std::unique_ptr<ProfileEventSystems> events;
};

TEST_F(TopPanelTest, ShowsTheCurrentPlayersGoodsAndFollowsTheirChanges) {
    ui.Add("TopPanel");
    ui.Build();
    ASSERT_NE(ui.frame->ShowPanel("TopPanel"), nullptr);
    // Three empty labels leave just the two separators.
    EXPECT_EQ(Shown(), " |  | ");  // no player yet
    // Without a player the button is hidden by a scale of 0; the object is still there to be
    // found.
    EXPECT_FLOAT_EQ(Part("HeartsAddButton")->localScale().x, 0.f);

    ProfileEntity* e = Contexts::sharedInstance().profile().CreateEntity();
    e->isCurrent(true);
    e->AddHearts(3);
    e->AddCoins(120);
    e->AddDiamonds(40);
    EXPECT_EQ(Shown(), "❤️ 3 | 🪙 120 | 💎 40");
    EXPECT_FLOAT_EQ(Part("HeartsAddButton")->localScale().x, 1.f);

    e->ReplaceDiamonds(25);
    EXPECT_EQ(Shown(), "❤️ 3 | 🪙 120 | 💎 25");

    // An end in the future puts the infinity sign in place of the number. Moving that end into the
    // past brings back the 3, which was kept all along.
    e->AddImmortalityUntil(DateTime::Now().AddMinutes(30));
    EXPECT_EQ(Shown(), "❤️ <sprite name=\"infinity\"> | 🪙 120 | 💎 25");
    e->ReplaceImmortalityUntil(DateTime::Now().AddMinutes(-1));
    EXPECT_EQ(Shown(), "❤️ 3 | 🪙 120 | 💎 25");
}

// The hearts' "+" stands on the map's bar only: inside a level the bar shows no way to refill.
TEST_F(TopPanelTest, TheHeartsPlusShowsOnTheMapAndNotInALevel) {
    ui.fx().scenes().RegisterScene("Builder-Map_01", [](engine::Scene&) {});
    ui.fx().scenes().RegisterScene("DevoVariz", [](engine::Scene&) {});
    ui.Add("TopPanel");
    ui.Build();
    // Loading a scene would otherwise destroy the frame along with the old scene.
    engine::GameObject::DontDestroyOnLoad(ui.frame->gameObject());
    ProfileEntity* e = Contexts::sharedInstance().profile().CreateEntity();
    e->isCurrent(true);
    e->AddHearts(3);
    ASSERT_NE(ui.frame->ShowPanel("TopPanel"), nullptr);
    // The level comes round a second time to show that the button hides again after the map has
    // shown it.
    for (const char* scene : {"DevoVariz", "Builder-Map_01", "DevoVariz"}) {
        ui.fx().scenes().LoadScene(scene);
        ui.Run(0.5f);
        // In a level the button is switched off as an object, a separate means from the zero scale
        // used when there is no player.
        EXPECT_EQ(Part("HeartsAddButton")->gameObject()->activeInHierarchy(), std::string(scene) != "DevoVariz") << scene;
        EXPECT_TRUE(Part("Hearts")->gameObject()->activeInHierarchy()) << scene;
    }
}

TEST_F(TopPanelTest, AChangeCountsWithAPunch) {
    ui.Add("TopPanel");
    ui.Build();
    ASSERT_NE(ui.frame->ShowPanel("TopPanel"), nullptr);
    ProfileEntity* e = Contexts::sharedInstance().profile().CreateEntity();
    e->isCurrent(true);
    e->AddCoins(100);
    Tell();
    // Lets the first count, up to 100, end, so that the punch measured below belongs to the change
    // to 200.
    ui.Run(0.5f);
    e->ReplaceCoins(200);
    // Called directly and not through Tell, whose extra frame isn't wanted before the six that are
    // measured.
    events->Execute();
    float punch = 0.f;
    std::string mid;
    for (int i = 0; i < 6; ++i) {  // a tenth of a second into the 0.2 s count
        ui.Step();
        // Keeps the largest distance from 1 on either side, since a punch swings and a single
        // frame could catch it passing through its rest size.
        punch = std::max(punch, std::abs(Part("Coins")->localScale().x - 1.f));
        mid = Text("Coins");
    }
    // Halfway through, the label must have left 100 and not yet reached 200; the exact number is
    // left open.
    EXPECT_NE(mid, "🪙 100");
    EXPECT_NE(mid, "🪙 200");
    EXPECT_GT(punch, 0.f);
    ui.Run(0.3f);
    EXPECT_EQ(Text("Coins"), "🪙 200");
    EXPECT_FLOAT_EQ(Part("Coins")->localScale().x, 1.f);
}

}  // namespace
}  // namespace qb
