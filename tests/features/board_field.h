/*
 * Lets tile features run without a scene: a test adds tiles through the builders, the features
 * call back through the field interfaces, and the test then reads what was recorded. A tile's
 * position in owned is also its position in list, layerOf and removedMarks, and NewTile extends
 * all four together. Collecting or destroying a tile sets its removal mark but leaves it in owned,
 * so indexes and raw tile pointers stay valid as long as the field does. Neighbour and child
 * queries answer with nothing, while parents come from a map the test fills.
 */
#pragma once
// A headless field for the special-tile tests: tiles in list order, a tray, a level structure
// with layers and removal marks, the field's state lock and a pawn factory that keeps its pawns.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/field/field_interfaces.h"
#include "board/framework/feature_kind.h"
#include "board/framework/feature_queries.h"
#include "board/locks/state_lockers.h"
#include "board/regular/regular_algorithm.h"
#include "board/shelf/shelf_collector.h"
#include "board/tile/tile_model.h"
#include "features/bonus/bonus_pawn.h"
#include "features/pickax/pickax_algorithm.h"

namespace qb::testing {

// A feature of a given kind that does nothing (covers and locks in these tests).
template <const FeatureKind& (*K)()>
class InertFeature : public ITileFeature {
public:
    InertFeature() = default;
    // Ignores both arguments; the signature matches the (field, tile) pair that AddCovered passes
    // to every feature it makes.
    InertFeature(IField*, ITile*) {}
    IFeatureMemento* Data() override { return nullptr; }
    IFeatureAlgorithm* Algorithm() override { return nullptr; }
    const FeatureKind& Kind() const override { return K(); }
    void ListenersModified(ITileFeatureListener*, bool) override {}
    void ResolveSoftlock() override {}
    void ActivateAction(const ActivateReason*) override {}
    void OnAvailability(bool) override {}
};
using IceCover = InertFeature<&feature_kinds::Ice>;

using qb::PickaxAlgorithm;

// Pawns that stay put until the test lands or dissolves them.
struct PawnRecorder : IBonusPawnFactory {
    struct Pawn : IBonusPawn {
        ITile* tile = nullptr;
        Vec3 target;
        std::function<void()> action;
        bool flying = false;
        // Stays at -1 until Destroy is called, so a test can tell a Destroy with no delay from no
        // Destroy at all.
        float destroyDelay = -1.f;
        void TargetFieldPos(Vec3 t) override { target = t; }
        void Activate(std::function<void()> a) override {
            action = std::move(a);
            flying = true;
        }
        void Destroy(float delay) override { destroyDelay = delay; }
        void Land() {
            // The action is moved out and cleared before it runs, so an action that activates this
            // pawn again keeps its new action and flying flag. A second Land without a new
            // Activate runs nothing.
            auto a = std::move(action);
            action = nullptr;
            flying = false;
            if (a) a();
        }
    };
    std::vector<std::unique_ptr<Pawn>> pawns;
    IBonusPawn* TileToSpecialTile(ITile* tile, Vec3 target) override {
        if (!tile) return nullptr;
        if (auto* m = dynamic_cast<TileModel*>(tile)) m->SetActive(false);
        // Each pawn has its own allocation, so the raw pointer returned below stays valid when the
        // vector grows.
        pawns.push_back(std::make_unique<Pawn>());
        pawns.back()->tile = tile;
        pawns.back()->target = target;
        return pawns.back().get();
    }
};

class BoardField : public IField, public ITileOwner {
public:
    struct Structure : IReadOnlyLevelStructure {
        struct NoNeighbours : INeighbours {
            IntSet empty;
            int Count() const override { return 0; }
            const IntSet& operator[](int) override { return empty; }
            void Discard(int) override {}
        };
        graph::BidirectionalMatrixGraph g;
        std::vector<bool> removedMarks;
        std::vector<int> layerOf;
        std::vector<PosAndScale> places;
        std::vector<ITileBase::Coverity> cover;
        NoNeighbours none;
        const graph::BidirectionalMatrixGraph& graph() const override { return g; }
        const std::vector<bool>& removed() const override { return removedMarks; }
        const std::vector<int>& layers() const override { return layerOf; }
        const std::vector<PosAndScale>& fieldPosAndScale() const override { return places; }
        const std::vector<ITileBase::Coverity>& coverity() const override { return cover; }
        INeighbours& neighbours() override { return none; }
        const std::vector<FeatureList>* features() const override { return nullptr; }
        // One past the last tile index, so it moves as tiles are added: with three tiles they hold
        // 0 to 2 and the root is 3.
        int RootIdx() const override { return static_cast<int>(layerOf.size()); }
        int TryIdx() const override { return -1; }
    };

    BoardField() : tray(7) {}

    // ---- building the field
    TileModel* Add(const std::string& color, int layer = 0, Vec3 pos = Vec3::Zero, Vec3 scale = Vec3(0.2048f, 0.2048f, 1.f)) {
        TileModel* t = NewTile(layer, pos, scale);
        // An empty color leaves the tile with no feature at all; otherwise the feature must be
        // attached before InitializeFeatures and the color is set after it.
        if (!color.empty()) t->AddFeature<RegularFeatureModel>(color, this, t);
        t->InitializeFeatures(&actions);
        if (!color.empty()) t->Color(color);
        return t;
    }
    // Returns the feature rather than its tile; TileOf leads back to the tile. The extra arguments
    // follow field and tile in the feature's constructor.
    template <typename TFeature, typename... A>
    TFeature* AddBonus(A&&... args) {
        TileModel* t = NewTile(0, Vec3::Zero, Vec3(0.2048f, 0.2048f, 1.f));
        auto* f = t->AddFeature<TFeature>(this, t, std::forward<A>(args)...);
        t->InitializeFeatures(&actions);
        return f;
    }
    // A tile at a place and layer carrying one feature made with (field, tile, args...).
    template <typename TFeature, typename... A>
    TFeature* AddAt(Vec3 pos, int layer, A&&... args) {
        TileModel* t = NewTile(layer, pos, Vec3(0.2048f, 0.2048f, 1.f));
        auto* f = t->AddFeature<TFeature>(this, t, std::forward<A>(args)...);
        t->InitializeFeatures(&actions);
        return f;
    }
    // A coloured tile under a cover made with (field, tile).
    template <typename TFeature>
    TFeature* AddCovered(const std::string& color, int layer = 0, Vec3 pos = Vec3::Zero) {
        TileModel* t = NewTile(layer, pos, Vec3(0.2048f, 0.2048f, 1.f));
        t->AddFeature<RegularFeatureModel>(color, this, t);
        auto* f = t->AddFeature<TFeature>(this, t);
        t->InitializeFeatures(&actions);
        t->Color(color);
        return f;
    }
    // Searches by pointer identity and returns null when no tile of the field carries the feature.
    // The static_cast holds because NewTile puts nothing but TileModel objects into list.
    static TileModel* TileOf(ITileFeature* f, BoardField& field) {
        for (ITile* t : field.list)
            for (ITileFeature* g : t->Model()->Features().AsEnumerable())
                if (g == f) return static_cast<TileModel*>(t);
        return nullptr;
    }
    // A tile that sits in the tray from the start (taken from the field earlier).
    TileModel* InTray(const std::string& color) {
        TileModel* t = Add(color);
        // Going through Collect also leaves the tile inactive and marked as removed, while it
        // keeps its index among the field's tiles.
        Collect(t);
        return t;
    }
    std::vector<std::string> TrayColors() const {
        std::vector<std::string> out;
        for (ITileModel* m : tray.Tiles()) out.push_back(SafeGetColor(*m));
        return out;
    }
    TileModel* tile(int i) { return owned[i].get(); }
    int Index(const ITileModel* t) const { return IndexOf(t); }

    // ---- IFieldBase
    const std::vector<ITile*>& Tiles() const override { return list; }
    bool AcquireStateLock(const void* locker) override {
        locks.Acquire(locker);
        return true;
    }
    bool ReleaseStateLock(const void* locker, bool) override { return locks.Release(locker); }
    bool ReleaseStateLockOnCondition(const void* locker, std::function<bool()> condition) override {
        return locks.ReleaseOnCondition(locker, std::move(condition));
    }
    // For a tile of another field IndexOf gives -1, which becomes a huge unsigned index, so at()
    // throws instead of reading outside the vector.
    int GetLayer(ITile* t) override { return structure.layerOf.at(IndexOf(t->Model())); }
    std::vector<ITile*> GetNeighbours(ITile*) override { return {}; }
    PromisePtr MoveTileInStructureFinalizer(ITile*) override { return nullptr; }
    ITileCollector* ShelfCollector() override { return &tray; }
    std::vector<ITileCollector*> Collectors() override { return {&tray}; }
    void ActivateTile(ITile* t, const ActivateReason* reason) override {
        // Recorded before the call, so a tap the tile refuses with WrongTapException still shows
        // up here. Other exceptions pass through to the test.
        activated.push_back(t);
        try {
            t->Events().CallActivateAction(reason);
        } catch (const WrongTapException&) {
        }
    }
    bool CheckLevelComplete() override { return false; }
    void SkipLevelFailed(const std::function<void()>& proc) override {
        // A counter rather than a flag, so nested calls stay above zero until the outermost proc
        // returns. Code run by proc can read it to see that it is inside.
        ++skippingFailed;
        proc();
        --skippingFailed;
    }
    bool IsLevelRecovering() override { return false; }
    void Collect(ITileModel* m) override {
        auto* t = dynamic_cast<TileModel*>(m);
        tray.AddTile(m);
        // The tray is asked again after AddTile, and the collected event goes out only if it still
        // holds the tile. The tile is deactivated and marked either way. It must belong to this
        // field, because its index picks the mark.
        if (tray.HasTile(m)) tray.CallCollected(t);
        t->SetActive(false);
        structure.removedMarks[IndexOf(m)] = true;
    }
    void DestroyTile(ITileModel* m) override {
        // Keeps the order of calls, and a tile destroyed twice appears twice. The object itself is
        // not freed, so tests can still inspect it through these pointers.
        destroyed.push_back(m);
        if (tray.HasTile(m)) tray.DestroyTile(m);
        structure.removedMarks[IndexOf(m)] = true;
    }
    ITileCollector* GetCollectorTileIn(ITileModel* m) override { return tray.HasTile(m) ? &tray : nullptr; }

    // ---- IFieldView
    bool IsReshuffleStatic() override {
        // Inactive or colorless tiles never hold this back, even while they reshuffle; an empty
        // field counts as static.
        for (ITile* t : list)
            if (t->activeSelf() && IsColored(*t->Model()) && t->IsReshuffling()) return false;
        return true;
    }
    Vec3 position() const override { return origin; }
    Vec3 scale() const override { return size; }
    Vec3 FieldCenter() const override { return center ? *center : IFieldView::FieldCenter(); }
    Limits xLimits() const override { return xs; }
    Limits yLimits() const override { return ys; }
    void BringTileToTop(ITile*) override {}
    void FieldReaction(const std::string&, float) override {}

    // ---- IField
    bool IsRobotPlay() const override { return false; }
    const ILevel* CurrentLevel() const override { return nullptr; }
    IReadOnlyLevelStructure* CurrentLevelStructure() override { return &structure; }

    // ---- ITileOwner
    int IndexOf(const ITileModel* t) const override {
        for (std::size_t i = 0; i < owned.size(); ++i)
            if (owned[i].get() == t) return static_cast<int>(i);
        return -1;
    }
    bool IsRemoved(const ITileModel* t) const override {
        const int i = IndexOf(t);
        // A tile unknown to this field counts as not removed, and the range check keeps -1 from
        // being used as an index.
        return i >= 0 && structure.removedMarks[i];
    }
    std::vector<ITileModel*> GetNeighbours(ITileModel*) override { return {}; }
    std::vector<ITileModel*> GetParents(ITileModel* t) override {
        auto it = parents.find(t);
        return it == parents.end() ? std::vector<ITileModel*>{} : it->second;
    }
    std::vector<ITileModel*> GetChilds(ITileModel*) override { return {}; }

    TileFeatureActions actions;
    qb::ShelfCollector<std::string> tray;
    Structure structure;
    StateLockers locks;
    Limits xs{-2.f, 2.f};
    Limits ys{-3.f, 3.f};
    // The field's pose in world units, and its centre when the test places one.
    Vec3 origin = Vec3::Zero;
    Vec3 size = Vec3::One;
    std::optional<Vec3> center;
    std::map<const ITileModel*, std::vector<ITileModel*>> parents;  // who covers whom
    std::vector<ITile*> activated;
    std::vector<ITileModel*> destroyed;
    int skippingFailed = 0;

private:
    TileModel* NewTile(int layer, Vec3 pos, Vec3 scale) {
        // Held by unique_ptr, so pointers handed to tests, features and the tray survive later
        // growth of the vector.
        owned.push_back(std::make_unique<TileModel>(pos, scale, this));
        list.push_back(owned.back().get());
        structure.layerOf.push_back(layer);
        structure.removedMarks.push_back(false);
        return owned.back().get();
    }
    // Declared after actions, tray, structure and locks, so the tiles are destroyed first, while
    // everything their features were given pointers to still exists. Keep it below them.
    std::vector<std::unique_ptr<TileModel>> owned;
    std::vector<ITile*> list;
};

}  // namespace qb::testing
