/*
 * Keeps the unchanging front part of a frame's commands drawn in the renderer's layer, so that a
 * frame can copy it and draw only the rest. Draw numbers the commands of all passes in one row,
 * compares their hashes with the frame before and settles where the layer ends from the recent
 * first changes. FindFloats then splits the commands below that end into pieces for the layer and
 * pieces drawn over it, and UpdateLayer redraws what differs in the layer. The helpers rely on
 * offsets_ and changed_, which Draw fills first. Whenever a layer can't be used, DrawPlain submits
 * the scene directly.
 */
#include "platform/engine/render/resting_layer.h"

#include <algorithm>

#include "platform/engine/render/renderer.h"

namespace qb::engine {

namespace {
/// a is drawn before b by their order alone (the sequence in which they were added aside).
bool OrderBefore(const SortKey& a, const SortKey& b) {
    if (a.bucket != b.bucket) return a.bucket < b.bucket;
    for (int i = 0; i < 3; ++i) {
        const SortKey::Level &x = a.levels[i], &y = b.levels[i];
        if (x.layer != y.layer) return x.layer < y.layer;
        if (x.order != y.order) return x.order < y.order;
        // Larger depths come first: depth 5 is drawn before depth 2.
        if (x.depth != y.depth) return x.depth > y.depth;
    }
    // Equal keys are before each other in neither direction, the strict order std::lower_bound
    // relies on.
    return false;
}
}  // namespace

// The end's key and the cameras stay behind. With has_ false the end is set anew before it is
// looked up, and an empty previous_ makes the next frame count as the first.
void RestingLayer::Reset() {
    has_ = false;
    floats_.clear();
    layerItems_ = {};
    previous_.clear();
    firstChanges_.clear();
    boundary_ = 0;
}

// Turns an index over all passes into a pass and a command in it. With offsets_ {0, 5, 5, 9},
// index 5 skips the empty second pass and gives {2, 0}; index 9 or more gives {3, 0}, one past the
// last pass.
SceneRenderer::Place RestingLayer::PlaceOf(std::size_t index) const {
    for (std::size_t p = 0; p + 1 < offsets_.size(); ++p)
        if (index < offsets_[p + 1]) return {p, index - offsets_[p]};
    return {offsets_.empty() ? 0 : offsets_.size() - 1, 0};
}

// An index at or past the frame's end means the whole frame. That also covers an index noted in an
// earlier frame that had more commands.
void RestingLayer::SetBoundary(const SceneRenderer& scene, std::size_t index) {
    const SceneRenderer::Place at = PlaceOf(index);
    endAll_ = at.pass >= scene.passes().size();
    if (endAll_) return;
    endPass_ = at.pass;
    endKey_ = scene.passes()[at.pass].commands()[at.command].key;
}

std::size_t RestingLayer::FindBoundary(const SceneRenderer& scene) const {
    const std::size_t total = offsets_.back();
    if (endAll_ || endPass_ >= scene.passes().size()) return total;
    const DrawList& list = scene.passes()[endPass_];
    const auto& cs = list.commands();
    // Finds the first command whose key is not before endKey_, so commands with an equal key stay
    // out of the layer. This and the step back to a batch's start can put the end below the index
    // given to SetBoundary, even at 0.
    std::size_t j = std::size_t(std::lower_bound(cs.begin(), cs.end(), endKey_,
                                                 [](const DrawCommand& c, const SortKey& k) { return OrderBefore(c.key, k); }) -
                                cs.begin());
    while (j > 0 && !list.BatchStart(j)) --j;
    return offsets_[endPass_] + j;
}

// Clears boundary_ and floats_ together, since layeredCommands() subtracts one from the other.
// With parts, the scene is submitted once for each under its clip; an empty list draws nothing.
void RestingLayer::DrawPlain(SceneRenderer& scene, SdlRenderer& renderer, const std::vector<Rect>* parts) {
    boundary_ = 0;
    floats_.clear();
    if (!parts) {
        scene.Submit(renderer);
        return;
    }
    for (const Rect& part : *parts) {
        renderer.SetFrameClip(&part);
        scene.Submit(renderer);
    }
    renderer.SetFrameClip(nullptr);
}

void RestingLayer::SubmitPieces(SceneRenderer& scene, SdlRenderer& renderer, const std::vector<Piece>& pieces) {
    for (const Piece& p : pieces) {
        renderer.BatchRounding(p.batchRounding);
        scene.SubmitRange(renderer, PlaceOf(p.from), PlaceOf(p.to));
    }
    // Switched off again so that commands submitted after the pieces don't take over the last
    // piece's rounding.
    renderer.BatchRounding(false);
}

bool RestingLayer::UpdateLayer(SceneRenderer& scene, const FrameDamage& items, SdlRenderer& renderer, std::size_t count) {
    FrameDamage& now = layerNext_;
    now.TakeFirst(items, count, floats_);
    const Vector2 size = renderer.size();
    std::vector<Rect> parts;
    if (!has_) {
        parts.emplace_back(0.f, 0.f, size.x, size.y);
    } else {
        // Hashes are compared place by place, so an item removed or reordered counts as a
        // difference here even though changed_ doesn't mark it.
        const auto &a = now.items(), &b = layerItems_.items();
        const bool same = a.size() == b.size() &&
                          std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) { return x.hash == y.hash; });
        if (!same) parts = now.DamageSince(layerItems_, size);
    }
    if (!parts.empty()) {
        // On failure layerItems_ is left as it was; Draw then clears has_ and draws the frame
        // plainly.
        if (!renderer.DrawIntoLayer(true)) return false;
        for (const Rect& part : parts) {
            layerPixels_ += double(part.width) * double(part.height);
            renderer.SetFrameClip(&part);
            SubmitPieces(scene, renderer, layerPieces_);
        }
        renderer.SetFrameClip(nullptr);
        renderer.DrawIntoLayer(false);
    }
    // Swapped only after the drawing, so that layerItems_ describes what the layer now holds. The
    // old list becomes the storage for the next frame's.
    std::swap(layerItems_, now);
    has_ = true;
    return true;
}

void RestingLayer::FindFloats(const SceneRenderer& scene, const FrameDamage& items, std::size_t bound) {
    floats_.clear();
    layerPieces_.clear();
    floatPieces_.clear();
    const auto& all = items.items();
    bound = std::min(bound, all.size());
    // Rectangles that only share an edge don't meet, and an empty one meets nothing.
    const auto meet = [](const Rect& a, const Rect& b) {
        return a.width > 0.f && a.height > 0.f && b.width > 0.f && b.height > 0.f && a.x < b.xMax() && b.x < a.xMax() &&
               a.y < b.yMax() && b.y < a.yMax();
    };
    const auto piece = [](std::vector<Piece>& to, std::size_t from, std::size_t end, bool batch) {
        if (end > from) to.push_back({from, end, batch});
    };
    std::size_t at = 0;       // the layer's pieces are made up to here
    std::size_t openEnd = 0;  // the end of the batch split last
    for (std::size_t i = 0; i < bound; ++i) {
        if (!changed_[i]) continue;
        // A changed picture is drawn after the layer when nothing after it in the layer meets
        // it. Its batch (upright pictures of one texture, drawn one by one as copies) is then
        // drawn in pieces, each rounded as in the whole batch.
        const SceneRenderer::Place where = PlaceOf(i);
        const DrawList& list = scene.passes()[where.pass];
        const auto& cs = list.commands();
        std::size_t first = where.command, last = where.command + 1;
        while (first > 0 && !list.BatchStart(first)) --first;
        while (last < list.size() && !list.BatchStart(last)) ++last;
        // The first command of a pass and a picture without width never float.
        bool free = where.command > 0 && all[i].bounds.width > 0.f;
        for (std::size_t k = first; free && k < last; ++k)
            free = !cs[k].material && cs[k].texture && cs[k].indexCount == 0 && cs[k].vertexCount == 4;
        // Later items that float themselves are checked too, so a changed picture under another
        // changed one stays in the layer's pieces.
        for (std::size_t j = i + 1; free && j < bound; ++j) free = !meet(all[i].bounds, all[j].bounds);
        if (!free) continue;
        const std::size_t start = offsets_[where.pass] + first, end = offsets_[where.pass] + last;
        const bool batch = last - first > 1;
        // The rest of a batch split before, unless this picture is of it too.
        if (openEnd > at && i >= openEnd) {
            piece(layerPieces_, at, openEnd, true);
            at = openEnd;
        }
        // With a batch at 10 to 16 (end excluded), floats 12 and 14 and bound 20, the layer gets
        // 0-10 plain, 10-12, 13-14 and 15-16 with batch rounding, then 16-20 plain. Empty runs are
        // dropped by piece().
        if (batch) {
            piece(layerPieces_, at, std::min(start, i), false);
            piece(layerPieces_, std::max(at, start), i, true);
            openEnd = end;
        } else {
            piece(layerPieces_, at, i, false);
        }
        at = i + 1;
        floats_.push_back(i);
        floatPieces_.push_back({i, i + 1, batch});
    }
    // The loop closes a split batch only when it meets a float past it, so the last one is closed
    // here.
    if (openEnd > at) {
        piece(layerPieces_, at, openEnd, true);
        at = openEnd;
    }
    piece(layerPieces_, at, bound, false);
}

void RestingLayer::Draw(SceneRenderer& scene, const FrameDamage& items, SdlRenderer& renderer,
                        const std::vector<Rect>* parts) {
    if (&renderer != renderer_) {
        Reset();  // the old renderer's layer went with it
        renderer_ = &renderer;
    }
    const std::vector<DrawList>& passes = scene.passes();
    // Passes of 5, 0 and 4 commands give {0, 5, 5, 9}; the last entry is the total.
    offsets_.assign(1, 0);
    for (const DrawList& list : passes) offsets_.push_back(offsets_.back() + list.size());
    const auto& all = items.items();
    const std::size_t n = all.size();

    // What this frame changed against the frame before (the first frame has nothing to compare with).
    const bool compared = !previous_.empty();
    changed_.assign(n, 0);
    if (compared) {
        // Most items sit where they sat: only the others are looked up among the hashes of the
        // frame before, one by one when they are few, else in a sorted copy.
        moved_.clear();
        for (std::size_t i = 0; i < n; ++i)
            if (i >= previous_.size() || previous_[i] != all[i].hash) moved_.push_back(i);
        constexpr std::size_t kFewMoved = 16;
        // One item inserted at the front shifts all the others, so nearly everything can land in
        // moved_. Those whose hash is still found in the frame before stay unchanged.
        if (moved_.size() > kFewMoved) {
            previousSorted_.assign(previous_.begin(), previous_.end());
            std::sort(previousSorted_.begin(), previousSorted_.end());
        }
        for (std::size_t i : moved_)
            changed_[i] = moved_.size() > kFewMoved
                              ? !std::binary_search(previousSorted_.begin(), previousSorted_.end(), all[i].hash)
                              : std::find(previous_.begin(), previous_.end(), all[i].hash) == previous_.end();
    }
    // Stored before the early returns below, so the next frame has this one to compare with even
    // when it is drawn plainly.
    previous_.resize(n);
    for (std::size_t i = 0; i < n; ++i) previous_[i] = all[i].hash;

    // A picture drawn into a texture or code run around a camera's drawing: drawn whole, as before.
    if (n != offsets_.back() || scene.rendersToTexture() || scene.hasRenderCallbacks()) {
        // Item indices serve as command indices from here on, which is why a differing count also
        // ends up here.
        if (has_) renderer.DropLayer();
        has_ = false;
        DrawPlain(scene, renderer, parts);
        return;
    }
    bool sameCameras = cameras_.size() == passes.size();
    for (std::size_t p = 0; sameCameras && p < passes.size(); ++p) sameCameras = cameras_[p] == scene.passCamera(p);
    // The remembered pointers are only compared. With has_ false, a layer used for the new passes
    // is redrawn whole.
    if (!sameCameras) {
        has_ = false;
        cameras_.clear();
        for (std::size_t p = 0; p < passes.size(); ++p) cameras_.push_back(const_cast<Camera*>(scene.passCamera(p)));
    }

    // The first change that can't be drawn over the layer on its own.
    FindFloats(scene, items, has_ ? FindBoundary(scene) : n);
    // If items 4 and 9 changed and 4 floats, f ends at 9; with no other change it ends at n. k can
    // walk along because floats_ is in ascending order.
    std::size_t f = 0;
    for (std::size_t k = 0; f < n; ++f) {
        while (k < floats_.size() && floats_[k] < f) ++k;
        if (changed_[f] && !(k < floats_.size() && floats_[k] == f)) break;
    }
    if (compared) firstChanges_.push_back(f);
    if (firstChanges_.size() > std::size_t(kGrowFrames)) firstChanges_.erase(firstChanges_.begin());

    // The lowest first change of the newest frames: for {50, 12, 40}, rested(2) is 12. It needs at
    // least one entry, which the size checks before each call ensure.
    const auto rested = [&](std::size_t frames) {
        const std::size_t k = std::min(frames, firstChanges_.size());
        return *std::min_element(firstChanges_.end() - std::ptrdiff_t(k), firstChanges_.end());
    };
    std::size_t b = 0;
    // Two compared frames are needed first, so after a Reset the earliest layer comes with the
    // third frame.
    if (!has_) {
        // A new layer takes what rested over the frames seen so far.
        const std::size_t t = firstChanges_.size() >= 2 ? rested(firstChanges_.size()) : 0;
        if (t > 0) {
            SetBoundary(scene, t);
            b = FindBoundary(scene);
        }
        if (b == 0) {
            DrawPlain(scene, renderer, parts);
            return;
        }
    } else {
        b = FindBoundary(scene);
        // With the end at 40, first changes of 12, 35 and 20 lower it to 12 or a little below. A
        // single one at 40 or more among the three keeps the end, and UpdateLayer redraws the
        // changes in place.
        bool moving = firstChanges_.size() >= std::size_t(kShrinkFrames);
        for (std::size_t k = 0; moving && k < std::size_t(kShrinkFrames); ++k)
            moving = firstChanges_[firstChanges_.size() - 1 - k] < b;
        if (moving) {
            // Something under the layer's top keeps changing: the layer gives it up.
            SetBoundary(scene, rested(kShrinkFrames));
            b = FindBoundary(scene);
            ++moves_;
        } else if (firstChanges_.size() >= std::size_t(kGrowFrames) && rested(kGrowFrames) > b) {
            // SetBoundary overwrites the end, and the new one may come out no higher than b once
            // moved back to a batch's start; the old end is then put back.
            const bool all = endAll_;
            const std::size_t pass = endPass_;
            const SortKey key = endKey_;
            SetBoundary(scene, rested(kGrowFrames));
            const std::size_t grown = FindBoundary(scene);
            if (grown > b) {
                b = grown;
                ++moves_;
            } else {
                endAll_ = all, endPass_ = pass, endKey_ = key;
            }
        }
    }
    // If the renderer no longer has its layer, layerItems_ describes nothing, and UpdateLayer must
    // draw it whole.
    if (!renderer.hasLayer()) has_ = false;
    // Run again because the end may have moved since the first call: the pieces must stop exactly
    // at b, and which pictures float depends on what lies after them below it.
    FindFloats(scene, items, b);
    if (b == 0 || !UpdateLayer(scene, items, renderer, b)) {
        has_ = false;
        DrawPlain(scene, renderer, parts);
        return;
    }
    boundary_ = b;
    const SceneRenderer::Place from = PlaceOf(b);
    // The layer's copy comes first, as it would cover anything drawn before it; the floats follow,
    // then the commands from b on.
    const auto over = [&] {
        renderer.ShowLayer();
        SubmitPieces(scene, renderer, floatPieces_);
        scene.SubmitRange(renderer, from, scene.end());
    };
    if (!parts) {
        over();
        return;
    }
    // The layer is already up to date here, so each part only repeats the copy and what lies over
    // it within its clip.
    for (const Rect& part : *parts) {
        renderer.SetFrameClip(&part);
        over();
    }
    renderer.SetFrameClip(nullptr);
}

}  // namespace qb::engine
