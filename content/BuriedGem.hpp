// A gem hidden under the sand: it lies switched off below one cell, with a glint on the sand above it,
// and comes out (the glint goes) once that cell has been dug away. The gem itself is the ordinary
// pickup, which then flies to the player as any gem does.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace content {

class BuriedGem : public engine::Component {
public:
    engine::Ref<engine::SceneObject> cell;
    engine::Ref<engine::SceneObject> gem;
    engine::Ref<engine::SceneObject> glint;

    bool uncovered() const { return uncovered_; }
    void OnFrame() override;

private:
    bool uncovered_ = false;
};

}  // namespace content
