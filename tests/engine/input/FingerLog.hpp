// Writes every finger handler call into a list of lines ("3 down #1 id2 (10,20) start (10,20)"), with
// the frame counted from a chosen start, so tests compare whole sequences at once.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/input/Input.hpp"

namespace input_test {

inline std::string PointText(glm::vec2 p) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "(%g,%g)", static_cast<double>(p.x), static_cast<double>(p.y));
    return buffer;
}

class FingerLog {
public:
    explicit FingerLog(engine::World& world, std::uint64_t startFrame = 0) : world_(world), start_(startFrame) {
        engine::Input& input = engine::Input::Of(world);
        input.OnFingerDown([this](const engine::Finger& f) { Put("down", f); });
        input.OnFingerUpdate([this](const engine::Finger& f) { Put("update", f); });
        input.OnFingerUp([this](const engine::Finger& f) { Put("up", f); });
    }

    std::vector<std::string> lines;

private:
    void Put(const char* what, const engine::Finger& f) {
        lines.push_back(std::to_string(world_.time().frameCount - start_) + " " + what + " #" +
                        std::to_string(f.index) + " id" + std::to_string(f.id) + " " + PointText(f.screenPosition) +
                        " start " + PointText(f.startScreenPosition));
    }
    engine::World& world_;
    std::uint64_t start_;
};

}  // namespace input_test
