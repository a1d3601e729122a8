// Life-cycle order, activation, destruction at the end of the frame, clones and messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/base/log.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/testing/headless_fixture.h"
#include "platform/engine/world.h"

namespace qb::engine {
namespace {

// Shared by Recorder and by the behaviours local to some tests, so that calls from different
// objects fall into one sequence whose order can be compared.
std::vector<std::string> g_log;

class Recorder : public Behaviour {
public:
    // AddComponent on an active object runs Awake and OnEnable before it returns, so a tag set
    // afterwards comes too late for them: those two entries read "r" whatever the tag becomes.
    std::string tag = "r";
    Recorder() {
        // Messages are found by the name given here, so SendMessage("Ping") reaches Ping through
        // this entry.
        Message("Ping", &Recorder::Ping);
        Message("Add", &Recorder::Add);
    }
    void Awake() override { g_log.push_back(tag + ".Awake"); }
    void OnEnable() override { g_log.push_back(tag + ".OnEnable"); }
    void Start() override { g_log.push_back(tag + ".Start"); }
    void FixedUpdate() override { g_log.push_back(tag + ".FixedUpdate"); }
    void Update() override { g_log.push_back(tag + ".Update"); }
    void LateUpdate() override { g_log.push_back(tag + ".LateUpdate"); }
    void OnDisable() override { g_log.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { g_log.push_back(tag + ".OnDestroy"); }
    void OnApplicationPause(bool p) override { g_log.push_back(tag + (p ? ".Pause" : ".Resume")); }
    void OnApplicationQuit() override { g_log.push_back(tag + ".Quit"); }
    void Ping() { g_log.push_back(tag + ".Ping"); }
    // Puts the argument into the entry, so a test sees that it arrived: Add(7) on "a" logs
    // "a.Add7".
    void Add(int n) { g_log.push_back(tag + ".Add" + std::to_string(n)); }
};

class LifeCycle : public ::testing::Test {
protected:
    // The log is global and outlives a test, so what an earlier one left untaken must go before
    // the body runs.
    void SetUp() override { g_log.clear(); }
    // Hands over the entries and leaves the log empty, so each call returns just what happened
    // since the last one. Tests also call it for that effect alone, to drop the entries of their
    // set-up.
    static std::vector<std::string> Take() { return std::exchange(g_log, {}); }
    static int Count(const std::vector<std::string>& log, const std::string& e) {
        // Compares whole entries, so counting "1" does not also count "10" or "11".
        return static_cast<int>(std::count(log.begin(), log.end(), e));
    }
    HeadlessFixture fx{[] {
        EngineSettings s;
        s.frameStep = 0.02f;  // one fixed step per frame
        return s;
    }()};
};

TEST_F(LifeCycle, RunsTheDocumentedOrderAcrossAFrameAndAtQuit) {
    auto* r = GameObject::Create("a")->AddComponent<Recorder>();
    EXPECT_EQ(Take(), (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    // Start has waited for the first frame, and comes before FixedUpdate as well as Update.
    fx.Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));
    fx.engine().SetPaused(true);
    fx.engine().SetPaused(true);  // no change, no second call
    fx.engine().SetPaused(false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"r.Pause", "r.Resume"}));
    (void)r;
    // Quit reaches the behaviour while it is still enabled; it is put to sleep and destroyed after
    // that.
    fx.Shutdown();
    EXPECT_EQ(Take(), (std::vector<std::string>{"r.Quit", "r.OnDisable", "r.OnDestroy"}));
}

TEST_F(LifeCycle, ABehaviourMadeDuringUpdateStartsBeforeItsFirstUpdateOnTheNextFrame) {
    struct Spawner : Behaviour {
        bool done = false;
        void Update() override {
            // Without this guard the spawner would add another Recorder in each frame, and the
            // second frame's log would hold entries of both.
            if (done) return;
            done = true;
            auto* r = gameObject()->AddComponent<Recorder>();
            r->tag = "child";
        }
    };
    GameObject::Create("s")->AddComponent<Spawner>();
    fx.Step();
    auto log = Take();
    // Awake and OnEnable at once; no LateUpdate before Start.
    EXPECT_EQ(log, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    fx.Step();
    log = Take();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "child.Start");
    EXPECT_EQ(Count(log, "child.Update"), 1);
}

TEST_F(LifeCycle, BehavioursDestroyedBeforeTheirStartAreSkippedWhetherBeforeTheFrameOrByAnEarlierStart) {
    struct Killer : Behaviour {
        Behaviour* victim = nullptr;
        void Start() override {
            g_log.push_back("killer.Start");
            // The victim is created after the killer, so its own Start is still waiting in the
            // same pass when it is destroyed.
            Object::DestroyImmediate(victim);
        }
    };
    std::vector<Recorder*> rs;
    for (const char* tag : {"a", "b", "c", "d"}) {
        rs.push_back(GameObject::Create(tag)->AddComponent<Recorder>());
        rs.back()->tag = tag;
    }
    auto* killer = GameObject::Create("k")->AddComponent<Killer>();
    auto* late = GameObject::Create("late")->AddComponent<Recorder>();
    late->tag = "late";
    killer->victim = late;
    Object::DestroyImmediate(rs[1]);  // before any Start: a gap in the queue being ordered
    // Drops the entries of creation and of b's destruction, so the counts below see the frame
    // alone.
    Take();
    fx.Step();
    const auto log = Take();
    EXPECT_EQ(Count(log, "b.Start"), 0);
    EXPECT_EQ(Count(log, "late.Start"), 0) << "destroyed by an earlier Start in the same pass";
    EXPECT_EQ(Count(log, "a.Start") + Count(log, "c.Start") + Count(log, "d.Start") + Count(log, "killer.Start"), 4);
}

TEST_F(LifeCycle, InactiveObjectsWakeWhenActivatedAndDisabledBehavioursDoNotStart) {
    GameObject* parent = GameObject::Create("p");
    // Must come before the child gets its behaviours: on an active object they would wake at once,
    // inside AddComponent.
    parent->SetActive(false);
    GameObject* child = GameObject::Create("c", parent->transform());
    auto* r = child->AddComponent<Recorder>();
    auto* off = child->AddComponent<Recorder>();
    off->tag = "off";
    off->enabled(false);
    fx.Step();
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());

    parent->SetActive(true);
    // Awake follows the object and OnEnable the behaviour's own switch as well, so the disabled
    // one wakes without being enabled.
    EXPECT_EQ(Take(), (std::vector<std::string>{"r.Awake", "r.OnEnable", "off.Awake"}));
    fx.Step();
    auto log = Take();
    EXPECT_EQ(Count(log, "r.Start"), 1);
    EXPECT_EQ(Count(log, "off.Start"), 0);
    EXPECT_EQ(Count(log, "off.Update"), 0);

    parent->SetActive(false);
    // "off" was never enabled, so it has no OnDisable to get.
    EXPECT_EQ(Take(), (std::vector<std::string>{"r.OnDisable"}));
    parent->SetActive(true);
    off->enabled(true);
    // The first entry comes from SetActive and the second from enabled(true), because "off" was
    // still disabled when the object became active.
    EXPECT_EQ(Take(), (std::vector<std::string>{"r.OnEnable", "off.OnEnable"}));
    fx.Step();
    log = Take();
    EXPECT_EQ(Count(log, "r.Start"), 0) << "Start runs once";
    EXPECT_EQ(Count(log, "off.Start"), 1);
    (void)r;
}

// Waking and putting to sleep reads an object's components only as far as its last behaviour:
// the behaviours among and after other components, and those that came or went since, are all
// reached, and so are the children below an object that has none.
TEST_F(LifeCycle, ActivationReachesEveryBehaviourAmongOtherComponentsAsTheyComeAndGo) {
    GameObject* go = GameObject::Create("mixed");
    go->AddComponent<SpriteRenderer>();
    auto* a = go->AddComponent<Recorder>();
    a->tag = "a";
    go->AddComponent<SpriteRenderer>();
    go->AddComponent<Recorder>()->tag = "b";
    // This object has no behaviour of its own, but the walk must still pass through it to reach
    // the leaf's "c".
    GameObject* plain = GameObject::Create("plain", go->transform());
    plain->AddComponent<SpriteRenderer>();
    GameObject::Create("leaf", plain->transform())->AddComponent<Recorder>()->tag = "c";
    fx.Step();
    Take();
    go->SetActive(false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.OnDisable", "b.OnDisable", "c.OnDisable"}));
    go->SetActive(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.OnEnable", "b.OnEnable", "c.OnEnable"}));

    Object::Destroy(a);
    // Destroy takes effect at the end of the frame, so the step is needed before "a" is gone from
    // the components.
    fx.Step();
    go->AddComponent<SpriteRenderer>();
    go->AddComponent<Recorder>()->tag = "d";
    Take();
    go->SetActive(false);
    // An object's own behaviours come before those of its children: "d" was added after "c" and is
    // still called first.
    EXPECT_EQ(Take(), (std::vector<std::string>{"b.OnDisable", "d.OnDisable", "c.OnDisable"}));
    go->SetActive(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"b.OnEnable", "d.OnEnable", "c.OnEnable"}));

    // The copy keeps the tags and the order of the components, so its log reads like the
    // original's.
    GameObject* copy = GameObject::Instantiate(go);
    Take();
    copy->SetActive(false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"b.OnDisable", "d.OnDisable", "c.OnDisable"}));
    // The plain object gains its first behaviour after earlier walks have passed it, and "p" has
    // to show up between its parent's entries and the leaf's.
    plain->AddComponent<Recorder>()->tag = "p";
    Take();
    go->SetActive(false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"b.OnDisable", "d.OnDisable", "p.OnDisable", "c.OnDisable"}));
}

// A recorder whose OnEnable or OnDisable runs a given step once.
class Meddler : public Recorder {
public:
    std::function<void()> onEnable, onDisable;
    void OnEnable() override {
        // Logs first, so this entry stands before those the step causes.
        Recorder::OnEnable();
        // Moves the step out of the member before running it. It then runs once even if it makes
        // the walk call back here, and it lives on the stack, so it survives a step that destroys
        // this very behaviour.
        if (auto f = std::exchange(onEnable, nullptr)) f();
    }
    void OnDisable() override {
        Recorder::OnDisable();
        if (auto f = std::exchange(onDisable, nullptr)) f();
    }
};

TEST_F(LifeCycle, ActivationWalksSurviveCallbacksThatDestroyFlipOrAdd) {
    // A root without behaviours over six children (more than a walk keeps inline), the third
    // with six behaviours of its own; one callback meddles as each case says.
    struct Tree {
        GameObject* root;
        // Plain pointers, good for setting up a case. A case may destroy what they point to, so
        // after the walk just the root is used.
        std::vector<GameObject*> kids;
        std::vector<Meddler*> many;  // the third child's
    };
    auto build = [] {
        Tree t{GameObject::Create("root"), {}, {}};
        for (int k = 0; k < 6; ++k) {
            GameObject* kid = GameObject::Create("k" + std::to_string(k), t.root->transform());
            t.kids.push_back(kid);
            // Makes 11 behaviours in all: five children with one, tagged like "k0", and the third
            // with six, tagged "k2.0" to "k2.5".
            const int n = k == 2 ? 6 : 1;
            for (int i = 0; i < n; ++i) {
                auto* m = kid->AddComponent<Meddler>();
                m->tag = n == 1 ? kid->name() : kid->name() + "." + std::to_string(i);
                if (k == 2) t.many.push_back(m);
            }
        }
        return t;
    };
    struct Case {
        const char* what;
        bool activate;  // the walk that meddles: activating (else deactivating)
        std::function<void(Tree&)> meddle;
        std::vector<std::string> expected;
    };
    // These two only store the step; it runs later, when the walk reaches the behaviour that holds
    // it.
    auto enabling = [](Meddler* m, std::function<void()> f) { m->onEnable = std::move(f); };
    auto disabling = [](Meddler* m, std::function<void()> f) { m->onDisable = std::move(f); };
    // What was already enabled decides the entries. Activating, k1 destroys k4 before its turn, so
    // k4 logs OnDestroy alone; hiding, k0 destroys k3 while it is still enabled, so k3.OnDisable
    // comes first. When k1 flips the root back, k0 and k1 are disabled again and the rest of the
    // tree is never reached.
    const Case cases[] = {
        {"nothing", true, [](Tree&) {},
         {"k0.OnEnable", "k1.OnEnable", "k2.0.OnEnable", "k2.1.OnEnable", "k2.2.OnEnable", "k2.3.OnEnable",
          "k2.4.OnEnable", "k2.5.OnEnable", "k3.OnEnable", "k4.OnEnable", "k5.OnEnable"}},
        {"a child destroys a later sibling", true,
         [&](Tree& t) { enabling(t.kids[1]->GetComponent<Meddler>(), [k = t.kids[4]] { Object::DestroyImmediate(k); }); },
         {"k0.OnEnable", "k1.OnEnable", "k4.OnDestroy", "k2.0.OnEnable", "k2.1.OnEnable", "k2.2.OnEnable",
          "k2.3.OnEnable", "k2.4.OnEnable", "k2.5.OnEnable", "k3.OnEnable", "k5.OnEnable"}},
        {"a behaviour destroys its own object", true,
         [&](Tree& t) { enabling(t.many[1], [k = t.kids[2]] { Object::DestroyImmediate(k); }); },
         {"k0.OnEnable", "k1.OnEnable", "k2.0.OnEnable", "k2.1.OnEnable", "k2.0.OnDisable", "k2.1.OnDisable",
          "k2.0.OnDestroy", "k2.1.OnDestroy", "k2.2.OnDestroy", "k2.3.OnDestroy", "k2.4.OnDestroy", "k2.5.OnDestroy",
          "k3.OnEnable", "k4.OnEnable", "k5.OnEnable"}},
        {"a behaviour destroys a later one of its object", true,
         [&](Tree& t) { enabling(t.many[0], [m = t.many[5]] { Object::DestroyImmediate(m); }); },
         {"k0.OnEnable", "k1.OnEnable", "k2.0.OnEnable", "k2.5.OnDestroy", "k2.1.OnEnable", "k2.2.OnEnable",
          "k2.3.OnEnable", "k2.4.OnEnable", "k3.OnEnable", "k4.OnEnable", "k5.OnEnable"}},
        {"a child flips the root back", true,
         [&](Tree& t) { enabling(t.kids[1]->GetComponent<Meddler>(), [r = t.root] { r->SetActive(false); }); },
         {"k0.OnEnable", "k1.OnEnable", "k0.OnDisable", "k1.OnDisable"}},
        {"a behaviour flips its own object back", true,
         [&](Tree& t) { enabling(t.many[4], [k = t.kids[2]] { k->SetActive(false); }); },
         {"k0.OnEnable", "k1.OnEnable", "k2.0.OnEnable", "k2.1.OnEnable", "k2.2.OnEnable", "k2.3.OnEnable",
          "k2.4.OnEnable", "k2.0.OnDisable", "k2.1.OnDisable", "k2.2.OnDisable", "k2.3.OnDisable", "k2.4.OnDisable",
          "k3.OnEnable", "k4.OnEnable", "k5.OnEnable"}},
        {"a child adds a sibling", true,
         [&](Tree& t) {
             enabling(t.kids[0]->GetComponent<Meddler>(), [r = t.root] {
                 // The root is already active, so the new behaviour is enabled inside
                 // AddComponent, right after k0. The walk must not enable it a second time when it
                 // gets to the end of the children.
                 GameObject::Create("late", r->transform())->AddComponent<Meddler>();  // logs as "r", once
             });
         },
         {"k0.OnEnable", "r.OnEnable", "k1.OnEnable", "k2.0.OnEnable", "k2.1.OnEnable",
          "k2.2.OnEnable", "k2.3.OnEnable", "k2.4.OnEnable", "k2.5.OnEnable", "k3.OnEnable", "k4.OnEnable",
          "k5.OnEnable"}},
        {"a child destroys a later sibling while hiding", false,
         [&](Tree& t) { disabling(t.kids[0]->GetComponent<Meddler>(), [k = t.kids[3]] { Object::DestroyImmediate(k); }); },
         {"k0.OnDisable", "k3.OnDisable", "k3.OnDestroy", "k1.OnDisable", "k2.0.OnDisable", "k2.1.OnDisable",
          "k2.2.OnDisable", "k2.3.OnDisable", "k2.4.OnDisable", "k2.5.OnDisable", "k4.OnDisable", "k5.OnDisable"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tree t = build();
        // The handle reads null once its object is destroyed, so the check after the walk shows
        // that the root survived and may be destroyed below.
        Handle<GameObject> root(t.root);
        // Done before the case sets its step; afterwards, this call could use the step up outside
        // the walk under test. A case that hides starts from the tree as built, which is active.
        if (c.activate) t.root->SetActive(false);
        Take();
        c.meddle(t);
        t.root->SetActive(c.activate);
        std::vector<std::string> log;
        // Awake entries are left out, since the cases are about enabling: the sibling added during
        // a walk also logs one.
        for (const std::string& e : Take())
            if (e.find(".Awake") == std::string::npos) log.push_back(e);
        EXPECT_EQ(log, c.expected);
        ASSERT_TRUE(root);
        // Clears the tree, so that the next case starts without this one's objects.
        Object::DestroyImmediate(t.root);
        Take();
    }
}

TEST_F(LifeCycle, ExecutionOrderThenCreationOrderWithinAPhase) {
    auto* a = GameObject::Create("a")->AddComponent<Recorder>();
    auto* b = GameObject::Create("b")->AddComponent<Recorder>();
    auto* c = GameObject::Create("c")->AddComponent<Recorder>();
    a->tag = "a";
    b->tag = "b";
    c->tag = "c";
    // The lowest order runs first even though c was created last; a and b keep equal orders, so
    // their creation decides between them.
    c->executionOrder(-10);
    fx.Step();
    std::vector<std::string> updates;
    for (const auto& e : Take())
        if (e.find(".Update") != std::string::npos) updates.push_back(e);
    EXPECT_EQ(updates, (std::vector<std::string>{"c.Update", "a.Update", "b.Update"}));
}

// A phase walks the behaviours as they stand when it reaches each: one woken or started by an
// earlier behaviour runs this frame if it comes later, one put to sleep or destroyed does not.
// Twelve behaviours span more than one group of places the walk skips at once.
TEST_F(LifeCycle, ChangesMadeDuringAPhaseCountWhereTheWalkHasNotYetBeen) {
    struct Hooked : Behaviour {
        std::string tag;
        std::function<void()> onUpdate;
        void Update() override {
            g_log.push_back(tag);
            if (onUpdate) onUpdate();
        }
    };
    std::vector<Hooked*> h;
    for (int i = 0; i < 12; ++i) {
        h.push_back(GameObject::Create("o" + std::to_string(i))->AddComponent<Hooked>());
        h.back()->tag = std::to_string(i);
    }
    // Uses up the waiting Starts, so the frames below show the phase walk alone.
    fx.Step();  // all started
    h[1]->enabled(false);
    h[10]->enabled(false);
    Take();
    // Runs while the walk stands at place 5. Of the changes ahead of it, 10 joins this frame and
    // 7, 9 and 11 drop out, while 1 has already been passed.
    h[5]->onUpdate = [&] {
        h[1]->enabled(true);   // behind the walk: next frame
        h[10]->enabled(true);  // ahead: this frame
        h[7]->enabled(false);
        h[9]->gameObject()->SetActive(false);
        Object::DestroyImmediate(h[11]);
        // Has to stay last: emptying the function destroys the closure that is running, so nothing
        // it captured may be read after this.
        h[5]->onUpdate = nullptr;
    };
    fx.Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"0", "2", "3", "4", "5", "6", "8", "10"}));
    fx.Step();
    // Now 1 runs as well, and 10 stays in; 7, 9 and 11 are still out.
    EXPECT_EQ(Take(), (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "8", "10"}));
}

TEST_F(LifeCycle, ChangesMadeDuringAPhaseCountWhereTheWalkHasNotYetBeenAcrossLongLists) {
    // The walk reads the live behaviours in runs of 64 places: a change on either side of a
    // run's edge, made from either side of it, shows this frame only ahead of the walk.
    struct Hooked : Behaviour {
        int id = 0;
        std::function<void()> onUpdate;
        void Update() override {
            g_log.push_back(std::to_string(id));
            if (onUpdate) onUpdate();
        }
    };
    struct Case {
        // The hook is the place of the behaviour that makes the change, and the target is the
        // place of the one changed.
        int hook, target;
        bool enable;  // else disable
    };
    // The edges lie between 63 and 64 and between 127 and 128. The pairs cross them forwards and
    // backwards, stay within a run, or reach into another run from far off.
    const Case cases[] = {
        {62, 63, true}, {63, 64, true}, {64, 63, true}, {0, 127, true},  {127, 128, true}, {129, 2, true},
        {62, 63, false}, {63, 64, false}, {64, 65, false}, {10, 128, false}, {128, 127, false}, {63, 0, false},
    };
    for (const Case& c : cases) {
        std::vector<Hooked*> h;
        for (int i = 0; i < 130; ++i) {
            h.push_back(GameObject::Create("o")->AddComponent<Hooked>());
            h.back()->id = i;
        }
        fx.Step();  // all started
        // A target that is to be enabled has to be asleep first, and the frame after this lets the
        // lists settle before the one that counts.
        if (c.enable) h[static_cast<std::size_t>(c.target)]->enabled(false);
        fx.Step();
        Take();
        Hooked* target = h[static_cast<std::size_t>(c.target)];
        // The captures by reference hold because the closure runs in the next Step, while the
        // loop's case, list and target still exist.
        h[static_cast<std::size_t>(c.hook)]->onUpdate = [&] {
            target->enabled(c.enable);
            h[static_cast<std::size_t>(c.hook)]->onUpdate = nullptr;
        };
        fx.Step();
        const std::vector<std::string> log = Take();
        const bool ahead = c.target > c.hook;
        // Enabled ahead: runs now; disabled ahead: skipped now; behind: as it was this frame.
        const bool ranNow = c.enable ? ahead : !ahead;
        EXPECT_EQ(Count(log, std::to_string(c.target)), ranNow ? 1 : 0) << c.hook << " -> " << c.target;
        // The other 129 must run whatever happens to the target. Enabling 64 from 63 gives 130
        // entries and enabling 63 from 64 gives 129; disabling 127 from 128 gives 130, as 127 had
        // already run.
        EXPECT_EQ(static_cast<int>(log.size()), 129 + (ranNow ? 1 : 0)) << c.hook << " -> " << c.target;
        fx.Step();
        // One frame later the side of the change no longer matters: the target runs if it was
        // enabled and stays out if not.
        EXPECT_EQ(Count(Take(), std::to_string(c.target)), c.enable ? 1 : 0) << c.hook << " -> " << c.target;
        // Behaviours left over would log the same ids in the next case and spoil both counts.
        for (Hooked* b : h) Object::DestroyImmediate(b->gameObject());
        fx.Step();
        Take();
    }
}

// Behaviours that override different frame phases, for the random rounds below.
std::vector<std::pair<char, int>> g_phases;  // (phase, id)
// The common base lets the test keep probes of different kinds behind one pointer type, and gives
// the type lookups below a base class to search for.
struct PhaseProbe : Behaviour {
    int id = 0;
};
struct UpdateOnly : PhaseProbe {
    void Update() override { g_phases.emplace_back('U', id); }
};
struct UpdateAndLate : PhaseProbe {
    void Update() override { g_phases.emplace_back('U', id); }
    void LateUpdate() override { g_phases.emplace_back('L', id); }
};
struct FixedAndLate : PhaseProbe {
    void FixedUpdate() override { g_phases.emplace_back('F', id); }
    void LateUpdate() override { g_phases.emplace_back('L', id); }
};
// Overrides no phase, so it takes part in the reordering and destroying without ever showing in
// g_phases.
struct NoPhase : PhaseProbe {};

template <class T>
T* FirstByDynamicCast(const GameObject* go) {
    // The plain answer to compare GetComponent with: go through the components in order and take
    // the first that is a T or derives from it, or null if there is none.
    for (const auto& c : go->components())
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

TEST_F(LifeCycle, EachPhaseCallsWhatAFullSortOfTheLiveBehavioursGivesOverRandomRounds) {
    // The test's own record of a probe. The expected calls are worked out from it, apart from the
    // active state, which is asked of the engine.
    struct Made {
        PhaseProbe* probe;
        int order;
        bool fixed, update, late;
    };
    std::map<int, Made> live;  // by id: creation order
    std::vector<GameObject*> objects;
    // The fixed seed makes a failing round come out the same on the next run.
    std::mt19937 rng(11);
    // Gives 0 to n - 1. n must be above zero, since the remainder by zero is undefined, hence the
    // checks for empty containers before the picks below.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    int nextId = 0;
    for (int round = 0; round < 150; ++round) {
        // Every round makes behaviours (so the lists merge); some rounds also reorder,
        // disable, deactivate or destroy.
        for (int n = 1 + pick(3); n > 0; --n) {
            // Makes a new object one time in three, or when there is none yet. Otherwise the
            // behaviour joins an existing object, which may be inactive at that moment.
            GameObject* go = objects.empty() || pick(3) == 0 ? GameObject::Create("o") : objects[static_cast<std::size_t>(pick(static_cast<int>(objects.size())))];
            // Keeps each object in the list once, so a reused one does not become likelier to be
            // picked.
            if (std::find(objects.begin(), objects.end(), go) == objects.end()) objects.push_back(go);
            PhaseProbe* p = nullptr;
            Made m{};
            switch (pick(4)) {
                case 0: p = go->AddComponent<UpdateOnly>(), m.update = true; break;
                case 1: p = go->AddComponent<UpdateAndLate>(), m.update = m.late = true; break;
                case 2: p = go->AddComponent<FixedAndLate>(), m.fixed = m.late = true; break;
                default: p = go->AddComponent<NoPhase>(); break;
            }
            // Setting the id after AddComponent is early enough, because the probes log nothing
            // before the next Step.
            p->id = nextId;
            m.probe = p;
            // Mostly at the end of the order, so that a merge can keep the list as it is.
            m.order = pick(6) == 0 ? -1 : 0;
            p->executionOrder(m.order);
            live[nextId++] = m;
        }
        if (pick(4) == 0 && !live.empty()) {
            auto it = std::next(live.begin(), pick(static_cast<int>(live.size())));
            // Gives -1 or 0, the same two orders used at creation. Many probes share an order, so
            // creation often has to decide.
            it->second.order = pick(2) - 1;
            it->second.probe->executionOrder(it->second.order);
        }
        if (pick(3) == 0 && !live.empty()) {
            auto it = std::next(live.begin(), pick(static_cast<int>(live.size())));
            Object::DestroyImmediate(it->second.probe);
            // The record goes together with the probe; left in place, its pointer would be read
            // below after the probe was destroyed.
            live.erase(it);
        }
        if (pick(3) == 0 && !live.empty()) {
            PhaseProbe* p = std::next(live.begin(), pick(static_cast<int>(live.size())))->second.probe;
            // This switch and the object's below are not noted in the record: the check asks
            // isActiveAndEnabled for both.
            p->enabled(!p->enabled());
        }
        if (pick(4) == 0 && !objects.empty()) {
            GameObject* go = objects[static_cast<std::size_t>(pick(static_cast<int>(objects.size())))];
            go->SetActive(!go->activeSelf());
        }
        g_phases.clear();
        fx.Step();

        std::vector<std::pair<int, int>> runs;  // (order, id) of the behaviours that run
        for (const auto& [id, m] : live)
            if (m.probe->isActiveAndEnabled()) runs.emplace_back(m.order, id);
        // Pairs compare by order and then by id, which is creation order: (-1, 7) comes before (0,
        // 2), and (0, 2) before (0, 5).
        std::sort(runs.begin(), runs.end());
        std::vector<std::pair<char, int>> want;
        // A phase finishes for all behaviours before the next begins, and the fixture's settings
        // give one fixed step per frame, so each letter is gone through once.
        for (char phase : {'F', 'U', 'L'})
            for (const auto& [order, id] : runs) {
                const Made& m = live[id];
                if ((phase == 'F' && m.fixed) || (phase == 'U' && m.update) || (phase == 'L' && m.late)) want.emplace_back(phase, id);
            }
        ASSERT_EQ(g_phases, want) << "round " << round;

        for (GameObject* go : objects) {
            ASSERT_EQ(go->GetComponent<UpdateOnly>(), FirstByDynamicCast<UpdateOnly>(go));
            ASSERT_EQ(go->GetComponent<FixedAndLate>(), FirstByDynamicCast<FixedAndLate>(go));
            ASSERT_EQ(go->GetComponent<PhaseProbe>(), FirstByDynamicCast<PhaseProbe>(go));
            ASSERT_EQ(go->GetComponent<Behaviour>(), FirstByDynamicCast<Behaviour>(go));
            // These objects have no children, so both searches must find the same components. The
            // argument true includes inactive objects, which some of them are by now.
            ASSERT_EQ(go->GetComponents<UpdateAndLate>().size(), go->GetComponentsInChildren<UpdateAndLate>(true).size());
        }
    }
}

TEST(ObjectLife, IsAliveAnswersForEveryObjectMadeAndDestroyedOverRandomRounds) {
    // Enough objects to grow the table of live addresses several times and to remove from
    // long runs of neighbours; a destroyed address is asked without being touched.
    std::vector<std::unique_ptr<Object>> live;
    std::vector<const Object*> dead;
    std::mt19937 rng(3);
    for (int round = 0; round < 40; ++round) {
        const int made = static_cast<int>(rng() % 3000);
        for (int i = 0; i < made; ++i) live.push_back(std::make_unique<Object>("o"));
        // Removes from none up to all of the objects. The + 1 allows for all, and also keeps the
        // divisor above zero when nothing is alive.
        for (int i = static_cast<int>(rng() % (live.size() + 1)); i > 0; --i) {
            // Swapping the chosen object to the back removes from a random place without shifting
            // the others.
            std::swap(live[rng() % live.size()], live.back());
            // Takes the address while the object still exists; the next line destroys it.
            dead.push_back(live.back().get());
            live.pop_back();
        }
        std::unordered_set<const Object*> now;
        for (const auto& o : live) {
            ASSERT_TRUE(Object::IsAlive(o.get())) << "round " << round;
            now.insert(o.get());
        }
        for (const Object* d : dead) {
            // The allocator may give a freed address to a new object, so a dead address that is in
            // use again is rightly alive and is left out.
            if (now.count(d)) continue;
            ASSERT_FALSE(Object::IsAlive(d)) << "round " << round;
        }
    }
    EXPECT_FALSE(Object::IsAlive(nullptr));
}

TEST_F(LifeCycle, DestroyWaitsForTheEndOfTheFrameAndThenHandlesReadNull) {
    struct Killer : Behaviour {
        GameObject* target = nullptr;
        bool sawAlive = false;
        void Update() override {
            if (!target) return;
            Object::Destroy(target);
            // Asked right after Destroy: the object and the component in its child must still be
            // there for the rest of the frame.
            sawAlive = Object::IsAlive(target) && target->GetComponentInChildren<Recorder>() != nullptr;
            // Makes the request a single one, and keeps no pointer to an object that is gone after
            // this frame.
            target = nullptr;
        }
    };
    GameObject* victim = GameObject::Create("victim");
    GameObject* child = GameObject::Create("child", victim->transform());
    child->AddComponent<Recorder>()->tag = "child";
    Handle<GameObject> hv(victim);
    // This handle is to a component of the child, so it reads null only if destroying the parent
    // takes the children and their components along.
    Handle<Recorder> hr(child->GetComponent<Recorder>());
    auto* killer = GameObject::Create("k")->AddComponent<Killer>();
    killer->target = victim;
    fx.Step();
    EXPECT_TRUE(killer->sawAlive);
    EXPECT_TRUE(hv == nullptr);
    EXPECT_TRUE(hr == nullptr);
    EXPECT_FALSE(hv);
    // Using a dead handle throws instead of reading a destroyed object.
    EXPECT_THROW((void)hv->name(), InvalidOperationException);
    auto log = Take();
    // The child still got its frame, then OnDisable and OnDestroy.
    auto dis = std::find(log.begin(), log.end(), "child.OnDisable");
    auto des = std::find(log.begin(), log.end(), "child.OnDestroy");
    ASSERT_NE(dis, log.end());
    ASSERT_NE(des, log.end());
    EXPECT_LT(dis, des);
    EXPECT_EQ(GameObject::Find("victim"), nullptr);
    // Of the three objects made, the victim and its child are gone and the killer's is left.
    EXPECT_EQ(fx.world().objectCount(), 1);
}

TEST_F(LifeCycle, DelayedDestroyAndComponentDestroy) {
    GameObject* go = GameObject::Create("later");
    auto* r = go->AddComponent<Recorder>();
    Handle<GameObject> h(go);
    Object::Destroy(go, 0.1f);  // 5 frames of 0.02 s
    // Four frames make 0.08 s, so the object is still due. After two more it is 0.12 s, past the
    // delay; which side the fifth frame falls on is left open.
    fx.Step(4);
    EXPECT_TRUE(h);
    fx.Step(2);
    EXPECT_FALSE(h);

    GameObject* keep = GameObject::Create("keep");
    Handle<Recorder> hr(keep->AddComponent<Recorder>());
    fx.Step();
    Take();
    // Destroying a component removes just that one: its object must outlive it.
    Object::Destroy(hr.get());
    Object::Destroy(keep->transform());  // refused, logged
    fx.Step();
    EXPECT_FALSE(hr);
    EXPECT_TRUE(Object::IsAlive(keep));
    EXPECT_EQ(keep->GetComponent<Recorder>(), nullptr);
    (void)r;
}

TEST_F(LifeCycle, AnExceptionInUpdateIsLoggedAndOthersStillRun) {
    struct Thrower : Behaviour {
        void Update() override { throw std::runtime_error("boom"); }
    };
    // Created first, so it also runs first: the Recorder gets its Update only if the walk goes on
    // after the exception.
    GameObject::Create("t")->AddComponent<Thrower>();
    GameObject::Create("r")->AddComponent<Recorder>();
    LogCapture capture;
    fx.Step();
    EXPECT_TRUE(capture.Contains("boom"));
    EXPECT_EQ(Count(Take(), "r.Update"), 1);
}

TEST_F(LifeCycle, MessagesByNameReachBehavioursOfTheObjectOrTheSubtree) {
    GameObject* root = GameObject::Create("root");
    GameObject* a = GameObject::Create("a", root->transform());
    GameObject* b = GameObject::Create("b", root->transform());
    root->AddComponent<Recorder>()->tag = "root";
    a->AddComponent<Recorder>()->tag = "a";
    auto* rb = b->AddComponent<Recorder>();
    rb->tag = "b";
    rb->enabled(false);  // disabled behaviours still get messages
    GameObject* hidden = GameObject::Create("hidden", a->transform());
    hidden->AddComponent<Recorder>()->tag = "hidden";
    hidden->SetActive(false);
    Take();

    root->SendMessage("Ping");
    EXPECT_EQ(Take(), (std::vector<std::string>{"root.Ping"}));
    root->BroadcastMessage("Ping");
    EXPECT_EQ(Take(), (std::vector<std::string>{"root.Ping", "a.Ping", "b.Ping"}));
    // The last argument includes inactive objects, which adds "hidden". It comes between "a" and
    // "b" because a child is visited before its parent's next sibling.
    root->BroadcastMessage("Ping", {}, SendMessageOptions::DontRequireReceiver, true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"root.Ping", "a.Ping", "hidden.Ping", "b.Ping"}));
    // Starts with the object itself and then climbs, so "a" comes before "root", and both get the
    // 7.
    a->SendMessageUpwards("Add", 7);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.Add7", "root.Add7"}));

    LogCapture capture;
    root->SendMessage("Nobody");
    EXPECT_TRUE(capture.Contains("has no receiver"));
    root->SendMessage("Nobody", {}, SendMessageOptions::DontRequireReceiver);
    root->SendMessage("Add", std::string("wrong type"));
    // The two errors are the first "Nobody" and the "Add" whose argument is a string where an int
    // is expected. The second "Nobody" said it needs no receiver and logs none.
    EXPECT_EQ(capture.Count(LogLevel::Error), 2);
    hidden->SendMessage("Ping");  // inactive: nothing
    EXPECT_TRUE(Take().empty());
}

struct Holder : Behaviour {
    int value = 0;
    Transform* inner = nullptr;
    Transform* outside = nullptr;
    // Both pointers go through the same call, and the map tells them apart: one into the cloned
    // hierarchy is moved to its copy, one outside it stays as it is. Without this the clone's
    // inner would still point into the template.
    void RemapReferences(const CloneMap& map) override { map.Remap(inner); map.Remap(outside); }
};

TEST_F(LifeCycle, InstantiateClonesTheHierarchyAndRemapsInnerReferences) {
    GameObject* other = GameObject::Create("other");
    GameObject* tpl = GameObject::CreateTemplate("Tile");
    GameObject* face = GameObject::Create("face", tpl->transform());
    // Set so that the clone can be checked for keeping a child's own inactive state.
    face->SetActive(false);
    auto* h = tpl->AddComponent<Holder>();
    h->value = 42;
    h->inner = face->transform();
    h->outside = other->transform();
    tpl->AddComponent<Recorder>();
    // A clone keeps this as its local position: under a parent at (10, 0, 0) it stands at (11, 2,
    // 0).
    tpl->transform()->localPosition({1.f, 2.f, 0.f});
    Take();
    fx.Step();
    EXPECT_TRUE(Take().empty()) << "templates get no life-cycle calls";

    GameObject* parent = GameObject::Create("field");
    parent->transform()->position({10.f, 0.f, 0.f});
    GameObject* clone = GameObject::Instantiate(tpl, parent->transform());
    EXPECT_EQ(clone->name(), "Tile(Clone)");
    EXPECT_EQ(Take(), (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    EXPECT_FALSE(clone->isTemplate());
    EXPECT_EQ(clone->transform()->parent(), parent->transform());
    EXPECT_EQ(clone->transform()->position(), (Vector3{11.f, 2.f, 0.f}));
    auto* ch = clone->GetComponent<Holder>();
    ASSERT_NE(ch, nullptr);
    EXPECT_NE(ch, h);
    EXPECT_EQ(ch->value, 42);
    ASSERT_EQ(clone->transform()->childCount(), 1);
    EXPECT_EQ(ch->inner, clone->transform()->GetChild(0));
    EXPECT_FALSE(ch->inner->gameObject()->activeSelf());
    EXPECT_EQ(ch->outside, other->transform());
    // Cloning through a component copies its whole object and returns the matching component of
    // the copy. With no parent given, the copy is a root.
    auto* viaComponent = GameObject::Instantiate(h);
    EXPECT_EQ(viaComponent->value, 42);
    EXPECT_EQ(viaComponent->gameObject()->transform()->parent(), nullptr);
}

TEST_F(LifeCycle, HierarchyOrderFindAndComponentsByType) {
    GameObject* root = GameObject::Create("root");
    GameObject* a = GameObject::Create("a", root->transform());
    GameObject* b = GameObject::Create("b", root->transform());
    GameObject* c = GameObject::Create("c", b->transform());
    c->AddComponent<Recorder>();
    // The path is read from the children of the object asked, one name per level, so "root" itself
    // is not part of it.
    EXPECT_EQ(root->transform()->Find("b/c"), c->transform());
    EXPECT_EQ(root->transform()->Find("b/x"), nullptr);
    EXPECT_EQ(b->transform()->GetSiblingIndex(), 1);
    b->transform()->SetAsFirstSibling();
    EXPECT_EQ(root->transform()->GetChild(0), b->transform());
    // Moving b to the front pushes a from index 0 to 1.
    EXPECT_EQ(a->transform()->GetSiblingIndex(), 1);
    // There are two children, so 2 is the first index out of range.
    EXPECT_THROW(root->transform()->GetChild(2), ArgumentOutOfRangeException);
    EXPECT_NE(root->GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_NE(c->GetComponentInParent<Transform>(), nullptr);
    Component* byType = c->GetComponent(ComponentType::Of<Recorder>());
    EXPECT_EQ(byType, c->GetComponent<Recorder>());
    // Adds a second Recorder under the root, by type at run time. The counts below rest on it:
    // this one on "a" and the one on "c".
    EXPECT_NE(a->AddComponent(ComponentType::Of<Recorder>()), nullptr);
    b->SetActive(false);
    // With b inactive its child c is left out, so only the Recorder on "a" counts unless inactive
    // objects are asked for.
    EXPECT_EQ(root->GetComponentsInChildren<Recorder>().size(), 1u);
    EXPECT_EQ(root->GetComponentsInChildren<Recorder>(true).size(), 2u);
    // A parent inside its own subtree is refused.
    LogCapture capture;
    // c lies below b, which lies below the root, so this would close a loop. The root stays
    // without a parent and one error is logged.
    root->transform()->SetParent(c->transform());
    EXPECT_EQ(root->transform()->parent(), nullptr);
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
    // World pose kept across reparenting.
    root->transform()->localPosition({5.f, 0.f, 0.f});
    root->transform()->localScale({2.f, 2.f, 1.f});
    GameObject* loose = GameObject::Create("loose");
    loose->transform()->position({7.f, 1.f, 0.f});
    // The last argument keeps the world pose, so the local one is worked out anew: (7 - 5) / 2 = 1
    // for x and 1 / 2 = 0.5 for y, from the root's position and scale.
    loose->transform()->SetParent(root->transform(), true);
    EXPECT_NEAR(loose->transform()->position().x, 7.f, 1e-5f);
    EXPECT_NEAR(loose->transform()->localPosition().x, 1.f, 1e-5f);
    EXPECT_NEAR(loose->transform()->localPosition().y, 0.5f, 1e-5f);
}

}  // namespace
}  // namespace qb::engine
