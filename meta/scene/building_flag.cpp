#include "meta/scene/building_flag.h"

#include <cmath>

#include "app/language/language.h"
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

RectTransform* MakeRect(Transform* parent, const std::string& name, Vector2 size, Vector2 position) {
    auto* rt = GameObject::Create(name, parent)->AddComponent<RectTransform>();
    rt->sizeDelta(size);
    rt->anchoredPosition(position);
    return rt;
}

CanvasGroup* Group(GameObject* go) {
    auto* g = go->GetComponent<CanvasGroup>();
    return g ? g : go->AddComponent<CanvasGroup>();
}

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
    auto* flag = root->gameObject()->AddComponent<BuildingFlag>();
    RectTransform* shadow = MakeRect(root, "Shadow", {80.f, 24.f}, {0.f, -34.f});
    Image* shade = shadow->gameObject()->AddComponent<Image>();
    shade->sprite(ArtKit::Circle(80, Color(0.f, 0.f, 0.f, 0.25f)));
    shade->raycastTarget(false);
    RectTransform* marker = MakeRect(root, "Marker", {112.f, 58.f}, {0.f, 14.f});
    Image* body = marker->gameObject()->AddComponent<Image>();
    body->sprite(ArtKit::RoundedPanel(24, Color::white(), Color::FromHex(0x8A5A3B), 4));
    body->type(Image::Type::Sliced);
    body->raycastTarget(false);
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
    flag->_rest = marker->anchoredPosition();
    root->gameObject()->SetActive(false);
    return flag;
}

void BuildingFlag::OnDestroy() { tween::Tweens::Kill(this); }

float BuildingFlag::Pause() const {
    // Each flag bobs out of step with its neighbours.
    const Vector3 p = _marker->position();
    return std::sin(4.f * (p.x * p.x + p.y * p.y + p.z * p.z)) + 1.f;
}

void BuildingFlag::Show(std::optional<int> price, bool canBuy) {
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
        ScaleTo(_marker, MarkerScale(), 0.15f, tween::Ease::InOutSine)->SetTarget(this);
    }
}

void BuildingFlag::Tint() { _markerImage->color(_canBuy ? kGold : kGrey); }

void BuildingFlag::Appear() {
    tween::Tweens::Kill(this);
    gameObject()->SetActive(true);
    Tint();
    _marker->anchoredPosition(_rest);
    _marker->localScale({0.5f, 0.5f, 1.f});
    _shadow->localScale({0.5f, 0.5f, 1.f});
    Group(_marker->gameObject())->alpha(0.f);
    Group(_shadow->gameObject())->alpha(0.f);
    auto seq = tween::Tweens::NewSequence();
    seq->Append(ScaleTo(_marker, MarkerScale(), appearDuration, tween::Ease::OutBack));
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
    auto at = std::make_shared<float>(0.f);
    _bob = tween::Tweens::To<float>([at] { return *at; },
                                    [at, marker, shadow, rest, height](const float& t) {
                                        *at = t;
                                        if (marker) marker->anchoredPosition({rest.x, rest.y + height * t});
                                        // The shadow shrinks and fades as the marker rises.
                                        if (shadow) {
                                            const float k = 1.f - 0.25f * t;
                                            shadow->localScale({k, k, 1.f});
                                        }
                                    },
                                    1.f, halfBob);
    _bob->SetEase(tween::Ease::InOutSine);
    _bob->SetLoops(-1, tween::LoopType::Yoyo);
    _bob->SetDelay(Pause());
    _bob->SetTarget(this);
}

void BuildingFlag::Disappear() {
    tween::Tweens::Kill(this);
    _bob = nullptr;
    auto seq = tween::Tweens::NewSequence();
    seq->Append(ScaleTo(_marker, 0.f, disappearDuration, tween::Ease::InBack));
    seq->Join(FadeTo(_shadow->gameObject(), 0.f, disappearDuration));
    engine::Handle<BuildingFlag> self(this);
    seq->OnComplete([self] {
        if (auto* f = self.get()) f->gameObject()->SetActive(false);
    });
    seq->SetTarget(this);
}

}  // namespace qb
