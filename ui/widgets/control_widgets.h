#pragma once
// Small input and control components the screens put on their objects: an image that draws
// everywhere but inside a mask, a button that forwards its clicks to another, a sprite button of
// the world (the board's buttons), visibility that follows the core scene, a 2D look-at, a
// particle start deferred to the first physics step, an animation-end relay, and a localised
// text that shows a goods amount with its icon.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/animation.h"
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/render/material.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/ui_event.h"
#include "platform/l10n/l10n.h"

namespace qb {

class IGoodsItem;
class IWithGoodsItem;

namespace engine {
class AudioSource;
class Collider2D;
class ParticleSystem;
class SpriteRenderer;
}  // namespace engine

/// An image cut out of a mask: its material asks for the stencil's not-equal test.
class CutoutMaskUI : public engine::Image {
public:
    static constexpr const char* kStencilComp = "_StencilComp";
    static constexpr int kNotEqual = 6;
    /// A new copy of the usual material on every call, with the not-equal stencil test.
    engine::MaterialPtr materialForRendering() const;
    void PopulateDraw(engine::UIDrawContext& ctx) override;
    std::string TypeName() const override { return "CutoutMaskUI"; }
};

/// A button whose click presses another button (only while that one is active, enabled and
/// interactable), then plays its own object's audio source.
class ButtonClickProxy : public engine::Behaviour {
public:
    engine::Handle<engine::Button> _copyButtonLogic;

    void OnEnable() override;
    void OnDisable() override;
    void RemapReferences(const engine::CloneMap& map) override { map.Remap(_copyButtonLogic); }
    std::string TypeName() const override { return "ButtonClickProxy"; }

private:
    engine::Handle<engine::Button> _thisButton;
};

/// A world-space sprite button: squeezes while pressed, bounces back, and raises its event when
/// the tap was released on it.
class MyButton : public engine::Behaviour {
public:
    engine::UIEvent<> myEvent;
    float _animSpeed = 6.f;
    /// The board's current tap zone (screen pixels): a tap outside it clears the press. Null:
    /// every tap counts.
    std::function<bool(engine::Vector2)> tapZone;

    void Start() override;
    void Update() override;
    bool IsEnable() const { return _bEnable; }
    void SetEnable(bool enable) { _bEnable = enable; }
    /// Press animation time, -1 when idle.
    float animationTime() const { return _t; }
    std::string TypeName() const override { return "MyButton"; }

private:
    void Tap(engine::Vector2 screen, bool down, bool up);
    bool HitsCollider(engine::Vector2 screen) const;

    engine::Handle<engine::GameObject> _soundClick;
    /// The collider a press is tested against, kept from the start (looked up again once it is
    /// gone, or when this button is a copy holding the original's).
    mutable engine::Handle<engine::Collider2D> _collider;
    engine::Vector3 _scale{1.f, 1.f, 1.f};
    float _t = -1.f;
    bool _bPressed = false;
    bool _bTapDownOnButton = false;
    bool _bTapUpOnButton = false;
    bool _bEnable = true;
    std::vector<engine::Handle<engine::SpriteRenderer>> _spr;
};

/// Shows its object only in the core scene (or only outside it, inverted).
class EnableInTMOnly : public engine::Behaviour {
public:
    static constexpr const char* kCoreScenePrefix = "DevoVariz";
    bool _invert = false;

    void Awake() override;
    void Start() override;
    /// Applies the visibility for a scene of that name (while the component is enabled).
    void OnActiveSceneChanged(const std::string& sceneName);
    std::string TypeName() const override { return "EnableInTMOnly"; }
};

/// Turns its object until the target lies straight up from it.
class LookAtConstraint2D : public engine::Behaviour {
public:
    engine::Handle<engine::Transform> _target;
    engine::Vector3 _offset{};

    void Update() override;
    void RemapReferences(const engine::CloneMap& map) override { map.Remap(_target); }
    std::string TypeName() const override { return "LookAtConstraint2D"; }
};

/// Holds back the particle system of its object until the first physics step it is active in,
/// so a burst on a screen that opens starts with the screen, not while it is being built.
class PlayParticleSystem : public engine::Behaviour {
public:
    void Awake() override;
    void FixedUpdate() override;
    bool waiting() const { return _shouldActivate; }
    void RemapReferences(const engine::CloneMap& map) override;
    std::string TypeName() const override { return "PlayParticleSystem"; }

private:
    engine::Handle<engine::ParticleSystem> _ps;
    bool _shouldActivate = false;
};

/// What an animation clip passes to its event.
using AnimationEvent = engine::AnimationEvent;
using AnimationProxyEvent = engine::UIEvent<const AnimationEvent&>;

/// Relays the end of an animation (the clip calls "OnAnimationEnd") to code.
class AnimatorProxyReceiver : public engine::Behaviour {
public:
    AnimationProxyEvent OnAnimationEnded;

    AnimatorProxyReceiver();
    void OnAnimationEnd(const AnimationEvent& e) { OnAnimationEnded.Invoke(e); }
    std::string TypeName() const override { return "AnimatorProxyReceiver"; }
};

/// A child of an array layout, told when its transform changes.
class IArrayProxyTarget {
public:
    virtual ~IArrayProxyTarget() = default;
    virtual void OnChildTransformChanged() = 0;
};

/// The proxies of the array layouts; their layouts place the children themselves.
class ArrayChildProxyBehaviour : public engine::Behaviour, public IArrayProxyTarget {
public:
    void OnChildTransformChanged() override {}
    std::string TypeName() const override { return "ArrayChildProxyBehaviour"; }
};

class ArrayRadialBehaviour : public engine::Behaviour, public IArrayProxyTarget {
public:
    void OnChildTransformChanged() override {}
    std::string TypeName() const override { return "ArrayRadialBehaviour"; }
};

/// A text of the string tables with named variables, written into the object's text.
class LocalizeStringEvent : public engine::Behaviour {
public:
    std::string table;
    std::string key;
    engine::Handle<engine::Text> target;

    /// The entry to show; written by the next RefreshString, once its variables are set.
    void SetEntry(std::string tableName, std::string entryKey);
    void SetInteger(const std::string& name, int value) { _args.Set(name, l10n::Value(value)); }
    void SetString(const std::string& name, std::string value) { _args.Set(name, l10n::Value(std::move(value))); }
    const l10n::Args& arguments() const { return _args; }
    /// Formats the entry with the variables into the target (the object's own text when unset).
    void RefreshString();
    void OnEnable() override { RefreshString(); }
    std::string TypeName() const override { return "LocalizeStringEvent"; }

private:
    l10n::Args _args;
};

struct LocalizeStringEventExtentions {
    /// "amount" becomes the item's amount and "sprite" the inline icon of its kind (none for a
    /// kind without one); then the text is refreshed.
    static void SetGoods(LocalizeStringEvent& text, const IGoodsItem& item);
};

/// Shows a price through the goods text ("controls"/"goods_amount") when its kind has an inline
/// icon (diamonds); false, the text left as it was, for any other kind or a free price.
bool ShowGoodsPrice(engine::Text& text, const IWithGoodsItem& price);

}  // namespace qb
