#pragma once
// What the canvas draws: Graphic (colour, raycast target, material), Image (sprite: simple,
// sliced, filled; preserve aspect), RawImage (a texture, e.g. a camera's render texture) and the
// text labels Text / TextMeshProUGUI (rich text with inline sprites and emoji), plus the masks
// that clip a subtree to a rectangle (RectMask2D, Mask).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/render/color.h"
#include "platform/engine/render/draw_list.h"
#include "platform/engine/render/material.h"
#include "platform/engine/render/sprite.h"
#include "platform/engine/render/text.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/frame_changes.h"

namespace qb::engine {

class Canvas;

/// What a graphic gets while its canvas collects the draw list.
struct UIDrawContext {
    DrawList* list = nullptr;
    float affine[6] = {1, 0, 0, 0, 1, 0};  ///< canvas world x, y to target pixels
    SortKey key;                            ///< bucket and level set; sequence advanced per item
    float alpha = 1.f;                      ///< canvas groups' alpha
    bool clipped = false;
    Rect clip;                              ///< target pixels
    /// The drawn graphic's vertex modifier, applied to every local corner; null: none.
    const std::function<void(Vector2&)>* vertexModifier = nullptr;
    Vector2 ToPixels(Vector3 w) const {
        return {affine[0] * w.x + affine[1] * w.y + affine[2], affine[3] * w.x + affine[4] * w.y + affine[5]};
    }
    /// Adds a quad from four local points (bl, br, tr, tl) through matrix m.
    void Quad(const Matrix4x4& m, const Vector2 local[4], float u0, float v0, float u1, float v1, Color c,
              Texture* texture, const Material* material);
};

/// Sizes a layout asks of an element (-1: no opinion).
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual float minWidth() const { return 0.f; }
    virtual float preferredWidth() const { return -1.f; }
    virtual float flexibleWidth() const { return -1.f; }
    virtual float minHeight() const { return 0.f; }
    virtual float preferredHeight() const { return -1.f; }
    virtual float flexibleHeight() const { return -1.f; }
    /// Higher wins when several components of an object answer.
    virtual int layoutPriority() const { return 0; }
};

class Graphic : public Behaviour {
public:
    Color color() const { return color_; }
    void color(Color c) { SetShown(color_, c); }
    /// Takes pointer raycasts (default true).
    bool raycastTarget() const { return raycastTarget_; }
    void raycastTarget(bool v) { SetShown(raycastTarget_, v); }
    /// The material (its effect is applied when drawing); null: plain.
    const MaterialPtr& material() const { return material_; }
    void material(MaterialPtr m) { SetShown(material_, std::move(m)); }
    /// Moves each local corner of what the graphic draws (a swaying edge); null: none.
    using VertexModifier = std::function<void(Vector2& local)>;
    const VertexModifier& vertexModifier() const { return vertexModifier_; }
    void vertexModifier(VertexModifier m) {
        vertexModifier_ = std::move(m);
        FrameChanges::Mark();
    }
    /// A tint multiplied with color when drawing, set by buttons' colour transitions.
    Color canvasTint() const { return tint_; }
    /// Sets the tint now (the transition's duration is not animated).
    void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);

    RectTransform* rectTransform() const;
    /// The nearest canvas above (or on) this object.
    Canvas* canvas() const;
    /// True when the local point is a hit (default: inside the rect).
    virtual bool Raycast(Vector2 localPoint) const;
    /// Adds the graphic's drawing. Default: a flat rectangle in its colour.
    virtual void PopulateDraw(UIDrawContext& ctx);

protected:
    Color DrawColor(const UIDrawContext& ctx) const;
    Color color_ = Color::white();
    Color tint_ = Color::white();
    bool raycastTarget_ = true;
    MaterialPtr material_;
    VertexModifier vertexModifier_;
};

class Image : public Graphic, public ILayoutElement {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    /// Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top; Radial360: 0 bottom, 1 right, 2 top, 3 left.
    enum class Origin { Left = 0, Right = 1, Bottom = 0, Top = 1 };

    const SpritePtr& sprite() const { return sprite_; }
    void sprite(SpritePtr s) { SetShown(sprite_, std::move(s)); }
    /// Shown instead of sprite when set.
    const SpritePtr& overrideSprite() const { return overrideSprite_ ? overrideSprite_ : sprite_; }
    void overrideSprite(SpritePtr s) { SetShown(overrideSprite_, std::move(s)); }
    Type type() const { return type_; }
    void type(Type t) { SetShown(type_, t); }
    FillMethod fillMethod() const { return fillMethod_; }
    void fillMethod(FillMethod m) { SetShown(fillMethod_, m); }
    float fillAmount() const { return fillAmount_; }
    void fillAmount(float v) { SetShown(fillAmount_, Mathf::Clamp01(v)); }
    int fillOrigin() const { return fillOrigin_; }
    void fillOrigin(int o) { SetShown(fillOrigin_, o); }
    bool fillClockwise() const { return fillClockwise_; }
    void fillClockwise(bool v) { SetShown(fillClockwise_, v); }
    bool preserveAspect() const { return preserveAspect_; }
    void preserveAspect(bool v) { SetShown(preserveAspect_, v); }
    /// Sliced borders are divided by this (bigger: thinner borders).
    float pixelsPerUnitMultiplier() const { return ppuMultiplier_; }
    void pixelsPerUnitMultiplier(float v) { SetShown(ppuMultiplier_, v > 0.f ? v : 1.f); }
    /// Sizes the rect to the sprite's pixel size.
    void SetNativeSize();

    void PopulateDraw(UIDrawContext& ctx) override;
    float preferredWidth() const override;
    float preferredHeight() const override;
    std::string TypeName() const override { return "Image"; }

private:
    SpritePtr sprite_, overrideSprite_;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    float fillAmount_ = 1.f;
    int fillOrigin_ = 0;
    bool fillClockwise_ = true;
    bool preserveAspect_ = false;
    float ppuMultiplier_ = 1.f;
};

class RawImage : public Graphic {
public:
    const TexturePtr& texture() const { return texture_; }
    void texture(TexturePtr t) { SetShown(texture_, std::move(t)); }
    /// Normalised part of the texture shown (v up from the bottom).
    Rect uvRect() const { return uvRect_; }
    void uvRect(Rect r) { SetShown(uvRect_, r); }
    void PopulateDraw(UIDrawContext& ctx) override;
    std::string TypeName() const override { return "RawImage"; }

private:
    TexturePtr texture_;
    Rect uvRect_{0.f, 0.f, 1.f, 1.f};
};

/// A character of a label as drawn: corners in local units (bottom-left, bottom-right, top-right,
/// top-left), its part of the label's picture (v down) and its alpha (0..255).
struct CharacterQuad {
    Vector2 corners[4];
    Rect uv;
    int line = 0;
    std::uint8_t alpha = 255;
};

/// A UI label: DejaVu text with emoji, rich-text tags and inline sprites (see render/text.h).
/// Sizes are canvas units; the picture is rasterised at the screen's pixel size.
class Text : public Graphic, public ILayoutElement {
public:
    Text();
    const std::string& text() const { return text_; }
    void text(std::string value) { SetShown(text_, std::move(value)); }
    float fontSize() const { return settings_.fontSize; }
    void fontSize(float v) { SetShown(settings_.fontSize, v > 0.f ? v : 1.f); }
    FontStyle fontStyle() const { return settings_.style; }
    void fontStyle(FontStyle s) { SetShown(settings_.style, s); }
    TextAnchor alignment() const { return settings_.alignment; }
    void alignment(TextAnchor a) { SetShown(settings_.alignment, a); }
    bool supportRichText() const { return settings_.richText; }
    void supportRichText(bool v) { SetShown(settings_.richText, v); }
    /// Wrap at the rect's width (default true).
    bool wordWrap() const { return settings_.wrap; }
    void wordWrap(bool v) { SetShown(settings_.wrap, v); }
    float lineSpacing() const { return settings_.lineSpacing; }
    void lineSpacing(float v) { SetShown(settings_.lineSpacing, v); }
    /// Best fit: the largest size in min..max that fits the rect.
    bool autoSize() const { return settings_.autoSize; }
    void autoSize(bool v) { SetShown(settings_.autoSize, v); }
    float fontSizeMin() const { return settings_.fontSizeMin; }
    void fontSizeMin(float v) { SetShown(settings_.fontSizeMin, v); }
    float fontSizeMax() const { return settings_.fontSizeMax; }
    void fontSizeMax(float v) { SetShown(settings_.fontSizeMax, v); }
    /// The text without tags.
    std::string GetParsedText() const { return StripRichText(text_); }
    /// The layout of the last drawing (pixels of the screen), for effects that read characters.
    const TextLayout& lastLayout() const { return layout_; }

    /// Sees every character's quad before it is drawn and may move its corners and change its
    /// alpha; while one is set the label draws one quad per character (per-character effects).
    using CharacterModifier = std::function<void(std::vector<CharacterQuad>&)>;
    void characterModifier(CharacterModifier modifier);
    bool hasCharacterModifier() const { return static_cast<bool>(modifier_); }
    /// The characters the label draws: glyphs and pictures, no spaces or line breaks.
    int characterCount() const;
    /// What the modifier makes changed: the label draws again.
    void SetVerticesDirty() { FrameChanges::Mark(); }

    void PopulateDraw(UIDrawContext& ctx) override;
    float preferredWidth() const override;
    float preferredHeight() const override;
    std::string TypeName() const override { return "Text"; }

private:
    void DrawCharacters(UIDrawContext& ctx, const Matrix4x4& m, Rect r, float scale, float alpha);
    std::string text_;
    TextSettings settings_;
    // Cached picture.
    std::string cacheKey_;
    TexturePtr picture_;
    Vector2 origin_;
    TextLayout layout_;
    CharacterModifier modifier_;
    std::vector<TextCharacter> characters_;  ///< of layout_, while a modifier is set
    bool charactersValid_ = false;
    mutable std::string countedText_;
    mutable int countedCharacters_ = 0;
};

/// The rich label of the game's screens; the same drawing as Text, told apart by type.
class TextMeshProUGUI : public Text {
public:
    std::string TypeName() const override { return "TextMeshProUGUI"; }
};

/// Clips its subtree to its rectangle.
class RectMask2D : public Behaviour {
public:
    std::string TypeName() const override { return "RectMask2D"; }
};

/// Clips its subtree to its rectangle (drawn as a rectangle clip); its own graphic shows when
/// showMaskGraphic is set.
class Mask : public Behaviour {
public:
    bool showMaskGraphic() const { return show_; }
    void showMaskGraphic(bool v) { SetShown(show_, v); }
    std::string TypeName() const override { return "Mask"; }

private:
    bool show_ = true;
};

}  // namespace qb::engine
