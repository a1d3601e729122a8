// The piggy windows' shared part: the diamonds thrown into the piggy.
#include "monetization/piggy/piggy_windows.h"

#include "monetization/piggy/piggy_windows_parts.h"

namespace qb {

using namespace engine;
using namespace popup_kit;
using namespace piggy_parts;
using tween::Ease;
using tween::Tweens;

// The windows' shared part.

Piggy* UIPiggyWindowControllerBase::Widget() const {
    // The fill window has its piggy under the Slide layer, the full window right under Frame, so
    // both paths are tried.
    Transform* t = gameObject() ? gameObject()->transform()->Find("Frame/Slide/Piggy") : nullptr;
    if (!t && gameObject()) t = gameObject()->transform()->Find("Frame/Piggy");
    return t ? t->gameObject()->GetComponent<Piggy>() : nullptr;
}

int UIPiggyWindowControllerBase::addDiamond() const {
    auto props = Props();
    return props ? std::max(0, props->addDiamond) : 0;
}

void UIPiggyWindowControllerBase::OnPropertiesSet() {
    Tweens::Kill(this);
    isSpeedUp = false;
    _flying = false;
    _thrown = _flown = _inFlight = 0;
    SetActive(gameObject(), "Frame/ScorePanel/DiamondStack", true);
    SetActive(gameObject(), "Frame/IncrementPanel/DiamondStack", true);
    for (const char* path : {"Frame/ScorePanel/Increment", "Frame/IncrementPanel/Increment"})
        if (Text* t = FindText(gameObject(), path)) t->text(std::to_string(addDiamond()));
    Piggy* piggy = Widget();
    ProfileContext& profile = Contexts::sharedInstance().profile();
    ProfileEntity* entity = PiggyOfferEntity(profile);
    const bool has = entity && entity->hasPiggy();
    if (piggy) {
        // The limit goes in before the amount, because the value is stored on top of a floor that
        // Max moves. Without a piggy both are 0.
        piggy->Max(has ? MoneyboxSettings()->currentMaxAmount(profile) : 0);
        piggy->Value(has ? entity->piggy().amount : 0);
        piggy->Reset();
    }
}

void UIPiggyWindowControllerBase::WhileHiding() { _flying = false; }

// Sets up the flight; Update does the throwing. With _wait at 0 the first diamond leaves on the
// next Update. With 0 diamonds nothing is thrown and the callback runs on the second Update.
void UIPiggyWindowControllerBase::FlyingDiamonds(Piggy*, TossFunction toss, float factor, std::function<void()> then) {
    _plan = PlanDiamondFlight(addDiamond());
    _toss = toss;
    _factor = factor;
    _wait = 0.f;
    _thrown = _flown = _inFlight = _bounced = 0;
    _afterFrames = -1;
    _then = std::move(then);
    _flying = true;
}

void UIPiggyWindowControllerBase::ThrowOne() {
    const int add = addDiamond();
    // The last throw takes just the remainder: 25 diamonds at 10 per throw go as 10, 10 and 5, so
    // _thrown ends exactly on the total and the label on 0.
    const int toAdd = std::min(_plan.per, add - _thrown);
    _thrown += toAdd;
    ++_flown;
    for (const char* path : {"Frame/ScorePanel/Increment", "Frame/IncrementPanel/Increment"})
        if (Text* t = FindText(gameObject(), path)) t->text(std::to_string(add - _thrown));
    Transform* end = At(gameObject(), "Frame/Slide/EndPoint");
    if (!end) end = At(gameObject(), "Frame/EndPoint");
    Transform* stack = At(gameObject(), "Frame/ScorePanel/DiamondStack");
    if (!stack) stack = At(gameObject(), "Frame/IncrementPanel/DiamondStack");
    // The amount is already counted, so the flight still finishes without a landing point;
    // returning before _inFlight rises leaves Update no diamond to wait for.
    if (!end) return;
    // The diamond hangs under the landing point, which is why both animations below aim at local
    // zero; it starts at the stack's world position.
    FlyingDiamond* diamond = MakeDiamond(end, stack ? stack->position() : end->position());
    std::uniform_real_distribution<float> unit(0.f, 1.f);
    const float d = (0.4f + 0.3f * unit(_rng)) * _factor;
    const float angle = -270.f + 540.f * unit(_rng);
    const bool sounds = (_flown - 1) % 4 == 0;
    Handle<FlyingDiamond> h(diamond);
    Handle<UIPiggyWindowControllerBase> self(this);
    auto landed = [self, h, toAdd] {
        if (UIPiggyWindowControllerBase* w = self.get()) w->Land(h, toAdd);
    };
    ++_inFlight;
    if (_toss == TossFunction::Jump) {
        const float a = 0.5f + 0.5f * unit(_rng);
        diamond->JumpAnimation({0.f, 0.f, 0.f}, d, a, 50.f + 150.f * unit(_rng), angle, sounds, landed);
    } else {
        const float a = 0.2f + unit(_rng);
        diamond->FallAnimation({0.f, 0.f, 0.f}, (1.f + unit(_rng)) * d, a, angle, sounds, landed);
    }
    if (_thrown >= add) {
        SetActive(gameObject(), "Frame/ScorePanel/DiamondStack", false);
        SetActive(gameObject(), "Frame/IncrementPanel/DiamondStack", false);
    }
}

void UIPiggyWindowControllerBase::Land(Handle<FlyingDiamond> h, int toAdd) {
    FlyingDiamond* diamond = h.get();
    Piggy* piggy = Widget();
    if (!diamond) {
        // No second animation will run to lower the count, so it is lowered here; otherwise Update
        // would keep waiting.
        --_inFlight;
        return;
    }
    Handle<UIPiggyWindowControllerBase> self(this);
    auto gone = [self] { if (UIPiggyWindowControllerBase* w = self.get()) --w->_inFlight; };
    std::uniform_real_distribution<float> unit(0.f, 1.f);
    Transform* parent = diamond->transform()->parent();
    // Fullness is tested before adding, so the diamond that reaches the limit still goes in. At 95
    // of 100 a throw of 10 enters, and the next one bounces.
    if (piggy && piggy->IsFull()) {
        ++_bounced;
        Transform* fall = At(gameObject(), "Frame/Slide/FallPoint");
        if (!fall) fall = At(gameObject(), "Frame/FallPoint");
        const Vector3 p = diamond->transform()->localPosition();
        const Vector3 e = fall && parent ? parent->InverseTransformPoint(fall->position()) : p;
        // For a diamond resting on the full window's EndPoint at y 150, with FallPoint at y -700,
        // spanY is 850 and spanX 0, so dx is 0 and dy lies between 680 and 850.
        const float spanX = std::abs(p.x - e.x), spanY = p.y - e.y;
        diamond->StartAnimationFall(e, _factor, -spanX + 2.f * spanX * unit(_rng), spanY * (0.8f + 0.2f * unit(_rng)),
                                    -270.f + 540.f * unit(_rng), gone);
    } else {
        if (piggy) piggy->Add(toAdd);
        Transform* inside = At(gameObject(), "Frame/Slide/InsidePoint");
        if (!inside) inside = At(gameObject(), "Frame/InsidePoint");
        const Vector3 dest = inside && parent ? parent->InverseTransformPoint(inside->position())
                                              : diamond->transform()->localPosition();
        diamond->StartAnimationInside(dest, _factor * 0.3f, gone);
    }
    if (piggy && !isSpeedUp) piggy->PunchMoneybox();
}

void UIPiggyWindowControllerBase::Update() {
    if (!_flying) return;
    if (_thrown < addDiamond()) {
        _wait -= Clock().deltaTime();
        if (_wait <= 0.f) {
            ThrowOne();
            _wait = _plan.pause * _factor;
        }
        return;
    }
    // _inFlight falls when a diamond's second animation ends, not when it touches the piggy, so
    // the bounce or drop is waited for too.
    if (_inFlight > 0) return;
    // Every diamond has landed: one more frame, then go on.
    if (_afterFrames < 0) {
        _afterFrames = 1;
        return;
    }
    _flying = false;
    // The flag is down and the callback moved out before it runs, so it may call FlyingDiamonds
    // again without its new state being overwritten.
    if (auto then = std::move(_then)) then();
}

}  // namespace qb
