// How the collection and the map windows look: their tiles, close and page buttons, the map's path,
// and the marks that tell a completed spot, the spot to play next and a locked one apart.
#pragma once
#include "engine/draw/SceneDraw.hpp"

namespace content {

void AddWindowPartLooks(engine::draw::LookTable& table);
// Draws the pictures of the windows' parts; false for an object that is none of them.
bool DecorateWindowParts(const engine::SceneObject& o, const engine::ScreenRect& rect, float alpha,
                         engine::draw::DrawList& list);

}  // namespace content
