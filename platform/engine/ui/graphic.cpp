/*
 * Turns UI graphics into quads on the canvas draw list. A PopulateDraw call works out the
 * graphic's final colour, stops early when nothing would be visible, and builds corners in local
 * units with y up. Nearly everything then goes through UIDrawContext::Quad, which maps the corners
 * to target pixels and adds one draw command. Image and RawImage fall back to the flat rectangle
 * of Graphic when they have no texture. Text rasterises its string into a picture, keeps it until
 * something that affects the pixels changes, and draws it as one quad or as one quad per
 * character.
 */
#include "platform/engine/ui/graphic.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/engine/game_object.h"
#include "platform/engine/ui/canvas.h"

namespace qb::engine {

// Callers pass v0 for the top edge and v1 for the bottom edge, although the corners start at the
// bottom left. The uu and vv tables follow the reordered corners, so all three tables must change
// together.
void UIDrawContext::Quad(const Matrix4x4& m, const Vector2 local[4], float u0, float v0, float u1, float v1, Color c,
                         Texture* texture, const Material* material) {
    static const int order[4] = {3, 2, 1, 0};  // bl, br, tr, tl -> tl, tr, br, bl
    const float uu[4] = {u0, u1, u1, u0}, vv[4] = {v0, v0, v1, v1};
    RenderVertex q[4];
    for (int i = 0; i < 4; ++i) {
        Vector2 at = local[order[i]];
        // The modifier works on a copy in local units, before the matrix, so a shift it makes
        // turns and scales with the graphic and the caller's corners stay untouched.
        if (vertexModifier && *vertexModifier) (*vertexModifier)(at);
        Vector2 px = ToPixels(m.MultiplyPoint(Vector3(at.x, at.y, 0.f)));
        q[i].x = px.x, q[i].y = px.y, q[i].u = uu[i], q[i].v = vv[i], q[i].color = c;
    }
    // Each quad takes a fresh sequence number on its own copy of the key, so quads of one graphic
    // keep the order in which they were added and ctx.key stays as the canvas set it.
    SortKey k = key;
    k.sequence = list->NextSequence();
    DrawCommand& cmd = list->AddQuad(texture, q, k, material);
    cmd.clipped = clipped;
    cmd.clip = clip;
}

// ---------------------------------------------------------------------------------------------

RectTransform* Graphic::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

Canvas* Graphic::canvas() const { return gameObject() ? gameObject()->GetComponentInParent<Canvas>(true) : nullptr; }

void Graphic::CrossFadeColor(Color target, float, bool, bool useAlpha) {
    // Without useAlpha, the alpha left by an earlier fade stays in force.
    tint_ = Color(target.r, target.g, target.b, useAlpha ? target.a : tint_.a);
}

void Graphic::CrossFadeAlpha(float alpha, float, bool) { tint_.a = alpha; }

// The point is in the local units of the rect, and all four edges count as hits. A graphic without
// a RectTransform is never hit.
bool Graphic::Raycast(Vector2 p) const {
    RectTransform* rt = rectTransform();
    if (!rt) return false;
    Rect r = rt->rect();
    return p.x >= r.x && p.x <= r.xMax() && p.y >= r.y && p.y <= r.yMax();
}

Color Graphic::DrawColor(const UIDrawContext& ctx) const {
    Color c = color_ * tint_;
    c.a *= ctx.alpha;
    return c;
}

void Graphic::PopulateDraw(UIDrawContext& ctx) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Color c = DrawColor(ctx);
    if (c.a <= 0.f) return;
    Rect r = rt->rect();
    Vector2 q[4] = {{r.x, r.y}, {r.xMax(), r.y}, {r.xMax(), r.yMax()}, {r.x, r.yMax()}};
    ctx.Quad(rt->localToWorldMatrix(), q, 0, 0, 1, 1, c, nullptr, material_.get());
}

// ---------------------------------------------------------------------------------------------

namespace {
constexpr float kReferencePixelsPerUnit = 100.f;

void SpriteUv(const Sprite& s, float& u0, float& vTop, float& u1, float& vBottom) { s.uv(u0, vTop, u1, vBottom); }
}  // namespace

void Image::SetNativeSize() {
    const SpritePtr& s = overrideSprite();
    RectTransform* rt = rectTransform();
    if (!s || !rt) return;
    float k = kReferencePixelsPerUnit / s->pixelsPerUnit();
    // Bringing the anchors together makes sizeDelta the size itself; with anchors apart it would
    // be added to the stretch between them.
    rt->anchorMax(rt->anchorMin());
    // A sprite 200 pixels wide at 200 pixels per unit gets k = 0.5 and so a width of 100.
    rt->sizeDelta({s->rect().width * k, s->rect().height * k});
}

float Image::preferredWidth() const {
    const SpritePtr& s = overrideSprite();
    // With no sprite the answer is 0, not the -1 by which ILayoutElement says it has no opinion.
    if (!s) return 0.f;
    return type_ == Type::Sliced ? (s->border().left + s->border().right) / ppuMultiplier_
                                 : s->rect().width * kReferencePixelsPerUnit / s->pixelsPerUnit();
}

float Image::preferredHeight() const {
    const SpritePtr& s = overrideSprite();
    if (!s) return 0.f;
    return type_ == Type::Sliced ? (s->border().bottom + s->border().top) / ppuMultiplier_
                                 : s->rect().height * kReferencePixelsPerUnit / s->pixelsPerUnit();
}

void Image::PopulateDraw(UIDrawContext& ctx) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Color c = DrawColor(ctx);
    if (c.a <= 0.f) return;
    const SpritePtr& s = overrideSprite();
    if (!s || !s->texture()) {
        Graphic::PopulateDraw(ctx);
        return;
    }
    const Matrix4x4& m = rt->localToWorldMatrix();
    Rect r = rt->rect();
    Texture* tex = s->texture().get();
    const Material* mat = material_.get();
    float u0, vt, u1, vb;
    SpriteUv(*s, u0, vt, u1, vb);

    if (type_ == Type::Sliced || type_ == Type::Tiled) {
        const SpriteBorder& b = s->border();
        // A sprite without borders has nothing to slice and falls through to the single quad at
        // the end.
        if (!b.empty()) {
            // k is the number of sprite pixels per local unit. A 20 pixel border at 200 pixels per
            // unit and a multiplier of 1 gets k = 2 and is drawn 10 units thick.
            float k = s->pixelsPerUnit() / kReferencePixelsPerUnit * ppuMultiplier_;
            float l = b.left / k, rr = b.right / k, bt = b.bottom / k, tp = b.top / k;
            // Borders that do not fit shrink in proportion.
            if (l + rr > r.width && l + rr > 0) {
                // Borders of 30 and 30 in a width of 40 get f = 2/3 and become 20 each, which
                // leaves the middle column no width.
                float f = r.width / (l + rr);
                l *= f, rr *= f;
            }
            if (bt + tp > r.height && bt + tp > 0) {
                float f = r.height / (bt + tp);
                bt *= f, tp *= f;
            }
            float xs[4] = {r.x, r.x + l, r.xMax() - rr, r.xMax()};
            float ys[4] = {r.y, r.y + bt, r.yMax() - tp, r.yMax()};
            const Rect& sr = s->rect();
            float tw = float(tex->width()), th = float(tex->height());
            // Texture coordinates use the unshrunk borders in pixels, so a squeezed corner still
            // shows its whole piece of the sprite.
            float us[4] = {sr.x / tw, (sr.x + b.left) / tw, (sr.xMax() - b.right) / tw, sr.xMax() / tw};
            float vs[4] = {sr.yMax() / th, (sr.yMax() - b.bottom) / th, (sr.y + b.top) / th, sr.y / th};
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 3; ++i) {
                    // Columns or rows without size are skipped, so they add no empty draw
                    // commands.
                    if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
                    Vector2 q[4] = {{xs[i], ys[j]}, {xs[i + 1], ys[j]}, {xs[i + 1], ys[j + 1]}, {xs[i], ys[j + 1]}};
                    // ys runs upwards while vs starts at the sprite's bottom row, so the top edge
                    // of cell j is vs[j + 1] and goes in as v0.
                    ctx.Quad(m, q, us[i], vs[j + 1], us[i + 1], vs[j], c, tex, mat);
                }
            return;
        }
    }

    if (preserveAspect_ && s->rect().height > 0 && r.height > 0) {
        float sa = s->rect().width / s->rect().height, ra = r.width / r.height;
        Vector2 pv = rt->pivot();
        // A 2:1 sprite in a 100 x 100 rect gets h = 50. The 50 units left over are shared out by
        // the pivot, so a pivot of 0.5 moves the picture up by 25.
        if (sa > ra) {
            float h = r.width / sa;
            r.y += (r.height - h) * pv.y;
            r.height = h;
        } else {
            float w = r.height * sa;
            r.x += (r.width - w) * pv.x;
            r.width = w;
        }
    }

    // A full image skips this block, whatever the method, and is drawn as one quad.
    if (type_ == Type::Filled && fillAmount_ < 1.f) {
        if (fillAmount_ <= 0.f) return;
        if (fillMethod_ == FillMethod::Horizontal) {
            // Rect and texture range are cut by the same share, so the picture is uncovered rather
            // than squeezed. With width 200, amount 0.25 and origin 1, the last 50 units show u
            // from 0.75 to 1 of a full-range sprite.
            float w = r.width * fillAmount_, du = (u1 - u0) * fillAmount_;
            // r.x has to move before r.width changes, because xMax depends on both.
            if (fillOrigin_ == 1) r.x = r.xMax() - w, u0 = u1 - du;
            else u1 = u0 + du;
            r.width = w;
        } else if (fillMethod_ == FillMethod::Vertical) {
            float h = r.height * fillAmount_, dv = (vb - vt) * fillAmount_;
            if (fillOrigin_ == 1) {
                r.y = r.yMax() - h;
                vb = vt + dv;
            } else {
                vt = vb - dv;
            }
            r.height = h;
        } else {
            // Radial: a fan of thin quads from the centre, each corner on the rect's edge.
            const float startAngle[4] = {-90.f, 0.f, 90.f, 180.f};  // bottom, right, top, left
            float a0 = startAngle[std::clamp(fillOrigin_, 0, 3)] * Mathf::Deg2Rad;
            // Local y points up, so a negative sweep runs clockwise: a quarter from the bottom, at
            // -90 degrees, ends at -180, on the left.
            float sweep = 2.f * Mathf::PI * fillAmount_ * (fillClockwise_ ? -1.f : 1.f);
            // The fan gets finer with the amount: 0.5 gives 32 steps, and very small fills still
            // get 2.
            const int steps = std::max(2, int(64 * fillAmount_));
            Vector2 ctr = r.center();
            // Finds where a ray from the centre leaves the rect by taking the nearer of the
            // vertical and horizontal sides. In a 100 x 50 rect at 45 degrees, tx is about 70.7
            // and ty about 35.4, so the point lies 25 right and 25 up. The huge value stands in
            // for a side the ray runs parallel to.
            auto edge = [&](float a) {
                float dx = std::cos(a), dy = std::sin(a);
                float tx = std::fabs(dx) > 1e-6f ? (r.width / 2) / std::fabs(dx) : 1e9f;
                float ty = std::fabs(dy) > 1e-6f ? (r.height / 2) / std::fabs(dy) : 1e9f;
                float t = std::min(tx, ty);
                return Vector2(ctr.x + dx * t, ctr.y + dy * t);
            };
            auto uvAt = [&](Vector2 p, float& u, float& v) {
                u = u0 + (u1 - u0) * (r.width > 0 ? (p.x - r.x) / r.width : 0.f);
                v = vb + (vt - vb) * (r.height > 0 ? (p.y - r.y) / r.height : 0.f);
            };
            for (int i = 0; i < steps; ++i) {
                Vector2 p0 = edge(a0 + sweep * float(i) / steps), p1 = edge(a0 + sweep * float(i + 1) / steps);
                RenderVertex tri[4];
                // AddQuad takes four corners, so the centre appears twice and the quad collapses
                // to a triangle.
                Vector2 pts[4] = {ctr, p0, p1, ctr};
                for (int k = 0; k < 4; ++k) {
                    Vector2 px = ctx.ToPixels(m.MultiplyPoint(Vector3(pts[k].x, pts[k].y, 0.f)));
                    tri[k].x = px.x, tri[k].y = px.y, tri[k].color = c;
                    uvAt(pts[k], tri[k].u, tri[k].v);
                }
                SortKey k = ctx.key;
                k.sequence = ctx.list->NextSequence();
                DrawCommand& cmd = ctx.list->AddQuad(tex, tri, k, mat);
                cmd.clipped = ctx.clipped, cmd.clip = ctx.clip;
            }
            return;
        }
    }
    Vector2 q[4] = {{r.x, r.y}, {r.xMax(), r.y}, {r.xMax(), r.yMax()}, {r.x, r.yMax()}};
    ctx.Quad(m, q, u0, vt, u1, vb, c, tex, mat);
}

void RawImage::PopulateDraw(UIDrawContext& ctx) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Color c = DrawColor(ctx);
    if (c.a <= 0.f) return;
    if (!texture_) {
        Graphic::PopulateDraw(ctx);
        return;
    }
    Rect r = rt->rect();
    Vector2 q[4] = {{r.x, r.y}, {r.xMax(), r.y}, {r.xMax(), r.yMax()}, {r.x, r.yMax()}};
    // uvRect counts v up from the bottom; texture rows count down.
    float u0 = uvRect_.x, u1 = uvRect_.xMax(), vTop = 1.f - uvRect_.yMax(), vBottom = 1.f - uvRect_.y;
    // A uvRect with y 0 and height 0.5 gives vTop 0.5 and vBottom 1, the lower half of the
    // texture.
    ctx.Quad(rt->localToWorldMatrix(), q, u0, vTop, u1, vBottom, c, texture_.get(), material_.get());
}

// ---------------------------------------------------------------------------------------------

Text::Text() { settings_.fontSize = 36.f; }

float Text::preferredWidth() const {
    TextSettings s = settings_;
    // Best fit is switched off in the copy, so the text is measured at fontSize and not at a size
    // fitted to some box.
    s.autoSize = false;
    return MeasureText(text_, s).x;
}

float Text::preferredHeight() const {
    TextSettings s = settings_;
    s.autoSize = false;
    RectTransform* rt = rectTransform();
    float w = rt && settings_.wrap ? rt->rect().width : 0.f;
    return MeasureText(text_, s, w).y;
}

void Text::PopulateDraw(UIDrawContext& ctx) {
    RectTransform* rt = rectTransform();
    if (!rt || text_.empty()) return;
    Color c = DrawColor(ctx);
    if (c.a <= 0.f) return;
    const Matrix4x4& m = rt->localToWorldMatrix();
    Rect r = rt->rect();
    // Pixels per local unit, from how the rect's edges land on the target.
    Vector2 p0 = ctx.ToPixels(m.MultiplyPoint(Vector3(r.x, r.y, 0.f)));
    Vector2 p1 = ctx.ToPixels(m.MultiplyPoint(Vector3(r.x + 1.f, r.y, 0.f)));
    float scale = (p1 - p0).magnitude();
    // Written as a negation so that a NaN scale is turned away along with a vanishing one; the
    // scale is a divisor below.
    if (!(scale > 1e-4f)) return;
    Vector2 box{std::round(r.width * scale), std::round(r.height * scale)};
    TextSettings s = settings_;
    // The rgb is baked into the picture but the alpha is not, so a fade changes only the quad and
    // reuses the picture.
    s.color = Color(c.r, c.g, c.b, 1.f);
    std::ostringstream key;
    // The key has to hold every value that can change the picture. A new setting that affects
    // layout or drawing must be added here, or the label keeps showing its old picture.
    key << text_ << '\x1f' << s.fontSize << ',' << int(s.style) << ',' << int(s.alignment) << ',' << s.wrap << ','
        << s.richText << ',' << s.lineSpacing << ',' << s.autoSize << ',' << s.fontSizeMin << ',' << s.fontSizeMax
        << ',' << s.color.ToHex() << ',' << box.x << 'x' << box.y << '@' << scale;
    if (key.str() != cacheKey_) {
        // The key is stored before rendering, so a text that yields no picture is not laid out
        // again on each draw.
        cacheKey_ = key.str();
        layout_ = LayoutText(text_, s, box, scale);
        picture_ = RenderTextLayout(layout_, origin_);
        charactersValid_ = false;
    }
    if (!picture_) return;
    // The picture's pixels back to local units, from the box's top-left corner.
    float left = r.x + origin_.x / scale, top = r.yMax() - origin_.y / scale;
    float w = float(picture_->width()) / scale, h = float(picture_->height()) / scale;
    if (modifier_) {
        DrawCharacters(ctx, m, r, scale, c.a);
        return;
    }
    Vector2 q[4] = {{left, top - h}, {left + w, top - h}, {left + w, top}, {left, top}};
    // The quad is white because the picture already carries the colour; passing c would multiply
    // the rgb in twice.
    ctx.Quad(m, q, 0.f, 0.f, 1.f, 1.f, Color(1.f, 1.f, 1.f, c.a), picture_.get(), material_.get());
}

void Text::characterModifier(CharacterModifier modifier) {
    modifier_ = std::move(modifier);
    characters_.clear();
    charactersValid_ = false;
    FrameChanges::Mark();
}

int Text::characterCount() const {
    if (countedText_ != text_) {
        countedText_ = text_;
        countedCharacters_ = CountTextCharacters(text_, settings_);
    }
    return countedCharacters_;
}

// Needs a set modifier_ and a non-null picture_, both of which PopulateDraw has checked.
void Text::DrawCharacters(UIDrawContext& ctx, const Matrix4x4& m, Rect r, float scale, float alpha) {
    if (!charactersValid_) {
        characters_ = LayoutCharacters(layout_);
        charactersValid_ = true;
    }
    const float pw = float(picture_->width()), ph = float(picture_->height());
    // The quads are rebuilt from the layout on each draw, so a modifier starts from the resting
    // positions and its changes do not add up over frames.
    std::vector<CharacterQuad> quads;
    quads.reserve(characters_.size());
    for (const TextCharacter& ch : characters_) {
        CharacterQuad q;
        const float x0 = r.x + ch.rect.x / scale, x1 = r.x + ch.rect.xMax() / scale;
        const float y1 = r.yMax() - ch.rect.y / scale, y0 = r.yMax() - ch.rect.yMax() / scale;
        q.corners[0] = {x0, y0}, q.corners[1] = {x1, y0}, q.corners[2] = {x1, y1}, q.corners[3] = {x0, y1};
        // Character rects count from the box's corner, the picture from origin_. With origin_.x 4,
        // a picture 160 wide and a character at x 20 with width 16, u starts at 0.1 and spans 0.1.
        q.uv = Rect((ch.rect.x - origin_.x) / pw, (ch.rect.y - origin_.y) / ph, ch.rect.width / pw, ch.rect.height / ph);
        q.line = ch.line;
        quads.push_back(q);
    }
    modifier_(quads);
    for (const CharacterQuad& q : quads) {
        if (q.alpha == 0) continue;
        // The two alphas multiply: a label alpha of 0.5 and a character alpha of 128 give about
        // 0.25.
        ctx.Quad(m, q.corners, q.uv.x, q.uv.y, q.uv.xMax(), q.uv.yMax(), Color(1.f, 1.f, 1.f, alpha * float(q.alpha) / 255.f),
                 picture_.get(), material_.get());
    }
}

}  // namespace qb::engine
