/*
 * Turns the objects of chosen layers into a one-colour ring around their joint silhouette.
 * SeesLayers is the cheap test for whether there is anything to do; CollectLayers then builds the
 * sorted draw list, DrawMask rasterises it into a one-byte-per-pixel mask, and ComposeOutline
 * blurs that mask into a picture. The box of white pixels from DrawMask must be handed on together
 * with the same mask, because the later steps look for white only inside it. OutlineBox gives the
 * size the picture needs before composing.
 */
#include "platform/engine/render/outline_pass.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <SDL2/SDL_surface.h>

#include "platform/engine/game_object.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/draw_list.h"
#include "platform/engine/render/material.h"
#include "platform/engine/render/render_registry.h"
#include "platform/engine/render/render_texture_pool.h"
#include "platform/engine/render/texture.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/world.h"

namespace qb::engine {

namespace {

struct NamedLayer {
    int layer;
    std::string_view name;
};
constexpr NamedLayer kLayers[] = {{LayerMask::kDefault, "Default"}, {1, "TransparentFX"}, {2, "Ignore Raycast"},
                                  {4, "Water"}, {LayerMask::kUI, "UI"}, {LayerMask::kOutline, "Outline"}};

// Masking with 31 keeps the shift within an int's 32 bits, so a layer number of 32 would test bit
// 0.
bool InLayers(const GameObject* go, int layers) { return (layers & (1 << (go->layer() & 31))) != 0; }

// The null test comes first because the rest dereferences the object. The registry is shared
// between worlds, so objects of another world are filtered out here.
bool Active(const GameObject* go, const World& world) { return go && &go->world() == &world && go->activeInHierarchy(); }

/// The canvases the camera draws in its own pass, as the scene's drawing picks them.
bool CanvasOf(const Canvas& c, const Camera& camera) {
    return (c.renderMode() == RenderMode::ScreenSpaceCamera && c.worldCamera() == &camera) ||
           (c.renderMode() == RenderMode::WorldSpace && (!c.worldCamera() || c.worldCamera() == &camera));
}

// An inactive object hides its whole subtree. Testing activeSelf is enough, since the caller has
// checked the root's ancestors and the descent checks the rest. Graphics are not examined, so a
// true result can still lead to an empty draw list.
bool AnyInLayers(Transform* t, int layers) {
    GameObject* go = t->gameObject();
    if (!go->activeSelf()) return false;
    if (InLayers(go, layers)) return true;
    for (Transform* child : t->children())
        if (AnyInLayers(child, layers)) return true;
    return false;
}

/// The canvas's graphics on objects of the layers, as the canvas draws them (its groups' alpha
/// and each graphic's corner modifier); clipping masks are left out, a silhouette needs none.
struct LayerWalker {
    // The list and the affine must be set before Walk; alpha and the vertex modifier are rewritten
    // as the walk goes.
    UIDrawContext ctx;
    int layers = 0;
    void Walk(Transform* t, float alpha) {
        GameObject* go = t->gameObject();
        if (!go->activeSelf()) return;
        // Graphics are gathered first and drawn after the loop, because a CanvasGroup may come
        // later in the component list and its alpha must still apply to them.
        std::vector<Graphic*> graphics;
        for (const auto& c : go->components()) {
            if (auto* g = dynamic_cast<CanvasGroup*>(c.get())) {
                // Group alphas multiply down the tree: 0.5 under a parent at 0.5 gives 0.25, while
                // a group that ignores its parents restarts at its own 0.5.
                if (g->enabled()) alpha = g->ignoreParentGroups() ? g->alpha() : alpha * g->alpha();
            } else if (auto* gr = dynamic_cast<Graphic*>(c.get())) {
                if (gr->enabled()) graphics.push_back(gr);
            }
        }
        if (alpha <= 0.f) return;
        // An object outside the layers draws nothing itself, but its children are still visited
        // with the alpha gathered so far.
        if (InLayers(go, layers)) {
            ctx.alpha = alpha;
            for (Graphic* g : graphics) {
                ctx.vertexModifier = &g->vertexModifier();
                g->PopulateDraw(ctx);
                // The pointer refers to this graphic's own modifier, so it is cleared before the
                // context is used for anything else.
                ctx.vertexModifier = nullptr;
            }
        }
        for (Transform* child : t->children()) Walk(child, alpha);
    }
};

// Twice the signed area of the triangle a, b, (x, y): the sign tells which side of the edge the
// point is on, and 0 means it lies on the line.
float Edge(const RenderVertex& a, const RenderVertex& b, float x, float y) {
    return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
}

/// One triangle into the mask: pixel centres inside it whose alpha is at least half.
void MaskTriangle(const RenderVertex& a, const RenderVertex& b, const RenderVertex& c, const Texture* texture,
                  const PixelBox& limit, RenderTexture& mask, PixelBox& white) {
    const float area = Edge(a, b, c.x, c.y);
    // A triangle with almost no area covers nothing and would make the division below blow up.
    if (std::fabs(area) < 1e-6f) return;
    const int x0 = std::max(limit.x, int(std::floor(std::min({a.x, b.x, c.x}))));
    const int y0 = std::max(limit.y, int(std::floor(std::min({a.y, b.y, c.y}))));
    const int x1 = std::min(limit.x + limit.w, int(std::ceil(std::max({a.x, b.x, c.x}))));
    const int y1 = std::min(limit.y + limit.h, int(std::ceil(std::max({a.y, b.y, c.y}))));
    if (x1 <= x0 || y1 <= y0) return;
    const SDL_Surface* s = texture ? texture->surface() : nullptr;
    const int tw = texture ? texture->width() : 0, th = texture ? texture->height() : 0;
    const float inv = 1.f / area;
    // With no white pixels yet, the bounds start inside out so that the first hit sets them. For a
    // span of 10 to 20 they start at 20 and 10, and a hit at 12 makes them 12 and 13. If nothing
    // is hit they stay inverted and the last test leaves `white` alone.
    int wx0 = white.w ? white.x : x1, wy0 = white.h ? white.y : y1;
    int wx1 = white.w ? white.x + white.w : x0, wy1 = white.h ? white.y + white.h : y0;
    for (int y = y0; y < y1; ++y) {
        std::uint8_t* row = mask.row(y);
        const float py = float(y) + 0.5f;
        for (int x = x0; x < x1; ++x) {
            // A pixel is decided by one triangle at a time and alpha does not add up: two
            // overlapping pictures at 0.4 leave it black.
            if (row[x]) continue;
            const float px = float(x) + 0.5f;
            // Weights of a, b and c at the pixel centre, adding up to 1. Dividing by the signed
            // area makes them positive inside for either winding, so mirrored quads are filled
            // too.
            const float l0 = Edge(b, c, px, py) * inv, l1 = Edge(c, a, px, py) * inv, l2 = Edge(a, b, px, py) * inv;
            if (l0 < 0.f || l1 < 0.f || l2 < 0.f) continue;
            float alpha = l0 * a.color.a + l1 * b.color.a + l2 * c.color.a;
            if (s) {
                const float u = l0 * a.u + l1 * b.u + l2 * c.u, v = l0 * a.v + l1 * b.v + l2 * c.v;
                // Nearest texel. The clamp matters at the far edge: u = 1 on a 64 pixel wide
                // texture gives 64, which is pulled back to 63.
                const int tx = std::clamp(int(u * float(tw)), 0, tw - 1), ty = std::clamp(int(v * float(th)), 0, th - 1);
                alpha *= float(static_cast<const std::uint8_t*>(s->pixels)[ty * s->pitch + tx * 4 + 3]) / 255.f;
            }
            // Texture alpha 0.8 under colour alpha 0.6 gives 0.48 and stays black.
            if (alpha < 0.5f) continue;
            row[x] = 255;
            wx0 = std::min(wx0, x), wy0 = std::min(wy0, y), wx1 = std::max(wx1, x + 1), wy1 = std::max(wy1, y + 1);
        }
    }
    if (wx1 > wx0 && wy1 > wy0) white = {wx0, wy0, wx1 - wx0, wy1 - wy0};
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    for (const NamedLayer& l : kLayers)
        if (l.name == name) return l.layer;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    for (const NamedLayer& l : kLayers)
        if (l.layer == layer) return std::string(l.name);
    return {};
}

// Unknown names are skipped, since their -1 cannot be used as a shift. "UI" and "Outline" together
// give 32 + 256 = 288.
int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (std::string_view n : names)
        if (const int l = NameToLayer(n); l >= 0) mask |= 1 << l;
    return mask;
}

bool SeesLayers(World& world, const Camera& camera, int layers) {
    // Layers the camera culls cannot be seen, and if none remain the walk is skipped.
    layers &= camera.cullingMask();
    if (!layers) return false;
    for (IWorldDrawable* d : RenderRegistry::drawables()) {
        GameObject* go = d->drawableObject();
        if (Active(go, world) && d->drawableEnabled() && InLayers(go, layers)) return true;
    }
    for (Canvas* c : RenderRegistry::canvases()) {
        GameObject* go = c->gameObject();
        // Only root canvases are walked, as nested ones are reached through their parents'
        // children.
        if (!Active(go, world) || !c->isActiveAndEnabled() || !c->isRootCanvas() || !CanvasOf(*c, camera)) continue;
        if (AnyInLayers(c->transform(), layers)) return true;
    }
    return false;
}

// Uses `layers` as given, without cutting it down by the camera's culling mask as SeesLayers does.
void CollectLayers(World& world, const Camera& camera, const Camera& canvasesOf, Vector2 target, int layers, DrawList& out) {
    DrawContext ctx;
    ctx.list = &out;
    ctx.camera = &camera;
    ctx.targetSize = target;
    ctx.anySortingGroups = RenderRegistry::sortingGroupCount() > 0;
    camera.WorldToPixelAffine(target, ctx.affine);
    for (IWorldDrawable* d : RenderRegistry::drawables()) {
        GameObject* go = d->drawableObject();
        if (Active(go, world) && d->drawableEnabled() && InLayers(go, layers)) d->CollectDraw(ctx);
    }
    for (Canvas* c : Canvas::RootCanvases()) {
        // Matched against `canvasesOf`, because a canvas points at the camera it was assigned to
        // and would not recognise a copy of it.
        if (!CanvasOf(*c, canvasesOf) || !c->transform()) continue;
        LayerWalker w;
        w.ctx.list = &out;
        w.layers = layers;
        // A world-space canvas is projected like any world object, while a screen-space one
        // supplies its own mapping to the target.
        if (c->renderMode() == RenderMode::WorldSpace) camera.WorldToPixelAffine(target, w.ctx.affine);
        else c->WorldToPixelAffine(target, w.ctx.affine);
        w.Walk(c->transform(), 1.f);
    }
    out.Sort();
}

PixelBox DrawMask(const DrawList& list, RenderTexture& mask) {
    mask.Clear();
    PixelBox white;
    // MaskTriangle writes one byte per pixel, so any other format is refused after clearing.
    if (mask.format() != RenderTextureFormat::R8) return white;
    const PixelBox screen{0, 0, mask.width(), mask.height()};
    const auto& vs = list.vertices();
    const auto& is = list.indices();
    for (const DrawCommand& c : list.commands()) {
        PixelBox limit = screen;
        // The clip is widened to whole pixels: 10.4 to 20.2 becomes 10 to 21. A clip that misses
        // the target skips the command.
        if (c.clipped) {
            const int x0 = std::max(0, int(std::floor(c.clip.x))), y0 = std::max(0, int(std::floor(c.clip.y)));
            const int x1 = std::min(screen.w, int(std::ceil(c.clip.xMax()))), y1 = std::min(screen.h, int(std::ceil(c.clip.yMax())));
            if (x1 <= x0 || y1 <= y0) continue;
            limit = {x0, y0, x1 - x0, y1 - y0};
        }
        const RenderVertex* v = vs.data() + c.firstVertex;
        if (c.indexCount == 0) {
            // Without indices the vertices come in fours, each quad split along its first and
            // third corners. An incomplete last group is ignored.
            for (std::uint32_t q = 0; q + 3 < c.vertexCount; q += 4) {
                MaskTriangle(v[q], v[q + 1], v[q + 2], c.texture, limit, mask, white);
                MaskTriangle(v[q], v[q + 2], v[q + 3], c.texture, limit, mask, white);
            }
        } else {
            for (std::uint32_t k = 0; k + 2 < c.indexCount; k += 3) {
                // Indices count from the command's first vertex, not from the start of the list.
                const int* t = is.data() + c.firstIndex + k;
                MaskTriangle(v[t[0]], v[t[1]], v[t[2]], c.texture, limit, mask, white);
            }
        }
    }
    return white;
}

namespace {
// The clamp keeps reads inside the kernel. "_kernelWidth" has to be stored with SetInt: stored as
// a float it would read as 0, which means no outline.
int KernelWidth(const Material& material, const std::vector<float>& kernel) {
    const int width = material.HasProperty("_kernelWidth") ? material.GetInt("_kernelWidth") : int(kernel.size());
    return std::clamp(width, 0, int(kernel.size()));
}
}  // namespace

// White from x = 10 to 15 with a kernel of 7 grows by 3 on each side, to 7 and 18. Sides that
// would leave the mask are cut at its edge.
PixelBox OutlineBox(const RenderTexture& mask, PixelBox white, const Material& material) {
    const int width = KernelWidth(material, material.GetFloatArray("_kernel"));
    if (white.empty() || width == 0) return {};
    const int half = width / 2;
    const int x0 = std::max(0, white.x - half), y0 = std::max(0, white.y - half);
    const int x1 = std::min(mask.width(), white.x + white.w + half), y1 = std::min(mask.height(), white.y + white.h + half);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

// The picture may be larger than the box; pixels beyond the box keep what they held.
PixelBox ComposeOutline(const RenderTexture& mask, PixelBox white, const Material& material, Texture& picture) {
    SDL_Surface* s = picture.surface();
    const PixelBox box = OutlineBox(mask, white, material);
    if (box.empty() || !s || mask.format() != RenderTextureFormat::R8 || picture.width() < box.w || picture.height() < box.h)
        return {};
    const std::vector<float> kernel = material.GetFloatArray("_kernel");
    const int width = KernelWidth(material, kernel);
    const int half = width / 2;
    const int x0 = box.x, y0 = box.y, x1 = box.x + box.w, y1 = box.y + box.h;
    const int w = box.w, h = box.h;
    // Across: each pixel of the box sums its row's mask under the kernel (black past the white
    // box). The mask is white or black, so a row is a few runs of white, and the kernel's weights
    // over a run are a difference of its running sums.
    std::vector<float> sums(std::size_t(width) + 1, 0.f);
    // Kernel {1, 2, 1} gives sums {0, 1, 3, 4}, so the weights from lo up to but not including hi
    // add up to sums[hi] - sums[lo].
    for (int k = 0; k < width; ++k) sums[std::size_t(k) + 1] = sums[std::size_t(k)] + kernel[std::size_t(k)];
    std::vector<float> across(std::size_t(w) * std::size_t(h), 0.f);
    std::vector<std::pair<int, int>> runs;
    // Box rows above and below the white keep the zeros they were created with.
    for (int y = std::max(y0, white.y); y < std::min(y1, white.y + white.h); ++y) {
        const std::uint8_t* m = mask.row(y);
        runs.clear();
        for (int x = white.x; x < white.x + white.w;) {
            if (!m[x]) {
                ++x;
                continue;
            }
            // Runs are half open: `a` is the first white pixel and the stored end is one past the
            // last.
            const int a = x;
            while (x < white.x + white.w && m[x]) ++x;
            runs.emplace_back(a, x);
        }
        float* out = across.data() + std::size_t(y - y0) * std::size_t(w);
        for (int x = x0; x < x1; ++x) {
            float sum = 0.f;
            for (const auto& [a, b] : runs) {
                // Weight k lies over mask pixel x + k - half, so the run's ends convert to kernel
                // positions this way. With {1, 2, 1}, a run of 5 to 8 seen from x = 4 gives lo = 2
                // and hi = 5 clamped to 3, a sum of 4 - 3 = 1.
                const int lo = std::clamp(a - x + half, 0, width), hi = std::clamp(b - x + half, 0, width);
                sum += sums[std::size_t(hi)] - sums[std::size_t(lo)];
            }
            out[x - x0] = sum;
        }
    }
    // The HasProperty test is needed because GetFloat returns 0 for an unset strength, which would
    // make the ring vanish.
    const float strength = material.HasProperty("_OutlineStrength") ? material.GetFloat("_OutlineStrength") : kDefaultOutlineStrength;
    const Color colour = material.HasProperty("_OutlineColor") ? material.GetColor("_OutlineColor") : Color::white();
    const auto r = std::uint8_t(std::lround(std::clamp(colour.r, 0.f, 1.f) * 255.f));
    const auto g = std::uint8_t(std::lround(std::clamp(colour.g, 0.f, 1.f) * 255.f));
    const auto b = std::uint8_t(std::lround(std::clamp(colour.b, 0.f, 1.f) * 255.f));
    // Down: the column of those sums under the kernel; inside the silhouette nothing is drawn.
    for (int y = y0; y < y1; ++y) {
        const std::uint8_t* m = mask.row(y);
        auto* px = static_cast<std::uint8_t*>(s->pixels) + std::size_t(y - y0) * std::size_t(s->pitch);
        // Limits k to rows held in `across`. With a box 10 high and a kernel of 5, the top row
        // uses weights 2 to 4 and the bottom row 0 to 2. Nothing is lost, as rows outside the box
        // have no white.
        const int from = std::max(0, half - (y - y0)), to = std::min(width, y1 - y + half);
        for (int x = x0; x < x1; ++x, px += 4) {
            float sum = 0.f;
            if (!m[x]) {
                const float* column = across.data() + std::size_t(x - x0);
                const float* weights = kernel.data();
                for (int k = from; k < to; ++k) sum += weights[k] * column[std::size_t(y + k - half - y0) * std::size_t(w)];
            }
            // Strength is applied before the clamp and the colour's alpha after it, so a strong
            // gain hardens the ring but never lifts it above that alpha.
            const float a = std::clamp(sum * strength, 0.f, 1.f) * std::clamp(colour.a, 0.f, 1.f);
            const auto alpha = std::uint8_t(std::lround(a * 255.f));
            // Every pixel of the box is written, including the fully transparent ones as four
            // zeros, so a reused picture shows nothing of its former content there.
            px[0] = alpha ? r : 0, px[1] = alpha ? g : 0, px[2] = alpha ? b : 0, px[3] = alpha;
        }
    }
    return box;
}

}  // namespace qb::engine
