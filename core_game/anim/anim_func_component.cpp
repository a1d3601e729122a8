// The settings-driven sprite animator (see anim_func.h).
#include <algorithm>
#include <cmath>

#include "core/base/log.h"
#include "core/time/clock.h"
#include "core_game/anim/anim_func.h"
#include "core_game/scene/devovariz_scene.h"
#include "platform/engine/input.h"
#include "platform/engine/physics2d.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/transform.h"

namespace qb {
namespace {

using engine::GameObject;
using Vec3 = engine::Vector3;

// An unset vector has amplitude 0 and gives 0, which leaves its layer without effect.
float Sine(const Vec3& v, float t) { return v.x * std::sin(v.y * t + v.z); }
float Sign(float d) { return d >= 0.f ? 1.f : -1.f; }
float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

// Turns a towards b along the shorter arc. t is not clamped, so an elastic ease above 1 swings
// past the target and comes back.
engine::Quaternion SlerpUnclamped(engine::Quaternion a, engine::Quaternion b, float t) {
    float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation; flipping b when the dot is negative avoids the long way
    // round.
    if (dot < 0.f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        dot = -dot;
    }
    float wa = 1.f - t, wb = t;
    // For nearly equal rotations sin(theta) is close to 0 and the division would blow up, so the
    // plain linear weights stay; the normalisation below makes up for the length.
    if (dot < 0.9995f) {
        const float theta = std::acos(std::min(dot, 1.f));
        const float s = std::sin(theta);
        wa = std::sin((1.f - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    engine::Quaternion q{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
    const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return n > 0.f ? engine::Quaternion{q.x / n, q.y / n, q.z / n, q.w / n} : a;
}

engine::SpriteRenderer* FirstSprite(const GameObject* object) {
    return object ? object->GetComponentInChildren<engine::SpriteRenderer>() : nullptr;
}

// Keeps the sprite's red, green and blue; an object without a sprite is left alone.
void SetAlpha(const GameObject* object, float alpha) {
    if (engine::SpriteRenderer* sr = FirstSprite(object)) {
        engine::Color c = sr->color();
        c.a = alpha;
        sr->color(c);
    }
}

}  // namespace

void AnimFunc::Start() { Init(); }

// The pose is recorded before InitParams, because that already applies the layers for time 0;
// recorded later, the first offset would become part of the rest pose.
void AnimFunc::Init() {
    engine::Transform* t = transform();
    _startPosition = t->position();
    _startRotation = t->rotation();
    _startLocalScale = t->localScale();
    _startLocalPosition = t->localPosition();
    _startLocalRotation = t->localRotation();
    InitParams();
    AddBoxCollider2D();
    InitToPos();
    // A presentation finger drags things itself; they must not lift under it.
    b_updrag = GameObject::Find("finger_adv") == nullptr;
}

// Resets clock, drag offset, lift and the tap that released a flight, without touching the
// transform. This makes it usable on an object whose Start has not run yet.
void AnimFunc::InitParams2() {
    _t = 0.f;
    _addDragY = 0.f;
    _addDragPos = Vec3::zero();
    _bTapToObj = false;
}

// Applies the layers on top of whatever pose the transform has now; the next Update begins again
// from the recorded pose, so this extra pass does not add up.
void AnimFunc::InitParams() {
    InitParams2();
    SinFunc();
    InOutFunc();
}

void AnimFunc::AddBoxCollider2D() {
    // Tap and drop tests need a collider; one of another shape that is already there is kept.
    if (!gameObject()->GetComponent<engine::Collider2D>()) gameObject()->AddComponent<engine::BoxCollider2D>();
}

// One frame: rest pose, drag offset, sine layers, in and out phases, input, flight, then the clock
// and the end of life. While paused even the clock stands still, so phases resume where they
// stopped.
void AnimFunc::Update() {
    if (DevoVarizBehaviour::Paused) return;
    const float dt = Clock().deltaTime();
    engine::Transform* tr = transform();
    tr->position(_startPosition);
    tr->rotation(_startRotation);
    tr->localScale(_startLocalScale);
    // The local pose is written after the world pose and so has the last word: an object under a
    // moved parent goes along with it.
    tr->localPosition(_startLocalPosition);
    tr->localRotation(_startLocalRotation);

    Vec3 lifted = tr->position() + _addDragPos;
    // _addDragY runs from 0 to 1, so the lift settles one unit up after a small overshoot.
    if (b_updrag) lifted.y += easeOutElastic(_addDragY);
    tr->position(lifted);

    SinFunc();
    InOutFunc();
    // The clock advances at the end of Update, so it is exactly 0 just in the first frame after a
    // reset; the sound comes once per life as long as dt is above 0.
    if (_t == 0.f) Spawn(_soundOnAwake);
    // A tap may jump the clock to the out phase. Without out durations that is _lifeTime itself,
    // and the check below ends the life in this same frame.
    Tap();
    if (_dragReaction) Drag();
    // The lift sinks at 10 per second, twice as fast as Drag raises it: 0.1 s down against 0.2 s
    // up.
    if (!b_touch && CheckNoInOut()) _addDragY = std::max(0.f, _addDragY - 10.f * dt);
    // Runs after the layers since the flight blends from the pose they have just produced.
    if (_bToObj) ToObj();

    _t += dt;
    if (_lifeTime > 0.f && _t >= _lifeTime) {
        Spawn(_soundOnEnd);
        // Resets before hiding, so an object that is switched on again plays its life from 0.
        InitParams();
        SetArraysOnOff(_onEndGameObjects, _onEndGameObjectsOff);
        // With the core object present this object is destroyed whatever _destroy says; an empty
        // _manageString just hands nothing over.
        if (GameObject* core = GameObject::Find("DevoVarizBehaviour")) {
            if (auto* behaviour = core->GetComponent<DevoVarizBehaviour>(); behaviour && !_manageString.empty())
                behaviour->ManageNextFrame(_manageString);
            Destroy(gameObject());
        }
        if (_destroy) Destroy(gameObject());
        else gameObject()->SetActive(false);
    }
}

void AnimFunc::SinFunc() {
    // The second set of layers goes through s2, so _abs turns their swing into a one-sided bounce
    // while the first set stays signed.
    auto s2 = [this](const Vec3& v) {
        const float s = Sine(v, _t);
        return _abs ? std::fabs(s) : s;
    };
    engine::Transform* tr = transform();
    const float angle = Sine(_zRotation, _t) + s2(_zRotation2);
    if (angle != 0.f) tr->rotation(engine::Quaternion::AngleAxis(angle, {0.f, 0.f, 1.f}) * tr->rotation());
    tr->localPosition(tr->localPosition() + Vec3{Sine(_x, _t) + s2(_x2), Sine(_y, _t) + s2(_y2), Sine(_z, _t) + s2(_z2)});
    // Size layers multiply around 1, which makes amplitude 0 neutral: 0.1 and 0.2, both at their
    // peak, give 1.1 * 1.2 = 1.32.
    const float k = (Sine(_size, _t) + 1.f) * (s2(_size2) + 1.f);
    const Vec3 sc = tr->localScale();
    tr->localScale({(Sine(_sizeX, _t) + 1.f) * k * sc.x, (Sine(_sizeY, _t) + 1.f) * k * sc.y, k * sc.z});
    // The negative half of the sine clamps to 0, so the sprite is invisible during it. A fade in
    // InOutFunc runs later and overwrites this alpha.
    if (_alphaBlink.x != 0.f) SetAlpha(gameObject(), Clamp01(Sine(_alphaBlink, _t)));
}

// Adds the entrance and exit to the pose. In phases are measured from _t = 0, out phases backwards
// from _lifeTime; a duration of 0 switches its phase off.
void AnimFunc::InOutFunc() {
    const float a = _amp * _scalexyz;
    const float life = _lifeTime;
    // What is left of the slide: 1 at u = 0, 0 from u = 1 on.
    auto q = [](float u) { return 1.f - easeOutQuint(u); };
    auto axis = [&](const Vec2& io) {
        float off = 0.f;
        // The in slide starts on the side opposite to its sign, the out slide ends on the side of
        // its sign. With _ioX = (0.5, -0.5) and a = 10 the object comes from x - 10 in half a
        // second and leaves to x - 10.
        if (io.x != 0.f) off -= Sign(io.x) * a * q(_t / std::fabs(io.x));
        if (io.y != 0.f) off += Sign(io.y) * a * q((life - _t) / std::fabs(io.y));
        return off;
    };
    engine::Transform* tr = transform();
    tr->position(tr->position() + Vec3{axis(_ioX), axis(_ioY), axis(_ioZ)});

    // In and out factors multiply, so phases that overlap in a short life still combine without a
    // jump.
    float m = 1.f;
    if (_ioSize.x != 0.f) m = easeOutElastic(_t / std::fabs(_ioSize.x));
    if (_ioSize.y != 0.f) m *= easeOutQuint((life - _t) / std::fabs(_ioSize.y));
    if (m != 1.f) tr->localScale(tr->localScale() * m);

    // Without fades the alpha is not written, which leaves the blink layer's value in place.
    if (_ioAlpha.x == 0.f && _ioAlpha.y == 0.f) return;
    float f = 1.f;
    if (_ioAlpha.x != 0.f) f = Clamp01(_t / std::fabs(_ioAlpha.x));
    // With _lifeTime 2 and _ioAlpha (0.5, 0.5), at _t = 1.75 the in part is 1 and the out part
    // 0.25 / 0.5 = 0.5.
    if (_ioAlpha.y != 0.f) f *= Clamp01((life - _t) / std::fabs(_ioAlpha.y));
    SetAlpha(gameObject(), f);
}

// Input counts just between the phases, both ends included: with _lifeTime 5 and _ioX (0.5, 1)
// this holds from 0.5 to 4.
bool AnimFunc::CheckNoInOut() const {
    const float life = _lifeTime;
    return _t >= std::fabs(_ioX.x) && _t >= std::fabs(_ioY.x) && _t >= std::fabs(_ioZ.x) && _t >= _ioSize.x &&
           _t >= _ioAlpha.x && _t <= life - std::fabs(_ioX.y) && _t <= life - std::fabs(_ioY.y) &&
           _t <= life - std::fabs(_ioZ.y) && _t <= life - _ioAlpha.y && _t <= life - _ioSize.y;
}

void AnimFunc::SetTimeAtOut() {
    const float life = _lifeTime;
    // Takes the earliest start, so the longest out phase plays in full: life 10 with a 0.5 s slide
    // and a 1 s fade gives 9.
    _t = std::min({life, life - std::fabs(_ioX.y), life - std::fabs(_ioY.y), life - std::fabs(_ioZ.y),
                   life - _ioAlpha.y, life - _ioSize.y});
}

void AnimFunc::SetArraysOnOff(const Objects& on, const Objects& off) {
    for (const auto& h : on) {
        GameObject* go = h.get();
        if (!go) continue;
        // InitParams would apply the layers to an object that has not recorded its pose yet, so
        // just the clock and drag values are reset, and before it is switched on.
        if (auto* anim = go->GetComponent<AnimFunc>()) anim->InitParams2();
        go->SetActive(true);
    }
    for (const auto& h : off) {
        GameObject* go = h.get();
        if (!go) continue;
        // An animated object plays its out phase and ends through its own life time; others vanish
        // at once.
        if (auto* anim = go->GetComponent<AnimFunc>()) anim->SetTimeAtOut();
        else go->SetActive(false);
    }
}

bool AnimFunc::CheckTap(Vec3& screenPoint) {
    const engine::Input& in = engine::Input::Current();
    // While a finger is down the mouse is ignored. screenPoint is written just when the answer is
    // true.
    if (in.touchCount() > 0) {
        const engine::Touch touch = in.GetTouch(0);
        if (touch.phase != engine::TouchPhase::Began) return false;
        screenPoint = {touch.position.x, touch.position.y, 0.f};
        return true;
    }
    if (!in.GetMouseButtonDown(0)) return false;
    screenPoint = {in.mousePosition().x, in.mousePosition().y, 0.f};
    return true;
}

bool AnimFunc::CheckTapCoord(Vec3& screenPoint) const { return CheckTap(screenPoint); }

bool AnimFunc::CheckTapCollision(Vec3 screenPoint, const GameObject* object) const {
    engine::Camera* cam = engine::Camera::main();
    if (!cam || !object) return false;
    const Vec3 w = cam->ScreenToWorldPoint({screenPoint.x, screenPoint.y, 0.f});
    const engine::Collider2D* mine = object->GetComponent<engine::Collider2D>();
    // OverlapPoint names a single collider, so where several overlap the tap belongs to that one
    // and not to each object under the finger.
    return mine && engine::Physics2D::OverlapPoint({w.x, w.y}) == mine;
}

bool AnimFunc::CheckPointInCollider(Vec3 worldPoint, const GameObject* object) {
    const engine::Collider2D* target = object ? object->GetComponent<engine::Collider2D>() : nullptr;
    if (!target) return false;
    // Looks at all colliders under the point: the dragged object's own collider lies there too and
    // could hide the target from a single-result query.
    for (engine::Collider2D* c : engine::Physics2D::OverlapPointAll({worldPoint.x, worldPoint.y}))
        if (c == target) return true;
    return false;
}

void AnimFunc::ChangeAlpha(GameObject* object, float alpha) { SetAlpha(object, alpha); }

// The tap sound plays even with _tapReaction off; the out phase and the object lists need it on.
void AnimFunc::Tap() {
    Vec3 p;
    if (!CheckTapCoord(p) || !CheckNoInOut() || !CheckTapCollision(p, gameObject())) return;
    Spawn(_soundOnTap);
    if (!_tapReaction) return;
    SetTimeAtOut();
    SetArraysOnOff(_onTapGameObjects, _onTapGameObjectsOff);
}

// Tracks one drag and returns its world offset from where it began, zero when none is running. A
// release clears b_touch, which Drag compares with the value before the call.
AnimFunc::Vec3 AnimFunc::CheckDragCoord() {
    const engine::Input& in = engine::Input::Current();
    if (!b_touch) {
        Vec3 p;
        if (CheckTapCoord(p) && CheckTapCollision(p, gameObject())) {
            b_touch = true;
            _startDrag = p;
        }
        _deltaDrag = Vec3::zero();
    } else {
        bool released = false;
        Vec3 pointer;
        if (in.touchCount() > 0) {
            const engine::Touch touch = in.GetTouch(0);
            pointer = {touch.position.x, touch.position.y, 0.f};
            released = touch.phase == engine::TouchPhase::Ended;
        } else {
            pointer = {in.mousePosition().x, in.mousePosition().y, 0.f};
            released = in.GetMouseButtonUp(0);
        }
        _deltaDrag = pointer - _startDrag;
        if (released) {
            b_touch = false;
            _deltaDrag = Vec3::zero();
        }
    }
    engine::Camera* cam = engine::Camera::main();
    if (!cam || !b_touch) return Vec3::zero();
    // Half the screen in whole pixels: a centred camera turns the screen delta into a world delta.
    const Vec3 world = cam->ScreenToWorldPoint(
        {_deltaDrag.x + float(cam->pixelWidth() / 2), _deltaDrag.y + float(cam->pixelHeight() / 2), _deltaDrag.z});
    return {world.x, world.y, 0.f};
}

void AnimFunc::Drag() {
    if (!CheckNoInOut()) return;
    const float dt = Clock().deltaTime();
    // Must be read before CheckDragCoord, which clears b_touch on release.
    const bool wasDragging = b_touch;
    Vec3 delta = CheckDragCoord();
    // The transform already carries the last frame's drag offset, so this tests the place where
    // the object is seen now.
    if (_autoDrop && b_touch && TryDrop()) return;
    if (b_touch && !_bDragRet) {
        // The offset is still zero and the pointer has moved: the drag starts here, not at the
        // touch.
        if (_addDragPos == Vec3::zero() && !(delta == Vec3::zero())) Spawn(_soundOnDrag);
        if (const engine::Collider2D* rect = _dragRect ? _dragRect->GetComponent<engine::Collider2D>() : nullptr) {
            // Limits the offset so that start plus offset stays inside the rectangle: start x 1,
            // centre 3 and width 4 allow offsets from 0 to 4, positions 1 to 5.
            const engine::Rect b = rect->bounds();
            const float cx = b.center().x - _startPosition.x, cy = b.center().y - _startPosition.y;
            delta.x = std::clamp(delta.x, cx - b.width / 2.f, cx + b.width / 2.f);
            delta.y = std::clamp(delta.y, cy - b.height / 2.f, cy + b.height / 2.f);
        }
        _addDragPos = delta;
        _addDragY = std::min(1.f, _addDragY + 5.f * dt);
    }
    // After a successful drop the offset stays, so the out phase plays at the drop place;
    // otherwise the object glides home.
    if (wasDragging && !b_touch && !TryDrop()) _bDragRet = true;
    if (_bDragRet) {
        // From one unit away it takes 14 frames to get below 0.05. Until then the branch above
        // ignores a new drag.
        _addDragPos = _addDragPos * 0.8f;  // per frame, not per second
        if (_addDragPos.magnitude() < 0.05f) {
            _addDragPos = Vec3::zero();
            _bDragRet = false;
        }
    }
}

bool AnimFunc::TryDrop() {
    // The object's own position decides, not the pointer's.
    if (!_dropObject || !CheckPointInCollider(transform()->position(), _dropObject.get())) return false;
    Spawn(_soundOnDrop);
    SetTimeAtOut();
    SetArraysOnOff(_onDropGameObjects, _onDropGameObjectsOff);
    b_touch = false;
    return true;
}

// The target's pose is read once here, so a target that moves later is not followed.
void AnimFunc::InitToPos() {
    _bToObj = static_cast<bool>(_toObj);
    if (!_bToObj) return;
    _timer = 0.f;
    engine::SpriteRenderer* own = gameObject()->GetComponent<engine::SpriteRenderer>();
    engine::SpriteRenderer* target = _toObj->GetComponent<engine::SpriteRenderer>();
    if (!own || !target) {
        Log::Error("AnimFunc", gameObject()->name() + ": a flight needs sprites on both ends; it stays put");
        _bToObj = false;
        return;
    }
    const engine::Texture* a = own->sprite() ? own->sprite()->texture().get() : nullptr;
    const engine::Texture* b = target->sprite() ? target->sprite()->texture().get() : nullptr;
    // Missing textures on both sides do not count as equal.
    _b_sametex = a && a == b;
    engine::Transform* to = _toObj->transform();
    _topos = to->position();
    _toscale = to->localScale();
    _torot = to->rotation();
    if (!_b_sametex && !_toObjClone) {
        GameObject* copy = GameObject::Instantiate(_toObj.get(), transform()->parent(), true);
        // The copy must lose its animator at once, or that animator's Update would put back its
        // own pose over the one ToObj writes.
        if (auto* anim = copy->GetComponent<AnimFunc>()) DestroyImmediate(anim);
        _toObjClone = copy;
    }
}

// Waits for the tap if one is asked for, then moves towards the recorded pose, and on arrival
// hands over to the target object.
void AnimFunc::ToObj() {
    if (!_bTapToObj) {
        Vec3 p;
        if (!_ifTap || (CheckTapCoord(p) && CheckNoInOut() && CheckTapCollision(p, gameObject()))) _bTapToObj = true;
    }
    // Exact comparison works because arrival stores _time itself; InitToPos sets the timer back
    // for another flight.
    if (!_bTapToObj || _timer == _time) return;
    _timer += Clock().deltaTime();
    if (_timer >= _time) {
        _timer = _time;
        gameObject()->SetActive(false);
        SetArraysOnOff(_onEndGameObjects, _onEndGameObjectsOff);
        if (_toObjClone) Destroy(_toObjClone.get());
        // An empty handle lets InitToPos make a new copy for the next flight.
        _toObjClone = {};
        InitParams();
        if (GameObject* target = _toObj.get()) {
            target->SetActive(true);
            if (auto* anim = target->GetComponent<AnimFunc>()) {
                anim->InitParams();
                // The target may have a flight of its own, so a chain of objects passes the
                // movement on.
                anim->InitToPos();
            }
        }
        return;
    }
    const float a = _timer / _time;
    const float e = ease(_ease, a);
    engine::Transform* tr = transform();
    // Update has put the rest pose back before this, so e measures the whole way and not a share
    // of what remains.
    tr->position(Vec3::Lerp(tr->position(), _topos, e));
    tr->localScale(Vec3::Lerp(tr->localScale(), _toscale, e));
    tr->rotation(SlerpUnclamped(tr->rotation(), _torot, e));
    if (GameObject* copy = _toObjClone.get()) {
        copy->SetActive(true);
        copy->transform()->position(tr->position());
        copy->transform()->rotation(tr->rotation());
        copy->transform()->localScale(tr->localScale());
        // Opacity follows plain time a, which stays below 1 here, while the eased e may exceed it.
        ChangeAlpha(copy, a);
    }
    ChangeAlpha(gameObject(), 1.f - a);
}

// The sound object is a template: a copy is made and switched on, and an empty handle is silent.
void AnimFunc::Spawn(const engine::Handle<GameObject>& sound) {
    if (!sound) return;
    if (GameObject* copy = GameObject::Instantiate(sound.get())) copy->SetActive(true);
}

}  // namespace qb
