#pragma once
// What a tile broadcasts to its listeners (features and observers), the feature contract on
// top of it, the activation reason and the two control-flow exceptions of the broadcast.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/base/errors.h"

namespace qb {

class ITile;
class ITileCollector;
class IField;
class IFeatureAlgorithm;
class IFeatureMemento;
struct FeatureKind;

/// Tiles handed to OnRestructure; the set may be absent (null).
using TileSet = std::vector<ITile*>;

/// Thrown by a listener to hide the current event from the listeners after it. Control flow,
/// never an error: every broadcast swallows it.
class CancelPropagationException : public NotSupportedException {
public:
    CancelPropagationException() : NotSupportedException("Specified method is not supported.") {}
};

/// Thrown from ActivateAction when the tap is not allowed; reaches the caller of the broadcast
/// (the field turns it into the wrong-tap shake). Only the deferred end of turn swallows it.
class WrongTapException : public CancelPropagationException {};

/// Whether a listener lets an event go on to the listeners after it on the same tile. Cancel
/// does what a CancelPropagationException does, without a throw (the solver plays very many turns).
enum class Propagation { Continue, Cancel };

/// Why a tile is activated. A player's tap carries no reason at all (a null pointer).
class ActivateReason {
public:
    /// A reason naming an algorithm type (power-ups, the automove).
    template <typename TAlgorithm>
    static ActivateReason Algorithm();
    /// A reason naming an algorithm type and the feature that caused it; the parent is not kept.
    template <typename TAlgorithm>
    static ActivateReason Algorithm(class ITileFeature* feature, const ActivateReason* parent);
    /// A reason that names nothing; the text only labels the call site.
    static ActivateReason Description(const std::string&) { return ActivateReason(nullptr, nullptr); }

    static bool IsPlayerTap(const ActivateReason* reason) { return reason == nullptr; }
    /// The reason's algorithm is TAlgorithm or derives from it.
    template <typename TAlgorithm>
    bool IsAlgorithm() const {
        return algorithm_ && dynamic_cast<const TAlgorithm*>(algorithm_) != nullptr;
    }
    /// IsAlgorithm on a possibly absent reason (false for a tap).
    template <typename TAlgorithm>
    static bool IsAlgorithm(const ActivateReason* reason) {
        return reason && reason->IsAlgorithm<TAlgorithm>();
    }

    const IFeatureAlgorithm* algorithm() const { return algorithm_; }
    ITileFeature* feature() const { return feature_; }

private:
    ActivateReason(const IFeatureAlgorithm* algorithm, ITileFeature* feature)
        : algorithm_(algorithm), feature_(feature) {}
    const IFeatureAlgorithm* algorithm_;  // the shared algorithm of the naming type
    ITileFeature* feature_;
};

/// The listener contract, in the order the tile's events name them.
class ITileFeatureListener {
public:
    virtual ~ITileFeatureListener() = default;
    /// Another listener joined (true) or left (false) this tile.
    virtual void ListenersModified(ITileFeatureListener* listener, bool addedNotRemoved) = 0;
    /// The level's appearance reaches this tile after delay seconds.
    virtual void StartLevelAction(float delay) { (void)delay; }
    /// The player's move is over (deferred: the audience is fixed before any feature acts).
    virtual void EndTurnAction() {}
    /// EndTurnAction with its answer: a listener that hides the end of the turn from those
    /// beneath it returns Cancel here rather than throwing.
    virtual Propagation EndTurn() {
        EndTurnAction();
        return Propagation::Continue;
    }
    /// Clear a state that would leave the player without a useful move.
    virtual void ResolveSoftlock() = 0;
    /// False only for a listener whose end of turn and softlock check do nothing: the field
    /// then skips tiles on which every listener says so.
    virtual bool HasTurnActions() const { return true; }
    /// The level is won; leave after delay seconds.
    virtual void EndLevelAction(float delay) { (void)delay; }
    /// Tapped (reason null) or triggered by an algorithm.
    virtual void ActivateAction(const ActivateReason* reason) = 0;
    virtual void CollectedWith(ITileCollector* collector) { (void)collector; }
    virtual void DroppedFromCollector(ITileCollector* collector) { (void)collector; }
    virtual void MatchedInCollector(ITileCollector* collector, const std::vector<ITile*>& tiles) {
        (void)collector;
        (void)tiles;
    }
    /// Tiles became (added) or stopped being (removed) neighbours; either may be null.
    /// A listener that overrides it returns true from HearsRestructure.
    virtual void OnRestructure(const TileSet* added, const TileSet* removed) {
        (void)added;
        (void)removed;
    }
    /// This listener's OnRestructure does something. While no tile of a field has such a
    /// listener, the field does not work out the side neighbours it would tell.
    virtual bool HearsRestructure() const { return false; }
    virtual void OnAvailability(bool available) = 0;

    /// The object this listener stands for; equality of listeners compares it.
    virtual ITileFeatureListener* AsListener() { return this; }
    /// This listener viewed as a T, or null.
    template <typename T>
    T* As() {
        return dynamic_cast<T*>(AsListener());
    }
};

/// A feature's per-tile state: a plain record that clones, prints and reads/writes JSON text.
class IFeatureMemento {
public:
    virtual ~IFeatureMemento() = default;
    virtual std::unique_ptr<IFeatureMemento> Clone() const = 0;
    virtual std::string ToString() const = 0;
    /// JSON object text, field names as keys.
    virtual std::string ToJson() const = 0;
    /// Overwrites the fields present in the JSON object text; bad text throws FormatException.
    virtual void FromJson(const std::string& json) = 0;
};

/// A listener that is a feature of its tile.
class ITileFeature : public ITileFeatureListener {
public:
    /// The per-tile state, or null for a feature without state.
    virtual IFeatureMemento* Data() = 0;
    /// The shared algorithm.
    virtual IFeatureAlgorithm* Algorithm() = 0;
    /// The view type's name ("RegularFeature"), its interface name and declared tags.
    virtual const FeatureKind& Kind() const = 0;
    /// Type name and data as the tile's text form writes them: "RegularFeature('3')".
    virtual std::string ToString();
};

/// The rules of a feature: one shared, stateless object per algorithm type.
class IFeatureAlgorithm {
public:
    virtual ~IFeatureAlgorithm() = default;
    /// A new memento in its initial state, or null for a feature without state.
    virtual std::unique_ptr<IFeatureMemento> CreateDefaultData() const = 0;
    /// Prepare the feature on its tile for the level (may run more than once).
    virtual void Init(ITileFeature* feature, IField* field, ITile* tile) const = 0;
    /// The feature's reaction to an activation of its tile (reason null: a tap).
    virtual void ActivateAction(ITileFeature* feature, IField* field, ITile* tile,
                                const ActivateReason* reason) const = 0;
    /// The registry name of the algorithm type ("RegularAlgorithm").
    virtual const std::string& TypeName() const = 0;
};

/// One feature of a tile: the shared algorithm and its own copy of the memento (may be null).
struct AlgoData {
    const IFeatureAlgorithm* Key = nullptr;
    std::shared_ptr<IFeatureMemento> Value;
    AlgoData() = default;
    AlgoData(const IFeatureAlgorithm* key, std::shared_ptr<IFeatureMemento> value) : Key(key), Value(std::move(value)) {}
    /// A copy whose memento is cloned, so copies never share state.
    AlgoData DeepCopy() const { return AlgoData(Key, Value ? std::shared_ptr<IFeatureMemento>(Value->Clone()) : nullptr); }
};

}  // namespace qb
