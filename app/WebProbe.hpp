// A small window into the running game for the browser tests, compiled into test builds of the page
// only: the player's place, the sand left in each field and the saved balances, as JSON.
#pragma once
#include "engine/core/World.hpp"

namespace app {

void InstallWebProbe(engine::World& world);

}  // namespace app
