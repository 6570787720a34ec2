#include "content/WorldBuilder.hpp"
#include "engine/ui/Text.hpp"
#include "game/feedback/EarnedPopups.hpp"

namespace content {

// Enough labels for the fastest suction: cells go at most a few a frame and each label lives under a
// second, so the oldest is reused before the player could tell.
constexpr int kEarnedPopupLabels = 16;

void BuildEarnedPopups(engine::World& world) {
    engine::SceneObject& root = world.CreateObject("EarnedPopups");
    auto& popups = root.AddComponent<game::EarnedPopups>();
    for (int i = 0; i < kEarnedPopupLabels; ++i) {
        engine::SceneObject& o = world.CreateObject("EarnedPopup", &root);
        auto& label = o.AddComponent<engine::Text>();
        // The same world scale as the gate's price, a little smaller: it reads over sand from the camera.
        label.fontSize = 96.0f;
        label.worldUnitsPerPixel = 0.01f;
        popups.labels.emplace_back(&label);
    }
    world.Spawn(root);
}

}  // namespace content
