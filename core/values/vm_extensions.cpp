#include "core/values/vm_extensions.h"

#include <cfloat>
#include <cmath>

#include "core/values/limits.h"

namespace qb {

bool VmExtensions::ApproximatelyEqual(float a, float b, float epsilon) {
    if (a == b) return true;
    float diff = std::fabs(a - b);
    if (a == 0.f || b == 0.f) return diff < epsilon;
    return diff / FloatMin(std::fabs(a) + std::fabs(b), FLT_MAX) < epsilon;
}

namespace {
float Unit(float x, float edge0, float edge1) {
    float t = (x - edge0) / (edge1 - edge0);
    if (t < 0.f) t = 0.f;
    if (t > 1.f) t = 1.f;
    return t;
}
}  // namespace

float VmExtensions::SmoothStep(float x, float edge0, float edge1) {
    float t = Unit(x, edge0, edge1);
    return t * t * (3.f - (t + t));
}

float VmExtensions::SmootherStep(float x, float edge0, float edge1) {
    float t = Unit(x, edge0, edge1);
    return t * (t * t) * (t * (t * 6.f - 15.f) + 10.f);
}

float VmExtensions::Lerp(float v, float fromMin, float fromMax, float toMin, float toMax, bool clamp) {
    if (clamp) v = Limits(fromMin, fromMax).Clamp(v);
    float product = (toMax - toMin) * (v - fromMin);
    float quotient = product / (fromMax - fromMin);
    return toMin + quotient;
}

Vec2 VmExtensions::Lerp(float v, float fromMin, float fromMax, Vec2 toMin, Vec2 toMax, bool clamp) {
    return {Lerp(v, fromMin, fromMax, toMin.X, toMax.X, clamp), Lerp(v, fromMin, fromMax, toMin.Y, toMax.Y, clamp)};
}

Vec3 VmExtensions::Lerp(float v, float fromMin, float fromMax, Vec3 toMin, Vec3 toMax, bool clamp) {
    return {Lerp(v, fromMin, fromMax, toMin.X, toMax.X, clamp), Lerp(v, fromMin, fromMax, toMin.Y, toMax.Y, clamp),
            Lerp(v, fromMin, fromMax, toMin.Z, toMax.Z, clamp)};
}

float VmExtensions::Snap(float v, float snap) {
    float q = v / snap;
    double qd = q;
    double r = std::round(qd);  // half away from zero ...
    if (std::fabs(qd - std::trunc(qd)) == 0.5) r = 2.0 * std::round(qd / 2.0);  // ... ties to even
    return static_cast<float>(r * static_cast<double>(snap));
}

std::int32_t HashCodeBuilder::Combine(std::int32_t hash1, std::int32_t hash2) {
    std::uint32_t h = static_cast<std::uint32_t>(hash1) * 33u + static_cast<std::uint32_t>(hash1 >> 27);
    return static_cast<std::int32_t>(h ^ static_cast<std::uint32_t>(hash2));
}

void HashCodeBuilder::MakeRoom(int bits) {
    if (bitsLeft >= bits) return;
    hashAccumulator = Combine(hashAccumulator, bitAccumulator);
    bitAccumulator = 0;
    bitsLeft = 32;
}

HashCodeBuilder& HashCodeBuilder::Add(std::int32_t value) {
    MakeRoom(32);
    bitsLeft -= 32;
    bitAccumulator = static_cast<std::int32_t>(static_cast<std::uint32_t>(bitAccumulator) + static_cast<std::uint32_t>(value));
    return *this;
}

HashCodeBuilder& HashCodeBuilder::AddBits(std::int32_t bits, int bitCount) {
    MakeRoom(bitCount);
    std::uint32_t shifted = static_cast<std::uint32_t>(bitAccumulator) << (bitCount % 32);
    bitAccumulator = static_cast<std::int32_t>(shifted + static_cast<std::uint32_t>(bits));
    bitsLeft -= bitCount;
    return *this;
}

HashCodeBuilder& HashCodeBuilder::Add(std::u16string_view text) {
    for (char16_t unit : text) AddBits(static_cast<std::int32_t>(unit), 8);
    return *this;
}

HashCodeBuilder& HashCodeBuilder::Add(std::string_view utf8) {
    std::u16string units;
    for (std::size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        std::uint32_t cp;
        int extra;
        if (c < 0x80) cp = c, extra = 0;
        else if ((c >> 5) == 6) cp = c & 0x1F, extra = 1;
        else if ((c >> 4) == 14) cp = c & 0x0F, extra = 2;
        else cp = c & 0x07, extra = 3;
        ++i;
        for (int k = 0; k < extra && i < utf8.size(); ++k, ++i) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
        if (cp >= 0x10000) {
            cp -= 0x10000;
            units += static_cast<char16_t>(0xD800 + (cp >> 10));
            units += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            units += static_cast<char16_t>(cp);
        }
    }
    return Add(std::u16string_view(units));
}

}  // namespace qb
