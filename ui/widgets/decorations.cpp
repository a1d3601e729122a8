/*
 * Animates and dresses up badges, images and chest icons, and keeps what it changes reversible
 * where the object may be shown again. Tweens are tied to a target, so hiding, replacing or
 * destroying stops them through that same target. The sway has no tween: it advances a phase in
 * Update, and the image's vertex modifier reads the result. The emboss effect puts its material on
 * the image first and then has the atlas component write the sprite's rectangle into that
 * material, an order that matters whenever either one changes.
 */
#include "ui/widgets/decorations.h"

#include <cmath>
#include <numbers>

#include "core/base/log.h"
#include "core/random/rand.h"
#include "core/time/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/tween/tween.h"
#include "ui/goods/chest_figure.h"

namespace qb {

using engine::Vector3;

// ---- BadgeEffect -----------------------------------------------------------------------------

void BadgeEffect::OnEnable() {
    engine::Transform* t = transform();
    // Recorded before shrinking, because OnDisable restores it. Without that, a badge hidden
    // during its wait would next record a third of its size and pop from a ninth.
    _localScale = t->localScale();
    t->localScale(_localScale * (1.f / 3.f));
    auto* group = GetComponent<engine::CanvasGroup>();
    if (!group) group = gameObject()->AddComponent<engine::CanvasGroup>();
    group->alpha(0.f);
    engine::Handle<engine::Transform> self(t);
    engine::Handle<engine::CanvasGroup> fade(group);
    auto scaleGet = [self] { return self.get() ? self->localScale() : Vector3(); };
    auto scaleSet = [self](const Vector3& v) {
        if (self.get()) self->localScale(v);
    };
    auto seq = tween::Tweens::NewSequence();
    seq->SetTarget(t);
    seq->AppendInterval(kWait);
    auto pop = tween::Tweens::To<Vector3>(scaleGet, scaleSet, _localScale, kPop);
    pop->SetEase(tween::Ease::OutBack);
    seq->Append(pop);
    // Joined to the pop, so both start after the wait: the fade is done at 0.35 seconds and the
    // pop at 0.4, when the pulse begins.
    seq->Join(tween::Tweens::To<float>([fade] { return fade.get() ? fade->alpha() : 1.f; },
                                       [fade](const float& a) {
                                           if (fade.get()) fade->alpha(a);
                                       },
                                       1.f, kFade));
    // The endless pulse is a tween of its own, created once the pop has finished.
    seq->AppendCallback([self, scaleGet, scaleSet] {
        if (!self.get()) return;
        // Out and back within every loop, toward the same absolute scale whatever the badge's own.
        auto pulse = tween::Tweens::To<Vector3>(scaleGet, scaleSet, Vector3(kPulseScale, kPulseScale, kPulseScale), kPulse);
        pulse->SetEase(tween::Ease::Linear);
        pulse->SetOffset([](float p, const Vector3& start, const Vector3& end) {
            // The offset is zero at both ends of a loop and full in the middle: from 1 toward 1.2
            // it adds 0.2 at p = 0.5 and nothing at p = 1, so loops join smoothly.
            return (end - start) * std::sin(std::numbers::pi_v<float> * p);
        });
        pulse->SetLoops(-1);
        pulse->SetAmbient();
        // Shares the sequence's target, so the single Kill in OnDisable stops whichever of the two
        // is running.
        pulse->SetTarget(self.get());
    });
}

void BadgeEffect::OnDisable() {
    if (auto* group = GetComponent<engine::CanvasGroup>()) group->alpha(1.f);
    transform()->localScale(_localScale);
    tween::Tweens::Kill(transform(), false);
}

// ---- SwayingImage ----------------------------------------------------------------------------

void SwayingImage::Start() {
    // A random phase between -pi and pi keeps neighbouring images from swaying in step.
    _timeShift = Rand::global().Float(-1.f, 1.f) * std::numbers::pi_v<float>;
    _maxAngleRads = _maxAngle / 180.f * std::numbers::pi_v<float>;
    auto* image = GetComponent<engine::Image>();
    if (!image) return;
    engine::Handle<SwayingImage> self(this);
    image->vertexModifier([self](engine::Vector2& v) {
        SwayingImage* s = self.get();
        auto* rt = s ? dynamic_cast<engine::RectTransform*>(s->transform()) : nullptr;
        // Only the top edge moves; the bottom stays where it stands.
        if (rt && v.y == rt->rect().yMax()) v.x += s->TopShift();
    });
}

float SwayingImage::TopShift() const {
    auto* rt = dynamic_cast<engine::RectTransform*>(transform());
    // Treats the image as leaning by the current angle: at a full 6 degrees, a height of 100
    // shifts the top by about 10.5 units.
    return rt ? std::sin(_rockFactor * _maxAngleRads) * rt->rect().height : 0.f;
}

void SwayingImage::Update() {
    // A zero or negative duration counts as one second, which keeps the divisions by period and
    // speed valid.
    const float period = _duration > 0.f ? _duration : 1.f;
    const float pi = std::numbers::pi_v<float>;
    const float speed = 2.f * pi / period;
    const float now = Clock().time();
    const bool resting = engine::AmbientResting();
    if (_resting && resting) {
        // The waiting time goes into _held, so the phase stands still and the sway later goes on
        // from upright instead of jumping.
        _held += now - _lastTime;
        _lastTime = now;
        return;
    }
    _resting = false;
    float phase = _timeShift + (now - _held) * speed;
    // Left alone, the sway stops the next time it passes upright.
    if (resting && _swayed && std::floor(phase / pi) > std::floor(_lastPhase / pi)) {
        const float upright = std::floor(phase / pi) * pi;
        // Takes the overshoot back out of the clock. With a 2 second period, going from phase 3.0
        // to 3.2 passes pi by about 0.058, which adds about 0.019 seconds to _held.
        _held += (phase - upright) / speed;
        phase = upright;
        _resting = true;
    }
    _swayed = true;
    _lastPhase = phase;
    _lastTime = now;
    // Rest writes an exact zero, since the sine of a float multiple of pi is only close to it.
    engine::SetShown(_rockFactor, _resting ? 0.f : std::sin(phase));
}

// ---- ChestWithShadow

void ChestWithShadow::SetChest(PresentType type) {
    _type = type;
    // None is still stored as the type, while chest, shadow and any running fade are left alone.
    if (type == PresentType::None) {
        gameObject()->SetActive(false);
        return;
    }
    gameObject()->SetActive(true);
    engine::Image* chest = _chest.get();
    if (chest == nullptr) return;
    // Undoes an earlier Hide, which switches off the chest's object but not this one.
    chest->gameObject()->SetActive(true);
    if (auto it = _looks.find(type); it != _looks.end()) chest->color(it->second);
    // Drawn as the chest's figure, standing on the first frame of its opening.
    if (auto* rect = dynamic_cast<engine::RectTransform*>(chest->transform())) {
        // A figure already there is tinted again, so changing the type does not pile up figures.
        auto* figure = dynamic_cast<engine::RectTransform*>(rect->Find("Figure"));
        if (figure) TintChestFigure(figure, type);
        else figure = AddChestFigure(rect, type, true);
        // The flat image gives way only when a figure stands in for it; otherwise it stays visible
        // with its tint.
        if (figure) chest->enabled(false);
    }
    if (engine::Image* shadow = _chestShadow.get()) {
        // A fade left over from Hide would pull the alpha back toward zero, so it is stopped
        // before the shadow is made opaque.
        tween::Tweens::Kill(this);
        engine::Color c = shadow->color();
        c.a = 1.f;
        shadow->color(c);
    }
}

void ChestWithShadow::SetGray() {
    engine::Image* chest = _chest.get();
    if (!chest) return;
    chest->color(_grayColor);
    // The flat image may be disabled behind its figure, so the figure has to be grayed as well.
    if (auto* figure = dynamic_cast<engine::RectTransform*>(chest->transform()->Find("Figure"))) GrayChestFigure(figure, _grayColor);
}

void ChestWithShadow::Hide() {
    if (engine::Image* chest = _chest.get()) chest->gameObject()->SetActive(false);
    engine::Image* shadow = _chestShadow.get();
    if (shadow == nullptr) return;
    engine::Handle<engine::Image> h(shadow);
    // Stops an earlier fade, so two tweens do not write the same alpha. The new one starts from
    // the shadow's current alpha.
    tween::Tweens::Kill(this);
    tween::Tweens::To<float>([h] { return h ? h->color().a : 0.f; },
                             [h](const float& a) {
                                 if (!h) return;
                                 engine::Color c = h->color();
                                 c.a = a;
                                 h->color(c);
                             },
                             0.f, kShadowFade)
        ->SetTarget(this);
}

// The fade uses this object as its target and must not outlive it.
void ChestWithShadow::OnDestroy() { tween::Tweens::Kill(this); }

// ---- AtlasSetUvs

void AtlasSetUvs::Awake() {
    _renderer = GetComponent<engine::SpriteRenderer>();
    if (_renderer && !_renderer->sprite()) _renderer = nullptr;
    else if (_renderer) return;
    // A sprite renderer without a sprite ends here: the component removes itself and does not fall
    // back to a UI image.
    if (_renderer == nullptr && GetComponent<engine::SpriteRenderer>()) {
        engine::Object::Destroy(this);
        return;
    }
    _image = GetComponent<engine::Image>();
    if (_image == nullptr) engine::Object::Destroy(this);
}

engine::Material* AtlasSetUvs::Target() const {
    // The values go into the material itself, so others drawing with the same one see the last
    // rectangle written.
    if (_renderer) return _renderer->sharedMaterial().get();
    return _image ? _image->material().get() : nullptr;
}

engine::SpritePtr AtlasSetUvs::Sprite() const {
    if (_renderer) return _renderer->sprite();
    return _image ? _image->sprite() : nullptr;
}

void AtlasSetUvs::Set() {
    engine::Material* m = Target();
    engine::SpritePtr sprite = Sprite();
    // With nothing to measure, the material keeps the rectangle it had.
    if (m == nullptr || !sprite || !sprite->texture()) return;
    const float tw = static_cast<float>(sprite->texture()->width()), th = static_cast<float>(sprite->texture()->height());
    if (tw <= 0.f || th <= 0.f) return;
    const engine::Rect r = sprite->rect();
    // Pixels become fractions of the texture: a sprite at x 64, 32 wide, in a texture 256 wide
    // gives 0.25 to 0.375.
    m->SetFloat("_MinXUV", r.x / tw);
    m->SetFloat("_MaxXUV", r.x / tw + r.width / tw);
    m->SetFloat("_MinYUV", r.y / th);
    m->SetFloat("_MaxYUV", r.y / th + r.height / th);
}

void AtlasSetUvs::OnDisable() {
    // Hands the material back covering the whole texture, 0 to 1 on both axes.
    if (engine::Material* m = Target()) {
        m->SetFloat("_MinXUV", 0.f);
        m->SetFloat("_MaxXUV", 1.f);
        m->SetFloat("_MinYUV", 0.f);
        m->SetFloat("_MaxYUV", 1.f);
    }
}

// ---- EmbossEffect

engine::Image* EmbossEffect::image() {
    // Looked up on first use, because a new sprite can be set before the effect has ever been
    // enabled.
    if (_image == nullptr) _image = GetComponent<engine::Image>();
    return _image;
}

void EmbossEffect::OnEnable() {
    engine::Image* img = image();
    // Without an image or an emboss material the effect switches itself off and leaves the picture
    // as it is.
    if (img == nullptr || !_embossMaterial) {
        enabled(false);
        return;
    }
    // Skipped when the emboss material is already on; saving it as the previous one would make
    // OnDisable restore the embossed look.
    if (img->material() != _embossMaterial) {
        _bakMaterial = img->material();
        img->material(_embossMaterial);
    }
    auto* uvs = GetComponent<AtlasSetUvs>();
    if (uvs == nullptr) uvs = gameObject()->AddComponent<AtlasSetUvs>();
    // Has to follow the material change, since the rectangle is written into whatever material the
    // image has now. An atlas component that was already there may have written to the old one.
    if (uvs) uvs->Set();
}

void EmbossEffect::OnDisable() {
    engine::Image* img = image();
    // A material someone else put on in the meantime is left in place.
    if (img && img->material() == _embossMaterial) img->material(_bakMaterial);
}

void EmbossEffect::RemapReferences(const engine::CloneMap&) {
    // A copy finds its own image.
    _image = nullptr;
}

namespace {

/// Removes its object once the condition holds.
class ImposterLifetime : public engine::Behaviour {
public:
    // Asked once per Update for as long as the copy lives, so whatever it captures must stay valid
    // that long.
    std::function<bool()> condition;
    void Update() override {
        // An empty condition counts as met, so the component is added only when there is one.
        if (!condition || condition()) engine::Object::Destroy(gameObject());
    }
    std::string TypeName() const override { return "ImposterLifetime"; }
};

}  // namespace

EmbossEffect* EmbossEffect::MakeImposter(engine::Image* source, std::function<bool()> condition) {
    if (source == nullptr) {
        Log::Error("EmbossEffect", "There is no original");
        return nullptr;
    }
    engine::GameObject* original = source->gameObject();
    auto* own = original->GetComponent<EmbossEffect>();
    const bool lent = own != nullptr && !own->enabled();
    // The source's effect is switched on just while the copy is made, so the copy takes over a
    // working one, and then goes back off.
    if (lent) own->enabled(true);
    // Under the same parent its own pose is the same place on screen.
    engine::GameObject* copy = engine::GameObject::Instantiate(original, original->transform()->parent(), false);
    if (lent) own->enabled(false);
    // The copy is there to be seen, also when made of a picture already put away.
    copy->SetActive(true);
    auto* effect = copy->GetComponent<EmbossEffect>();
    // An effect added here has no emboss material of its own, so it turns itself off and the copy
    // shows the plain picture.
    if (effect == nullptr) effect = copy->AddComponent<EmbossEffect>();
    effect->enabled(true);
    if (condition) copy->AddComponent<ImposterLifetime>()->condition = std::move(condition);
    return effect;
}

void EmbossEffect::sprite(engine::SpritePtr value) {
    if (engine::Image* img = image()) img->sprite(std::move(value));
    // The material still holds the old sprite's rectangle, so it is written again after the
    // change.
    if (auto* uvs = GetComponent<AtlasSetUvs>()) uvs->Set();
}

}  // namespace qb
