#pragma once
// The model side of a field tile: its features (owned), the per-kind feature cache (negative
// answers included), its tags, its listener set, availability and shade, the colour it is to
// show and the move to a new place. The engine's tile view wraps one of these.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "board/tile/tile_interfaces.h"
#include "board/tile/tile_style.h"
#include "core/base/event.h"
#include "core/styles/style_resolver.h"

namespace qb {

class IField;

/// What a tile asks of the field that holds it.
class ITileOwner {
public:
    virtual ~ITileOwner() = default;
    /// The tile's index in the field's list, -1 when it is not there.
    virtual int IndexOf(const ITileModel* tile) const = 0;
    /// The field counts the tile as removed from the level structure.
    virtual bool IsRemoved(const ITileModel* tile) const = 0;
    /// The same, with the index the tile was given when the field took it (checked, so a stale
    /// one only costs the search).
    virtual bool IsRemovedAt(const ITileModel* tile, int /*indexHint*/) const { return IsRemoved(tile); }
    virtual std::vector<ITileModel*> GetNeighbours(ITileModel* tile) = 0;
    virtual std::vector<ITileModel*> GetParents(ITileModel* tile) = 0;
    virtual std::vector<ITileModel*> GetChilds(ITileModel* tile) = 0;
    /// Something the tile's look or its step depends on changed (place, size, shade target,
    /// layer, style, features, colour, shown): a field that lets resting tiles sleep wakes it.
    virtual void TileChanged(const ITileModel* /*tile*/, int /*indexHint*/) {}
};

class TileModel : public ITile, public ITileFeatures {
public:
    static constexpr float kDarkColorTile = 0.6f;
    static constexpr float kChangeColorSpeed = 2.f;  // grey levels per second

    explicit TileModel(Vec3 position = Vec3::Zero, Vec3 scale = Vec3::One, ITileOwner* owner = nullptr);
    ~TileModel() override;
    TileModel(const TileModel&) = delete;
    TileModel& operator=(const TileModel&) = delete;

    /// Creates the listener set on the field's queue, registers every feature as a listener (in
    /// feature order) and builds the tags.
    void InitializeFeatures(TileFeatureActions* actions);
    /// Initialises every feature's algorithm with the field and this tile (features snapshot first).
    void CallInit(IField* field);
    void owner(ITileOwner* value, int indexHint = -1) {
        owner_ = value;
        ownerIndex_ = indexHint;
    }
    ITileOwner* owner() const { return owner_; }
    int OwnerIndexHint() const override { return ownerIndex_; }

    // ITileBase
    ITileModel* StaticModel() override { return this; }
    Vec3 fieldPosition() const override { return position_; }
    Vec3 fieldScale() const override { return scale_; }
    bool ReportsPlaceChanges() const override { return true; }
    void fieldPosition(Vec3 v) {
        position_ = v;
        BumpPlaceEpoch();
        Changed();
    }
    void fieldScale(Vec3 v) {
        scale_ = v;
        BumpPlaceEpoch();
        Changed();
    }
    /// Changes whenever any tile model's place or size changes: caches of tile places (the
    /// level structure's grid) compare it to know when to look again.
    static std::uint64_t PlaceEpoch() { return placeEpoch_.load(std::memory_order_relaxed); }
    std::string ToString() const override;

    // ITile
    ITileModel* Model() override { return this; }
    ITileEvents& Events() override;

    // ITileModel
    ITileBase* Base() override { return this; }
    ITileFeature* AttachFeature(std::unique_ptr<ITileFeature> feature) override;
    void RemoveFeature(ITileFeature* feature) override;
    ITileFeatures& Features() override { return *this; }
    ITileFeatureListeners& Listeners() override;
    /// Some listener of this tile has an end of turn or a softlock check.
    bool HasTurnActions() const { return listeners_ && listeners_->HasTurnActions(); }
    /// Some listener of this tile hears restructures.
    bool HearsRestructure() const { return listeners_ && listeners_->HearsRestructure(); }
    std::vector<ITileModel*> Neighbours() override;
    std::vector<ITileModel*> Parents() override;
    std::vector<ITileModel*> Childs() override;
    IFeatureTags& Tags() override { return tags_; }

    // ITileFeatures
    std::vector<ITileFeature*> AsEnumerable() override { return list_; }
    std::size_t CopyFeatures(std::span<ITileFeature*> out) override {
        if (list_.size() <= out.size()) std::copy(list_.begin(), list_.end(), out.begin());
        return list_.size();
    }
    /// Counts the changes of the feature list: a feature found for this count stays the answer.
    unsigned FeaturesVersion() const { return featuresVersion_; }
    ITileFeature* FindFeature(std::type_index kind, KindTest test, bool required) override;
    void* FindFeatureAs(const std::type_info& kind, KindTest test, KindCast cast, bool required) override;

    // ITileView
    bool activeSelf() const override { return active_; }
    void SetActive(bool value) {
        if (active_ == value) return;
        active_ = value;
        Changed();
    }
    bool IsAvailable() const override;
    /// Sets the target shade; a change of availability tells the listeners.
    void IsAvailable(bool value) override;
    bool IsAppeared() const override { return appeared_; }
    void IsAppeared(bool value) { appeared_ = value; }
    bool IsMoving() const override { return hasTarget_; }
    void React(Vec3, float) override {}
    void RepositionToTop(Vec3 v, PromisePtr promise, bool immediate) override;
    /// Ends a running move: the tile stands at the target and the promise is used once.
    void FinishMove();
    void TapDownTile() override {}
    void TapUpTile() override {}
    void WrongTap(Vec3) override {}
    bool IsReshuffling() const override;
    void ShuffleWith(ITile* tileB, float phaseA, float phaseB) override;
    /// Advances the reshuffle phase; passing 0.15 shows the pending colour.
    void AdvanceReshuffle(float deltaPhase);

    /// The current grey moves towards the target at kChangeColorSpeed per second.
    void UpdateShade(float deltaSeconds);
    /// Jumps to the target grey (the first frame).
    void SnapShade() { darkColor_ = darkColorTo_; }
    float darkColor() const { return darkColor_; }
    float darkColorTo() const { return darkColorTo_; }

    /// The model colour (SafeGetColor); setting stores it as the next type and sets the colour.
    std::string Color();
    void Color(const std::string& color);
    const std::string& nexttype() const { return nexttype_; }

    int LayerOrder() const { return layerOrder_; }
    void LayerOrder(int value) {
        if (layerOrder_ == value) return;
        layerOrder_ = value;
        Changed();
    }

    // The style stack: one layer per feature, merged in ascending priority.
    /// Adds or replaces the feature's layer; re-applies the merged style when anything changed.
    void AddStyle(const ITileFeature* feature, std::shared_ptr<StyleInstance> style, int priority);
    /// Removes the feature's layer (true when it existed) and re-applies the merged style.
    bool RemoveStyle(const ITileFeature* feature);
    /// The merged style: back sprite, face sprite, face animation and sorting order.
    std::shared_ptr<TileStyle> Style();
    /// Counts the changes of the merged style: a view compares it instead of the style.
    unsigned StyleVersion() const { return styleVersion_; }
    /// Raised with the merged style each time a change re-applies it (the view redraws).
    Event<const TileStyle&> StyleApplied;

protected:
    /// Tells the owner that the tile's look or step may differ now (see ITileOwner::TileChanged).
    void Changed() {
        ++changes_;
        if (owner_) owner_->TileChanged(this, ownerIndex_);
    }
    /// Moves on at every Changed(): a step that found something true of the model can trust it
    /// while the count stands.
    unsigned changeCount() const { return changes_; }

private:
    void RefreshList();
    static void BumpPlaceEpoch() { placeEpoch_.fetch_add(1, std::memory_order_relaxed); }
    static std::atomic<std::uint64_t> placeEpoch_;

    ITileOwner* owner_;
    unsigned changes_ = 0;
    int ownerIndex_ = -1;
    unsigned styleVersion_ = 0;
    unsigned featuresVersion_ = 0;
    Vec3 position_;
    Vec3 scale_;
    bool active_ = true;
    bool appeared_ = false;
    std::vector<std::unique_ptr<ITileFeature>> owned_;
    std::vector<ITileFeature*> list_;
    std::vector<std::unique_ptr<ITileFeature>> retired_;  // removed features, kept until the tile goes
    // Answers per kind asked, negative ones included (feature null); the field asks every tile
    // for its colour several times a move, so a short list compared by type beats hashing names.
    struct CachedKind {
        const std::type_info* kind;
        ITileFeature* feature;
        void* cast;  // the feature's As of the kind, once asked through FindFeatureAs
        bool hasCast;
    };
    CachedKind* FindCached(const std::type_info& kind);
    std::vector<CachedKind> cache_;
    FeatureTagsMutable tags_;
    std::unique_ptr<TileFeatureListeners> listeners_;
    float darkColorTo_ = 1.f;
    float darkColor_ = 1.f;
    int layerOrder_ = 0;
    std::string nexttype_;
    StyleResolver<TileStyle, const ITileFeature*> styles_;
    float reshufflePhase_ = 1.f;
    bool hasTarget_ = false;
    Vec3 target_;
    PromisePtr moveEnd_;
};

}  // namespace qb
