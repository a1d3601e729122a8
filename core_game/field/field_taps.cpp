// Taps and swipes on the field's tiles, combos, and the score they earn.
#include <algorithm>
#include <cmath>
#include <string>

#include "board/framework/feature_queries.h"
#include "board/framework/tile_feature_listener.h"
#include "core_game/field/field.h"
#include "features/flycatcher/flycatcher_algorithm.h"
#include "features/obstacle/obstacle_rules.h"

namespace qb {
namespace {

const FeatureTag kFlipperTag("IFlipperFeature");

}  // namespace

// ---- taps -----------------------------------------------------------------------------------

void Field::ReadTouches() {
    if (collector_->DropTilesCount() >= collector_->NumActiveTiles()) return;
    for (const TapMove& m : pendingTaps_) {
        CheckTap(m);
        if (_state != FieldState::Active) break;
    }
}

void Field::CheckTap(const TapMove& move) {
    if (move.tileIndex >= 0 ? tapZone_.IsVoid() : !tapZone_.TapCrop(move.world)) return;
    if (move.phase == TapMove::Phase::Up) _lastTileColor.clear();
    ReleasePressedTiles();
    if (move.phase == TapMove::Phase::Up) return;  // a release takes nothing
    const bool swipe = move.phase == TapMove::Phase::Move;
    // The touch lands on a tile when it falls in the tile's rectangle in world units; the
    // field's turn is worked out once for the pass.
    const TouchHitTest hit(move.world, worldPos_, worldScale_, worldRot_);
    auto hits = [&](const Tile& tile) { return hit.Hits(tile.pose()); };
    // True when the touch is used up on this tile.
    auto touch = [&](int index) {
        Tile& t = *_tiles[index];
        if (!t.activeSelf()) return false;
        // A swipe passes over what it can't take: asked before the cheaper-to-skip hit test.
        if (swipe && (!t.IsAvailable() || !t.IsAnimationDone())) return false;
        if (move.tileIndex < 0 && !hits(t)) return false;
        if (swipe) {
            if (&t == _lastTileTapMove) return false;
            _lastTileTapMove = &t;
            return SwipeTake(t);
        }
        _lastTileTapMove = &t;
        pressed_.push_back(index);
        return TapDownTake(t);
    };
    // A touch naming its tile lands on that one alone.
    if (move.tileIndex >= 0) {
        if (move.tileIndex < TileCount()) touch(move.tileIndex);
        return;
    }
    // Down from the top, a tight pass (nothing in it changes the field) skips the tiles the
    // touch is surely far from; each tile it stops at gets the full test (hidden tiles drop out
    // there), which may change the order, so the pass goes on from the order as it is then.
    auto nextCandidate = [&](int k) {
        const int* order = siblingOrder_.data();
        if (planeBoxes_.size() != _tiles.size()) {  // not laid out yet: ask the tiles
            while (k >= 0 && hit.SurelyMisses(_tiles[static_cast<std::size_t>(order[k])]->pose())) --k;
            return k;
        }
        const PlaneBox* boxes = planeBoxes_.data();
        const std::size_t count = planeBoxes_.size();
        if (orderIsIndex_ && siblingOrder_.size() == count && boxGroups_.size() == (count + kBoxGroup - 1) / kBoxGroup) {
            // In index order a group at a time: one far from the touch is passed over whole.
            while (k >= 0) {
                const std::size_t group = static_cast<std::size_t>(k) / kBoxGroup;
                const int first = static_cast<int>(group * kBoxGroup);
                const BoxGroup& g = boxGroups_[group];
                if (hit.SurelyMissesAll(g.x0, g.x1, g.y0, g.y1, g.sx, g.sy)) {
                    k = first - 1;
                    continue;
                }
                const bool whole = k == static_cast<int>(std::min(count, (group + 1) * kBoxGroup)) - 1;
                for (; k >= first; --k) {
                    const PlaneBox& b = boxes[k];
                    if (!hit.SurelyMisses(b.x, b.y, b.sx, b.sy)) return k;
                }
                if (whole && g.loose) TightenBoxGroup(group);  // every box missed: the bounds were loose
            }
            return k;
        }
        while (k >= 0) {
            const PlaneBox& b = boxes[order[k]];
            if (!hit.SurelyMisses(b.x, b.y, b.sx, b.sy)) break;
            --k;
        }
        return k;
    };
    for (int k = nextCandidate(static_cast<int>(siblingOrder_.size()) - 1); k >= 0; k = nextCandidate(k - 1))
        if (touch(siblingOrder_[k])) break;
}

void Field::ReleasePressedTiles() {
    // Every touch releases the pressed tiles, in list order; a hidden one stays pressed until
    // it shows again. Only presses make a tile pressed, so the rest have nothing to release.
    if (pressed_.empty()) return;
    std::sort(pressed_.begin(), pressed_.end());
    pressed_.erase(std::unique(pressed_.begin(), pressed_.end()), pressed_.end());
    std::size_t kept = 0;
    for (int i : pressed_) {
        Tile& t = *_tiles[static_cast<std::size_t>(i)];
        if (t.activeSelf()) t.TapUpTile();
        else pressed_[kept++] = i;
    }
    pressed_.resize(kept);
}

bool Field::TapDownTake(Tile& tile) {
    tile.TapDownTile();
    if (!tile.IsAvailable()) {
        tile.WrongTap({1.f, 0.f, 0.f});
        return true;
    }
    const std::string colour = tile.Color();
    if (TapToTile(tile)) {
        _lastTileColor = colour;
        return true;
    }
    return false;
}

bool Field::SwipeTake(Tile& tile) {
    if (IsColored(tile) && !tile.Tags().Has(kFlipperTag)) {
        const std::string colour = tile.Color();
        if (colour == _lastTileColor) {
            const int n = collector_->CountTilesWithType(colour);
            return (n == 1 || n == 2) && TapToTile(tile);
        }
    }
    // A swipe over a closed flycatcher is a tap on it: the trap answers it as it answers a tap.
    auto* flycatcher = FindOnTile<IFlycatcherFeature>(&tile);
    return flycatcher && flycatcher->IsClosed() && TapToTile(tile);
}

bool Field::TapToTile(Tile& tile) {
    try {
        if (IsBonus(tile)) {
            _madeOneMoveFlag = true;
            ActivateTile(&tile, nullptr);
            return true;
        }
        if (tile.IsReshuffling()) return false;
        if (collector_->DropTilesCount() < collector_->NumActiveTiles() && collector_->IsUndoStatic()) {
            UpdateCombo(tile);
            _madeOneMoveFlag = true;
            ActivateTile(&tile, nullptr);
            return true;
        }
        return false;
    } catch (const WrongTapException&) {
        tile.WrongTap({1.f, 0.f, 0.f});
        return true;
    }
}

void Field::UpdateCombo(Tile& tile) {
    std::string scratch;
    _curTileType = SafeColorRef(tile, scratch);  // the colour's own name where the feature keeps one
    _afterMatchCount += 1;
    if (_afterMatchCount == 1) _firstTileAfterMatchType = _curTileType;
    if (_afterMatchCount >= 2 && _curTileType != _firstTileAfterMatchType) {
        if (_numCombo > 3) {
            const int r = fxRand_.Int(0, 100);
            hooks_->Mascot(r <= 32 ? "idle_angry" : r <= 65 ? "idle_sad1" : "in_dontknow");
        } else if (_numCombo == 3) {
            hooks_->Mascot("in_dontknow");
        }
        if (_numCombo > 0 && collector_->IsStaticAll()) {
            hooks_->PlaySound("combo_reset");
            _numCombo = 0;
        }
    }
}

void Field::ResetTap() {
    _lastTileColor.clear();
    _lastTileTapMove = nullptr;
}

void Field::OnTrayMatch(const std::string& colour) {
    ResetTap();
    _afterMatchCount = 0;
    hooks_->Report("Field_MatchTiles", colour);
}

bool Field::WillBreakCombo(Tile& tile) {
    return _afterMatchCount > 0 && tile.Color() != _firstTileAfterMatchType && _numCombo > 0;
}

// ---- score ----------------------------------------------------------------------------------

int Field::MatchSoundIndex(int numCombo, int soundCount) {
    int i = numCombo - 1;
    if (i >= soundCount) i = (i % 6) + soundCount - 6;
    return i;
}

void Field::EffectMatch3(Vec3 position) {
    AddScore(30 + 10 * _numCombo, position, _numCombo);
    _numCombo += 1;
    static const char* kMascot[] = {"in_happy1", "in_greeting", "in_happy2", "in_happy3", "in_yes2"};
    hooks_->Mascot(kMascot[(_numCombo - 1) % 5]);
    hooks_->PlaySound("match_" + std::to_string(MatchSoundIndex(_numCombo, 6)));
    hooks_->PlaySound("match_add");
    hooks_->Vibrate(5 + static_cast<int>(std::floor(std::sqrt(static_cast<double>(_numCombo + 1)))));
}

void Field::ScoreWidgetText() {
    hooks_->ScoreText("lvl: " + std::to_string(_levelIndex) + "   name: " + (level_ ? level_->name() : std::string()));
}

void Field::AddScore(int addscore, Vec3 position, int numcombo) {
    _curScore += addscore;
    const float progress = static_cast<float>(_curScore) / static_cast<float>(_score3stars);
    starsBar_.SetProgress(progress);
    hooks_->StarsProgress(progress);
    ScoreWidgetText();
    float s = 0.2f * std::pow(static_cast<float>(std::max(addscore, 0)), 0.25f);
    if (s > 1.f) s = std::pow(s, 0.25f);
    std::string text;
    if (numcombo < 0) text = std::string("+").append(std::to_string(addscore));
    else if (numcombo > 0) text = std::string("X").append(std::to_string(numcombo + 1));
    if (!text.empty()) hooks_->FloatingText(text, position + Vec3(0.f, 0.f, -2.f), s);
    if (addscore > 0) {
        const float w = 0.8f * collector_->GetDropTileWidth();
        for (int k = 0; k < addscore; k += 4) {
            const float dx = fxRand_.Float(-w, w);
            const float dy = fxRand_.Float(-w / 3.f, w / 3.f);
            hooks_->AddStar(position + Vec3(dx, dy, 0.f), 0.003f * static_cast<float>(k), fxRand_.Float(0.6f, 1.4f));
        }
    }
}

Field::StarThresholds Field::ComputeStarThresholds(int n, int levelIndex, int s) {
    StarThresholds t{10 * n, 15 * n, 20 * n};
    if (levelIndex < s) {
        t.two = 11 * n;
        t.three = 12 * n;
    } else if (levelIndex < s + 3) {
        const int m = s - levelIndex + 3;
        t.two = 5 * n / m + 10 * n;
        t.three = 10 * n / m + 10 * n;
    }
    return t;
}

int Field::HowManyStars() const { return starsBar_.HowManyStars(); }

}  // namespace qb
