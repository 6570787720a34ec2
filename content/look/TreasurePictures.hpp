// The collection's icons: every treasure's own model, seen on its own from above and in front, as
// one picture sheet the renderer bakes once (the first time one is shown), and the sprite looks that
// point the collection's tiles into it. Depends on the world builder's models and the look table.
#pragma once
#include <memory>

#include "engine/draw/PictureSheet.hpp"
#include "engine/draw/SceneDraw.hpp"

namespace content {

// Picture i is treasure kind i.
std::shared_ptr<const engine::draw::PictureSheet> TreasurePictures();
// The sprites "treasure_<i>" as their pictures, white, so an image's colour shows the model as it is
// (white) or as a black silhouette (black).
void AddTreasurePictureLooks(engine::draw::LookTable& table);
// The view and projection that frame what a scene draws (its meshes and free triangles) from the
// given direction, filling a square picture but for a margin.
void FrameScene(engine::draw::DrawList& scene, glm::vec3 lookDirection, float margin);

}  // namespace content
