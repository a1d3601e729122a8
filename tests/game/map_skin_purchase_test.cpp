// A skin bought with the pointer alone, as a player's finger buys it: a tap on a building chimes
// its flag and opens its skins, a second tap on any building within half a second does nothing, a
// later one answers again; the skin applied is paid in stars and reported to the analytics once.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <variant>

#include "core/time/time_service.h"
#include "model/game/GameContext.h"
#include "model/game/GameEntity.h"
#include "model/manage/services.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "platform/engine/audio.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/text.h"
#include "platform/sdk/analytics_sdks.h"
#include "tests/game/game_run.h"

namespace qb::testing {
namespace {

class MapSkinPurchaseTest : public GameRunTest {
protected:
    MapSkinPurchaseTest() : GameRunTest("qb_map_purchase") {}

    static float Now() { return ServicesInstance::Time()->GetTime(); }
    /// A press of the pointer on the middle of the building.
    void Tap(const std::string& building) {
        engine::Transform* t = engine::GameObject::Find("MapWorld")->transform()->Find("Buildings/" + building);
        ASSERT_NE(t, nullptr);
        const engine::Vector3 at = engine::Camera::main()->WorldToScreenPoint(t->position());
        run->engine.Click(at.x, at.y);
        run->engine.Step(2);
    }
    static bool Chimes() {
        for (const auto& voice : engine::AudioSystem::Current().ActiveVoices())
            if (voice.clip == "flag_tap") return true;
        return false;
    }
    std::string Text(const std::string& path) {
        engine::Transform* t = engine::GameObject::Find("Canvas")->transform()->Find(path);
        auto* text = t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
        return text ? text->text() : std::string();
    }
    void StepUntilTime(float t) {
        for (int i = 0; i < 300 && Now() < t; ++i) run->engine.Step();
    }
};

TEST_F(MapSkinPurchaseTest, ATapBuysASkinASecondTapWithinHalfASecondIsIgnoredAndTheUnlockIsReported) {
    ASSERT_TRUE(run->ReachMap("Builder-Map_01"));
    run->Current()->ReplaceStars(10);
    sdk::AppAnalyticsSdk::ClearForTest();

    Tap("Bakery");
    EXPECT_TRUE(Chimes()) << "the flag answers the tap";
    ASSERT_EQ(Text("SkinPanel/Title"), "Bakery");
    // Once the camera holds the building above its skins, taps on it chime and open nothing more.
    GameEntity* camera = Contexts::sharedInstance().game().cameraEntity();
    ASSERT_TRUE(run->StepUntil([&] {
        return ServicesInstance::Input()->enabled() && !camera->isAnimated() && !camera->hasVelocity() && !Chimes();
    }, 600));
    run->engine.Step(30);
    const float first = Now();
    Tap("Bakery");
    ASSERT_TRUE(Chimes()) << "the flag answers a tap on the building in view";
    // 0.3 s on: taps on any building are ignored, the flag stays silent.
    StepUntilTime(first + 0.3f);
    ASSERT_FALSE(Chimes());
    Tap("Bakery");
    EXPECT_FALSE(Chimes()) << "a tap 0.3 s after the last one counts";
    // 0.6 s on: the building answers again.
    StepUntilTime(first + 0.6f);
    Tap("Bakery");
    EXPECT_TRUE(Chimes()) << "a tap 0.6 s after the last one is ignored";
    EXPECT_EQ(Text("SkinPanel/Title"), "Bakery");

    ASSERT_TRUE(run->ClickUI(engine::GameObject::Find("Canvas")->transform(), "SkinPanel/Skin0"));
    run->engine.Step(3);
    ASSERT_TRUE(run->ClickUI(engine::GameObject::Find("Canvas")->transform(), "SkinPanel/Apply"));
    ProfileContext& profile = Contexts::sharedInstance().profile();
    ASSERT_TRUE(run->StepUntil([&] {
        ProfileEntity* e = profile.GetEntityWithPermProperty(PropertyID("Bakery"));
        return e && e->hasPermUpgrade() && e->permUpgrade().skinId == SkinID("Bakery_1");
    }, 120));
    run->engine.Step(5);
    EXPECT_EQ(run->Current()->stars().amount, 9);
    int reports = 0;
    for (const auto& e : sdk::AppAnalyticsSdk::events()) {
        if (e.name != "unlock_building") continue;
        ++reports;
        std::map<std::string, std::string> params;
        for (const auto& p : e.parameters) {
            if (const auto* s = std::get_if<std::string>(&p.value)) params[p.name] = *s;
            if (const auto* i = std::get_if<std::int64_t>(&p.value)) params[p.name] = std::to_string(*i);
        }
        EXPECT_EQ(params["building_id"], "Bakery_1");
        EXPECT_EQ(params["price"], "1");
        EXPECT_EQ(params["result"], "unlocked");
    }
    EXPECT_EQ(reports, 1);
}

}  // namespace
}  // namespace qb::testing
