// Frames that change nothing draw nothing: draws counted on the headless back end over idle
// game time, what wakes drawing again, how long an idle window sleeps, screenshots of an idle
// scene, and the world caches of transforms following their parents.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/frame_changes.h"
#include "platform/engine/game_object.h"
#include "platform/engine/headless/headless_backend.h"
#include "platform/engine/render/art_kit.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/particle_system.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/routine.h"
#include "platform/engine/sdl/screenshot_backend.h"
#include "platform/engine/testing/headless_fixture.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/tween/tween.h"

namespace qb::engine {
namespace {

/// The headless back end, counting the frames it is asked to draw.
class CountingBackend final : public HeadlessBackend {
public:
    explicit CountingBackend(int* draws) : draws_(draws) {}
    void DrawScene(Engine& engine) override {
        (void)engine;
        ++*draws_;
    }

private:
    int* draws_;
};

class IdleDrawTest : public ::testing::Test {
public:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "qb-idle-XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data());
        EngineSettings s;
        s.dataDir = dir_;
        engine_ = std::make_unique<Engine>(s, std::make_unique<CountingBackend>(&draws));
        engine_->Start();
        GameObject::Create("Main Camera")->AddComponent<Camera>()->transform()->position({0.f, 0.f, -10.f});
        sprite = GameObject::Create("Sprite")->AddComponent<SpriteRenderer>();
        sprite->sprite(ArtKit::TileBack(32));
        auto* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        auto* label = GameObject::Create("Label", canvas->transform());
        label->AddComponent<RectTransform>();
        text = label->AddComponent<Text>();
        text->text("12:00");
        Step(3);  // built, started, drawn once
    }
    void TearDown() override {
        tween::Tweens::KillAll();
        engine_.reset();
        std::filesystem::remove_all(dir_);
    }
    /// Draws during `frames` frames.
    int Step(int frames) {
        const int before = draws;
        for (int i = 0; i < frames; ++i) engine_->Step();
        return draws - before;
    }

    int draws = 0;
    SpriteRenderer* sprite = nullptr;
    Text* text = nullptr;
    std::unique_ptr<Engine> engine_;
    std::string dir_;
};

TEST_F(IdleDrawTest, TenIdleSecondsDrawNothingEvenWhenViewsRewriteTheSameValues) {
    struct Syncer : Behaviour {
        SpriteRenderer* sprite = nullptr;
        Text* text = nullptr;
        void Update() override {
            // What a view does every frame: its model did not move, so nothing changes.
            transform()->position({1.f, 2.f, 0.f});
            transform()->localEulerAngles({0.f, 0.f, 30.f});
            sprite->color(Color(0.5f, 0.5f, 0.5f, 1.f));
            text->text("12:00");
        }
    };
    auto* syncer = sprite->gameObject()->AddComponent<Syncer>();
    syncer->sprite = sprite;
    syncer->text = text;
    EXPECT_GT(Step(1), 0);  // the first sync moved it
    EXPECT_EQ(Step(600), 0);
    EXPECT_EQ(engine_->idleFrames(), 600);
}

TEST_F(IdleDrawTest, ChangesWakeDrawingForExactlyAsLongAsTheyLast) {
    struct Case {
        const char* what;
        std::function<void(IdleDrawTest&)> change;
        int frames;    // stepped after the change
        int minDraws;  // drawn at least
        int maxDraws;  // and at most
    };
    const Case cases[] = {
        {"a moved transform", [](IdleDrawTest& t) { t.sprite->transform()->localPosition({1.f, 0.f, 0.f}); }, 60, 1, 1},
        {"a new colour", [](IdleDrawTest& t) { t.sprite->color(Color::red()); }, 60, 1, 1},
        {"a new text", [](IdleDrawTest& t) { t.text->text("12:01"); }, 60, 1, 1},
        {"a hidden object", [](IdleDrawTest& t) { t.sprite->gameObject()->SetActive(false); }, 60, 1, 1},
        {"a new object", [](IdleDrawTest&) { GameObject::Create("More")->AddComponent<SpriteRenderer>(); }, 60, 1, 1},
        {"a click", [](IdleDrawTest& t) { t.engine_->input().QueueMouseDown({10.f, 10.f}); }, 60, 1, 1},
        {"a half-second tween",
         [](IdleDrawTest& t) {
             Transform* tr = t.sprite->transform();
             tween::Tweens::To<Vector3>([tr] { return tr->localPosition(); }, [tr](const Vector3& v) { tr->localPosition(v); },
                                        Vector3(3.f, 0.f, 0.f), 0.5f);
         },
         120, 29, 32},
        {"a burst of particles",
         [](IdleDrawTest&) {
             auto* ps = GameObject::Create("Sparks")->AddComponent<ParticleSystem>();
             ps->loop = false;
             ps->duration = 0.1f;
             ps->rateOverTime = 0.f;
             ps->bursts = {{0.f, 8}};
             ps->startLifetime = 0.5f;
             ps->Play();
         },
         120, 29, 38},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Step(10), 0);
        c.change(*this);
        const int drawn = Step(c.frames);
        EXPECT_GE(drawn, c.minDraws);
        EXPECT_LE(drawn, c.maxDraws);
        EXPECT_EQ(Step(60), 0);  // and quiet again
    }
}

/// A real-time back end that records the idle waits the loop asks for instead of sleeping.
class WaitRecordingBackend final : public HeadlessBackend {
public:
    explicit WaitRecordingBackend(std::vector<double>* waits) : waits_(waits) {}
    bool realTime() const override { return true; }
    void WaitForEvents(Engine& engine, double seconds) override {
        (void)engine;
        waits_->push_back(seconds);
    }
    /// Asks to build the picture in every frame, as a window's check for unmarked changes does.
    bool WantsDraw(const Engine&) const override { return recheck; }
    bool recheck = false;

private:
    std::vector<double>* waits_;
};

TEST(IdleWaitTest, AnIdleWindowWaitsUntilItsNextTimerAndNotWhileSomethingRuns) {
    std::vector<double> waits;
    std::string pattern = (std::filesystem::temp_directory_path() / "qb-idle-XXXXXX").string();
    const std::string dir = ::mkdtemp(pattern.data());
    {
        EngineSettings s;
        s.dataDir = dir;
        s.targetFrameRate = 1000000;  // the frame cap's own sleep stays negligible here
        auto backend = std::make_unique<WaitRecordingBackend>(&waits);
        WaitRecordingBackend* recording = backend.get();
        Engine engine(s, std::move(backend));
        engine.Start();
        GameObject::Create("Sprite")->AddComponent<SpriteRenderer>()->sprite(ArtKit::TileBack(32));
        for (int i = 0; i < 10; ++i) engine.Step();
        // Quiet: the longest wait, as nothing is due.
        ASSERT_FALSE(waits.empty());
        EXPECT_DOUBLE_EQ(waits.back(), double(s.idleWaitSeconds));

        // A routine due in 30 ms of game time: the wait ends then, not later.
        struct Timer : Behaviour {
            bool fired = false;
            Routine Wait() {
                co_await WaitForSeconds(0.03f);
                fired = true;
            }
        };
        auto* timer = GameObject::Create("Timer")->AddComponent<Timer>();
        timer->StartCoroutine(timer->Wait());
        waits.clear();
        for (int i = 0; i < 4; ++i) engine.Step();
        ASSERT_FALSE(waits.empty());
        EXPECT_LE(waits.back(), 0.03 + 1e-6);
        EXPECT_GT(waits.back(), 0.0);

        // A tween in its delay changes nothing yet but must not be slept through.
        tween::Tweens::Delay(5.f, [] {});
        waits.clear();
        for (int i = 0; i < 10; ++i) engine.Step();
        EXPECT_TRUE(waits.empty());
        tween::Tweens::KillAll();

        // The routine's 30 ms pass (the frames run as fast as they can).
        for (int i = 0; i < 1000000 && !timer->fired; ++i) engine.Step();
        ASSERT_TRUE(timer->fired);

        // A clock on screen asks to be woken when its shown second turns: the wait ends then.
        struct ShownClock : Behaviour {
            void Update() override { FrameChanges::WakeIn(0.25); }
        };
        auto* clock = GameObject::Create("Clock")->AddComponent<ShownClock>();
        waits.clear();
        for (int i = 0; i < 6; ++i) engine.Step();
        ASSERT_FALSE(waits.empty());
        EXPECT_LE(waits.back(), 0.25 + 1e-6);
        EXPECT_GT(waits.back(), 0.2);
        GameObject::Destroy(clock->gameObject());
        for (int i = 0; i < 4; ++i) engine.Step();
        waits.clear();
        for (int i = 0; i < 4; ++i) engine.Step();
        ASSERT_FALSE(waits.empty());
        EXPECT_DOUBLE_EQ(waits.back(), double(s.idleWaitSeconds)) << "a request lasts only the frame it is made in";

        // The back end building its picture to check for unmarked changes keeps nothing awake.
        recording->recheck = true;
        waits.clear();
        for (int i = 0; i < 6; ++i) engine.Step();
        EXPECT_GE(waits.size(), 5u);
        recording->recheck = false;
    }
    std::filesystem::remove_all(dir);
}

TEST(IdleScreenshotTest, AnIdleSceneIsStillCapturedAtItsFrame) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "qb-idle-shot.png";
    std::filesystem::remove(path);
    std::string pattern = (std::filesystem::temp_directory_path() / "qb-idle-XXXXXX").string();
    const std::string dir = ::mkdtemp(pattern.data());
    {
        EngineSettings s;
        s.dataDir = dir;
        s.maxFrames = 120;
        auto backend = std::make_unique<ScreenshotBackend>(path.string(), 0, ScreenInfo{54, 96, 160.f, Rect(0, 0, 54, 96)});
        ScreenshotBackend* shots = backend.get();
        Engine engine(s, std::move(backend));
        engine.Start();
        GameObject::Create("Main Camera")->AddComponent<Camera>()->transform()->position({0.f, 0.f, -10.f});
        GameObject::Create("Sprite")->AddComponent<SpriteRenderer>()->sprite(ArtKit::TileBack(32));
        EXPECT_EQ(engine.Run(), 0);
        EXPECT_TRUE(shots->saved());
        EXPECT_LT(engine.drawnFrames(), 5);  // the first frames and the screenshot's
    }
    EXPECT_TRUE(std::filesystem::exists(path));
    std::filesystem::remove(path);
    std::filesystem::remove_all(dir);
}

TEST(TransformCacheTest, WorldCachesFollowEveryAncestor) {
    HeadlessFixture fx;
    auto* root = GameObject::Create("Root")->transform();
    auto* mid = GameObject::Create("Mid", root)->transform();
    auto* leaf = GameObject::Create("Leaf", mid)->transform();
    leaf->localPosition({1.f, 0.f, 0.f});
    // Read every cache, then change an ancestor in each way: the leaf's world answers follow.
    auto expectNear = [](Vector3 a, Vector3 b) {
        EXPECT_NEAR(a.x, b.x, 1e-4f);
        EXPECT_NEAR(a.y, b.y, 1e-4f);
        EXPECT_NEAR(a.z, b.z, 1e-4f);
    };
    expectNear(leaf->position(), {1.f, 0.f, 0.f});
    expectNear(leaf->InverseTransformPoint({1.f, 0.f, 0.f}), {0.f, 0.f, 0.f});
    EXPECT_NEAR(leaf->eulerAngles().z, 0.f, 1e-3f);

    root->localPosition({0.f, 5.f, 0.f});
    expectNear(leaf->position(), {1.f, 5.f, 0.f});
    expectNear(leaf->InverseTransformPoint({1.f, 5.f, 0.f}), {0.f, 0.f, 0.f});

    mid->localEulerAngles({0.f, 0.f, 90.f});
    expectNear(leaf->position(), {0.f, 6.f, 0.f});
    EXPECT_NEAR(leaf->eulerAngles().z, 90.f, 1e-3f);
    expectNear(leaf->InverseTransformPoint({0.f, 6.f, 0.f}), {0.f, 0.f, 0.f});

    root->localScale({2.f, 2.f, 1.f});
    expectNear(leaf->position(), {0.f, 7.f, 0.f});
    expectNear(leaf->InverseTransformPoint({0.f, 7.f, 0.f}), {0.f, 0.f, 0.f});

    // A world write under a moved parent lands where asked; writing it again changes nothing.
    leaf->position({3.f, 3.f, 0.f});
    expectNear(leaf->position(), {3.f, 3.f, 0.f});
    const auto version = leaf->version();
    leaf->position(leaf->position());
    leaf->localScale(leaf->localScale());
    EXPECT_EQ(leaf->version(), version);

    // A new parent: the caches follow it too.
    auto* other = GameObject::Create("Other")->transform();
    other->localPosition({-10.f, 0.f, 0.f});
    leaf->SetParent(other, false);
    const Vector3 local = leaf->localPosition();
    expectNear(leaf->position(), {local.x - 10.f, local.y, local.z});
}

}  // namespace
}  // namespace qb::engine
