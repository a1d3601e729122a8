// A hotbar button follows its autoshow record, counts down its end time and opens its popup;
// the bar stacks its shown buttons, reads at every screen size and keeps clear of the finger.
#include "ui/widgets/hotbar_button.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/profile/ProfileEventSystems.h"
#include "model/root/Contexts.h"
#include "platform/engine/assets.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/event_system.h"
#include "tests/ui/ui_test_bed.h"
#include "ui/framework/small_screens.h"
#include "ui/framework/ui_builders.h"

namespace qb {
namespace {

class HotbarButtonTest : public ::testing::Test {
protected:
    HotbarButtonTest() {
        Contexts::sharedInstance(std::make_unique<Contexts>());
        auto en = engine::AssetStore::Current().LoadText("i18n/en.json");
        strings.LoadLocale("en", en->text());
        strings.SelectLocale("en");
        ui::Strings(&strings);
        ui.Add("OfferPopup");
        ui.Build();
        auto* es = engine::GameObject::Create("EventSystem");
        es->AddComponent<engine::EventSystem>();
        es->AddComponent<engine::StandaloneInputModule>();
        events = std::make_unique<ProfileEventSystems>(Contexts::sharedInstance());
        record = Contexts::sharedInstance().profile().CreateEntity();
        record->AddUIAutoshowID("offer.starter");
        record->AddUIAutoshowPopup("OfferPopup", nullptr);
        record->AddEndTime(DateTime::Now().AddHours(2).AddSeconds(30));
        engine::RectTransform* rect = ui::AnchoredRect("HotbarButton", ui.frame->transform(), {0.5f, 0.5f}, {0.f, 0.f}, {200.f, 120.f});
        engine::Button* button = ui::AddButton(rect, engine::Color::white(), "-", 40.f);
        rect->gameObject()->AddComponent<TimePanel>();
        hotbar = rect->gameObject()->AddComponent<HotbarButtonAutoshowBehaviour>("offer.starter");
        engine::Handle<HotbarButtonAutoshowBehaviour> h(hotbar);
        button->onClick().AddListener([h] {
            if (auto* b = h.get()) b->UI_Pressed();
        });
        ui.Step();
    }
    ~HotbarButtonTest() override {
        // The button lets go of its listener entity while the contexts still exist.
        engine::Object::DestroyImmediate(hotbar->gameObject());
        ui::Strings(nullptr);
        events.reset();  // its collectors watch groups of the contexts that go next
        Contexts::sharedInstance(std::make_unique<Contexts>());
    }
    std::string Caption() {
        auto* text = hotbar->gameObject()->GetComponentInChildren<engine::Text>(true);
        return text ? text->text() : "<no label>";
    }
    /// An offer's activity changes: the profile's event systems tell the listeners.
    void Toggle() {
        record->isActive(!record->isActive());
        events->Execute();
    }

    l10n::Localization strings;
    testing::UITestBed ui;
    std::unique_ptr<ProfileEventSystems> events;
    ProfileEntity* record = nullptr;
    HotbarButtonAutoshowBehaviour* hotbar = nullptr;
};

TEST_F(HotbarButtonTest, ShowsTheTimeLeftAndOpensThePopupWhenPressed) {
    EXPECT_TRUE(hotbar->gameObject()->activeSelf());
    EXPECT_EQ(Caption(), "2h 0m");
    ui.fx().Click(270.f, 480.f);
    ui.Run(0.5f);
    EXPECT_EQ(ui.frame->CurrentWindow(), std::optional<std::string>("OfferPopup"));
}

TEST_F(HotbarButtonTest, HidesWhileTheRecordHasNoPopup) {
    record->RemoveUIAutoshowPopup();
    Toggle();
    EXPECT_FALSE(hotbar->gameObject()->activeSelf());
    record->AddUIAutoshowPopup("OfferPopup", nullptr);
    Toggle();
    EXPECT_TRUE(hotbar->gameObject()->activeSelf());
    record->Destroy();
    // Any offer's activity change refreshes the button: its record is gone.
    Contexts::sharedInstance().profile().CreateEntity()->isActive(true);
    events->Execute();
    EXPECT_FALSE(hotbar->gameObject()->activeSelf());
}

}  // namespace
}  // namespace qb

namespace qb {
namespace {

using engine::Rect;
using Column = HotbarSlot::Column;

/// A hot bar on a bed of `width` x `height` pixels: its columns' holders at the canvas's top
/// corners, as the map and the panels hold them.
class HotbarBar {
public:
    HotbarBar(int width, int height) : bed(Screen(width, height)), w(static_cast<float>(width)), h(static_cast<float>(height)) {
        bed.Build();
        auto* es = engine::GameObject::Create("EventSystem");
        es->AddComponent<engine::EventSystem>();
        es->AddComponent<engine::StandaloneInputModule>();
        engine::Transform* canvas = bed.frame->transform();
        backdrop = ui::StretchRect("Backdrop", canvas);
        engine::Button* behind = ui::AddButton(backdrop, engine::Color(0.f, 0.f, 0.f, 0.f), "", 10.f);
        behind->onClick().AddListener([this] { ++presses["backdrop"]; });
        left = ui::AnchoredRect("Left", canvas, {0.f, 1.f}, {0.f, 0.f}, {0.f, 0.f});
        right = ui::AnchoredRect("Right", canvas, {1.f, 1.f}, {0.f, 0.f}, {0.f, 0.f});
    }
    static engine::EngineSettings Screen(int width, int height) {
        engine::EngineSettings s;
        s.headless = true;
        s.screenWidth = width;
        s.screenHeight = height;
        return s;
    }
    HotbarSlot* Add(const std::string& name, Column column, int order) {
        engine::RectTransform* root =
            ui::AnchoredRect(name, column == Column::Left ? left : right, {0.f, 1.f}, {0.f, 0.f}, kHotbarSlotSize);
        auto* slot = root->gameObject()->AddComponent<HotbarSlot>(column, order);
        HotbarButtonParts parts = BuildHotbarButton(root, HotbarArt{engine::Color::FromHex(0x2F7FD1), engine::Color::white(), {{"🏆", 100.f, {0.f, 0.f}}}});
        AddHotbarBadge(root)->text("3");
        AddHotbarPlate(root);
        AddHotbarPlateText(root, "Time", "1d 0h");
        parts.button->onClick().AddListener([this, name] { ++presses[name]; });
        return slot;
    }
    void Click(const HotbarSlot* slot) {
        const engine::Vector2 c = slot->ScreenRect().center();
        bed.fx().Click(c.x, c.y);
        bed.Step(2);
    }
    float Alpha(const HotbarSlot* slot) {
        auto* group = slot->GetComponent<engine::CanvasGroup>();
        return group ? group->alpha() : 1.f;
    }

    testing::UITestBed bed;
    float w, h;
    engine::RectTransform* backdrop = nullptr;
    engine::RectTransform* left = nullptr;
    engine::RectTransform* right = nullptr;
    std::map<std::string, int> presses;
};

std::string Size(const HotbarBar& bar) { return std::to_string(static_cast<int>(bar.w)) + "x" + std::to_string(static_cast<int>(bar.h)); }

// Portrait, its double and landscape: the shown buttons stack down their column under the goods
// bar in order, each whole on the screen, none on another, big enough to read; one that goes
// leaves its place to the next.
TEST(HotbarSlotTest, ShownButtonsStackDownTheirColumnAndCloseUpWhenOneGoes) {
    const struct {
        int w, h;
        float minDisc;  // pixels
    } sizes[] = {{540, 960, 70.f}, {1080, 1920, 140.f}, {960, 540, 64.f}};
    for (const auto& size : sizes) {
        HotbarBar bar(size.w, size.h);
        // Made out of order: the order decides, not the making.
        HotbarSlot* race = bar.Add("Race", Column::Left, 11);
        HotbarSlot* pass = bar.Add("Pass", Column::Left, 0);
        HotbarSlot* contest = bar.Add("Contest", Column::Left, 10);
        HotbarSlot* offer = bar.Add("Offer", Column::Right, 10);
        HotbarSlot* noAds = bar.Add("NoAds", Column::Right, 0);
        bar.bed.Step(2);
        const std::string at = Size(bar);
        const float scale = std::min(bar.w / 1080.f, bar.h / 1920.f);
        std::vector<HotbarSlot*> all{pass, contest, race, noAds, offer};
        for (std::size_t i = 0; i < all.size(); ++i) {
            const Rect r = all[i]->ScreenRect();
            EXPECT_TRUE(r.xMin() >= 0.f && r.xMax() <= bar.w && r.yMin() >= 0.f) << at << " " << all[i]->gameObject()->name();
            EXPECT_LE(r.yMax(), bar.h - 170.f * scale) << at << ": under the goods bar";
            EXPECT_GE(r.height * kHotbarDisc / kHotbarSlotSize.y, size.minDisc) << at << ": the disc reads";
            for (std::size_t j = i + 1; j < all.size(); ++j)
                EXPECT_FALSE(r.Overlaps(all[j]->ScreenRect())) << at << " " << all[i]->gameObject()->name() << " on "
                                                               << all[j]->gameObject()->name();
        }
        EXPECT_EQ(pass->Rank(), 0);
        EXPECT_EQ(contest->Rank(), 1);
        EXPECT_EQ(race->Rank(), 2);
        EXPECT_EQ(noAds->Rank(), 0);
        EXPECT_EQ(offer->Rank(), 1);
        EXPECT_LT(pass->ScreenRect().xMax(), bar.w * 0.5f) << at;
        EXPECT_GT(offer->ScreenRect().xMin(), bar.w * 0.5f) << at;
        const float gap = (HotbarSlot::kStep - kHotbarSlotSize.y) * scale * HotbarSlot::Growth(bar.w / scale, bar.h / scale);
        EXPECT_NEAR(pass->ScreenRect().yMin(), contest->ScreenRect().yMax() + gap, 0.5f) << at;

        const Rect contestAt = contest->ScreenRect();
        const Rect offerAt = offer->ScreenRect();
        contest->gameObject()->SetActive(false);
        noAds->gameObject()->SetActive(false);
        bar.bed.Step(2);
        EXPECT_EQ(race->Rank(), 1);
        EXPECT_EQ(race->ScreenRect(), contestAt) << at << ": the race closes up";
        EXPECT_EQ(offer->Rank(), 0);
        EXPECT_GT(offer->ScreenRect().yMin(), offerAt.yMin()) << at;

        // Pressed through the pointer where it stands.
        bar.Click(race);
        EXPECT_EQ(bar.presses["Race"], 1) << at;
        EXPECT_EQ(bar.presses["backdrop"], 0) << at;
    }
}

// A button under a rectangle the bar keeps clear of (the finger) fades out and lets the tap go
// to what is under it; the others stay; once the rectangle goes the button comes back.
TEST(HotbarSlotTest, AButtonUnderTheFingerStepsAsideUntilItHasGone) {
    HotbarBar bar(540, 960);
    HotbarSlot* pass = bar.Add("Pass", Column::Left, 0);
    HotbarSlot* offer = bar.Add("Offer", Column::Right, 0);
    bar.bed.Step(2);
    const int finger = 0;
    const Rect passAt = pass->ScreenRect();
    HotbarSlot::KeepClear(&finger, Rect(passAt.center().x, passAt.center().y, 90.f, 90.f));
    bar.bed.Run(0.5f);
    EXPECT_TRUE(pass->concealed());
    EXPECT_FLOAT_EQ(bar.Alpha(pass), 0.f);
    EXPECT_FALSE(offer->concealed());
    EXPECT_FLOAT_EQ(bar.Alpha(offer), 1.f);
    bar.Click(pass);
    EXPECT_EQ(bar.presses["Pass"], 0);
    EXPECT_EQ(bar.presses["backdrop"], 1) << "the tap goes to what the finger shows";
    bar.Click(offer);
    EXPECT_EQ(bar.presses["Offer"], 1);

    HotbarSlot::KeepClear(&finger, std::nullopt);
    bar.bed.Run(0.5f);
    EXPECT_FALSE(pass->concealed());
    EXPECT_FLOAT_EQ(bar.Alpha(pass), 1.f);
    bar.Click(pass);
    EXPECT_EQ(bar.presses["Pass"], 1);
    EXPECT_TRUE(HotbarSlot::ClearRects().empty());
}

TEST(HotbarSlotTest, AWideScreenGrowsTheBarUpToItsLimit) {
    const struct {
        float w, h, growth;
    } cases[] = {{1080.f, 1920.f, 1.f}, {1080.f, 2340.f, 1.f}, {1440.f, 1920.f, 1440.f / 1080.f}, {3413.f, 1920.f, HotbarSlot::kMaxGrowth},
                 {0.f, 0.f, 1.f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(HotbarSlot::Growth(c.w, c.h), c.growth) << c.w << "x" << c.h;
}

}  // namespace
}  // namespace qb
