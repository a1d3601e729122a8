/*
 * Plays a level without any view: a field of tiles is built over a mutable level structure, and
 * taps on it run the same feature models the board uses. A tap goes through TryRemoveChip to
 * TryActivateChip, which either puts a coloured tile into the tray or fires a bonus, and EndTurn
 * then lets features act and refreshes which tiles can be tapped. Features call back into the
 * field to collect, destroy or move tiles. The structure holds graph, layers and removed flags,
 * while the field caches colour codes and availability per tile index, so a change to the
 * structure must be followed by the matching refresh.
 */
#include "tools/bot/bot_field.h"

#include <algorithm>

#include "board/framework/feature_kind.h"
#include "board/framework/feature_queries.h"
#include "board/regular/regular_algorithm.h"
#include "core/base/format.h"
#include "features/automove/automove_algorithm.h"
#include "features/boom9/boom9_algorithm.h"
#include "features/box/box_algorithm.h"
#include "features/curtain/curtain_algorithm.h"
#include "features/flipper/flipper_algorithm.h"
#include "features/flycatcher/flycatcher_algorithm.h"
#include "features/generator/generator_algorithm.h"
#include "features/gift/gift_algorithm.h"
#include "features/hint/hint_algorithm.h"
#include "features/ice/ice_algorithm.h"
#include "features/pickax/pickax_algorithm.h"
#include "features/reshuffle/reshuffle_algorithm.h"
#include "features/rock/rock_algorithm.h"
#include "features/rope/rope_algorithm.h"
#include "features/shelf_box/shelf_box_algorithm.h"
#include "features/spider/spider_algorithm.h"

namespace qb::bot {
namespace {

// The automove runs all its plays within the tap, at most one per tile of the field, so a play
// that keeps finding something cannot hold the search.
class BotAutomoveFeature final : public AutomoveFeatureModel {
public:
    using AutomoveFeatureModel::AutomoveFeatureModel;

protected:
    // The loop ends as soon as Update returns false, and player_ is tested on each pass because a
    // play may drop it. With no field the bound is 0 and the player is discarded without a step.
    void OnPlayerStarted() override {
        const std::size_t bound = field_ ? field_->Tiles().size() : 0;
        for (std::size_t i = 0; i < bound && player_ && player_->Update(speed + 1.f, true, true); ++i) {
        }
        // The player goes even when the bound was reached first, so nothing is left running after
        // the tap.
        player_.reset();
    }
};

// The feature model standing in for an algorithm's view; null for a kind the bot cannot play.
std::unique_ptr<ITileFeature> MakeFeature(const IFeatureAlgorithm* algorithm, IField* field, ITile* tile) {
    // A null algorithm counts as a regular tile. A new kind of feature needs its own line below:
    // without one the result is null and BuildFeatures throws, so no level holding that kind can
    // be constructed.
    const std::string name = algorithm ? algorithm->TypeName() : RegularAlgorithm::kTypeName;
    if (name == RegularAlgorithm::kTypeName) return std::make_unique<RegularFeatureModel>("", field, tile);
    if (name == HintAlgorithm::kTypeName) return std::make_unique<HintFeatureModel>(field, tile);
    if (name == ReshuffleAlgorithm::kTypeName) return std::make_unique<ReshuffleFeatureModel>(field, tile);
    if (name == Boom9Algorithm::kTypeName) return std::make_unique<Boom9FeatureModel>(field, tile);
    if (name == PickaxAlgorithm::kTypeName) return std::make_unique<PickaxFeatureModel>(field, tile);
    if (name == RockAlgorithm::kTypeName) return std::make_unique<RockFeatureModel>(field, tile);
    if (name == RockLockedAlgorithm::kTypeName) return std::make_unique<RockLockedFeatureModel>(field, tile);
    if (name == ShelfBoxAlgorithm::kTypeName) return std::make_unique<ShelfBoxFeatureModel>(field, tile);
    // The bot's subclass takes the place of the plain model here, since its plays must finish
    // inside the tap.
    if (name == AutomoveAlgorithm::kTypeName) return std::make_unique<BotAutomoveFeature>(field, tile);
    if (name == FlipperAlgorithm::kTypeName) return std::make_unique<FlipperFeatureModel>(field, tile);
    if (name == RopeAlgorithm::kTypeName) return std::make_unique<RopeFeatureModel>(field, tile);
    if (name == SpiderAlgorithm::kTypeName) return std::make_unique<SpiderFeatureModel>(field, tile);
    if (name == FlycatcherAlgorithm::kTypeName) return std::make_unique<FlycatcherFeatureModel>(field, tile);
    if (name == CurtainAlgorithm::kTypeName) return std::make_unique<CurtainFeatureModel>(field, tile);
    if (name == IceAlgorithm::kTypeName) return std::make_unique<IceFeatureModel>(field, tile);
    if (name == GiftAlgorithm::kTypeName) return std::make_unique<GiftFeatureModel>(field, tile);
    if (name == BoxAlgorithm::kTypeName) return std::make_unique<BoxFeatureModel>(field, tile);
    if (name == GeneratorAlgorithm::kTypeName) return std::make_unique<GeneratorFeatureModel>(field, tile);
    if (name == GluedAlgorithm::kTypeName) return std::make_unique<GluedFeatureModel>(field, tile);
    return nullptr;
}

}  // namespace

// ---- TileBridge ---------------------------------------------------------------------------

TileBridge::TileBridge(BotField* field, int index, Vec3 position, Vec3 scale)
    : TileModel(position, scale, field), field_(field), index_(index) {}

// Answers from the field's snapshot, so the result holds still during a turn and changes when
// UpdateAvailability runs.
bool TileBridge::IsAvailable() const { return field_ && field_->IsAvailable(index_); }

// There is no animation to wait for: the tile jumps to its place and the promise is used at once,
// so whatever the caller hung on it runs before this call returns.
void TileBridge::RepositionToTop(Vec3 v, PromisePtr promise, bool) {
    fieldPosition(v);
    if (promise) promise->Use();
}

// Debug text: "_" marks a removed tile, "^" an available one, a blank the rest. Removal is tested
// first and wins when both hold. Each feature follows with its data in brackets, and "+" before it
// means that it is also registered as a listener of the tile.
std::string TileBridge::ToString() const {
    std::string mark = " ";
    if (field_) {
        if (field_->IsRemoved(index_))
            mark = "_";
        else if (field_->IsAvailable(index_))
            mark = "^";
    }
    auto* self = const_cast<TileBridge*>(this);
    std::string features;
    for (ITileFeature* f : self->AsEnumerable()) {
        if (!features.empty()) features += ",";
        std::string part = f->Kind().typeName;
        IFeatureMemento* m = f->Data();
        part += "(" + (m ? m->ToString() : std::string()) + ")";
        if (self->Listeners().AsEnumerable().end() !=
            std::find(self->Listeners().AsEnumerable().begin(), self->Listeners().AsEnumerable().end(),
                      static_cast<ITileFeatureListener*>(f)))
            part = "+" + part;
        features += part;
    }
    // Each search restarts from the beginning, so a match formed by an earlier cut is removed too.
    // A part reading "IceFeature()" would come out as "Ice".
    for (const std::string cut : {"Feature", "MOCK", "()"}) {
        for (std::size_t at = features.find(cut); at != std::string::npos; at = features.find(cut))
            features.erase(at, cut.size());
    }
    return mark + Format("Bridge #{0}:", index_) + features;
}

// ---- ShelfCollectorBridge -----------------------------------------------------------------

ShelfCollectorBridge::ShelfCollectorBridge(BotField& field, int shelfLimit)
    : ShelfCollector<int>(shelfLimit), field_(&field), history_(_shelf, [f = &field](const int& index) {
          // The history asks for a tile's type at the moment it needs it, so it sees the current
          // colour table rather than a copy. An index outside the field has type -1.
          return index >= 0 && index < f->TileCount() ? f->types()[static_cast<std::size_t>(index)] : -1;
      }) {}

// Refills the tray from a saved state. A null state, or one with more tiles than the limit (8
// saved for a limit of 7), returns false before anything is cleared. After that the answer is true
// even if some tiles were skipped: exceptions are caught per tile, and the loop goes on with the
// next one.
bool ShelfCollectorBridge::LoadState(const CollectorState* state) {
    if (!state) return false;
    if (static_cast<int>(state->TilesIndexes().size()) > Limit()) return false;
    // The history and the ordered list describe the same tray, so both are emptied together before
    // tiles are added again.
    history_.Clear();
    _orderedTiles.clear();
    for (int index : state->TilesIndexes()) {
        if (index < 0 || index >= field_->TileCount()) continue;  // not a tile of this level
        try {
            AddTileFromField(&field_->tile(index), index);
        } catch (const Exception&) {
            // A tray the model cannot take whole still starts: the rest of the tiles stay out.
        }
    }
    return true;
}

// Puts a tile into the history and into the tray, in that order, because the history decides
// whether it fits and whether it completes a match. False means either that the tile was refused
// or that it took the last free slot without a match: with a limit of 7, the seventh unmatched
// tile is in the tray and the result is still false.
bool ShelfCollectorBridge::AddTileFromField(ITile* tile, int index) {
    // The collected event fires before the outcome is known, so listeners hear it for a refused
    // tile as well.
    CallCollected(tile);
    const AddTileResult result = history_.AddTile(index, qb::IsMatchable(*tile->Model()));
    if (result == AddTileResult::NotAdded) return false;
    AddTile(tile->Model());
    // A match takes its tiles out of the tray, so the move succeeds even when this tile had filled
    // the last slot.
    if (result == AddTileResult::Matched) {
        Match(FindMatchIndex(0));
        return true;
    }
    return Count() < Limit();
}

// ---- BotField: construction ---------------------------------------------------------------

BotField::BotField(LevelRuntimeBalance balanceInfo, std::shared_ptr<LevelStructureMutable> levelStruct, int shelfLimit,
                   const CollectorState* collectorState)
    : balanceInfo_(std::move(balanceInfo)), structure_(std::move(levelStruct)) {
    if (!structure_) throw ArgumentNullException("levelStruct");
    // Tile indices run from 0 up to, but not including, the root's index. The graph can therefore
    // name vertices that are not tiles, which is why neighbours and childs are compared with
    // TileCount() before use.
    const int n = structure_->RootIdx();
    const auto* features = structure_->features();
    const auto& places = structure_->fieldPosAndScale();
    tiles_.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        // A tile with no entry in the placement list stands at zero with a scale of one.
        const Vec3 pos = i < static_cast<int>(places.size()) ? places[static_cast<std::size_t>(i)].first : Vec3::Zero;
        const Vec3 scale = i < static_cast<int>(places.size()) ? places[static_cast<std::size_t>(i)].second : Vec3::One;
        tiles_.push_back(std::make_unique<TileBridge>(this, i, pos, scale));
        if (features && i < static_cast<int>(features->size()))
            BuildFeatures(*tiles_.back(), (*features)[static_cast<std::size_t>(i)]);
    }
    // A second pass, so that every tile exists with its features attached before any feature is
    // initialised. All tiles share the field's one event queue.
    for (auto& t : tiles_) {
        t->InitializeFeatures(&eventQueue_);
        tileList_.push_back(t.get());
    }
    structure_->tiles(std::vector<ITileBase*>(tileList_.begin(), tileList_.end()));
    tilesAvailability_.assign(static_cast<std::size_t>(n), false);
    UpdateAvailability();
    CalcTilesLimits();

    // The colour table can be gathered only now that the features carry their level data. It must
    // be sorted and free of duplicates, since ColorIndex does a binary search and uses the
    // position as the code.
    for (auto& t : tiles_) {
        const std::string c = SafeGetColor(*t);
        if (!c.empty()) colors_.push_back(c);
    }
    std::sort(colors_.begin(), colors_.end());
    colors_.erase(std::unique(colors_.begin(), colors_.end()), colors_.end());
    types_.resize(static_cast<std::size_t>(n));
    nonRegularFeatures_.resize(static_cast<std::size_t>(n));
    inert_.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        // The type comes first in this loop because CalcInert reads it through IsRegular.
        types_[static_cast<std::size_t>(i)] = ColorIndex(SafeGetColor(tile(i)));
        UpdateTileHasNonRegularFeatures(i);
        // Nothing adds a generator, a glued pair or a box during play.
        inert_[static_cast<std::size_t>(i)] = CalcInert(i);
        hasBoxes_ = hasBoxes_ || HasBox(tile(i));
    }
    // The collector is made last: loading a saved tray looks up tiles and their types, so both
    // tables have to be filled by then.
    shelfCollector_ = std::make_unique<ShelfCollectorBridge>(*this, shelfLimit);
    shelfCollector_->LoadState(collectorState);
}

BotField::~BotField() = default;

// Attaches one feature per entry of the level's list, and throws on a kind MakeFeature does not
// know. The level's data is copied over as JSON into the feature's own memento, before the feature
// is attached, and is skipped when either side has none.
void BotField::BuildFeatures(TileBridge& tile, const IReadOnlyLevelStructure::FeatureList& list) {
    for (const AlgoData& data : list) {
        std::unique_ptr<ITileFeature> feature = MakeFeature(data.Key, this, &tile);
        if (!feature) throw NotImplementedException("");
        if (data.Value && feature->Data()) feature->Data()->FromJson(data.Value->ToJson());
        tile.AttachFeature(std::move(feature));
    }
}

// Finds the bounds of the whole field. Each tile reaches 1.8 times its X scale to every side, on
// both axes, and twice that with a Boom9: at scale 1 and X = 0 this gives -1.8 to 1.8, or -3.6 to
// 3.6.
void BotField::CalcTilesLimits() {
    xlimit_ = Limits::Empty;
    ylimit_ = Limits::Empty;
    for (auto& t : tiles_) {
        const Vec3 p = t->fieldPosition();
        float size = t->fieldScale().X * 1.8f;
        if (HasBoom9(*t)) size *= 2.f;
        xlimit_.UnionSelf(Limits(p.X - size, p.X + size));
        ylimit_.UnionSelf(Limits(p.Y - size, p.Y + size));
    }
}

// Turns a colour name into its position in the sorted table: with "blue", "green" and "red",
// "green" gives 1. An empty name or one missing from the table gives NotRegularCode. Codes are
// comparable within one field, since another level may have a different table.
int BotField::ColorIndex(const std::string& color) const {
    if (color.empty()) return NotRegularCode;
    auto it = std::lower_bound(colors_.begin(), colors_.end(), color);
    if (it == colors_.end() || *it != color) return NotRegularCode;
    return static_cast<int>(it - colors_.begin());
}

// Every tile is initialised before any start-level action runs, so an action can rely on its
// neighbours being ready.
void BotField::Initialize(bool shouldStartLevel) {
    for (auto& t : tiles_) t->CallInit(this);
    if (shouldStartLevel)
        for (auto& t : tiles_) t->Events().CallStartLevelAction(0.f);
}

// ---- queries ------------------------------------------------------------------------------

bool BotField::IsAvailable(int index) const {
    // Reads the snapshot taken by UpdateAvailability, not the live layers. A tile uncovered in the
    // middle of a turn is not available until EndTurn refreshes it.
    return index >= 0 && index < TileCount() && tilesAvailability_[static_cast<std::size_t>(index)];
}

// The live rule behind the snapshot: a tile is available when its layer is 0.
bool BotField::CalcAvailable(int index) const {
    return index >= 0 && index < TileCount() && structure_->layers()[static_cast<std::size_t>(index)] == 0;
}

// An index outside the field counts as removed, so callers can pass the -1 that IndexOf gives for
// a foreign tile.
bool BotField::IsRemoved(int index) const {
    return index < 0 || index >= TileCount() || structure_->removed()[static_cast<std::size_t>(index)];
}

bool BotField::HasNonRegularFeature(int index) const {
    return index >= 0 && index < TileCount() && nonRegularFeatures_[static_cast<std::size_t>(index)];
}

bool BotField::IsVisible(int index, ITileBase::Coverity atLeast) const {
    // An available tile with nothing but regular features is visible whatever its coverity. One
    // with a special feature goes on to the comparison below, where a lower coverity value means a
    // better view.
    if (IsAvailable(index) && !HasNonRegularFeature(index)) return true;
    if (IsRemoved(index)) return false;
    return static_cast<int>(structure_->coverity()[static_cast<std::size_t>(index)]) <= static_cast<int>(atLeast);
}

bool BotField::IsSameColor(int index, int color) const {
    return IsRegular(index) && types_[static_cast<std::size_t>(index)] == color &&
           IsVisible(index, ITileBase::Coverity::Distinguishable);
}

bool BotField::IsRegular(int index) const {
    return index >= 0 && index < TileCount() && types_[static_cast<std::size_t>(index)] != NotRegularCode;
}
// A bonus here is any tile of the field without a colour code, whatever features it has.
bool BotField::IsABonus(int index) const {
    return index >= 0 && index < TileCount() && types_[static_cast<std::size_t>(index)] == NotRegularCode;
}
// The feature queries take a mutable tile, hence the casts in this group. The index goes straight
// to tile(), so it must belong to the field.
bool BotField::IsAFlipper(int index) const { return HasFlipper(const_cast<TileBridge&>(tile(index))); }
bool BotField::IsAShelfBox(int index) const { return HasShelfBox(const_cast<TileBridge&>(tile(index))); }
bool BotField::IsAFlyCatcher(int index) const { return HasFlycatcher(const_cast<TileBridge&>(tile(index))); }
bool BotField::IsACurtain(int index) const { return HasCurtain(const_cast<TileBridge&>(tile(index))); }
bool BotField::IsAPickax(int index) const { return IsABonus(index) && HasPickax(const_cast<TileBridge&>(tile(index))); }
bool BotField::IsARockLocked(int index) const { return HasRockLocked(const_cast<TileBridge&>(tile(index))); }
bool BotField::IsAnyRockWithoutLock(int index) const {
    auto& t = const_cast<TileBridge&>(tile(index));
    return (HasRock(t) || HasRockLocked(t)) && !qb::IsLocked(t);
}
// An inert tile is locked for good, so the table answers before the features are asked. hasBoxes_
// spares levels without a box the search for one on every call.
bool BotField::IsLocked(int index) const {
    if (index < 0 || index >= TileCount()) return false;
    if (inert_[static_cast<std::size_t>(index)]) return true;
    auto& t = const_cast<TileBridge&>(tile(index));
    return qb::IsLocked(t) || (hasBoxes_ && HasBox(t));
}

bool BotField::IsInert(int index) const {
    return index >= 0 && index < TileCount() && inert_[static_cast<std::size_t>(index)];
}

// A tile is inert when it has no colour and carries nothing except generator or glued features.
// Generator with glued gives true, generator with ice gives false, and so does a tile with no
// features at all. Kinds are compared by address, so each kind must be one shared object.
bool BotField::CalcInert(int index) {
    if (IsRegular(index)) return false;
    bool any = false;
    for (ITileFeature* f : tile(index).AsEnumerable()) {
        if (&f->Kind() != &feature_kinds::Generator() && &f->Kind() != &feature_kinds::Glued()) return false;
        any = true;
    }
    return any;
}
bool BotField::IsShelfable(int index) const { return qb::IsShelfable(const_cast<TileBridge&>(tile(index))); }
bool BotField::IsMatchable(int index) const { return qb::IsMatchable(const_cast<TileBridge&>(tile(index))); }

// Sources of the edges into this vertex, with those that are not tiles left out. An index no
// longer in the graph gives an empty list.
std::vector<int> BotField::GetParents(int index) const {
    std::vector<int> out;
    const auto& g = structure_->graph();
    if (!g.ContainsVertex(index)) return out;
    for (const auto& e : g.InEdges(index))
        if (e.Source < TileCount()) out.push_back(e.Source);
    return out;
}

// Targets of the edges out of this vertex, the tiles that removing it may uncover. Unlike
// GetParents this does not filter, so a caller has to check each index against TileCount() before
// using it as a tile.
std::vector<int> BotField::GetChilds(int index) const {
    std::vector<int> out;
    const auto& g = structure_->graph();
    if (!g.ContainsVertex(index)) return out;
    for (const auto& e : g.OutEdges(index)) out.push_back(e.Target);
    return out;
}

int BotField::Layer(int index) const {
    return index >= 0 && index < TileCount() ? structure_->layers()[static_cast<std::size_t>(index)] : -1;
}

// ---- moves --------------------------------------------------------------------------------

bool BotField::TryRemoveChip(int index) {
    // A refused move ends no turn. The result is then false for an index within the field and true
    // for one at or past its end: with 40 tiles, a refused 5 gives false and 40 gives true.
    if (!TryActivateChip(index)) return index >= TileCount();
    EndTurn();
    return true;
}

// Applies the tap but does not end the turn, so availability stays as it was until the caller runs
// EndTurn. A coloured tile goes to the tray; anything else is activated as a bonus, and activating
// one that is already removed throws.
bool BotField::TryActivateChip(int index) {
    if (index >= TileCount() || !IsAvailable(index)) return false;
    if (IsRegular(index)) {
        // A box turns every tap away until it is gone.
        if (HasBox(tile(index))) return false;
        return RemoveChip(index);
    }
    if (IsRemoved(index)) throw Exception("Бонус уже был убран с поля до активации");
    ActivateTile(&tile(index), nullptr);
    // A reshuffle swaps colours under the tiles: the colour table follows them.
    UpdateAllColors();
    return true;
}

// Moves a tile from the field to the tray. The structure is changed only after the tray has
// accepted the tile with room to spare; a full tray, a refusal or an exception all give false and
// leave the tile in the graph.
bool BotField::RemoveChip(int index) {
    bool taken = false;
    try {
        taken = shelfCollector_->AddTileFromField(&tile(index), index);
    } catch (const Exception&) {
        return false;
    }
    if (!taken) return false;
    SetTileRemoved(index, true);
    return true;
}

void BotField::EndTurn() {
    // Actions are gathered from all tiles before the first one runs, so what one action changes
    // cannot alter what another tile prepares. Softlocks are resolved on the outcome, and
    // availability is refreshed last to take in everything the turn did.
    std::vector<TileFeatureActions::Action> actions;
    for (auto& t : tiles_) t->Events().PrepareEndTurnAction(actions);
    for (auto& a : actions) a();
    for (auto& t : tiles_) t->Events().CallResolveSoftlock();
    UpdateAvailability();
}

void BotField::SetTileRemoved(int index, bool removeNotAdd) {
    // The childs are read first, because the graph's edges change with the update below.
    const std::vector<int> childs = GetChilds(index);
    structure_->BeginUpdate(this);
    try {
        // Listeners are told before the graph changes, while a tile about to be removed still has
        // its neighbours listed.
        EmitRestructureSingle(index, !removeNotAdd);
        if (removeNotAdd)
            structure_->RemoveFromGraph(index);
        else
            structure_->AddToGraph(index);
    } catch (...) {
        // The batch must be closed on failure too, or the structure would stay in the middle of an
        // update for whoever uses it next.
        structure_->EndUpdate(this);
        throw;
    }
    structure_->EndUpdate(this);
    // Layers are read after the batch has closed. Childs now at layer 0 are told; the others are
    // still covered by something else.
    for (int c : childs)
        if (c < TileCount() && structure_->layers()[static_cast<std::size_t>(c)] == 0)
            tile(c).Events().CallOnAvailability(removeNotAdd);
}

// Tells both sides of a change: the tile hears about all its neighbours, and each neighbour hears
// about the tile. The first argument of the event lists what was added and the second what was
// removed, with null for the side that does not apply.
void BotField::EmitRestructureSingle(int index, bool addNotRemove) {
    TileSet neighbours;
    for (int j : structure_->neighbours()[index].Items())
        if (j >= 0 && j < TileCount()) neighbours.push_back(&tile(j));
    const TileSet self{&tile(index)};
    if (addNotRemove) {
        tile(index).Events().CallOnRestructure(&neighbours, nullptr);
        for (ITile* t : neighbours) t->Events().CallOnRestructure(&self, nullptr);
    } else {
        tile(index).Events().CallOnRestructure(nullptr, &neighbours);
        for (ITile* t : neighbours) t->Events().CallOnRestructure(nullptr, &self);
    }
}

// ---- upkeep -------------------------------------------------------------------------------

void BotField::UpdateTileHasNonRegularFeatures(int index) {
    bool special = false;
    for (ITileFeature* f : tile(index).AsEnumerable())
        if (&f->Kind() != &feature_kinds::Regular()) special = true;
    nonRegularFeatures_[static_cast<std::size_t>(index)] = special;
}

// Recomputes each code from the tile's present colour. It is needed after anything that recolours
// tiles without going through UpdateTileColor.
void BotField::UpdateAllColors() {
    for (int i = 0; i < TileCount(); ++i) types_[static_cast<std::size_t>(i)] = ColorIndex(SafeGetColor(tile(i)));
}

// Sets the code of one tile. An empty colour is allowed and makes the tile non-regular, but a
// colour missing from the table throws, because the table is fixed at construction and inserting a
// name would shift the codes already given out.
void BotField::UpdateTileColor(int index, const std::string& color) {
    const int type = ColorIndex(color);
    types_.at(static_cast<std::size_t>(index)) = type;
    if (!color.empty() && type == NotRegularCode)
        throw NotImplementedException("Добавление нового цвета на поле не поддерживается в процессе игры");
}

void BotField::UpdateCoverity(int index, ITileBase::Coverity coverity) {
    structure_->mutableCoverity().at(static_cast<std::size_t>(index)) = coverity;
}

// Undoes a collected tile: it leaves the history and the tray before it returns to the graph. An
// index outside the field is ignored.
void BotField::RevertBackChip(int index) {
    if (index < 0 || index >= TileCount()) return;
    shelfCollector_->history().DropTile(index, true);
    shelfCollector_->DropTile(&tile(index));
    SetTileRemoved(index, false);
}

void BotField::UpdateAvailability() {
    for (int i = 0; i < TileCount(); ++i) tilesAvailability_[static_cast<std::size_t>(i)] = CalcAvailable(i);
}

// ---- field services -----------------------------------------------------------------------

int BotField::GetLayer(ITile* t) { return Layer(IndexOf(t ? t->Model() : nullptr)); }

std::vector<ITile*> BotField::GetNeighbours(ITile* t) {
    std::vector<ITile*> out;
    const int i = IndexOf(t ? t->Model() : nullptr);
    if (i < 0) return out;
    for (int j : structure_->neighbours()[i].Items())
        if (j >= 0 && j < TileCount()) out.push_back(&tile(j));
    return out;
}

// Moves a tile in two halves. The first takes the state lock, remembers all neighbour sets and
// lifts the tile out of the graph; the returned promise puts it back and reports the difference.
// The structure's update stays open in between, so the promise has to be used, and while the field
// is still alive.
PromisePtr BotField::MoveTileInStructureFinalizer(ITile* t) {
    const int i = IndexOf(t ? t->Model() : nullptr);
    if (i < 0) throw ArgumentException("MoveTileInStructureFinalizer: not a tile of this field");
    if (!AcquireStateLock(t)) throw NotImplementedException("");
    std::vector<IntSet> before = NeighbourSets();
    structure_->BeginUpdate(this);
    structure_->RemoveFromGraph(i);
    return std::make_shared<Promise>([this, i, t, before = std::move(before)] {
        // The update is closed before the new neighbour sets are read, so the comparison sees the
        // finished graph. The lock is released after the listeners have been told.
        structure_->AddToGraph(i);
        structure_->EndUpdate(this);
        EmitRestructure(i, before, NeighbourSets());
        ReleaseStateLock(t, true);
    });
}

std::vector<IntSet> BotField::NeighbourSets() const {
    std::vector<IntSet> sets;
    sets.reserve(tiles_.size());
    for (int j = 0; j < TileCount(); ++j) sets.push_back(structure_->neighbours()[j]);
    return sets;
}

// Reports only the difference between two snapshots. If the tile had neighbours 2 and 5 and now
// has 5 and 7, then 7 is added, 2 is removed and 5 hears nothing. With no difference no event is
// sent.
void BotField::EmitRestructure(int index, const std::vector<IntSet>& before, const std::vector<IntSet>& after) {
    const IntSet& was = before.at(static_cast<std::size_t>(index));
    const IntSet& now = after.at(static_cast<std::size_t>(index));
    TileSet added, removed;
    for (int j : now.Items())
        if (j >= 0 && j < TileCount() && !was.Contains(j)) added.push_back(&tile(j));
    for (int j : was.Items())
        if (j >= 0 && j < TileCount() && !now.Contains(j)) removed.push_back(&tile(j));
    if (added.empty() && removed.empty()) return;
    // The moved tile gets both lists even if one is empty, while each neighbour gets null for the
    // side that does not concern it.
    tile(index).Events().CallOnRestructure(&added, &removed);
    const TileSet self{&tile(index)};
    for (ITile* n : added) n->Events().CallOnRestructure(&self, nullptr);
    for (ITile* n : removed) n->Events().CallOnRestructure(nullptr, &self);
}

void BotField::ActivateTile(ITile* t, const ActivateReason* reason) { t->Events().CallActivateAction(reason); }

bool BotField::CheckLevelComplete() {
    // Bonuses left on the field do not hold up the end of the level; any other tile does until it
    // is removed.
    for (int i = 0; i < TileCount(); ++i)
        if (!IsRemoved(i) && !qb::IsBonus(tile(i))) return false;
    return true;
}

void BotField::SkipLevelFailed(const std::function<void()>& proc) { shelfCollector_->DoWithIncreasedLimit(1, proc); }

// Collecting on behalf of a feature. It neither checks availability nor ends the turn, and a tray
// that fills up or refuses the tile is reported as an exception, since there is no result to
// return.
void BotField::Collect(ITileModel* m) {
    const int i = IndexOf(m);
    if (i < 0) throw ArgumentException("Collect: not a tile of this field");
    if (!RemoveChip(i)) throw OverflowException(Format("Поражение после сбора плитки #{0}", i));
}

// A tile lying in the tray is the collector's to destroy. One on the field is switched off, taken
// out of the graph and noted in the collector.
void BotField::DestroyTile(ITileModel* m) {
    if (ITileCollector* c = GetCollectorTileIn(m)) {
        c->DestroyTile(m);
        return;
    }
    const int i = IndexOf(m);
    // A tile already switched off is skipped. As the switch comes before the removal events, a
    // listener that asks to destroy the same tile again ends here.
    if (i < 0 || !tile(i).activeSelf()) return;
    tile(i).SetActive(false);
    SetTileRemoved(i, true);
    shelfCollector_->RecordDestroyed(i);
}

ITileCollector* BotField::GetCollectorTileIn(ITileModel* m) {
    // The collector is null while the field is still being constructed, and features may already
    // ask for it then.
    return shelfCollector_ && shelfCollector_->HasTile(m) ? shelfCollector_.get() : nullptr;
}

// ---- ITileOwner ---------------------------------------------------------------------------

int BotField::IndexOf(const ITileModel* m) const {
    // The owner is compared as well as the type, so a tile of another bot field gives -1 instead
    // of an index that would point at the wrong tile here. Null gives -1 too.
    if (const auto* b = dynamic_cast<const TileBridge*>(m); b && b->field() == this) return b->index();
    return -1;
}

bool BotField::IsRemoved(const ITileModel* m) const {
    const int i = IndexOf(m);
    return i < 0 || IsRemoved(i);
}

std::vector<ITileModel*> BotField::GetNeighbours(ITileModel* m) {
    std::vector<ITileModel*> out;
    for (ITile* t : GetNeighbours(dynamic_cast<ITile*>(m))) out.push_back(t->Model());
    return out;
}

std::vector<ITileModel*> BotField::GetParents(ITileModel* m) {
    std::vector<ITileModel*> out;
    for (int p : GetParents(IndexOf(m))) out.push_back(&tile(p));
    return out;
}

std::vector<ITileModel*> BotField::GetChilds(ITileModel* m) {
    std::vector<ITileModel*> out;
    // GetChilds by index may return vertices that are not tiles, so they are dropped here.
    for (int c : GetChilds(IndexOf(m)))
        if (c < TileCount()) out.push_back(&tile(c));
    return out;
}

}  // namespace qb::bot
