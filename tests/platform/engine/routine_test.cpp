// Routines on the fixed-step clock, their cancellation, and delayed calls by name.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/base/log.h"
#include "platform/engine/testing/headless_fixture.h"

namespace qb::engine {
namespace {

// Target for the routines and delayed calls below. The constructor ties the text "Tick" to the
// method, which is what lets Invoke find it by name; a name without such a Message call, like
// "Missing" in the last test, cannot be invoked.
struct Host : Behaviour {
    std::vector<std::string> log;
    int ticks = 0;
    Host() { Message("Tick", &Host::Tick); }
    void Tick() { ++ticks; }
};

// Put inside a routine as a local, it shows when the routine's frame is destroyed: a suspended
// coroutine keeps its locals alive, so "released" appears at the moment of cancellation or ending.
// The vector it points to must outlive the routine.
struct Guard {
    std::vector<std::string>* log;
    ~Guard() { log->push_back("released"); }
};

class Routines : public ::testing::Test {
protected:
    // 0.02 s frames: one fixed step per frame, frame n at time 0.02 n.
    HeadlessFixture fx{[] {
        EngineSettings s;
        s.frameStep = 0.02f;
        return s;
    }()};
    // Members initialise in declaration order, so the engine in fx is up before this object is
    // created in it.
    Host* host = GameObject::Create("host")->AddComponent<Host>();
    std::int64_t Frame() { return fx.clock().frameCount(); }
};

TEST_F(Routines, WaitsResumeAtTheirPointsOnTheFixedStepClock) {
    std::vector<std::pair<std::string, std::int64_t>> seen;
    bool flag = false;
    // The body records the frame number after each wait. Started in frame 1: NextFrame gives 2,
    // three frames more give 5, and 0.1 s at 0.02 s a frame gives 10. The fixed-update wait starts
    // after frame 10's fixed step has passed, so it resumes in 11.
    auto body = [&]() -> Routine {
        seen.emplace_back("begin", Frame());
        co_await NextFrame();
        seen.emplace_back("next", Frame());
        co_await WaitFrames(3);
        seen.emplace_back("frames3", Frame());
        co_await WaitForSeconds(0.1f);  // 5 frames
        seen.emplace_back("seconds", Frame());
        co_await WaitForFixedUpdate();
        seen.emplace_back("fixed", Frame());
        co_await WaitUntil([&] { return flag; });
        seen.emplace_back("until", Frame());
        co_await WaitForEndOfFrame();
        seen.emplace_back("end", Frame());
    };
    fx.Step();  // frame 1
    RoutineHandle h = host->StartCoroutine(body());
    EXPECT_TRUE(h.running());
    // Frames 2 to 11. The routine is then parked on the flag, which is still false.
    fx.Step(10);
    EXPECT_FALSE(seen.empty());
    // Set between frames 11 and 12, so the condition is first seen true in frame 12. The
    // end-of-frame wait that follows still falls within that same frame, hence two entries with
    // 12.
    flag = true;
    fx.Step(3);
    std::vector<std::pair<std::string, std::int64_t>> want{{"begin", 1},  {"next", 2},   {"frames3", 5}, {"seconds", 10},
                                                           {"fixed", 11}, {"until", 12}, {"end", 12}};
    EXPECT_EQ(seen, want);
    EXPECT_FALSE(h.running());
    EXPECT_EQ(fx.world().routines().count(), 0);
}

TEST_F(Routines, TimeScaleStretchesScaledWaitsButNotRealtimeOnes) {
    std::int64_t scaledAt = 0, realAt = 0;
    // At half speed a 0.02 s frame adds 0.01 s of scaled time, so 0.1 s takes 10 frames, while the
    // realtime wait still takes 0.1 / 0.02 = 5.
    fx.clock().timeScale(0.5f);
    // Kept in a variable: a lambda routine must outlive its run.
    auto routine1 = [&]() -> Routine {
        co_await WaitForSeconds(0.1f);
        scaledAt = Frame();
    };
    host->StartCoroutine(routine1());
    // Kept in a variable: a lambda routine must outlive its run.
    auto routine2 = [&]() -> Routine {
        co_await WaitForSecondsRealtime(0.1f);
        realAt = Frame();
    };
    host->StartCoroutine(routine2());
    fx.Step(12);
    EXPECT_EQ(realAt, 5);
    EXPECT_EQ(scaledAt, 10);
}

TEST_F(Routines, NestedRoutinesRunToTheirEndBeforeTheParentGoesOn) {
    std::vector<std::string> log;
    // The name is taken by value because the coroutine frame then holds its own copy; a reference
    // to the temporary made from "a" would dangle after the first suspension.
    auto inner = [&](std::string name) -> Routine {
        log.push_back(name + ".in");
        co_await NextFrame();
        log.push_back(name + ".out");
    };
    // Finishes without suspending, which checks that awaiting such a routine does not cost the
    // parent a frame.
    auto instant = [&]() -> Routine {
        log.push_back("instant");
        co_return;
    };
    // Kept in a variable: a lambda routine must outlive its run.
    auto routine3 = [&]() -> Routine {
        co_await inner("a");
        co_await instant();
        log.push_back("parent");
    };
    host->StartCoroutine(routine3());
    // StartCoroutine runs the body at once up to its first real wait, through the nested call,
    // before a frame has been stepped.
    EXPECT_EQ(log, (std::vector<std::string>{"a.in"}));
    fx.Step();
    // One frame finishes the inner routine and carries the parent on through the instant one to
    // its end.
    EXPECT_EQ(log, (std::vector<std::string>{"a.in", "a.out", "instant", "parent"}));
}

TEST_F(Routines, DisablingOrDestroyingTheOwnerCancelsAndReleasesLocals) {
    std::vector<std::string> log;
    // Has no exit of its own, so the guard can be released only by cancellation from outside.
    auto forever = [&](std::string name) -> Routine {
        Guard g{&log};
        for (;;) {
            co_await NextFrame();
            log.push_back(name);
        }
    };
    host->StartCoroutine(forever("a"));
    fx.Step();
    host->enabled(false);
    fx.Step();
    // The second frame adds no "a": disabling the behaviour ended the routine instead of pausing
    // it.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "released"}));
    log.clear();

    // Enabling again does not revive the cancelled routine; the next log holds entries from b and
    // c and none from a.
    host->enabled(true);
    host->StartCoroutine(forever("b"));
    RoutineHandle c = host->StartCoroutine(forever("c"));
    fx.Step();
    host->StopCoroutine(c);
    // "released" is there without another frame, so StopCoroutine destroys the frame of c right
    // away and leaves b running.
    EXPECT_EQ(log, (std::vector<std::string>{"b", "c", "released"}));
    log.clear();
    // Destroy is deferred: b still gets its turn in the next frame and logs once more before its
    // locals are released.
    Object::Destroy(host->gameObject());
    fx.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"b", "released"}));
    EXPECT_EQ(fx.world().routines().count(), 0);
}

TEST_F(Routines, ARoutineThatDestroysItsOwnerOrThrowsEndsCleanly) {
    std::vector<std::string> log;
    // Kept in a variable: a lambda routine must outlive its run.
    auto routine4 = [&]() -> Routine {
        Guard g{&log};
        co_await NextFrame();
        // The routine removes its own owner while it is running. Its frame has to stay alive until
        // it next suspends, so "after destroy" is still logged; the following co_await is where it
        // ends and the guard is released.
        Object::DestroyImmediate(host->gameObject());
        log.push_back("after destroy");
        co_await NextFrame();
        log.push_back("never");
    };
    host->StartCoroutine(routine4());
    // A second host, since the first one is gone once routine4 has run.
    auto* other = GameObject::Create("o")->AddComponent<Host>();
    LogCapture capture;
    // Kept in a variable: a lambda routine must outlive its run.
    auto routine5 = [&]() -> Routine {
        co_await NextFrame();
        // The exception is caught by the routine machinery and logged, not passed out through
        // Step, and the routine counts as ended.
        throw std::runtime_error("routine broke");
    };
    other->StartCoroutine(routine5());
    fx.Step(3);
    EXPECT_EQ(log, (std::vector<std::string>{"after destroy", "released"}));
    EXPECT_TRUE(capture.Contains("routine broke"));
    EXPECT_EQ(fx.world().routines().count(), 0);
}

TEST_F(Routines, StartingOnAnInactiveObjectIsRefused) {
    host->gameObject()->SetActive(false);
    LogCapture capture;
    bool ran = false;
    // Kept in a variable: a lambda routine must outlive its run.
    auto routine6 = [&]() -> Routine {
        ran = true;
        co_return;
    };
    // Calling the lambda only creates the routine; its body waits for StartCoroutine to run it.
    // The refusal gives an empty handle, so ran stays false.
    RoutineHandle h = host->StartCoroutine(routine6());
    EXPECT_FALSE(h);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(capture.Contains("inactive"));
}

TEST_F(Routines, InvokeByNameOnceRepeatingAndCancelled) {
    host->Invoke("Tick", 0.1f);
    EXPECT_TRUE(host->IsInvoking("Tick"));
    // Four frames reach 0.08 s, short of the 0.1 s delay; the fifth reaches it and fires. A single
    // call is then no longer pending.
    fx.Step(4);
    EXPECT_EQ(host->ticks, 0);
    fx.Step(1);
    EXPECT_EQ(host->ticks, 1);
    EXPECT_FALSE(host->IsInvoking());

    host->InvokeRepeating("Tick", 0.f, 0.04f);
    fx.Step(5);  // frames 6..10: due at once (6), then 0.14 (7) and 0.18 (9)
    // One tick from the single call plus three from frames 6, 7 and 9.
    EXPECT_EQ(host->ticks, 4);
    host->CancelInvoke("Tick");
    // Without the cancel, the next call, due at 0.22, would land in frame 11, inside these five
    // frames.
    fx.Step(5);
    EXPECT_EQ(host->ticks, 4);

    LogCapture capture;
    // The unknown name is reported by the Invoke call itself, before a frame runs, and nothing is
    // left pending.
    host->Invoke("Missing", 0.f);
    EXPECT_TRUE(capture.Contains("couldn't be called"));
    EXPECT_FALSE(host->IsInvoking());
}

}  // namespace
}  // namespace qb::engine
