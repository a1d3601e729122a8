#pragma once
// A plain listener (not a feature) that turns every listener call into an event, so code that is
// not a feature can hear one tile for a while in the same order as the features.
#include <mutex>
#include <vector>

#include "board/framework/tile_feature_listener.h"
#include "core/base/event.h"

namespace qb {

class TileEventObserver final : public ITileFeatureListener {
public:
    /// One observer event; subscribing and unsubscribing are guarded so other threads may do it.
    template <typename... Args>
    class Channel {
    public:
        using Token = typename Event<Args...>::Token;
        Token Subscribe(typename Event<Args...>::Handler h) {
            std::lock_guard<std::mutex> lock(mutex_);
            return event_.Subscribe(std::move(h));
        }
        bool Unsubscribe(Token t) {
            std::lock_guard<std::mutex> lock(mutex_);
            return event_.Unsubscribe(t);
        }
        bool Unsubscribe(const typename Event<Args...>::Handler& h) {
            std::lock_guard<std::mutex> lock(mutex_);
            return event_.Unsubscribe(h);
        }
        void Invoke(Args... args) {
            Event<Args...> copy;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                copy = event_;
            }
            copy.Invoke(args...);
        }

    private:
        std::mutex mutex_;
        Event<Args...> event_;
    };

    Channel<ITileFeatureListener*, bool> OnListenersModified;
    Channel<float> OnStartLevelAction;
    Channel<> OnEndTurnAction;
    Channel<> OnResolveSoftlock;
    Channel<float> OnEndLevelAction;
    Channel<const ActivateReason*> OnActivateAction;
    Channel<ITileCollector*> OnCollectedWith;
    Channel<ITileCollector*> OnDroppedFromCollector;
    Channel<ITileCollector*, const std::vector<ITile*>&> OnMatchedInCollector;
    // The listener operations OnRestructure and OnAvailability take the plain names; their
    // events carry an Event suffix.
    Channel<const TileSet*, const TileSet*> OnRestructureEvent;
    Channel<bool> OnAvailabilityEvent;

    /// Cleared, before the observer joins a tile, by an owner that never subscribes to the end
    /// of turn or the softlock check: the field then need not ask this tile at each move.
    bool hearsTurns = true;
    bool HasTurnActions() const override { return hearsTurns; }
    /// The same for restructures: cleared by an owner that never subscribes to them.
    bool hearsRestructure = true;
    bool HearsRestructure() const override { return hearsRestructure; }

    void ListenersModified(ITileFeatureListener* l, bool added) override { OnListenersModified.Invoke(l, added); }
    void StartLevelAction(float delay) override { OnStartLevelAction.Invoke(delay); }
    void EndTurnAction() override { OnEndTurnAction.Invoke(); }
    void ResolveSoftlock() override { OnResolveSoftlock.Invoke(); }
    void EndLevelAction(float delay) override { OnEndLevelAction.Invoke(delay); }
    void ActivateAction(const ActivateReason* reason) override { OnActivateAction.Invoke(reason); }
    void CollectedWith(ITileCollector* c) override { OnCollectedWith.Invoke(c); }
    void DroppedFromCollector(ITileCollector* c) override { OnDroppedFromCollector.Invoke(c); }
    void MatchedInCollector(ITileCollector* c, const std::vector<ITile*>& tiles) override {
        OnMatchedInCollector.Invoke(c, tiles);
    }
    void OnRestructure(const TileSet* added, const TileSet* removed) override { OnRestructureEvent.Invoke(added, removed); }
    void OnAvailability(bool available) override { OnAvailabilityEvent.Invoke(available); }
};

}  // namespace qb
