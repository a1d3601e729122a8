// The hot bar in the whole game: once the welcome pack runs, its button stands on the map with
// the time left, uncovered, and the pointer opens the offer's window with it; bought there, the
// offer's end goes to the event analytics. With the contests running too the whole bar (the pass,
// the contest, the race, the offer) stands clear at every screen size, inside the safe area of a
// screen with a notch, and each button, pressed where it stands, opens its own screen.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "events/battlepass/battle_pass_screen.h"
#include "events/competition/competition.h"
#include "events/competition/competition_board.h"
#include "events/competition/short_competition_screens.h"
#include "model/profile/ProfileContext.h"
#include "model/root/Contexts.h"
#include "monetization/offers/offer_views.h"
#include "monetization/store/store_windows.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/emoji_atlas.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/graphic.h"
#include "platform/sdk/analytics_sdks.h"
#include "tests/game/game_run.h"
#include "platform/engine/headless/headless_backend.h"
#include "tests/support/manual_clock.h"
#include "tests/support/output_dir.h"
#include "ui/widgets/hotbar_button.h"

namespace qb::testing {
namespace {

constexpr const char* kMap = "Builder-Map_01";
// The welcome pack is the offer the game shows by itself: the bar's autoshow button carries it.
constexpr const char* kButton = "OfferHotbar/OffersAuto";

class OfferHotbarPlayTest : public GameRunTest {
protected:
    OfferHotbarPlayTest() : GameRunTest("qb_offer_hotbar") {}
    engine::Component* Canvas() {
        engine::GameObject* go = engine::GameObject::Find("Canvas");
        return go ? go->transform() : nullptr;
    }
    /// The object at `path` is the top-most raycast target under its centre.
    bool OnTop(const std::string& path) { return OnTopOfCanvas(path, true); }
    std::string TextAt(const std::string& path) {
        engine::Transform* t = Canvas() ? Canvas()->transform()->Find(path) : nullptr;
        auto* text = t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
        return text ? text->text() : std::string();
    }
};

TEST_F(OfferHotbarPlayTest, TheWelcomePackHasAButtonOnTheMapThatOpensIt) {
    for (int level = 1; level <= 10 && !(run->Scene() == kMap && run->Level() >= 3); ++level) {
        int gifts = 0;
        ASSERT_TRUE(run->PlaysLevelPressingGiftStart(level, gifts)) << "level " << level << ", scene '" << run->Scene() << "'";
        ASSERT_TRUE(run->WinLevel(true)) << "level " << level;
        ASSERT_TRUE(run->StepUntil([&] { return run->Scene() == kMap || CoreFieldLevel() == level + 1; }, 1500));
    }
    // The offer's own popup comes first (the player closes it); then the button stands free.
    ASSERT_TRUE(run->StepUntil([&] { return run->Scene() == kMap && run->Window().empty() && OnTop(kButton); }, 1500))
        << "scene '" << run->Scene() << "', window '" << run->Window() << "'";
    // A picture, never a word: the gift with the pack's diamonds on it, the time on its plate.
    EXPECT_EQ(TextAt(std::string(kButton) + "/Title"), "");
    auto* goods = Canvas()->transform()->Find(std::string(kButton) + "/Disc/Icon/Goods")->gameObject()->GetComponent<engine::Image>();
    EXPECT_TRUE(goods->enabled() && goods->sprite() == engine::EmojiAtlas::Instance().Get("💎"));
    const std::string left = TextAt(std::string(kButton) + "/Time");
    EXPECT_TRUE(left == "1d 0h" || left == "23h 59m") << left;  // a day's period, just begun
    EXPECT_TRUE(engine::SaveScreenshot(run->engine.world(), 540, 960, ScreensDir() + "/map_offer_hotbar.png"));

    run->declineOffers = false;
    ASSERT_TRUE(run->ClickUI(Canvas(), kButton));
    ASSERT_TRUE(run->StepUntil([&] { return run->Window() == UIOfferFirstDealController::kId; }, 120))
        << "window '" << run->Window() << "'";

    // Bought through the confirm dialog: the offer goes, and its end is reported as bought.
    sdk::AppAnalyticsSdk::ClearForTest();
    auto up = [&](auto* w) { return w && w->IsVisible() && !w->IsAnimated(); };
    UIOfferFirstDealController* offer = nullptr;
    ASSERT_TRUE(run->StepUntil([&] { return up(offer = engine::GameObject::FindObjectOfType<UIOfferFirstDealController>()); }, 120));
    ASSERT_TRUE(run->ClickUI(offer, "Frame/BuyButton"));
    UIStoreConfirmWindow* confirm = nullptr;
    ASSERT_TRUE(run->StepUntil([&] { return up(confirm = engine::GameObject::FindObjectOfType<UIStoreConfirmWindow>()); }, 120))
        << "window '" << run->Window() << "'";
    ASSERT_TRUE(run->ClickUI(confirm, "Frame/BuyButton"));
    auto ended = [] {
        for (const auto& e : sdk::AppAnalyticsSdk::events()) {
            if (e.name != "offer_action") continue;
            std::map<std::string, std::string> f;
            for (const auto& p : e.parameters)
                if (const auto* text = std::get_if<std::string>(&p.value)) f[p.name] = *text;
            if (f["action"] == "finished" && f["id"] == "offer_starter") return f["type"] + "/" + f["reason"];
        }
        return std::string();
    };
    ASSERT_TRUE(run->StepUntil([&] { return !ended().empty(); }, 300)) << "window '" << run->Window() << "'";
    EXPECT_EQ(ended(), "temporary/bought");
    run->engine.Step(60);
    EXPECT_FALSE(Canvas()->transform()->Find(kButton)->gameObject()->activeSelf()) << "a once-only offer goes for good";
}

/// How much of a hot bar button the player sees: its own fade and its panel's.
float Seen(const HotbarSlot& slot) {
    if (!slot.gameObject()->activeInHierarchy() || !slot.Shown()) return 0.f;
    float alpha = 1.f;
    for (const engine::Transform* t = slot.transform(); t; t = t->parent())
        if (auto* group = t->gameObject()->GetComponent<engine::CanvasGroup>()) alpha *= group->alpha();
    return alpha;
}

TEST_F(OfferHotbarPlayTest, TheWholeBarStandsClearAtEverySizeAndEachButtonOpensItsScreen) {
    run.reset();
    ManualClock wall;
    // A Tuesday in the pass's season: both contests run too.
    wall.SetLocalNow(DateTime(2026, 12, 22, 10, 0, 0, DateTimeKind::Local));
    ScopedClock useWall(wall);
    run.emplace(dataDir);
    ProfileContext& profile = Contexts::sharedInstance().profile();
    auto everything = [&] {
        return run->Scene() == kMap && run->Level() >= 3 && Competition::ShortCompetitionEntity(profile) &&
               Competition::LongCompetitionEntity(profile);
    };
    for (int level = 1; level <= 10 && !everything(); ++level) {
        int gifts = 0;
        ASSERT_TRUE(run->PlaysLevelPressingGiftStart(level, gifts, 1500)) << "level " << level << ", scene '" << run->Scene() << "'";
        ASSERT_TRUE(run->WinLevel(true)) << "level " << level;
        ASSERT_TRUE(run->StepUntil([&] { return run->Scene() == kMap || CoreFieldLevel() == level + 1; }, 1500));
    }
    // Once whatever the map brings up by itself has come and gone.
    int quiet = 0;
    ASSERT_TRUE(run->StepUntil([&] {
        const bool calm = everything() && run->Window().empty() && !GameRun::RewardScreenUp() && OnTop(kButton) && run->MapPlayOnTop();
        return (quiet = calm ? quiet + 1 : 0) >= 90;
    }, 3000)) << "scene '" << run->Scene() << "', window '" << run->Window() << "'";

    auto* backend = dynamic_cast<engine::HeadlessBackend*>(&run->engine.engine().backend());
    ASSERT_NE(backend, nullptr);
    // The whole screen, and screens with a notch: one at the top of a portrait screen, one at
    // each side of a landscape one (the safe area in pixels, origin bottom-left).
    const struct {
        int w, h;
        engine::Rect safe;
        const char* name;
    } sizes[] = {{540, 960, {0.f, 0.f, 540.f, 960.f}, ""},
                 {1080, 1920, {0.f, 0.f, 1080.f, 1920.f}, ""},
                 {960, 540, {0.f, 0.f, 960.f, 540.f}, ""},
                 {540, 960, {0.f, 0.f, 540.f, 900.f}, "_notch"},
                 {960, 540, {48.f, 0.f, 864.f, 540.f}, "_notch"}};
    for (const auto& size : sizes) {
        const auto w = static_cast<float>(size.w);
        const engine::Rect safe = size.safe;
        const std::string at = std::to_string(size.w) + "x" + std::to_string(size.h) + size.name;
        backend->screen(engine::ScreenInfo{size.w, size.h, 160.f, safe});
        run->engine.Step(30);
        engine::Canvas::ForceUpdateCanvases();
        const float scale = std::min(w / 1080.f, static_cast<float>(size.h) / 1920.f);
        std::vector<const HotbarSlot*> shown;
        std::set<std::string> names;
        for (const HotbarSlot* slot : HotbarSlot::All())
            if (Seen(*slot) > 0.99f) {
                shown.push_back(slot);
                names.insert(slot->gameObject()->name());
            }
        for (const char* name : {"BattlePassButton", "Weekly", "Race", "OffersAuto"}) EXPECT_EQ(names.count(name), 1u) << at << " " << name;
        // The bottom panel's plank, wherever it stands.
        engine::Transform* plank = Canvas()->transform()->Find("BottomPanel");
        if (!plank)
            if (engine::GameObject* found = engine::GameObject::Find("BottomPanel")) plank = found->transform();
        engine::Rect bottom{0.f, 0.f, 0.f, 0.f};
        if (auto* rect = dynamic_cast<engine::RectTransform*>(plank)) {
            engine::Vector3 corners[4];
            rect->GetWorldCorners(corners);
            bottom = {corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y};
        }
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const engine::Rect r = shown[i]->ScreenRect();
            const std::string name = shown[i]->gameObject()->name();
            EXPECT_TRUE(r.xMin() >= safe.xMin() - 0.5f && r.xMax() <= safe.xMax() + 0.5f && r.yMin() >= safe.yMin() - 0.5f)
                << at << " " << name << " leaves the safe area";
            EXPECT_LE(r.yMax(), safe.yMax() - 170.f * scale + 0.5f) << at << " " << name << " on the goods bar";
            EXPECT_FALSE(r.Overlaps(bottom)) << at << " " << name << " on the bottom panel";
            for (std::size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(r.Overlaps(shown[j]->ScreenRect())) << at << " " << name << " on " << shown[j]->gameObject()->name();
        }
        const std::string file = at == "540x960" ? ScreensDir() + "/map_hotbar_540x960.png" : OutputDir("hotbar") + "/map_hotbar_" + at + ".png";
        EXPECT_TRUE(engine::SaveScreenshot(run->engine.world(), size.w, size.h, file));
    }
    backend->screen(engine::ScreenInfo{540, 960, 160.f, engine::Rect(0.f, 0.f, 540.f, 960.f)});
    run->engine.Step(30);

    // Each button, pressed through the pointer where it stands, opens its own screen (the
    // player closes it again once it has come in).
    const HotbarSlot* pass = nullptr;
    for (const HotbarSlot* slot : HotbarSlot::All())
        if (slot->gameObject()->name() == "BattlePassButton") pass = slot;
    ASSERT_NE(pass, nullptr);
    auto up = [](auto* w) { return w && w->IsVisible(); };
    auto settle = [&] {
        return run->StepUntil([&] { return run->Window().empty() && !GameRun::RewardScreenUp() && OnTop(kButton) && Seen(*pass) > 0.99f; },
                              600);
    };
    const engine::Vector2 c = pass->ScreenRect().center();
    run->engine.Click(c.x, c.y);
    EXPECT_TRUE(run->StepUntil([&] { return up(engine::GameObject::FindObjectOfType<UIBattlePassScreenController>()); }, 120))
        << "the pass";
    ASSERT_TRUE(run->StepUntil([&] { return !up(engine::GameObject::FindObjectOfType<UIBattlePassScreenController>()); }, 300));
    ASSERT_TRUE(settle());
    ASSERT_TRUE(run->ClickUI(Canvas(), "CompetitionButtons/Weekly/Body"));
    EXPECT_TRUE(run->StepUntil([&] { return up(engine::GameObject::FindObjectOfType<UICompetitionBoardController>()); }, 120))
        << "the contest, window '" << run->Window() << "'";
    ASSERT_TRUE(settle());
    ASSERT_TRUE(run->ClickUI(Canvas(), "CompetitionButtons/Race/Body"));
    EXPECT_TRUE(run->StepUntil([&] {
        return up(engine::GameObject::FindObjectOfType<UIShortCompetitionStartController>()) ||
               up(engine::GameObject::FindObjectOfType<UIShortCompetitionBoardController>());
    }, 120)) << "the race, window '" << run->Window() << "'";
    ASSERT_TRUE(settle());
    ASSERT_TRUE(run->ClickUI(Canvas(), kButton));
    EXPECT_TRUE(run->StepUntil([&] { return run->Window() == UIOfferFirstDealController::kId; }, 120)) << "the offer";
    // The run goes before the clock it reads.
    run.reset();
}

}  // namespace
}  // namespace qb::testing
