/*
 * Runs the tray that collects tiles: it keeps the shelf model, the undo history and the moving
 * views in step. A taken tile enters through AddDropTile, its view flies in, and the landing leads
 * through OnDropTileFinished to Check3 and MatchAction. views_ owns the views, while _droptiles
 * lists those still on the tray from left to right; a matched view leaves that list at once but
 * lives on in views_ until its animation ends. Update drives the tray's state, timed destructions
 * and views, and several states share _timer. Init must run before the tray moves.
 */
#include "core_game/dropfield/drop_field_collector.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "board/framework/feature_queries.h"
#include "core/base/log.h"
#include "core/values/vm_extensions.h"
#include "core_game/features/drop_tile_dresser.h"
#include "core_game/field/core_game_hooks.h"
#include "core_game/field/field.h"
#include "features/pickax/pickax_algorithm.h"

namespace qb {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
const FeatureTag kShelfBoxTag("IShelfBoxFeature");
const FeatureTag kRockTag("IRockFeature");

constexpr float kShelfPosTolerance = 0.001f;
constexpr std::size_t kViewRoom = 16;
constexpr std::size_t kMovesRoom = 64;

}  // namespace

DropFieldCollector::DropFieldCollector(Field* field, ICoreGameHooks* hooks, Rand* rnd)
    : ShelfCollector<std::string>(7), _field(field), hooks_(hooks), rnd_(rnd) {
    _history = std::make_unique<HistoryShelf<Tile*, std::string>>(_shelf, [](Tile* const& t) { return t->Color(); });
    // Room for a full tray and the views leaving it, made with the level: a take grows nothing.
    _droptiles.reserve(kViewRoom);
    views_.reserve(kViewRoom);
    _history->Reserve(kMovesRoom);
    spare_ = std::make_unique<qb::DropTile>(this, _field, hooks_, rnd_);
}

DropFieldCollector::~DropFieldCollector() = default;

// Derives the slot pitch from the visible width, which is capped at aspect 0.6 so that wide
// screens do not stretch the tray.
void DropFieldCollector::Init(const Placement& placement) {
    _pos = placement.anchor;
    anchorPos_ = _pos;
    _state = eState::Start;
    _t_gurgle1 = _t_gurgle2 = 1.f;
    _timer = 0.f;
    const float w = 2.f * placement.orthographicSize * std::min(placement.aspect, 0.6f);
    // One pitch more than there are slots leaves half a pitch free on each side. Size 5 and aspect
    // 0.5 give w = 5; with 7 slots the pitch is 0.625 and the centres run from -1.875 to 1.875.
    _dropTileWidth = w / static_cast<float>(_numTiles + 1);
    _dropTileFrom = _dropTileWidth * 0.5f - _dropTileWidth * static_cast<float>(_numTiles) * 0.5f;
}

// Steps the tray first, then due destructions, the spare view and the views, so views see this
// frame's tray pose.
void DropFieldCollector::Update(float dt) {
    if (_state != eState::None) {
        // Position and scale are rebuilt from rest each frame, so the offsets below do not pile
        // up.
        anchorPos_ = _pos;
        bodyScale_ = 1.f;
        bool wobble = true;
        switch (_state) {
            case eState::Start: {
                _timer = std::clamp(_timer + 1.35f * dt, 0.f, 1.f);
                const float t = _timer;
                // Drops in from 10 units above with a small swing that is 0 at both ends; at t =
                // 0.5 the offset is 2.5 + 0.2 = 2.7. The entrance lasts 1 / 1.35, about 0.74 s.
                anchorPos_.Y += 10.f * (1.f - t) * (1.f - t) + 0.2f * std::sin(2.f * kPi * t * t);
                if (t >= 1.f) _state = eState::Play;
                else wobble = false;
                break;
            }
            case eState::EndLevelAnimations:
                _timer -= dt;
                // StartEndLevelAnimations has set _timer to cover the staggered views.
                if (_timer <= 0.f) _state = eState::ReadyToFinish;
                break;
            case eState::Finish: {
                _timer = std::clamp(_timer + dt, 0.f, 1.f);
                anchorPos_.Y += 30.f * _timer * _timer;
                // In state None the whole block is skipped, so the tray keeps this last raised
                // position.
                if (_timer >= 1.f) {
                    _state = eState::None;
                    wobble = false;
                }
                break;
            }
            case eState::ContinueAfterFailed:
                _timer -= dt;
                if (_timer <= 0.f) {
                    // Tiles scheduled by ContinueGameAfterFailed have delays up to _timer, so the
                    // event comes in the frame of the last one, just before it is destroyed. The
                    // state turns to Play after the handlers, and a state they set would be lost.
                    OnLevelContinue.Invoke();
                    _state = eState::Play;
                }
                break;
            default:
                break;
        }
        if (wobble) {
            if (_t_gurgle1 < 1.f) {
                _t_gurgle1 = std::clamp(_t_gurgle1 + 2.5f * dt, 0.f, 1.f);
                const float g = _t_gurgle1;
                // A fading wobble of 0.4 s that shrinks first: at g = 0.2 the factor is 1 - 0.64 *
                // 0.04 = 0.9744. Both wobbles may run together and multiply.
                bodyScale_ *= 1.f + (1.f - g) * (1.f - g) * 0.04f * std::sin(-2.5f * kPi * g);
            }
            if (_t_gurgle2 < 1.f) {
                _t_gurgle2 = std::clamp(_t_gurgle2 + 2.5f * dt, 0.f, 1.f);
                const float g = _t_gurgle2;
                bodyScale_ *= 1.f + (1.f - g) * (1.f - g) * 0.015f * std::sin(-2.5f * kPi * g);
            }
        }
    }
    // Timed destructions.
    if (!delayed_.empty()) {
        // Due tiles are taken out of the list before any is destroyed, so a destruction that
        // schedules another one cannot disturb this loop.
        std::vector<ITileModel*> due;
        for (auto it = delayed_.begin(); it != delayed_.end();) {
            it->first -= dt;
            if (it->first <= 0.f) {
                due.push_back(it->second);
                it = delayed_.erase(it);
            } else {
                ++it;
            }
        }
        for (ITileModel* t : due) DestroyTile(t);
    }
    // The next take's view is made in a frame without a take (a take's frame is busy enough).
    if (!spare_ && !tookThisFrame_) spare_ = std::make_unique<qb::DropTile>(this, _field, hooks_, rnd_);
    tookThisFrame_ = false;
    // The views run after the tray; views made this frame start first. Views made while they
    // run wait for the next frame; none leaves the list before the end of the frame.
    const std::size_t running = views_.size();
    bool gone = false;
    for (std::size_t i = 0; i < running; ++i) {
        // Holds the view itself and not a reference to its slot: views_ may grow and move its
        // slots while the view runs.
        qb::DropTile* v = views_[i].get();
        if (v->destroyed()) continue;
        v->Update(dt);
        gone = gone || v->destroyed();
    }
    // Destroyed views go at the end of the frame (a view ends only in its own step).
    if (!gone) return;
    // _droptiles holds plain pointers to views owned by views_, so they must go before their
    // owners are erased below.
    _droptiles.erase(std::remove_if(_droptiles.begin(), _droptiles.end(), [](qb::DropTile* v) { return v->destroyed(); }),
                     _droptiles.end());
    views_.erase(std::remove_if(views_.begin(), views_.end(), [](const auto& v) { return v->destroyed(); }),
                 views_.end());
}

// Takes a tile into the model and the history, gives it a view at the slot the shelf chose, and
// starts the flight there from the tile's place on the field.
void DropFieldCollector::AddDropTile(Tile* tile) {
    if (!tile) {
        Log::Error("DropFieldCollector", "AddDropTile without a tile");
        return;
    }
    // Whether this is the field's last coloured tile: counting stops at the second one.
    int c = 0;
    // Without a field the count stays 0, and the flight is not marked as the last.
    if (_field)
        for (ITile* t : _field->Tiles())
            if (t->activeSelf() && IsColored(*t->Model()) && ++c > 1) break;
    // A view made ahead for it, never used before, else a new one.
    std::unique_ptr<qb::DropTile> owned =
        spare_ ? std::move(spare_) : std::make_unique<qb::DropTile>(this, _field, hooks_, rnd_);
    tookThisFrame_ = true;
    qb::DropTile* view = owned.get();
    view->RealTile(tile);
    SendSetToDropTile(*tile, *view);
    CallCollected(tile);
    _history->AddTile(tile, IsMatchable(*tile));
    AddTile(tile);
    views_.push_back(std::move(owned));
    // Equal colours may be put together by the shelf, so the slot comes from there; an index
    // outside the list falls back to the right end.
    int index = GetIndex(tile);
    if (index < 0 || index > DropTilesCount()) index = DropTilesCount();
    _droptiles.insert(_droptiles.begin() + index, view);
    // Neighbours start making room now, while the new tile is still in the air.
    UpdateTilePositions();

    const float s = BodyParentScale();
    const Vec3 P = BodyWorldPosition();
    const float w = _dropTileWidth;
    const float x0 = _dropTileFrom;
    const Vec3 tileWorld = _field ? _field->TileWorldPosition(*tile) : tile->fieldPosition();
    // The flight runs in the tray body's own coordinates, hence minus the body position and
    // divided by the parent scale.
    const Vec3 from = (tileWorld - P) / s + Vec3(0.f, 0.f, -5.f);
    const float fromSize = tile->pose().scale.X * (_field ? _field->scale().X : 1.f) / s;
    const float x = x0 + w * static_cast<float>(index);
    // The small share of x gives each slot its own depth, so views that overlap keep a fixed
    // order.
    const Vec3 to(x / s, 0.f, (x * -0.001f - 5.f) / s);
    view->StartCollectMove(from, tile->pose().rotation, fromSize, to, w * 0.43f / s, c == 1);
    view->TellTrayOnLanding();
    view->Start();
}

void DropFieldCollector::OnDropTileFinished(Tile*) {
    // On a failed field a late landing no longer starts a match.
    if (_field && _field->IsFailed()) return;
    const int m = Check3(true);
    if (m != -1) MatchAction(m);
}

// Finds the left index of a match, or -1. With mustBeStatic a triple with a view still flying in
// or going back is passed over and the search goes on.
int DropFieldCollector::Check3(bool mustBeStatic) const {
    int i = FindMatchIndex(0);
    while (true) {
        if (!mustBeStatic || i == -1) return i;
        // Shelf and views may differ in number; this keeps the loop below inside _droptiles, and
        // MatchAction turns such an index down.
        if (i + 2 >= DropTilesCount()) return i;
        bool flying = false;
        for (int k = i; k < i + 3; ++k) {
            const auto st = _droptiles[k]->State();
            if (st == qb::DropTile::ActionState::MoveFromField || st == qb::DropTile::ActionState::Undo) flying = true;
        }
        if (!flying) return i;
        i = FindMatchIndex(i + 2);
    }
}

void DropFieldCollector::MatchAction(int matchIndex) {
    if (matchIndex < 0 || matchIndex >= DropTilesCount() - 2) return;
    // Colour and the three views are taken before Match changes the shelf and the list shrinks.
    const std::string colour = _droptiles[matchIndex]->Color();
    if (_field) _field->OnTrayMatch(colour);
    std::vector<qb::DropTile*> three(_droptiles.begin() + matchIndex, _droptiles.begin() + matchIndex + 3);
    Match(matchIndex);
    const int half = 3 / 2;
    for (int k = 0; k < 3; ++k) {
        // half - k gives 1, 0, -1 for left, middle and right: the steps from each view to the
        // middle one.
        three[k]->StartDestroying(0.f, half - k);
        _droptiles.erase(std::find(_droptiles.begin(), _droptiles.end(), three[k]));
    }
    DropFieldReaction("bulk");
    UpdateTilePositions();
}

// Starts a tile's way back to the field. Its view stays in _droptiles until the move has finished
// and RemoveDropTile takes it out.
bool DropFieldCollector::DropTile(ITileModel* tile) {
    if (!tile || !HasTile(tile)) return false;
    qb::DropTile* view = GetDropTile(tile);
    // A view already on its way back is not sent twice.
    if (!view || view->IsUndoing()) return false;
    view->StartUndoMove(true);
    view->OnUndoMoveFinished.Subscribe([this, view] { RemoveDropTile(view); });
    // Views going back take up no slot, so the others close the gap at once.
    UpdateTilePositions();
    return true;
}

bool DropFieldCollector::UndoDropTile() {
    qb::DropTile* view = nullptr;
    if (!GetDropTileForUndo(view) || !view) return false;
    return DropTile(view->RealTile());
}

// Chooses the view to undo: the first usable step of the history, else the rightmost view that is
// neither going back nor being destroyed.
bool DropFieldCollector::GetDropTileForUndo(qb::DropTile*& droptile) const {
    droptile = nullptr;
    if (Count() == 0) return false;
    for (Tile* t : _history->Steps()) {
        // Steps whose tile has left the tray, for example in a match, are passed over.
        if (!HasTile(t)) continue;
        qb::DropTile* v = GetDropTile(t);
        if (v && v->IsUndoing()) continue;
        if (v) {
            droptile = v;
            return true;
        }
        // The tile is on the tray but has no view: the history gives no answer and the search by
        // position takes over.
        break;
    }
    for (auto it = _droptiles.rbegin(); it != _droptiles.rend(); ++it) {
        if ((*it)->IsUndoing() || (*it)->State() == qb::DropTile::ActionState::Destroy) continue;
        droptile = *it;
        return true;
    }
    return false;
}

void DropFieldCollector::OnDropTileRemoved(qb::DropTile* dropTile) {
    Tile* t = dropTile->RealTile();
    if (!t) return;
    SendRemovedFromDropTile(*t, *dropTile);
    CallDropped(t);
}

// Ends a finished undo: takes the tile out of history, shelf and list, then closes up the rest.
void DropFieldCollector::RemoveDropTile(qb::DropTile* dt) {
    if (Tile* t = dt->RealTile()) {
        _history->DropStep(t);
        const std::string c = t->Color();
        // The shelf gives up tiles by colour, so it is asked first whether it still holds one of
        // this colour.
        if (_shelf.CountOf(c) > 0) _shelf.DropTile(c);
    }
    auto it = std::find(_droptiles.begin(), _droptiles.end(), dt);
    if (it != _droptiles.end()) _droptiles.erase(it);
    UpdateTilePositions();
}

// The view is looked up while the tile is still in the collector; a tile without a view is removed
// from the model all the same.
void DropFieldCollector::DestroyTile(ITileModel* tile) {
    if (qb::DropTile* v = GetDropTile(tile)) {
        v->StartDestroying(0.f, -1);
        _droptiles.erase(std::find(_droptiles.begin(), _droptiles.end(), v));
    }
    ShelfCollector<std::string>::DestroyTile(tile);
    UpdateTilePositions();
}

// The delay counts down in Update; a delay of 0 acts the next time Update reaches the list.
void DropFieldCollector::DestroyTileWithDelay(float delay, ITileModel* tile) { delayed_.emplace_back(delay, tile); }

void DropFieldCollector::ActivateExtraSlot() {
    NumActiveTiles(8);
    if (hooks_) hooks_->Report("Field_ActivateExtraSlot", "");
}

bool DropFieldCollector::IsStaticAll() const {
    // During entrance, exit and the pause after a failure the tray counts as moving, even when it
    // is empty.
    if (_state != eState::Play && _state != eState::ReadyToFinish) return false;
    for (qb::DropTile* v : _droptiles)
        if (!v->IsStatic()) return false;
    return true;
}

bool DropFieldCollector::IsUndoStatic() const {
    for (qb::DropTile* v : _droptiles)
        if (v->IsUndoing()) return false;
    return true;
}

qb::DropTile* DropFieldCollector::GetDropTile(int num) const {
    return num >= 0 && num < DropTilesCount() ? _droptiles[num] : nullptr;
}

std::optional<TileTransform> DropFieldCollector::GetTileTransform(const ITileModel* tile) const {
    const qb::DropTile* view = GetDropTile(tile);
    if (!view) return std::nullopt;
    return ViewTransform(*view);
}

TileTransform DropFieldCollector::ViewTransform(const qb::DropTile& view) const {
    // Uses this frame's anchor and body scale, so a follower goes along with entrance, exit and
    // wobble.
    return {AnchorWorldPosition() + view.localPosition() * BodyScale(), view.localSize() * BodyScale(), view.localRotation()};
}

qb::DropTile* DropFieldCollector::GetDropTile(const ITileModel* tile) const {
    // Views without a tile are skipped; a match is the same model object, not an equal colour.
    for (qb::DropTile* v : _droptiles)
        if (v->RealTile() && v->RealTile()->Model() == tile) return v;
    return nullptr;
}

int DropFieldCollector::GetNumInArray(const qb::DropTile* o) const {
    auto it = std::find(_droptiles.begin(), _droptiles.end(), o);
    return it == _droptiles.end() ? -1 : static_cast<int>(it - _droptiles.begin());
}

// Follows the same choice as undo, so the answer agrees with what UndoDropTile would send back.
bool DropFieldCollector::IsLastDropTile(const qb::DropTile* dt) const {
    qb::DropTile* found = nullptr;
    return GetDropTileForUndo(found) && found == dt;
}

int DropFieldCollector::CountTilesWithType(const std::string& color) const {
    int n = 0;
    static const std::string kNone;  // a view without its tile, as DropTile::Color gives it
    std::string scratch;
    for (qb::DropTile* v : _droptiles) {
        Tile* t = v->RealTile();
        // A view without a tile counts under the empty colour.
        if ((t ? SafeColorRef(*t, scratch) : kNone) == color) ++n;
    }
    return n;
}

// The mean place of the last three views, or of fewer if the tray holds fewer; an empty tray gives
// the body's place.
Vec3 DropFieldCollector::GetPositionForDrop3() const {
    if (_droptiles.empty()) return BodyWorldPosition();
    const int from = std::max(0, DropTilesCount() - 3);
    Vec3 sum;
    for (int i = from; i < DropTilesCount(); ++i) sum += BodyWorldPosition() + _droptiles[i]->localPosition();
    return sum / static_cast<float>(DropTilesCount() - from);
}

// Names the colour at one end and how many tiles it lacks for three. Just the nearest neighbour is
// compared: for A A B the left end gives A with 1 missing, the right end B with 2. An empty tray
// gives "" and 3.
std::string DropFieldCollector::GetPowerupHintType(int& missing, bool fromLeft) const {
    missing = 3;
    if (_droptiles.empty()) return "";
    const int k = fromLeft ? 0 : DropTilesCount() - 1;
    const std::string colour = _droptiles[k]->Color();
    if (DropTilesCount() == 1) {
        missing = 2;
    } else {
        const int next = fromLeft ? k + 1 : k - 1;
        missing = _droptiles[next]->Color() == colour ? 1 : 2;
    }
    return colour;
}

std::string DropFieldCollector::GetPowerupAutoMoveType() const {
    if (_droptiles.empty()) return "";
    // Looks for the rightmost pair of neighbours: A A B C gives A. Without a pair the last view's
    // colour is used.
    for (int i = DropTilesCount() - 1; i >= 1; --i)
        if (_droptiles[i]->Color() == _droptiles[i - 1]->Color()) return _droptiles[i]->Color();
    return _droptiles.back()->Color();
}

void DropFieldCollector::DropFieldReaction(const std::string& type) {
    // Setting a progress to 0 restarts its wobble in Update; an unknown type does nothing.
    if (type == "gurgle1" || type == "bulk1" || type == "bulk") _t_gurgle1 = 0.f;
    else if (type == "gurgle2" || type == "bulk2") _t_gurgle2 = 0.f;
}

// Gives each view its slot position and starts a slide just where the target has changed, so
// calling it often does not restart running slides.
void DropFieldCollector::UpdateTilePositions() {
    const float s = BodyParentScale();
    const int n = NumActiveTiles();
    int i = 0;
    for (qb::DropTile* v : _droptiles) {
        float a = static_cast<float>(i);
        // Tiles beyond the active slots crowd at the right end, a fifth of a pitch apart: with 7
        // slots, index 7 sits at 6.2 and index 8 at 6.4.
        if (i > n - 1) a = static_cast<float>(n - 1) + 0.2f * static_cast<float>(i - n + 1);
        const float x = (_dropTileFrom + a * _dropTileWidth) / s;
        if (!VmExtensions::ApproximatelyEqual(x, v->shelfPos(), kShelfPosTolerance)) v->SlideToNewShelfPos(x);
        // A view going back does not advance the index, so the next view gets the same slot.
        if (!v->IsUndoing()) ++i;
    }
}

void DropFieldCollector::StartEndLevelAnimations() {
    if (_state != eState::Play) return;
    _state = eState::EndLevelAnimations;
    for (int k = 0; k < DropTilesCount(); ++k) _droptiles[k]->StartDestroying(0.3f * static_cast<float>(k), -1);
    // Four views start at 0, 0.3, 0.6 and 0.9 s, and the state ends after 1.2 s. An empty tray is
    // ready at the next Update.
    _timer = static_cast<float>(DropTilesCount()) * 0.3f;
}

void DropFieldCollector::RemoveFromScreen() {
    // The exit counts _timer up to 1, unlike the waiting states, which count it down; a value left
    // by them would cut it short.
    _timer = 0.f;
    _state = eState::Finish;
}

std::vector<ITileModel*> DropFieldCollector::ModelTilesWith(const FeatureTag& tag) const {
    std::vector<ITileModel*> out;
    for (ITileModel* t : _orderedTiles)
        if (t->Tags().Has(tag)) out.push_back(t);
    return out;
}

// Takes boxes from the end of the tile order, each 0.1 s after the one before. _timer is raised
// along the way, so later calls queue behind and the state waits for all of them.
void DropFieldCollector::DestroyShelfBoxes(int count) {
    std::vector<ITileModel*> boxes = ModelTilesWith(kShelfBoxTag);
    for (int k = 0; k < count && !boxes.empty(); ++k) {
        ITileModel* box = boxes.back();
        boxes.pop_back();
        _timer += 0.1f;
        DestroyTileWithDelay(_timer, box);
    }
}

void DropFieldCollector::DestroyRocks(int count) {
    if (count <= 0) return;
    std::vector<ITileModel*> rocks = ModelTilesWith(kRockTag);
    // Unlike the boxes, rocks are taken from the front of the order.
    if (static_cast<int>(rocks.size()) > count) rocks.resize(static_cast<std::size_t>(count));
    // The field's pickaxes, lowest layer first, each sent at one rock.
    std::vector<ITile*> pickaxes;
    if (_field)
        for (ITile* t : _field->Tiles())
            if (t->activeSelf() && HasPickax(*t->Model())) pickaxes.push_back(t);
    // Equal layers keep the field's order. Without a field the list is empty, and neither this
    // comparison nor the loop below touches _field.
    std::stable_sort(pickaxes.begin(), pickaxes.end(),
                     [this](ITile* a, ITile* b) { return _field->GetLayer(a) < _field->GetLayer(b); });
    std::size_t k = 0;
    for (; k < rocks.size() && k < pickaxes.size(); ++k) {
        ITile* pick = pickaxes[k];
        ITile* rock = dynamic_cast<ITile*>(rocks[k]);
        IPickaxFeature* feature = nullptr;
        for (ITileFeature* f : pick->Model()->Features().AsEnumerable())
            if ((feature = dynamic_cast<IPickaxFeature*>(f))) break;
        // Leaves k at the first rock without a usable partner, so that the timed loop below takes
        // over from it.
        if (!rock || !feature) break;
        const ActivateReason why = ActivateReason::Algorithm<PickaxAlgorithm>();
        _field->ActivateTile(pick, &why);
        feature->ActivateWithCollector(nullptr, rock);
    }
    // The clean-up is paid for: rocks no pickaxe can reach go as shelf boxes do, one after another.
    for (; k < rocks.size(); ++k) {
        _timer += 0.1f;
        DestroyTileWithDelay(_timer, rocks[k]);
    }
}

// Makes room after a failure by the first rule that fits, counting boxes (A) and rocks (B): 5
// boxes and 1 rock, for instance, lose 4 boxes and the rock. Where too few can be cleared, colours
// are hinted as well or instead.
void DropFieldCollector::ContinueGameAfterFailed() {
    const int A = static_cast<int>(ModelTilesWith(kShelfBoxTag).size());
    const int B = static_cast<int>(ModelTilesWith(kRockTag).size());
    // Kept so that the failing branch at the end can leave _timer as it was.
    const float savedTimer = _timer;
    // The starting delay: the first scheduled tile goes at 0.3 s, the next at 0.4 s.
    _timer = 0.2f;
    // The field's own hint brings the colour's tiles in to match: the scene around it shows the
    // flight, it does not make the room (a tray without a field asks its hooks).
    auto hint = [this](const std::string& c) {
        if (_field) _field->HintPowerup(c);
        else if (hooks_) hooks_->HintPowerup(c);
    };
    auto colourOf = [this](int i) { return i >= 0 && i < DropTilesCount() ? _droptiles[i]->Color() : std::string(); };
    auto coloured = [this](int i) {
        return i >= 0 && i < DropTilesCount() && _droptiles[i]->RealTile() && IsColored(*_droptiles[i]->RealTile());
    };
    if (A >= 6) {
        DestroyShelfBoxes(6);
    } else if (A >= 4 && B >= 1) {
        DestroyShelfBoxes(4);
        DestroyRocks(1);
    } else if (A >= 2 && B >= 2) {
        DestroyShelfBoxes(2);
        DestroyRocks(2);
    } else if (B >= 3) {
        DestroyRocks(3);
    } else if (A >= 3) {
        // Looks for a box beside a coloured tile, hints that colour and destroys other boxes. With
        // a same-coloured stretch end to end between two boxes, one further box goes; beside a
        // single coloured side two go; with no coloured neighbour three.
        std::vector<int> L;
        for (int i = 0; i < DropTilesCount(); ++i)
            if (_droptiles[i]->RealTile() && _droptiles[i]->RealTile()->Tags().Has(kShelfBoxTag)) L.push_back(i);
        std::string colour;
        int n = 3;
        int marked = -1;
        for (int j = 0; j < static_cast<int>(L.size()); ++j) {
            const int i = L[j];
            if (coloured(i + 1)) {
                colour = colourOf(i + 1);
                n = 2;
                marked = j;
            }
            // The left neighbour overrides the right one, and later boxes override earlier ones,
            // until a pair ends the loop.
            if (coloured(i - 1)) {
                colour = colourOf(i - 1);
                n = 2;
                marked = j;
            }
            if (j + 1 < static_cast<int>(L.size()) && coloured(i + 1) && coloured(L[j + 1] - 1) &&
                colourOf(i + 1) == colourOf(L[j + 1] - 1)) {
                colour = colourOf(i + 1);
                // Tray of box, red, red, box, box: L is 0, 3, 4. The box at 3 is taken out here
                // and the one at 0 after the loop, so the box at 4 is destroyed and red is hinted.
                L.erase(L.begin() + j + 1);
                n = 1;
                marked = j;
                break;
            }
        }
        if (marked >= 0) L.erase(L.begin() + marked);
        for (int k = 0; k < n && k < static_cast<int>(L.size()); ++k) {
            _timer += 0.1f;
            DestroyTileWithDelay(_timer, _droptiles[L[k]]->RealTile());
        }
        hint(colour);
    } else if (A >= 1) {
        std::vector<std::pair<std::string, int>> colours;  // first appearance order, lowest priority
        for (int i = 0; i < DropTilesCount(); ++i) {
            Tile* t = _droptiles[i]->RealTile();
            int priority = -1;
            if (t && HasRegular(*t)) {
                // A regular tile starts at 2 and loses 1 for each box beside it; anything else
                // stays at -1.
                priority = 2;
                auto isBox = [this](int k) {
                    return k >= 0 && k < DropTilesCount() && _droptiles[k]->RealTile() &&
                           _droptiles[k]->RealTile()->Tags().Has(kShelfBoxTag);
                };
                if (isBox(i - 1)) --priority;
                if (isBox(i + 1)) --priority;
            }
            const std::string c = t ? SafeGetColor(*t) : std::string();
            auto it = std::find_if(colours.begin(), colours.end(), [&](const auto& e) { return e.first == c; });
            if (it == colours.end()) colours.emplace_back(c, priority);
            else it->second = std::min(it->second, priority);
        }
        // Best colours first; the stable sort keeps equal ones in tray order, so the example hints
        // green and then red.
        std::stable_sort(colours.begin(), colours.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
        for (std::size_t k = 0; k < colours.size() && k < 2; ++k) hint(colours[k].first);
    } else {
        int colouredViews = 0;
        for (int i = 0; i < DropTilesCount(); ++i)
            if (coloured(i)) ++colouredViews;
        if (colouredViews < 2) {
            // Nothing has been scheduled in this branch yet, so with _timer restored the exception
            // leaves the collector unchanged.
            _timer = savedTimer;
            throw NotImplementedException("В лотке меньше двух цветных плиток");
        }
        hint(colourOf(0));
        hint(colourOf(DropTilesCount() - 1));
    }
    // Set last, after the branches have raised _timer; Update now counts it down and then reports
    // the continuation.
    _state = eState::ContinueAfterFailed;
}

}  // namespace qb
