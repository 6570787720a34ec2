// Authoring clips and controllers in code, the way content builds its windows, doors and pickups:
//
//   auto show = AnimationClipBuilder("ANM_Window_Show")
//                   .Key("", "position.y", 0.0f, -600.0f).Key("", "position.y", 0.25f, 0.0f)
//                   .Key("Panel", "alpha", 0.0f, 0.0f).Key("Panel", "alpha", 0.25f, 1.0f)
//                   .Build();
//   AnimatorControllerBuilder wall("Wall");
//   wall.Flag("Open").State("Closed").State("Opening", openClip);
//   wall.Transition("Closed", "Opening").WhenFlag("Open");
//   animator.controller = wall.Build();
//
// Authoring mistakes (a condition on a missing parameter, a transition to a missing state) are logged
// as errors when the controller is built; such a condition never holds and such a transition is dropped.
#pragma once
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.hpp"
#include "engine/anim/AnimatorController.hpp"

namespace engine {

class AnimationClipBuilder {
public:
    explicit AnimationClipBuilder(std::string name) : name_(std::move(name)) {}

    // Without it, the clip lasts until its last key or event.
    AnimationClipBuilder& Length(float seconds);
    AnimationClipBuilder& Loop(bool loop = true);
    // Adds a key to the track of (path, property), making the track on its first key.
    AnimationClipBuilder& Key(std::string_view path, std::string_view property, float time, float value,
                              bool constant = false);
    AnimationClipBuilder& Event(float time, std::string functionName);
    AnimationClipBuilder& Event(AnimationEvent event);

    AnimationClipPtr Build() const;

private:
    struct TrackKeys {
        std::string path;
        std::string property;
        std::vector<Keyframe> keys;
    };
    std::string name_;
    float length_ = -1.0f;
    bool loop_ = false;
    std::vector<TrackKeys> tracks_;
    std::vector<AnimationEvent> events_;
};

// A clip that holds the pose `clip` ends on: one constant key per track, no events. A rest state made
// from a hide clip keeps a window hidden without playing the hide motion when the window starts.
AnimationClipPtr HoldEndPose(const AnimationClip& clip, std::string name);

class AnimatorControllerBuilder {
public:
    class TransitionBuilder {
    public:
        TransitionBuilder& WhenTrue(std::string parameter);
        TransitionBuilder& WhenFalse(std::string parameter);
        TransitionBuilder& WhenFlag(std::string parameter);
        TransitionBuilder& WhenEquals(std::string parameter, int value);
        TransitionBuilder& WhenNotEquals(std::string parameter, int value);
        // For int or float parameters.
        TransitionBuilder& WhenGreater(std::string parameter, float value);
        TransitionBuilder& WhenLess(std::string parameter, float value);
        TransitionBuilder& When(AnimatorConditionMode mode, std::string parameter, float threshold = 0.0f);
        TransitionBuilder& Duration(float seconds);
        TransitionBuilder& ExitTime(float share);
        TransitionBuilder& CanTransitionToSelf(bool allow = true);

    private:
        friend class AnimatorControllerBuilder;
        struct Condition {
            AnimatorConditionMode mode;
            std::string parameter;
            float threshold;
            int intThreshold;
        };
        TransitionBuilder(std::string from, std::string to, bool fromAnyState)
            : from_(std::move(from)), to_(std::move(to)), fromAnyState_(fromAnyState) {}
        std::string from_;
        std::string to_;
        bool fromAnyState_;
        std::vector<Condition> conditions_;
        float duration_ = 0.0f;
        bool hasExitTime_ = false;
        float exitTime_ = 1.0f;
        bool canTransitionToSelf_ = false;
    };

    explicit AnimatorControllerBuilder(std::string name) : name_(std::move(name)) {}

    AnimatorControllerBuilder& Bool(std::string name, bool defaultValue = false);
    AnimatorControllerBuilder& Int(std::string name, int defaultValue = 0);
    AnimatorControllerBuilder& Float(std::string name, float defaultValue = 0.0f);
    AnimatorControllerBuilder& Flag(std::string name);

    // Starts a new layer; the states and transitions that follow belong to it. A controller authored
    // without calling it gets one layer named "Base Layer".
    AnimatorControllerBuilder& Layer(std::string name);
    // The first state of a layer is its default unless DefaultState names another.
    AnimatorControllerBuilder& State(std::string name, AnimationClipPtr clip = nullptr, float speed = 1.0f);
    AnimatorControllerBuilder& DefaultState(std::string name);
    // The returned builder stays valid while this builder lives.
    TransitionBuilder& Transition(std::string from, std::string to);
    TransitionBuilder& AnyState(std::string to);

    AnimatorControllerPtr Build() const;

private:
    struct StateDraft {
        std::string name;
        AnimationClipPtr clip;
        float speed;
    };
    struct LayerDraft {
        std::string name;
        std::vector<StateDraft> states;
        std::string defaultState;
        std::deque<TransitionBuilder> transitions;
    };
    LayerDraft& CurrentLayer();
    void AddParameter(AnimatorParameter parameter);

    std::string name_;
    std::vector<AnimatorParameter> parameters_;
    std::deque<LayerDraft> layers_;
};

struct ShowHideOptions {
    std::string parameter = "isShown";
    // The window starts shown (resting on the show clip's end pose) instead of hidden.
    bool startShown = false;
    // Cross-fade between the clips when the window turns around.
    float transitionSeconds = 0.0f;
};

// The controller of a window that slides or fades in and out on a bool: a rest state ("Hidden", holding
// the hide clip's end pose, or "Shown", holding the show clip's) and a state per clip, named after the
// clips ("Show" and "Hide" when a clip has no name). Turning the bool on plays the show clip from the
// start, turning it off plays the hide clip.
AnimatorControllerPtr MakeShowHideController(std::string name, const AnimationClipPtr& showClip,
                                             const AnimationClipPtr& hideClip, const ShowHideOptions& options = {});

}  // namespace engine
