// Where the field and its tiles lie in the world: the fit between the panel and the tray, the
// shakes and wobbles of its reactions, and the touch's hit test against a tile.
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "board/framework/feature_queries.h"
#include "core_game/field/field.h"
#include "platform/engine/transform.h"

namespace qb {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
const FeatureTag kBoom9Tag("IBoom9Feature");

// Where a tile's pose lies in the world, the field placed at `at`, scaled and turned.
Vec3 PoseInWorld(const Vec3& pose, const Vec3& at, const Vec3& scale, const FieldTurn& turn) {
    return at + turn(Vec3(pose.X * scale.X, pose.Y * scale.Y, pose.Z * scale.Z));
}

}  // namespace

FieldTurn::FieldTurn(float degrees) : turned(degrees != 0.f) {
    if (!turned) return;
    const float r = degrees * kPi / 180.f;
    c = std::cos(r);
    s = std::sin(r);
}

TouchHitTest::TouchHitTest(Vec2 touch, Vec3 at, Vec3 scale, float degrees)
    : touch_(touch), at_(at), scale_(scale), turn_(degrees) {
    // A hit puts the touch within the rectangle's half diagonal of the tile's centre; the turn
    // keeps lengths, so undone it leaves the same distance in scaled field units, and each
    // axis of it, divided by that axis' scale, bounds the distance in the field's own units.
    const float ax = scale.X, ay = scale.Y;
    const float qx = touch.X - at.X, qy = touch.Y - at.Y;
    const float ux = turn_.turned ? qx * turn_.c + qy * turn_.s : qx;
    const float uy = turn_.turned ? qy * turn_.c - qx * turn_.s : qy;
    // Without a usable scale (above zero, finite) every tile gets the exact test.
    if (!(ax > 1e-6f && ay > 1e-6f && std::isfinite(ax) && std::isfinite(ay))) {
        own_ = crossX_ = crossY_ = slackX_ = slackY_ = std::numeric_limits<float>::infinity();
        return;
    }
    local_ = {ux / scale.X, uy / scale.Y};
    // A percent over the bound and a small world distance (growing with how far out the touch
    // and the field are) leave room for the rounding of both tests.
    constexpr float kRoom = 1.01f;
    const float slack = 1e-4f + 1e-5f * (std::fabs(touch.X) + std::fabs(touch.Y) + std::fabs(at.X) + std::fabs(at.Y));
    own_ = Field::kTileHalfExtent * kRoom;
    crossX_ = Field::kTileHalfExtent * kRoom * ay / ax;
    crossY_ = Field::kTileHalfExtent * kRoom * ax / ay;
    slackX_ = slack / ax;
    slackY_ = slack / ay;
}

bool TouchHitTest::HitsExactly(const TilePose& pose) const {
    const Vec3 c = PoseInWorld(pose.position, at_, scale_, turn_);
    const Vec3 s = pose.scale;
    const Vec2 h{Field::kTileHalfExtent * s.X * scale_.X, Field::kTileHalfExtent * s.Y * scale_.Y};
    return std::fabs(touch_.X - c.X) <= h.X && std::fabs(touch_.Y - c.Y) <= h.Y;
}

// ---- layout and reactions -------------------------------------------------------------------

float Field::SafeAreaShift(float safeAreaTop, float aspect) {
    const float c = (std::min(aspect, 0.6f) - 0.53f) * 3.5f;
    return 5.f - safeAreaTop + c;
}

void Field::PlaceSafeAreaObjects(const std::vector<engine::Transform*>& objects, float safeAreaTop, float aspect) {
    const float shift = SafeAreaShift(safeAreaTop, aspect);
    for (engine::Transform* t : objects) {
        if (!t) continue;
        engine::Vector3 p = t->position();
        p.y -= shift;
        t->position(p);
    }
}

void Field::MeasureTiles() {
    Limits x = Limits::Empty, y = Limits::Empty;
    for (auto& t : _tiles) {
        float h = (t->fieldScale().X / _scale.X) * 1.8f;
        if (t->Tags().Has(kBoom9Tag)) h *= 2.f;
        const Vec3 p = t->fieldPosition();
        x.MergeSelf(p.X - h).MergeSelf(p.X + h);
        y.MergeSelf(p.Y - h).MergeSelf(p.Y + h);
    }
    _xlimit = x;
    _ylimit = y;
}

void Field::FitField(const FieldPlacement& placement) {
    const float y = placement.panelY + (placement.trayY - placement.panelY) * 0.5f;
    _pos = {placement.x, y, placement.z};
    _fieldCenter = _pos;
    // The room between the panel and the tray, whichever of them stands higher.
    const float room = std::fabs(placement.trayY - placement.panelY) - 0.5f;
    const float xl = _xlimit.length() > 0.f ? _xlimit.length() : 1.f;
    const float yl = _ylimit.length() > 0.f ? _ylimit.length() : 1.f;
    float o = std::min(2.f * placement.orthographicSize * placement.aspect / xl, room * 0.9f / yl);
    for (auto& t : _tiles) {
        if (!IsColored(*t)) continue;
        if (o * t->fieldScale().X > _maxTileSize) o = _maxTileSize / t->fieldScale().X;
        break;
    }
    _scale = {o, o, 1.f};
    if (_xlimit.valid() && _ylimit.valid()) _pos += Vec3(-o * _xlimit.mid(), -o * _ylimit.mid(), 0.f);
    worldPos_ = _pos;
    worldScale_ = _scale;
}

void Field::FieldReaction(const std::string& name, float power) {
    if (name == "boom1" || name == "boom") _t_boom1 = 0.f;
    else if (name == "boom2") _t_boom2 = 0.f;
    else if (name == "gurgle1" || name == "bulk1" || name == "bulk") _t_gurgle1 = 0.f;
    else if (name == "gurgle2" || name == "bulk2") {
        _t_gurgle2 = 0.f;
        _gurgle2_power = power;
    }
}

void Field::UpdateReactions(float dt) {
    _t_boom1 = std::min(1.f, _t_boom1 + 6.f * dt);
    _t_boom2 = std::min(1.f, _t_boom2 + 3.f * dt);
    _t_gurgle1 = std::min(1.f, _t_gurgle1 + 4.f * dt);
    _t_gurgle2 = std::min(1.f, _t_gurgle2 + 2.f * dt);
    Vec3 pos = _pos;
    Vec3 scale = _scale;
    float rot = _rot;
    const float r1 = fxRand_.Float(-1.f, 1.f), r2 = fxRand_.Float(-1.f, 1.f);
    // A finished shake adds exactly nothing (sin of a float pi is not zero): a field at rest stays still.
    const float a = _t_boom1 < 1.f ? std::sin(kPi * _t_boom1) : 0.f;
    const float r3 = fxRand_.Float(-1.f, 1.f);
    rot += r3 * a;
    if (_t_boom1 < 1.f) pos += Vec3(r1, r2, 0.f) * (0.03f * a);
    const float r4 = fxRand_.Float(-1.f, 1.f), r5 = fxRand_.Float(-1.f, 1.f);
    const float f = _t_boom2 < 1.f ? std::sin(kPi * _t_boom2) : 0.f;
    const float r6 = fxRand_.Float(-6.f, 6.f);
    rot += r6 * f;
    if (_t_boom2 < 1.f) pos += Vec3(r4, r5, 0.f) * (0.2f * f);
    if (_t_gurgle1 < 1.f) {
        const float t = _t_gurgle1;
        scale *= 1.f + (1.f - t * t) * 0.005f * std::sin(-2.f * kPi * t);
        scale.Z = _scale.Z;
    }
    if (_t_gurgle2 < 1.f) {
        const float u = _t_gurgle2;
        scale *= 1.f + (1.f - u) * (1.f - u) * (-0.03f * _gurgle2_power * std::sin(3.f * kPi * u));
        scale.Z = _scale.Z;
    }
    worldPos_ = pos;
    worldScale_ = scale;
    worldRot_ = rot;
}

Vec3 Field::TileWorldPosition(const Tile& tile) const {
    return PoseInWorld(tile.pose().position, worldPos_, worldScale_, FieldTurn(worldRot_));
}

Vec2 Field::TileWorldHalfSize(const Tile& tile) const {
    const Vec3 s = tile.pose().scale;
    return {kTileHalfExtent * s.X * worldScale_.X, kTileHalfExtent * s.Y * worldScale_.Y};
}

}  // namespace qb
