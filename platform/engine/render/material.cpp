/*
 * Stores a material's parameters in one map per value type and answers reads from them. A getter
 * looks in its own type's map first and then falls back to a default, which for floats and colours
 * can depend on the current effect. Defaults are worked out on each read and never stored, so
 * changing the effect changes what an unset key returns. The parameter setters bump `version_` and
 * mark the frame as changed, which lets cached pictures notice the edit.
 */
#include "platform/engine/render/material.h"

#include "core/base/log.h"

namespace qb::engine {

namespace {
const char* EffectName(Material::Effect e) {
    switch (e) {
        case Material::Effect::None: return "Default";
        case Material::Effect::Greyscale: return "Greyscale";
        case Material::Effect::Shine: return "Shine";
        case Material::Effect::Outline: return "Outline";
        case Material::Effect::Blur: return "Blur";
        case Material::Effect::Ripple: return "Ripple";
        case Material::Effect::Emboss: return "Emboss";
    }
    return "Default";
}

// Writes `out` and returns true only when the effect has a default for the key. Otherwise `out` is
// left untouched, and GetFloat relies on this to keep its 0.
bool DefaultFloat(Material::Effect e, const std::string& key, float& out) {
    using E = Material::Effect;
    struct D { E e; const char* key; float v; };
    static const D table[] = {
        {E::Greyscale, "_GrayscaleAmount", 1.f}, {E::Shine, "_ShineWidth", 0.15f}, {E::Shine, "_ShineGlow", 1.f},
        {E::Shine, "_ShineLocation", 0.f},       {E::Shine, "_ShineRotate", 0.f},  {E::Outline, "_OutlineWidth", 4.f},
        {E::Blur, "_Size", 3.f},                 {E::Blur, "_Opacity", 0.3f},
        {E::Emboss, "_EmbossDepth", 2.f},
    };
    for (const D& d : table)
        if (d.e == e && key == d.key) return out = d.v, true;
    return false;
}
}  // namespace

// An empty name becomes the effect's own name. The name is fixed here: switching the effect later
// does not rename the material.
Material::Material(Effect effect, std::string name) : effect_(effect), name_(name.empty() ? EffectName(effect) : std::move(name)) {}

// The material keeps the name it was asked for, so "Grayscale" stays spelled that way, and an
// unknown name is still readable from name() although the effect is None.
std::shared_ptr<Material> Material::Create(const std::string& effectName) {
    static const std::pair<const char*, Effect> names[] = {
        {"Default", Effect::None}, {"Greyscale", Effect::Greyscale}, {"Grayscale", Effect::Greyscale},
        {"Shine", Effect::Shine},  {"Outline", Effect::Outline},     {"Blur", Effect::Blur},
        {"Ripple", Effect::Ripple}, {"Emboss", Effect::Emboss},
    };
    for (const auto& [n, e] : names)
        if (effectName == n) return std::make_shared<Material>(e, effectName);
    Log::Warning("Material", "unknown effect \"" + effectName + "\"; using the default");
    return std::make_shared<Material>(Effect::None, effectName);
}

// A key counts when it is stored under any type or has a float default. The colour defaults in
// GetColor do not count, so "_Color" on a Blur material is absent until it is set.
bool Material::HasProperty(const std::string& key) const {
    float f;
    return floats_.count(key) || ints_.count(key) || colors_.count(key) || vectors_.count(key) ||
           textures_.count(key) || arrays_.count(key) || DefaultFloat(effect_, key, f);
}

float Material::GetFloat(const std::string& key) const {
    if (auto it = floats_.find(key); it != floats_.end()) return it->second;
    float f = 0.f;
    DefaultFloat(effect_, key, f);
    return f;
}
// Writing the value already held still bumps the version, so derived pictures are treated as
// stale.
void Material::SetFloat(const std::string& key, float value) { floats_[key] = value, ++version_, FrameChanges::Mark(); }
// Reads the int map alone: a number stored with SetFloat comes back as 0 here.
int Material::GetInt(const std::string& key) const {
    auto it = ints_.find(key);
    return it == ints_.end() ? 0 : it->second;
}
void Material::SetInt(const std::string& key, int value) { ints_[key] = value, ++version_, FrameChanges::Mark(); }
Color Material::GetColor(const std::string& key) const {
    if (auto it = colors_.find(key); it != colors_.end()) return it->second;
    if (effect_ == Effect::Blur && key == "_Color") return Color::black();
    if (effect_ == Effect::Emboss && key == "_EmbossLight") return Color(1.f, 1.f, 1.f, 0.6f);
    if (effect_ == Effect::Emboss && key == "_EmbossShadow") return Color(0.f, 0.f, 0.f, 0.45f);
    return Color::white();
}
void Material::SetColor(const std::string& key, Color value) { colors_[key] = value, ++version_, FrameChanges::Mark(); }
Vector4 Material::GetVector(const std::string& key) const {
    auto it = vectors_.find(key);
    return it == vectors_.end() ? Vector4{} : it->second;
}
void Material::SetVector(const std::string& key, Vector4 value) { vectors_[key] = value, ++version_, FrameChanges::Mark(); }
TexturePtr Material::GetTexture(const std::string& key) const {
    auto it = textures_.find(key);
    return it == textures_.end() ? nullptr : it->second;
}
void Material::SetTexture(const std::string& key, TexturePtr value) { textures_[key] = std::move(value), ++version_, FrameChanges::Mark(); }
void Material::SetFloatArray(const std::string& key, std::vector<float> values) { arrays_[key] = std::move(values), ++version_, FrameChanges::Mark(); }
std::vector<float> Material::GetFloatArray(const std::string& key) const {
    auto it = arrays_.find(key);
    return it == arrays_.end() ? std::vector<float>{} : it->second;
}

}  // namespace qb::engine
