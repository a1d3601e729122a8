#pragma once
// Decorations that make badges and tags feel alive: a badge that pops in and then pulses, an
// image whose top edge sways while its bottom stays, a chest icon standing on its shadow, and a
// picture raised by an emboss material.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "economy/goods/goods_ids.h"

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/render/color.h"
#include "platform/engine/render/material.h"
#include "platform/engine/render/sprite.h"

namespace qb {

/// On a badge: when shown it waits a moment, pops from a third of its size to its own while it
/// fades in, then pulses toward a scale of 1.2 and back once a second for as long as it shows.
class BadgeEffect : public engine::Behaviour {
public:
    static constexpr float kWait = 0.25f;
    static constexpr float kPop = 0.15f;
    static constexpr float kFade = 0.1f;
    static constexpr float kPulse = 1.f;
    static constexpr float kPulseScale = 1.2f;

    void OnEnable() override;
    void OnDisable() override;
    std::string TypeName() const override { return "BadgeEffect"; }
    engine::Vector3 recordedScale() const { return _localScale; }

private:
    engine::Vector3 _localScale{1.f, 1.f, 1.f};
};

/// On a UI image: the top edge rocks sideways by up to _maxAngle degrees once per _duration
/// seconds, each image from its own random start.
class SwayingImage : public engine::Behaviour {
public:
    float _maxAngle = 6.f;   ///< degrees
    float _duration = 2.f;   ///< seconds per sway

    void Start() override;
    void Update() override;
    std::string TypeName() const override { return "SwayingImage"; }
    float rockFactor() const { return _rockFactor; }
    /// How far the top edge stands out of line now, local units.
    float TopShift() const;

private:
    float _rockFactor = 0.f;
    float _timeShift = 0.f;
    float _maxAngleRads = 0.f;
    // A sway is ambient: left alone it stops upright and waits, its clock held back by _held.
    float _held = 0.f;
    float _lastTime = 0.f;
    float _lastPhase = 0.f;
    bool _swayed = false;
    bool _resting = false;
};

namespace engine {
class Image;
class SpriteRenderer;
}

/// Tells an atlas-aware material where its sprite lies in the texture ("_MinXUV", "_MaxXUV",
/// "_MinYUV", "_MaxYUV"); on a world sprite (which must have a sprite) or else on a UI image,
/// and with neither it removes itself.
class AtlasSetUvs : public engine::Behaviour {
public:
    void Awake() override;
    void OnEnable() override { Set(); }
    void OnDisable() override;
    /// Writes the sprite's rectangle now (the image's sprite may have changed).
    void Set();
    std::string TypeName() const override { return "AtlasSetUvs"; }

private:
    engine::Material* Target() const;
    engine::SpritePtr Sprite() const;
    engine::SpriteRenderer* _renderer = nullptr;
    engine::Image* _image = nullptr;
};

/// On a UI image: draws it with the emboss material while enabled and gives the previous
/// material back when disabled.
class EmbossEffect : public engine::Behaviour {
public:
    engine::MaterialPtr _embossMaterial;
    engine::MaterialPtr _bakMaterial;

    /// An embossed copy of `source`'s object beside it (same parent, same place on screen): the
    /// raised silhouette of a picture. The emboss material comes from the source's own (disabled)
    /// effect. With a condition the copy removes itself once it holds, checked once a frame;
    /// without one it stays. Null (logged) without a source.
    static EmbossEffect* MakeImposter(engine::Image* source, std::function<bool()> condition = nullptr);

    void OnEnable() override;
    void OnDisable() override;
    void RemapReferences(const engine::CloneMap& map) override;
    void sprite(engine::SpritePtr value);
    engine::Image* image();
    std::string TypeName() const override { return "EmbossEffect"; }

private:
    engine::Image* _image = nullptr;
};


/// A chest icon on its shadow: the object shows only for a real chest, drawn in that chest's
/// look; it can be grayed out, and hidden with its shadow fading away.
class ChestWithShadow : public engine::Behaviour {
public:
    static constexpr float kShadowFade = 0.1f;

    engine::Handle<engine::Image> _chest;
    engine::Handle<engine::Image> _chestShadow;
    /// Each chest's tint; a type not listed keeps the chest as it is.
    std::map<PresentType, engine::Color> _looks;
    engine::Color _grayColor{0.55f, 0.55f, 0.55f, 1.f};

    /// None hides the whole object without touching the chest; any other type shows it in its look.
    void SetChest(PresentType type);
    void SetGray();
    /// The chest goes at once, its shadow fades out.
    void Hide();
    engine::Image* chest() const { return _chest.get(); }
    PresentType type() const { return _type; }
    void OnDestroy() override;
    std::string TypeName() const override { return "ChestWithShadow"; }

private:
    PresentType _type = PresentType::None;
};

}  // namespace qb
