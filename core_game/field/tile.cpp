/*
 * Works out how a tile looks each frame. Events such as a wrong tap or a shuffle only set a timer
 * and wake the tile; StepInFull then rebuilds the pose from the rest place and lays the running
 * effects over it in a fixed order. Effect timers run up to 1, and below 1 means still playing.
 * OwnStateAtRest reads the same timers and pose to tell when nothing is left to animate.
 */
#include "core_game/field/tile.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/tween/ease.h"
#include "platform/tween/tween.h"

namespace qb {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Clamps the time, so callers may pass timers that have run past either end.
float E(tween::Ease ease, float t) { return tween::Evaluate(ease, std::clamp(t, 0.f, 1.f)); }

Vec3 PlaneDirection(Vec3 p) {
    const float len = std::sqrt(p.X * p.X + p.Y * p.Y);
    // A tile at the centre has no outward direction; zero avoids a division by nothing and leaves
    // it without sideways travel.
    if (len < 0.00001f) return Vec3::Zero;
    return {p.X / len, p.Y / len, 0.f};
}

}  // namespace

Tile::Tile(Vec3 position, Vec3 scale, ITileOwner* owner, Rand* rnd) : TileModel(position, scale, owner), rnd_(rnd) {
    pose_.position = position;
    pose_.scale = scale;
    // A stable per-tile rate for the special idle motion, from the tile's place.
    const std::uint32_t h = static_cast<std::uint32_t>(position.GetHashCode()) * 2654435761u;
    // The remainder is 0 to 198, so the rate runs from 0.01 to 1.99; 149 gives 1.5. The cast to
    // int comes before the subtraction, which would wrap in unsigned arithmetic.
    specialRate_ = 1.f + static_cast<float>(static_cast<int>(h % 199u) - 99) / 100.f;
    // Each applied style that names a picture motion sets it: a stone or an obstacle over the
    // colour stills the picture, and it moves again once that layer goes.
    StyleApplied.Subscribe([this](const TileStyle& style) {
        style.IfPicAnimType([this](PicAnim kind) {
            if (kind != _picAnimType) picAnimType(kind);
        });
    });
}

bool Tile::IsAppeared() const { return _timerStart + _timerStartAdd >= 1.f; }

// Looks at the start timer without the depth offset that IsAppeared adds, and also waits for the
// shade to reach its target.
bool Tile::IsAnimationDone() const {
    return _timerStart >= 1.f && std::fabs(darkColor() - darkColorTo()) <= 0.001f;
}

void Tile::WrongTap(Vec3 v) {
    // A shake under way is left to finish, so quick repeated taps don't restart it. React, by
    // contrast, starts over each time.
    if (_timerWrong < 1.f) return;
    _timerWrong = 0.f;
    _vectorWrong = v;
    Touched();
}

void Tile::React(Vec3 v, float speed) {
    _timerReact = 0.f;
    _vectorReact = v;
    _speedReact = speed;
    Touched();
}

void Tile::RepositionToTop(Vec3 v, PromisePtr promise, bool immediate) {
    _vectorTo = v;
    if (!immediate) _toTimer = 0.f;
    Touched();
    TileModel::RepositionToTop(v, std::move(promise), immediate);
}

// A phase below 0 is a delay: StepInFull counts it up but shows no turn until it reaches 0.
void Tile::ShuffleWith(ITile* tileB, float phaseA, float phaseB) {
    TileModel::ShuffleWith(tileB, phaseA, phaseB);
    _reshufflePhase = phaseA;
    if (auto* other = dynamic_cast<Tile*>(tileB)) {
        other->_reshufflePhase = phaseB;
        other->restKnown_ = false;
    }
    Touched();  // the other tile has told its owner through the model's swap
}

// Flies the tile in from further out. At 0 it stands 4 units outward with full width and no
// height; by 1 it has sprung into its rest pose. Before 0 it is hidden, and from 1 on the pose is
// left alone.
void Tile::Appearance(Vec3 rest, Vec3 restScale) {
    const float a = _timerStart + _timerStartAdd;
    if (a >= 1.f) return;
    if (a < 0.f) {
        pose_.scale = Vec3::Zero;
        pose_.visible = false;
        return;
    }
    const float e = E(tween::Ease::OutElastic, a);
    const float r = 1.f - a;
    const float b = 1.f + E(tween::Ease::InCubic, r);
    pose_.scale = {(0.5f * e + 0.5f) * restScale.X * b, e * restScale.Y * b, restScale.Z * b};
    const Vec3 d = PlaneDirection(rest);
    pose_.position = rest + d * (4.f * E(tween::Ease::InCubic, r)) +
                     Vec3(-d.Y, d.X, 0.f) * (0.2f * std::sin(kPi * E(tween::Ease::InOutQuad, r)));
}

// Has to cover every effect StepInFull can play: a new timer or pose field missing here could let
// a tile count as resting halfway through its motion.
bool Tile::OwnStateAtRest() const {
    // Appeared, nothing of its own running, and the pose shows none of its animations.
    const TilePose& p = pose_;
    return !(firstFrame_ || _timerStart + _timerStartAdd < 1.f || animationDelegate_ || _timerWrong < 1.f ||
             _timerReact < 1.f || _reshufflePhase < 1.f || _toTimer < 1.f || _tapReactDir >= 0.f ||
             _tapReactTimer != 0.f || p.visible == viewHidden_ || p.rotation != 0.f || p.flip != 0.f ||
             p.picOffsetY != 0.f || p.picScaleX != 1.f || p.picScaleY != 1.f || p.picRotation != 0.f);
}

void Tile::StepInFull(float dt, float time) {
    ++poseVersion_;
    const Vec3 rest = fieldPosition();
    const Vec3 restScale = fieldScale();
    if (firstFrame_) {
        firstFrame_ = false;
        // The depth on the first step shifts the entrance: a Z of -0.5 keeps the tile hidden until
        // the start timer reaches 0.5.
        _timerStartAdd = rest.Z;
        // Counting up at 1.2 a second, -70 to -30 means a first wait of about 25 to 58 seconds, so
        // the tiles don't all move together.
        _picAnimTimer = rnd_ ? rnd_->Float(-70.f, -30.f) : -50.f;
    }
    // 1. The picture at rest.
    pose_.picOffsetY = 0.f;
    // The effects below add to or multiply these values, so without the reset they would pile up
    // from frame to frame.
    pose_.picScaleX = pose_.picScaleY = 1.f;
    pose_.picRotation = 0.f;
    pose_.rotation = 0.f;
    pose_.flip = 0.f;
    pose_.visible = !viewHidden_;
    // 2. Shade.
    if (_timerStart == 0.f) {
        // Before the entrance the shade jumps to its target; while the start timer is between 0
        // and 1 it holds, and from 1 on it eases.
        SnapShade();
    } else if (_timerStart >= 1.f) {
        UpdateShade(dt);
    }
    pose_.grey = darkColor();
    // 3. Rest pose.
    pose_.position = rest;
    pose_.scale = restScale;
    // 4-5.
    _timerStart += dt * _emersionSpeed;
    // Overwrites position and scale, so it must come before the effects that add to them.
    Appearance(rest, restScale);
    if (_timerWrong < 1.f) {
        _timerWrong = std::min(1.f, _timerWrong + dt * _wrongAnimationSpeed);
        const float t = _timerWrong;
        // Both sines are zero at the start and the end, so the shake begins and ends at the rest
        // place. Its reach grows with the tile's width.
        pose_.position += _vectorWrong * (restScale.X * _wrongAnimationAmplitude * std::sin(kPi * t) * std::sin(3.f * kPi * t));
    }
    if (_timerReact < 1.f) {
        _timerReact = std::min(1.f, _timerReact + dt * _speedReact);
        const float t = _timerReact;
        pose_.position += _vectorReact * ((1.f - t) * 0.1f * std::sin(2.f * kPi * t));
    }
    if (_reshufflePhase < 1.f) {
        _reshufflePhase += dt * _reshuffleSpeed;
        AdvanceReshuffle(dt * _reshuffleSpeed);
        if (_reshufflePhase >= 0.f) {
            const float phase = std::min(_reshufflePhase, 1.f);
            const float angle = E(tween::Ease::OutCubic, phase) * kPi;
            const float s = std::sin(angle);
            const Vec3 d = PlaneDirection(pose_.position);
            // Turns to 90 degrees and back to 0, never right round. The shade falls by up to 0.25
            // until the tile is edge-on, then starts again 0.25 above normal and settles.
            pose_.flip = s * 90.f;
            pose_.grey = angle <= kPi / 2.f ? pose_.grey - 0.25f * s : pose_.grey + 0.25f * s;
            pose_.scale *= 1.f + _reshuffleZoom * 1.25f * std::sin(kPi * phase);
            pose_.position += d * (std::sin(kPi * E(tween::Ease::InOutQuad, phase)) * 0.25f * _reshuffleDivPower);
        }
    }
    // 6.
    if (animationDelegate_) animationDelegate_(*this, time);
    // 7. Move to a new place.
    if (_toTimer < 1.f) {
        _toTimer = std::min(1.f, _toTimer + 2.f * dt);
        const float e = E(tween::Ease::OutQuart, _toTimer);
        // Blends from the pose built so far, which carries the other effects, so they fade out as
        // the tile nears its goal. The move takes half a second.
        pose_.position += (_vectorTo - pose_.position) * (e * e);
        const float s = std::sin(kPi * e);
        pose_.scale *= 1.f + 0.8f * s * s;
        if (_toTimer >= 1.f) {
            FinishMove();
            // Read again after FinishMove, so the last frame shows the place the model now holds.
            pose_.position = fieldPosition();
        }
    }
    // 8. Idle picture motion.
    if (IsAvailable()) PictureIdle(dt);
    // 9. Press-in.
    _tapReactTimer = std::clamp(_tapReactTimer + 10.f * dt * _tapReactDir, 0.f, 1.f);
    // Comes last so that it scales whatever the other effects produced. Fully pressed after a
    // tenth of a second, the tile is at 0.96 size, 0.02 lower, with its shade at about 0.88.
    if (_tapReactTimer > 0.f) {
        const float p = 1.f + 0.04f * std::sin(-kPi / 2.f * _tapReactTimer);
        pose_.scale *= p;
        pose_.position.Y += (p - 1.f) * 0.5f;
        pose_.grey = p * p * p * pose_.grey;
    }
}

void Tile::PictureIdle(float dt) {
    switch (_picAnimType) {
        case PicAnim::Disabled:
            return;
        case PicAnim::Special: {
            // Ambient: left alone, the motion settles into its still pose within a second and
            // waits there (its slow swell can take minutes to end); it comes back as smoothly.
            const bool resting = tween::Tweens::AmbientResting();
            _specialAwake = std::clamp(_specialAwake + (resting ? -dt : dt), 0.f, 1.f);
            // Stops once the motion has fully settled, so it resumes from the same point.
            if (!resting || _specialAwake > 0.f) _specialAnimTimer += dt * specialRate_;
            const float awake = _specialAwake * _specialAwake * (3.f - 2.f * _specialAwake);
            // The swell is positive for 8 timer units, then clipped to zero for the next 8, giving
            // a spell of motion and an equal pause.
            const float a = awake * std::max(std::sin(0.125f * kPi * _specialAnimTimer), 0.f);
            const float theta = 3.f * kPi * _specialAnimTimer;
            const float c = std::fabs(a * std::sin(theta));
            pose_.picScaleY *= 1.f + 0.05f * c;
            pose_.picOffsetY += 0.1f * c - 0.005f;
            pose_.picRotation = 4.f * a * std::cos(theta);
            return;
        }
        default:
            break;
    }
    // Ambient too: one under way plays out, the next waits until the player is back.
    if (_picAnimTimer < 0.f && tween::Tweens::AmbientResting()) return;
    _picAnimTimer += 1.2f * dt;
    if (_picAnimTimer < 0.f) return;
    // Random is settled by the first motion; after that the two kinds take turns.
    if (_picAnimType == PicAnim::Random) _picAnimType = (rnd_ && rnd_->Bool(0.5f)) ? PicAnim::True : PicAnim::False;
    const float t = std::min(_picAnimTimer, 1.f);
    if (_picAnimType == PicAnim::True) {
        const float s = std::sin(kPi * t);
        pose_.picScaleX *= 1.f + 0.1f * s * s;
        pose_.picScaleY *= 1.f + 0.1f * s * s;
        pose_.picRotation = 6.f * std::sin(kPi * t) * std::sin(4.f * kPi * t);
    } else {
        // Three hops, the middle one highest, ending where they began.
        pose_.picOffsetY += 0.15f * std::sin(kPi * t) * std::fabs(std::sin(3.f * kPi * t));
    }
    if (_picAnimTimer >= 1.f) {
        _picAnimTimer = rnd_ ? rnd_->Float(-70.f, -30.f) : -50.f;
        _picAnimType = _picAnimType == PicAnim::True ? PicAnim::False : PicAnim::True;
    }
}

}  // namespace qb
