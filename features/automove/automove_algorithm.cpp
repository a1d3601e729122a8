/*
 * Brings a hidden automove tile into play once the rest of the field can be finished without
 * obstruction, then plays the remaining tiles by itself. The tile starts hidden, and a check run
 * during play shows and places it when the conditions hold. Activating it destroys the tile, takes
 * the field's state lock and gives the feature a callback that plays one tile. The feature sends a
 * pawn to the field's centre, if it gets one, then starts a timed player that repeats the callback
 * until it returns false, when the lock is given up.
 */
#include "features/automove/automove_algorithm.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "board/framework/feature_queries.h"
#include "board/tile/tile_model.h"
#include "features/boom9/boom9_algorithm.h"
#include "features/reshuffle/reshuffle_algorithm.h"

namespace qb {
namespace {

// A null tile, or one that is not a TileModel, is silently left as it is.
void SetShown(ITile* tile, bool shown) {
    if (auto* t = dynamic_cast<TileModel*>(tile)) t->SetActive(shown);
}

}  // namespace

// Parks the tile 20 of its own widths along x, keeping y and z, and hides it. Being inactive also
// keeps it out of the counts in CanStartAutomove.
void AutomoveAlgorithm::Init(ITileFeature*, IField*, ITile* tile) const {
    if (!tile) return;
    const Vec3 p = tile->fieldPosition();
    tile->RepositionToTop(Vec3(20.f * tile->fieldScale().X, p.Y, p.Z), nullptr, true);
    SetShown(tile, false);
}

// True when the tiles left are all uncovered or all fit in the tray, none of them blocks automove,
// and enough are coloured. The automove tile passes while hidden because inactive tiles are
// skipped; once shown, its own HasAutomove makes this false, which stops CreateAutomoveIfNeeded
// from placing it again on later frames.
bool AutomoveAlgorithm::CanStartAutomove(IField* field) {
    if (!field) return false;
    const std::vector<ITile*>& tiles = field->Tiles();
    // The cheap test first: while a covered tile remains that the tray could not take, no
    // automove (this runs every frame of play). It is settled as soon as more tiles than the
    // tray's room remain and one of them is covered, mostly within the first few tiles.
    ITileCollector* tray = field->ShelfCollector();
    // Without a tray, -1 makes a single covered tile enough to fail the test below.
    const int room = tray ? tray->Free() : -1;
    // Nothing here changes the structure: its removed list is asked for once.
    IReadOnlyLevelStructure* structure = field->CurrentLevelStructure();
    const std::vector<bool>* removed = structure ? &structure->removed() : nullptr;
    // The list runs parallel to the tiles by index; a missing list, or an index past its end,
    // counts as not removed.
    auto isRemoved = [removed](int i) { return removed && i < static_cast<int>(removed->size()) && (*removed)[i]; };
    int remaining = 0;
    bool covered = false;
    for (int i = 0; i < static_cast<int>(tiles.size()); ++i) {
        if (isRemoved(i) || !tiles[i]->activeSelf()) continue;
        ++remaining;
        if (!covered && !tiles[i]->IsAvailable()) covered = true;
        // With room for 3 and a covered tile among the first ones, the answer falls at the fourth
        // remaining tile.
        if (covered && remaining > room) return false;
    }
    if (remaining == 0) return false;
    std::vector<ITile*> s;
    s.reserve(static_cast<std::size_t>(remaining));
    for (int i = 0; i < static_cast<int>(tiles.size()); ++i)
        if (!isRemoved(i) && tiles[i]->activeSelf()) s.push_back(tiles[i]);
    // With room for 7, seven tiles may still cover one another, while eight must all be available.
    const bool fits = tray && room >= static_cast<int>(s.size());
    if (!fits && !std::all_of(s.begin(), s.end(), [](ITile* t) { return t->IsAvailable(); })) return false;
    int colored = 0;
    bool allBonus = true;
    for (ITile* t : s) {
        ITileModel& m = *t->Model();
        if (HasAutomove(m) || IsObstacle(m) || IsLocked(m)) return false;
        if (!IsBonus(m)) allBonus = false;
        if (IsColored(m)) ++colored;
    }
    return !allBonus && colored >= 7;
}

void AutomoveAlgorithm::CreateAutomoveIfNeeded(IField* field) {
    if (!field) return;
    // Runs every frame of play: most levels have no automove tile, so look for it first.
    ITile* tile = nullptr;
    for (ITile* t : field->Tiles())
        if (HasAutomove(*t->Model())) {
            tile = t;
            break;
        }
    if (!tile || !CanStartAutomove(field)) return;
    if (auto* feature = tile->Model()->Features().GetFeature<IAutomoveFeature>()) feature->Appear();
    const Vec3 place = FindBestPos(field, tile);
    tile->RepositionToTop(place, field->MoveTileInStructureFinalizer(tile), true);
}

// Scans from the highest x and lowest y, along x first and then up in y, in steps of one tile
// width, and returns the first spot free of active tiles. With w = 1 and x limits 0 to 5, the
// inset leaves 0.7 to 4.3 and the columns tried are 4.3, 3.3, 2.3 and 1.3. A full field gives the
// starting corner.
Vec3 AutomoveAlgorithm::FindBestPos(IField* field, ITile* tile) {
    const float w = tile->fieldScale().X * kTilePositionConvert;
    Limits xs = field->xLimits(), ys = field->yLimits();
    xs = Limits(xs.min() + 0.7f * w, xs.max() - 0.7f * w);
    ys = Limits(ys.min() + 0.7f * w, ys.max() - 0.7f * w);
    const Vec3 fallback(xs.max(), ys.min(), 0.f);
    // A step that cannot advance (zero, negative or not a number) would scan forever.
    if (!(w > 0.f) || !std::isfinite(w) || !std::isfinite(xs.min()) || !std::isfinite(ys.max())) return fallback;
    for (float y = ys.min(); y <= ys.max(); y += w) {
        for (float x = xs.max(); x >= xs.min(); x -= w) {
            bool free = true;
            for (ITile* t : field->Tiles()) {
                if (!t->activeSelf()) continue;
                const Vec3 p = t->fieldPosition();
                // Tiles overlap when they are closer than a width on both axes; exactly one width
                // apart counts as free.
                if (std::fabs(p.X - x) < w && std::fabs(p.Y - y) < w) {
                    free = false;
                    break;
                }
            }
            if (free) return Vec3(x, y, 0.f);
        }
    }
    return fallback;
}

// A pickaxe leaves the tile untouched. Otherwise the tile is destroyed before the lock is asked
// for, so it is spent even when the lock is refused, and then the feature is just dissolved.
void AutomoveAlgorithm::ActivateAction(ITileFeature* feature, IField* field, ITile* tile, const ActivateReason* reason) const {
    if (IsPickaxReason(reason)) return;
    if (!field || !tile) return;
    auto* automove = dynamic_cast<IAutomoveFeature*>(feature);
    field->DestroyTile(tile->Model());
    if (!Begin(field)) {
        if (automove) automove->DestroyFeature(0.f);
        return;
    }
    const AutomoveAlgorithm* self = this;
    // Finish is tied to the false result, so the lock is released when the player runs out of
    // moves. The pointers to algorithm and field must stay valid until then.
    auto activateOne = [self, field] {
        if (self->ActivateOne(field)) return true;
        self->Finish(field);
        return false;
    };
    if (automove) automove->Animate(activateOne);
    else self->Finish(field);
}

bool AutomoveAlgorithm::Begin(IField* field) const { return field->AcquireStateLock(this); }

// Uses the same key as Begin and waits for the tiles to come to rest, since the last one played
// may still be moving.
void AutomoveAlgorithm::Finish(IField* field) const {
    field->ReleaseStateLockOnCondition(this, [field] { return AreTilesStatic(field); });
}

bool AutomoveAlgorithm::AreTilesStatic(IField* field) { return Boom9Algorithm::AreTilesStatic(field); }

// Plays one available tile, preferring the colour the tray holds most of. With red, blue, blue in
// the tray an available blue goes first, and red is tried if there is none. False ends the run:
// level complete, no coloured tile left, or nothing available.
bool AutomoveAlgorithm::ActivateOne(IField* field) const {
    if (field->CheckLevelComplete()) return false;
    const std::vector<ITile*>& tiles = field->Tiles();
    if (std::none_of(tiles.begin(), tiles.end(), [](ITile* t) { return t->activeSelf() && IsColored(*t->Model()); }))
        return false;
    std::vector<ITile*> candidates;
    for (ITile* t : tiles)
        if (t->activeSelf() && t->IsAvailable()) candidates.push_back(t);
    if (candidates.empty()) return false;

    struct Group {
        std::string color;
        int size;
    };
    std::vector<Group> groups;
    if (ITileCollector* tray = field->ShelfCollector())
        for (ITileModel* m : tray->Tiles()) {
            if (!m || !IsColored(*m)) continue;
            const std::string c = GetColor(*m);
            auto it = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.color == c; });
            if (it == groups.end()) groups.push_back({c, 1});
            else ++it->size;
        }
    // Stable, so colours with equal counts keep the order in which they first appear in the tray.
    std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) { return a.size > b.size; });

    const ActivateReason why = ActivateReason::Algorithm<AutomoveAlgorithm>();
    for (const Group& g : groups)
        for (ITile* t : candidates)
            if (SafeGetColor(*t->Model()) == g.color) {
                field->ActivateTile(t, &why);
                return true;
            }
    // No tray colour matched: any coloured tile comes next, and an uncoloured one is played just
    // when all coloured ones are covered.
    std::stable_partition(candidates.begin(), candidates.end(), [](ITile* t) { return IsColored(*t->Model()); });
    field->ActivateTile(candidates.front(), &why);
    return true;
}

// Returns true while there is more to do. The wait for a full, busy tray does not advance the
// timer.
bool AutomovePlayer::Update(float dt, bool trayAtRest, bool trayHasFreeSpace) {
    if (done_) return false;
    if (!trayAtRest && !trayHasFreeSpace) return true;
    // `_speed` is an interval, not a rate. From a timer of 0, an interval of 0.25 and steps of
    // 0.125, two updates add time and the third plays a tile.
    if (_timer < _speed) {
        _timer += dt;
        return true;
    }
    _timer = 0.f;
    if (_activateOne && _activateOne()) return true;
    done_ = true;
    return false;
}

IFeatureAlgorithm* AutomoveFeatureModel::Algorithm() {
    return const_cast<AutomoveAlgorithm*>(FeatureAlgorithm::Find<AutomoveAlgorithm>());
}

void AutomoveFeatureModel::StartLevelAction(float) { SetShown(tile_, false); }

// May be called repeatedly: the tile is shown each time, but the appearance starts once.
void AutomoveFeatureModel::Appear() {
    SetShown(tile_, true);
    if (appearing_ || appeared_) return;
    appearing_ = true;
    BeginAppearance();
}

// The flags change before the callback runs, so a postponed DestroyFeature gets past its own
// guard. The callback is moved out first, leaving the member free to be set again.
void AutomoveFeatureModel::OnAppear() {
    appearing_ = false;
    appeared_ = true;
    if (auto done = std::move(onAppeared_)) {
        onAppeared_ = nullptr;
        done();
    }
}

void AutomoveFeatureModel::Animate(std::function<bool()> activateOne) {
    const Vec3 centre = field_ ? ReshuffleFeatureModel::FieldCenterLocal(*field_) : Vec3::Zero;
    IBonusPawn* pawn = MakeBonusPawn(tile_, pawns_);
    // Spent: the tile no longer carries an automove, so none is brought in again.
    if (tile_) tile_->Model()->RemoveFeature(this);
    if (!pawn) {
        StartPlayer(std::move(activateOne));
        return;
    }
    pawn->TargetFieldPos(centre);
    pawn->Activate([this, activateOne = std::move(activateOne)] { StartPlayer(activateOne); });
}

void AutomoveFeatureModel::StartPlayer(std::function<bool()> activateOne) {
    player_ = std::make_unique<AutomovePlayer>(std::move(activateOne), speed);
    OnPlayerStarted();
}

// During the appearance the request is held back and repeated from OnAppear with a delay of 0.
// OnPlayerStopped is called just when a player existed.
void AutomoveFeatureModel::DestroyFeature(float delay) {
    if (appearing_ && !appeared_) {
        onAppeared_ = [this] { DestroyFeature(0.f); };
        return;
    }
    DissolveBonusTile(tile_, pawns_, delay);
    if (player_) {
        player_.reset();
        OnPlayerStopped();
    }
}

}  // namespace qb
