#include "core/values/limits.h"

#include "core/base/errors.h"

namespace qb {

void Limits::mid(float value) {
    if (valid()) {
        float d = value + (_min + _max) * -0.5f;
        _min += d;
        _max += d;
    } else {
        _min = _max = value;
    }
}

float Limits::Clamp(float val) const {
    if (_min > _max) throw ArgumentException(Format("'{0}' cannot be greater than {1}.", _min, _max));
    if (val < _min) return _min;
    if (val > _max) return _max;
    return val;
}

void Limits2D::mid(Vec2 value) {
    if (valid()) {
        Vec2 d = value - mid();
        min(min() + d);
        max(max() + d);
    } else {
        max(value);
        min(value);
    }
}

}  // namespace qb
