// How the game's world and interface look in the window: the material and sprite table, the
// pictures of things that have no renderer of their own (the character, the sand's dug surface, the
// stations, sell points, stacks and upgrade areas).
// Depends on the game, content's tuning and the engine's scene gathering (no GL).
#pragma once
#include <glm/glm.hpp>

#include "engine/draw/DrawList.hpp"
#include "engine/draw/SceneDraw.hpp"

namespace content {

// Materials by the names the world builder gives its renderers, sprites by the interface's names.
const engine::draw::LookTable& GameLooks();

// Adds what the generic gathering cannot know: the character, the sand surfaces, the stations.
void GatherGame(const engine::draw::SceneIndex& index, engine::draw::DrawList& list);
void GatherGame(engine::World& world, engine::draw::DrawList& list);

// One frame's whole picture: camera, world, game pictures and interface, for a screen of that size.
void GatherFrame(engine::World& world, int width, int height, engine::draw::DrawList& list);

// The interface is authored for a portrait phone: on a screen at least that tall for its width the
// canvases keep their full width; on a wider one (a landscape window) they keep their full height
// instead, so the HUD neither overflows nor overlaps.
void FitCanvases(engine::World& world, int width, int height);

// Puts the follow camera on the main camera, framing the character at once.
void FollowCharacter(engine::SceneObject& camera);

}  // namespace content
