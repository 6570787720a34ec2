#include "game/player/Player.hpp"

#include "engine/core/Statics.hpp"

namespace game {

Player* Player::instance = nullptr;
namespace {
engine::StaticReset g_reset([] { Player::instance = nullptr; });
}

void Player::OnCreate() { instance = this; }

void Player::OnDestroy() {
    if (instance == this) instance = nullptr;
}

}  // namespace game
