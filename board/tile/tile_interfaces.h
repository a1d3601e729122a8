#pragma once
// The interfaces through which special-tile algorithms (and the solver's light tiles) reach a
// tile: its static base, its model (features, tags, listeners, structure links), its view and
// its events.
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "board/framework/feature_tags.h"
#include "board/framework/tile_events.h"
#include "board/framework/tile_feature_listener.h"
#include "board/locks/promise.h"
#include "core/values/vec.h"

namespace qb {

class ITileModel;

/// A tile as a level asset describes it: where it stands and what it carries.
class ITileBase {
public:
    /// How much of a tile another tile hides.
    enum class Coverity : int { None = 0, Distinguishable = 1, Detectible = 2, Full = 3 };

    virtual ~ITileBase() = default;
    /// The read-only model of the tile before it is spawned.
    virtual ITileModel* StaticModel() = 0;
    /// Field units.
    virtual Vec3 fieldPosition() const = 0;
    virtual Vec3 fieldScale() const = 0;
    /// True when every change of the place or size moves TileModel::PlaceEpoch (tile models):
    /// caches of places may then trust it.
    virtual bool ReportsPlaceChanges() const { return false; }
    /// Text form used in node labels of the structure dump.
    virtual std::string ToString() const { return "TileBase"; }
};

const char* CoverityName(ITileBase::Coverity c);

/// The features attached to a tile. A feature is of kind T when it is a T; the result is
/// handed out through the feature's As<T>.
class ITileFeatures {
public:
    using KindTest = bool (*)(ITileFeature*);
    /// A feature seen through its As<T>, type-erased (a T* as void*); null when it is not a T.
    using KindCast = void* (*)(ITileFeature*);

    virtual ~ITileFeatures() = default;
    virtual std::vector<ITileFeature*> AsEnumerable() = 0;
    /// The features copied into out, in AsEnumerable's order, when they fit; the count either
    /// way (more than out.size() when they did not fit and nothing was copied). A snapshot
    /// without a vector made for it.
    virtual std::size_t CopyFeatures(std::span<ITileFeature*> out);

    /// Exactly one feature of kind T; none or several throw InvalidOperationException.
    template <typename T>
    T* GetFeature() {
        return static_cast<T*>(FindFeatureAs(typeid(T), &IsKind<T>, &CastTo<T>, true));
    }
    /// The feature of kind T and true; null and false when there is none; several throw.
    template <typename T>
    bool TryGetFeature(T*& feature) {
        feature = static_cast<T*>(FindFeatureAs(typeid(T), &IsKind<T>, &CastTo<T>, false));
        return feature != nullptr;
    }
    template <typename T>
    bool HasFeature() {
        T* f = nullptr;
        return TryGetFeature(f);
    }

    /// The single feature passing the test; null when none and not required; several (or none
    /// when required) throw. The base form scans AsEnumerable without caching.
    virtual ITileFeature* FindFeature(std::type_index kind, KindTest test, bool required);
    /// FindFeature's answer passed through cast (null stays null). A model may keep both.
    virtual void* FindFeatureAs(const std::type_info& kind, KindTest test, KindCast cast, bool required) {
        ITileFeature* f = FindFeature(std::type_index(kind), test, required);
        return f ? cast(f) : nullptr;
    }

    template <typename T>
    static bool IsKind(ITileFeature* f) {
        return dynamic_cast<T*>(f) != nullptr;
    }
    template <typename T>
    static void* CastTo(ITileFeature* f) {
        return static_cast<void*>(f->template As<T>());
    }
};

/// The tile's model: features, tags, listeners and structure links.
class ITileModel {
public:
    virtual ~ITileModel() = default;
    virtual ITileBase* Base() = 0;
    /// Attaches a feature (a feature of the same kind already there is removed first) and
    /// returns it; the model owns it.
    virtual ITileFeature* AttachFeature(std::unique_ptr<ITileFeature> feature) = 0;
    template <typename T, typename... A>
    T* AddFeature(A&&... args) {
        return static_cast<T*>(AttachFeature(std::make_unique<T>(std::forward<A>(args)...)));
    }
    /// Unregisters the feature and drops its tags; the object stays alive, unheard, until the tile
    /// goes (features remove themselves from inside their own calls). Harmless when repeated.
    virtual void RemoveFeature(ITileFeature* feature) = 0;
    virtual ITileFeatures& Features() = 0;
    virtual ITileFeatureListeners& Listeners() = 0;
    /// Side neighbours, covering tiles and covered tiles at the moment of the call.
    virtual std::vector<ITileModel*> Neighbours() = 0;
    virtual std::vector<ITileModel*> Parents() = 0;
    virtual std::vector<ITileModel*> Childs() = 0;
    virtual IFeatureTags& Tags() = 0;
    /// The index the tile's owner gave it when it took the tile, -1 when none; only a hint, to
    /// be checked against the owner's list.
    virtual int OwnerIndexHint() const { return -1; }
};

/// What the features may ask of a tile's view. Style members live with TileModel, which keeps the
/// style stack.
class ITileView {
public:
    virtual ~ITileView() = default;
    virtual bool activeSelf() const = 0;
    virtual bool IsAvailable() const = 0;
    virtual void IsAvailable(bool value) = 0;
    virtual bool IsAppeared() const = 0;
    virtual bool IsMoving() const = 0;
    virtual void React(Vec3 v, float speed) = 0;
    /// Moves the tile to v (field coordinates) and uses the promise when the move ends.
    virtual void RepositionToTop(Vec3 v, PromisePtr promise, bool immediate) = 0;
    virtual void TapDownTile() = 0;
    virtual void TapUpTile() = 0;
    virtual void WrongTap(Vec3 v) = 0;
    virtual bool IsReshuffling() const = 0;
    virtual void ShuffleWith(class ITile* tileB, float phaseA, float phaseB) = 0;
};

class ITile : public ITileBase, public ITileModel, public ITileView {
public:
    virtual ITileModel* Model() = 0;
    virtual ITileEvents& Events() = 0;
};

}  // namespace qb
