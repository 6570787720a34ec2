// How the upgrade and score windows look beyond their images and labels: the upgrade icons, the level
// badges and the price chip with its coin, the score window's stars and summary icons, and its confetti.
// Depends on the game's window components and the engine's scene gathering (no GL).
#pragma once
#include "engine/draw/SceneDraw.hpp"

namespace content {

// Draws the pictures of one interface object of these windows and answers true, or answers false when
// the object is none of theirs.
bool DecorateWindowPart(const engine::SceneObject& o, const engine::ScreenRect& rect, float alpha,
                        engine::draw::DrawList& list);

// The sprites of these windows, added to the look table.
void AddWindowSprites(engine::draw::LookTable& table);

}  // namespace content
