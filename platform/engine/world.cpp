/*
 * Owns scenes, game objects and the running order of their behaviours, and drives each behaviour
 * from Awake to OnDestroy. New behaviours wait in added_ until MergeAdded sorts them into
 * behaviours_, and a bit table beside that list marks which ones take part in each update phase.
 * Enable queues a first Start, RunStarts performs it, and only started, live behaviours get
 * updates. Destruction is normally queued and carried out by FlushDestroyed. User callbacks can
 * change nearly anything here, so the walks recheck their pointers and lists get null entries
 * instead of being shortened under a running loop.
 */
#include "platform/engine/world.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <unordered_set>

#include "core/base/log.h"
#include "core/time/clock.h"
#include "platform/engine/frame_changes.h"
#include "platform/engine/game_object.h"
#include "platform/engine/physics2d.h"
#include "platform/engine/scene.h"

namespace qb::engine {
namespace {

// Null means that the default world is the current one.
World* g_current = nullptr;

World& DefaultWorld() {
    static World world;
    return world;
}

std::string Where(const Behaviour* b, const char* phase) {
    return b->TypeName() + "." + phase + " on '" + (b->gameObject() ? b->gameObject()->name() : std::string()) + "'";
}

// An exception from one behaviour's callback is logged and swallowed, so the remaining behaviours
// still get their turn.
template <class Fn>
void Guarded(Behaviour* b, const char* phase, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error("engine", Where(b, phase) + ": " + e.what());
    } catch (...) {
        Log::Error("engine", Where(b, phase) + ": unknown exception");
    }
}

// What an activation walk visits: the first few inline, the rest on the heap.
template <class T, std::size_t N = 4>
class WalkList {
public:
    void push(T* p) {
        // The first N pointers need no allocation; with N at 4, the fifth goes to more_[0]. Slots
        // at or beyond size() are not initialised and must not be read.
        if (count_ < N) inline_[count_] = p;
        else more_.push_back(p);
        ++count_;
    }
    std::size_t size() const { return count_; }
    T* operator[](std::size_t i) const { return i < N ? inline_[i] : more_[i - N]; }

private:
    std::array<T*, N> inline_;
    std::vector<T*> more_;
    std::size_t count_ = 0;
};

}  // namespace

World::World() = default;

World::~World() {
    // Clearing comes first, so destroy callbacks that ask for the current world still get this one
    // if it was current.
    Clear();
    if (g_current == this) g_current = nullptr;
}

World& World::Current() { return g_current ? *g_current : DefaultWorld(); }

World* World::SetCurrent(World* world) {
    World* previous = g_current;
    g_current = world;
    // The caller can pass this back later to restore the earlier world; null restores the default.
    return previous;
}

// ---- scenes ----

Scene* World::NewScene(std::string name, int buildIndex) {
    scenes_.push_back(std::make_unique<Scene>(std::move(name), buildIndex, nextSceneHandle_++));
    Scene* s = scenes_.back().get();
    // The first scene becomes active by itself; later ones do not displace it. Scenes are held by
    // pointer, so their addresses survive growth of the list.
    if (!active_) active_ = s;
    return s;
}

Scene* World::keptScene() {
    if (!kept_) {
        // Added directly and not through NewScene, which could have made it the active scene.
        scenes_.push_back(std::make_unique<Scene>("DontDestroyOnLoad", -1, nextSceneHandle_++));
        kept_ = scenes_.back().get();
    }
    return kept_;
}

Scene* World::TargetScene() const {
    // The innermost BuildInto wins over the active scene, so nested builds each fill their own.
    if (!building_.empty()) return building_.back();
    if (active_) return active_;
    // Objects made before any scene: an untitled scene takes them.
    auto* self = const_cast<World*>(this);
    // NewScene also makes this scene active, so later calls find it and create no further one.
    return self->NewScene("", -1);
}

void World::BuildInto(Scene* scene, const std::function<void()>& fn) {
    building_.push_back(scene);
    try {
        fn();
    } catch (...) {
        // The entry is removed on failure too; otherwise new objects would keep landing in this
        // scene.
        building_.pop_back();
        throw;
    }
    building_.pop_back();
}

void World::RemoveScene(Scene* scene) {
    if (!scene) return;
    // A copy, because destroying a root edits the scene's own list. A callback may already have
    // destroyed a later root, hence the check in the loop.
    std::vector<GameObject*> roots = scene->roots_;
    for (GameObject* go : roots)
        if (Object::IsAlive(go)) DestroyObjectNow(go);
    scene->loaded_ = false;
    if (active_ == scene) active_ = nullptr;
    if (kept_ == scene) kept_ = nullptr;
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const auto& p) { return p.get() == scene; });
    if (it != scenes_.end()) scenes_.erase(it);
    // The first remaining scene other than the kept one takes over; if there is none, active_
    // stays null until a new scene is made.
    if (!active_)
        for (const auto& s : scenes_)
            if (s.get() != kept_) {
                active_ = s.get();
                break;
            }
}

void World::AddRoot(Scene* scene, GameObject* go, int index) {
    if (!scene) return;
    FrameChanges::Mark();
    auto& roots = scene->roots_;
    // Any index outside the list, such as -1, means the end.
    if (index < 0 || index > static_cast<int>(roots.size())) roots.push_back(go);
    else roots.insert(roots.begin() + index, go);
}

void World::RemoveRoot(GameObject* go) {
    FrameChanges::Mark();
    if (!go->scene_) return;
    auto& roots = go->scene_->roots_;
    // From the back: an object leaving the root is most often the one just made there.
    auto it = std::find(roots.rbegin(), roots.rend(), go);
    // A reverse iterator's base is one element further on, so it is stepped once to erase the
    // element that was found.
    if (it != roots.rend()) roots.erase(std::next(it).base());
}

void World::MoveToScene(GameObject* go, Scene* scene) {
    if (go->scene_ == scene) return;
    // This has to come before scene_ is rewritten, because RemoveRoot finds the list through the
    // object's current scene.
    RemoveRoot(go);
    std::vector<GameObject*> subtree;
    CollectSubtree(go, subtree);
    for (GameObject* o : subtree) o->scene_ = scene;
    AddRoot(scene, go);
    // The two scenes may differ in whether they are loaded, which can switch the whole subtree on
    // or off.
    RefreshActive(go);
}

// Like MoveToScene, but nothing is taken out of an old root list, so the object must not be in one
// when this is called.
void World::PlaceAtRoot(GameObject* go, Scene* scene) {
    std::vector<GameObject*> subtree;
    CollectSubtree(go, subtree);
    for (GameObject* o : subtree) o->scene_ = scene;
    AddRoot(scene, go);
    RefreshActive(go);
}

// ---- objects ----

GameObject* World::NewObject(std::string name, Scene* scene) {
    auto go = std::make_unique<GameObject>(*this, std::move(name), scene);
    GameObject* raw = go.get();
    // owned_ holds the lifetime, while order_ keeps creation order, which a hashed or sorted map
    // of pointers would lose.
    owned_.emplace(raw, std::move(go));
    order_.push_back(raw);
    if (scene) {
        AddRoot(scene, raw);
        // Written directly, since a new object has no behaviours to call back. An object without a
        // scene is in no root list.
        raw->activeInHierarchy_ = scene->loaded_;
    }
    return raw;
}

Component* World::CloneComponentInto(GameObject* go, const Component& source, bool asTransform) {
    if (asTransform) {
        const auto& src = static_cast<const Transform&>(source);
        // Only a transform of a derived type replaces the new object's transform; a plain one has
        // its state copied into the existing transform.
        if (source.cloner_ && typeid(source) != typeid(Transform)) {
            std::unique_ptr<Component> copy = source.cloner_(source);
            // The copy receives both functions too, so that a clone can be cloned again.
            copy->cloner_ = source.cloner_;
            copy->adder_ = source.adder_;
            // Attach takes the pose of the new object's plain transform; the clone keeps the source's.
            auto* attached = static_cast<Transform*>(go->Attach(std::move(copy), true));
            attached->CopyStateFrom(src);
            return attached;
        }
        go->transform_->CopyStateFrom(src);
        return go->transform_;
    }
    if (source.cloner_) {
        std::unique_ptr<Component> copy = source.cloner_(source);
        copy->cloner_ = source.cloner_;
        copy->adder_ = source.adder_;
        return go->Attach(std::move(copy), false);
    }
    // A component that cannot be copied is created afresh without the source's values; with no way
    // to create one either, the caller gets null.
    if (source.adder_) {
        Log::Warning("engine", source.TypeName() + " on '" + source.name() + "' cannot be copied; the clone gets a new one");
        return source.adder_(*go);
    }
    Log::Error("engine", source.TypeName() + " on '" + source.name() + "' cannot be copied; the clone goes without it");
    return nullptr;
}

void World::LinkChild(Transform* parent, Transform* child) {
    child->parent_ = parent;
    parent->children_.push_back(child);
    // Only the child itself takes the parent's scene. Its descendants, the root lists and the
    // active state are left as they are.
    child->gameObject_->scene_ = parent->gameObject_->scene_;
    child->Invalidate();
}

void World::CollectSubtree(GameObject* go, std::vector<GameObject*>& out) {
    // Parents come before their children, with go itself first.
    out.push_back(go);
    for (Transform* c : go->transform_->children_) CollectSubtree(c->gameObject_, out);
}

// ---- activation ----

void World::RegisterBehaviour(Behaviour* b) {
    b->sequence_ = NextSequence();
    added_.push_back(b);
    GameObject* go = b->gameObject_;
    if (go->activeInHierarchy_) {
        // Set before the call, so that an Awake which toggles its own object is not awoken a
        // second time. On an inactive object, Awake waits for ActivateTree.
        b->awoken_ = true;
        Guarded(b, "Awake", [&] { b->Awake(); });
        // Awake may have destroyed the behaviour, disabled it or switched its object off.
        if (Object::IsAlive(b) && b->enabled_ && go->activeInHierarchy_) Enable(b);
    }
}

void World::RefreshActive(GameObject* go) {
    Transform* parent = go->transform_->parent_;
    // For a root, the scene plays the parent's part; without a loaded scene the object is
    // inactive.
    bool parentActive = parent ? parent->gameObject_->activeInHierarchy_ : (go->scene_ && go->scene_->loaded_);
    ActivateTree(go, parentActive);
}

void World::ActivateTree(GameObject* go, bool parentActive) {
    bool now = parentActive && go->activeSelf_;
    // No change here means none below either: a child switched off by itself stays off when its
    // parent comes on, and its subtree is not visited.
    if (now == go->activeInHierarchy_) return;
    // The new state is in place before any callback runs, so callbacks read it and nested calls
    // build on it.
    go->activeInHierarchy_ = now;
    FrameChanges::Mark();
    // Callbacks may destroy, flip or add things mid-walk. The walk keeps raw pointers (it runs
    // on every SetActive) and checks them again only once something was freed since it took
    // them: still alive, and still this object's behaviour or child.
    // Only the components up to the last behaviour are read (none at all without one).
    WalkList<Behaviour> behaviours;
    for (std::size_t i = 0; behaviours.size() < go->behaviourCount_ && i < go->components_.size(); ++i)
        if (auto* b = go->components_[i]->AsBehaviour()) behaviours.push(b);
    if (behaviours.size() == 0 && go->transform_->children_.empty()) return;
    Handle<GameObject> alive(go);
    std::uint64_t taken = freed_;
    for (std::size_t i = 0; i < behaviours.size(); ++i) {
        Behaviour* b = behaviours[i];
        if (!alive) break;
        if (taken != freed_ && !(Object::IsAlive(b) && b->gameObject_ == go)) continue;
        if (go->activeInHierarchy_ != now) break;  // a callback flipped it back
        if (now) {
            if (!b->awoken_) {
                // A fresh reading of freed_ shows whether this very Awake freed something; if not,
                // the costlier check is skipped.
                const std::uint64_t before = freed_;
                b->awoken_ = true;
                Guarded(b, "Awake", [&] { b->Awake(); });
                if (before != freed_ && !(Object::IsAlive(b) && b->gameObject_ == go)) continue;
            }
            // Awake may have turned off either the behaviour or the object, so both are read
            // again.
            if (b->enabled_ && go->activeInHierarchy_) Enable(b);
        } else {
            Disable(b);
        }
    }
    if (!alive) return;
    // The transform is read again: a callback may have replaced it.
    const auto& list = go->transform_->children_;
    if (list.empty()) return;
    WalkList<Transform> children;
    for (Transform* child : list) children.push(child);
    taken = freed_;
    for (std::size_t i = 0; i < children.size(); ++i) {
        Transform* child = children[i];
        if (!alive) break;
        if (taken != freed_ && !(Object::IsAlive(child) && child->parent_ == go->transform_)) continue;
        // The object's present state is passed on and not the value from the start, since a
        // callback may have flipped it in between.
        ActivateTree(child->gameObject_, go->activeInHierarchy_);
    }
}

void World::BehaviourEnabledChanged(Behaviour* b) {
    FrameChanges::Mark();
    GameObject* go = b->gameObject_;
    if (b->enabled_) {
        // A behaviour that is not awake yet is skipped; it is enabled right after its Awake.
        if (go->activeInHierarchy_ && b->awoken_) Enable(b);
    } else {
        Disable(b);
    }
}

void World::Enable(Behaviour* b) {
    // live_ pairs OnEnable with OnDisable: repeated calls do nothing, and neither does a nested
    // call from within OnEnable.
    if (b->live_) return;
    b->live_ = true;
    SetRunnable(b);
    Guarded(b, "OnEnable", [&] { b->OnEnable(); });
    // Start is queued once and not called here. A behaviour that has started before resumes its
    // updates without another Start.
    if (Object::IsAlive(b) && !b->started_ && !b->startQueued_) {
        b->startQueued_ = true;
        startQueue_.push_back(b);
    }
}

void World::Disable(Behaviour* b) {
    if (!b->live_) return;
    b->live_ = false;
    // The phase bits are cleared and coroutines stopped before OnDisable runs, so an update walk
    // in progress no longer reaches this behaviour.
    SetRunnable(b);
    StopBehaviour(b);
    Guarded(b, "OnDisable", [&] { b->OnDisable(); });
}

void World::StopBehaviour(Behaviour* b) { routines_.StopAll(b); }

// ---- behaviour lists ----

void World::MergeAdded() {
    // Null entries must be gone before the comparison below, which reads through each pointer.
    if (behavioursDirty_) CompactBehaviours();
    if (added_.empty()) return;
    // Lower execution order goes first; equal orders run in the order of registration.
    auto less = [](const Behaviour* a, const Behaviour* b) {
        if (a->executionOrder_ != b->executionOrder_) return a->executionOrder_ < b->executionOrder_;
        return a->sequence_ < b->sequence_;
    };
    // The list stays sorted between merges unless an order changed: only the new part and the
    // seam need checking.
    const bool wasSorted = !orderChanged_;
    orderChanged_ = false;
    const std::size_t seam = behaviours_.size();
    behaviours_.insert(behaviours_.end(), added_.begin(), added_.end());
    added_.clear();
    // Checks the new part and the one pair across the seam. Orders 0, 0, 5 followed by a new 5
    // need no sort, and only the new entry is placed; a new 0 fails the seam check and causes a
    // full sort.
    const bool sorted = wasSorted ? std::is_sorted(behaviours_.begin() + static_cast<std::ptrdiff_t>(seam), behaviours_.end(), less) &&
                                        (seam == 0 || !less(behaviours_[seam], behaviours_[seam - 1]))
                                  : std::is_sorted(behaviours_.begin(), behaviours_.end(), less);
    if (!sorted) std::stable_sort(behaviours_.begin(), behaviours_.end(), less);
    Place(sorted ? seam : 0);
}

void World::CompactBehaviours() {
    // Order is kept but later entries slide down, so every place_ and every bit has to be filed
    // again.
    behaviours_.erase(std::remove(behaviours_.begin(), behaviours_.end(), nullptr), behaviours_.end());
    behavioursDirty_ = false;
    Place(0);
}

void World::Place(std::size_t from) {
    const std::size_t count = behaviours_.size();
    // One bit for each behaviour, rounded up to whole words: 130 behaviours need 3 words, and the
    // mask below keeps the 2 bits used in the last one.
    const std::size_t words = (count + 63) / 64;
    for (auto& row : runnable_) {
        row.resize(words, 0);
        // A shorter list leaves no bits past its end.
        if (count % 64) row.back() &= (std::uint64_t{1} << (count % 64)) - 1;
    }
    for (std::size_t i = from; i < count; ++i) {
        Behaviour* b = behaviours_[i];
        // The bit left by a previous occupant is cleared first. place_ is set before SetRunnable,
        // which ignores a behaviour whose place does not point back to it.
        FileRunnable(i, 0);
        if (!b) continue;
        b->place_ = static_cast<std::uint32_t>(i);
        SetRunnable(b);
    }
}

void World::FileRunnable(std::size_t place, std::uint8_t phases) {
    // Place 70 is bit 6 of word 1. Each row then takes its own bit from phases, so passing 0
    // clears the place in every row.
    const std::uint64_t bit = std::uint64_t{1} << (place % 64);
    const std::size_t word = place / 64;
    for (std::size_t k = 0; k < kPhaseRows; ++k) {
        std::uint64_t& w = runnable_[k][word];
        w = (phases >> k) & 1u ? (w | bit) : (w & ~bit);
    }
}

void World::SetRunnable(const Behaviour* b) {
    // place_ can be out of date or not assigned yet, so it counts only if the list holds this
    // behaviour there. MergeAdded files the bits for the others later.
    const std::size_t i = b->place_;
    if (i < behaviours_.size() && behaviours_[i] == b) FileRunnable(i, b->started_ && b->live_ ? b->phases_ : 0);
}

void World::Unlist(Behaviour* b) {
    const std::size_t i = b->place_;
    if (i >= behaviours_.size() || behaviours_[i] != b) return;  // not merged yet
    // The slot is emptied and not erased, so places stay valid for a phase walk in progress;
    // CompactBehaviours closes the gaps later.
    behaviours_[i] = nullptr;
    FileRunnable(i, 0);
    behavioursDirty_ = true;
}

template <class Fn>
void World::ForEachPhase(std::uint8_t phase, Fn&& fn) {
    MergeAdded();
    // Behaviours added meanwhile wait for the next phase; one started or woken meanwhile runs
    // when the walk reaches its place: the row's word is read again after every call.
    const std::size_t row = phase == BehaviourTraits<Behaviour>::kFixed ? 0 : phase == BehaviourTraits<Behaviour>::kUpdate ? 1 : 2;
    // Taken once, after the merge, so entries that a nested merge appends are outside this walk.
    const std::size_t count = behaviours_.size();
    for (std::size_t word = 0; word * 64 < count && word < runnable_[row].size(); ++word) {
        std::uint64_t bits = runnable_[row][word];
        while (bits) {
            const std::size_t bit = static_cast<std::size_t>(std::countr_zero(bits));
            const std::size_t i = word * 64 + bit;
            // A callback may have caused the list to be compacted or cleared, so the index is
            // checked again.
            if (i >= count || i >= behaviours_.size()) return;
            Behaviour* b = behaviours_[i];
            if (b && b->started_ && b->live_) fn(b);
            if (word >= runnable_[row].size()) return;
            // Keeps only bits above the one just handled: after bit 5, bits 6 and up remain. Bit
            // 63 is treated apart, because shifting a 64-bit value by 64 is undefined.
            bits = bit == 63 ? 0 : runnable_[row][word] & (~std::uint64_t{0} << (bit + 1));
        }
    }
}

void World::RunStarts() {
    MergeAdded();
    // A Start that enables other behaviours has them started in a further pass of the same call.
    // The limit ends endless chains, and what is left waits for the next call.
    for (int pass = 0; pass < 64 && !startQueue_.empty(); ++pass) {
        // The pass's queue is a member so that a behaviour destroyed by an earlier Start (or
        // before its own) is struck from it, not left dangling.
        startRunning_.clear();
        // After the swap, behaviours queued by a running Start go into the other list and do not
        // disturb this loop.
        startRunning_.swap(startQueue_);
        startRunning_.erase(std::remove(startRunning_.begin(), startRunning_.end(), nullptr), startRunning_.end());
        std::stable_sort(startRunning_.begin(), startRunning_.end(), [](const Behaviour* a, const Behaviour* b) {
            if (a->executionOrder_ != b->executionOrder_) return a->executionOrder_ < b->executionOrder_;
            return a->sequence_ < b->sequence_;
        });
        for (std::size_t i = 0; i < startRunning_.size(); ++i) {
            Behaviour* b = startRunning_[i];
            if (!b) continue;
            b->startQueued_ = false;
            // One that was disabled before its turn is dropped with startQueued_ already false, so
            // enabling it later queues it again.
            if (b->started_ || !b->live_) continue;
            // Set ahead of the call, so that disabling and enabling inside Start does not queue a
            // second one.
            b->started_ = true;
            SetRunnable(b);
            Guarded(b, "Start", [&] { b->Start(); });
        }
        startRunning_.clear();
    }
    MergeAdded();
}

void World::RunFixedUpdate() {
    ForEachPhase(BehaviourTraits<Behaviour>::kFixed, [](Behaviour* b) { Guarded(b, "FixedUpdate", [&] { b->FixedUpdate(); }); });
}

void World::RunUpdate() {
    ForEachPhase(BehaviourTraits<Behaviour>::kUpdate, [](Behaviour* b) { Guarded(b, "Update", [&] { b->Update(); }); });
}

void World::RunLateUpdate() {
    ForEachPhase(BehaviourTraits<Behaviour>::kLate, [](Behaviour* b) { Guarded(b, "LateUpdate", [&] { b->LateUpdate(); }); });
}

void World::BroadcastPause(bool paused) {
    MergeAdded();
    // Handles turn null when a callback destroys a later behaviour. Disabled behaviours are told
    // too, as long as they are awake and their object is active.
    std::vector<Handle<Behaviour>> all(behaviours_.begin(), behaviours_.end());
    for (const auto& h : all)
        if (Behaviour* b = h.get(); b && b->awoken_ && b->gameObject_->activeInHierarchy_)
            Guarded(b, "OnApplicationPause", [&] { b->OnApplicationPause(paused); });
}

void World::BroadcastQuit() {
    if (quitSent_) return;
    // Set first, so that a quit callback which asks to quit again does not start a second round.
    quitSent_ = true;
    MergeAdded();
    std::vector<Handle<Behaviour>> all(behaviours_.begin(), behaviours_.end());
    for (const auto& h : all)
        if (Behaviour* b = h.get(); b && b->awoken_ && b->gameObject_->activeInHierarchy_)
            Guarded(b, "OnApplicationQuit", [&] { b->OnApplicationQuit(); });
}

// ---- delayed calls ----

void World::Invoke(Behaviour* owner, std::string method, float delay, float repeat) {
    // Nothing runs here, even with no delay: negative delays count as zero and the call waits for
    // RunDelayedCalls.
    delayed_.push_back({Handle<Behaviour>(owner), std::move(method), Clock().time() + std::max(0.f, delay), repeat});
}

void World::CancelInvoke(const Behaviour* owner, std::string_view method, bool all) {
    // Calls are only marked, because RunDelayedCalls may be walking the list by index; it removes
    // them at its end.
    for (auto& d : delayed_)
        if (d.owner.get() == owner && (all || d.method == method)) d.cancelled = true;
}

bool World::IsInvoking(const Behaviour* owner, std::string_view method, bool any) const {
    for (const auto& d : delayed_)
        if (!d.cancelled && d.owner.get() == owner && (any || d.method == method)) return true;
    return false;
}

double World::SecondsToNextWake() const {
    const double now = Clock().time();
    double next = routines_.SecondsToNextWake();
    for (const auto& d : delayed_)
        if (!d.cancelled) next = std::min(next, static_cast<double>(d.due) - now);
    for (const auto& p : destroyQueue_) next = std::min(next, static_cast<double>(p.due) - now);
    // Something overdue gives 0 and never a negative wait.
    return std::max(0.0, next);
}

void World::RunDelayedCalls() {
    const float now = Clock().time();
    // Calls added by the ones running wait for the next run. Entries are reached by index because
    // adding may move the list in memory.
    const std::size_t n = delayed_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (delayed_[i].cancelled || now + 1e-5f < delayed_[i].due) continue;
        Behaviour* b = delayed_[i].owner.get();
        if (!b) {
            delayed_[i].cancelled = true;
            continue;
        }
        // Copied, since the callback may add calls and move the entry that holds the name.
        std::string method = delayed_[i].method;
        // The next time counts from the due time and not from now, so lateness does not add up:
        // due 1.0, run at 1.2 with repeat 0.5, is next due at 1.5. Doing this before the call lets
        // the callback cancel its own repeat.
        if (delayed_[i].repeat > 0.f) delayed_[i].due += delayed_[i].repeat;
        else delayed_[i].cancelled = true;
        Guarded(b, "Invoke", [&] { b->ReceiveMessage(method, {}); });
    }
    delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(), [](const DelayedCall& d) { return d.cancelled || !d.owner; }),
                   delayed_.end());
}

// ---- destruction ----

void World::ScheduleDestroy(Object* object, float delaySeconds) {
    if (clearing_ || !object) return;
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        if (go->destroyPending_) return;
        // Only immediate requests set the flag. One with a delay leaves it clear, so an earlier
        // destruction can still be asked for; the later entry then finds its handle empty.
        if (delaySeconds <= 0.f) go->destroyPending_ = true;
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        if (c->destroyPending_) return;
        if (delaySeconds <= 0.f) c->destroyPending_ = true;
    }
    destroyQueue_.push_back({Handle<Object>(object), Clock().time() + std::max(0.f, delaySeconds)});
}

void World::FlushDestroyed() {
    const float now = Clock().time();
    // Objects scheduled by destroy callbacks go in the same flush, for up to 16 rounds; anything
    // left waits for the next flush.
    for (int pass = 0; pass < 16; ++pass) {
        std::vector<Pending> due;
        std::vector<Pending> later;
        for (auto& p : destroyQueue_) {
            if (!p.object) continue;
            (now + 1e-5f >= p.due ? due : later).push_back(p);
        }
        // The live queue holds only later entries before anything is destroyed, so requests from
        // callbacks are added to it and not lost.
        destroyQueue_.swap(later);
        if (due.empty()) break;
        for (auto& p : due) {
            Object* o = p.object.get();
            // Destroying an earlier entry, such as a parent, may have taken this one with it.
            if (!o) continue;
            if (auto* go = dynamic_cast<GameObject*>(o)) DestroyObjectNow(go);
            else if (auto* c = dynamic_cast<Component*>(o)) DestroyComponentNow(c);
        }
    }
    if (behavioursDirty_) CompactBehaviours();
}

void World::Teardown(std::vector<GameObject*>& subtree) {
    // OnDisable for every live behaviour, then OnDestroy for every awoken one.
    for (GameObject* o : subtree) {
        // With the flag set, destroy requests that callbacks make for this object are ignored.
        o->destroyPending_ = true;
        for (const auto& c : o->components_)
            if (auto* b = c->AsBehaviour()) Disable(b);
    }
    for (GameObject* o : subtree) {
        o->activeInHierarchy_ = false;
        for (const auto& c : o->components_) {
            c->destroyPending_ = true;
            // Behaviours that never woke get no OnDestroy.
            if (auto* b = c->AsBehaviour(); b && b->awoken_) {
                b->awoken_ = false;  // OnDestroy once
                Guarded(b, "OnDestroy", [&] { b->OnDestroy(); });
            }
        }
    }
}

void World::DestroyObjectNow(GameObject* go) {
    // Only the pointer's value is looked up, so an object that is already gone ends here without
    // being read.
    if (!go || !owned_.count(go)) return;
    FrameChanges::Mark();
    std::vector<GameObject*> subtree;
    CollectSubtree(go, subtree);
    // Callbacks first, while the hierarchy is intact.
    std::vector<Handle<GameObject>> handles(subtree.begin(), subtree.end());
    Teardown(subtree);
    if (!owned_.count(go)) return;  // destroyed by its own callbacks
    // Objects a callback added below the dying subtree die with it.
    subtree.clear();
    CollectSubtree(go, subtree);

    Transform* t = go->transform_;
    Transform* oldParent = t->parent_;
    if (oldParent) {
        auto& list = oldParent->children_;
        list.erase(std::find(list.begin(), list.end(), t));
        t->parent_ = nullptr;
    } else {
        RemoveRoot(go);
    }
    // The set lets order_ be filtered in one pass, however large the subtree is.
    std::unordered_set<GameObject*> dead(subtree.begin(), subtree.end());
    for (GameObject* o : subtree) {
        for (const auto& c : o->components_) {
            if (auto* b = c->AsBehaviour()) {
                StopBehaviour(b);
                CancelInvoke(b, {}, true);
                Unlist(b);
                added_.erase(std::remove(added_.begin(), added_.end(), b), added_.end());
                // Nulled in place, because this can happen inside a Start while RunStarts is
                // walking these lists.
                std::replace(startQueue_.begin(), startQueue_.end(), b, static_cast<Behaviour*>(nullptr));
                std::replace(startRunning_.begin(), startRunning_.end(), b, static_cast<Behaviour*>(nullptr));
            }
            if (auto* col = dynamic_cast<Collider2D*>(c.get())) RemoveCollider(col);
        }
    }
    order_.erase(std::remove_if(order_.begin(), order_.end(), [&](GameObject* o) { return dead.count(o) != 0; }), order_.end());
    // Child links are cut before any object is freed, so no transform is left pointing at a child
    // that went first.
    for (GameObject* o : subtree) o->transform_->children_.clear();
    NoteFreed();
    for (GameObject* o : subtree) owned_.erase(o);
    // The parent hears of it only once the objects are gone, and not during Clear, when it is
    // about to go as well.
    if (oldParent && !clearing_) oldParent->NotifyChildrenChanged();
}

void World::DestroyComponentNow(Component* c) {
    GameObject* go = c->gameObject_;
    // A transform cannot be removed on its own; it lives as long as its object.
    if (!go || !owned_.count(go) || c == go->transform_) return;
    FrameChanges::Mark();
    Handle<Component> alive(c);
    if (auto* b = c->AsBehaviour()) {
        c->destroyPending_ = true;
        Disable(b);
        // OnDisable may already have destroyed the component, so the handle is asked before b is
        // read, and again after OnDestroy.
        if (alive && b->awoken_) {
            b->awoken_ = false;
            Guarded(b, "OnDestroy", [&] { b->OnDestroy(); });
        }
        if (!alive) return;
        StopBehaviour(b);
        CancelInvoke(b, {}, true);
        Unlist(b);
        added_.erase(std::remove(added_.begin(), added_.end(), b), added_.end());
        std::replace(startQueue_.begin(), startQueue_.end(), b, static_cast<Behaviour*>(nullptr));
        std::replace(startRunning_.begin(), startRunning_.end(), b, static_cast<Behaviour*>(nullptr));
    }
    if (auto* col = dynamic_cast<Collider2D*>(c)) RemoveCollider(col);
    go->DetachComponent(c);
}

void World::Clear() {
    // A callback that calls Clear again returns at once; ScheduleDestroy also does nothing while
    // this flag is set.
    if (clearing_) return;
    clearing_ = true;
    // Roots of every scene, then templates, each with its subtree.
    std::vector<GameObject*> roots;
    // Taken from order_ and not from the scenes, so objects that belong to no scene are found as
    // well.
    for (GameObject* go : order_)
        if (!go->transform_->parent_) roots.push_back(go);
    for (GameObject* go : roots)
        if (owned_.count(go)) DestroyObjectNow(go);
    NoteFreed();
    // Objects that callbacks created during the loop are released here without going through
    // Teardown.
    owned_.clear();
    order_.clear();
    behaviours_.clear();
    for (auto& row : runnable_) row.clear();
    added_.clear();
    startQueue_.clear();
    startRunning_.clear();
    destroyQueue_.clear();
    delayed_.clear();
    colliders_.clear();
    // Scenes go after the objects, which hold plain pointers to them.
    scenes_.clear();
    active_ = nullptr;
    kept_ = nullptr;
    clearing_ = false;
}

// ---- colliders ----

void World::AddCollider(Collider2D* c) {
    // Adding a collider twice keeps a single entry, and removing one that is not listed does
    // nothing.
    if (std::find(colliders_.begin(), colliders_.end(), c) == colliders_.end()) colliders_.push_back(c);
}

void World::RemoveCollider(Collider2D* c) {
    colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), c), colliders_.end());
}

}  // namespace qb::engine
