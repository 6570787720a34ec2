// The smoothed path: Catmull-Rom samples through the particles, their lengths and turning frames.
// Depends on the engine core and Rope.
#include "engine/rope/RopePathSmoother.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.hpp"
#include "engine/rope/Rope.hpp"

namespace engine {

namespace {

// Uniform Catmull-Rom between p1 and p2, and its derivative.
glm::vec3 CatmullRom(glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3, float t) {
    const float t2 = t * t, t3 = t2 * t;
    return 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

glm::vec3 CatmullRomTangent(glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3, float t) {
    const float t2 = t * t;
    return 0.5f * ((p2 - p0) + 2.0f * (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t +
                   3.0f * (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t2);
}

glm::vec3 SafeNormalize(glm::vec3 v, glm::vec3 fallback) {
    const float len = glm::length(v);
    return len > 1e-8f ? v / len : fallback;
}

// Any unit vector square to t, preferring the local up so a hose on the ground starts its frame upright.
glm::vec3 PerpendicularTo(glm::vec3 t) {
    glm::vec3 n = glm::vec3(0.0f, 1.0f, 0.0f) - t * t.y;
    if (glm::length(n) < 1e-4f) n = glm::vec3(1.0f, 0.0f, 0.0f) - t * t.x;
    return glm::normalize(n);
}

// Walks the samples of the path through `points` (at least two): visit(p0, p1, p2, p3, t, false) for
// each of `samples` samples of every span between neighbours, then once more for the last point, at
// t = 1 of the last span with `end` set.
template <class Visit>
void ForEachSample(const std::vector<glm::vec3>& points, int samples, Visit&& visit) {
    const std::size_t count = points.size();
    auto at = [&](std::ptrdiff_t i) {
        // Past the ends the path is carried on straight, so it leaves the end particles along the hose.
        const auto last = static_cast<std::ptrdiff_t>(count) - 1;
        if (i < 0) return 2.0f * points[0] - points[1];
        if (i > last) return 2.0f * points[last] - points[last - 1];
        return points[i];
    };
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const auto k = static_cast<std::ptrdiff_t>(i);
        const glm::vec3 p0 = at(k - 1), p1 = at(k), p2 = at(k + 1), p3 = at(k + 2);
        for (int j = 0; j < samples; ++j)
            visit(p0, p1, p2, p3, static_cast<float>(j) / static_cast<float>(samples), false);
    }
    const auto n = static_cast<std::ptrdiff_t>(count);
    visit(at(n - 3), at(n - 2), at(n - 1), at(n), 1.0f, true);
}

}  // namespace

void RopePathSmoother::OnCreate() {
    if (!rope_) rope_ = Get<Rope>();
}

void RopePathSmoother::SetRope(Rope* rope) {
    rope_ = rope;
    builtVersion_ = ~std::uint64_t{0};
}

void RopePathSmoother::EnsureCurrent() {
    const Rope* rope = rope_.get();
    if (!rope) {
        sections_.clear();
        distances_.clear();
        return;
    }
    const glm::mat4 toWorld = transform().toWorldMatrix();
    if (rope->version() == builtVersion_ && toWorld == builtToWorld_ && samplesPerElement == builtSamples_) return;
    Update();
}

void RopePathSmoother::Update() {
    ++updates_;
    sections_.clear();
    distances_.clear();
    points_.clear();
    const Rope* rope = rope_.get();
    if (!rope || !rope->built()) return;
    builtVersion_ = rope->version();
    builtToWorld_ = transform().toWorldMatrix();
    builtSamples_ = samplesPerElement;

    const auto& elements = rope->elements();
    points_.reserve(rope->particleCapacity());
    points_.push_back(rope->ParticleWorldPosition(elements.front().first));
    for (const RopeElement& e : elements) points_.push_back(rope->ParticleWorldPosition(e.second));

    const int samples = std::max(1, samplesPerElement);
    const std::size_t count = points_.size();
    sections_.reserve((rope->particleCapacity()) * static_cast<std::size_t>(samples) + 1);
    distances_.reserve(sections_.capacity());
    const glm::mat4 toLocal = glm::inverse(builtToWorld_);
    // Positions and lengths now; the turning frames only when something asks for them (the tube).
    if (count < 2) return;
    float along = 0.0f;
    glm::vec3 prevWorld = points_[0];
    ForEachSample(points_, samples, [&](glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3, float t, bool end) {
        const glm::vec3 world = end ? points_.back() : CatmullRom(p0, p1, p2, p3, t);
        along += glm::distance(prevWorld, world);
        prevWorld = world;
        RopeSection s;
        s.position = glm::vec3(toLocal * glm::vec4(world, 1.0f));
        sections_.push_back(s);
        distances_.push_back(along);
    });
}

void RopePathSmoother::EnsureFrames() {
    EnsureCurrent();
    if (framesBuilt_ == updates_) return;
    framesBuilt_ = updates_;
    if (points_.size() < 2 || sections_.empty()) return;
    const glm::mat4 toLocal = glm::inverse(builtToWorld_);
    std::size_t index = 0;
    glm::vec3 normal(0.0f);
    ForEachSample(points_, builtSamples_, [&](glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3, float t, bool) {
        RopeSection& s = sections_[index];
        s.tangent = SafeNormalize(glm::vec3(toLocal * glm::vec4(CatmullRomTangent(p0, p1, p2, p3, t), 0.0f)),
                                  index == 0 ? glm::vec3(0.0f, 0.0f, 1.0f) : sections_[index - 1].tangent);
        // Carry the last normal over, taking out its part along the new tangent (the fallback is
        // worked out only when it is needed).
        if (index == 0) {
            normal = PerpendicularTo(s.tangent);
        } else {
            const glm::vec3 carried = normal - s.tangent * glm::dot(normal, s.tangent);
            const float len = glm::length(carried);
            normal = len > 1e-8f ? carried / len : PerpendicularTo(s.tangent);
        }
        s.normal = normal;
        s.binormal = glm::cross(s.tangent, s.normal);
        ++index;
    });
}

float RopePathSmoother::SmoothedLength() {
    EnsureCurrent();
    return distances_.empty() ? 0.0f : distances_.back();
}

const std::vector<RopeSection>& RopePathSmoother::sections() {
    EnsureFrames();
    return sections_;
}

bool RopePathSmoother::Locate(float mu, std::size_t& lo, std::size_t& hi, float& t) const {
    if (sections_.empty()) return false;
    if (sections_.size() == 1) {
        lo = hi = 0;
        t = 0.0f;
        return true;
    }
    const float target = std::clamp(mu, 0.0f, 1.0f) * distances_.back();
    auto it = std::upper_bound(distances_.begin(), distances_.end(), target);
    hi = static_cast<std::size_t>(it - distances_.begin());
    if (hi == 0) hi = 1;
    if (hi >= sections_.size()) hi = sections_.size() - 1;
    lo = hi - 1;
    const float span = distances_[hi] - distances_[lo];
    t = span > 0.0f ? std::clamp((target - distances_[lo]) / span, 0.0f, 1.0f) : 0.0f;
    return true;
}

glm::vec3 RopePathSmoother::BuiltPositionAt(float mu) const {
    std::size_t lo = 0, hi = 0;
    float t = 0.0f;
    if (!Locate(mu, lo, hi, t)) return glm::vec3(0.0f);
    if (lo == hi) return sections_[lo].position;
    return glm::mix(sections_[lo].position, sections_[hi].position, t);
}

glm::vec3 RopePathSmoother::GetPositionAt(float mu) {
    EnsureCurrent();
    return BuiltPositionAt(mu);
}

void RopePathSmoother::GetPositionsAt(const float* mu, std::size_t count, glm::vec3* out) {
    EnsureCurrent();
    for (std::size_t i = 0; i < count; ++i) out[i] = BuiltPositionAt(mu[i]);
}

RopeSection RopePathSmoother::GetSectionAt(float mu) {
    EnsureFrames();
    std::size_t lo = 0, hi = 0;
    float t = 0.0f;
    if (!Locate(mu, lo, hi, t)) return {};
    if (lo == hi) return sections_[lo];
    const RopeSection& a = sections_[lo];
    const RopeSection& b = sections_[hi];
    RopeSection s;
    s.position = glm::mix(a.position, b.position, t);
    s.tangent = SafeNormalize(glm::mix(a.tangent, b.tangent, t), a.tangent);
    s.normal =
        SafeNormalize(glm::mix(a.normal, b.normal, t) - s.tangent * glm::dot(glm::mix(a.normal, b.normal, t), s.tangent),
                      a.normal);
    s.binormal = glm::cross(s.tangent, s.normal);
    return s;
}

}  // namespace engine
