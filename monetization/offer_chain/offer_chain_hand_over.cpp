// The chain window's hand-over once a slot is taken: the taken panel folds away, the panels
// below move up a place, the first one waiting below fades in as it rises, and the new current
// panel's lock flies off the stack.
#include <optional>

#include "monetization/offer_chain/offer_chain_window.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/text.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/graphic.h"
#include "platform/tween/tween.h"

namespace qb {

using namespace engine;
using tween::Ease;
using tween::Tweens;

namespace {

using TweenPtr = std::shared_ptr<tween::Tween>;

TweenPtr MoveY(RectTransform* r, float y, Ease ease) {
    Handle<RectTransform> h(r);
    return Tweens::To<float>([h] { return h ? h->anchoredPosition().y : 0.f; },
                             [h](const float& v) {
                                 if (RectTransform* x = h.get()) x->anchoredPosition({x->anchoredPosition().x, v});
                             },
                             y, 0.3f)
        ->SetEase(ease)
        .shared_from_this();
}

TweenPtr ScaleTo(Transform* t, Vector3 to, float seconds, Ease ease) {
    Handle<Transform> h(t);
    return Tweens::To<Vector3>([h] { return h ? h->localScale() : Vector3{1.f, 1.f, 1.f}; },
                               [h](const Vector3& v) {
                                   if (Transform* x = h.get()) x->localScale(v);
                               },
                               to, seconds)
        ->SetEase(ease)
        .shared_from_this();
}

TweenPtr FadeTo(CanvasGroup* group, float to, Ease ease) {
    Handle<CanvasGroup> g(group);
    return Tweens::To<float>([g] { return g ? g->alpha() : 1.f; },
                             [g](const float& a) {
                                 if (CanvasGroup* x = g.get()) x->alpha(a);
                             },
                             to, 0.3f)
        ->SetEase(ease)
        .shared_from_this();
}

/// The lock copy: springs off the stack in one hop to the side, turning, swelling, then shrinking
/// as it fades.
void FlyLock(tween::Sequence& seq, float d, Transform* copy, Transform* area) {
    Handle<Transform> c(copy);
    Handle<Transform> a(area);
    seq.InsertCallback(d, [c, a] {
        if (c && a) c->SetParent(a.get(), true);
    });
    auto start = std::make_shared<std::optional<Vector3>>();
    seq.Insert(d, Tweens::To<float>([] { return 0.f; },
                                    [c, start](const float& k) {
                                        Transform* t = c.get();
                                        if (!t) return;
                                        if (!*start) *start = t->localPosition();
                                        // One hop of 400 on the way out to the side.
                                        t->localPosition(**start + Vector3{1000.f * k, 250.f * k + 400.f * 4.f * k * (1.f - k), 0.f});
                                    },
                                    1.f, 1.f)
                      ->SetEase(Ease::Linear)
                      .shared_from_this());
    auto turned = std::make_shared<float>(0.f);
    seq.Insert(d, Tweens::To<float>([turned] { return *turned; },
                                    [c, turned](const float& z) {
                                        if (Transform* t = c.get()) t->Rotate({0.f, 0.f, z - *turned});
                                        *turned = z;
                                    },
                                    -80.f, 0.6f)
                      ->shared_from_this());
    seq.Insert(d, ScaleTo(copy, {3.f, 3.f, 3.f}, 0.3f, Ease::OutSine));
    seq.Insert(d + 0.3f, ScaleTo(copy, {0.5f, 0.5f, 0.5f}, 0.3f, Ease::InSine));
    if (auto* text = copy->GetComponent<Text>()) {
        Handle<Text> h(text);
        seq.Insert(d + 0.3f, Tweens::To<float>([h] { return h ? h->color().a : 1.f; },
                                               [h](const float& alpha) {
                                                   if (Text* t = h.get()) {
                                                       Color col = t->color();
                                                       col.a = alpha;
                                                       t->color(col);
                                                   }
                                               },
                                               0.f, 0.3f)
                                 ->SetEase(Ease::InSine)
                                 .shared_from_this());
    }
    seq.OnKill([c] {
        if (Transform* t = c.get()) Object::Destroy(t->gameObject());
    });
}

}  // namespace

void UIOfferChainWindowController::HandOver(float d) {
    auto seq = Tweens::NewSequence();
    seq->SetTarget(this);
    auto panel = [this](std::size_t i) -> RectTransform* { return i < _panels.size() ? _panels[i].get() : nullptr; };
    // Each panel below takes the place of the one above it.
    float above = 0.f;
    // The taken panel folds away.
    if (RectTransform* first = panel(0)) {
        seq->Insert(d, ScaleTo(first, {0.7f, 0.f, 1.f}, 0.3f, Ease::InBack));
        if (auto* group = first->gameObject()->GetComponent<CanvasGroup>()) seq->Insert(d, FadeTo(group, 0.f, Ease::InCubic));
        above = first->anchoredPosition().y;
    }
    d += 0.1f;
    // The new current one and the one under it move up.
    for (std::size_t i = 1; i < static_cast<std::size_t>(kPanels); ++i) {
        RectTransform* r = panel(i);
        if (!r) break;
        const float y = r->anchoredPosition().y;
        seq->Insert(d, MoveY(r, above, i == 1 ? Ease::InOutBack : Ease::InOutBounce));
        above = y;
        d += 0.1f;
    }
    // The first one waiting below comes in: it rises into the last shown place as it unfolds
    // and fades in. Those after it stay where they wait.
    if (RectTransform* incoming = panel(static_cast<std::size_t>(kPanels))) {
        auto* group = incoming->gameObject()->GetComponent<CanvasGroup>();
        if (group) group->alpha(0.f);
        incoming->localScale({0.7f, 0.f, 1.f});
        seq->Insert(d, MoveY(incoming, above, Ease::InOutBounce));
        seq->Insert(d, ScaleTo(incoming, {1.f, 1.f, 1.f}, 0.3f, Ease::OutBack));
        if (group) seq->Insert(d, FadeTo(group, 1.f, tween::kDefaultEase));
        d += 0.1f;
    }
    // The new current panel's lock flies off as its button springs up.
    if (RectTransform* next = panel(1)) {
        if (Transform* lock = next->Find("Lock"); lock && lock->gameObject()->activeSelf()) {
            GameObject* copy = GameObject::Instantiate(lock->gameObject(), next, false);
            copy->name("FlyingLock");
            lock->gameObject()->SetActive(false);
            if (Transform* button = next->Find("Button")) {
                Handle<Transform> b(button);
                seq->Insert(d, Tweens::Punch<Vector3>([b] { return b ? b->localScale() : Vector3{1.f, 1.f, 1.f}; },
                                                      [b](const Vector3& v) {
                                                          if (Transform* x = b.get()) x->localScale(v);
                                                      },
                                                      Vector3{0.2f, 0.2f, 0.2f}, 0.4f, 1, 1.f));
            }
            d += 0.13f;
            FlyLock(*seq, d, copy->transform(), gameObject()->transform()->Find("Frame"));
        }
    }
    Handle<UIOfferChainWindowController> self(this);
    seq->OnComplete([self] {
        if (UIOfferChainWindowController* w = self.get()) w->HandedOver();
    });
}

void UIOfferChainWindowController::HandedOver() {
    // The taken panel leaves the stack; the rest stand a place higher, the next one down
    // waiting out of sight.
    if (!_panels.empty()) {
        if (RectTransform* taken = _panels.front().get()) Discard(taken);
        _panels.erase(_panels.begin());
    }
    ++_builtCount;
    for (std::size_t i = 0; i < _panels.size(); ++i) {
        RectTransform* r = _panels[i].get();
        if (!r) continue;
        const int at = static_cast<int>(i);
        r->gameObject()->name("Slot" + std::to_string(at));
        r->anchoredPosition({r->anchoredPosition().x, PanelY(at)});
        r->localScale({1.f, 1.f, 1.f});
        SetShown(r, at < kPanels);
    }
    OpenTop();
    _busy = false;
}

}  // namespace qb
