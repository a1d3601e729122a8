/*
 * Keeps a field tile's features together with what is derived from them: the plain list, the
 * lookup cache, the tags, the listeners and the style layers. AttachFeature and RemoveFeature are
 * the ways in, and both end in RefreshList, which drops cached answers. Lookups fill the cache on
 * demand. Shade, moves and reshuffles each store a target first and reach it in a later step, and
 * most changes go through Changed so that the owner hears of them. InitializeFeatures should run
 * before CallInit, so that algorithms find the tile's listeners on the field's queue.
 */
#include "board/tile/tile_model.h"

#include <algorithm>

#include "board/framework/feature_algorithm.h"
#include "board/framework/feature_kind.h"
#include "board/framework/feature_queries.h"

namespace qb {

std::atomic<std::uint64_t> TileModel::placeEpoch_{0};

TileModel::TileModel(Vec3 position, Vec3 scale, ITileOwner* owner)
    : owner_(owner), position_(position), scale_(scale) {}

TileModel::~TileModel() = default;

void TileModel::InitializeFeatures(TileFeatureActions* actions) {
    // This replaces a set that Events or Listeners may have made earlier, so a reference taken
    // from them before this call does not survive it.
    listeners_ = std::make_unique<TileFeatureListeners>(actions);
    for (ITileFeature* f : list_) listeners_->AddFeatureListener(f);
    for (ITileFeature* f : list_) tags_.Ref(f, f->Kind().TileTags());
}

void TileModel::CallInit(IField* field) {
    // An Init may attach or remove features, which rebuilds list_ under the loop. With the copy, a
    // removed feature is still visited, alive in retired_, and one added meanwhile is not
    // initialised by this pass.
    const std::vector<ITileFeature*> snapshot = list_;
    for (ITileFeature* f : snapshot)
        if (IFeatureAlgorithm* a = f->Algorithm()) a->Init(f, field, this);
}

ITileEvents& TileModel::Events() {
    // A set made on demand has no action queue and starts without the features already attached;
    // InitializeFeatures is what registers those.
    if (!listeners_) listeners_ = std::make_unique<TileFeatureListeners>(nullptr);
    return *listeners_;
}

ITileFeatureListeners& TileModel::Listeners() {
    if (!listeners_) listeners_ = std::make_unique<TileFeatureListeners>(nullptr);
    return *listeners_;
}

// Kinds are compared by exact dynamic type, so a derived feature does not push out one of its base
// type. The loop walks a copy because RemoveFeature rebuilds list_. Before a listener set exists
// the feature is only stored and tagged.
ITileFeature* TileModel::AttachFeature(std::unique_ptr<ITileFeature> feature) {
    // One feature per kind: the one already there leaves completely (listeners, tags), so none of
    // its tags outlive it.
    for (ITileFeature* existing : std::vector<ITileFeature*>(list_))
        if (typeid(*existing) == typeid(*feature)) RemoveFeature(existing);
    ITileFeature* f = feature.get();
    owned_.push_back(std::move(feature));
    tags_.Ref(f, f->Kind().TileTags());
    RefreshList();
    if (listeners_) listeners_->AddFeatureListener(f);
    return f;
}

void TileModel::RemoveFeature(ITileFeature* feature) {
    // The search covers owned features only, so null, a stranger or a feature already retired ends
    // here without effect.
    auto it = std::find_if(owned_.begin(), owned_.end(), [&](const auto& p) { return p.get() == feature; });
    if (it == owned_.end()) return;
    if (listeners_) listeners_->RemoveFeatureListener(feature);
    tags_.Deref(feature, feature->Kind().TileTags());
    RemoveStyle(feature);  // a destroyed view takes its look with it
    // A feature often removes itself from inside one of its own calls (a flipper that turned, an
    // automove that set off), so the object stays alive, silent, until the tile goes.
    retired_.push_back(std::move(*it));
    // The move has left a null in this slot, so it must be erased before RefreshList copies the
    // pointers.
    owned_.erase(it);
    RefreshList();
}

void TileModel::RefreshList() {
    list_.clear();
    for (const auto& p : owned_) list_.push_back(p.get());
    // The whole cache goes, not just one kind: a feature can answer for its base types too, and a
    // stored "none" would hide a newly attached one.
    cache_.clear();
    ++featuresVersion_;
    Changed();
}

// The pointer is good only until cache_ grows or is cleared.
TileModel::CachedKind* TileModel::FindCached(const std::type_info& kind) {
    // Same type object first (the usual case); then equal types from another copy of the info.
    for (CachedKind& c : cache_)
        if (c.kind == &kind) return &c;
    for (CachedKind& c : cache_)
        if (*c.kind == kind) return &c;
    return nullptr;
}

void* TileModel::FindFeatureAs(const std::type_info& kind, KindTest test, KindCast cast, bool required) {
    CachedKind* c = FindCached(kind);
    if (!c) {
        // The qualified call runs the plain scan instead of this class's override. If it throws,
        // nothing is stored, so the next query scans again; a null answer to an optional query is
        // stored, and a later required query for that kind throws from the cache.
        ITileFeature* found = ITileFeatures::FindFeature(std::type_index(kind), test, required);
        cache_.push_back(CachedKind{&kind, found, nullptr, false});
        c = &cache_.back();
    } else if (!c->feature && required) {
        throw InvalidOperationException("Sequence contains no matching element");
    }
    if (!c->feature) return nullptr;
    // A separate flag is needed because a null cast is a valid result too and must not be computed
    // again.
    if (!c->hasCast) {
        c->cast = cast(c->feature);
        c->hasCast = true;
    }
    return c->cast;
}

ITileFeature* TileModel::FindFeature(std::type_index kind, KindTest test, bool required) {
    for (CachedKind& c : cache_)
        if (std::type_index(*c.kind) == kind) {
            if (!c.feature && required) throw InvalidOperationException("Sequence contains no matching element");
            return c.feature;
        }
    ITileFeature* found = ITileFeatures::FindFeature(kind, test, required);
    // Without the type object itself the answer cannot be kept; the typed queries go through
    // FindFeatureAs, which keeps it.
    return found;
}

std::vector<ITileModel*> TileModel::Neighbours() { return owner_ ? owner_->GetNeighbours(this) : std::vector<ITileModel*>{}; }
std::vector<ITileModel*> TileModel::Parents() { return owner_ ? owner_->GetParents(this) : std::vector<ITileModel*>{}; }
std::vector<ITileModel*> TileModel::Childs() { return owner_ ? owner_->GetChilds(this) : std::vector<ITileModel*>{}; }

bool TileModel::IsAvailable() const {
    // The target shade decides, not the fading one, so a tile is available at once while it still
    // brightens. The comparison is strict: a target of exactly 0.6 means unavailable, 1 means
    // available.
    return darkColorTo_ > kDarkColorTile && owner_ && !owner_->IsRemovedAt(this, ownerIndex_);
}

void TileModel::IsAvailable(bool value) {
    // Only the shade part of IsAvailable changes here; the owner's part is asked only when the
    // shade part flips (the field sets every tile after each move, most of them unchanged).
    const bool shadeBefore = darkColorTo_ > kDarkColorTile;
    darkColorTo_ = value ? 1.f : kDarkColorTile;
    const bool shadeAfter = darkColorTo_ > kDarkColorTile;
    if (shadeBefore != shadeAfter) Changed();
    // A tile without an owner, or one counted as removed, takes the new shade but its listeners
    // hear nothing.
    if (shadeBefore == shadeAfter || !owner_ || owner_->IsRemovedAt(this, ownerIndex_)) return;
    Events().CallOnAvailability(shadeAfter);
}

void TileModel::UpdateShade(float deltaSeconds) {
    // A frame of 0.05 s gives a step of 0.1, so going from 0.6 to 1 takes 0.2 s. The min and max
    // stop the last step at the target.
    const float step = kChangeColorSpeed * deltaSeconds;
    if (darkColor_ < darkColorTo_) darkColor_ = std::min(darkColorTo_, darkColor_ + step);
    else if (darkColor_ > darkColorTo_) darkColor_ = std::max(darkColorTo_, darkColor_ - step);
}

void TileModel::RepositionToTop(Vec3 v, PromisePtr promise, bool immediate) {
    // Until FinishMove runs, fieldPosition still gives the old place and IsMoving is true.
    target_ = v;
    hasTarget_ = true;
    moveEnd_ = std::move(promise);
    Changed();
    if (immediate) FinishMove();
}

void TileModel::FinishMove() {
    if (!hasTarget_) return;
    position_ = target_;
    BumpPlaceEpoch();
    hasTarget_ = false;
    Changed();
    // The promise is taken out and the move closed before Use, because what it triggers may start
    // another move on this tile, whose target and promise must not be wiped.
    PromisePtr end = std::move(moveEnd_);
    moveEnd_.reset();
    if (end && !end->IsUsed()) end->Use();
}

void TileModel::AddStyle(const ITileFeature* feature, std::shared_ptr<StyleInstance> style, int priority) {
    // A false result means the merged style is unchanged, so neither the version moves nor the
    // view redraws.
    if (!styles_.Add(feature, std::move(style), priority)) return;
    ++styleVersion_;
    Changed();
    StyleApplied.Invoke(*styles_.Result());
}

bool TileModel::RemoveStyle(const ITileFeature* feature) {
    if (!styles_.Remove(feature)) return false;
    ++styleVersion_;
    Changed();
    StyleApplied.Invoke(*styles_.Result());
    return true;
}

std::shared_ptr<TileStyle> TileModel::Style() { return styles_.Result(); }

std::string TileModel::Color() { return SafeGetColor(*this); }

void TileModel::Color(const std::string& color) {
    nexttype_ = color;
    SetColor(*this, color);
    Changed();
}

bool TileModel::IsReshuffling() const {
    // The second test keeps the tile reshuffling while the pending colour is not yet the one
    // shown. The cast is needed because Color looks features up through non-const calls.
    return reshufflePhase_ < 1.f || const_cast<TileModel*>(this)->Color() != nexttype_;
}

void TileModel::ShuffleWith(ITile* tileB, float phaseA, float phaseB) {
    auto* other = dynamic_cast<TileModel*>(tileB);
    if (!other) throw ArgumentException("ShuffleWith needs a field tile");
    // Only the pending colours trade places; the colours shown stay until AdvanceReshuffle brings
    // each tile past 0.15.
    std::swap(nexttype_, other->nexttype_);
    reshufflePhase_ = phaseA;
    other->reshufflePhase_ = phaseB;
    Changed();
    other->Changed();
}

void TileModel::AdvanceReshuffle(float deltaPhase) {
    const float before = reshufflePhase_;
    reshufflePhase_ = std::min(1.f, reshufflePhase_ + deltaPhase);
    // Both ends are tested so that only the crossing step recolours: 0.1 to 0.2 does, 0.2 to 0.3
    // does not.
    if (before <= 0.15f && reshufflePhase_ > 0.15f && Color() != nexttype_) SetColor(*this, nexttype_);
}

std::string TileModel::ToString() const {
    auto* self = const_cast<TileModel*>(this);
    std::string text = "Tile #" + std::to_string(owner_ ? owner_->IndexOf(this) : -1) + ":";
    std::string joined;
    for (std::size_t i = 0; i < list_.size(); ++i) {
        if (i) joined += ",";
        ITileFeature* f = list_[i];
        // A plus sign marks a feature that is registered as a listener.
        const bool enabled = listeners_ && listeners_->Contains(f);
        if (enabled) joined += '+';
        joined += f->ToString();
    }
    (void)self;
    text += joined;
    // Shortens the dump: "ColorFeature" becomes "Color". Each search restarts at the beginning, so
    // a word formed by an earlier cut goes too.
    for (const std::string cut : {"Feature", "MOCK"}) {
        for (std::size_t p; (p = text.find(cut)) != std::string::npos;) text.erase(p, cut.size());
    }
    return text;
}

}  // namespace qb
