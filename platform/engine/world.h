#pragma once
// The world owns every scene object, the behaviour lists the frame loop walks, the pending
// destructions, the routines and delayed calls, and the 2D colliders. The engine makes its
// world current while it lives; without an engine a default world serves (tests of plain
// objects).
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/routine_scheduler.h"

namespace qb::engine {

class Behaviour;
class Collider2D;
class Component;
class GameObject;
class Scene;
class Transform;

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The current world (a default one when none was made current).
    static World& Current();
    /// Makes `world` current (null: the default). Returns the previous one.
    static World* SetCurrent(World* world);

    // ---- scenes ----
    /// The scene new objects go into: the one being built, else the active one.
    Scene* TargetScene() const;
    Scene* activeScene() const { return active_; }
    void activeScene(Scene* scene) { active_ = scene; }
    /// The scene that holds objects kept across loads (made on first use).
    Scene* keptScene();
    Scene* NewScene(std::string name, int buildIndex);
    const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }
    /// Objects created inside `fn` go into `scene`.
    void BuildInto(Scene* scene, const std::function<void()>& fn);
    /// Destroys the scene's objects now (OnDisable, OnDestroy) and forgets the scene.
    void RemoveScene(Scene* scene);

    // ---- objects ----
    GameObject* NewObject(std::string name, Scene* scene);
    const std::vector<GameObject*>& objects() const { return order_; }
    int objectCount() const { return static_cast<int>(owned_.size()); }

    // ---- frame phases (called by the engine in this order) ----
    void RunStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunDelayedCalls();
    void RunLateUpdate();
    /// Removes objects and components whose destruction is due.
    void FlushDestroyed();
    /// OnApplicationPause on every awoken behaviour of active objects.
    void BroadcastPause(bool paused);
    /// OnApplicationQuit on every awoken behaviour of active objects (once).
    void BroadcastQuit();
    /// Destroys everything now (quit).
    void Clear();

    RoutineScheduler& routines() { return routines_; }
    /// Game seconds until something is due on its own: a routine, a delayed call, a delayed
    /// destruction (0: next frame; large: nothing).
    double SecondsToNextWake() const;
    const std::vector<Collider2D*>& colliders() const { return colliders_; }

    // ---- internal, for objects and components ----
    void RegisterBehaviour(Behaviour* b);
    void RefreshActive(GameObject* go);
    void BehaviourEnabledChanged(Behaviour* b);
    void ScheduleDestroy(Object* object, float delaySeconds);
    void DestroyObjectNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    void AddRoot(Scene* scene, GameObject* go, int index = -1);
    void RemoveRoot(GameObject* go);
    /// Copies `source` onto `go` (the transform's state when `asTransform`); null when it cannot be copied.
    Component* CloneComponentInto(GameObject* go, const Component& source, bool asTransform);
    /// Links a detached child under `parent` without callbacks (clone building).
    void LinkChild(Transform* parent, Transform* child);
    /// Puts a detached object (and its subtree) at the root of `scene` and wakes it.
    void PlaceAtRoot(GameObject* go, Scene* scene);
    /// Moves a root object (and its subtree) to another scene.
    void MoveToScene(GameObject* go, Scene* scene);
    void AddCollider(Collider2D* c);
    void RemoveCollider(Collider2D* c);
    /// Cancels a behaviour's routines and delayed calls.
    void StopBehaviour(Behaviour* b);
    void Invoke(Behaviour* owner, std::string method, float delay, float repeat);
    void CancelInvoke(const Behaviour* owner, std::string_view method, bool all);
    bool IsInvoking(const Behaviour* owner, std::string_view method, bool any) const;
    std::uint64_t NextSequence() { return ++sequence_; }
    /// A behaviour's execution order changed: the behaviour list is sorted again.
    void BehaviourOrderChanged() { orderChanged_ = true; }
    /// An object or a component (a replaced transform too) is freed at once: walks that keep raw
    /// pointers across callbacks check them again. One count for all worlds.
    static void NoteFreed() { ++freed_; }

private:
    void Enable(Behaviour* b);
    void Disable(Behaviour* b);
    void ActivateTree(GameObject* go, bool parentActive);
    void MergeAdded();
    void CompactBehaviours();
    /// Files the places of behaviours_[from..] in the behaviours and in runnable_.
    void Place(std::size_t from);
    /// Files whether b runs its phases now (started and live).
    void SetRunnable(const Behaviour* b);
    /// Files the phases the behaviour at `place` runs now in the phase rows.
    void FileRunnable(std::size_t place, std::uint8_t phases);
    /// Strikes a destroyed behaviour from the list; its place stays empty until the next merge.
    void Unlist(Behaviour* b);
    void CollectSubtree(GameObject* go, std::vector<GameObject*>& out);
    void Teardown(std::vector<GameObject*>& objects);
    template <class Fn>
    void ForEachPhase(std::uint8_t phase, Fn&& fn);

    struct Pending {
        Handle<Object> object;
        float due;
    };
    struct DelayedCall {
        Handle<Behaviour> owner;
        std::string method;
        float due;
        float repeat;
        bool cancelled = false;
    };

    std::unordered_map<GameObject*, std::unique_ptr<GameObject>> owned_;
    std::vector<GameObject*> order_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* active_ = nullptr;
    Scene* kept_ = nullptr;
    std::vector<Scene*> building_;
    int nextSceneHandle_ = 1;

    std::vector<Behaviour*> behaviours_;  // sorted by (executionOrder, sequence); null = removed
    std::vector<Behaviour*> added_;
    std::vector<Behaviour*> startQueue_;
    std::vector<Behaviour*> startRunning_;
    bool behavioursDirty_ = false;
    bool orderChanged_ = false;
    // Per phase (fixed, update, late), one bit per place in behaviours_, set while the place's
    // behaviour runs that phase now (started and live): a frame walks the set bits, not the
    // behaviours (most of them are idle tile parts, and most phases run few behaviours).
    static constexpr std::size_t kPhaseRows = 3;
    std::array<std::vector<std::uint64_t>, kPhaseRows> runnable_;
    std::uint64_t sequence_ = 0;

    std::vector<Pending> destroyQueue_;
    std::vector<DelayedCall> delayed_;
    std::vector<Collider2D*> colliders_;
    RoutineScheduler routines_;
    bool quitSent_ = false;
    bool clearing_ = false;
    inline static std::uint64_t freed_ = 0;
};

}  // namespace qb::engine
