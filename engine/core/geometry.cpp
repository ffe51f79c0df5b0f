#include "engine/core/geometry.h"

#include <algorithm>
#include <cmath>

namespace tw {

namespace {

// Quarter turns come out exact, so a node rotated by 90 or 180 degrees keeps a box with whole
// edges instead of one blurred by sin(pi) not being zero in floating point.
void exactSinCos(float degrees, float& s, float& c) {
    double d = std::fmod(static_cast<double>(degrees), 360.0);
    if (d < 0) d += 360.0;
    if (d == 0.0) {
        s = 0.0f, c = 1.0f;
    } else if (d == 90.0) {
        s = 1.0f, c = 0.0f;
    } else if (d == 180.0) {
        s = 0.0f, c = -1.0f;
    } else if (d == 270.0) {
        s = -1.0f, c = 0.0f;
    } else {
        const double r = d * 3.14159265358979323846 / 180.0;
        s = static_cast<float>(std::sin(r));
        c = static_cast<float>(std::cos(r));
    }
}

}  // namespace

Affine Affine::rotationClockwise(float degrees) {
    float s = 0, c = 1;
    if (std::isfinite(degrees)) exactSinCos(degrees, s, c);
    // Clockwise in a y-up space: +x turns towards -y.
    return {c, -s, s, c, 0, 0};
}

Affine Affine::operator*(const Affine& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

Affine Affine::inverse() const {
    const double det = static_cast<double>(a) * d - static_cast<double>(b) * c;
    // A node scaled to zero has no inverse; mapping everything to its origin keeps hit tests
    // failing quietly instead of producing infinities.
    if (det == 0.0 || !std::isfinite(det)) return {0, 0, 0, 0, 0, 0};
    const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    const double itx = -(ia * tx + ic * ty);
    const double ity = -(ib * tx + id * ty);
    return {static_cast<float>(ia), static_cast<float>(ib),  static_cast<float>(ic),
            static_cast<float>(id), static_cast<float>(itx), static_cast<float>(ity)};
}

Rect Affine::applyToRect(const Rect& r) const {
    const Vec2 p[4] = {apply({r.minX(), r.minY()}), apply({r.maxX(), r.minY()}),
                       apply({r.minX(), r.maxY()}), apply({r.maxX(), r.maxY()})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vec2& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace tw
