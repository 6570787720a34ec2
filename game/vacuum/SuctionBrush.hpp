// Digs the sand under the vacuum's suction: each physics step, while a hose is carried, a soft mark
// goes into the standing field's dug-surface target, stronger with the suction strength. The sand
// cells read the result back (a few frames later) to decide when they are sucked away.
#pragma once
#include "engine/core/Component.hpp"

namespace game {

class SuctionBrush : public engine::Component {
public:
    // World units around the suction volume's centre that one mark reaches.
    float radius = 0.9f;
    // Share of a full dig per second per burst particle of the suction strength: the first level digs
    // a cell in about a quarter of a second under the nozzle's centre.
    float strengthPerBurst = 0.2f;

    void OnPhysicsStep() override;

private:
    // The standing field's brush, looked up again only when the field changes.
    int cachedField_ = -1;
    engine::Ref<engine::Component> cachedBrush_;
};

}  // namespace game
