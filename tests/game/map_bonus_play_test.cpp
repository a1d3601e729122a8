// A bonus level left waiting in the save (the game ended between a skin's purchase and its build,
// so the skin's reveal never won it): the map comes up with the building's flag asking to play,
// nothing is won by the load itself, and the player's tap on that flag wins the bonus level, the
// flag goes and comes back with what is left, and the scene counts as completed when that was
// the last thing in it.
#include <gtest/gtest.h>

#include <string>

#include "meta/data/builder_data.h"
#include "meta/scene/building_flag.h"
#include "model/game/GameContext.h"
#include "model/manage/services.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "platform/engine/game_object.h"
#include "platform/engine/headless/headless_backend.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"
#include "tests/game/game_run.h"
#include "tests/support/bonus_levels.h"
#include "tests/support/output_dir.h"
#include "ui/widgets/hotbar_button.h"

namespace qb::testing {
namespace {

constexpr const char* kMap = "Builder-Map_01";

class MapBonusPlayTest : public GameRunTest {
protected:
    MapBonusPlayTest() : GameRunTest("qb_map_bonus_play") {}

    static engine::Transform* Buildings() {
        engine::GameObject* world = engine::GameObject::Find("MapWorld");
        return world ? world->transform()->Find("Buildings") : nullptr;
    }
    static BuildingFlag* Flag(const std::string& property) {
        engine::Transform* buildings = Buildings();
        engine::Transform* t = buildings ? buildings->Find(property + "Flag") : nullptr;
        return t ? t->gameObject()->GetComponent<BuildingFlag>() : nullptr;
    }
    static bool SkinPanelOpen() {
        engine::GameObject* canvas = engine::GameObject::Find("Canvas");
        engine::Transform* panel = canvas ? canvas->transform()->Find("SkinPanel") : nullptr;
        return panel && panel->gameObject()->activeSelf();
    }
    /// The Lighthouse's price widget when it shows.
    static engine::Transform* PlayWidget() {
        engine::GameObject* canvas = engine::GameObject::Find("Canvas");
        engine::Transform* widget = canvas ? canvas->transform()->Find("BuildingPanel/LighthouseWidget") : nullptr;
        return widget && widget->gameObject()->activeSelf() ? widget : nullptr;
    }
    /// The map has come up after a start and takes the pointer.
    ::testing::AssertionResult MapTakesThePointer() {
        auto camera = [] { return Contexts::sharedInstance().game().cameraEntity(); };
        // Whatever the map brings up by itself on a start (the daily bonus) comes and goes first.
        int quiet = 0;
        if (!run->StepUntil([&] {
                const bool calm = run->Scene() == kMap && camera() && Buildings() && run->Window().empty() &&
                                  !GameRun::RewardScreenUp() && run->MapPlayOnTop();
                return (quiet = calm ? quiet + 1 : 0) >= 90;
            }, 3000))
            return ::testing::AssertionFailure() << "scene '" << run->Scene() << "', window '" << run->Window() << "'";
        if (!run->StepUntil([&] { return ServicesInstance::Input()->enabled() && !camera()->isAnimated() && camera()->isInteractive(); },
                            300))
            return ::testing::AssertionFailure() << "the map takes no input";
        run->engine.Step(40);
        return ::testing::AssertionSuccess();
    }
};

TEST_F(MapBonusPlayTest, ASavedSkinWhoseBonusLevelWaitsShowsThePlayFlagAndItsTapWinsTheLevelAndCompletesTheScene) {
    ASSERT_TRUE(run->ReachMap(kMap));
    int gifts = 0;
    ASSERT_TRUE(run->PlaysLevelPressingGiftStart(run->Level(), gifts)) << "scene '" << run->Scene() << "'";

    // In the level the player's save comes to own every skin of the map, every bonus level won
    // but the Lighthouse's, whose top skin stands on show: its build never came.
    ProfileContext& profile = Contexts::sharedInstance().profile();
    const auto& properties = *MetaBuilderSettings::Current()->getPropertiesCache(kMap);
    const PriceForSkin* waiting = nullptr;
    OwnEverySkin(profile, properties);
    for (const PropertyCache& p : properties) {
        for (const PriceForSkin& price : p.skinPrices) {
            if (price.minigame.IsClassic() || price.minigame.IsAlreadyPlayed(profile)) continue;
            if (p.propertyId == PropertyID("Lighthouse")) waiting = &price;
            else price.minigame.ForceWin(profile);
        }
    }
    ASSERT_NE(waiting, nullptr) << "the Lighthouse's top skin has a bonus level";
    ASSERT_EQ(waiting->skinId, SkinID("Lighthouse_3"));
    run->engine.Step(10);

    // The game ends there and starts again on the save: it comes back to the map.
    run.reset();
    run.emplace(dataDir);
    ASSERT_TRUE(MapTakesThePointer());
    ProfileContext& saved = Contexts::sharedInstance().profile();
    const PriceForSkin* bonus = MetaBuilderSettings::Current()->getPropertiesCache(kMap)->front().Find(SkinID("Lighthouse_3"));
    ASSERT_NE(bonus, nullptr);
    EXPECT_FALSE(bonus->minigame.IsAlreadyPlayed(saved)) << "coming up, the map wins nothing by itself";
    EXPECT_FALSE(saved.isMetaSceneCompleted());

    BuildingFlag* flag = Flag("Lighthouse");
    ASSERT_NE(flag, nullptr);
    ASSERT_TRUE(run->StepUntil([&] { return flag->playVariant() && flag->gameObject()->activeSelf(); }, 120))
        << "the Lighthouse's flag asks to play";
    EXPECT_EQ(flag->price(), 2) << "half of the five stars the skin on show cost";
    for (const char* other : {"Bakery", "Harbour", "Mill", "Chapel", "Market", "Tavern"}) {
        BuildingFlag* f = Flag(other);
        ASSERT_NE(f, nullptr) << other;
        EXPECT_FALSE(f->shown()) << other << ": nothing left to buy or play";
    }

    // Looked at where the player sees it, at three screen sizes.
    auto* backend = dynamic_cast<engine::HeadlessBackend*>(&run->engine.engine().backend());
    ASSERT_NE(backend, nullptr);
    const struct {
        int w, h;
    } sizes[] = {{540, 960}, {1080, 1920}, {960, 540}};
    for (const auto& size : sizes) {
        backend->screen(engine::ScreenInfo{size.w, size.h, 160.f,
                                           engine::Rect(0.f, 0.f, static_cast<float>(size.w), static_cast<float>(size.h))});
        run->engine.Step(40);
        const std::string at = std::to_string(size.w) + "x" + std::to_string(size.h);
        // The play flag, or, while a control of the screen covers it, the green price at the
        // building's foot.
        EXPECT_TRUE(flag->playVariant()) << at;
        engine::Transform* widget = PlayWidget();
        EXPECT_TRUE(!flag->concealed() || widget) << at << ": nothing asks to play";
        if (widget) {
            auto* text = widget->Find("Price")->gameObject()->GetComponent<engine::Text>();
            EXPECT_EQ(text->text(), "⭐ 2") << at;
        }
        const std::string file = at == "540x960" ? ScreensDir() + "/map_bonus_play_540x960.png" : OutputDir("map") + "/map_bonus_play_" + at + ".png";
        EXPECT_TRUE(engine::SaveScreenshot(run->engine.world(), size.w, size.h, file)) << at;
    }
    backend->screen(engine::ScreenInfo{540, 960, 160.f, engine::Rect(0.f, 0.f, 540.f, 960.f)});
    run->engine.Step(40);
    ASSERT_TRUE(flag->playVariant());

    // The player taps what asks to play: the flag, or the price at the building's foot while
    // the hot bar covers the flag.
    engine::Vector3 at;
    if (engine::Transform* widget = PlayWidget()) {
        at = widget->position();
    } else {
        at = engine::Camera::main()->WorldToScreenPoint(flag->marker()->position());
    }
    for (const HotbarSlot* slot : HotbarSlot::All())
        ASSERT_FALSE(slot->Shown() && slot->ScreenRect().Contains({at.x, at.y})) << slot->gameObject()->name() << " stands there";
    run->engine.Click(at.x, at.y);
    ASSERT_TRUE(run->StepUntil([&] { return bonus->minigame.IsAlreadyPlayed(saved); }, 10)) << "the tap wins the bonus level";
    EXPECT_FALSE(SkinPanelOpen()) << "a tap on the play flag opens no skins";
    EXPECT_TRUE(flag->renewing()) << "the flag goes first";
    // The next-level step recounts: this was the last thing the scene waited for.
    ASSERT_TRUE(run->StepUntil([&] { return saved.isMetaSceneCompleted(); }, 10));
    // With nothing left to buy the flag does not come back.
    ASSERT_TRUE(run->StepUntil([&] { return !flag->renewing(); }, 60));
    run->engine.Step(30);
    EXPECT_FALSE(flag->shown());
    EXPECT_FALSE(flag->gameObject()->activeSelf());
    // A second tap, past the cooldown, wins nothing more: the building's skins open as before.
    run->engine.Step(40);
    int records = 0;
    for (ProfileEntity* e : saved.GetEntities()) records += e->hasPermLevelPack() && e->permLevelPack().value == "Dynamic" ? 1 : 0;
    const engine::Vector3 body = engine::Camera::main()->WorldToScreenPoint(Buildings()->Find("Lighthouse")->position());
    run->engine.Click(body.x, body.y);
    run->engine.Step(3);
    int after = 0;
    for (ProfileEntity* e : saved.GetEntities()) after += e->hasPermLevelPack() && e->permLevelPack().value == "Dynamic" ? 1 : 0;
    EXPECT_EQ(after, records);
    EXPECT_TRUE(SkinPanelOpen());
}

}  // namespace
}  // namespace qb::testing
