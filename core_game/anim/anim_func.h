#pragma once
// The game's own easing curves, shared by the tile animations, the power-up flights, the stars
// and the tutorials. Every curve clamps its argument to [0, 1] first (NaN counts as 0) and works
// in single precision, so results match the shipped game bit for bit.
//
// The same type is a sprite animator driven only by its settings: a sine layer (wobble, pulse,
// blink), slide / pop / fade in and out, a life time with end actions, and tap and drag
// reactions. Every frame starts again from the pose recorded at start, so the layers never drift.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/math.h"

namespace qb {

struct AnimFunc : engine::Behaviour {
    enum class EASETYPE : std::int32_t {
        linear = 0, easeInQuad = 1, easeOutQuad = 2, easeInOutQuad = 3, easeInCubic = 4, easeOutCubic = 5,
        easeInOutCubic = 6, easeInQuart = 7, easeOutQuart = 8, easeInOutQuart = 9, easeInQuint = 10,
        easeOutQuint = 11, easeInOutQuint = 12, easeOutElastic = 13, easeInExpo = 14,
    };

    /// min(t, 1) when t > 0, else 0.
    static float echeck(float t);
    static float linear(float t);
    static float easeInQuad(float t);
    static float easeOutQuad(float t);
    static float easeInOutQuad(float t);
    static float easeInCubic(float t);
    static float easeOutCubic(float t);
    static float easeInOutCubic(float t);
    static float easeInQuart(float t);
    static float easeOutQuart(float t);
    static float easeInOutQuart(float t);
    static float easeInQuint(float t);
    static float easeOutQuint(float t);
    static float easeInOutQuint(float t);
    /// Period 0.8: 0 at 0, about 1 at 1.
    static float easeOutElastic(float t);
    /// 2^(10c - 10): 2^-10 at 0, no special case.
    static float easeInExpo(float t);
    /// Dispatches on the type; NotImplementedException "Unknown easing type" outside 0..14.
    static float ease(EASETYPE type, float t);

    /// Below 1: adds dt * speed; reaching 1 writes 1 and answers true. Otherwise writes the
    /// (possibly advanced) timer and answers false.
    static bool timercalc(float& timer, float speed, float dt);
    /// The same with the frame time of the clock.
    static bool timercalc(float& timer, float speed);

    using Vec2 = engine::Vector2;
    using Vec3 = engine::Vector3;
    using Quat = engine::Quaternion;
    using Objects = std::vector<engine::Handle<engine::GameObject>>;

    // ---- settings (sine vectors: amplitude, angular frequency rad/s, phase rad) ----
    float _t = 0.f;
    Vec3 _startPosition, _startLocalScale, _startLocalPosition;
    Quat _startRotation, _startLocalRotation;
    Vec3 _x, _y, _z, _size, _sizeX, _sizeY, _zRotation, _alphaBlink;
    Vec3 _x2, _y2, _z2, _size2, _zRotation2;
    bool _abs = false;
    /// 0 or less: endless.
    float _lifeTime = 100000.f;
    float _scalexyz = 1.f;
    /// In duration (x) and out duration (y); the sign gives the slide direction.
    Vec2 _ioX, _ioY, _ioZ, _ioSize, _ioAlpha;
    bool _destroy = false;
    Objects _onEndGameObjects, _onEndGameObjectsOff;
    bool _tapReaction = false;
    Objects _onTapGameObjects, _onTapGameObjectsOff;
    bool _dragReaction = false;
    engine::Handle<engine::GameObject> _dropObject, _dragRect;
    Objects _onDropGameObjects, _onDropGameObjectsOff;
    bool _autoDrop = false;
    engine::Handle<engine::GameObject> _soundOnAwake, _soundOnEnd, _soundOnTap, _soundOnDrag, _soundOnDrop;
    /// Handed to the core behaviour at the end of life.
    std::string _manageString;
    /// Slide distance in world units.
    float _amp = 10.f;
    Vec3 _addDragPos;
    bool _bDragRet = false;
    Vec3 _startDrag, _deltaDrag;
    bool b_touch = false;
    float _addDragY = 0.f;
    bool b_updrag = false;
    // A timed flight onto another object, cross-fading into a copy of it when their art differs.
    engine::Handle<engine::GameObject> _toObj;
    float _time = 1.f;
    engine::Handle<engine::GameObject> _toObjClone;
    EASETYPE _ease = EASETYPE::linear;
    /// The flight waits for a tap on the object.
    bool _ifTap = false;
    bool _bTapToObj = false;
    bool _b_sametex = false;
    Vec3 _topos, _toscale;
    Quat _torot;
    bool _bToObj = false;
    float _timer = 0.f;

    // ---- operations ----
    void Init();
    void InitParams();
    void InitParams2();
    void Tap();
    bool TryDrop();
    void Drag();
    void SinFunc();
    void InOutFunc();
    /// Starts the out phases at once.
    void SetTimeAtOut();
    /// True outside every in and out phase.
    bool CheckNoInOut() const;
    static void SetArraysOnOff(const Objects& on, const Objects& off);
    void AddBoxCollider2D();
    /// A tap this frame: the first touch beginning, else the left button pressed.
    static bool CheckTap(Vec3& screenPoint);
    bool CheckTapCoord(Vec3& screenPoint) const;
    bool CheckTapCollision(Vec3 screenPoint, const engine::GameObject* object) const;
    static bool CheckPointInCollider(Vec3 worldPoint, const engine::GameObject* object);
    static void ChangeAlpha(engine::GameObject* object, float alpha);
    /// Records the flight target; both objects need a sprite renderer.
    void InitToPos();
    void ToObj();
    void SetControl(bool) {}

    void Start() override;
    void Update() override;
    std::string TypeName() const override { return "AnimFunc"; }

private:
    Vec3 CheckDragCoord();
    static void Spawn(const engine::Handle<engine::GameObject>& sound);
};

}  // namespace qb
