/*
 * Builds a building's flag from canvas objects and runs its animations as tweens. Show and
 * ShowPlay compare the wanted price and variant with the stored ones and start a pop-in, a shrink
 * or a short retint; the pop-in ends in Idle, which starts the endless bob and, for an affordable
 * build price, the shine. Nearly all tweens have the flag as their target, so Appear and Disappear
 * can stop them together, while the shine loop is held in _shineSeq and stopped by hand. Tween
 * callbacks hold handles and test them, as an object may be destroyed in mid-animation. Create has
 * to come first: it sets the marker, shadow and label the rest works on.
 */
#include "meta/scene/building_flag.h"

#include <algorithm>
#include <cmath>

#include "app/language/language.h"
#include "app/media/vibration_service.h"
#include "core/random/rand.h"
#include "model/game/GameContext.h"
#include "model/manage/services.h"
#include "model/root/Contexts.h"
#include "platform/engine/audio.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/art_kit.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"

namespace qb {
namespace {

using namespace qb::engine;

const Color kGold = Color::FromHex(0xF6C23E);
const Color kGrey = Color::FromHex(0xA7A29A);
const Color kPlay = Color::FromHex(0x7BC96F);

/// The press darkens the marker by this much.
constexpr float kPress = 0.15f;

Color Pressed(Color c, bool down) {
    const float k = down ? 1.f - kPress : 1.f;
    return Color(c.r * k, c.g * k, c.b * k, c.a);
}

std::shared_ptr<AudioClip> Chime() {
    // Built on the first tap and then shared by all flags.
    static const std::shared_ptr<AudioClip> clip = AudioClip::Sequence(
        "flag_tap", {AudioClip::Tone("a", 784.f, 0.06f, 0.3f, AudioClip::Wave::Triangle),
                     AudioClip::Tone("b", 1175.f, 0.1f, 0.3f, AudioClip::Wave::Triangle)});
    return clip;
}

// Starts from the material's current location, so a sweep can be finished from wherever it stands.
// No target is set here: the caller either targets the tween or puts it in a sequence.
tween::TweenPtr ShineTo(Handle<Image> image, float to, float seconds) {
    auto tw = tween::Tweens::To<float>([image] { return image ? image->material()->GetFloat("_ShineLocation") : 0.f; },
                                       [image](const float& v) {
                                           if (image) image->material()->SetFloat("_ShineLocation", v);
                                       },
                                       to, seconds);
    tw->SetEase(tween::Ease::Linear);
    return tw;
}

RectTransform* MakeRect(Transform* parent, const std::string& name, Vector2 size, Vector2 position) {
    auto* rt = GameObject::Create(name, parent)->AddComponent<RectTransform>();
    rt->sizeDelta(size);
    rt->anchoredPosition(position);
    return rt;
}

CanvasGroup* Group(GameObject* go) {
    auto* g = go->GetComponent<CanvasGroup>();
    // An object keeps a single group, so repeated fades of it act on the same alpha.
    return g ? g : go->AddComponent<CanvasGroup>();
}

// Reads the current x scale and writes it to both x and y, so a new tween carries on from the size
// an earlier one reached.
tween::TweenPtr ScaleTo(RectTransform* t, float to, float seconds, tween::Ease ease) {
    Handle<RectTransform> h(t);
    auto tw = tween::Tweens::To<float>([h] { return h ? h->localScale().x : 1.f; },
                                       [h](const float& k) {
                                           if (h) h->localScale({k, k, 1.f});
                                       },
                                       to, seconds);
    tw->SetEase(ease);
    return tw;
}

tween::TweenPtr FadeTo(GameObject* go, float to, float seconds) {
    Handle<CanvasGroup> g(Group(go));
    auto tw = tween::Tweens::To<float>([g] { return g ? g->alpha() : 0.f; },
                                       [g](const float& a) {
                                           if (g) g->alpha(a);
                                       },
                                       to, seconds);
    tw->SetEase(tween::Ease::InSine);
    return tw;
}

}  // namespace

BuildingFlag* BuildingFlag::Create(Transform* parent, Vector2 position) {
    RectTransform* root = MakeRect(parent, "Flag", {120.f, 130.f}, position);
    // _building is still null at this point, so an OnEnable run by adding the component finds no
    // living building and does nothing.
    auto* flag = root->gameObject()->AddComponent<BuildingFlag>();
    RectTransform* shadow = MakeRect(root, "Shadow", {80.f, 24.f}, {0.f, -34.f});
    Image* shade = shadow->gameObject()->AddComponent<Image>();
    shade->sprite(ArtKit::Circle(80, Color(0.f, 0.f, 0.f, 0.25f)));
    shade->raycastTarget(false);
    RectTransform* marker = MakeRect(root, "Marker", {112.f, 58.f}, {0.f, 14.f});
    Image* body = marker->gameObject()->AddComponent<Image>();
    // The fill is white so that the colour set by Tint decides how the marker looks.
    body->sprite(ArtKit::RoundedPanel(24, Color::white(), Color::FromHex(0x8A5A3B), 4));
    body->type(Image::Type::Sliced);
    body->raycastTarget(false);
    // Its own material: every flag shines on its own beat.
    body->material(Material::Create("Shine"));
    // 1 is the end of the sweep, the resting state in which no shine lies on the marker.
    body->material()->SetFloat("_ShineLocation", 1.f);
    body->material()->SetFloat("_ShineWidth", 0.25f);
    body->material()->SetFloat("_ShineRotate", 0.4f);
    // A child of the marker, so the price bobs, scales and fades along with it.
    RectTransform* label = MakeRect(marker, "Price", {112.f, 50.f}, {0.f, 0.f});
    auto* text = label->gameObject()->AddComponent<Text>();
    text->fontSize(28.f);
    text->alignment(TextAnchor::MiddleCenter);
    text->color(Color::FromHex(0x4A2E1C));
    text->raycastTarget(false);
    flag->_marker = marker;
    flag->_shadow = shadow;
    flag->_markerImage = body;
    flag->_label = text;
    // Appear and Idle measure from this point, not from wherever the last bob left the marker.
    flag->_rest = marker->anchoredPosition();
    // Stays inactive until Appear switches it on for the first price.
    root->gameObject()->SetActive(false);
    return flag;
}

void BuildingFlag::Conceal(bool hidden) {
    if (hidden == _concealed) return;
    _concealed = hidden;
    // This is the root's group. Appear and Disappear fade the groups of the marker and the shadow,
    // so hiding the flag leaves a running animation's values alone.
    Group(gameObject())->alpha(hidden ? 0.f : 1.f);
}

void BuildingFlag::Attach(GameEntity* entity) {
    // Must run before _building changes, or the flag would stay in the old building's listener
    // list. If the flag is inactive now, OnEnable registers it later.
    OnDisable();
    _building = entity;
    if (isActiveAndEnabled()) OnEnable();
}

// The order of the tests matters: _building is a raw pointer, so the context is asked whether it
// still holds the entity before isEnabled reads from it.
bool BuildingFlag::BuildingAlive() const {
    // The game context may have gone with its entities (a map torn down, a test's fresh contexts).
    return _building && Contexts::sharedInstance().game().HasEntity(_building) && _building->isEnabled();
}

void BuildingFlag::OnEnable() {
    if (!BuildingAlive()) return;
    // Registers only if the flag is not yet in the list, so being enabled again or attached twice
    // to one building adds no second entry. The list is read only once the component is known to
    // exist.
    if (!_building->hasFocusListener() ||
        std::find(_building->focusListener().value.begin(), _building->focusListener().value.end(),
                  static_cast<IFocusListener*>(this)) == _building->focusListener().value.end())
        _building->AddFocusListener(static_cast<IFocusListener*>(this));
}

void BuildingFlag::OnDisable() {
    if (!BuildingAlive() || !_building->hasFocusListener()) return;
    const auto& list = _building->focusListener().value;
    if (std::find(list.begin(), list.end(), static_cast<IFocusListener*>(this)) != list.end())
        _building->RemoveFocusListener(static_cast<IFocusListener*>(this), true);
}

void BuildingFlag::OnDestroy() {
    tween::Tweens::Kill(this);
    // The shine sequence has no target, so the kill above does not reach it.
    if (_shineSeq) _shineSeq->Kill(false);
}

float BuildingFlag::Pause() const {
    // Each flag bobs out of step with its neighbours.
    const Vector3 p = _marker->position();
    // The sine plus one lies between 0 and 2, used as a delay in seconds. It depends only on the
    // marker's position: at (0.5, 0, 0) it is sin(1) + 1, about 1.84.
    return std::sin(4.f * (p.x * p.x + p.y * p.y + p.z * p.z)) + 1.f;
}

void BuildingFlag::Renew() {
    // With nothing on show there is nothing to shrink: forgetting the price is enough for the next
    // Show or ShowPlay to pop the flag in.
    if (!shown() || !gameObject()->activeSelf()) {
        _price.reset();
        _play = false;
        return;
    }
    // Show and ShowPlay return early while this is set, so neither can start Appear and kill the
    // shrink whose completion clears it.
    _renewing = true;
    engine::Handle<BuildingFlag> self(this);
    Disappear([self] {
        BuildingFlag* f = self.get();
        if (!f) return;
        f->_renewing = false;
        // Whatever comes next pops in anew.
        f->_price.reset();
        f->_play = false;
    });
}

void BuildingFlag::ShowPlay(int skinPrice) {
    if (_renewing) return;
    // Integer division rounds down: a skin price of 75 gives 37.
    const int price = skinPrice / 2;
    // Taken before the fields below are overwritten. A changed price within the play variant only
    // updates the label.
    const bool fresh = !_play || !_price;
    _play = true;
    _canBuy = true;
    _price = price;
    _label->text(LocalizationService::Instance().Get("map_prices", "flag_play", {price}));
    if (fresh) Appear();
}

void BuildingFlag::Show(std::optional<int> price, bool canBuy) {
    if (_renewing) return;
    // From the play variant the build variant pops in anew.
    if (_play) {
        _play = false;
        // Forgetting the old price makes the switch count as an appearance. With no new price it
        // is kept, so that the change still counts as a disappearance.
        if (price && _price) _price.reset();
    }
    // All three cases compare with the stored state and so must be worked out before it is
    // replaced. The same price and affordability as last frame start no animation.
    const bool appear = price && !_price;
    const bool gone = !price && _price;
    const bool changed = price && _price && (*price != *_price || canBuy != _canBuy);
    _price = price;
    _canBuy = canBuy;
    if (price) _label->text(LocalizationService::Instance().Get("map", "map_flag_price", {*price}));
    if (appear) Appear();
    else if (gone) Disappear();
    else if (changed) {
        Tint();
        // Before the first Idle _bob is empty and the shine is left for Idle to start; an
        // unaffordable price puts it out.
        Shine(_canBuy && !_play && _bob);
        ScaleTo(_marker, MarkerScale(), 0.15f, tween::Ease::InOutSine)->SetTarget(this);
    }
}

// The play colour wins over affordability, and the press darkens whichever colour was chosen.
void BuildingFlag::Tint() { _markerImage->color(Pressed(_play ? kPlay : _canBuy ? kGold : kGrey, _pressed)); }

void BuildingFlag::Shine(bool on) {
    Handle<Image> image(_markerImage);
    if (!on) {
        // Put out: the sweep leaves the picture.
        if (_shineSeq) _shineSeq->Kill(false);
        _shineSeq = nullptr;
        // Finishes the sweep quickly from where it was cut off, so no bright band stays on the
        // marker.
        ShineTo(image, 1.f, 0.15f)->SetTarget(this);
        return;
    }
    // A running loop is left alone; restarting it at a price change would make the sweep jump.
    if (shining()) return;
    _markerImage->material()->SetFloat("_ShineLocation", 0.f);
    auto seq = tween::Tweens::NewSequence();
    // Puts the sweep back to its start on each pass. One pass is 2 seconds of sweep and 2 of rest.
    seq->AppendCallback([image] {
        if (image) image->material()->SetFloat("_ShineLocation", 0.f);
    });
    seq->Append(ShineTo(image, 1.f, 2.f));
    seq->AppendInterval(2.f);
    seq->SetLoops(-1);
    seq->SetAmbient();
    seq->SetDelay(Pause());
    _shineSeq = seq;
}

void BuildingFlag::Press(bool down) {
    // Repeated presses are ignored. Disappear clears _pressed, so a release that comes after the
    // flag has gone does nothing.
    if (!shown() || _renewing || !gameObject()->activeSelf() || down == _pressed) return;
    _pressed = down;
    Tint();
    // Each pressed size is 95% of that variant's MarkerScale: 1.2 to 1.14, 1.1 to 1.045, 1 to
    // 0.95.
    const float to = down ? (_play ? 1.14f : _canBuy ? 1.045f : 0.95f) : MarkerScale();
    ScaleTo(_marker, to, 0.15f, tween::Ease::Linear)->SetTarget(this);
}

void BuildingFlag::Tapped() {
    if (!shown() || !gameObject()->activeSelf()) return;
    auto* source = gameObject()->GetComponent<AudioSource>();
    // The audio source is added at the first tap and reused afterwards.
    if (!source) source = gameObject()->AddComponent<AudioSource>();
    source->PlayOneShot(Chime());
    if (IVibrationService* vibration = ServicesInstance::Vibration()) vibration->Vibrate(20);
}

void BuildingFlag::DoPunch() {
    if (!gameObject()->activeSelf()) return;
    Handle<Transform> root(transform());
    // Held by the flag's own transform, not by the flag: the flag's appear and disappear stop
    // only their own tweens, and a punch cut short would leave the flag squashed. A new punch
    // takes over from the running one.
    tween::Tweens::Kill(root.get());
    auto punch = tween::Tweens::To<float>([] { return 0.f; },
                                          [root](const float& p) {
                                              Transform* t = root.get();
                                              if (!t) return;
                                              // Averages the curve with the current scale, so a
                                              // punch that replaces another moves on from the size
                                              // it finds. From scale 1, p = 0.5 gives (0.85 + 1) /
                                              // 2 = 0.925.
                                              const float s = (1.f + 0.15f * std::sin(-3.14159265f * p) + t->localScale().x) * 0.5f;
                                              t->localScale({s, s, 1.f});
                                          },
                                          1.f, 0.1f);
    punch->SetEase(tween::Ease::Linear);
    punch->OnComplete([root] {
        // Averaging only draws near to 1, so the exact size is restored at the end.
        if (Transform* t = root.get()) t->localScale({1.f, 1.f, 1.f});
    });
    punch->SetTarget(root.get());
}

void BuildingFlag::Appear() {
    // Stops a running bob or shrink first, as either would fight over the values set below.
    tween::Tweens::Kill(this);
    gameObject()->SetActive(true);
    Tint();
    _marker->anchoredPosition(_rest);
    _marker->localScale({0.5f, 0.5f, 1.f});
    _shadow->localScale({0.5f, 0.5f, 1.f});
    Group(_marker->gameObject())->alpha(0.f);
    Group(_shadow->gameObject())->alpha(0.f);
    auto seq = tween::Tweens::NewSequence();
    // The start values are already set, so during the wait the flag is active but fully
    // transparent. Without a global random source it pops in at once.
    if (appearWaitMax > 0.f && Rand::HasGlobal()) seq->AppendInterval(Rand::global().Float(0.f, appearWaitMax));
    seq->Append(ScaleTo(_marker, MarkerScale(), appearDuration, tween::Ease::OutBack));
    // The marker is opaque halfway through its growth, after 0.2 of the default 0.4 seconds.
    seq->Join(FadeTo(_marker->gameObject(), 1.f, appearDuration * 0.5f));
    seq->Join(ScaleTo(_shadow, 1.f, appearDuration, tween::Ease::OutBack));
    seq->Join(FadeTo(_shadow->gameObject(), 1.f, appearDuration));
    engine::Handle<BuildingFlag> self(this);
    seq->OnComplete([self] {
        if (auto* f = self.get()) f->Idle();
    });
    seq->SetTarget(this);
}

void BuildingFlag::Idle() {
    engine::Handle<RectTransform> marker(_marker), shadow(_shadow);
    const Vector2 rest = _rest;
    const float height = bobHeight;
    // The bob's progress belongs to no object, so the getter and the setter share it through this
    // pointer.
    auto at = std::make_shared<float>(0.f);
    _bob = tween::Tweens::To<float>([at] { return *at; },
                                    [at, marker, shadow, rest, height](const float& t) {
                                        *at = t;
                                        if (marker) marker->anchoredPosition({rest.x, rest.y + height * t});
                                        // The shadow shrinks and fades as the marker rises.
                                        if (shadow) {
                                            // At the top of the bob, t = 1, the shadow is at 0.75
                                            // of its size.
                                            const float k = 1.f - 0.25f * t;
                                            shadow->localScale({k, k, 1.f});
                                        }
                                    },
                                    1.f, halfBob);
    _bob->SetEase(tween::Ease::InOutSine);
    // Yoyo plays each pass back again, so a full rise and fall takes twice halfBob, 1.6 seconds by
    // default.
    _bob->SetLoops(-1, tween::LoopType::Yoyo);
    _bob->SetAmbient();
    _bob->SetDelay(Pause());
    _bob->SetTarget(this);
    if (_canBuy && !_play) Shine(true);
}

void BuildingFlag::Disappear(std::function<void()> then) {
    tween::Tweens::Kill(this);
    // An empty _bob tells Show that the flag is not idling, so it starts no shine on a flag that
    // is going.
    _bob = nullptr;
    if (_shineSeq) _shineSeq->Kill(false);
    _shineSeq = nullptr;
    _pressed = false;
    auto seq = tween::Tweens::NewSequence();
    seq->Append(ScaleTo(_marker, 0.f, disappearDuration, tween::Ease::InBack));
    seq->Join(FadeTo(_shadow->gameObject(), 0.f, disappearDuration));
    engine::Handle<BuildingFlag> self(this);
    seq->OnComplete([self, then] {
        // The object is switched off before the follow-up runs, so Renew accepts a new price only
        // once the flag is out of sight.
        if (auto* f = self.get()) f->gameObject()->SetActive(false);
        if (then) then();
    });
    seq->SetTarget(this);
}

}  // namespace qb
