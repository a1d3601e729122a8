/*
 * Builds sprites and derives their pivot-relative bounds and texture coordinates from the stored
 * pixel rectangle.
 */
#include "platform/engine/render/sprite.h"

#include "core/base/log.h"

namespace qb::engine {

std::shared_ptr<Sprite> Sprite::Create(TexturePtr texture, Rect rect, Vector2 pivot, float pixelsPerUnit,
                                       SpriteBorder border, std::string name) {
    auto s = std::make_shared<Sprite>();
    // The negated test also catches NaN, which must not get through because size() divides by this
    // value.
    if (!(pixelsPerUnit > 0.f)) {
        Log::Warning("Sprite", "pixels per unit must be positive; using 100 for " + name);
        pixelsPerUnit = 100.f;
    }
    s->texture_ = std::move(texture);
    s->rect_ = rect;
    s->pivot_ = pivot;
    s->pixelsPerUnit_ = pixelsPerUnit;
    s->border_ = border;
    // The texture has already been moved into s, so the fallback name has to be read through
    // s->texture_.
    s->name_ = name.empty() && s->texture_ ? s->texture_->name() : std::move(name);
    return s;
}

std::shared_ptr<Sprite> Sprite::Create(TexturePtr texture, float pixelsPerUnit, std::string name) {
    Rect r;
    if (texture) r = Rect(0.f, 0.f, float(texture->width()), float(texture->height()));
    return Create(std::move(texture), r, {0.5f, 0.5f}, pixelsPerUnit, {}, std::move(name));
}

Rect Sprite::localBounds() const {
    Vector2 s = size();
    // A 200 by 100 pixel rect at 100 pixels per unit with a centred pivot gives (-1, -0.5, 2, 1).
    return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

void Sprite::uv(float& u0, float& v0, float& u1, float& v1) const {
    // Without a texture the divisor is 1, so the results are plain pixel positions.
    float tw = texture_ ? float(texture_->width()) : 1.f, th = texture_ ? float(texture_->height()) : 1.f;
    u0 = rect_.x / tw;
    v0 = rect_.y / th;
    u1 = (rect_.x + rect_.width) / tw;
    v1 = (rect_.y + rect_.height) / th;
}

}  // namespace qb::engine
