// The animator component: runs an AnimatorController on its object. Parameters, current states and
// property bindings live here, per instance; the controller is shared and never changes.
//
// Each animation update (once a frame, after the frame hooks and routines, so parameters set there are
// seen the same frame), per layer: a state entered since the last update (the default state after
// OnSwitchedOn, or one named by Play) is posed at its start time and fires the events lying exactly there;
// otherwise the state, and the state being faded to, advance and fire the events they cross. Then, when
// no transition is running, the first transition whose conditions hold fires (any-state transitions
// first). Last the sampled values are written to their targets; later layers override earlier ones.
// A running transition is not interrupted by another.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/AnimatorController.hpp"
#include "engine/core/Component.hpp"

namespace engine {

class AnimatorSystem;

enum class AnimatorUpdateMode {
    Scaled,    // world time: stops when the game is paused
    Unscaled,  // real time: for menus shown while the game is paused
};

class Animator : public Component {
public:
    // May be assigned at any time; a new controller starts over from its defaults at the next call or update.
    AnimatorControllerPtr controller;
    // Multiplies every state's speed and the transitions' progress; below 0 counts as 0.
    float speed = 1.0f;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Scaled;

    // Names that are not parameters of the controller, or of another type, are ignored.
    bool HasParameter(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    // Stays set until a transition that tests it fires, or it is reset.
    void RaiseFlag(std::string_view name);
    void ClearFlag(std::string_view name);
    bool FlagRaised(std::string_view name) const;

    // Jumps at once to the state, `at` the share of its clip already played (0 its start, 1 its end),
    // cancelling a running transition; the pose is written at the next animation update. An unknown
    // state or layer is logged and ignored.
    void Play(std::string_view stateName, float at = 0.0f, int layer = 0);
    // The state being faded to during a transition is not the current one until the fade ends.
    const std::string& currentStateName(int layer = 0) const;
    // Keeps counting past 1 (a looping clip's passes, or a finished clip's overrun).
    float stateProgress(int layer = 0) const;
    bool IsInTransition(int layer = 0) const;
    int layerCount() const;

    // Resolves the clips' target paths and properties again, after the object tree changed shape.
    void Rebind();

    void OnCreate() override;
    // Enabling again starts every layer over in its default state; parameters keep their values.
    void OnSwitchedOn() override;
    void OnRemoved() override;

private:
    friend class AnimatorSystem;

    struct ParameterValue {
        bool b = false;
        int i = 0;
        float f = 0.0f;
    };
    struct LayerRun {
        int state = -1;
        double time = 0.0;  // seconds into the current state
        bool entering = true;
        int next = -1;  // the state faded to, or -1
        double nextTime = 0.0;
        double elapsed = 0.0;  // seconds of the running transition
        double duration = 0.0;
    };
    enum class PropertyKind { Position, Scale, Euler, Active, ComponentFloat };
    struct Target {
        const std::string* path = nullptr;
        Ref<SceneObject> object;
        // The rotation is written whole from these, so channels a clip does not key keep their value
        // instead of being read back from the quaternion every frame (which can flip them).
        glm::vec3 euler{0.0f};
        bool eulerDirty = false;
    };
    struct Binding {
        int target = -1;
        const std::string* property = nullptr;  // owned by the bound controller's clip
        PropertyKind kind = PropertyKind::ComponentFloat;
        int axis = 0;
        Ref<Component> component;                       // the component that answered to the property name
        std::size_t searchedComponentCount = SIZE_MAX;  // none answered when the object had this many
    };

    void Advance(float frameTime);
    void EnsureBound();
    void Bind();
    void ResetLayers();
    void ResolveBindings();
    int ParameterIndex(std::string_view name, AnimatorParameterType type) const;
    const AnimationClip* ClipOf(int layer, int state) const;
    bool AdvanceLayer(int layer, double step, std::uint64_t generation);
    const AnimatorTransition* PickTransition(int layer) const;
    bool ConditionHolds(const AnimatorCondition& condition) const;
    bool BeginTransition(int layer, const AnimatorTransition& transition, std::uint64_t generation);
    bool FireEvents(const AnimationClip* clip, double from, double to, bool includeFrom, std::uint64_t generation);
    bool Deliver(const AnimationEvent& event, std::uint64_t generation);
    void SampleState(int layer, int state, double time, bool blend, float weight);
    void ApplyPose(std::uint64_t firstMark, std::uint64_t generation);
    bool ApplyComponentFloat(std::size_t binding, SceneObject& target, float value, std::uint64_t generation);
    bool Unchanged(std::uint64_t generation) const { return generation == generation_ && isRunning(); }

    AnimatorSystem* system_ = nullptr;
    std::size_t systemIndex_ = 0;
    bool enabledBefore_ = false;

    AnimatorControllerPtr bound_;
    std::vector<ParameterValue> parameters_;
    std::vector<LayerRun> layers_;
    // Bumped by anything that reshapes the run (Play, a new controller, a rebind, OnSwitchedOn), so an update
    // interrupted by an event handler or a property hook that did one stops instead of running on stale state.
    std::uint64_t generation_ = 0;

    bool bindingsValid_ = false;
    std::vector<Target> targets_;
    std::vector<Binding> bindings_;
    // Binding index of every track of every state, flattened: states of layer 0 first.
    std::vector<int> trackBindings_;
    std::vector<std::size_t> stateTrackStart_;
    std::vector<std::size_t> layerStateStart_;
    // The pose being assembled: a value per binding and the mark of the layer pass that last wrote it.
    std::vector<float> values_;
    std::vector<std::uint64_t> marks_;
    std::uint64_t mark_ = 0;
};

}  // namespace engine
