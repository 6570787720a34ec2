#include "content/Tuning.hpp"

#include <algorithm>
#include <cmath>

namespace content {

const Tuning& tuning() {
    static const Tuning table;
    return table;
}

int GatePrice(int field, int round) {
    const Tuning& t = tuning();
    return t.gatePrice[static_cast<std::size_t>(field) % t.gatePrice.size()] + t.gatePriceGrowth * std::max(round, 0);
}

int GemsInField(int field, int round) { return GatePrice(field, round) + tuning().gemSpare; }

glm::vec3 BuriedGemPosition(int k) {
    const Tuning& t = tuning();
    const float radius = t.buriedFirstRadius + t.buriedRadiusStep * static_cast<float>(k);
    const float degrees = std::fmod(t.buriedAngleStep * static_cast<float>(k), t.buriedArc) - t.buriedArc / 2.0f + t.buriedFanCentre;
    const float a = glm::radians(degrees);
    // Off the outermost cells, so the glint never sits on the sand's edge.
    const float edge = t.cellSize * static_cast<float>(t.fieldCells) / 2.0f - 1.0f;
    const float x = std::clamp(t.hoseStation.x + radius * std::sin(a), -edge, edge);
    const float z = std::clamp(t.hoseStation.z + radius * std::cos(a), -edge, edge);
    return {x, 0.4f, z};
}

}  // namespace content
