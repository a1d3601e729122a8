#pragma once
// Materials as a few named effects with named parameters. The drawing code reads the
// parameters below; anything else is kept so game code can read back what it wrote.
//
//   Greyscale  "_GrayscaleAmount" (0..1, default 1)
//   Shine      "_ShineLocation" (0..1 across the picture), "_ShineWidth" (0..1, default 0.15),
//              "_ShineRotate" (radians, default 0), "_ShineGlow" (0..1, default 1), "_ShineColor"
//   Outline    "_OutlineColor" (default white, not tinted by the sprite's colour), "_OutlineWidth"
//              (texture pixels, default 4)
//   Blur       "_Size" (pixels of blur, default 3), "_Opacity" (0..1 of the tint, default 0.3),
//              "_Color" (tint, default black); blurs what is behind the picture's rectangle
//   Ripple     "_Drop1" (x times the aspect, y in 0..1 of the picture, time 0..1, unused), "_Params1" (aspect, 1,
//              power, radius), "_Params2" (1, 1/aspect, 1/scale, reflection strength), "_Reflection"
//   Emboss     "_EmbossDepth" (pixels at 960 high, default 2), "_EmbossLight" (default white at
//              0.6), "_EmbossShadow" (default black at 0.45): the picture raised off its surface
#include <map>
#include <memory>
#include <string>

#include "platform/engine/render/color.h"
#include "platform/engine/render/texture.h"

namespace qb::engine {

struct Vector4 {
    float x = 0.f, y = 0.f, z = 0.f, w = 0.f;
    constexpr bool operator==(const Vector4&) const = default;
};

class Material {
public:
    enum class Effect { None, Greyscale, Shine, Outline, Blur, Ripple, Emboss };

    explicit Material(Effect effect = Effect::None, std::string name = {});
    /// A copy with the same effect and parameters (the engine's `new Material(other)`).
    Material(const Material& other) = default;
    Material& operator=(const Material&) = default;

    /// A material by effect name: "Default", "Greyscale" (also "Grayscale"), "Shine", "Outline",
    /// "Blur", "Ripple", "Emboss". Unknown names log a warning and give the default effect.
    static std::shared_ptr<Material> Create(const std::string& effectName);

    Effect effect() const { return effect_; }
    void effect(Effect e) { effect_ = e; ++version_; FrameChanges::Mark(); }
    const std::string& name() const { return name_; }
    void name(std::string n) { name_ = std::move(n); }

    bool HasProperty(const std::string& key) const;
    float GetFloat(const std::string& key) const;  ///< the effect's default, or 0 when unknown
    void SetFloat(const std::string& key, float value);
    int GetInt(const std::string& key) const;
    void SetInt(const std::string& key, int value);
    Color GetColor(const std::string& key) const;  ///< default: the effect's default or white
    void SetColor(const std::string& key, Color value);
    Vector4 GetVector(const std::string& key) const;
    void SetVector(const std::string& key, Vector4 value);
    TexturePtr GetTexture(const std::string& key) const;
    void SetTexture(const std::string& key, TexturePtr value);
    /// Float arrays ("_kernel") are stored and given back; the drawing code does not read them.
    void SetFloatArray(const std::string& key, std::vector<float> values);
    std::vector<float> GetFloatArray(const std::string& key) const;

    /// Bumped on every change (derived-picture caches compare it).
    std::uint32_t version() const { return version_; }

private:
    Effect effect_;
    std::string name_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, int, std::less<>> ints_;
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, Vector4, std::less<>> vectors_;
    std::map<std::string, TexturePtr, std::less<>> textures_;
    std::map<std::string, std::vector<float>, std::less<>> arrays_;
    std::uint32_t version_ = 0;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace qb::engine
