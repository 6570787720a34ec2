// The "+n" that rises from the nozzle each time a sand cell turns into money, so the player sees what
// every cell earned while its bill flies off to the stack. A fixed set of world labels is reused in
// turn: when every label is still rising, the oldest one starts over.
#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/Text.hpp"

namespace game {

class EarnedPopups : public engine::Component {
public:
    // The labels to reuse, made with the world; idle ones are switched off.
    std::vector<engine::Ref<engine::Text>> labels;
    float lifetime = 0.8f;
    // How far a label climbs over its life, in world units, and how far above the cell it starts.
    float rise = 2.0f;
    float lift = 1.0f;
    // Labels in turn start this far apart sideways, so a run of cells from one spot does not stack
    // every number on one line.
    float spread = 0.8f;
    glm::vec4 tint{1.0f, 0.86f, 0.25f, 1.0f};

    static engine::Ref<EarnedPopups> instance;

    // Starts a "+amount" at the point in the world.
    void Show(int amount, glm::vec3 at);
    // Labels still rising, and how many "+n" were started in all.
    int ShownCount() const;
    int shownTotal() const { return shownTotal_; }

    void OnCreate() override;
    void OnFrame() override;

    // The label's height above its start, opacity and size for a share `t` of its life (0..1).
    static float RiseAt(float t, float rise);
    static float AlphaAt(float t);
    static float ScaleAt(float t);

private:
    void Place(std::size_t i);

    std::vector<float> age_;
    std::vector<glm::vec3> start_;
    std::size_t next_ = 0;
    int shownTotal_ = 0;
};

}  // namespace game
