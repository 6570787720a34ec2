// Gems the player sees travel: one picked up in the world flies on the screen to the gem counter,
// which pulses as it lands; one paid at a gate flies from the counter to the gate's sign. A fixed set
// of interface pictures is reused in turn; when every picture is still flying, the oldest lands at once.
#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/UiRect.hpp"

namespace game {

class CurrencyCounter;

class FlyingGems : public engine::Component {
public:
    static engine::Ref<FlyingGems> instance;

    // The pictures, each anchored at the bottom left of a holder that covers the canvas; idle ones are
    // switched off.
    std::vector<engine::Ref<engine::UiRect>> pictures;
    float flightSeconds = 0.55f;
    // How far the way bows out sideways at its middle, as a share of its length.
    float arc = 0.12f;
    // The picture's size over the way: it swells as it leaves and shrinks into its goal.
    float startScale = 0.9f;
    float topScale = 1.3f;
    float endScale = 0.7f;

    // A gem picked up at `from` in the world flies to the gem counter. The caller holds the counter's
    // pulse for its change (CurrencyCounter::HoldPulse); the landing gives it.
    void ToCounter(glm::vec3 from);
    // A gem paid flies from the gem counter to `to` in the world.
    void ToWorld(glm::vec3 to);

    int inFlight() const;
    int launched() const { return launched_; }
    int landedOnCounter() const { return landedOnCounter_; }
    int landedInWorld() const { return landedInWorld_; }

    // The screen point a share `t` (0..1) along the bowed way from `from` to `to`.
    static glm::vec2 PathAt(glm::vec2 from, glm::vec2 to, float t, float arc);
    // The picture's scale a share `t` along its way.
    float ScaleAt(float t) const;
    // Where the gem counter's gem sits on the screen; false without a counter.
    static bool CounterPoint(glm::vec2& out);

    void OnCreate() override;
    void OnRemoved() override;
    void OnFrame() override;

private:
    struct Flight {
        float age = 0.0f;
        glm::vec3 world{0.0f};
        bool toCounter = false;
        bool busy = false;
    };
    void Launch(glm::vec3 world, bool toCounter);
    void Land(std::size_t i);
    void Place(std::size_t i);
    bool WorldPoint(glm::vec3 world, glm::vec2& out) const;

    std::vector<Flight> flights_;
    std::size_t next_ = 0;
    int launched_ = 0;
    int landedOnCounter_ = 0;
    int landedInWorld_ = 0;
};

}  // namespace game
