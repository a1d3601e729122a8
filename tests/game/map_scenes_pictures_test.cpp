// Every map scene drawn as a place: at its start each building is a site under its flag, half-way
// some wear their first variants, complete each wears its last; no building is a word in a box.
// Each state is drawn in portrait and in landscape (the pictures `make screens` keeps).
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "meta/data/builder_data.h"
#include "model/game/GameContext.h"
#include "model/game/GameEntity.h"
#include "model/manage/services.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "platform/engine/game_object.h"
#include "platform/engine/headless/headless_backend.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/engine/render/text.h"
#include "platform/engine/ui/graphic.h"
#include "tests/game/game_run.h"
#include "tests/support/output_dir.h"
#include "ui/framework/ui_service.h"

namespace qb::testing {
namespace {

class MapScenesPicturesTest : public GameRunTest {
protected:
    MapScenesPicturesTest() : GameRunTest("qb_map_pictures") {}

    ProfileContext& Profile() { return Contexts::sharedInstance().profile(); }
    /// Every building of the scene wears variant `k` of its own (all owned up to it); -1: none.
    void Dress(const std::vector<PropertyCache>& properties, const std::vector<int>& k) {
        for (std::size_t i = 0; i < properties.size(); ++i) {
            const PropertyCache& p = properties[i];
            ProfileEntity* e = Profile().GetEntityWithPermProperty(p.propertyId);
            if (k[i] < 0) {
                if (e) e->Destroy();
                continue;
            }
            if (!e) {
                e = Profile().CreateEntity();
                e->AddPermProperty(p.propertyId);
            }
            SkinSet owned;
            for (int j = 0; j <= k[i]; ++j) owned.Add(p.skinPrices[static_cast<std::size_t>(j)].skinId);
            e->ReplacePermUpgrade(p.skinPrices[static_cast<std::size_t>(k[i])].skinId, owned);
        }
    }
    /// The picture the building shows: its site or the name of its variant; empty when none.
    std::string Showing(const std::string& building) {
        engine::GameObject* world = engine::GameObject::Find("MapWorld");
        engine::Transform* t = world ? world->transform()->Find("Buildings/" + building) : nullptr;
        if (!t) return "";
        std::string shown;
        for (engine::Transform* c : t->children())
            if (c->gameObject()->activeSelf()) shown += (shown.empty() ? "" : "+") + c->gameObject()->name();
        return shown;
    }
    bool Settled(const std::string& scene) {
        auto* splash = engine::GameObject::FindObjectOfType<UISplashPanel>();
        return run->Scene() == scene && engine::GameObject::Find("MapWorld") && run->Window().empty() &&
               (!splash || !splash->gameObject()->activeInHierarchy());
    }
    void Screens(const std::string& name) {
        auto* backend = dynamic_cast<engine::HeadlessBackend*>(&run->engine.engine().backend());
        ASSERT_NE(backend, nullptr);
        EXPECT_TRUE(engine::SaveScreenshot(run->engine.world(), 540, 960, ScreensDir() + name + ".png"));
        backend->screen(engine::ScreenInfo{960, 540, 160.f, engine::Rect(0.f, 0.f, 960.f, 540.f)});
        run->engine.Step(30);
        EXPECT_TRUE(engine::SaveScreenshot(run->engine.world(), 960, 540, ScreensDir() + name + "_landscape.png"));
        backend->screen(engine::ScreenInfo{540, 960, 160.f, engine::Rect(0.f, 0.f, 540.f, 960.f)});
        run->engine.Step(30);
    }
};

TEST_F(MapScenesPicturesTest, EachSceneAtItsStartHalfWayAndCompleteShowsSitesAndBuildingsNeverNames) {
    ASSERT_TRUE(run->ReachMap("Builder-Map_01"));
    run->readDialogues = true;
    const auto settings = MetaBuilderSettings::Current();
    for (const std::string& scene : settings->buildingsData().scenesList) {
        SCOPED_TRACE(scene);
        const std::vector<PropertyCache>& properties = *settings->getPropertiesCache(scene);
        // Every variant has a picture of its own.
        for (const PropertyCache& p : properties) {
            std::set<std::size_t> layers;
            for (const PriceForSkin& skin : p.skinPrices) {
                EXPECT_FALSE(skin.art.empty()) << skin.skinId.ToString();
                layers.insert(skin.art.size());
            }
            EXPECT_GT(layers.size(), 1u) << p.propertyId.ToString() << ": its variants look alike";
        }
        const std::string stem = "/map_" + scene.substr(scene.find('_') + 1);
        const std::size_t n = properties.size();
        struct State {
            const char* name;
            std::vector<int> dress;
        };
        std::vector<int> none(n, -1), half(n, -1), last(n, 2);
        for (std::size_t i = 0; i < n; ++i) half[i] = i % 3 == 2 ? -1 : static_cast<int>(i % 2);
        for (const State& state : {State{"start", none}, State{"mid", half}, State{"complete", last}}) {
            SCOPED_TRACE(state.name);
            Dress(properties, state.dress);
            Profile().ReplaceCurrentMetaScene(scene);
            Profile().isMetaSceneCompleted(false);
            // The camera where the scene places it: the whole map in view.
            Profile().isPermCamera(false);
            ServicesInstance::Application()->SwitchScene(scene);
            run->engine.Step(2);
            ASSERT_TRUE(run->StepUntil([&] { return Settled(scene); }, 1500)) << "window '" << run->Window() << "'";
            // The player zooms all the way out.
            if (GameEntity* camera = Contexts::sharedInstance().game().cameraEntity())
                camera->ReplaceDisplace(Vec3(0.f, 0.f, 3.f));
            run->engine.Step(120);
            // The skins of a building are its pictures' names, in child order, the site first.
            for (const PropertyCache& p : properties) {
                std::vector<SkinID> want{SkinID("Site")};
                for (const PriceForSkin& skin : p.skinPrices) want.push_back(skin.skinId);
                EXPECT_EQ(settings->getSkinsFor(p.propertyId), want) << p.propertyId.ToString();
            }
            EXPECT_TRUE(settings->getSkinsFor(PropertyID("Nowhere")).empty());
            for (std::size_t i = 0; i < n; ++i) {
                const int k = state.dress[i];
                EXPECT_EQ(Showing(properties[i].propertyId.ToString()),
                          k < 0 ? std::string("Site") : properties[i].skinPrices[static_cast<std::size_t>(k)].skinId.ToString())
                    << properties[i].propertyId.ToString();
            }
            // The buildings and the land are pictures: no word stands on them (only the flags
            // carry their prices).
            engine::Transform* world = engine::GameObject::Find("MapWorld")->transform();
            std::vector<engine::Transform*> drawn{world->Find("Scenery")};
            for (const PropertyCache& p : properties) drawn.push_back(world->Find("Buildings/" + p.propertyId.ToString()));
            for (engine::Transform* t : drawn) {
                ASSERT_NE(t, nullptr);
                for (engine::Text* text : t->gameObject()->GetComponentsInChildren<engine::Text>(true))
                    ADD_FAILURE() << "a word on " << t->gameObject()->name() << ": '" << text->text() << "'";
            }
            Screens(stem + "_" + state.name);
        }
    }
}

}  // namespace
}  // namespace qb::testing
