// The player character. For now it publishes itself so the start-up and the guidance line can find
// it; steering and the hose join it as those systems arrive.
#pragma once
#include "engine/core/Component.hpp"

namespace game {

class Player : public engine::Component {
public:
    static Player* instance;

    void OnCreate() override;
    void OnDestroy() override;
};

}  // namespace game
