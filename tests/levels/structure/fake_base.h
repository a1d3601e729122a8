#pragma once
#include "board/tile/tile_interfaces.h"

namespace qb::testing {

// A tile base that is only a place: position and scale, movable by the test.
class FakeBase : public ITileBase {
public:
    FakeBase(float x, float y, float s = 1.f) : pos(x, y, 0.f), scale(s, s, 1.f) {}
    ITileModel* StaticModel() override { return nullptr; }
    Vec3 fieldPosition() const override { return pos; }
    Vec3 fieldScale() const override { return scale; }
    Vec3 pos;
    Vec3 scale;
};

}  // namespace qb::testing
