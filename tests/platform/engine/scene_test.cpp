// Scenes built by factories, loaded asynchronously with progress, alone or additively.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/log.h"
#include "platform/engine/testing/headless_fixture.h"

namespace qb::engine {
namespace {

// Records the lifetime of the scene roots. The log is static because the scene factories create
// the components and the tests hold no pointer to them, and it therefore carries over between
// tests unless it is cleared.
struct Marker : Behaviour {
    static inline std::vector<std::string> log;
    void Awake() override { log.push_back("Awake " + name()); }
    void OnDestroy() override { log.push_back("OnDestroy " + name()); }
};

// Three scenes, each with one root named after it, and two listeners that write loads and unloads
// into one list. Together with the Marker log this lets the tests check the order of scene events
// as well as object callbacks.
class Scenes : public ::testing::Test {
protected:
    void SetUp() override {
        // Drops entries left by an earlier test in the same process.
        Marker::log.clear();
        // The factory captures the name by value: it runs when the scene is loaded, long after the
        // loop variable is gone.
        for (std::string name : {"Preloader", "DevoVariz", "Map"})
            fx.scenes().RegisterScene(name, [name](Scene&) { GameObject::Create(name + "Root")->AddComponent<Marker>(); });
        fx.scenes().sceneLoaded([this](Scene& s, LoadSceneMode) { events.push_back("loaded " + s.name()); });
        fx.scenes().sceneUnloaded([this](Scene& s) { events.push_back("unloaded " + s.name()); });
    }
    HeadlessFixture fx;
    std::vector<std::string> events;
};

TEST_F(Scenes, AsyncLoadReportsProgressOverFramesThenBuildsTheScene) {
    fx.scenes().loadFrames(3);
    auto op = fx.scenes().LoadSceneAsync("Preloader");
    ASSERT_NE(op, nullptr);
    bool completed = false;
    // The callback stores isDone() as it sees it, so the test also checks that the operation is
    // already marked done when it notifies.
    op->completed([&](AsyncOperation& o) { completed = o.isDone(); });
    std::vector<float> progress;
    while (!op->isDone()) {
        // Progress is sampled before each frame, so the list holds values from the unfinished
        // operation alone; the final 1 is checked separately below.
        progress.push_back(op->progress());
        fx.Step();
        // Bounds the loop, so a load that fails to finish ends the test instead of hanging it.
        ASSERT_LT(progress.size(), 10u);
    }
    EXPECT_EQ(progress.front(), 0.f);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_GT(progress.size(), 2u);
    // Loading fills progress up to 0.9; the rest belongs to activation, when the scene is built.
    EXPECT_LE(progress.back(), 0.9f);
    EXPECT_EQ(op->progress(), 1.f);
    EXPECT_TRUE(completed);
    ASSERT_NE(fx.scenes().GetActiveScene(), nullptr);
    EXPECT_EQ(fx.scenes().GetActiveScene()->name(), "Preloader");
    EXPECT_EQ(Marker::log, (std::vector<std::string>{"Awake PreloaderRoot"}));
    EXPECT_EQ(events, (std::vector<std::string>{"loaded Preloader"}));
}

TEST_F(Scenes, SingleLoadReplacesScenesButKeepsKeptObjectsAndAdditiveAdds) {
    // Objects made before a load belong to the start scene and go with it when a single load
    // replaces it.
    GameObject* loose = GameObject::Create("Loose");  // in the untitled start scene
    GameObject* kept = GameObject::Create("Root controller");
    GameObject::DontDestroyOnLoad(kept);
    // A handle, not the raw pointer, because it turns false when the object is destroyed and can
    // still be tested then.
    Handle<GameObject> hl(loose);
    auto op = fx.scenes().LoadSceneAsync("Map");
    while (!op->isDone()) fx.Step();
    fx.Step();
    EXPECT_FALSE(hl);
    EXPECT_NE(GameObject::Find("Root controller"), nullptr);
    // Keeping an object moves it to a scene of its own, which single loads leave alone and which
    // sceneCount leaves out: the count below is 2 for Map and DevoVariz.
    EXPECT_EQ(kept->scene()->name(), "DontDestroyOnLoad");

    auto add = fx.scenes().LoadSceneAsync("DevoVariz", LoadSceneMode::Additive);
    while (!add->isDone()) fx.Step();
    EXPECT_EQ(fx.scenes().sceneCount(), 2);
    // An additive load does not change which scene is active.
    EXPECT_EQ(fx.scenes().GetActiveScene()->name(), "Map");
    EXPECT_NE(GameObject::Find("DevoVarizRoot"), nullptr);

    auto un = fx.scenes().UnloadSceneAsync("DevoVariz");
    ASSERT_NE(un, nullptr);
    while (!un->isDone()) fx.Step();
    EXPECT_EQ(GameObject::Find("DevoVarizRoot"), nullptr);
    EXPECT_EQ(fx.scenes().sceneCount(), 1);
    EXPECT_EQ(fx.scenes().UnloadSceneAsync("Map"), nullptr) << "the last scene stays";

    // A single load again, now with Map as the scene to be replaced.
    auto back = fx.scenes().LoadSceneAsync("DevoVariz");
    while (!back->isDone()) fx.Step();
    EXPECT_EQ(GameObject::Find("MapRoot"), nullptr);
    EXPECT_NE(GameObject::Find("Root controller"), nullptr);
    // For a single load the old scene is reported unloaded before the new one is reported loaded.
    // The first entry is the untitled start scene making way for Map.
    EXPECT_EQ(events, (std::vector<std::string>{"unloaded ", "loaded Map", "loaded DevoVariz", "unloaded DevoVariz",
                                                "unloaded Map", "loaded DevoVariz"}));
    // The old root is destroyed before the new factory runs: "OnDestroy MapRoot" comes ahead of
    // the second "Awake DevoVarizRoot". The start scene leaves no entry because its objects carry
    // no Marker.
    EXPECT_EQ(Marker::log, (std::vector<std::string>{"Awake MapRoot", "Awake DevoVarizRoot", "OnDestroy DevoVarizRoot",
                                                     "OnDestroy MapRoot", "Awake DevoVarizRoot"}));
}

TEST_F(Scenes, ActivationCanBeHeldAndUnknownOrFailingScenesAreReported) {
    auto op = fx.scenes().LoadSceneAsync("Map");
    op->allowSceneActivation(false);
    // Enough frames for loading to finish, so what holds the operation at 0.9 is the activation
    // switch; one frame after it is released the scene is in place.
    fx.Step(6);
    EXPECT_FALSE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    op->allowSceneActivation(true);
    fx.Step();
    EXPECT_TRUE(op->isDone());

    LogCapture capture;
    // An unknown name gives no operation at all and is logged at the call, so callers need a null
    // check before using the result.
    EXPECT_EQ(fx.scenes().LoadSceneAsync("Nowhere"), nullptr);
    EXPECT_TRUE(capture.Contains("Nowhere"));
    // This name is known, so the load starts and the failure comes later, inside the factory. The
    // operation must still finish, or whoever polls isDone() would wait forever.
    fx.scenes().RegisterScene("Broken", [](Scene&) {
        GameObject::Create("half");
        throw std::runtime_error("factory broke");
    });
    auto broken = fx.scenes().LoadSceneAsync("Broken");
    while (!broken->isDone()) fx.Step();
    EXPECT_EQ(broken->error(), "factory broke");
    EXPECT_TRUE(capture.Contains("factory broke"));
    // There is no rollback: what the factory made before it threw stays in the world.
    EXPECT_NE(GameObject::Find("half"), nullptr);
}

}  // namespace
}  // namespace qb::engine
