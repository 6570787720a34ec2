// The moments a player feels beyond the digging: gems flying between the world and the gem counter,
// the burst of sparks as a gate opens, and the character straining at the hose's end.
#pragma once
#include "content/WorldBuilder.hpp"

namespace content {

// On the built world, before it is spawned: the flying gems go on top of its interface, the strain on
// its character; the burst is spawned here.
void BuildFeedbackMoments(engine::World& world, BuiltWorld& built);

}  // namespace content
