/*
 * Collects textured quads and meshes as commands, orders them by key and sends them to a renderer
 * in as few draws as their textures, blends and clips allow. Commands refer to shared vertex and
 * index arrays by offset, so sorting moves commands and leaves the geometry where it was added.
 * Submit walks the sorted commands: plain neighbours are merged, while those with an effect
 * material go to SubmitShine or SubmitEffect. These take altered copies of a picture from
 * EffectCache, which keeps them per source texture until that texture changes or is destroyed. The
 * submitting methods are const but share the scratch buffers, so each one's contents last only
 * until the next step fills it.
 */
#include "platform/engine/render/draw_list.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "platform/engine/render/surface_ops.h"

namespace qb::engine {

// Leaves lastOrder_ alone, so the next Sort can try the previous frame's order on the refilled
// list.
void DrawList::Clear() {
    commands_.clear();
    vertices_.clear();
    indices_.clear();
    sequence_ = 0;
}

// Corners are expected as top left, top right, bottom right, bottom left, the order the index and
// effect code relies on. The returned reference lets the caller finish the command, but the next
// add may move the array and leave it dangling.
DrawCommand& DrawList::AddQuad(Texture* texture, const RenderVertex corners[4], const SortKey& key,
                               const Material* material, BlendMode blend) {
    DrawCommand c;
    c.key = key;
    c.texture = texture;
    // A material without an effect is stored as null, so the later code can take a non-null
    // material to mean that the command cannot be batched as a plain one.
    c.material = material && material->effect() != Material::Effect::None ? material : nullptr;
    c.blend = blend;
    c.firstVertex = std::uint32_t(vertices_.size());
    c.vertexCount = 4;
    vertices_.insert(vertices_.end(), corners, corners + 4);
    commands_.push_back(c);
    return commands_.back();
}

// Indices count from the mesh's own first vertex; Submit shifts them when it merges commands.
// Negative counts are taken as zero, and a mesh with no indices is drawn as consecutive quads of
// four vertices.
DrawCommand& DrawList::AddMesh(Texture* texture, const RenderVertex* v, int vertexCount, const int* indices,
                               int indexCount, const SortKey& key, const Material* material, BlendMode blend) {
    DrawCommand c;
    c.key = key;
    c.texture = texture;
    c.material = material && material->effect() != Material::Effect::None ? material : nullptr;
    c.blend = blend;
    c.firstVertex = std::uint32_t(vertices_.size());
    c.vertexCount = std::uint32_t(std::max(0, vertexCount));
    c.firstIndex = std::uint32_t(indices_.size());
    c.indexCount = std::uint32_t(std::max(0, indexCount));
    vertices_.insert(vertices_.end(), v, v + c.vertexCount);
    indices_.insert(indices_.end(), indices, indices + c.indexCount);
    commands_.push_back(c);
    return commands_.back();
}

void DrawList::Sort() {
    // Stable by the commands' places; the order and the sorted copy live in kept buffers
    // (std::stable_sort took a fresh one every frame) and only keys and places are moved.
    order_.resize(commands_.size());
    for (std::size_t i = 0; i < commands_.size(); ++i) order_[i] = std::uint32_t(i);
    // Stays valid through both sorts because commands_ is not touched until the swap at the end.
    const DrawCommand* c = commands_.data();
    auto before = [c](std::uint32_t a, std::uint32_t b) {
        if (c[a].key < c[b].key) return true;
        if (c[b].key < c[a].key) return false;
        return a < b;
    };
    // An already ordered list returns here with its commands unmoved and lastOrder_ unchanged.
    if (std::is_sorted(order_.begin(), order_.end(), before)) return;
    // The same things are mostly added in the same order frame after frame: the order found
    // last time, when it still sorts this list, is the one a sort would find (the order with
    // the places' tie-break is total) and costs one pass.
    if (lastOrder_.size() != order_.size() || !std::is_sorted(lastOrder_.begin(), lastOrder_.end(), before)) {
        // The size test comes first because lastOrder_ holds places of an earlier list: at equal
        // size it is a permutation of valid places, at another size it could point past the end or
        // miss commands. For keys 2, 1, 1 the order becomes 1, 2, 0.
        std::sort(order_.begin(), order_.end(), before);
        lastOrder_ = order_;
    }
    const std::vector<std::uint32_t>& order = lastOrder_;
    sorted_.clear();
    sorted_.reserve(commands_.size());
    for (std::uint32_t i : order) sorted_.push_back(commands_[i]);
    // The old array goes to sorted_, whose storage the next sort reuses.
    commands_.swap(sorted_);
}

namespace {

// The rectangle of an unclipped command is ignored, so leftover values in it do not split a batch.
bool SameClip(const DrawCommand& a, const DrawCommand& b) {
    return a.clipped == b.clipped && (!a.clipped || a.clip == b.clip);
}

/// True when triangles over these vertices may reach into part (their bounds, grown by two
/// pixels for rounding and filtering, meet it). A batch is left out whole or drawn whole, so
/// what it draws inside the part is the same as in a whole frame.
bool Touches(const std::vector<RenderVertex>& vertices, const Rect& part) {
    // Reads the first vertex at once, so callers must make sure the list is not empty.
    float x0 = vertices.front().x, x1 = x0, y0 = vertices.front().y, y1 = y0;
    for (const RenderVertex& v : vertices) {
        x0 = std::min(x0, v.x), x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
    }
    constexpr float kMargin = 2.f;
    return x1 + kMargin > part.x && x0 - kMargin < part.xMax() && y1 + kMargin > part.y && y0 - kMargin < part.yMax();
}

/// True when b is the next quad of the same picture as a (the parts a sliced image is drawn in):
/// same texture, material and clip, the same sorting levels and added right after it.
bool SamePicture(const DrawCommand& a, const DrawCommand& b) {
    if (b.material != a.material || b.texture != a.texture || !SameClip(a, b) || b.blend != a.blend) return false;
    // Only single quads qualify, because SubmitShine reads exactly four corners from each part
    // when it measures the whole picture.
    if (a.indexCount != 0 || b.indexCount != 0 || a.vertexCount != 4 || b.vertexCount != 4) return false;
    if (b.key.bucket != a.key.bucket || b.key.sequence != a.key.sequence + 1) return false;
    for (int k = 0; k < 3; ++k) {
        const SortKey::Level &x = a.key.levels[k], &y = b.key.levels[k];
        if (x.layer != y.layer || x.order != y.order || x.depth != y.depth) return false;
    }
    return true;
}

// A quad that covers no pixel in any renderer: its corners enclose no area (a picture at scale
// 0, as a burst starts), or they lie within one pixel's width or height both as drawn (no pixel
// centre between them) and as rounded to whole pixels (on one pixel edge).
bool Flat(const RenderVertex* q) {
    // The signed cross product of two edges; the two calls below cover the same two triangles that
    // AppendQuadIndices makes.
    const auto twiceArea = [&](int a, int b, int c) {
        return (q[b].x - q[a].x) * (q[c].y - q[a].y) - (q[c].x - q[a].x) * (q[b].y - q[a].y);
    };
    if (twiceArea(0, 1, 2) == 0.f && twiceArea(0, 2, 3) == 0.f) return true;
    // Pixel centres lie at halves. From 10.6 to 11.4 both ends round to 11 and no centre lies
    // between, so the span is thin; from 10.4 to 10.6 the ends round to 10 and 11, so it is not.
    // The second test catches an end exactly on a centre: 10.5 to 10.6 rounds alike but still
    // counts as covering.
    const auto thin = [](float lo, float hi) { return std::round(lo) == std::round(hi) && std::floor(hi - 0.5f) < lo - 0.5f; };
    float x0 = q[0].x, x1 = q[0].x, y0 = q[0].y, y1 = q[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, q[i].x), x1 = std::max(x1, q[i].x);
        y0 = std::min(y0, q[i].y), y1 = std::max(y1, q[i].y);
    }
    return thin(x0, x1) || thin(y0, y1);
}

void AppendQuadIndices(std::vector<int>& idx, int base) {
    idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Blends along the top and bottom edges by s, then between the two results by t. Color::Lerp
// clamps its factor while positions do not, so s and t should stay within 0..1 for colour and
// place to agree.
RenderVertex Bilerp(const RenderVertex q[4], float s, float t) {
    // q: tl, tr, br, bl; s across, t down.
    auto lerp = [](const RenderVertex& a, const RenderVertex& b, float k) {
        RenderVertex r;
        r.x = a.x + (b.x - a.x) * k;
        r.y = a.y + (b.y - a.y) * k;
        r.u = a.u + (b.u - a.u) * k;
        r.v = a.v + (b.v - a.v) * k;
        r.color = Color::Lerp(a.color, b.color, k);
        return r;
    };
    return lerp(lerp(q[0], q[1], s), lerp(q[3], q[2], s), t);
}

// A grid of n x n cells over a quad; fn(vertex, s, t) adjusts each vertex.
template <class Fn>
void Grid(const RenderVertex q[4], int n, std::vector<RenderVertex>& out, std::vector<int>& idx, Fn&& fn) {
    // The output is cleared before the quad is read, so q must not point into out. With n = 16
    // this makes 289 vertices and 1536 indices.
    out.clear();
    idx.clear();
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            float s = float(i) / float(n), t = float(j) / float(n);
            RenderVertex v = Bilerp(q, s, t);
            fn(v, s, t);
            out.push_back(v);
        }
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            // The cell's top left vertex; each row holds n + 1 vertices. For n = 16, row 1 and
            // column 2 it is 19, with 20 to its right and 36 and 37 below.
            int a = j * (n + 1) + i;
            idx.insert(idx.end(), {a, a + 1, a + n + 2, a, a + n + 2, a + n + 1});
        }
}

}  // namespace

// Tells whether Submit would handle the two neighbouring commands in one go, so it must be changed
// together with the loops there. Of the commands with a material only shines join; any other
// effect stands alone.
bool DrawList::Joins(std::size_t ia, std::size_t ib) const {
    const DrawCommand &a = commands_[ia], &b = commands_[ib];
    if (a.material) return a.material->effect() == Material::Effect::Shine && SamePicture(a, b);
    return !b.material && b.texture == a.texture && b.blend == a.blend && SameClip(a, b);
}

// Both ends of the list count as starts. Submit does not look back before its first command, so a
// range cut anywhere else would split a batch, or give each piece of a sliced picture its own
// shine band.
bool DrawList::BatchStart(std::size_t i) const { return i == 0 || i >= commands_.size() || !Joins(i - 1, i); }

void DrawList::Submit(IRenderer& renderer, std::size_t first, std::size_t last) const {
    last = std::min(last, commands_.size());
    const DrawCommand* clipState = nullptr;
    bool clipSet = false;
    // The first command sets the clip even when it has none, since the renderer may still hold one
    // from earlier drawing; after that only changes are sent.
    auto applyClip = [&](const DrawCommand& c) {
        if (clipSet && clipState && SameClip(*clipState, c)) return;
        renderer.SetClip(c.clipped ? &c.clip : nullptr);
        clipState = &c;
        clipSet = true;
    };
    std::size_t i = first;
    while (i < last) {
        const DrawCommand& c = commands_[i];
        applyClip(c);
        if (c.material) {
            // Greys and shines draw within their own quad: outside the part being redrawn they
            // are left out whole (a blur reads around it and an outline grows past it).
            const Rect* part = renderer.redrawnPart();
            const Material::Effect effect = c.material->effect();
            if (effect == Material::Effect::Shine) {
                // A sliced image comes as neighbouring quads of one picture: one band runs over
                // them all, not one per part.
                std::size_t j = i + 1;
                while (j < last && SamePicture(commands_[j - 1], commands_[j])) ++j;
                // With no part set the whole frame is drawn and nothing is tested. Otherwise one
                // touching piece is enough to submit the entire run, because the band's position
                // is measured over all the pieces.
                bool touches = !part;
                for (std::size_t k = i; k < j && !touches; ++k) {
                    const DrawCommand& d = commands_[k];
                    scratch_.assign(vertices_.begin() + d.firstVertex, vertices_.begin() + d.firstVertex + d.vertexCount);
                    touches = d.vertexCount > 0 && Touches(scratch_, *part);
                }
                if (touches) SubmitShine(renderer, &commands_[i], j - i);
                i = j;
                continue;
            }
            if (part && (effect == Material::Effect::Greyscale || effect == Material::Effect::Shine) && c.vertexCount > 0) {
                scratch_.assign(vertices_.begin() + c.firstVertex, vertices_.begin() + c.firstVertex + c.vertexCount);
                if (!Touches(scratch_, *part)) {
                    ++i;
                    continue;
                }
            }
            SubmitEffect(renderer, c);
            ++i;
            continue;
        }
        // Batch neighbours that share texture, blend and clip.
        scratch_.clear();
        scratchIndices_.clear();
        std::size_t j = i, quads = 0, flat = 0;
        bool onlyQuads = true;
        while (j < last) {
            const DrawCommand& d = commands_[j];
            if (j > i && (d.material || d.texture != c.texture || d.blend != c.blend || !SameClip(c, d))) break;
            // Moves each command's indices to where its vertices land in the merged array: a
            // second quad has base 4 and gets 4, 5, 6, 4, 6, 7.
            int base = int(scratch_.size());
            scratch_.insert(scratch_.end(), vertices_.begin() + d.firstVertex,
                            vertices_.begin() + d.firstVertex + d.vertexCount);
            if (d.indexCount == 0) {
                for (std::uint32_t q = 0; q + 3 < d.vertexCount; q += 4) {
                    AppendQuadIndices(scratchIndices_, base + int(q));
                    ++quads;
                    flat += Flat(vertices_.data() + d.firstVertex + q);
                }
                // One to three leftover vertices draw nothing but shift what follows, and dropping
                // flat quads below needs quad q to start at vertex q * 4.
                onlyQuads = onlyQuads && d.vertexCount % 4 == 0;
            } else {
                onlyQuads = false;
                for (std::uint32_t k = 0; k < d.indexCount; ++k)
                    scratchIndices_.push_back(base + indices_[d.firstIndex + k]);
            }
            ++j;
        }
        i = j;
        // Flat quads are left out: a software renderer uploaded a whole atlas page to draw one
        // as triangles (a flying star grows from nothing). A batch keeps two quads or more, or
        // none: a lone quad is rounded to its own size, unlike the quads of a batch, so no
        // picture comes out otherwise.
        if (flat > 0 && onlyQuads && quads - flat != 1) {
            // The loop still advances, as i was moved past the batch above.
            if (flat == quads) continue;
            std::size_t kept = 0;
            for (std::size_t q = 0; q < quads; ++q) {
                if (Flat(scratch_.data() + q * 4)) continue;
                // Packs the remaining quads towards the front in place; kept never exceeds q, so
                // no quad is overwritten before it has been looked at.
                std::copy_n(scratch_.begin() + std::ptrdiff_t(q * 4), 4, scratch_.begin() + std::ptrdiff_t(kept * 4));
                ++kept;
            }
            scratch_.resize(kept * 4);
            scratchIndices_.clear();
            for (std::size_t q = 0; q < kept; ++q) AppendQuadIndices(scratchIndices_, int(q * 4));
        }
        if (const Rect* part = renderer.redrawnPart(); part && !scratch_.empty() && !Touches(scratch_, *part)) continue;
        renderer.DrawTriangles(c.texture, scratch_.data(), int(scratch_.size()), scratchIndices_.data(),
                               int(scratchIndices_.size()), c.blend);
    }
    // Leaves the renderer without a clip, so the last command's rectangle does not cut what is
    // drawn next.
    renderer.SetClip(nullptr);
}

// Draws the pieces as they are, then lays one band of light over them all. The count commands must
// lie next to each other and share a material, as only the first one's is read.
void DrawList::SubmitShine(IRenderer& renderer, const DrawCommand* parts, std::size_t count) const {
    const Material& m = *parts[0].material;
    for (std::size_t n = 0; n < count; ++n) {
        const DrawCommand& c = parts[n];
        const RenderVertex* v = vertices_.data() + c.firstVertex;
        scratchIndices_.clear();
        if (c.indexCount == 0) {
            for (std::uint32_t q = 0; q + 3 < c.vertexCount; q += 4) AppendQuadIndices(scratchIndices_, int(q));
        } else {
            scratchIndices_.assign(indices_.begin() + c.firstIndex, indices_.begin() + c.firstIndex + c.indexCount);
        }
        renderer.DrawTriangles(c.texture, v, int(c.vertexCount), scratchIndices_.data(), int(scratchIndices_.size()), c.blend);
    }
    const DrawCommand& first = parts[0];
    Texture* sil = first.texture ? EffectCache::Instance().Silhouette(*first.texture) : nullptr;
    // Without a silhouette, or when the first command is not a single quad, there is no frame to
    // measure the band in and the picture stays as drawn.
    if (!sil || first.indexCount != 0 || first.vertexCount != 4) return;
    // The whole picture's frame: across and down along the first part's edges (the parts share
    // them), spanning every part.
    const RenderVertex* o = vertices_.data() + first.firstVertex;
    const float ex = o[1].x - o[0].x, ey = o[1].y - o[0].y, fx = o[3].x - o[0].x, fy = o[3].y - o[0].y;
    // Zero when the two edges are parallel or one has no length; the frame below divides by it.
    const float det = ex * fy - ey * fx;
    if (std::fabs(det) < 1e-9f) return;
    // Expresses a point as a steps along the top edge and b steps down the left edge, so corner 0
    // is (0, 0), corner 1 is (1, 0) and corner 3 is (0, 1). This holds for rotated and skewed
    // pictures too.
    auto frame = [&](float x, float y) {
        const float dx = x - o[0].x, dy = y - o[0].y;
        return std::pair<float, float>{(dx * fy - dy * fx) / det, (ex * dy - ey * dx) / det};
    };
    // For pieces 20, 60 and 20 wide in a row, a runs from 0 to 5 in units of the first piece. The
    // middle piece then starts at a = 1, which becomes s = 0.2 of the whole picture.
    float a0 = 1e30f, a1 = -1e30f, b0 = 1e30f, b1 = -1e30f;
    for (std::size_t n = 0; n < count; ++n)
        for (std::uint32_t k = 0; k < 4; ++k) {
            const RenderVertex& p = vertices_[parts[n].firstVertex + k];
            const auto [a, b] = frame(p.x, p.y);
            a0 = std::min(a0, a), a1 = std::max(a1, a), b0 = std::min(b0, b), b1 = std::max(b1, b);
        }
    const float spanA = std::max(1e-6f, a1 - a0), spanB = std::max(1e-6f, b1 - b0);
    float loc = m.GetFloat("_ShineLocation"), width = std::max(1e-3f, m.GetFloat("_ShineWidth"));
    float glow = m.GetFloat("_ShineGlow"), rot = m.GetFloat("_ShineRotate");
    Color sc = m.GetColor("_ShineColor");
    float cr = std::cos(rot), sr = std::sin(rot);
    for (std::size_t n = 0; n < count; ++n) {
        const RenderVertex* v = vertices_.data() + parts[n].firstVertex;
        // The band exists only in vertex colours, so each piece needs inner vertices; on four
        // corners alone a narrow band would be missed.
        Grid(v, 16, scratch_, scratchIndices_, [&](RenderVertex& p, float, float) {
            const auto [a, b] = frame(p.x, p.y);
            const float s = (a - a0) / spanA, t = (b - b0) / spanB;
            // Position across the band, turned about the picture's centre. With no rotation it
            // equals s, so the band stands upright at loc.
            float d = (s - 0.5f) * cr + (0.5f - t) * sr + 0.5f;
            // Falls off linearly on both sides: with loc 0.5, width 0.2 and glow 1, d = 0.5 gives
            // 1, 0.55 gives 0.5 and 0.6 gives 0. A glow above 1 widens the full middle, since the
            // alpha is capped below.
            float k = std::max(0.f, 1.f - std::fabs(d - loc) / (width * 0.5f)) * glow;
            p.color = Color(sc.r, sc.g, sc.b, std::min(1.f, k) * p.color.a * sc.a);
        });
        // Blended toward the shine colour through the picture's silhouette (the same on every
        // renderer; an additive band looks alike on light pictures).
        renderer.DrawTriangles(sil, scratch_.data(), int(scratch_.size()), scratchIndices_.data(),
                               int(scratchIndices_.size()), BlendMode::Alpha);
    }
}

void DrawList::SubmitEffect(IRenderer& renderer, const DrawCommand& c) const {
    const Material& m = *c.material;
    const RenderVertex* v = vertices_.data() + c.firstVertex;
    const bool quad = c.indexCount == 0 && c.vertexCount == 4;
    // Refills scratchIndices_ but leaves scratch_ alone, so the cases below may pass vertices held
    // in scratch_.
    auto drawPlain = [&](Texture* tex, const RenderVertex* verts) {
        scratchIndices_.clear();
        if (c.indexCount == 0) {
            for (std::uint32_t q = 0; q + 3 < c.vertexCount; q += 4) AppendQuadIndices(scratchIndices_, int(q));
        } else {
            scratchIndices_.assign(indices_.begin() + c.firstIndex, indices_.begin() + c.firstIndex + c.indexCount);
        }
        renderer.DrawTriangles(tex, verts, int(c.vertexCount), scratchIndices_.data(), int(scratchIndices_.size()),
                               c.blend);
    };
    switch (m.effect()) {
        case Material::Effect::Greyscale: {
            // The tint goes grey too: the effect applies to the final colour.
            float amount = std::clamp(m.GetFloat("_GrayscaleAmount"), 0.f, 1.f);
            Texture* t = c.texture ? EffectCache::Instance().Greyscale(*c.texture, amount) : nullptr;
            scratch_.assign(v, v + c.vertexCount);
            for (auto& p : scratch_) {
                float l = 0.299f * p.color.r + 0.587f * p.color.g + 0.114f * p.color.b;
                // Moves each channel towards the grey by the given amount: pure red at 0.5 has l =
                // 0.299 and becomes about 0.65, 0.15, 0.15. Alpha is kept.
                p.color = Color(p.color.r + (l - p.color.r) * amount, p.color.g + (l - p.color.g) * amount,
                                p.color.b + (l - p.color.b) * amount, p.color.a);
            }
            drawPlain(t ? t : c.texture, scratch_.data());
            return;
        }
        case Material::Effect::Outline: {
            // The grown silhouette in the outline colour first, then the picture over it.
            int w = std::max(0, int(std::lround(m.GetFloat("_OutlineWidth"))));
            Color oc = m.GetColor("_OutlineColor");
            // Made in white and coloured through the vertices, so one cached texture per width
            // serves every outline colour. A width that rounds to zero, or a command that is not a
            // single quad, draws just the picture.
            Texture* t = c.texture && quad && w > 0 ? EffectCache::Instance().Outline(*c.texture, Color::white(), w) : nullptr;
            if (!t) {
                drawPlain(c.texture, v);
                return;
            }
            const float W = float(c.texture->width()), H = float(c.texture->height());
            RenderVertex q[4];
            for (int k = 0; k < 4; ++k) {
                q[k] = v[k];
                // Converts to the outline texture, which is taken to be w pixels larger on each
                // side: for W = 100 and w = 5, u = 0 becomes 5/110 and u = 1 becomes 105/110.
                q[k].u = (v[k].u * W + w) / (W + 2 * w);
                q[k].v = (v[k].v * H + w) / (H + 2 * w);
            }
            float du = float(w) / (W + 2 * w), dv = float(w) / (H + 2 * w);
            float spanU = q[1].u - q[0].u, spanV = q[3].v - q[0].v;
            // The spans are divisors below, and a quad that shows no width or height of its
            // texture has no scale to grow by.
            if (std::fabs(spanU) < 1e-6f || std::fabs(spanV) < 1e-6f) {
                drawPlain(c.texture, v);
                return;
            }
            // Pixel offsets per unit of u and v along the quad's edges.
            float ex = (v[1].x - v[0].x) / spanU, ey = (v[1].y - v[0].y) / spanU;
            float fx = (v[3].x - v[0].x) / spanV, fy = (v[3].y - v[0].y) / spanV;
            // A mirrored picture has a negative span; the sign keeps its corners moving outwards.
            float su = spanU > 0 ? 1.f : -1.f, sv = spanV > 0 ? 1.f : -1.f;
            const float sgnU[4] = {-1, 1, 1, -1}, sgnV[4] = {-1, -1, 1, 1};
            for (int k = 0; k < 4; ++k) {
                float ou = sgnU[k] * su * du, ov = sgnV[k] * sv * dv;
                q[k].u += ou;
                q[k].v += ov;
                // The corner moves by as many screen pixels as its texture coordinate gained. A
                // 100 pixel picture drawn 200 wide has ex = 220, so with w = 5 the offset of 5/110
                // shifts it by 10, the outline at double size.
                q[k].x += ex * ou + fx * ov;
                q[k].y += ey * ou + fy * ov;
            }
            for (auto& p : q) p.color = Color(oc.r, oc.g, oc.b, oc.a * p.color.a);
            int idx[6] = {0, 1, 2, 0, 2, 3};
            renderer.DrawTriangles(t, q, 4, idx, 6, BlendMode::Alpha);
            drawPlain(c.texture, v);
            return;
        }
        case Material::Effect::Shine:
            SubmitShine(renderer, &c, 1);
            return;
        case Material::Effect::Blur: {
            float size = m.GetFloat("_Size"), opacity = m.GetFloat("_Opacity");
            float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
            for (std::uint32_t k = 0; k < c.vertexCount; ++k) {
                minX = std::min(minX, v[k].x), maxX = std::max(maxX, v[k].x);
                minY = std::min(minY, v[k].y), maxY = std::max(maxY, v[k].y);
            }
            Rect area(minX, minY, maxX - minX, maxY - minY);
            // The blur takes a plain rectangle, so it is cut to the clip here; without overlap its
            // size becomes zero rather than negative.
            if (c.clipped) {
                float x0 = std::max(area.x, c.clip.x), y0 = std::max(area.y, c.clip.y);
                float x1 = std::min(area.xMax(), c.clip.xMax()), y1 = std::min(area.yMax(), c.clip.yMax());
                area = Rect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
            }
            // Sizes are given for a target 960 pixels high: at 1920 the scale is 2, and a size of
            // 3 is passed on as 12.
            float scale = renderer.size().y / 960.f;
            if (size > 0.f) renderer.BackdropBlur(area, size * 2.f * scale);
            // The tint comes after the blur so that it lies over the blurred backdrop. Vertex
            // colours are replaced, and only their alpha still counts.
            if (opacity > 0.f) {
                Color tint = m.GetColor("_Color");
                scratch_.assign(v, v + c.vertexCount);
                for (auto& p : scratch_) p.color = Color(tint.r, tint.g, tint.b, opacity * p.color.a);
                drawPlain(c.texture, scratch_.data());
            }
            return;
        }
        case Material::Effect::Ripple: {
            Vector4 drop = m.GetVector("_Drop1");
            Vector4 p1 = m.GetVector("_Params1");
            // A zero parameter counts as not set and takes the default, so none of these three can
            // be set to zero.
            float aspect = p1.x != 0.f ? p1.x : 1.f;
            float power = p1.z != 0.f ? p1.z : 0.02f, radius = p1.w != 0.f ? p1.w : 0.5f;
            float time = std::clamp(drop.z, 0.f, 1.f);
            // At either end of its run the ripple has no effect, so the plain quad is drawn
            // instead of 625 vertices.
            if (!quad || time <= 0.f || time >= 1.f) {
                drawPlain(c.texture, v);
                return;
            }
            Grid(v, 24, scratch_, scratchIndices_, [&](RenderVertex& p, float s, float t) {
                // Scaling by the aspect makes the rings round on a picture that is not square. The
                // grid's t runs down while the drop's y runs up, hence 1 - t here and the minus on
                // v below.
                float dx = s * aspect - drop.x, dy = (1.f - t) - drop.y;
                float dist = std::sqrt(dx * dx + dy * dy);
                // The ring's distance from the drop: at time 0.5 and radius 0.5 it is 0.5. The
                // wave is strongest near it, dampened to about 0.3 at a distance of 0.1, and the
                // whole fades as time nears 1.
                float front = time * radius * 2.f;
                float wave = std::sin((dist - front) * 40.f) * std::exp(-std::fabs(dist - front) * 12.f);
                float amp = power * (1.f - time) * wave;
                // At the drop itself there is no direction to push in, and dividing by dist would
                // fail.
                if (dist > 1e-4f) {
                    p.u += dx / dist * amp / aspect;
                    p.v -= dy / dist * amp;
                }
                // Renderers refuse picture coordinates beyond the picture: the edge repeats.
                p.u = std::clamp(p.u, 0.f, 1.f);
                p.v = std::clamp(p.v, 0.f, 1.f);
            });
            renderer.DrawTriangles(c.texture, scratch_.data(), int(scratch_.size()), scratchIndices_.data(),
                                   int(scratchIndices_.size()), c.blend);
            return;
        }
        case Material::Effect::Emboss: {
            // The silhouette lit above-left and shaded below-right, the picture over both.
            Texture* sil = c.texture ? EffectCache::Instance().Silhouette(*c.texture) : nullptr;
            const float d = std::max(0.f, m.GetFloat("_EmbossDepth")) * renderer.size().y / 960.f;
            if (sil && d > 0.f) {
                // The picture is drawn last and covers the middle, leaving the shifted copies
                // visible only along its edges. The depth is scaled to the target's height like
                // the blur's size.
                for (const auto& [shift, tone] : {std::pair{-d, m.GetColor("_EmbossLight")}, std::pair{d, m.GetColor("_EmbossShadow")}}) {
                    scratch_.assign(v, v + c.vertexCount);
                    for (auto& p : scratch_) {
                        p.x += shift, p.y += shift;
                        p.color = Color(tone.r, tone.g, tone.b, tone.a * p.color.a);
                    }
                    drawPlain(sil, scratch_.data());
                }
            }
            drawPlain(c.texture, v);
            return;
        }
        case Material::Effect::None: break;
    }
    drawPlain(c.texture, v);
}

// ---------------------------------------------------------------------------------------------

struct EffectCache::Impl {
    // Holds the altered picture and the source's version it was made from. The entry keeps the
    // texture alive after Cached returns a plain pointer, so that pointer should not be kept
    // beyond the entry.
    struct Entry {
        TexturePtr texture;
        std::uint32_t sourceVersion;
    };
    // (source id, kind, parameter)
    std::map<std::tuple<std::uint64_t, int, std::uint64_t>, Entry> entries;
};

EffectCache& EffectCache::Instance() {
    static EffectCache* cache = new EffectCache();  // outlives every texture holder
    return *cache;
}

EffectCache::EffectCache() : impl_(new Impl) {
    // Keys sort by source id first and the kinds start at 1, so the search lands on the source's
    // first entry and the loop removes them all. Without this, pictures of destroyed textures
    // would pile up.
    Texture::AddDestroyListener(this, [this](std::uint64_t id) {
        auto& e = impl_->entries;
        for (auto it = e.lower_bound({id, 0, 0}); it != e.end() && std::get<0>(it->first) == id;) it = e.erase(it);
    });
}

EffectCache::~EffectCache() {
    // Removed before impl_ is deleted, because the listener reads it.
    Texture::RemoveDestroyListener(this);
    delete impl_;
}

std::size_t EffectCache::size() const { return impl_->entries.size(); }
void EffectCache::Clear() { impl_->entries.clear(); }

namespace {
// Returns the stored picture while the source's version still matches, else makes a new one and
// puts it in the same entry, so a changing source does not add entries. Returns null when the
// source has no surface or the making fails; the drawing code then goes on without the altered
// picture.
template <class Make>
Texture* Cached(std::map<std::tuple<std::uint64_t, int, std::uint64_t>, EffectCache::Impl::Entry>& entries,
                Texture& src, int kind, std::uint64_t param, Make&& make) {
    if (!src.surface()) return nullptr;
    auto key = std::make_tuple(src.id(), kind, param);
    auto it = entries.find(key);
    if (it != entries.end() && it->second.sourceVersion == src.version()) return it->second.texture.get();
    SDL_Surface* s = make(src.surface());
    if (!s) return nullptr;
    TexturePtr t = Texture::FromSurface(s, src.name() + "+fx");
    if (!t) return nullptr;
    t->filterMode(src.filterMode());
    entries[key] = {t, src.version()};
    return t.get();
}
}  // namespace

Texture* EffectCache::Greyscale(Texture& texture, float amount) {
    // Rounded to 32 steps so that a fading amount does not make a new texture every frame: 0.5
    // becomes 16, and 0.01 becomes 0, which returns the source itself.
    int q = int(std::lround(std::clamp(amount, 0.f, 1.f) * 32.f));
    if (q == 0) return &texture;
    return Cached(impl_->entries, texture, 1, std::uint64_t(q), [&](SDL_Surface* src) {
        SDL_Surface* s = pixels::CopyRgba(src);
        pixels::Greyscale(s, float(q) / 32.f);
        return s;
    });
}

Texture* EffectCache::Outline(Texture& texture, Color color, int width) {
    // Width in the upper 32 bits, the four colour bytes below: opaque red at width 3 gives
    // 0x3FF0000FF. Colours that round to the same bytes share an entry.
    std::uint64_t key = (std::uint64_t(std::uint32_t(width)) << 32) | (std::uint64_t(color.r8()) << 24) |
                        (std::uint64_t(color.g8()) << 16) | (std::uint64_t(color.b8()) << 8) | color.a8();
    return Cached(impl_->entries, texture, 2, key,
                  [&](SDL_Surface* src) { return pixels::Outline(src, color, width); });
}

// Turns every pixel white and keeps its alpha, so the vertex colour alone decides the colour of
// the drawn shape.
Texture* EffectCache::Silhouette(Texture& texture) {
    return Cached(impl_->entries, texture, 3, 0, [&](SDL_Surface* src) {
        SDL_Surface* s = pixels::CopyRgba(src);
        if (!s) return s;
        for (int y = 0; y < s->h; ++y) {
            // Steps by pitch, since a surface's rows may be longer than four bytes per pixel times
            // the width.
            auto* row = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch;
            for (int x = 0; x < s->w; ++x) row[x * 4] = row[x * 4 + 1] = row[x * 4 + 2] = 255;
        }
        return s;
    });
}

}  // namespace qb::engine
