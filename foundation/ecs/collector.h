#pragma once
// Collectors: gather the entities that entered or left groups since the last clear.
#include <utility>
#include <vector>

#include "foundation/ecs/group.h"

namespace qb::ecs {

/// Watches one or more groups of one context. Holds each entity once, in the order first
/// collected, and retains it, so a collected entity that is destroyed meanwhile is not reused
/// before the collector is cleared (it is handed over destroyed, without components).
/// Active from construction. The groups (the context) must outlive the collector.
template <class TEntity>
class Collector {
public:
    Collector(Group<TEntity>& group, GroupEvent groupEvent) : Collector({{&group, groupEvent}}) {}
    explicit Collector(std::vector<std::pair<Group<TEntity>*, GroupEvent>> parts) {
        for (auto& p : parts) parts_.push_back({p.first, p.second, 0, 0});
        Activate();
    }
    ~Collector() { Deactivate(); }
    Collector(const Collector&) = delete;
    Collector& operator=(const Collector&) = delete;

    /// Starts collecting (no effect when active).
    void Activate() {
        if (active_) return;
        active_ = true;
        for (auto& p : parts_) {
            if (p.event == GroupEvent::Added || p.event == GroupEvent::AddedOrRemoved) {
                p.addedToken = p.group->OnEntityAdded.Add(
                    [this](Group<TEntity>&, TEntity* e, int, IComponent*) { Collect(e); });
            }
            if (p.event == GroupEvent::Removed || p.event == GroupEvent::AddedOrRemoved) {
                p.removedToken = p.group->OnEntityRemoved.Add(
                    [this](Group<TEntity>&, TEntity* e, int, IComponent*) { Collect(e); });
            }
        }
    }
    /// Stops collecting and clears the collected entities.
    void Deactivate() {
        if (active_) {
            active_ = false;
            for (auto& p : parts_) {
                if (p.addedToken != 0) p.group->OnEntityAdded.Remove(p.addedToken);
                if (p.removedToken != 0) p.group->OnEntityRemoved.Remove(p.removedToken);
                p.addedToken = p.removedToken = 0;
            }
        }
        ClearCollectedEntities();
    }
    bool isActive() const { return active_; }

    /// Releases and forgets every collected entity.
    void ClearCollectedEntities() {
        if (collected_.empty()) return;
        drain_.clear();
        collected_.CopyTo(drain_);
        collected_.Clear();
        for (TEntity* e : drain_) e->Release(this);
        drain_.clear();
    }

    int count() const { return collected_.count(); }
    bool empty() const { return collected_.empty(); }
    /// Copies the collected entities into `out` (emptied first), in collection order.
    void GetCollectedEntities(std::vector<TEntity*>& out) const { collected_.CopyTo(out); }
    template <class F>
    void ForEach(F&& f) const {
        collected_.ForEach([&](Entity* e) { f(static_cast<TEntity*>(e)); });
    }

private:
    struct Part {
        Group<TEntity>* group;
        GroupEvent event;
        int addedToken;
        int removedToken;
    };
    void Collect(TEntity* e) {
        if (collected_.Add(e)) e->Retain(this);
    }
    std::vector<Part> parts_;
    EntitySet collected_;
    std::vector<TEntity*> drain_;
    bool active_ = false;
};

}  // namespace qb::ecs
