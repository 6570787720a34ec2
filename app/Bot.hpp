// The autoplayer: plays the world through one finger as a person would. It reads the world to decide
// (where the station, the sand, the gems, the treasures, the stacks, the upgrade area and the gates
// are) but acts only by putting a finger down, dragging it and lifting it, through the host-independent
// input, so it plays on any host. Its plan: the gems and treasures lying outside the sand, the hose at
// the station, the buried gems nearest first (sweeping lanes of sand for money when the next one is out
// of reach, claiming the stacks and buying hose length and suction strength when affordable), the gate,
// the next field, and at last the finish pad. It prints one line per milestone.
#pragma once
#include <cstdio>
#include <functional>
#include <map>
#include <glm/glm.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"

namespace content {
class BuriedGem;
}  // namespace content
namespace game {
class Level;
class SmoothMoveToTarget;
class TreasureHandler;
}  // namespace game

namespace app {

class Bot {
public:
    Bot(engine::World& world, std::FILE* out);

    // Looks at the world the last frame left and queues the finger events of the next one.
    void BeforeFrame(engine::Input& input);
    // The level is finished: the score window is up.
    bool finished() const { return finished_; }

private:
    struct Step {
        std::string name;
        // Answers true once the step is done; called once a frame.
        std::function<bool()> run;
        double timeout = 30.0;
        double started = -1.0;
    };

    void Decide();
    void Say(const std::string& text);
    void Watch();

    // Steps.
    void WalkTo(glm::vec2 goal, float tolerance, const std::string& why = {});
    void Lift();
    void WaitFor(const std::string& name, std::function<bool()> done, double timeout);
    void TapElement(const engine::SceneObject* element);
    void Then(std::function<void()> action);
    void SkipAfter(std::pair<int, int> key);

    // Planning.
    int FieldHere() const;
    bool NearObstacle() const;
    std::vector<glm::vec2> Route(glm::vec2 from, glm::vec2 to, int field) const;
    bool InsideVolume(glm::vec2 p, int field, float margin) const;
    bool PlanOutside(int field);
    bool PlanGate(int field);
    bool PlanHose(int field);
    void PlanClaimAndBuy(int field);
    bool PlanSweep(int field, glm::vec2 station, float reach);
    void PlanFinish(int field);

    // The components of a kind the bot looks over several times a frame (treasures, gems, buried
    // gems: they come only with a level's template), in the world's order, found again only when the
    // roster's levels are other ones; the ones destroyed since read as empty and are passed over, and
    // those switched off are left out unless asked for.
    template <class T>
    struct Kept {
        std::vector<engine::Ref<game::Level>> levels;
        bool found = false;
        std::vector<engine::Ref<T>> all;
        std::vector<T*> live;
    };
    template <class T>
    const std::vector<T*>& Each(Kept<T>& kept, bool includeInactive);

    engine::World& world_;
    engine::Input* input_ = nullptr;
    std::FILE* out_;
    std::vector<Step> steps_;
    bool fingerDown_ = false;
    glm::vec2 origin_{540.0f, 600.0f};
    bool finished_ = false;
    bool backOff_ = false;
    bool sideStep_ = false;
    float sideSign_ = 1.0f;
    double now_ = 0.0;
    // Targets given up on, by where they lie.
    std::set<std::pair<int, int>> skipped_;
    // Targets of the steps under way, skipped if those steps are given up.
    std::vector<std::pair<int, int>> giveUp_;
    // Buried gems tried, by where they lie: one that will not come out is left until the reach grows.
    std::map<std::pair<int, int>, int> attempts_;
    std::set<int> sweptLanes_;
    int lastSweepField_ = -1;
    int lastReachLevel_ = -1;
    // Stuck watch.
    glm::vec2 lastPosition_{0.0f};
    double lastProgress_ = 0.0;
    // Milestone watch.
    int heldField_ = -1;
    int fieldSeen_ = -1;
    std::vector<int> tutorialSeen_;
    std::vector<int> treasureSeen_;
    std::vector<bool> gateSeen_;
    int gemsSeen_ = -1;
    int lengthSeen_ = -1, strengthSeen_ = -1;
    Kept<game::TreasureHandler> treasures_;
    Kept<game::SmoothMoveToTarget> movers_;
    Kept<content::BuriedGem> buried_;
};

}  // namespace app
