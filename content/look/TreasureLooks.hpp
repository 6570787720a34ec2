// The fifteen treasures as small models of what they are (a bicycle with its wheels and frame, a car
// with its cabin, a ghost with its eyes ...), built from the shared meshes inside the box the
// treasure's own object spans, so its scale, its turn and its removal's squash all apply.
#pragma once
#include <glm/glm.hpp>

#include "engine/render/Renderer.hpp"
#include "engine/draw/DrawList.hpp"

namespace content {

// The treasure of the given kind on renderer r, its main parts in `color`.
void DrawTreasure(const engine::Renderer& r, int kind, glm::vec4 color, engine::draw::DrawList& list);

}  // namespace content
