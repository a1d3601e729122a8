/*
 * Moves one camera entity in stages: gestures and the glide change its Displace, Displace is
 * copied to Translation, and Translation is written to the engine camera. In both values X and Y
 * are a point on the map and Z is the orthographic size. Soft limits are judged on Displace and
 * only slow it or pull it back, while hard limits clamp Translation. Eased moves take another
 * path: a double click or a focus writes Translation and sets Smooth, the presenter runs the move
 * under Animated, and its end copies the target into Displace.
 */
#include "meta/camera/camera_systems.h"

#include <algorithm>
#include <cmath>

#include "app/input/view_interfaces.h"
#include "app/services/view_controller.h"
#include "core/time/time_service.h"
#include "meta/camera/camera_limits.h"
#include "model/game/GameContext.h"
#include "model/game/GameMatcher.h"
#include "model/input/InputContext.h"
#include "model/input/InputMatcher.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/manage/services.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "services/service_interfaces.h"

namespace qb {
namespace {

/// The engine camera stands this far in front of the map.
constexpr float kCameraDepth = -10.f;
/// Spreading the fingers shrinks the orthographic size.
constexpr float kZoomFactor = -0.0625f;

// Without a time service the step is 0: velocity then adds no distance and no finger speed is
// measured.
float Dt() {
    ITimeService* time = ServicesInstance::Time();
    return time ? time->GetDelta() : 0.f;
}

float Length(const Vec3& v) { return std::sqrt(v.X * v.X + v.Y * v.Y + v.Z * v.Z); }

// Copies the group's members before a loop. The loops below add, replace and remove components,
// and removing one the matcher needs takes the entity out of the group while it is being walked.
std::vector<GameEntity*> Snapshot(ecs::Group<GameEntity>& group) {
    std::vector<GameEntity*> out;
    for (GameEntity* e : group.GetEntities()) out.push_back(e);
    return out;
}

// Soft and Hard read their component without a check, so callers take entities from groups that
// require it.
const CameraLimitsBase& Soft(GameEntity* e) { return e->cameraLimits(); }
const CameraLimitsBase& Hard(GameEntity* e) { return e->cameraLimitsHard(); }

}  // namespace

// ---- save and load

void CameraSaveSystem::TearDown() {
    // What is saved is Translation, which the hard limits have clamped, and not Displace, which
    // may lie beyond them.
    GameEntity* camera = _contexts.game().cameraEntity();
    if (!camera || !camera->hasTranslation()) return;
    ProfileContext& profile = _contexts.profile();
    // The flag goes up first because permCameraEntity() is dereferenced on the next line without a
    // null check.
    profile.isPermCamera(true);
    profile.permCameraEntity()->ReplaceTranslation(camera->translation().value);
}

CameraLoadSystem::CameraLoadSystem(Contexts& contexts) : ecs::ReactiveSystem<GameEntity>(contexts.game()), _contexts(contexts) {}

std::unique_ptr<ecs::Collector<GameEntity>> CameraLoadSystem::GetTrigger(ecs::Context<GameEntity>& context) {
    return context.CreateCollector(GameMatcher::Camera());
}

// Covers a camera that exists before the systems start; one whose Camera arrives later comes in
// through the trigger.
void CameraLoadSystem::Initialize() {
    if (GameEntity* camera = _contexts.game().cameraEntity()) Load(camera);
}

void CameraLoadSystem::Execute(std::vector<GameEntity*>& entities) {
    for (GameEntity* e : entities) Load(e);
}

void CameraLoadSystem::Load(GameEntity* camera) {
    ProfileEntity* saved = _contexts.profile().permCameraEntity();
    if (!saved || !saved->hasTranslation()) return;
    const Vec3 value = saved->translation().value;
    // Both values are written, since with Translation alone CameraTranslationSystem would copy the
    // old Displace over the saved point.
    camera->ReplaceDisplace(value);
    camera->ReplaceTranslation(value);
}

CameraSerializeSystems::CameraSerializeSystems(Contexts& contexts) {
    Add(std::make_unique<CameraSaveSystem>(contexts));
    Add(std::make_unique<CameraLoadSystem>(contexts));
}

// ---- input lock while easing

void CameraBlockUIWhileAnimated::Hold(bool on) {
    // Called every frame with the wanted state, so it acts only on a change. One entity carries
    // both lock requests, and a non-null _holder means they have been made.
    if (on && !_holder) {
        _holder = _contexts.manage().CreateEntity();
        _holder->isLockRequestCamera(true);
        _holder->isLockRequestUI(true);
    } else if (!on && _holder) {
        if (_holder->isEnabled()) _holder->Destroy();
        _holder = nullptr;
    }
}

void CameraBlockUIWhileAnimated::Execute() {
    GameEntity* camera = _contexts.game().cameraEntity();
    // The presenter sets Animated at the end of a frame, so the lock goes up on the next frame's
    // pass. A missing camera releases it too.
    Hold(camera && camera->isAnimated());
}

// A move cut short by teardown would otherwise leave its lock requests standing in the manage
// context.
void CameraBlockUIWhileAnimated::TearDown() { Hold(false); }

// ---- reset on a new map scene

CameraResetBuilderSceneSystem::CameraResetBuilderSceneSystem(Contexts& contexts)
    : ecs::ReactiveSystem<GameEntity>(contexts.game()), _contexts(contexts) {}

std::unique_ptr<ecs::Collector<GameEntity>> CameraResetBuilderSceneSystem::GetTrigger(ecs::Context<GameEntity>& context) {
    return context.CreateCollector(GameMatcher::Camera());
}

void CameraResetBuilderSceneSystem::Execute(std::vector<GameEntity*>& entities) {
    ProfileContext& profile = _contexts.profile();
    if (!profile.isNeedResetCamera()) return;
    for (GameEntity* e : entities) {
        // This system runs after CameraLoadSystem, so the reset wins over a Displace just loaded.
        // The camera goes to X 0, Y 0 and the middle of the soft zoom range.
        if (e->hasCameraLimits()) e->ReplaceDisplace(Vec3(0.f, 0.f, e->cameraLimits().limitZoom.mid()));
        else if (e->hasDisplace()) e->RemoveDisplace();
    }
    // Cleared after one pass, so that later changes of Camera leave the position alone.
    profile.isNeedResetCamera(false);
}

// ---- velocity

VelocitySystem::VelocitySystem(Contexts& contexts)
    : _group(contexts.game().GetGroup(GameMatcher::AllOf({GameMatcher::Displace(), GameMatcher::Velocity()}).NoneOf({GameMatcher::Manned()}))) {}

// The group leaves out Manned entities: the finger already moves Displace there, and its measured
// velocity would move the camera a second time.
void VelocitySystem::Execute() {
    const float dt = Dt();
    for (GameEntity* e : Snapshot(_group)) {
        const Vec3 v = e->velocity().value;
        // A resting camera gets no Displace write, because such a write triggers
        // CameraMannedVelocitySystem.
        if (v.X == 0.f && v.Y == 0.f && v.Z == 0.f) continue;
        e->ReplaceDisplace(e->displace().value + v * dt);
    }
}

// ---- gestures

CameraInputSystem::CameraInputSystem(Contexts& contexts)
    : _contexts(contexts),
      _inputs(contexts.input().GetGroup(
          InputMatcher::AllOf({InputMatcher::TouchType()}).WithAnyOf({InputMatcher::TouchPosition(), InputMatcher::TouchScale()}))) {}

void CameraInputSystem::Execute() {
    GameEntity* camera = _contexts.game().cameraEntity();
    // Input while the camera is held elsewhere is dropped, not kept for later.
    if (!camera || !camera->isInteractive()) return;
    // Copied because a click may destroy its own entity inside the loop below.
    std::vector<InputEntity*> inputs;
    for (InputEntity* e : _inputs.GetEntities()) inputs.push_back(e);

    auto moving = [camera] {
        return camera->hasVelocity() && Length(camera->velocity().value) != 0.f;
    };
    // Shifts Displace against the finger, so that the map follows it. Shares left by the last
    // CameraConstrainSystem pass damp each axis on its own: a fractX of 0.5 gives (1 - 0.5) * 0.5
    // = 0.25, a quarter of the finger's path, and even a share near 0 halves it.
    auto move = [camera](Vec2 d) {
        float fx = 1.f, fy = 1.f;
        if (camera->hasOutOfBounds()) {
            const auto& oob = camera->outOfBounds();
            if (oob.fractX) fx = (1.f - *oob.fractX) * 0.5f;
            if (oob.fractY) fy = (1.f - *oob.fractY) * 0.5f;
        }
        const Vec3 base = camera->hasDisplace() ? camera->displace().value : Vec3();
        camera->ReplaceDisplace(base + Vec3(-d.X * fx, -d.Y * fy, 0.f));
    };
    // Changes Z, the orthographic size: a scale of 16 adds 16 * -0.0625 = -1, which brings the map
    // closer.
    auto zoom = [camera](float s) {
        const Vec3 base = camera->hasDisplace() ? camera->displace().value : Vec3();
        camera->ReplaceDisplace(base + Vec3(0.f, 0.f, s * kZoomFactor));
    };
    // Shifts the target of an eased move. Smooth must be set, or CameraTranslationSystem would
    // overwrite Translation with Displace. Calls add up, as the second starts from the Translation
    // the first one left, so a zoom and a recentring become one move.
    auto eased = [camera](Vec3 v) {
        camera->isSmooth(true);
        const Vec3 base = camera->hasTranslation() ? camera->translation().value : Vec3();
        camera->ReplaceTranslation(base + v);
    };

    for (InputEntity* in : inputs) {
        if (!in->isEnabled() || !in->hasTouchType()) continue;
        const Vec2 pos = in->hasTouchPosition() ? in->touchPosition().value : Vec2();
        const float scale = in->hasTouchScale() ? in->touchScale().value : 0.f;
        switch (in->touchType().value) {
            case TypeTouch::TapDown:
                // A touch stops a glide.
                if (moving()) camera->RemoveVelocity();
                break;
            case TypeTouch::Click:
                camera->isManned(false);
                if (moving()) {
                    // The click stopped the camera; it is not meant for the building below.
                    camera->RemoveVelocity();
                    in->Destroy();
                }
                break;
            // With soft zoom limits of 2 to 6, a camera at 8 eases to 6 and one at 4 eases to 2,
            // both recentring on the tap; one at 2 eases out to 6 and keeps its place. Without
            // soft limits it only recentres, and with limits but no Translation yet it does
            // nothing.
            case TypeTouch::DoubleClick: {
                bool recentre = true;
                if (camera->hasTranslation() && camera->hasCameraLimits()) {
                    const Limits& z = camera->cameraLimits().limitZoom;
                    const float current = camera->translation().value.Z;
                    if (current > z.max()) eased({0.f, 0.f, z.max() - current});
                    else if (current > z.min()) eased({0.f, 0.f, z.min() - current});
                    else {
                        eased({0.f, 0.f, z.max() - current});
                        recentre = false;
                    }
                } else if (camera->hasCameraLimits()) {
                    recentre = false;
                }
                if (recentre) {
                    ICameraService* service = ServicesInstance::Camera();
                    const Vec3 at = service ? service->Position() : Vec3();
                    // Here the touch position is a point on the map; for Pan, Pinch and Drag the
                    // same field is a distance.
                    eased({pos.X - at.X, pos.Y - at.Y, 0.f});
                }
                break;
            }
            case TypeTouch::Pan: move(pos); break;
            case TypeTouch::Scale: zoom(scale); break;
            case TypeTouch::Pinch:
                // Manned keeps the glide and the spring back off while the fingers hold the map,
                // and has CameraMannedVelocitySystem measure their speed.
                camera->isManned(true);
                move(pos);
                zoom(scale);
                break;
            case TypeTouch::EndPinch:
                camera->isManned(false);
                // FrictionTime lets CameraInertiaSystem take over. It counts down the part of the
                // glide that is left, so a pinch glides for at most half as long as a drop.
                camera->ReplaceFrictionTime(0.5f);
                break;
            case TypeTouch::Drag:
                camera->isManned(true);
                move(pos);
                break;
            case TypeTouch::Drop:
                camera->isManned(false);
                camera->ReplaceFrictionTime(1.f);
                break;
            default: break;
        }
    }
}

// ---- soft limits

CameraConstrainSystem::CameraConstrainSystem(Contexts& contexts)
    : _group(contexts.game().GetGroup(
          GameMatcher::AllOf({GameMatcher::CameraLimits(), GameMatcher::CameraLimitsHard(), GameMatcher::Displace()})
              .NoneOf({GameMatcher::Animated(), GameMatcher::Smooth()}))) {}

// Rewrites OutOfBounds from the current Displace. An empty share means that the axis is inside its
// soft limits, and the component goes away once all three are, which also takes the entity out of
// CameraOverscroll2System's group.
void CameraConstrainSystem::Execute() {
    for (GameEntity* e : Snapshot(_group)) {
        const Vec3 d = e->displace().value;
        const bool ellipse = e->isCameraLimitsEllipse();
        const auto [sx, sy] = CameraLimitsExtension::LimitsForPoint(Soft(e), d, ellipse);
        const auto [hx, hy] = CameraLimitsExtension::LimitsForPoint(Hard(e), d, ellipse);
        auto share = [](float v, const Limits& s, const Limits& h) -> std::optional<float> {
            if (!s.isOutside(v)) return std::nullopt;
            const float c1 = s.Clearance(v);
            const float c2 = h.Clearance(v);
            // Sets the overshoot against the gap between the soft and the hard limit, then bends
            // it so that the share rises quickly at first and flattens later. Clearances of -1 and
            // 1 give x = 1 / 2 = 0.5 and a share of about 0.39; with -1 and 0, x is 1 and the
            // share about 0.63.
            const float x = -c1 / (c2 - c1);
            return std::clamp(1.f - std::pow(0.36787945f, x), 0.f, 1.f);
        };
        const auto fx = share(d.X, sx, hx);
        const auto fy = share(d.Y, sy, hy);
        const auto fz = share(d.Z, Soft(e).limitZoom, Hard(e).limitZoom);
        if (fx || fy || fz) e->ReplaceOutOfBounds(fx, fy, fz);
        else if (e->hasOutOfBounds()) e->RemoveOutOfBounds();
    }
}

// ---- the finger's velocity

std::unique_ptr<ecs::Collector<GameEntity>> CameraMannedVelocitySystem::GetTrigger(ecs::Context<GameEntity>& context) {
    // The removal of Manned is a trigger too, so that letting go without a further move still
    // clears PreviousDisplace.
    return context.CreateCollector({GameMatcher::Displace().Added(), GameMatcher::Manned().AddedOrRemoved()});
}

void CameraMannedVelocitySystem::Execute(std::vector<GameEntity*>& entities) {
    const float dt = Dt();
    for (GameEntity* e : entities) {
        if (e->hasPreviousDisplace()) {
            if (e->isManned()) {
                // A step of 0 would divide by zero below.
                if (dt > 0.f) {
                    const Vec3 measured = (e->displace().value - e->previousDisplace().value) / dt;
                    const Vec3 old = e->hasVelocity() ? e->velocity().value : Vec3();
                    // Takes 80% of the new reading and 20% of the old, so that one uneven frame
                    // does not decide the flick: from rest, two readings of 10 give 8 and then
                    // 9.6.
                    e->ReplaceVelocity(old + (measured - old) * 0.8f);
                }
            } else {
                // If this stayed, the next drag would measure its first speed from where the last
                // one ended.
                e->RemovePreviousDisplace();
            }
        }
        // Stored after the measurement. The first held pass has nothing to compare with and only
        // sets this mark.
        if (e->isManned()) e->ReplacePreviousDisplace(e->displace().value);
    }
}

// ---- glide

CameraInertiaSystem::CameraInertiaSystem(Contexts& contexts)
    : _group(contexts.game().GetGroup(GameMatcher::AllOf({GameMatcher::Camera(), GameMatcher::Velocity(), GameMatcher::FrictionTime()})
                                          .NoneOf({GameMatcher::Manned(), GameMatcher::Animated(), GameMatcher::Smooth()}))) {}

void CameraInertiaSystem::Execute() {
    const float dt = Dt();
    for (GameEntity* e : Snapshot(_group)) {
        const CameraComponent& tuning = e->camera();
        Vec3 v = e->velocity().value;
        const float speed = Length(v);
        auto end = [e] {
            e->RemoveFrictionTime();
            e->RemoveVelocity();
        };
        // A slow glide ends outright. Losing both components takes the entity out of this group
        // and out of VelocitySystem's.
        if (speed < tuning.minSpeed) {
            end();
            continue;
        }
        // The whole vector is scaled, which keeps its direction: a speed of 20 with a maximum of 5
        // is multiplied by 0.25.
        if (speed > tuning.maxSpeed) v = v * (tuning.maxSpeed / speed);
        // A tuning time of 0 gives a step of 1, which ends the glide at once, since the gestures
        // start FrictionTime at 1 or less.
        const float step = tuning.frictionTime > 0.f ? dt / tuning.frictionTime : 1.f;
        const float r = e->frictionTime().value;
        if (r - step <= 0.f) {
            end();
            continue;
        }
        // Dividing by the old remainder first makes the slowdown linear. With steps of 0.25 from
        // 1, a speed of 8 becomes 6 and then 6 / 0.75 * 0.5 = 4.
        v = v / r * (r - step);
        if (e->hasOutOfBounds()) {
            const auto& oob = e->outOfBounds();
            // The reduced speed is stored, so beyond a soft limit this loss builds up from frame
            // to frame.
            if (oob.fractX) v.X *= 1.f - *oob.fractX;
            if (oob.fractY) v.Y *= 1.f - *oob.fractY;
            if (oob.fractZoom) v.Z *= 1.f - *oob.fractZoom;
        }
        e->ReplaceVelocity(v);
        e->ReplaceFrictionTime(r - step);
    }
}

// ---- spring back

CameraOverscroll2System::CameraOverscroll2System(Contexts& contexts)
    : _group(contexts.game().GetGroup(GameMatcher::AllOf({GameMatcher::Camera(), GameMatcher::OutOfBounds(), GameMatcher::Displace(),
                                                          GameMatcher::CameraLimits()})
                                          .NoneOf({GameMatcher::Animated(), GameMatcher::Manned()}))) {}

void CameraOverscroll2System::Execute() {
    const float dt = Dt();
    for (GameEntity* e : Snapshot(_group)) {
        const Vec3 d = e->displace().value;
        const Vec3 target = CameraLimitsExtension::ClampPoint(Soft(e), e->isCameraLimitsEllipse(), d);
        const auto& oob = e->outOfBounds();
        auto pull = [dt](float v, float to, const std::optional<float>& f) {
            // A larger share pulls harder. With a step of 0.02 and a share of 0.5 the factor is
            // 0.02 * 0.5 / 0.1 = 0.1, so a value of 10 with its limit at 8 moves to 9.8.
            const float next = v + (to - v) * (dt * f.value_or(0.f) / 0.1f);
            // The pull weakens as the point nears the limit; the last sliver is closed at once
            // so that the camera comes to rest inside rather than just outside.
            return std::fabs(to - next) < 5e-3f ? to : next;
        };
        // Only axes with a share are written from the clamped point; the others keep their
        // Displace.
        e->ReplaceDisplace(Vec3(oob.fractX ? pull(d.X, target.X, oob.fractX) : d.X,
                                oob.fractY ? pull(d.Y, target.Y, oob.fractY) : d.Y,
                                oob.fractZoom ? pull(d.Z, target.Z, oob.fractZoom) : d.Z));
    }
}

// ---- focus

CameraFocusSystem::CameraFocusSystem(Contexts& contexts)
    : _contexts(contexts), _group(contexts.game().GetGroup(GameMatcher::AllOf({GameMatcher::View(), GameMatcher::Focus()}))) {}

void CameraFocusSystem::Initialize() {
    // Dropping the old listener first keeps a repeated Initialize from leaving two behind.
    DropListener();
    _listener = _contexts.game().CreateEntity();
    _listener->AddAnyFocusListener(static_cast<IAnyFocusListener*>(this));
    _listener->AddAnyFocusRemovedListener(static_cast<IAnyFocusRemovedListener*>(this));
}

void CameraFocusSystem::OnAnyFocus(GameEntity*, bool) { Refocus(); }
void CameraFocusSystem::OnAnyFocusRemoved(GameEntity*) { Refocus(); }

void CameraFocusSystem::Refocus() {
    // A focus set again on what is already framed (a second tap on the building) moves nothing.
    std::vector<GameEntity*> focused = Snapshot(_group);
    if (focused == _last) return;
    _last = focused;
    Recompute(focused);
}

void CameraFocusSystem::DropListener() {
    GameContext& game = _contexts.game();
    // The context may have lost the entity already, so membership is checked before the pointer is
    // followed.
    if (_listener && game.HasEntity(_listener) && _listener->isEnabled()) _listener->Destroy();
    _listener = nullptr;
}

// Merges the bounds of the focused views into one frame and eases the camera to it, or gives input
// back when no view offers bounds. TearDown passes an empty list to reach that second branch.
void CameraFocusSystem::Recompute(const std::vector<GameEntity*>& focused) {
    GameEntity* camera = _contexts.game().cameraEntity();
    const bool soft = camera && camera->hasCameraLimits();
    // Gives a size to views that report a mere point: half the smallest soft zoom, or 1 without
    // soft limits.
    const float pad = soft ? camera->cameraLimits().limitZoom.min() * 0.5f : 1.f;
    Limits horizontal = Limits::Empty, vertical = Limits::Empty;
    std::optional<float> lift;
    for (GameEntity* e : focused) {
        auto* bounds = dynamic_cast<IProvidesBounds*>(e->view().value.get());
        if (!bounds) continue;
        // Of several lifted views the greatest share counts.
        if (auto* lifted = dynamic_cast<IProvidesFocusLift*>(e->view().value.get()))
            if (auto share = lifted->FocusLift()) lift = std::max(lift.value_or(*share), *share);
        Limits w, h;
        bounds->GetBounds(w, h);
        if (w.length() == 0.f) w = w.Expand(pad);
        if (h.length() == 0.f) h = h.Expand(pad);
        horizontal.UnionSelf(w);
        vertical.UnionSelf(h);
    }
    if (!camera) return;
    if (horizontal.valid() && vertical.valid()) {
        // Later only its presence is read: it marks that a focus took the camera, so that input is
        // given back once.
        if (camera->hasTranslation()) _remembered = camera->translation().value;
        // The zoom is the diagonal of the merged bounds: 3 wide and 4 high gives 5. If their
        // middle is at Y 10, a lift of 0.2 puts the target at 10 - 0.2 * 2 * 5 = 8, and no lift
        // puts it at 10.5.
        float zoom = std::sqrt(horizontal.length() * horizontal.length() + vertical.length() * vertical.length());
        if (soft) zoom = camera->cameraLimits().limitZoom.Clamp(zoom);
        // A view with a panel at the bottom of the screen is framed above it: the camera stands
        // below the view by that share of the screen's height (2 × zoom), inside the soft limits
        // of that zoom, so that it rests there without springing back.
        Vec3 target(horizontal.mid(), lift ? vertical.mid() - *lift * 2.f * zoom : vertical.mid() + 0.5f, zoom);
        auto* atZoom = camera->hasView() ? dynamic_cast<ICameraLimitsAtZoom*>(camera->view().value.get()) : nullptr;
        if (atZoom) {
            // CameraConstrainHardSystem reads this flag, so a focus without a lift has to set it
            // back to false.
            atZoom->holdAtTargetZoom = lift.has_value();
            if (lift)
                if (auto there = atZoom->SoftLimitsAt(zoom))
                    target = CameraLimitsExtension::ClampPoint(*there, camera->isCameraLimitsEllipse(), target);
        }
        camera->ReplaceTranslation(target);
        camera->isInteractive(false);
        camera->isSmooth(true);
    } else if (_remembered) {
        // Input comes back; the camera stays where the focus left it.
        if (auto* atZoom = camera->hasView() ? dynamic_cast<ICameraLimitsAtZoom*>(camera->view().value.get()) : nullptr)
            atZoom->holdAtTargetZoom = false;
        camera->isInteractive(true);
        _remembered.reset();
    }
}

void CameraFocusSystem::Cleanup() {
    // A focus marked autoClear lasts only until the next Cleanup; the others stay until removed
    // elsewhere.
    for (GameEntity* e : Snapshot(_group))
        if (e->focus().autoClear) e->RemoveFocus();
}

void CameraFocusSystem::TearDown() {
    // The listener goes first, so that focus changes later in the teardown no longer call Refocus.
    DropListener();
    _last.clear();
    Recompute({});
}

// ---- presentation

CameraTranslationSystem::CameraTranslationSystem(Contexts& contexts)
    : _group(contexts.game().GetGroup(GameMatcher::AllOf({GameMatcher::Camera(), GameMatcher::Displace()})
                                          .NoneOf({GameMatcher::Animated(), GameMatcher::Smooth()}))) {}

// The ordinary way from Displace to Translation. Smooth and Animated cameras are left out because
// their Translation is the target of an eased move that Displace does not know yet.
void CameraTranslationSystem::Execute() {
    for (GameEntity* e : Snapshot(_group)) {
        const Vec3 d = e->displace().value;
        if (!e->hasTranslation() || !(e->translation().value == d)) e->ReplaceTranslation(d);
    }
}

CameraConstrainHardSystem::CameraConstrainHardSystem(Contexts& contexts)
    : _group(contexts.game().GetGroup(GameMatcher::AllOf({GameMatcher::CameraLimitsHard(), GameMatcher::Translation()}))) {}

// Clamps what is shown and leaves Displace as it is. Smooth cameras are not excluded, so the
// target of an eased move is clamped before the presenter starts it.
void CameraConstrainHardSystem::Execute() {
    for (GameEntity* e : Snapshot(_group)) {
        const Vec3 t = e->translation().value;
        // A framing above a panel, easing in from the whole map, is held by the limits of the
        // zoom it goes to: those of the zoom it leaves would keep a building near the map's edge
        // out of the frame.
        CameraLimitsBase limits = Hard(e);
        auto* atZoom = e->hasView() ? dynamic_cast<ICameraLimitsAtZoom*>(e->view().value.get()) : nullptr;
        if (atZoom && atZoom->holdAtTargetZoom)
            if (auto there = atZoom->HardLimitsAt(limits.limitZoom.Clamp(t.Z))) limits = *there;
        const Vec3 c = CameraLimitsExtension::ClampPoint(limits, e->isCameraLimitsEllipse(), t);
        if (!(c == t)) e->ReplaceTranslation(c);
    }
}

void CameraPresenterSystem::Execute() {
    GameContext& game = _contexts.game();
    GameEntity* camera = game.cameraEntity();
    // While Animated is set the running move owns the engine camera, and nothing is written to it
    // here.
    if (!camera || !camera->hasTranslation() || camera->isAnimated()) return;
    ICameraService* service = ServicesInstance::Camera();
    const Vec3 t = camera->translation().value;
    if (service && camera->isSmooth()) {
        camera->isAnimated(true);
        const float duration = camera->camera().frictionTime;
        // Place and orthographic size ease separately over the same duration; only the second move
        // reports its end, which stands for both.
        service->AnimateTo(Vec3(t.X, t.Y, kCameraDepth), duration, nullptr);
        GameContext* context = &game;
        service->AnimateTo(t.Z, duration, [context, camera, t] {
            // The scene may have gone with its camera while the move ran.
            if (context->cameraEntity() != camera) return;
            // Animated no longer shields Translation from here on, so Displace must take the
            // target, or the next pass would send the camera back to where the move began.
            // Leftover velocity would carry it on past the target.
            camera->isAnimated(false);
            camera->ReplaceDisplace(t);
            if (camera->hasVelocity()) camera->RemoveVelocity();
        });
    } else if (service) {
        const Vec3 at(t.X, t.Y, kCameraDepth);
        if (!(service->Position() == at)) service->Position(at);
        if (service->OrthoSize() != t.Z) service->OrthoSize(t.Z);
    }
    // Smooth counts for one presentation. It is cleared without a camera service too, or Displace
    // would stay cut off from Translation.
    camera->isSmooth(false);
}

// The order carries meaning: the saved point loads before the reset can replace it, gestures come
// before the overshoot shares, the shares before the glide and spring back that read them, and the
// hard clamp before the presenter, which would otherwise show a point beyond the limits.
CameraSystems::CameraSystems(Contexts& contexts) {
    Add(std::make_unique<CameraSerializeSystems>(contexts));
    Add(std::make_unique<CameraBlockUIWhileAnimated>(contexts));
    Add(std::make_unique<CameraResetBuilderSceneSystem>(contexts));
    Add(std::make_unique<VelocitySystem>(contexts));
    Add(std::make_unique<CameraInputSystem>(contexts));
    Add(std::make_unique<CameraConstrainSystem>(contexts));
    Add(std::make_unique<CameraMannedVelocitySystem>(contexts));
    Add(std::make_unique<CameraInertiaSystem>(contexts));
    Add(std::make_unique<CameraOverscroll2System>(contexts));
    Add(std::make_unique<CameraFocusSystem>(contexts));
    Add(std::make_unique<CameraTranslationSystem>(contexts));
    Add(std::make_unique<CameraConstrainHardSystem>(contexts));
    Add(std::make_unique<CameraPresenterSystem>(contexts));
}

}  // namespace qb
