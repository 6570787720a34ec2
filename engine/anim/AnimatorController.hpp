// Animator controllers: shared, immutable state machines. Parameters with defaults; layers of states
// (each plays one clip, or none) joined by transitions that fire on parameter conditions and an
// optional exit time, and cross-fade over a duration. Build them with AnimatorControllerBuilder; every
// name is resolved to an index when the controller is built, so running animators never look one up.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.hpp"

namespace engine {

enum class AnimatorParameterType { Bool, Int, Float, Flag };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    bool defaultBool = false;
    int defaultInt = 0;
    float defaultFloat = 0.0f;
};

enum class AnimatorConditionMode {
    If,         // bool is true
    IfNot,      // bool is false
    Equals,     // int == threshold
    NotEquals,  // int != threshold
    Greater,    // int or float > threshold
    Less,       // int or float < threshold
    Flag,       // the flag is raised; the transition that fires consumes it
};

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    // Index into the controller's parameters; -1 (a condition authored on a missing parameter) never holds.
    int parameter = -1;
    float threshold = 0.0f;
    int intThreshold = 0;
};

struct AnimatorTransition {
    int destination = -1;
    std::vector<AnimatorCondition> conditions;
    // Seconds of cross-fade; 0 switches at once.
    float duration = 0.0f;
    // When set, the source state's normalised time must have reached exitTime before the transition may fire.
    bool hasExitTime = false;
    float exitTime = 1.0f;
    // Any-state transitions only: may fire into the state that is already current (restarting it).
    bool canTransitionToSelf = false;
};

struct AnimatorState {
    std::string name;
    AnimationClipPtr clip;
    float speed = 1.0f;
    std::vector<AnimatorTransition> transitions;
};

struct AnimatorLayer {
    std::string name;
    std::vector<AnimatorState> states;
    // -1 only when the layer has no states.
    int defaultState = -1;
    // Checked before the current state's own transitions.
    std::vector<AnimatorTransition> anyStateTransitions;
};

class AnimatorController {
public:
    const std::string& name() const { return name_; }
    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    const std::vector<AnimatorLayer>& layers() const { return layers_; }
    int FindParameter(std::string_view name) const;
    int FindState(int layer, std::string_view name) const;

private:
    friend class AnimatorControllerBuilder;
    AnimatorController() = default;

    std::string name_;
    std::vector<AnimatorParameter> parameters_;
    std::vector<AnimatorLayer> layers_;
};

using AnimatorControllerPtr = std::shared_ptr<const AnimatorController>;

}  // namespace engine
