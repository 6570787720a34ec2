// A polyline of points, in world space unless told otherwise; drawn by the render backend.
#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.hpp"

namespace engine {

class LineRenderer : public Component {
public:
    bool inWorldSpace = true;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    glm::vec4 color{1.0f};

    int pointCount() const { return static_cast<int>(points_.size()); }
    // New points start at the origin; dropped points are forgotten.
    void SetPointCount(int count) { points_.resize(count < 0 ? 0 : static_cast<std::size_t>(count)); }
    void SetPoint(int index, glm::vec3 p) {
        if (index >= 0 && index < pointCount()) points_[static_cast<std::size_t>(index)] = p;
    }
    glm::vec3 point(int index) const {
        return index >= 0 && index < pointCount() ? points_[static_cast<std::size_t>(index)] : glm::vec3(0.0f);
    }
    void SetPoints(std::vector<glm::vec3> points) { points_ = std::move(points); }
    const std::vector<glm::vec3>& points() const { return points_; }

private:
    std::vector<glm::vec3> points_;
};

}  // namespace engine
