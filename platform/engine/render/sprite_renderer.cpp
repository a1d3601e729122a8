/*
 * Turns sprite renderers into quads with sort keys in a draw list. Renderers and sorting groups
 * register with RenderRegistry on construction, copies included, and leave it on destruction.
 * CollectDraw builds one key from layer, order, depth and enclosing groups, then sends one quad or
 * up to nine slices through EmitQuad, which converts local corners to pixels. Layers are stored as
 * ids and become positions only when a key is made, so a changed layer order reaches existing
 * renderers at their next collection.
 */
#include "platform/engine/render/sprite_renderer.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/sorting_layer.h"

namespace qb::engine {

// The registry is handed a raw pointer, so this call and the Remove in the destructor must stay
// paired and pass the same base pointer.
Renderer::Renderer() { RenderRegistry::Add(static_cast<IWorldDrawable*>(this)); }
Renderer::Renderer(const Renderer& other)
    : Component(other), IWorldDrawable(), enabled_(other.enabled_), sorting_(other.sorting_), material_(other.material_) {
    RenderRegistry::Add(static_cast<IWorldDrawable*>(this));
}
Renderer::~Renderer() { RenderRegistry::Remove(static_cast<IWorldDrawable*>(this)); }

std::string Renderer::sortingLayerName() const { return SortingLayer::IDToName(sorting_.sortingLayerID); }
// An unknown name yields id 0, which puts the renderer on Default.
void Renderer::sortingLayerName(const std::string& name) { sorting_.sortingLayerID = SortingLayer::NameToID(name); }

// A copied renderer shares material_ with its source. The first of the two to call this sees a use
// count above 1 and clones, leaving the other with the original. CollectDraw reads material_
// directly, so drawing neither creates nor clones one.
const MaterialPtr& Renderer::material() {
    // The engine hands out a private copy the first time the material is asked for.
    if (!material_) material_ = std::make_shared<Material>();
    else if (material_.use_count() > 1) material_ = std::make_shared<Material>(*material_);
    return material_;
}

// Levels run from the outermost group to the renderer's own values, which sit at index 0 when
// there are no groups. Each call draws a new sequence number from the list.
SortKey Renderer::MakeSortKey(const DrawContext& ctx) const {
    SortKey key;
    key.bucket = ctx.bucket;
    key.sequence = ctx.list->NextSequence();
    Transform* t = transform();
    Vector3 pos = t ? t->position() : Vector3::zero();
    SortKey::Level own{SortingLayer::GetLayerValueFromID(sorting_.sortingLayerID), sorting_.sortingOrder,
                       ctx.camera ? ctx.SortDepth(pos) : 0.f};
    int n = 0;
    SortKey::Level groups[2];
    if (ctx.anySortingGroups && t) {
        // Outermost group first; deeper nesting folds into the innermost level kept.
        SortKey::Level found[8];
        int count = 0;
        // The walk starts at the renderer's own object, so a group placed there counts too.
        for (Transform* p = t; p && count < 8; p = p->parent()) {
            if (!ctx.MayHoldSortingGroup(p->gameObject())) continue;
            SortingGroup* g = p->gameObject()->GetComponent<SortingGroup>();
            if (g && g->enabled())
                found[count++] = {SortingLayer::GetLayerValueFromID(g->sortingLayerID()), g->sortingOrder(),
                                  ctx.camera ? ctx.SortDepth(p->position()) : 0.f};
        }
        // found runs from inner to outer, hence the backward read. With groups nested A > B > C,
        // found is {C, B, A} and groups becomes {A, B}; the values of C do not enter the key.
        for (int i = count - 1; i >= 0 && n < 2; --i) groups[n++] = found[i];
    }
    for (int i = 0; i < n; ++i) key.levels[i] = groups[i];
    key.levels[n] = own;
    return key;
}

Vector2 SpriteRenderer::size() const {
    if (hasSize_) return size_;
    return sprite_ ? sprite_->size() : Vector2::zero();
}

Bounds SpriteRenderer::bounds() const {
    Transform* t = transform();
    if (!t) return {};
    Rect r;
    if (drawMode_ == SpriteDrawMode::Simple || !hasSize_) {
        r = sprite_ ? sprite_->localBounds() : Rect();
    } else {
        Vector2 pv = sprite_ ? sprite_->pivot() : Vector2(0.5f, 0.5f);
        r = Rect(-pv.x * size_.x, -pv.y * size_.y, size_.x, size_.y);
    }
    const Matrix4x4& m = t->localToWorldMatrix();
    // Starting as a point on the first corner keeps the world origin out of the box. All four
    // corners are needed because under rotation any of them can be an extreme.
    Bounds b(m.MultiplyPoint(Vector3(r.x, r.y, 0.f)), Vector3::zero());
    b.Encapsulate(m.MultiplyPoint(Vector3(r.xMax(), r.y, 0.f)));
    b.Encapsulate(m.MultiplyPoint(Vector3(r.xMax(), r.yMax(), 0.f)));
    b.Encapsulate(m.MultiplyPoint(Vector3(r.x, r.yMax(), 0.f)));
    return b;
}

void EmitQuad(DrawContext& ctx, const Matrix4x4& m, const Vector2 c[4], float u0, float v0, float u1, float v1,
              Color color, Texture* texture, const SortKey& key, const Material* material, BlendMode blend) {
    // c: bl, br, tr, tl in local units; the list wants tl, tr, br, bl.
    static const int order[4] = {3, 2, 1, 0};
    // These follow the output order tl, tr, br, bl, so v0 belongs to the top edge.
    const float uu[4] = {u0, u1, u1, u0}, vv[4] = {v0, v0, v1, v1};
    RenderVertex q[4];
    for (int i = 0; i < 4; ++i) {
        const Vector2& p = c[order[i]];
        // The matrix is indexed column first. Local z is 0, so column 2 drops out, and column 3
        // adds the translation.
        float wx = m.m[0][0] * p.x + m.m[1][0] * p.y + m.m[3][0];
        float wy = m.m[0][1] * p.x + m.m[1][1] * p.y + m.m[3][1];
        Vector2 px = ctx.ToPixels(wx, wy);
        q[i].x = px.x, q[i].y = px.y;
        q[i].u = uu[i], q[i].v = vv[i];
        q[i].color = color;
    }
    ctx.list->AddQuad(texture, q, key, material, blend);
}

void SpriteRenderer::CollectDraw(DrawContext& ctx) {
    // Fully transparent sprites leave here, before visible_ is set or a sequence number is used
    // up.
    if (!sprite_ || !sprite_->texture() || color_.a <= 0.f) return;
    Transform* t = transform();
    if (!t) return;
    visible_ = true;
    const Matrix4x4& m = t->localToWorldMatrix();
    SortKey key = MakeSortKey(ctx);
    Texture* tex = sprite_->texture().get();
    const Material* mat = material_.get();
    float u0, v0, u1, v1;
    sprite_->uv(u0, v0, u1, v1);
    // Texture v runs down; local y runs up: the bottom corners take v1.
    float fu0 = flipX_ ? u1 : u0, fu1 = flipX_ ? u0 : u1;
    float fvBottom = flipY_ ? v0 : v1, fvTop = flipY_ ? v1 : v0;
    const SpriteBorder& br = sprite_->border();
    // Without borders, a non-Simple mode still honours size_ but draws a single stretched quad.
    const bool sliced = drawMode_ != SpriteDrawMode::Simple && hasSize_ && !br.empty();
    Vector2 pv = sprite_->pivot();
    if (!sliced) {
        Rect r = drawMode_ != SpriteDrawMode::Simple && hasSize_
                     ? Rect(-pv.x * size_.x, -pv.y * size_.y, size_.x, size_.y)
                     : sprite_->localBounds();
        Vector2 c[4] = {{r.x, r.y}, {r.xMax(), r.y}, {r.xMax(), r.yMax()}, {r.x, r.yMax()}};
        EmitQuad(ctx, m, c, fu0, fvTop, fu1, fvBottom, color_, tex, key, mat);
        return;
    }
    // Nine slices: corners keep their size, edges and centre stretch.
    float ppu = sprite_->pixelsPerUnit();
    float w = size_.x, h = size_.y;
    // Capping each border at half the size keeps opposite borders from overlapping. At width 0.3,
    // a 20 pixel left border at 100 pixels per unit asks for 0.2 and gets 0.15.
    float l = std::min(br.left / ppu, w / 2), rr = std::min(br.right / ppu, w / 2);
    float b = std::min(br.bottom / ppu, h / 2), tp = std::min(br.top / ppu, h / 2);
    float x0 = -pv.x * w, y0 = -pv.y * h;
    float xs[4] = {x0, x0 + l, x0 + w - rr, x0 + w};
    float ys[4] = {y0, y0 + b, y0 + h - tp, y0 + h};
    const Rect& sr = sprite_->rect();
    float tw = float(tex->width()), th = float(tex->height());
    // The texture cuts use the uncapped border pixels, so a capped corner shows its whole artwork
    // squeezed, not cropped.
    float us[4] = {sr.x / tw, (sr.x + br.left) / tw, (sr.xMax() - br.right) / tw, sr.xMax() / tw};
    // v: the sprite's bottom row is at rect bottom (y + height) in texture rows.
    float vs[4] = {sr.yMax() / th, (sr.yMax() - br.bottom) / th, (sr.y + br.top) / th, sr.y / th};
    // Negation mirrors the positions about the pivot at 0 while the texture cuts stay as they are,
    // so each border keeps its own texture columns.
    if (flipX_) {
        for (float& x : xs) x = -x;
    }
    if (flipY_) {
        for (float& y : ys) y = -y;
    }
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // A zero border makes two neighbouring cuts equal, and that strip has no area to draw.
            if (xs[i + 1] == xs[i] || ys[j + 1] == ys[j]) continue;
            Vector2 c[4] = {{xs[i], ys[j]}, {xs[i + 1], ys[j]}, {xs[i + 1], ys[j + 1]}, {xs[i], ys[j + 1]}};
            // All slices carry the same key, sequence number included. Rows run upward, so vs[j +
            // 1] is the top edge that EmitQuad takes as v0.
            SortKey k = key;
            EmitQuad(ctx, m, c, us[i], vs[j + 1], us[i + 1], vs[j], color_, tex, k, mat);
        }
}

SortingGroup::SortingGroup() { RenderRegistry::Add(this); }
SortingGroup::SortingGroup(const SortingGroup& other) : Component(other), enabled_(other.enabled_), sorting_(other.sorting_) {
    // The copy is a separate object and has to register itself; copying the fields does not do
    // that.
    RenderRegistry::Add(this);
}
SortingGroup::~SortingGroup() { RenderRegistry::Remove(this); }
std::string SortingGroup::sortingLayerName() const { return SortingLayer::IDToName(sorting_.sortingLayerID); }
void SortingGroup::sortingLayerName(const std::string& name) { sorting_.sortingLayerID = SortingLayer::NameToID(name); }

}  // namespace qb::engine
