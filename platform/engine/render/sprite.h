#pragma once
// A sprite: a rectangle of a texture with a pivot, a pixels-per-unit scale and slice borders.
#include <memory>
#include <string>

#include "platform/engine/math.h"
#include "platform/engine/render/texture.h"

namespace qb::engine {

/// Slice borders in texture pixels (left, bottom, right, top), like the engine's Vector4 border.
struct SpriteBorder {
    float left = 0.f, bottom = 0.f, right = 0.f, top = 0.f;
    constexpr bool empty() const { return left <= 0.f && bottom <= 0.f && right <= 0.f && top <= 0.f; }
    constexpr bool operator==(const SpriteBorder&) const = default;
};

class Sprite {
public:
    /// rect: pixels of the texture, x/y the top-left corner (rows counted down, as in the surface).
    /// pivot: normalised, (0, 0) bottom-left, (0.5, 0.5) the centre.
    static std::shared_ptr<Sprite> Create(TexturePtr texture, Rect rect, Vector2 pivot = {0.5f, 0.5f},
                                          float pixelsPerUnit = 100.f, SpriteBorder border = {},
                                          std::string name = {});
    /// The whole texture.
    static std::shared_ptr<Sprite> Create(TexturePtr texture, float pixelsPerUnit = 100.f, std::string name = {});

    const std::string& name() const { return name_; }
    void name(std::string n) { name_ = std::move(n); }
    const TexturePtr& texture() const { return texture_; }
    const Rect& rect() const { return rect_; }
    /// Normalised pivot.
    Vector2 pivot() const { return pivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    const SpriteBorder& border() const { return border_; }
    /// Size in world units (rect size / pixels per unit).
    Vector2 size() const { return {rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_}; }
    /// World-space bounds relative to the pivot: min corner and size.
    Rect localBounds() const;
    /// Texture coordinates (0..1, v down) of the rect: u0, v0, u1, v1.
    void uv(float& u0, float& v0, float& u1, float& v1) const;

private:
    TexturePtr texture_;
    Rect rect_;
    Vector2 pivot_;
    float pixelsPerUnit_ = 100.f;
    SpriteBorder border_;
    std::string name_;
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace qb::engine
