// The piggy's windows on the UI test bed with the shipped store: the win's diamonds flying into
// the piggy, the tutorial before the first fill, the buy popup broken through the store's
// confirm dialog, and the full window whose diamonds bounce off. Buttons are pressed through
// the pointer.
#include "monetization/piggy/piggy_windows.h"

#include <set>

#include "platform/engine/audio.h"

#include "core_game/popups/popup_kit.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEventSystems.h"
#include "model/manage/ManageMatcher.h"
#include "model/profile/ProfileEventSystems.h"
#include "model/profile/profile_flags.h"
#include "monetization/offers/offer_systems.h"
#include "monetization/piggy/piggy_systems.h"
#include "monetization/store/store_windows.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/engine/ui/event_system.h"
#include "tests/monetization/ads_fixture.h"
#include "tests/monetization/store/store_fixture.h"
#include "tests/support/layout_check.h"
#include "tests/support/output_dir.h"

namespace qb {
namespace {

/// Stands in for the map's dialogue window: answers each dialogue request once asked to.
struct DialogueStandIn : IAnyStartDialogueIntentListener {
    // The ids are kept in order of arrival, repeats included, so a test can prove that a dialogue
    // was asked for exactly once.
    std::vector<std::string> asked;
    std::vector<std::function<void()>> callbacks;
    // The id is recorded even when the request carries no callback, so asked may be longer than
    // callbacks.
    void OnAnyStartDialogueIntent(ManageEntity* e, const DialogueID& id) override {
        asked.push_back(id.ToString());
        if (e->hasCallback()) callbacks.push_back(e->callback().callback);
    }
    // Runs the waiting callbacks synchronously. They are moved out first, so a callback that
    // raises another dialogue adds to an emptied list instead of the one being walked; the clear
    // gives the moved-from vector a known state.
    void Finish() {
        auto all = std::move(callbacks);
        callbacks.clear();
        for (auto& c : all) c();
    }
};

// Joins the UI bed, where the windows live, to a store run, where the entity systems live. Neither
// advances the other, so a test steps both through Frames. A win is played by AfterWin, and its
// results are read from fills, continued and the piggy entity.
class PiggyWindowsTest : public testing::StoreFixture {
protected:
    void SetUp() override {
        testing::StoreFixture::SetUp();
        run = std::make_unique<testing::StoreRun>(file, BoughtSystem::ShowRewards{}, true, true);
        MoneyboxSettings(nullptr);
        RegisterStoreWindows(ScreenFactoryRegistry::Default());
        RegisterPiggyWindows(ScreenFactoryRegistry::Default());
        InstallStoreConfirmPresenter();
        frame = testing::BuildGameUI(bed);
        ASSERT_NE(frame, nullptr);
        engine::GameObject* events = engine::GameObject::Create("EventSystem");
        events->AddComponent<engine::EventSystem>();
        events->AddComponent<engine::StandaloneInputModule>();
        auto en = engine::AssetStore::Current().LoadText("i18n/en.json");
        ASSERT_NE(en, nullptr);
        testing::UseEnglish(strings, en->text());
        uiService = std::make_unique<testing::BedUIService>(frame);
        Contexts& c = *run->contexts;
        // The context takes a bare pointer; uiService is declared before run and so outlives it.
        c.manage().ReplaceUIService(uiService.get());
        // The level is raised before the systems initialise, so that the piggy's offer is already
        // open to this profile when they first look.
        run->current->AddPermLevel(15);
        auto offers = OfferSettingsSO::LoadDefault();
        piggySystems.Add(std::make_unique<TemporaryOfferSystem>(c, offers));
        piggySystems.Add(std::make_unique<MoneyboxProgressiveSystem>(c, MoneyboxSettings()));
        piggySystems.Add(std::make_unique<MoneyboxSystem>(c, offers, MoneyboxSettings()));
        piggySystems.Add(std::make_unique<ProfileEventSystems>(c));
        piggySystems.Add(std::make_unique<ManageEventSystems>(c));
        piggySystems.Initialize();
        // run holds a bare pointer to piggySystems, which is declared after it and would be
        // destroyed first. TearDown therefore resets run by hand while the feature still exists.
        run->before.push_back(&piggySystems);
        dialogueListener = c.manage().CreateEntity();
        dialogueListener->AddAnyStartDialogueIntentListener(&dialogue);
        run->Frame();
        // Looked up only after the systems have had a frame; the tests then use this one entity
        // throughout.
        piggy = c.profile().GetEntityWithOffer(OfferID("offers.piggy"));
        ASSERT_NE(piggy, nullptr);
    }
    // The systems are torn down while the contexts they refer to still exist, then run goes, and
    // the base fixture, which supplied its file, goes last.
    void TearDown() override {
        piggySystems.TearDown();
        ui::Strings(nullptr);
        MoneyboxSettings(nullptr);
        run.reset();
        testing::StoreFixture::TearDown();
    }
    // One frame is a UI step, then a systems frame, then the collection of fill intents. Intents
    // raised by either half are thus seen in the same frame and counted once, because they are
    // destroyed right after being recorded.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            bed.Step(1);
            // Voices are sampled once per frame, between the UI step and the systems frame. heard
            // is a set, so it tells that a sound played, not how many times.
            for (const auto& voice : engine::AudioSystem::Current().ActiveVoices()) heard.insert(voice.clip);
            run->Frame();
            // The one-frame intents go at the end of their frame.
            for (ManageEntity* e : run->contexts->manage().GetGroup(ManageMatcher::PiggyFillIntent()).GetEntities()) fills.push_back(e->piggyFillIntent().value);
            // Destroying an entity takes it out of the group, so the loop walks a copy of the
            // list.
            std::vector<ManageEntity*> old(run->contexts->manage().GetGroup(ManageMatcher::PiggyFillIntent()).GetEntities().begin(),
                                           run->contexts->manage().GetGroup(ManageMatcher::PiggyFillIntent()).GetEntities().end());
            for (ManageEntity* e : old) e->Destroy();
        }
    }
    // After the press only the systems get a frame. Sounds and fill intents are not collected
    // here, and windows need a following Frames call to play their transitions.
    void ClickOn(IUIScreenController* w, const std::string& path) {
        testing::ClickOn(bed, w, path);
        run->Frame();
    }
    std::string TextOf(IUIScreenController* w, const std::string& path) {
        engine::Text* t = popup_kit::FindText(w->screenObject(), path);
        return t ? t->text() : "<none>";
    }
    // An empty string means that no window is open.
    std::string Window() { return frame->CurrentWindow().value_or(""); }
    IUIScreenController* Current() { return frame->windowLayerComponent()->CurrentWindow(); }
    /// The after-win step as the trigger queue calls it.
    bool AfterWin() {
        // The step is a local that is gone once HandleAction returns. The continuation captures
        // only the fixture, so it can still be called many frames later, when the last window
        // closes.
        ShowPiggyBankInCore step(run->contexts, MoneyboxSettings());
        return step.HandleAction(nullptr, [this] { ++continued; });
    }

    testing::UITestBed bed;
    UIFrame* frame = nullptr;
    l10n::Localization strings;
    std::unique_ptr<testing::BedUIService> uiService;
    std::unique_ptr<testing::StoreRun> run;
    Feature piggySystems;
    DialogueStandIn dialogue;
    ManageEntity* dialogueListener = nullptr;
    ProfileEntity* piggy = nullptr;
    // One entry per fill intent, holding the amount asked for, not the amount the piggy accepted.
    std::vector<int> fills;
    /// Every sound that played in the frames run so far.
    std::set<std::string> heard;
    // A counter rather than a flag, so that a queue continued twice would show.
    int continued = 0;
};

// The expected counts fit ten singles plus the root of the rest, rounded up: for 100, the root of
// 90 is 9.49, so 10 + 10 = 20 diamonds worth 5 each.
TEST(PiggyFlightPlanTest, ABurstIsTenSinglesThenTheRootOfTheRest) {
    struct Case {
        int add, count, per;
        float pause;
    };
    // The pauses fit 0.3 * per / add, not 0.3 / count: for 125 that is 0.3 * 6 / 125 = 0.0144,
    // where 0.3 / 21 would give 0.01429 and miss the tolerance. Zero diamonds must give a zero
    // pause rather than a division by zero.
    for (const Case& c : {Case{100, 20, 5, 0.015f}, Case{1, 1, 1, 0.3f}, Case{10, 10, 1, 0.03f}, Case{125, 21, 6, 0.0144f},
                          Case{0, 0, 1, 0.f}}) {
        const DiamondFlightPlan plan = PlanDiamondFlight(c.add);
        EXPECT_EQ(plan.count, c.count) << c.add;
        EXPECT_EQ(plan.per, c.per) << c.add;
        EXPECT_NEAR(plan.pause, c.pause, 1e-6f) << c.add;
    }
}

TEST_F(PiggyWindowsTest, AWinFillsThePiggyAndAFullOneIsBrokenInTheBuyPopupThroughTheStore) {
    // With the flag already set the window asks for no dialogue and the diamonds fly at once.
    ProfileFlags::SetOnce(run->contexts->profile(), ProfileFlags::TutorialPiggy());
    // Leaves room for 30 of the 100 diamonds won, so that one flight shows both landing and
    // bouncing.
    piggy->AddPiggy(970);
    ASSERT_TRUE(AfterWin());
    Frames(3);
    ASSERT_EQ(Window(), UIPiggyWindowController::kId);
    auto* fill = dynamic_cast<UIPiggyWindowController*>(Current());
    ASSERT_NE(fill, nullptr);
    Piggy* widget = engine::GameObject::FindObjectOfType<Piggy>();
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->Max(), 1000);
    EXPECT_EQ(widget->floor(), 150);
    EXPECT_EQ(TextOf(fill, "Frame/Slide/Piggy/Bar/Label"), "970 / 1000");
    // Long enough for the first diamonds to be in the air, short enough for the screenshot to
    // catch the flight.
    Frames(40);
    EXPECT_GT(fill->diamondsFlown(), 0);
    EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, testing::ScreensDir() + "piggy_fill.png"));
    // The piggy steps aside for the tooltip, its bar still inside the popup's frame.
    bool tipShown = false;
    // Runs all 400 frames even after the tooltip has been checked, because the expectations below
    // need the flight over and the next window open.
    for (int i = 0; i < 400; ++i) {
        Frames(1);
        engine::Transform* tip = fill->screenObject()->transform()->Find("Frame/Slide/Tooltip");
        auto* group = tip ? tip->gameObject()->GetComponent<engine::CanvasGroup>() : nullptr;
        // The box is measured once, when the tooltip has faded in fully and the piggy has moved
        // aside for it.
        if (tipShown || !group || group->alpha() < 0.99f) continue;
        tipShown = true;
        // Layout is brought up to date before the rectangles are read; otherwise the boxes could
        // be those of an earlier layout.
        engine::Canvas::ForceUpdateCanvases();
        auto* frameRect = dynamic_cast<engine::RectTransform*>(fill->screenObject()->transform()->Find("Frame"));
        auto* barRect = dynamic_cast<engine::RectTransform*>(fill->screenObject()->transform()->Find("Frame/Slide/Piggy/Bar"));
        ASSERT_TRUE(frameRect && barRect);
        const testing::ScreenBox frameBox = testing::BoxOnScreen(*frameRect), bar = testing::BoxOnScreen(*barRect);
        EXPECT_TRUE(bar.Inside(frameBox)) << "the bar " << bar << " slides out of the frame " << frameBox;
        EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, testing::ScreensDir() + "piggy_fill_tooltip.png"));
    }
    EXPECT_TRUE(tipShown);

    // 20 diamonds flew; those that came after the piggy was full bounced off.
    EXPECT_EQ(fill->diamondsFlown(), 20);
    // Each diamond carries 5, so the first 6 take the piggy from 970 to 1000 and the other 14 of
    // the 20 bounce.
    EXPECT_EQ(fill->bounced(), 14);
    EXPECT_TRUE(widget->IsFull());
    // The diamonds whoosh and clink, the full piggy buzzes them off, the "+30" chimes.
    for (const char* sound : {"piggy_fly", "piggy_land", "piggy_denied", "reward_text"}) EXPECT_EQ(heard.count(sound), 1u) << sound;
    EXPECT_EQ(fill->tooltipAmount(), 30);
    EXPECT_EQ(TextOf(fill, "Frame/Slide/Tooltip"), "+30 diamonds");
    // The intent carries all 100 although only 30 fit; the limit is applied when the piggy is
    // filled, which is why the amount below is 1000 and not 1070.
    ASSERT_EQ(fills, std::vector<int>{100});  // the whole win, cut by the piggy's rules
    EXPECT_EQ(piggy->piggy().amount, 1000);
    EXPECT_TRUE(piggy->isActive());

    // The buy popup follows, and the queue waits for it.
    ASSERT_EQ(Window(), UIPiggyBuyPopupController::kId);
    EXPECT_EQ(continued, 0);
    IUIScreenController* buy = Current();
    ASSERT_TRUE(buy->IsVisible());
    EXPECT_EQ(TextOf(buy, "Frame/BuyButton/Label"), "$2.99");
    EXPECT_EQ(TextOf(buy, "Frame/DiamondsReward/Amount"), "1000");
    EXPECT_EQ(TextOf(buy, "Frame/TimeLeft"), "Ends in 48:00:00");
    EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, testing::ScreensDir() + "piggy_buy.png"));

    ClickOn(buy, "Frame/BuyButton");
    Frames(30);
    ASSERT_EQ(Window(), UIStoreConfirmWindow::kId);
    // Current() is now the confirm dialog, whose button has the same path as the popup's.
    ClickOn(Current(), "Frame/BuyButton");
    Frames(120);
    EXPECT_EQ(run->diamonds(), 1000);  // exactly the piggy's diamonds
    EXPECT_EQ(piggy->boughtCount().value, 1);
    // The purchase moves the offer on to its next product, which is why the next piggy holds 2000.
    EXPECT_EQ(piggy->product().id, ProductID("piggy_2"));
    EXPECT_FALSE(piggy->isActive());
    EXPECT_FALSE(piggy->hasPiggy());
    EXPECT_EQ(Window(), "");
    // The queue goes on once, and only after the popup has closed.
    EXPECT_EQ(continued, 1);
    EXPECT_EQ(run->history(), 1);

    // The next win starts an empty piggy at the next level.
    ASSERT_TRUE(AfterWin());
    Frames(3);
    ASSERT_EQ(Window(), UIPiggyWindowController::kId);
    EXPECT_EQ(engine::GameObject::FindObjectOfType<Piggy>()->Max(), 2000);
    EXPECT_EQ(dynamic_cast<UIPiggyWindowController*>(Current())->needTutorial(), false);
}

// Here neither the tutorial flag nor any savings are set, so the window has to hold its diamonds
// back until the dialogue's callback arrives.
TEST_F(PiggyWindowsTest, TheFirstFillWaitsForTheTutorialDialogueAndATapStopsTheBouncing) {
    ASSERT_TRUE(AfterWin());
    Frames(40);
    auto* fill = dynamic_cast<UIPiggyWindowController*>(Current());
    ASSERT_NE(fill, nullptr);
    EXPECT_TRUE(fill->needTutorial());
    ASSERT_EQ(dialogue.asked, std::vector<std::string>{"tutorial-piggy"});
    EXPECT_EQ(fill->diamondsFlown(), 0);  // nothing flies during the dialogue
    ClickOn(fill, "TapArea");
    EXPECT_FALSE(fill->isSpeedUp);        // taps before the fill change nothing
    // The callback sets the tutorial flag directly, so it is checked without running a frame in
    // between.
    dialogue.Finish();
    EXPECT_TRUE(ProfileFlags::IsSet(run->contexts->profile(), ProfileFlags::TutorialPiggy()));
    Frames(30);
    EXPECT_GT(fill->diamondsFlown(), 0);
    ClickOn(fill, "TapArea");
    EXPECT_TRUE(fill->isSpeedUp);
    // Enough frames for the sped-up flight to end and the window to close without another press.
    Frames(400);
    EXPECT_EQ(fills, std::vector<int>{100});
    EXPECT_EQ(piggy->piggy().amount, 100);
    EXPECT_EQ(Window(), "");  // not full: no buy popup, the queue goes on
    EXPECT_EQ(continued, 1);

    // The next window starts at once.
    ASSERT_TRUE(AfterWin());
    Frames(30);
    EXPECT_FALSE(dynamic_cast<UIPiggyWindowController*>(Current())->needTutorial());
    // The count is still one, so the second window did not ask for the dialogue again.
    EXPECT_EQ(dialogue.asked.size(), 1u);
}

// Starts from a piggy that is full before the win, so AfterWin opens the full window in place of
// the filling one.
TEST_F(PiggyWindowsTest, AFullPiggyThrowsTheDiamondsOffAndIsBrokenFromItsWindow) {
    piggy->AddPiggy(1000);
    // The offer goes on sale through the systems, so they need frames before isActive can be true.
    Frames(2);
    ASSERT_TRUE(piggy->isActive());
    ASSERT_TRUE(AfterWin());
    Frames(3);
    ASSERT_EQ(Window(), UIPiggyFullWindowController::kId);
    auto* full = dynamic_cast<UIPiggyFullWindowController*>(Current());
    Frames(400);
    EXPECT_EQ(full->diamondsFlown(), 20);
    // All 20 bounce, as there is no room for even the first, and no fill intent is raised.
    EXPECT_EQ(full->bounced(), 20);
    EXPECT_EQ(piggy->piggy().amount, 1000);
    EXPECT_TRUE(fills.empty());
    EXPECT_EQ(TextOf(full, "Frame/GuidePanel/BuyButton/Label"), "Break it");
    EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, testing::ScreensDir() + "piggy_full.png"));

    ClickOn(full, "Frame/GuidePanel/BuyButton");
    Frames(40);
    ASSERT_EQ(Window(), UIPiggyBuyPopupController::kId);
    // The full window has handed over to the buy popup, and the queue must keep waiting through
    // that change.
    EXPECT_EQ(continued, 0);
    // Cancelled in the store: nothing paid, the popup stays.
    ClickOn(Current(), "Frame/BuyButton");
    Frames(30);
    ASSERT_EQ(Window(), UIStoreConfirmWindow::kId);
    ClickOn(Current(), "Frame/CancelButton");
    Frames(30);
    EXPECT_EQ(Window(), UIPiggyBuyPopupController::kId);
    EXPECT_EQ(run->diamonds(), 0);
    ClickOn(Current(), "Frame/CloseButton");
    Frames(30);
    EXPECT_EQ(Window(), "");
    EXPECT_EQ(continued, 1);
    // Closing the popup unpaid costs the player nothing: the savings stay.
    EXPECT_EQ(piggy->piggy().amount, 1000);  // still for sale
}

// Opens the popup directly, without AfterWin, so the only thing that can close it is the end of
// the offer.
TEST_F(PiggyWindowsTest, TheBuyPopupClosesWhenThePiggysTimeRunsOut) {
    piggy->AddPiggy(1000);
    Frames(2);
    auto props = std::make_shared<UIOfferFirstDealProperties>();
    // The popup finds its piggy by this offer id, so it must be the id of the entity filled above.
    props->offerId = OfferID("offers.piggy");
    ASSERT_NE(frame->OpenWindow(UIPiggyBuyPopupController::kId, props), nullptr);
    Frames(30);
    EXPECT_EQ(Window(), UIPiggyBuyPopupController::kId);
    // Two days is the whole 48:00:00 that the popup shows for a fresh offer; the frames after it
    // let the systems end the sale and the window close.
    clock.AdvanceWall(TimeSpan::FromDays(2));
    Frames(40);
    EXPECT_EQ(Window(), "");
    // The unsold savings go with the offer, and none of them reach the balance.
    EXPECT_FALSE(piggy->hasPiggy());
    EXPECT_EQ(run->diamonds(), 0);
}

TEST_F(PiggyWindowsTest, ThePiggyEntryFollowsTheSavingsAndOpensTheBuyPopupWhileOnSale) {
    engine::RectTransform* entry = MakePiggyEntry(frame->transform(), {0.5f, 0.5f}, {0.f, 0.f});
    // The text is looked up on each call, so every check reads what the entry shows at that
    // moment.
    auto label = [&] { return entry->Find("Label")->gameObject()->GetComponent<engine::Text>()->text(); };
    // Corners 0 and 2 lie diagonally opposite, so half their sum is the entry's centre, which is
    // then turned into screen pixels for a real pointer click.
    auto press = [&] {
        engine::Canvas::ForceUpdateCanvases();
        engine::Vector3 corners[4];
        entry->GetWorldCorners(corners);
        auto* canvas = entry->gameObject()->GetComponentInParent<engine::Canvas>();
        const engine::Vector2 at = engine::RectTransformUtility::WorldToScreenPoint(
            canvas ? canvas->eventCamera() : nullptr, (corners[0] + corners[2]) * 0.5f);
        bed.fx().Click(at.x, at.y);
        Frames(30);
    };
    Frames(2);
    EXPECT_EQ(label(), "Piggy bank not active");
    piggy->AddPiggy(350);
    Frames(2);
    EXPECT_EQ(label(), "350 / 1000");
    press();
    EXPECT_EQ(Window(), "") << "nothing on sale";
    // Sets the total instead of adding to the 350 already saved.
    SetPiggyAmount(run->contexts->profile(), 1000);
    Frames(3);
    EXPECT_EQ(label(), "1000 / 1000");
    press();
    EXPECT_EQ(Window(), UIPiggyBuyPopupController::kId);
}

// The level rule itself is not played here: a destroyed offer entity gives the step the same view
// as a player who has no piggy yet.
TEST_F(PiggyWindowsTest, BelowItsStartLevelThereIsNoPiggyAndTheQueueGoesOn) {
    piggy->Destroy();
    // False means that the step opened nothing, so the queue need not wait for a continuation.
    EXPECT_FALSE(AfterWin());
    EXPECT_EQ(Window(), "");
}

}  // namespace
}  // namespace qb
