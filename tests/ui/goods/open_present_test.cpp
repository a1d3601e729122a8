// The chest-opening panel: chests open and throw their rewards onto plates, a tap sends the
// goods from the plates to the counters, and the map's present comes once per scene.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "economy/goods/with_goods_item.h"
#include "economy/rewards/reward_systems.h"
#include "model/manage/ManageCleanupSystems.h"
#include "model/manage/ManageEventSystems.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/text.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/engine/skeleton/skeleton_animation.h"
#include "platform/skeleton/skeleton.h"
#include "tests/support/output_dir.h"
#include "tests/ui/goods/goods_road.h"
#include "tests/ui/ui_test_bed.h"
#include "platform/l10n/l10n.h"
#include "ui/framework/small_screens.h"
#include "ui/framework/ui_builders.h"
#include "ui/goods/open_present.h"
#include "ui/goods/reward_plate.h"
#include "ui/widgets/label_behaviour.h"
#include "ui/widgets/text_effect.h"

namespace qb {
namespace {

// The table fits 3 / chests held at a ceiling of 1.2: two chests would give 1.5 and stay at 1.2,
// three give exactly 1, four give 0.75 and six give 0.5.
TEST(OpenPresentTest, TheChestRowShrinksForThreeChestsAndMore) {
    const std::vector<std::pair<int, float>> cases{{1, 1.2f}, {2, 1.2f}, {3, 1.f}, {4, 0.75f}, {6, 0.5f}};
    for (auto [chests, scale] : cases) EXPECT_FLOAT_EQ(UIOpenPresentWindow::ChestRowScale(chests), scale) << chests;
}

// The same amount, 60, goes through both branches of the plate: a kind measured in time takes its
// text from the localised pattern, a plain kind shows the bare number.
TEST(RewardPlateTest, MinutesOfImmortalityShowAsALocalisedDuration) {
    testing::UITestBed bed;
    l10n::Localization strings;
    strings.LoadLocale("en", R"({"goods": {"UI_IMMORTALITY_TIME": "{0} min"}})");
    strings.SelectLocale("en");
    // The UI keeps a pointer to this local table, so the test has to set it back to null at its
    // end, before the table is destroyed.
    ui::Strings(&strings);
    engine::GameObject* go = engine::GameObject::Create("Plate");
    auto* rect = go->AddComponent<engine::RectTransform>();
    engine::RectTransform* label = ui::StretchRect("Amount", rect);
    // The label starts with a bare placeholder, so the texts checked below can only come from
    // SetGoodsItem.
    ui::AddLabel(label, "{0}", 40.f);
    auto* plate = go->AddComponent<RewardPlate>();
    plate->_icon = ui::AddLabel(ui::StretchRect("Icon", rect), "", 40.f);
    plate->_label = label->gameObject()->AddComponent<LabelBehaviour>();
    plate->SetGoodsItem(ecs::TypeOf<ImmortalityComponent>(), 60);
    EXPECT_EQ(plate->_label->textLabel->text(), "60 min");
    plate->SetGoodsItem(ecs::TypeOf<DiamondsComponent>(), 60);
    EXPECT_EQ(plate->_label->textLabel->text(), "60");
    EXPECT_EQ(plate->_icon->text(), "💎");
    // AnimateDrop returns the length of the flight in seconds. No counter has handed this plate a
    // drop, so the answer is 0 even though 0.4 is passed in.
    EXPECT_FLOAT_EQ(plate->AnimateDrop(0.4f), 0.f) << "nothing taken, nothing flies";
    ui::Strings(nullptr);
}

class OpenPresentWindowTest : public ::testing::Test {
protected:
    // The shared contexts are replaced first because every system below is built on them. The
    // screens are registered before Build, and the player exists, is current and owns 5 diamonds
    // before the reward system initialises; later sums rest on that 5.
    OpenPresentWindowTest() {
        Contexts::sharedInstance(std::make_unique<Contexts>());
        contexts = &Contexts::sharedInstance();
        rewards = std::make_unique<RewardSystem>(*contexts);
        rewardFx = std::make_unique<RewardFxSystem>(*contexts);
        events = std::make_unique<ManageEventSystems>(*contexts);
        cleanup = std::make_unique<ManageCleanupSystems>(*contexts);
        fxCleanup = std::make_unique<FxCleanupSystem>(*contexts);
        ui.Add("EffectsPanel");
        ui.Add("TopPanel");
        ui.Add("OpenPresent", nlohmann::json::object(), testing::Fade(0.2f), testing::Fade(0.2f));
        ui.Build();
        // The player's pointer reaches the UI through an event system.
        engine::GameObject* events = engine::GameObject::Create("EventSystem");
        events->AddComponent<engine::EventSystem>();
        events->AddComponent<engine::StandaloneInputModule>();
        player = contexts->profile().CreateEntity();
        player->isCurrent(true);
        player->AddDiamonds(5);
        rewards->Initialize();
        strings.LoadLocale("en", R"({"goods": {"CHEST_CAPTION": "Your reward!", "CHEST_TAP": "Tap to continue"}})");
        strings.SelectLocale("en");
        ui::Strings(&strings);
    }
    // A last step lets the UI finish what is pending while its texts are still reachable. The
    // strings pointer is cleared next, and the shared contexts are swapped for fresh ones at the
    // very end, so the next test starts without this one's entities.
    ~OpenPresentWindowTest() override {
        ui.Step();
        ui::Strings(nullptr);
        // The systems and the screens hold entities of these contexts: they go first.
        rewards.reset(), rewardFx.reset(), events.reset(), cleanup.reset(), fxCleanup.reset();
        ui.fx().Shutdown();
        Contexts::sharedInstance(std::make_unique<Contexts>());
    }
    // Plays one game frame. The systems execute before the UI steps and the cleanups come last, so
    // whatever a system raises in a frame is still there when the screens look at it. Moving a
    // cleanup ahead of the step would take that away.
    void Frame() {
        rewards->Execute();
        rewardFx->Execute();
        events->Execute();
        ui.Step();
        fxCleanup->Cleanup();
        rewards->Cleanup();
        cleanup->Cleanup();
    }
    // Turns seconds into frames at 60 a second, rounded to the nearest: 0.3 s makes 18 frames and
    // 0.35 s makes 21. Systems and cleanups run in each of them, not just the UI.
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.f + 0.5f); ++i) Frame();
    }
    // Builds goods items from kind and amount pairs and turns them into reward entities in the
    // profile context, the form AddPresent takes. The entities belong to that context, so the
    // returned pointers must not outlive it.
    std::vector<ProfileEntity*> Goods(std::vector<std::pair<WithGoodsItem::GoodsItemType, int>> list) {
        std::vector<std::shared_ptr<IWithGoodsItem>> goods;
        for (auto [kind, amount] : list) {
            auto g = std::make_shared<WithGoodsItem>();
            g->Type(WithGoodsItem::ClassOf(kind));
            g->Amount(amount);
            goods.push_back(g);
        }
        return IWithGoodsItemListExtensions::ToProfileEntityRewardList(contexts->profile(), goods, "test", true);
    }
    // Gives null when the panel is not there or is of another class. Callers dereference the
    // result directly, so it may be used only while the panel is known to exist.
    UIOpenPresentWindow* Window() {
        IUIPanelController* p = ui.frame->GetPanel("OpenPresent");
        return p ? dynamic_cast<UIOpenPresentWindow*>(p) : nullptr;
    }
    /// A press at the middle of the screen, through the pointer queue.
    void Tap() {
        // Layout is brought up to date first, otherwise the corners could be those of an earlier
        // frame. Corners 0 and 2 lie diagonally opposite, so half their sum is the centre: (0, 0)
        // and (540, 960) give (270, 480). Two frames then let the click be handled.
        engine::Canvas::ForceUpdateCanvases();
        engine::Vector3 c[4];
        static_cast<engine::RectTransform*>(Window()->transform())->GetWorldCorners(c);
        const engine::Vector2 at = engine::RectTransformUtility::WorldToScreenPoint(nullptr, (c[0] + c[2]) * 0.5f);
        ui.fx().Click(at.x, at.y);
        Frame();
        Frame();
    }
    // Reads the text the player sees, not the balance in the profile. The two differ on purpose
    // while rewards still lie on their plates.
    std::string Diamonds() {
        engine::Transform* t = ui.frame->GetPanel("TopPanel")->screenObject()->transform()->Find("Band/Diamonds");
        return t->gameObject()->GetComponent<engine::Text>()->text();
    }

    // Declared ahead of the UI bed so that it is destroyed after it, since members go in reverse
    // order of declaration.
    l10n::Localization strings;
    testing::UITestBed ui;
    Contexts* contexts = nullptr;
    ProfileEntity* player = nullptr;
    std::unique_ptr<RewardSystem> rewards;
    std::unique_ptr<RewardFxSystem> rewardFx;
    std::unique_ptr<ManageEventSystems> events;
    std::unique_ptr<ManageCleanupSystems> cleanup;
    std::unique_ptr<FxCleanupSystem> fxCleanup;
};

TEST_F(OpenPresentWindowTest, ChestsThrowTheirRewardsAndATapFliesThemToTheCounters) {
    ASSERT_NE(ui.frame->ShowPanel("TopPanel"), nullptr);
    // The top panel needs to be up before the chests, because its diamond counter is what gives
    // the matching plate a flight.
    Run(0.3f);
    auto props = std::make_shared<UIOpenPresentProperties>();
    int given = 0, closed = 0;
    props->OnRewardGiven = [&] { ++given; };
    props->OnClose([&] { ++closed; });
    // Two rewards in the first chest and none in the second: two plates are expected, while both
    // chests have to open.
    props->AddPresent(PresentType::Giftbox, Goods({{WithGoodsItem::GoodsItemType::DiamondsComponent, 100},
                                                   {WithGoodsItem::GoodsItemType::PowerupHintComponent, 1}}));
    props->AddPresent(PresentType::Chest_1, {});
    ASSERT_NE(ui.frame->ShowPanel("OpenPresent", props), nullptr);
    int opens = 0;
    // The subscription has to wait until ShowPanel has made the window, and it comes before the
    // first frame so that no opening is missed.
    Window()->_chestOpen.Subscribe([&opens] { ++opens; });
    Frame();
    // 5 owned plus 100 from the chest. Payment does not wait for the opening or the tap; those
    // only move what is shown.
    EXPECT_EQ(player->diamonds().amount, 105) << "the rewards are paid at once";
    ASSERT_EQ(Window()->Plates().size(), 2u);
    EXPECT_EQ(Window()->Plates()[0]->_label->textLabel->text(), "100");
    EXPECT_TRUE(Window()->Plates()[0]->hasDrop()) << "the counter handed its flight to the plate";
    // Each chest is its skeletal figure, standing on the first frame of its opening.
    auto clip = [this](std::size_t chest) {
        engine::SkeletonAnimation* figure = Window()->ChestFigure(chest);
        skeleton::TrackEntry* entry = figure ? figure->AnimationState().GetCurrent(0) : nullptr;
        return entry ? entry->animation().name : std::string("<none>");
    };
    for (std::size_t chest : {0u, 1u}) {
        ASSERT_NE(Window()->ChestFigure(chest), nullptr) << chest;
        EXPECT_EQ(clip(chest), "open") << chest;
        // The opening clip is already set but its time scale is practically zero, which holds the
        // figure on the first frame until its turn comes.
        EXPECT_LT(Window()->ChestFigure(chest)->timeScale, 0.001f) << "waits for its turn";
    }
    EXPECT_NE(Window()->transform()->Find("Presents/Chest0/Figure/lid_wood"), nullptr) << "drawn from its bones";

    Tap();
    EXPECT_EQ(given, 0) << "no tap before every chest has thrown";
    auto* caption = Window()->transform()->Find("Caption")->gameObject()->GetComponent<TextEffect>();
    ASSERT_NE(caption, nullptr);
    // Waits for the caption to become active, for at most 60 frames, so a caption that never shows
    // leads to failed checks and not to an endless loop.
    for (int i = 0; i < 60 && !caption->gameObject()->activeInHierarchy(); ++i) Frame();
    EXPECT_EQ(opens, 1);
    // Mid-opening: the first lid is on its way up, the second chest still waits.
    engine::Transform* lid = Window()->transform()->Find("Presents/Chest0/Figure/lid_wood");
    // The resting height is taken before time moves on, as the lift is measured against it.
    const float closedY = static_cast<engine::RectTransform*>(lid)->anchoredPosition().y;
    Run(0.35f);
    EXPECT_GT(static_cast<engine::RectTransform*>(lid)->anchoredPosition().y, closedY + 20.f) << "the lid lifts";
    EXPECT_TRUE(engine::SaveScreenshot(ui.fx().world(), 540, 960, testing::ScreensDir() + "goods_chest_opening.png"));
    EXPECT_EQ(Window()->finishedAnimations(), 0) << "nothing thrown before the chest's event";
    // One more frame is played before the letters' animation data is read; the pointer is asserted
    // because the next lines dereference it.
    Frame();
    ASSERT_NE(caption->Animations(), nullptr) << "the caption's letters start rising as the chests open";
    EXPECT_EQ(static_cast<int>(caption->Animations()->size()), caption->CharacterCount());
    EXPECT_LT(caption->Animations()->back().alpha, 255.f) << "the last letter is still on its way";
    // 90 frames cover the rest of the opening: all letters reach full alpha 255, both chests
    // finish and their figures change from the opening clip to the idle one.
    Run(1.5f);
    for (const TE_CharacterAnimation& letter : *caption->Animations()) EXPECT_FLOAT_EQ(letter.alpha, 255.f);
    EXPECT_EQ(Window()->finishedAnimations(), 2) << "the empty chest counts as thrown";
    // Trails are counted by reward, not by chest: both belong to the first chest, as the second
    // threw nothing.
    EXPECT_EQ(Window()->trails(), 2u) << "a trail followed each thrown reward";
    for (std::size_t chest : {0u, 1u}) EXPECT_EQ(clip(chest), "idle") << "opened, chest " << chest << " idles";
    // The profile already holds 105, yet the counter still shows 5 until the plate's goods have
    // flown to it.
    EXPECT_EQ(Diamonds(), "💎 5") << "the diamonds wait on their plate";
    EXPECT_TRUE(engine::SaveScreenshot(ui.fx().world(), 540, 960, testing::ScreensDir() + "/goods_chest_window.png"));
    Tap();
    // The second tap lands while the hand-over is already under way and must not start another;
    // the counter of calls stays at 1.
    Tap();
    EXPECT_EQ(given, 1) << "one tap, one hand-over";
    testing::FlightLog log;
    engine::Text* counter =
        ui.frame->GetPanel("TopPanel")->screenObject()->transform()->Find("Band/Diamonds")->gameObject()->GetComponent<engine::Text>();
    for (int f = 0; f < 180; ++f) {
        // Sampling comes before the frame, so the first sample still holds the starting text. 180
        // frames, three seconds, leave time for the flight and the counting.
        log.Sample(counter, ui.frame->transform());
        Frame();
    }
    log.ExpectCountedUp(5, 105);
    EXPECT_EQ(player->diamonds().amount, 105) << "paid once";
    EXPECT_EQ(Diamonds(), "💎 105");
    EXPECT_FALSE(ui.frame->IsPanelOpen("OpenPresent", true));
    EXPECT_EQ(closed, 1);
}

TEST_F(OpenPresentWindowTest, ACallersChestFliesInBeforeItShows) {
    engine::RectTransform* own = ui::AnchoredRect("CallerChest", ui.frame->transform(), {0.2f, 0.2f}, {0.f, 0.f}, {200.f, 200.f});
    ui::AddLabel(own, "🧰", 150.f);
    auto props = std::make_shared<UIOpenPresentProperties>();
    // This overload also takes the caller's own chest and makes a copy of it, which flies in place
    // of the original; the second present has no such copy and serves as the contrast.
    props->AddPresent(PresentType::Chest_2, own, Goods({{WithGoodsItem::GoodsItemType::DiamondsComponent, 10}}));
    props->AddPresent(PresentType::Giftbox, Goods({{WithGoodsItem::GoodsItemType::DiamondsComponent, 20}}));
    engine::Transform* copy = props->Presents[0].chestTransform.get();
    ASSERT_NE(copy, nullptr);
    // The copy lives under the effects panel and not under the caller's parent, so it can be in
    // flight before the chest window is opened.
    EXPECT_EQ(copy->parent()->gameObject()->name(), "EffectsPanel(Clone)");
    EXPECT_NE(engine::GameObject::Find("CallerChest(Clone)"), nullptr);
    ASSERT_NE(ui.frame->ShowPanel("OpenPresent", props), nullptr);
    Frame();
    engine::Transform* row = Window()->transform()->Find("Presents");
    auto alpha = [&](int chest) {
        // A chest without a canvas group has nothing to fade it and counts as fully visible, alpha
        // 1.
        auto* group = row->Find("Chest" + std::to_string(chest))->gameObject()->GetComponent<engine::CanvasGroup>();
        return group ? group->alpha() : 1.f;
    };
    EXPECT_FLOAT_EQ(alpha(0), 0.f) << "only the flying copy is seen";
    EXPECT_FLOAT_EQ(alpha(1), 1.f) << "a chest without a copy shows at once";
    // 48 frames are enough for the copy to land. The real chest appearing and the copy vanishing
    // are checked together, so the player never ends up with two chests or none.
    Run(0.8f);
    EXPECT_FLOAT_EQ(alpha(0), 1.f);
    EXPECT_EQ(engine::GameObject::Find("CallerChest(Clone)"), nullptr) << "the copy is gone once it landed";
}

TEST_F(OpenPresentWindowTest, TheMapPresentComesOncePerScene) {
    int nexts = 0;
    ShowPresentDialog step(contexts, "map_finish", [] {
        return std::vector<PresentGoods>{{"DiamondsComponent", 100}, {"NoSuchGoods", 1}, {"PowerupUndoComponent", 1}};
    });
    // The step finds the UI through the services; without them it waits.
    EXPECT_FALSE(step.HandleAction(nullptr, [&] { ++nexts; }));
    // A refused step must leave the granted flag unset, otherwise the scene would count its
    // present as given without showing one.
    EXPECT_FALSE(contexts->profile().isMetaScenePresentGranted());
    contexts->profile().isMetaScenePresentGranted(true);
    EXPECT_FALSE(step.HandleAction(nullptr, [&] { ++nexts; }));
    // A step that answers false has not taken the trigger, so it must not call its continuation
    // either.
    EXPECT_EQ(nexts, 0);
}

}  // namespace
}  // namespace qb
