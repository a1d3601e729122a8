/*
 * Gives screen and board objects their small behaviours, which work independently of one another
 * and reach engine objects mostly through handles, so an object that is gone is skipped. The
 * longest path is the sprite button's: touch or mouse edges set flags, the flags steer one
 * animation clock, and that clock decides when sound, vibration and the click event come. The
 * price path ends in a text refresh, so target, entry and variables have to be set before it.
 * Visibility by scene combines a check at start with a listener for later scene loads.
 */
#include "ui/widgets/control_widgets.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/base/log.h"
#include "core/time/clock.h"
#include "economy/goods/goods_settings.h"
#include "economy/goods/with_goods_item.h"
#include "model/profile/profile_components.h"
#include "model/manage/services.h"
#include "model/types/profile_goods_item.h"
#include "platform/engine/audio.h"
#include "platform/engine/engine.h"
#include "platform/engine/engine_clock.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/physics2d.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/particle_system.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/render/text.h"
#include "platform/engine/scene.h"
#include "platform/engine/transform.h"
#include "services/vibration_service.h"
#include "ui/framework/small_screens.h"

namespace qb {

using namespace qb::engine;

namespace {
constexpr const char* kTag = "ControlWidgets";
}  // namespace

// ---- CutoutMaskUI ----

MaterialPtr CutoutMaskUI::materialForRendering() const {
    // Works on a copy so the stencil setting never reaches other users of the same material; with
    // no material set, a default one is the base.
    auto copy = std::make_shared<Material>(material_ ? *material_ : Material());
    copy->SetInt(kStencilComp, kNotEqual);
    return copy;
}

void CutoutMaskUI::PopulateDraw(UIDrawContext& ctx) {
    // The swap lasts for this one draw. Without putting the usual material back at the end, the
    // next call would copy the stencil variant instead of the original.
    MaterialPtr usual = material_;
    material_ = materialForRendering();
    if (!ctx.clipped) {
        // No mask above: nothing to cut out.
        Image::PopulateDraw(ctx);
    } else {
        // The mask's rectangle is the hole; the image draws in the four bands around it. Whole
        // pixels and a far edge floats hold exactly, so the bands meet without a seam.
        const Rect clip = ctx.clip;
        // Example: a clip from x 10.4 to 50.6 gives x0 = 10 and a width of 51 - 10 = 41, so the
        // hole ends on pixel 51.
        const float x0 = std::round(clip.xMin()), y0 = std::round(clip.yMin());
        const Rect hole(x0, y0, std::round(clip.xMax()) - x0, std::round(clip.yMax()) - y0);
        constexpr float kFar = 16384.f;
        const Rect bands[4] = {
            Rect(-kFar, -kFar, hole.xMin() + kFar, 2.f * kFar),          // left
            Rect(hole.xMax(), -kFar, kFar - hole.xMax(), 2.f * kFar),    // right
            Rect(hole.xMin(), -kFar, hole.width, hole.yMin() + kFar),    // below
            Rect(hole.xMin(), hole.yMax(), hole.width, kFar - hole.yMax()),  // above
        };
        for (const Rect& band : bands) {
            // A hole of no width leaves the bands above and below empty, while left and right meet
            // and cover everything. A hole reaching past kFar gives a negative size, skipped here
            // too.
            if (band.width <= 0.f || band.height <= 0.f) continue;
            ctx.clip = band;
            Image::PopulateDraw(ctx);
        }
        // The context is shared with whatever is drawn next, so the mask's own clip has to come
        // back after the bands.
        ctx.clip = clip;
    }
    material_ = std::move(usual);
}

// ---- ButtonClickProxy ----

void ButtonClickProxy::OnEnable() {
    Button* own = GetComponent<Button>();
    // Without a button to imitate, the object's own button keeps its listeners.
    if (!_copyButtonLogic || !own) return;
    _thisButton = own;
    UIEvent<> forward;
    // The listener captures handles rather than this, so a click still works out what exists at
    // that moment. The sound plays even when the imitated button refuses the press.
    Handle<Button> imitated = _copyButtonLogic;
    Handle<GameObject> self = gameObject();
    forward.AddListener([imitated, self] {
        // A button that cannot be pressed now (switched off, or under a group that blocks it)
        // is not pressed through its proxy either.
        if (Button* b = imitated.get(); b && b->isActiveAndEnabled() && b->IsInteractable()) b->onClick().Invoke();
        if (GameObject* go = self.get())
            if (auto* audio = go->GetComponent<AudioSource>()) audio->Play();
    });
    // Hands over a whole new event instead of adding a listener, so enabling the proxy repeatedly
    // does not stack several forwards on one click.
    own->onClick(std::move(forward));
}

void ButtonClickProxy::OnDisable() {
    // Clears the whole click event, including listeners that others added while the proxy was
    // enabled.
    if (Button* own = _thisButton.get()) own->onClick().RemoveAllListeners();
}

// ---- MyButton ----

void MyButton::Start() {
    if (GameObject* field = GameObject::Find("Field"))
        if (Transform* click = field->transform()->Find("button_click")) _soundClick = click->gameObject();
    _spr.clear();
    for (SpriteRenderer* r : GetComponentsInChildren<SpriteRenderer>(true)) _spr.emplace_back(r);
    // The rest scale that Update multiplies. A scale set from elsewhere after Start is overwritten
    // by the next press animation.
    _scale = transform()->localScale();
    _collider = GetComponent<Collider2D>();  // found now, so the first press does not look for it
    _bPressed = _bTapDownOnButton = _bTapUpOnButton = false;
    _t = -1.f;
}

bool MyButton::HitsCollider(Vector2 screen) const {
    Collider2D* collider = _collider.get();
    // A copied button can still hold the original's collider, so the owner is compared before the
    // cached one is used.
    if (!collider || collider->gameObject() != gameObject()) {
        collider = GetComponent<Collider2D>();
        _collider = collider;
    }
    if (!collider) return false;
    Vector3 world{screen.x, screen.y, 0.f};
    // Without a main camera the screen position itself is compared with the bounds.
    if (Camera* cam = Camera::main()) world = cam->ScreenToWorldPoint({screen.x, screen.y, 0.f});
    const Rect b = collider->bounds();
    // Tests the bounding rectangle, edges included, not the collider's exact outline.
    return world.x >= b.xMin() && world.x <= b.xMax() && world.y >= b.yMin() && world.y <= b.yMax();
}

void MyButton::Tap(Vector2 screen, bool down, bool up) {
    // Frames without a press or release edge leave the flags alone, which is what keeps a held
    // press held.
    if (!down && !up) return;
    // Clearing the flags cancels the click but not the animation: _t runs on to its end, and no
    // event is raised.
    if (tapZone && !tapZone(screen)) {
        _bPressed = _bTapDownOnButton = _bTapUpOnButton = false;
        return;
    }
    _bPressed = down;
    // Done before the hit test, so letting go anywhere ends the hold at the half-way point in
    // Update.
    if (up) _bTapDownOnButton = false;
    if (!gameObject()->activeInHierarchy()) return;
    if (HitsCollider(screen)) {
        if (up) _bTapUpOnButton = true;
        // A press on a disabled button starts nothing: kept, it would click once enabled.
        if (down && _t < 0.f && _bEnable) {
            _bTapDownOnButton = true;
            _t = 0.f;
        }
    } else {
        // A release outside the collider clears both flags, so the button bounces back without
        // raising its event.
        _bTapDownOnButton = false;
        _bTapUpOnButton = false;
    }
}

void MyButton::Update() {
    const Input& input = Input::Current();
    // The mouse's left button arrives as touch 0 when there is no real touch.
    if (input.touchCount() > 0) {
        const Touch touch = input.GetTouch(0);
        Tap(touch.position, touch.phase == TouchPhase::Began,
            touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled);
    } else {
        Tap(input.mousePosition(), input.GetMouseButtonDown(0), input.GetMouseButtonUp(0));
    }
    if (!_bEnable || _t < 0.f) return;

    const float before = _t;
    // One press runs _t from 0 to 1; at the default speed of 6 that takes a sixth of a second plus
    // the time held.
    _t = std::min(1.f, _t + Clock().deltaTime() * _animSpeed);
    float c = 1.f, d = 1.f;
    // While the press is held the clock is pinned at 0.5. The 0.94 equals 1 + 0.06 * sin(-pi / 2),
    // the value of the curve below at that point, so neither holding nor letting go makes the
    // scale jump.
    if (_bTapDownOnButton && _t > 0.5f) {
        _t = 0.5f;
        c = 0.94f;
    } else {
        constexpr float kPi = std::numbers::pi_v<float>;
        c = 1.f + 0.06f * std::sin(-kPi * _t);
        // The second half adds the bounce: at _t = 0.75, d is 1.08 and c about 0.958, so the
        // button stands near 1.034 of its rest scale. At 1 both factors are back to 1.
        if (_t > 0.5f) d = 1.f + 0.08f * std::sin(2.f * kPi * (_t - 0.5f));
    }
    transform()->localScale(_scale * (c * d));
    for (const auto& handle : _spr)
        if (SpriteRenderer* r = handle.get()) {
            Color col = r->color();
            // Brightness follows the squeeze squared, about 0.88 when fully pressed, with alpha
            // kept. A sprite with a colour channel at zero is left as it is.
            if (col.r > 0.f && col.g > 0.f && col.b > 0.f) r->color(Color(c * c, c * c, c * c, col.a));
        }
    // Comparing the time before and after the step makes this happen once per press, even when a
    // long frame jumps well past 0.1.
    if (before < 0.1f && _t >= 0.1f) {
        if (GameObject* sound = _soundClick.get()) {
            GameObject* copy = GameObject::Instantiate(sound, transform());
            copy->SetActive(true);
        }
        if (IVibrationService* vibration = ServicesInstance::Vibration()) vibration->Vibrate(5);
    }
    // The hold at 0.5 comes before this mark, so a held press cannot raise the event until it is
    // released. It is worked out before the reset below clears the flag.
    const bool raise = before < 0.75f && _t >= 0.75f && _bTapUpOnButton;
    if (_t >= 1.f) {
        _t = -1.f;
        _bTapUpOnButton = false;
    }
    // Raised last, with the button already idle again, so a listener may disable or restart it
    // without this method overwriting the result.
    if (raise) myEvent.Invoke();
}

// ---- EnableInTMOnly ----

void EnableInTMOnly::Awake() {
    Engine* engine = Engine::Current();
    if (!engine) return;
    // The listener stays with the engine's scene list, so it holds a handle and does nothing once
    // the component is gone.
    Handle<EnableInTMOnly> self = this;
    engine->scenes().sceneLoaded([self](Scene& scene, LoadSceneMode mode) {
        // A scene loaded on top of the others does not change visibility.
        if (mode != LoadSceneMode::Single) return;
        if (EnableInTMOnly* me = self.get()) me->OnActiveSceneChanged(scene.name());
    });
}

void EnableInTMOnly::Start() {
    Engine* engine = Engine::Current();
    if (!engine) return;
    // The listener from Awake hears only later loads; this covers the scene already active.
    if (Scene* active = engine->scenes().GetActiveScene()) OnActiveSceneChanged(active->name());
}

void EnableInTMOnly::OnActiveSceneChanged(const std::string& sceneName) {
    if (!enabled()) return;
    const bool core = sceneName.rfind(kCoreScenePrefix, 0) == 0;
    // Shown when exactly one of the two is true: a core scene without _invert, or another scene
    // with it.
    gameObject()->SetActive(core != _invert);
}

// ---- LookAtConstraint2D ----

void LookAtConstraint2D::Update() {
    Transform* target = _target.get();
    if (!target) return;
    // In the object's own space the angle is measured from its up axis toward its right: a target
    // at (1, 0) gives 90, and turning by -90 points up at it. _offset.z is a lasting lean, since
    // once turned the angle equals it and nothing more is added.
    const Vector3 p = transform()->InverseTransformPoint(target->position());
    const float angle = std::atan2(p.x, p.y) * 180.f / std::numbers::pi_v<float>;
    transform()->rotation(transform()->rotation() * Quaternion::Euler(_offset.x, _offset.y, _offset.z - angle));
}

// ---- PlayParticleSystem ----

void PlayParticleSystem::Awake() {
    auto* ps = GetComponent<ParticleSystem>();
    if (!ps) {
        Log::Warning(kTag, "PlayParticleSystem on " + gameObject()->name() + " has no particle system");
        return;
    }
    _ps = ps;
    // The wish to play is kept here and taken from the system, so the start belongs to FixedUpdate
    // alone.
    _shouldActivate = ps->playOnAwake;
    ps->playOnAwake = false;
    // The system woke first and already started: hold it until the first physics step.
    if (_shouldActivate) ps->Stop(true);
    // FixedUpdate has to run for the held system to start, even if the component was set up
    // disabled.
    enabled(true);
}

void PlayParticleSystem::RemapReferences(const CloneMap& map) { map.Remap(_ps); }

void PlayParticleSystem::FixedUpdate() {
    if (!_shouldActivate) return;
    if (ParticleSystem* ps = _ps.get()) ps->Play();
    _shouldActivate = false;
}

// ---- AnimatorProxyReceiver ----

AnimatorProxyReceiver::AnimatorProxyReceiver() { Message("OnAnimationEnd", &AnimatorProxyReceiver::OnAnimationEnd); }

// ---- LocalizeStringEvent ----

void LocalizeStringEvent::SetEntry(std::string tableName, std::string entryKey) {
    table = std::move(tableName);
    key = std::move(entryKey);
}

void LocalizeStringEvent::RefreshString() {
    Text* text = target.get();
    if (!text) text = GetComponent<Text>();
    // An empty key is not an error: OnEnable also refreshes a component whose entry has not been
    // set yet.
    if (!text || key.empty()) return;
    l10n::Localization* strings = ui::Strings();
    if (!strings) {
        Log::Error(kTag, "no string tables for " + table + "/" + key);
        return;
    }
    if (!strings->GetRaw(table, key)) {
        // The text keeps what it shows rather than showing the key.
        Log::Error(kTag, "no string " + table + "/" + key);
        return;
    }
    text->text(strings->Get(table, key, _args));
}

void LocalizeStringEventExtentions::SetGoods(LocalizeStringEvent& text, const IGoodsItem& item) {
    // The inline icons the profile settings name, drawn from the emoji font.
    static const bool registered = [] {
        InlineSprites::RegisterEmoji("diamond_icon", "💎");
        InlineSprites::RegisterEmoji("video", "📺");
        return true;
    }();
    (void)registered;
    text.SetInteger("amount", item.Amount());
    // Set even when there is no icon, so one from an earlier item does not linger in the
    // variables.
    text.SetString("sprite", EconomySettings::Profile().GetFontIconFor(item.Type()).value_or(std::string()));
    text.RefreshString();
}

}  // namespace qb

namespace qb {

bool ShowGoodsPrice(Text& text, const IWithGoodsItem& price) {
    // Refusals come before the text is touched, so a caller can still write the price its own way.
    if (price.isFree() || price.Type() != ecs::TypeOf<DiamondsComponent>()) return false;
    std::unique_ptr<IGoodsItem> item = price.Item();
    if (!item) return false;
    // Reuses the component on later calls instead of adding another to the same object.
    auto* event = text.GetComponent<LocalizeStringEvent>();
    if (!event) event = text.gameObject()->AddComponent<LocalizeStringEvent>();
    event->target = &text;
    event->SetEntry("controls", "goods_amount");
    // Comes last because it refreshes the text, which needs the target and entry set above.
    LocalizeStringEventExtentions::SetGoods(*event, *item);
    return true;
}

}  // namespace qb
