// Overlap and penetration tests between boxes and capsules: closest points for the shallow cases,
// separating axes for boxes and for capsules whose core is already inside. Depends on glm only.
#include "engine/physics/Shapes.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace engine {

namespace {

constexpr float kTiny = 1e-6f;

glm::vec3 AnyPerpendicular(glm::vec3 v) {
    glm::vec3 p = glm::cross(v, glm::vec3(0.0f, 1.0f, 0.0f));
    if (glm::dot(p, p) < kTiny) p = glm::cross(v, glm::vec3(1.0f, 0.0f, 0.0f));
    return glm::normalize(p);
}

// Half length of a box's shadow on a unit axis.
float Reach(const Shape& box, glm::vec3 axis) {
    return box.halfExtents.x * std::abs(glm::dot(box.axes[0], axis)) +
           box.halfExtents.y * std::abs(glm::dot(box.axes[1], axis)) +
           box.halfExtents.z * std::abs(glm::dot(box.axes[2], axis));
}

// Separating axes between two boxes. Answers false when some axis separates them; otherwise the axis
// of least overlap, pointing from b towards a. Face axes win near-ties so resting contacts do not
// flicker between a face and an edge.
bool BoxBox(const Shape& a, const Shape& b, Contact& out) {
    const glm::vec3 fromAToB = b.center - a.center;
    float best = std::numeric_limits<float>::max();
    glm::vec3 bestAxis(0.0f, 0.0f, 1.0f);
    bool bestSign = false;
    auto test = [&](glm::vec3 axis, float preference) {
        const float dist = glm::dot(fromAToB, axis);
        const float overlap = Reach(a, axis) + Reach(b, axis) - std::abs(dist);
        if (overlap <= 0.0f) return false;
        if (overlap * preference < best) {
            best = overlap;
            bestAxis = axis;
            bestSign = dist > 0.0f;
        }
        return true;
    };
    for (int i = 0; i < 3; ++i)
        if (!test(a.axes[i], 1.0f)) return false;
    for (int i = 0; i < 3; ++i)
        if (!test(b.axes[i], 1.0f)) return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            glm::vec3 axis = glm::cross(a.axes[i], b.axes[j]);
            const float len2 = glm::dot(axis, axis);
            if (len2 < 1e-8f) continue;  // parallel edges: the face axes already cover them
            if (!test(axis / std::sqrt(len2), 1.05f)) return false;
        }
    out.normal = bestSign ? -bestAxis : bestAxis;
    out.depth = best;
    return true;
}

// A capsule whose segment reaches into the box: pushed out along the box face that frees it soonest.
Contact CapsuleDeepInBox(const Shape& capsule, const Shape& box) {
    Contact c;
    c.depth = std::numeric_limits<float>::max();
    for (int i = 0; i < 3; ++i) {
        const glm::vec3 axis = box.axes[i];
        const float pa = glm::dot(capsule.a, axis);
        const float pb = glm::dot(capsule.b, axis);
        const float capMin = std::min(pa, pb) - capsule.radius;
        const float capMax = std::max(pa, pb) + capsule.radius;
        const float mid = glm::dot(box.center, axis);
        const float boxMin = mid - box.halfExtents[i];
        const float boxMax = mid + box.halfExtents[i];
        const float towardsNegative = capMax - boxMin;
        const float towardsPositive = boxMax - capMin;
        if (towardsNegative < c.depth) {
            c.depth = towardsNegative;
            c.normal = -axis;
        }
        if (towardsPositive < c.depth) {
            c.depth = towardsPositive;
            c.normal = axis;
        }
    }
    return c;
}

// The closest points of a capsule's segment and a box.
void ClosestCapsuleBox(const Shape& capsule, const Shape& box, glm::vec3& onSegment, glm::vec3& onBox) {
    if (capsule.a == capsule.b) {
        // A sphere, the common case (cells against bills and the suction volume): clamp its centre.
        onSegment = capsule.a;
        if (box.alongWorldAxes) {
            // Turning by the identity gives back the very same numbers, so it is left out.
            onBox = box.center + glm::clamp(capsule.a - box.center, -box.halfExtents, box.halfExtents);
            return;
        }
        const glm::vec3 local = glm::transpose(box.axes) * (capsule.a - box.center);
        onBox = box.center + box.axes * glm::clamp(local, -box.halfExtents, box.halfExtents);
    } else {
        geometry::ClosestSegmentBox(capsule.a, capsule.b, box, onSegment, onBox);
    }
}

bool CapsuleBox(const Shape& capsule, const Shape& box, Contact& out) {
    glm::vec3 onSegment, onBox;
    ClosestCapsuleBox(capsule, box, onSegment, onBox);
    const glm::vec3 diff = onSegment - onBox;
    const float d2 = glm::dot(diff, diff);
    if (d2 >= capsule.radius * capsule.radius && d2 > 0.0f) return false;
    const float d = std::sqrt(d2);
    if (d > kTiny) {
        out.normal = diff / d;
        out.depth = capsule.radius - d;
        return true;
    }
    out = CapsuleDeepInBox(capsule, box);
    return true;
}

bool CapsuleCapsule(const Shape& a, const Shape& b, Contact& out) {
    float s = 0.0f, t = 0.0f;
    geometry::ClosestSegmentSegment(a.a, a.b, b.a, b.b, s, t);
    const glm::vec3 pa = a.a + (a.b - a.a) * s;
    const glm::vec3 pb = b.a + (b.b - b.a) * t;
    const glm::vec3 diff = pa - pb;
    const float reach = a.radius + b.radius;
    const float d2 = glm::dot(diff, diff);
    if (d2 >= reach * reach) return false;
    const float d = std::sqrt(d2);
    if (d > kTiny) {
        out.normal = diff / d;
    } else {
        // Crossing cores: push across both segments, away from b's middle.
        glm::vec3 n = glm::cross(a.b - a.a, b.b - b.a);
        if (glm::dot(n, n) > kTiny) {
            n = glm::normalize(n);
        } else if (glm::dot(a.b - a.a, a.b - a.a) > kTiny) {
            n = AnyPerpendicular(a.b - a.a);
        } else if (glm::dot(b.b - b.a, b.b - b.a) > kTiny) {
            n = AnyPerpendicular(b.b - b.a);
        } else {
            n = glm::vec3(1.0f, 0.0f, 0.0f);
        }
        const glm::vec3 centers = (a.a + a.b) * 0.5f - (b.a + b.b) * 0.5f;
        if (glm::dot(n, centers) < 0.0f) n = -n;
        out.normal = n;
    }
    out.depth = reach - d;
    return true;
}

}  // namespace

Shape Shape::Box(glm::vec3 center, const glm::mat3& axes, glm::vec3 halfExtents) {
    Shape s;
    s.kind = ShapeKind::Box;
    s.center = center;
    s.axes = axes;
    s.alongWorldAxes = axes == glm::mat3(1.0f);
    s.halfExtents = halfExtents;
    return s;
}

Shape Shape::Capsule(glm::vec3 a, glm::vec3 b, float radius) {
    Shape s;
    s.kind = ShapeKind::Capsule;
    s.a = a;
    s.b = b;
    s.center = (a + b) * 0.5f;
    s.radius = radius;
    return s;
}

void Shape::Translate(glm::vec3 d) {
    center += d;
    a += d;
    b += d;
}

Bounds Shape::bounds() const {
    if (kind == ShapeKind::Box) {
        const glm::vec3 e =
            glm::abs(axes[0]) * halfExtents.x + glm::abs(axes[1]) * halfExtents.y + glm::abs(axes[2]) * halfExtents.z;
        return {center - e, center + e};
    }
    return {glm::min(a, b) - glm::vec3(radius), glm::max(a, b) + glm::vec3(radius)};
}

float Shape::coreThickness() const {
    if (kind == ShapeKind::Box) return std::min(halfExtents.x, std::min(halfExtents.y, halfExtents.z));
    return radius;
}

namespace {
// Whether CapsuleBox would answer true, without working out the contact: the same closest points and
// the same test, so the answer is the same to the bit.
bool CapsuleTouchesBox(const Shape& capsule, const Shape& box) {
    glm::vec3 onSegment, onBox;
    ClosestCapsuleBox(capsule, box, onSegment, onBox);
    const glm::vec3 diff = onSegment - onBox;
    const float d2 = glm::dot(diff, diff);
    return !(d2 >= capsule.radius * capsule.radius && d2 > 0.0f);
}
}  // namespace

bool Overlaps(const Shape& a, const Shape& b) {
    // Trigger pairs only ask yes or no; the common sphere-against-cell case needs no contact.
    if (a.kind == ShapeKind::Capsule && b.kind == ShapeKind::Box) return CapsuleTouchesBox(a, b);
    if (a.kind == ShapeKind::Box && b.kind == ShapeKind::Capsule) return CapsuleTouchesBox(b, a);
    Contact unused;
    return Penetration(a, b, unused);
}

bool Penetration(const Shape& a, const Shape& b, Contact& out) {
    if (a.kind == ShapeKind::Capsule && b.kind == ShapeKind::Capsule) return CapsuleCapsule(a, b, out);
    if (a.kind == ShapeKind::Capsule) return CapsuleBox(a, b, out);
    if (b.kind == ShapeKind::Capsule) {
        if (!CapsuleBox(b, a, out)) return false;
        out.normal = -out.normal;
        return true;
    }
    return BoxBox(a, b, out);
}

namespace geometry {

void ClosestSegmentSegment(glm::vec3 p0, glm::vec3 p1, glm::vec3 q0, glm::vec3 q1, float& s, float& t) {
    const glm::vec3 d1 = p1 - p0;
    const glm::vec3 d2 = q1 - q0;
    const glm::vec3 r = p0 - q0;
    const float a = glm::dot(d1, d1);
    const float e = glm::dot(d2, d2);
    const float f = glm::dot(d2, r);
    if (a <= kTiny * kTiny && e <= kTiny * kTiny) {
        s = t = 0.0f;
        return;
    }
    if (a <= kTiny * kTiny) {
        s = 0.0f;
        t = std::clamp(f / e, 0.0f, 1.0f);
        return;
    }
    const float c = glm::dot(d1, r);
    if (e <= kTiny * kTiny) {
        t = 0.0f;
        s = std::clamp(-c / a, 0.0f, 1.0f);
        return;
    }
    const float b = glm::dot(d1, d2);
    const float denom = a * e - b * b;
    // Parallel segments: any point of the first will do as a start; t is then fixed up below.
    s = denom > 1e-7f * a * e ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
    t = (b * s + f) / e;
    if (t < 0.0f) {
        t = 0.0f;
        s = std::clamp(-c / a, 0.0f, 1.0f);
    } else if (t > 1.0f) {
        t = 1.0f;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
    }
}

void ClosestSegmentBox(glm::vec3 p0, glm::vec3 p1, const Shape& box, glm::vec3& onSegment, glm::vec3& onBox) {
    // In the box's frame the squared distance along the segment is a sum of one piecewise quadratic per
    // axis, each bending where the segment crosses a face plane. Between those crossings it is a single
    // quadratic, so the exact minimum is the best of the per-piece minima.
    const glm::mat3 toLocal = glm::transpose(box.axes);
    const glm::vec3 p = toLocal * (p0 - box.center);
    const glm::vec3 d = toLocal * (p1 - p0);
    const glm::vec3 h = box.halfExtents;

    float cuts[8];
    int n = 0;
    cuts[n++] = 0.0f;
    cuts[n++] = 1.0f;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-12f) continue;
        for (float side : {-1.0f, 1.0f}) {
            const float c = (side * h[i] - p[i]) / d[i];
            if (c > 0.0f && c < 1.0f) cuts[n++] = c;
        }
    }
    std::sort(cuts, cuts + n);

    auto distance2 = [&](float t) {
        float sum = 0.0f;
        for (int i = 0; i < 3; ++i) {
            const float over = std::abs(p[i] + t * d[i]) - h[i];
            if (over > 0.0f) sum += over * over;
        }
        return sum;
    };

    float bestT = 0.0f;
    float bestD2 = std::numeric_limits<float>::max();
    for (int k = 0; k + 1 < n; ++k) {
        const float t0 = cuts[k];
        const float t1 = cuts[k + 1];
        const float mid = 0.5f * (t0 + t1);
        float curvature = 0.0f, slope = 0.0f;
        for (int i = 0; i < 3; ++i) {
            const float x = p[i] + mid * d[i];
            float face = 0.0f;
            if (x > h[i]) {
                face = h[i];
            } else if (x < -h[i]) {
                face = -h[i];
            } else {
                continue;
            }
            curvature += d[i] * d[i];
            slope += d[i] * (p[i] - face);
        }
        const float t = curvature > 0.0f ? std::clamp(-slope / curvature, t0, t1) : t0;
        const float d2 = distance2(t);
        if (d2 < bestD2) {
            bestD2 = d2;
            bestT = t;
        }
    }

    const glm::vec3 local = p + bestT * d;
    onSegment = p0 + bestT * (p1 - p0);
    onBox = box.center + box.axes * glm::clamp(local, -h, h);
}

}  // namespace geometry

}  // namespace engine
