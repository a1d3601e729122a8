// The wheel of fortune as a player meets it: the spin button pressed through the pointer turns
// the wheel onto the drawn slot and pays it; the ad spin follows a watched ad, a failed ad
// leaves it offered, closing during the offer ends the opening, and a later opening starts
// again with a free spin.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core_game/popups/ads_button.h"
#include "core_game/popups/core_popups.h"
#include "core_game/popups/wheel_of_fortune_popup.h"
#include "economy/rewards/reward_systems.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "platform/engine/render/material.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/graphic.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/engine/ui/event_system.h"
#include "platform/l10n/l10n.h"
#include "services/service_interfaces.h"
#include "tests/core_game/popups/popup_test_bed.h"
#include "tests/support/manual_clock.h"
#include "tests/support/output_dir.h"
#include "tests/ui/goods/goods_road.h"
#include "meta/tutorial/tutorial_pointer.h"
#include "ui/widgets/lock_and_wait_widget.h"
#include "ui/widgets/text_effect.h"

namespace qb::testing {
namespace {

using K = WithGoodsItem::GoodsItemType;
using State = UIWheelOfFortuneController::State;

/// Coins 10, 20, ... 80; only `winner` can win.
WofSettingsSO OnlyWins(int winner) {
    WofSettingsSO t;
    // The first argument is 1 for the winner and 0 for the other seven, which leaves the draw one
    // possible outcome. The amount tells the slots apart: OnlyWins(5) puts 10 * (5 + 1) = 60 coins
    // on slot 5, so a balance of 60 proves where the wheel stopped.
    for (int i = 0; i < 8; ++i) t._items.emplace_back(i == winner ? 1 : 0, WithGoodsItem(K::CoinsComponent, 10 * (i + 1)));
    return t;
}

// Holds the UI test bed, a fresh profile and the reward system. Tests open the popup with Open,
// press it with ClickOn and move time with Run; what the popup calls back is gathered in rewards
// and closed.
class WheelOfFortunePopupTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The contexts are shared by the whole process, so a fresh set replaces them first.
        // Otherwise entities from an earlier test would still be there, and the reward system
        // below would be built on the old set.
        Contexts::sharedInstance(std::make_unique<Contexts>());
        contexts = &Contexts::sharedInstance();
        current = contexts->profile().CreateEntity();
        current->isCurrent(true);
        // Adding nothing still gives the profile a coins component, so a test can read a balance
        // of 0 before the first prize is paid.
        current->AddCoins(0);
        reward = std::make_unique<RewardSystem>(*contexts);
        reward->Activate();
        RegisterCoreScreens(ScreenFactoryRegistry::Default());
        // The wheel's hint is a finger on the tutorial panel, so that screen has to be registered
        // along with the core ones.
        RegisterTutorialScreens(ScreenFactoryRegistry::Default());
        ui = BuildGameUI(bed);
        ASSERT_NE(ui, nullptr);
        engine::GameObject* events = engine::GameObject::Create("EventSystem");
        events->AddComponent<engine::EventSystem>();
        events->AddComponent<engine::StandaloneInputModule>();
        auto en = engine::AssetStore::Current().LoadText("i18n/en.json");
        ASSERT_NE(en, nullptr);
        UseEnglish(strings, en->text());
    }
    // These three settings live outside the fixture. The strings object is a member and the ad
    // callbacks capture locals of the test body, so leaving any of them set would let the next
    // test reach destroyed objects.
    void TearDown() override {
        ui::Strings(nullptr);
        SetCoreRewardedAds({});
        SetCoreRewardedAdState({});
    }
    // Shorthand for one certain winner per table: Open(5, 2) pays 60 for the free spin and 30 for
    // the ad spin.
    UIWheelOfFortuneController* Open(int first, int second, float settle = 0.5f) {
        return Open(OnlyWins(first), OnlyWins(second), settle);
    }
    UIWheelOfFortuneController* Open(const WofSettingsSO& first, const WofSettingsSO& second, float settle = 0.5f) {
        auto props = std::make_shared<UIFortuneWheelProperties>();
        props->firstSpin = first;
        props->secondSpin = second;
        // Both callbacks add to the fixture's members, so a test that opens the wheel twice sees
        // the totals of both openings.
        props->OnReward = [this](ProfileEntity* e) { rewards.push_back(e->rewardSource().value); };
        props->onClose = [this] { ++closed; };
        // The cast gives null when no panel came up or it has another controller. Callers assert
        // on the result before they use it.
        auto* w = dynamic_cast<UIWheelOfFortuneController*>(ui->ShowPanel("WheelOfFortunePopup", props));
        // The popup has already run for the settle time when the caller gets it, 30 frames by
        // default. Tests that count time from the opening must include them.
        Run(settle);
        return w;
    }
    static std::string Slot(int i) { return "Frame/Wheel/Disc/Items/Slot" + std::to_string(i); }
    static engine::Transform* Find(IUIScreenController* c, const std::string& path) {
        return c->screenObject()->transform()->Find(path);
    }
    /// A world angle about z in (-180, 180].
    static float Turn(engine::Transform* t) {
        float z = t->eulerAngles().z;
        // A small turn backwards is read as 350 degrees and comes out as -10, so a test can
        // compare its size with fabs.
        return z > 180.f ? z - 360.f : z;
    }
    /// Frames with the reward road running after each, as the game's profile systems do.
    void Run(float seconds) {
        // The frame count is cut down to a whole number: 0.25 s gives 15 frames, and anything
        // under a sixtieth of a second gives none.
        for (int k = 0; k < static_cast<int>(seconds * 60.f); ++k) {
            if (road) {
                // The road takes the step as a callback and does its own work around it. The loop
                // then continues past the reward system, which is null in the fixture that uses
                // the road.
                road->Frame([this] { bed.Step(); });
                continue;
            }
            bed.Step();
            // Rewards run after the UI step. A payment therefore shows in the profile at the end
            // of this frame, and the popup's first step that can react to it is in the next one.
            reward->Execute();
            reward->Cleanup();
        }
    }
    bool Active(IUIScreenController* c, const std::string& path) {
        engine::Transform* t = c->screenObject()->transform()->Find(path);
        // A path that leads to nothing counts as not active, and so does an object that is on
        // under a parent that is off.
        return t && t->gameObject()->activeInHierarchy();
    }

    Contexts* contexts = nullptr;
    ProfileEntity* current = nullptr;
    // Run executes it by hand on every frame without a road. It is created after the contexts are
    // replaced in SetUp and keeps working on that set.
    std::unique_ptr<RewardSystem> reward;
    /// The whole road (flights to the counters) in the tests that ask for it.
    std::unique_ptr<GoodsRoad> road;
    UITestBed bed;
    // Set by BuildGameUI in SetUp and not owned here.
    UIFrame* ui = nullptr;
    l10n::Localization strings;
    // The reward source of each payout, in the order they arrive.
    std::vector<std::string> rewards;
    int closed = 0;
};

// Follows one opening through both spins: free wait, free spin, ad wait, ad spin, closed. The
// balance goes 0, 60, 90, and the steps in between check the bulbs, the texts and the buttons
// while the wheel turns.
TEST_F(WheelOfFortunePopupTest, PressedSpinsLandOnTheDrawnSlotsAndPayThem) {
    int ads = 0;
    // The stub reports a watched ad before it returns, so the popup is already in its ad spin when
    // the click on the ad button comes back.
    SetCoreRewardedAds([&ads](const std::string& placement, std::function<void(bool)> done) {
        EXPECT_EQ(placement, "rewardedWof");
        ++ads;
        done(true);
    });
    UIWheelOfFortuneController* w = Open(5, 2);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->state(), State::FreeWait);
    EXPECT_TRUE(Active(w, "Frame/SpinButton"));
    EXPECT_FALSE(Active(w, "Frame/CloseButton")) << "the free spin cannot be declined";
    EXPECT_FALSE(Active(w, "Frame/AdSpinButton"));

    const std::vector<bool> idle = w->bulbs();
    ASSERT_EQ(idle.size(), 16u);
    // Fifteen neighbouring pairs are compared. With 16 bulbs in strict alternation the last and
    // the first differ as well, so the pattern closes around the rim without a seam.
    for (int i = 0; i + 1 < 16; ++i) EXPECT_NE(idle[i], idle[i + 1]) << "waiting, every other bulb is lit, " << i;
    ClickOn(bed, w, "Frame/SpinButton");
    EXPECT_EQ(w->state(), State::FreeSpining);
    // The slot is known from the press on, long before the wheel stops. CurrentIndex is compared
    // with the same 5 later, which ties the landing to the draw.
    EXPECT_EQ(w->drawn(), 5);
    // The spin button eases out rather than vanishing.
    auto* spinGroup = Find(w, "Frame/SpinButton")->gameObject()->GetComponent<engine::CanvasGroup>();
    ASSERT_NE(spinGroup, nullptr);
    EXPECT_TRUE(Active(w, "Frame/SpinButton"));
    EXPECT_GT(spinGroup->alpha(), 0.f);
    // An alpha strictly between 0 and 1 right after the click shows that the fade has begun and is
    // not yet over.
    EXPECT_LT(spinGroup->alpha(), 1.f);
    // The handler is called directly, not through the fading button, so it is the controller's own
    // state that has to turn the second press away.
    w->UI_Roll();  // a second press while it turns
    EXPECT_EQ(w->state(), State::FreeSpining);
    Run(0.25f);
    EXPECT_FALSE(Active(w, "Frame/SpinButton")) << "gone once faded";
    // The prizes' texts fade away and turn to the hub while the reel races, then come back upright.
    auto* text = Find(w, Slot(3) + "/Prize/Goods");
    auto* prizeOf3 = Find(w, Slot(3) + "/Prize");
    // The starting values are the ones that would fail the checks below: if the text never hid,
    // hidden would stay 0, the alpha 1 and the turn 0.
    float hidden = 0.f, alphaWhenHidden = 1.f, turnWhenHidden = 0.f;
    int lit = 0, rollingFrames = 0;
    // Two seconds, one frame at a time, so that the moment of full hiding is not stepped over.
    for (int f = 0; f < 120; ++f) {
        Run(1.f / 60.f);
        // The alpha is read just when the hidden share rises to a new peak. The last reading
        // therefore belongs to the frame in which the peak was reached.
        if (w->slotTextHidden() > hidden) {
            hidden = w->slotTextHidden();
            alphaWhenHidden = text->gameObject()->GetComponent<engine::CanvasGroup>()->alpha();
        }
        // Once the peak has reached 1 it stays there, so the largest turn is gathered from that
        // frame to the end of the loop.
        if (hidden == 1.f) turnWhenHidden = std::max(turnWhenHidden, std::fabs(Turn(prizeOf3)));
        // The first 41 frames are left out of the bulb count, which leaves 79 frames for the
        // average.
        if (f > 40) {
            const std::vector<bool> on = w->bulbs();
            lit += static_cast<int>(std::count(on.begin(), on.end(), true));
            ++rollingFrames;
        }
    }
    EXPECT_FLOAT_EQ(hidden, 1.f);
    EXPECT_FLOAT_EQ(alphaWhenHidden, 0.f);
    EXPECT_GT(turnWhenHidden, 1.f) << "turned towards the hub";
    EXPECT_FLOAT_EQ(w->slotTextHidden(), 0.f) << "back before the reel slows";
    EXPECT_FLOAT_EQ(text->gameObject()->GetComponent<engine::CanvasGroup>()->alpha(), 1.f);
    EXPECT_NEAR(Turn(prizeOf3), 0.f, 0.01f) << "upright again";
    // The limit is 79 * 8 = 632 lit bulbs. The idle pattern, with every other bulb on, would reach
    // exactly that and fail, while one in four gives about 79 * 4 = 316.
    EXPECT_LT(lit, rollingFrames * 16 / 2) << "while rolling a light runs round: one bulb in four";
    // The angle is a running total and is not folded back at a full turn, so a value above 360
    // means more than one turn.
    EXPECT_GT(w->reelAngle(), 360.f) << "turning";
    auto prize = [this, w](int slot) { return Find(w, Slot(slot) + "/Prize/Goods")->gameObject()->GetComponent<TextEffect>(); };
    ASSERT_NE(prize(5), nullptr);
    int frames = 0;
    // One and a half frames' time is cut down to one frame by Run, so rounding cannot turn the
    // step into zero frames. The wait gives up after 420 frames, and the assertion below then
    // fails.
    for (; frames < 7 * 60 && !prize(5)->Animations(); ++frames) Run(1.5f / 60.f);
    ASSERT_NE(prize(5)->Animations(), nullptr) << "the won goods leap out when the wheel stops";
    EXPECT_EQ(w->CurrentIndex(), 5);
    EXPECT_EQ(current->coins().amount, 0) << "before the prize is paid";
    // There is one animation entry for each character of the prize text, so the letters can move
    // separately.
    EXPECT_EQ(static_cast<int>(prize(5)->Animations()->size()), prize(5)->CharacterCount());
    EXPECT_GT(prize(5)->Animations()->back().scale.x, 1.f) << "the letters come in large";
    Run(0.3f);
    const std::vector<bool> winning = w->bulbs();
    // Counting the bulbs equal to the first one accepts all lit as well as all dark, since the
    // sample may fall in either half of a blink.
    EXPECT_EQ(std::count(winning.begin(), winning.end(), winning[0]), 16) << "the bulbs blink together for the win";
    for (int i : {0, 1, 2, 3, 4, 6, 7}) EXPECT_EQ(prize(i)->Animations(), nullptr) << "slot " << i << " stays still";
    // Uses up what the wait above left of seven seconds: after 300 frames of waiting, 7 - 300 / 60
    // = 2 more seconds run.
    Run(7.f - static_cast<float>(frames) / 60.f);
    EXPECT_EQ(w->CurrentIndex(), 5);
    EXPECT_EQ(current->coins().amount, 60);
    EXPECT_EQ(rewards, std::vector<std::string>{"wheel_of_fortune"});
    EXPECT_EQ(w->state(), State::AdWait);
    EXPECT_TRUE(Active(w, "Frame/AdSpinButton"));
    EXPECT_TRUE(Active(w, "Frame/CloseButton"));
    Run(0.25f);
    EXPECT_FALSE(Active(w, "Frame/SpinButton"));
    auto* adSpin = w->screenObject()->transform()->Find("Frame/AdSpinButton")->gameObject()->GetComponent<engine::CanvasGroup>();
    ASSERT_NE(adSpin, nullptr) << "the ad spin eases in";
    Run(0.3f);
    EXPECT_FLOAT_EQ(adSpin->alpha(), 1.f);

    ClickOn(bed, w, "Frame/AdSpinButton");
    EXPECT_EQ(ads, 1);
    EXPECT_EQ(w->state(), State::AdSpining);
    Run(9.f);
    EXPECT_EQ(w->CurrentIndex(), 2);
    // The second table pays slot 2, 10 * (2 + 1) = 30 coins, on top of the 60 from the free spin.
    EXPECT_EQ(current->coins().amount, 60 + 30);
    EXPECT_EQ(rewards.size(), 2u);
    Run(1.f);
    EXPECT_FALSE(ui->IsPanelOpen("WheelOfFortunePopup", true)) << "both spins done";
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(std::count(bed.events.begin(), bed.events.end(), "panel WheelOfFortunePopup-"), 1)
        << "the frame hears the wheel go";
}

// An ad that is not watched to its end costs the player nothing: the offer stays up, can be
// declined with the close button, and the next opening is a new one with its own free spin.
TEST_F(WheelOfFortunePopupTest, AFailedAdLeavesTheAdSpinOfferedAndClosingEndsTheOpening) {
    bool completes = false;
    // The stub answers at once with false, so the click below has already been through the whole
    // failed ad when it returns.
    SetCoreRewardedAds([&completes](const std::string&, std::function<void(bool)> done) { done(completes); });
    UIWheelOfFortuneController* w = Open(0, 7);
    ASSERT_NE(w, nullptr);
    ClickOn(bed, w, "Frame/SpinButton");
    Run(9.f);
    ASSERT_EQ(w->state(), State::AdWait);
    ClickOn(bed, w, "Frame/AdSpinButton");
    EXPECT_EQ(w->state(), State::AdWait);
    EXPECT_TRUE(Active(w, "Frame/AdSpinButton"));
    // Seven seconds give a wrongly started spin time to show. Slot 7 would pay 80 and bring the
    // balance to 90 instead of 10.
    Run(7.f);
    EXPECT_EQ(current->coins().amount, 10) << "no spin without the ad";

    ClickOn(bed, w, "Frame/CloseButton");
    Run(1.f);
    EXPECT_FALSE(ui->IsPanelOpen("WheelOfFortunePopup", true));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(rewards.size(), 1u);

    // The second opening is checked on its own controller pointer, and it must not carry over the
    // ad wait in which the first one ended.
    w = Open(3, 7);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->state(), State::FreeWait) << "every opening starts with a free spin";
    EXPECT_TRUE(Active(w, "Frame/SpinButton"));
}

// Three things must hold together for the ad button to take a press: an ad is ready, the placement
// is offered and no pause is running. The loop breaks one of them at a time, then the last part
// lets all three hold.
TEST_F(WheelOfFortunePopupTest, TheAdSpinTakesAPressOnlyWhileAnAdIsLoadedAndItsPlacementOnOffer) {
    CoreRewardedAdState ad;
    ad.ready = false;
    // The state is captured by reference and handed out anew on each question, so changing the
    // local variable is enough for the popup to see it.
    SetCoreRewardedAdState([&ad](const std::string& placement) {
        EXPECT_EQ(placement, "rewardedWof");
        return ad;
    });
    int asked = 0;
    SetCoreRewardedAds([&asked](const std::string&, std::function<void(bool)> done) {
        ++asked;
        done(true);
    });
    UIWheelOfFortuneController* w = Open(0, 7);
    ASSERT_NE(w, nullptr);
    ClickOn(bed, w, "Frame/SpinButton");
    Run(9.f);
    ASSERT_EQ(w->state(), State::AdWait);
    auto* button = w->screenObject()->transform()->Find("Frame/AdSpinButton")->gameObject()->GetComponent<engine::Button>();
    struct Case {
        bool ready, offered;
        int pausedSeconds;
        const char* why;
    };
    // In each row exactly one condition fails, so a button that ignored that condition would be
    // caught by its own row.
    for (const Case c : {Case{false, true, 0, "no ad loaded"}, Case{true, false, 0, "the placement is not on offer"},
                         Case{true, true, 60, "the placement pauses"}}) {
        ad.ready = c.ready;
        ad.offered = c.offered;
        // With 0 seconds the pause ends at the present moment and blocks nothing. With 60 it lies
        // ahead for the whole case.
        ad.pausedUntil = DateTime::Now().AddSeconds(c.pausedSeconds);
        // Six frames let the popup ask for the ad state again and update its button before it is
        // pressed.
        Run(0.1f);
        EXPECT_FALSE(button->interactable()) << c.why;
        ClickOn(bed, w, "Frame/AdSpinButton");
        EXPECT_EQ(asked, 0) << c.why;
        EXPECT_EQ(w->state(), State::AdWait) << c.why;
    }
    // Starting from the default state and setting only ready clears the 60 second pause that the
    // last row left behind.
    ad = CoreRewardedAdState{};
    ad.ready = true;
    Run(0.1f);
    EXPECT_TRUE(button->interactable()) << "an ad has loaded";
    ClickOn(bed, w, "Frame/AdSpinButton");
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(w->state(), State::AdSpining);
}

// Drives WheelAfterBuildingSystem by hand: nothing opens without a building, two buildings at once
// open the wheel, and its closing leaves a single follow-up action.
TEST_F(WheelOfFortunePopupTest, ABuiltBuildingOpensTheWheelOnceForItsFrame) {
    class FrameService : public IUIService {
    public:
        explicit FrameService(UIFrame* frame) : _frame(frame) {}
        // The fixture's frame is handed out here while the service's own ShowPanel does nothing,
        // so the wheel can appear only if the system goes through the frame.
        IUIFrame* ui() override { return _frame; }
        bool HasFrame() override { return true; }
        IUIPanel* ShowPanel(const std::string&, std::any) override { return nullptr; }
        IUIPanel* HidePanel(const std::string&) override { return nullptr; }
        void ShowScreen(const std::string&) override {}
        void ShowAndroidToastMessage(const std::string&) override {}
        void GotoRateApp() override {}
        UIFrame* _frame;
    } service(ui);
    contexts->manage().ReplaceUIService(&service);
    WheelAfterBuildingSystem opener(*contexts);
    opener.Activate();
    // A run with no animated building in the profile must leave the wheel closed.
    opener.Execute();
    EXPECT_FALSE(ui->IsPanelOpen("WheelOfFortunePopup", true));
    // Two entities carry the flag in the same frame, which makes the count at the end meaningful:
    // two openings could leave two actions.
    for (int k = 0; k < 2; ++k) contexts->profile().CreateEntity()->isBuildingAnimation(true);
    opener.Execute();
    Run(0.5f);
    auto* w = engine::GameObject::FindObjectOfType<UIWheelOfFortuneController>();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->IsVisible());
    EXPECT_EQ(w->state(), State::FreeWait);
    EXPECT_EQ(w->currentItems()._items.size(), 8u) << "the shipped free table";

    // Its closing hands the queue the after-bonus action, once.
    auto skips = [&] {
        int n = 0;
        for (ManageEntity* e : contexts->manage().GetEntities())
            n += e->hasUITriggerAction() && e->uITriggerAction().value == UITriggerActionComponent::Type::AfterMiniGameSkip;
        return n;
    };
    ui->HidePanel("WheelOfFortunePopup");
    bed.Run(0.6f);
    EXPECT_EQ(skips(), 1);
    // The service is a local of this test, so the shared context has to let go of it before it
    // goes out of scope.
    contexts->manage().ReplaceUIService(nullptr);
}

// Measures the wheel's rest pose in a plain opening, then opens it with the fly-in and compares.
// The second half follows the tutorial finger, which comes at once the first time and after a
// delay later on.
TEST_F(WheelOfFortunePopupTest, TheFlyInLandsAtTheRestPoseAndOnlyThenTakesTheSpin) {
    auto reel = [](UIWheelOfFortuneController* w) {
        return static_cast<engine::RectTransform*>(w->screenObject()->transform()->Find("Frame/Wheel"));
    };
    // Shown without the fly-in first, for the rest pose.
    UIWheelOfFortuneController* w = Open(3, 1);
    ASSERT_NE(w, nullptr);
    // Copied out as a value, because the panel is hidden before the fly-in is compared with it.
    const engine::Vector2 rest = reel(w)->anchoredPosition();
    EXPECT_FALSE(w->flying());
    EXPECT_TRUE(ui->IsPanelOpen("TopPanel", true)) << "the goods counters show with the wheel";
    ui->HidePanel("WheelOfFortunePopup");
    Run(0.6f);
    EXPECT_FALSE(ui->IsPanelOpen("TopPanel", true)) << "and go as they were";

    // The properties are built here because Open neither asks for the fly-in nor returns before
    // its settle time has run. The callbacks and the second table keep their defaults.
    auto props = std::make_shared<UIFortuneWheelProperties>();
    props->firstSpin = OnlyWins(3);
    props->PlayAppearAnim = true;
    w = dynamic_cast<UIWheelOfFortuneController*>(ui->ShowPanel("WheelOfFortunePopup", props));
    ASSERT_NE(w, nullptr);
    // Fifteen frames in, the wheel must still be on its way: small, above its place and without
    // its title.
    Run(0.25f);
    ASSERT_TRUE(w->flying());
    EXPECT_LT(reel(w)->localScale().x, 0.8f);
    EXPECT_GT(reel(w)->anchoredPosition().y, rest.y + 100.f) << "hops up";
    EXPECT_FALSE(Active(w, "Frame/TitleBand")) << "the title comes at half time";
    EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, ScreensDir() + "wheel_of_fortune_fly_in.png"));
    ClickOn(bed, w, "Frame/SpinButton");
    EXPECT_EQ(w->state(), State::FreeWait) << "not spun in the air";

    // Together with the 0.25 s above this makes at least 1.15 s, by which time the flight must be
    // over and every value back at rest.
    Run(0.9f);
    EXPECT_FALSE(w->flying());
    EXPECT_FLOAT_EQ(reel(w)->localScale().x, 1.f);
    EXPECT_FLOAT_EQ(reel(w)->anchoredPosition().y, rest.y);
    auto* group = reel(w)->gameObject()->GetComponent<engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_FLOAT_EQ(group->alpha(), 1.f);
    // With the flag off, the wheel fades with its parent panel again, so a later closing takes it
    // along.
    EXPECT_FALSE(group->ignoreParentGroups());
    EXPECT_TRUE(Active(w, "Frame/TitleBand"));
    EXPECT_TRUE(w->hintShown()) << "the first time the tutorial finger points at the spin button at once";
    auto* tutorial = dynamic_cast<UITutorialPanelController*>(ui->GetPanel("TutorialPanel"));
    ASSERT_NE(tutorial, nullptr);
    Run(1.f);
    ASSERT_NE(tutorial->activePointer(), nullptr);
    engine::Vector3 fingerAt = tutorial->activePointer()->transform()->position();
    engine::Vector3 buttonAt = Find(w, "Frame/SpinButton")->position();
    // Both are world positions. Only x and y are compared, since the finger's depth may differ
    // from the button's.
    EXPECT_NEAR(fingerAt.x, buttonAt.x, 1.f) << "over the spin button";
    EXPECT_NEAR(fingerAt.y, buttonAt.y, 1.f);

    EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, ScreensDir() + "wheel_of_fortune_landed.png"));
    // Taken before the spin, so that the difference below counts only the clicks that the spin
    // makes.
    const int clicks = w->clicks();
    // A tap on the finger presses the button under it.
    ClickOn(bed, tutorial, "Finger");
    EXPECT_EQ(w->state(), State::FreeSpining);
    EXPECT_FALSE(w->hintShown());
    Run(1.5f);
    EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, ScreensDir() + "wheel_of_fortune_spinning.png"));
    Run(7.5f);
    EXPECT_EQ(w->CurrentIndex(), 3);
    EXPECT_GT(w->clicks() - clicks, 16) << "the pins click past the pointer, at least two turns of 8";
    EXPECT_NEAR(w->flapperAngle(), 0.f, 0.5f) << "at rest on the slot's centre no pin pushes";

    // Once the finger was taken, a later opening brings it back only after a while.
    SetCoreRewardedAds([](const std::string&, std::function<void(bool)> done) { done(false); });
    ui->HidePanel("WheelOfFortunePopup");
    Run(1.f);
    w = Open(3, 1);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->hintShown());
    // Open has already run 0.5 s, so this check falls at about 4.5 s and the next at about 5.5 s.
    // The five second delay lies between the two.
    Run(4.f);
    EXPECT_FALSE(w->hintShown());
    Run(1.f);
    EXPECT_TRUE(w->hintShown()) << "five seconds after the wheel is ready";
    ClickOn(bed, w, "Frame/SpinButton");
    EXPECT_FALSE(w->hintShown()) << "the button itself takes the finger away";
}

// Follows the prints through a change of tables: none during the free spin, one on the slot that
// was paid, and in the end only the slots for which the ad table has no prize.
TEST_F(WheelOfFortunePopupTest, ASlotWithoutItsPrizeShowsTheRaisedPrintOfItsIcon) {
    SetCoreRewardedAds([](const std::string&, std::function<void(bool)> done) { done(false); });
    // The ad table fills six slots: the last two stay without a prize.
    WofSettingsSO six;
    // Amounts in hundreds set the two tables apart: slot 2 holds 30 in the free table and 300 in
    // this one. The loop further down uses this to see which table a slot is showing.
    for (int i = 0; i < 6; ++i) six._items.emplace_back(i == 1 ? 1 : 0, WithGoodsItem(K::CoinsComponent, 100 * (i + 1)));
    UIWheelOfFortuneController* w = Open(OnlyWins(4), six, 1.f / 60.f);
    ASSERT_NE(w, nullptr);
    auto icon = [this, w](int i) { return Find(w, Slot(i) + "/Prize/Icon")->gameObject(); };
    // The print must stand in for the icon exactly, with the same parent, place and sprite but the
    // emboss material, while the icon itself is switched off.
    auto expectPrint = [&](int i) {
        engine::GameObject* print = w->embossCopy(i);
        ASSERT_NE(print, nullptr) << i;
        EXPECT_FALSE(icon(i)->activeSelf()) << i;
        EXPECT_TRUE(print->activeInHierarchy()) << i;
        EXPECT_EQ(print->transform()->parent(), icon(i)->transform()->parent()) << i;
        EXPECT_EQ(print->transform()->localPosition(), icon(i)->transform()->localPosition()) << i;
        auto* image = print->GetComponent<engine::Image>();
        ASSERT_TRUE(image->material()) << i;
        EXPECT_EQ(image->material()->effect(), engine::Material::Effect::Emboss) << i;
        EXPECT_EQ(image->sprite(), icon(i)->GetComponent<engine::Image>()->sprite()) << i;
    };
    Run(0.5f);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(w->embossCopy(i), nullptr) << "the free spin's prizes are in at once, slot " << i;
        EXPECT_TRUE(icon(i)->activeSelf()) << i;
    }
    ClickOn(bed, w, "Frame/SpinButton");
    int paidAt = -1;
    for (int f = 0; f < 12 * 60 && w->state() != State::AdWait; ++f) {
        Run(1.f / 60.f);
        if (paidAt < 0 && current->coins().amount > 0) paidAt = f;
        // Looked at one frame after the payment. Run pays after the UI step, so the popup first
        // gets to act on it in the following frame.
        if (paidAt >= 0 && paidAt + 1 == f) {
            expectPrint(4);
            for (int i : {0, 1, 2, 3, 5, 6, 7}) EXPECT_EQ(w->embossCopy(i), nullptr) << "only the paid slot goes dark, not " << i;
        }
    }
    ASSERT_EQ(w->state(), State::AdWait);
    ASSERT_GE(paidAt, 0);
    EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, ScreensDir() + "wheel_of_fortune_prints.png"));
    // The ad table comes in slot by slot, from the one after the pointer around the wheel.
    std::vector<int> order;
    for (int f = 0; f < 120; ++f) {
        Run(1.f / 60.f);
        for (int i = 0; i < 8; ++i) {
            auto* slot = Find(w, Slot(i))->gameObject()->GetComponent<Wof_Slot_Behaviour>();
            // A slot is noted the first time it shows its ad prize. The amount keeps a slot that
            // still holds its free prize from counting, and the item test passes over slots
            // without one.
            if (slot->item() && slot->item()->Amount() == 100 * (i + 1) && slot->shown() &&
                std::find(order.begin(), order.end(), i) == order.end())
                order.push_back(i);
        }
    }
    // The walk begins at 4 + 1 = 5, finds nothing for 6 and 7, wraps round to 0 and ends at the
    // pointer's own slot 4.
    EXPECT_EQ(order, (std::vector<int>{5, 0, 1, 2, 3, 4})) << "from slot 5, after the pointer's slot 4";
    for (int i = 0; i < 6; ++i) EXPECT_EQ(w->embossCopy(i), nullptr) << "its prize in, slot " << i << " drops the print";
    for (int i : {6, 7}) {
        EXPECT_FALSE(icon(i)->activeSelf()) << "no entry for slot " << i;
        EXPECT_FLOAT_EQ(Find(w, Slot(i))->gameObject()->GetComponent<engine::CanvasGroup>()->alpha(), 0.f) << i;
    }
}

/// The wheel with the whole goods road: the prize flies to the top panel's counter.
class WheelGoodsFlightTest : public WheelOfFortunePopupTest {
protected:
    void SetUp() override {
        WheelOfFortunePopupTest::SetUp();
        // The plain reward system goes before the road is built, so that one path alone pays the
        // prize and the balance can be checked for exactly 60.
        reward.reset();
        road = std::make_unique<GoodsRoad>(*contexts);
    }
    engine::Text* CoinsCounter() {
        IUIPanelController* top = ui->GetPanel("TopPanel");
        // The counter is reached through the top panel and comes back null when the panel or its
        // node is not there, which the test asserts against before sampling.
        engine::Transform* t = top ? top->screenObject()->transform()->Find("Band/Coins") : nullptr;
        return t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
    }
};

// The balance and the counter move apart here: the profile has the coins as soon as the prize is
// paid, while the counter climbs as the pieces arrive. The popup must hold back its next step
// until then.
TEST_F(WheelGoodsFlightTest, ThePrizeFliesFromItsSlotAndTheNextSpinWaitsForItToLand) {
    SetCoreRewardedAds([](const std::string&, std::function<void(bool)> done) { done(true); });
    UIWheelOfFortuneController* w = Open(5, 2);
    ASSERT_NE(w, nullptr);
    ASSERT_NE(CoinsCounter(), nullptr);
    ClickOn(bed, w, "Frame/SpinButton");
    FlightLog log;
    // The flags start at opposite values: the first needs one frame that proves it, the second is
    // broken by a single frame against it.
    bool paidWhileFlying = false, waitedForLanding = true;
    int paidAt = -1;
    for (int f = 0; f < 14 * 60 && w->state() != State::AdWait; ++f) {
        Run(1.f / 60.f);
        log.Sample(CoinsCounter(), ui->transform());
        const int pieces = FlyingPieces(ui->transform());
        if (current->coins().amount == 60 && paidAt < 0) paidAt = f;
        if (pieces > 0 && paidAt >= 0) paidWhileFlying = true;
        // The state changes inside Run and the loop condition is tested only afterwards, so the
        // frame that first reaches the ad wait is still examined here.
        if (pieces > 0 && w->state() == State::AdWait) waitedForLanding = false;
    }
    ASSERT_EQ(w->state(), State::AdWait);
    EXPECT_TRUE(paidWhileFlying) << "the profile is paid at once, the counter follows the pieces";
    EXPECT_TRUE(waitedForLanding) << "the ad spin is offered only once the goods have landed";
    EXPECT_EQ(FlyingPieces(ui->transform()), 0);
    log.ExpectCountedUp(0, 60);
    EXPECT_EQ(current->coins().amount, 60) << "paid once";
    EXPECT_EQ(rewards, std::vector<std::string>{"wheel_of_fortune"});

    ClickOn(bed, w, "Frame/AdSpinButton");
    ASSERT_EQ(w->state(), State::AdSpining);
    FlightLog second;
    // The wheel closes itself after the second prize, so the popup going away is what ends the
    // sampling. The 14 seconds are only a stop for a wheel that never closes.
    for (int f = 0; f < 14 * 60 && ui->IsPanelOpen("WheelOfFortunePopup", true); ++f) {
        Run(1.f / 60.f);
        second.Sample(CoinsCounter(), ui->transform());
    }
    // The second count must start where the first ended and add the 30 coins of slot 2.
    second.ExpectCountedUp(60, 90);
    EXPECT_EQ(current->coins().amount, 90);
    Run(1.f);
    EXPECT_EQ(closed, 1) << "the wheel goes once the second prize has landed";
}

// Separates two reasons for a dead ad button: an ad on its way puts a lock over it that lifts by
// itself, while the absence of an ad service just switches it off.
TEST_F(WheelOfFortunePopupTest, TheAdSpinWaitsUnderItsLockWhileAnAdLoadsAndIsOffWithoutAds) {
    CoreRewardedAdState ad;
    ad.ready = false;
    SetCoreRewardedAdState([&ad](const std::string&) { return ad; });
    int asked = 0;
    SetCoreRewardedAds([&asked](const std::string&, std::function<void(bool)> done) {
        ++asked;
        done(true);
    });
    UIWheelOfFortuneController* w = Open(0, 7);
    ASSERT_NE(w, nullptr);
    ClickOn(bed, w, "Frame/SpinButton");
    Run(9.f);
    ASSERT_EQ(w->state(), State::AdWait);
    engine::Transform* button = w->screenObject()->transform()->Find("Frame/AdSpinButton");
    auto lock = [button] { return button->gameObject()->GetComponentInChildren<LockAndWaitWidget>(true); };
    ASSERT_NE(lock(), nullptr) << "an ad still loading: the button waits under its lock";
    EXPECT_TRUE(w->adSpinWaiting());
    EXPECT_FALSE(button->gameObject()->GetComponent<engine::Button>()->interactable());
    // The press goes to the locked button and must not reach the ad callback, so asked stays 0.
    ClickOn(bed, w, "Frame/AdSpinButton");
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, ScreensDir() + "wheel_of_fortune_ad_loading.png"));

    ad.ready = true;
    Run(0.5f);
    EXPECT_EQ(lock(), nullptr) << "the lock lifts itself once the ad is in";
    EXPECT_TRUE(button->gameObject()->GetComponent<engine::Button>()->interactable());
    ClickOn(bed, w, "Frame/AdSpinButton");
    EXPECT_EQ(asked, 1);
    // Ten seconds take in the ad spin, its payment and the closing, so that the next opening
    // starts from a closed popup.
    Run(10.f);
    ASSERT_FALSE(ui->IsPanelOpen("WheelOfFortunePopup", true));

    // Without an ad service the ad spin is only off: nothing is coming to wait for.
    SetCoreRewardedAds({});
    w = Open(0, 7);
    ASSERT_NE(w, nullptr);
    ClickOn(bed, w, "Frame/SpinButton");
    Run(9.f);
    ASSERT_EQ(w->state(), State::AdWait);
    button = w->screenObject()->transform()->Find("Frame/AdSpinButton");
    EXPECT_EQ(lock(), nullptr);
    EXPECT_FALSE(button->gameObject()->GetComponent<engine::Button>()->interactable());
}

// Takes pictures of the wheel waiting for its free spin and then offering the ad spin, and checks
// the raised look of the slot plates on the way.
TEST_F(WheelOfFortunePopupTest, Screenshot) {
    UIWheelOfFortuneController* w = Open(4, 1);
    ASSERT_NE(w, nullptr);
    Run(0.5f);
    for (int i = 0; i < 8; ++i) {
        auto* plate = Find(w, Slot(i))->gameObject()->GetComponent<engine::Image>();
        ASSERT_TRUE(plate->material()) << i;
        EXPECT_EQ(plate->material()->effect(), engine::Material::Effect::Emboss) << "slot " << i << " stands out as a raised plate";
    }
    EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, ScreensDir() + "wheel_of_fortune.png"));
    // An ad service is needed for the second picture, since without one the ad button would be
    // shown switched off. The stub is not meant to be asked: the ad button is not pressed here.
    SetCoreRewardedAds([](const std::string&, std::function<void(bool)> done) { done(false); });
    ClickOn(bed, w, "Frame/SpinButton");
    Run(9.f);
    ASSERT_EQ(w->state(), State::AdWait);
    EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, ScreensDir() + "wheel_of_fortune_ad_spin.png"));
}

}  // namespace
}  // namespace qb::testing
