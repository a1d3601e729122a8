#pragma once
// World-space drawing components: the Renderer base (sorting layer and order, material, enabled),
// SpriteRenderer (a sprite or a drawn shape, colour, flips, simple or sliced) and SortingGroup
// (its subtree sorts as one unit at the group's layer and order).
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/render/bounds.h"
#include "platform/engine/render/color.h"
#include "platform/engine/render/material.h"
#include "platform/engine/render/render_registry.h"
#include "platform/engine/render/sprite.h"
#include "platform/engine/frame_changes.h"

namespace qb::engine {

/// Sorting fields shared by renderers and sorting groups.
struct SortingFields {
    int sortingLayerID = 0;
    int sortingOrder = 0;
};

class Renderer : public Component, public IWorldDrawable {
public:
    Renderer();
    Renderer(const Renderer& other);
    ~Renderer() override;

    bool enabled() const { return enabled_; }
    void enabled(bool value) { SetShown(enabled_, value); }
    int sortingLayerID() const { return sorting_.sortingLayerID; }
    void sortingLayerID(int id) { SetShown(sorting_.sortingLayerID, id); }
    std::string sortingLayerName() const;
    void sortingLayerName(const std::string& name);
    int sortingOrder() const { return sorting_.sortingOrder; }
    void sortingOrder(int order) { SetShown(sorting_.sortingOrder, order); }
    /// The renderer's own material (made on first use from the shared one).
    const MaterialPtr& material();
    void material(MaterialPtr m) { SetShown(material_, std::move(m)); }
    const MaterialPtr& sharedMaterial() const { return material_; }
    void sharedMaterial(MaterialPtr m) { SetShown(material_, std::move(m)); }
    /// World-space bounds of what it draws.
    virtual Bounds bounds() const = 0;
    /// Seen by some camera in the last drawing.
    bool isVisible() const { return visible_; }

    // IWorldDrawable
    GameObject* drawableObject() const override { return gameObject(); }
    bool drawableEnabled() const override { return enabled_; }

    /// The sort key of this renderer for a camera (groups included).
    SortKey MakeSortKey(const DrawContext& ctx) const;

protected:
    bool enabled_ = true;
    bool visible_ = false;
    SortingFields sorting_;
    MaterialPtr material_;
};

enum class SpriteDrawMode { Simple, Sliced, Tiled };

class SpriteRenderer : public Renderer {
public:
    SpriteRenderer() = default;
    SpriteRenderer(const SpriteRenderer&) = default;

    const SpritePtr& sprite() const { return sprite_; }
    void sprite(SpritePtr s) { SetShown(sprite_, std::move(s)); }
    Color color() const { return color_; }
    void color(Color c) { SetShown(color_, c); }
    bool flipX() const { return flipX_; }
    void flipX(bool v) { SetShown(flipX_, v); }
    bool flipY() const { return flipY_; }
    void flipY(bool v) { SetShown(flipY_, v); }
    SpriteDrawMode drawMode() const { return drawMode_; }
    void drawMode(SpriteDrawMode m) { SetShown(drawMode_, m); }
    /// Drawn size in local units for sliced and tiled modes (default the sprite's size).
    Vector2 size() const;
    void size(Vector2 s) {
        if (!hasSize_ || !(size_ == s)) FrameChanges::Mark();
        size_ = s, hasSize_ = true;
    }

    Bounds bounds() const override;
    void CollectDraw(DrawContext& ctx) override;
    std::string TypeName() const override { return "SpriteRenderer"; }

private:
    SpritePtr sprite_;
    Color color_ = Color::white();
    bool flipX_ = false, flipY_ = false;
    SpriteDrawMode drawMode_ = SpriteDrawMode::Simple;
    Vector2 size_;
    bool hasSize_ = false;
};

class SortingGroup : public Component {
public:
    SortingGroup();
    SortingGroup(const SortingGroup& other);
    ~SortingGroup() override;

    bool enabled() const { return enabled_; }
    void enabled(bool value) { SetShown(enabled_, value); }
    int sortingLayerID() const { return sorting_.sortingLayerID; }
    void sortingLayerID(int id) { SetShown(sorting_.sortingLayerID, id); }
    std::string sortingLayerName() const;
    void sortingLayerName(const std::string& name);
    int sortingOrder() const { return sorting_.sortingOrder; }
    void sortingOrder(int order) { SetShown(sorting_.sortingOrder, order); }
    std::string TypeName() const override { return "SortingGroup"; }

private:
    bool enabled_ = true;
    SortingFields sorting_;
};

/// Emits sprite-like quads for 4 local corners (bottom-left, bottom-right, top-right, top-left
/// in local units) through the object's matrix; shared by sprites, particles and world text.
void EmitQuad(DrawContext& ctx, const Matrix4x4& localToWorld, const Vector2 localCorners[4], float u0, float v0,
              float u1, float v1, Color color, Texture* texture, const SortKey& key, const Material* material,
              BlendMode blend = BlendMode::Alpha);

}  // namespace qb::engine
