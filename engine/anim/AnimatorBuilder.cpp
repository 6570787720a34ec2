/*
 * Collects animation data through chained calls and turns it into the immutable clips and
 * controllers that Animator runs. The builders mostly just record drafts: states, transitions and
 * conditions refer to each other by name, and AnimatorControllerBuilder::Build resolves those
 * names to indices and logs the ones that do not fit. Because of that, a transition may name a
 * state declared after it in the same layer. Layers are filled one at a time, so the order of
 * Layer calls decides where each state or transition lands. MakeShowHideController uses the same
 * builder to assemble a ready-made two-way controller around a bool parameter.
 */
#include "engine/anim/AnimatorBuilder.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"

namespace engine {

// ---- clips ----

AnimationClipBuilder& AnimationClipBuilder::Length(float seconds) {
    // Never stores a negative, which Build relies on: there a negative length_ means that no
    // length was given.
    length_ = std::max(0.0f, seconds);
    return *this;
}

AnimationClipBuilder& AnimationClipBuilder::Loop(bool loop) {
    loop_ = loop;
    return *this;
}

// Finds the track by the exact pair of path and property, so repeated calls for one property
// extend a single curve. Keys are appended in call order, without sorting or merging equal times
// here.
AnimationClipBuilder& AnimationClipBuilder::Key(std::string_view path, std::string_view property, float time,
                                                float value, bool constant) {
    auto it = std::find_if(tracks_.begin(), tracks_.end(),
                           [&](const TrackKeys& t) { return t.path == path && t.property == property; });
    if (it == tracks_.end()) {
        tracks_.push_back({std::string(path), std::string(property), {}});
        it = tracks_.end() - 1;
    }
    it->keys.push_back({time, value, constant});
    return *this;
}

AnimationClipBuilder& AnimationClipBuilder::Event(float time, std::string functionName) {
    AnimationEvent e;
    e.time = time;
    e.functionName = std::move(functionName);
    return Event(std::move(e));
}

AnimationClipBuilder& AnimationClipBuilder::Event(AnimationEvent event) {
    events_.push_back(std::move(event));
    return *this;
}

// Copies out of the builder instead of moving, so the builder keeps its data and can build again.
AnimationClipPtr AnimationClipBuilder::Build() const {
    float length = length_;
    // Without an explicit length the clip ends at its latest key or event: keys at 0.5 and 1.2
    // with an event at 1.5 give 1.5. With no keys or events it is 0.
    if (length < 0.0f) {
        length = 0.0f;
        for (const auto& t : tracks_)
            for (const auto& k : t.keys) length = std::max(length, k.time);
        for (const auto& e : events_) length = std::max(length, e.time);
    } else {
        // An explicit length is kept even if keys or events lie beyond it. This loop only reports
        // such events; events_ goes to the AnimationClip constructor as recorded.
        for (const auto& e : events_)
            if (e.time > length || e.time < 0.0f)
                Log::Error("AnimationClip '" + name_ + "': event '" + e.functionName +
                           "' lies outside the clip and was moved to its edge");
    }
    std::vector<AnimationTrack> tracks;
    tracks.reserve(tracks_.size());
    for (const auto& t : tracks_) tracks.push_back({t.path, t.property, AnimationCurve(t.keys)});
    return std::make_shared<const AnimationClip>(name_, length, loop_, std::move(tracks), events_);
}

// Freezes a clip at its last moment: each curve is sampled at the clip's length and becomes one
// constant key at time 0. The result has zero length, does not loop and carries no events, so
// holding the pose cannot fire the source clip's events again.
AnimationClipPtr HoldEndPose(const AnimationClip& clip, std::string name) {
    std::vector<AnimationTrack> tracks;
    tracks.reserve(clip.tracks().size());
    for (const auto& t : clip.tracks()) {
        const float end = t.curve.Evaluate(clip.length());
        tracks.push_back({t.path, t.property, AnimationCurve({{0.0f, end, true}})});
    }
    return std::make_shared<const AnimationClip>(std::move(name), 0.0f, false, std::move(tracks),
                                                 std::vector<AnimationEvent>{});
}

// ---- transitions ----

using TB = AnimatorControllerBuilder::TransitionBuilder;

TB& TB::When(AnimatorConditionMode mode, std::string parameter, float threshold) {
    // Stores the threshold twice, as given and truncated toward zero for integer tests: 2.7 is
    // kept as 2.7 and 2.
    conditions_.push_back({mode, std::move(parameter), threshold, static_cast<int>(threshold)});
    return *this;
}
TB& TB::WhenTrue(std::string parameter) { return When(AnimatorConditionMode::If, std::move(parameter)); }
TB& TB::WhenFalse(std::string parameter) { return When(AnimatorConditionMode::IfNot, std::move(parameter)); }
TB& TB::WhenFlag(std::string parameter) { return When(AnimatorConditionMode::Flag, std::move(parameter)); }
TB& TB::WhenEquals(std::string parameter, int value) {
    // Bypasses When so that the integer arrives exact. Going through float would lose large
    // values: 16777217 would come back as 16777216.
    conditions_.push_back({AnimatorConditionMode::Equals, std::move(parameter), static_cast<float>(value), value});
    return *this;
}
TB& TB::WhenNotEquals(std::string parameter, int value) {
    conditions_.push_back({AnimatorConditionMode::NotEquals, std::move(parameter), static_cast<float>(value), value});
    return *this;
}
TB& TB::WhenGreater(std::string parameter, float value) {
    return When(AnimatorConditionMode::Greater, std::move(parameter), value);
}
TB& TB::WhenLess(std::string parameter, float value) {
    return When(AnimatorConditionMode::Less, std::move(parameter), value);
}
TB& TB::Duration(float seconds) {
    duration_ = std::max(0.0f, seconds);
    return *this;
}
TB& TB::ExitTime(float share) {
    // The flag is set separately because 0 is a legitimate exit time. Shares above 1 are kept,
    // since state progress keeps counting past the clip's end.
    hasExitTime_ = true;
    exitTime_ = std::max(0.0f, share);
    return *this;
}
TB& TB::CanTransitionToSelf(bool allow) {
    canTransitionToSelf_ = allow;
    return *this;
}

// ---- controllers ----

void AnimatorControllerBuilder::AddParameter(AnimatorParameter parameter) {
    for (const auto& p : parameters_)
        if (p.name == parameter.name) {
            Log::Error("AnimatorController '" + name_ + "': parameter '" + parameter.name + "' declared twice");
            return;
        }
    parameters_.push_back(std::move(parameter));
}

AnimatorControllerBuilder& AnimatorControllerBuilder::Bool(std::string name, bool defaultValue) {
    AnimatorParameter p;
    p.name = std::move(name);
    p.type = AnimatorParameterType::Bool;
    p.defaultBool = defaultValue;
    AddParameter(std::move(p));
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::Int(std::string name, int defaultValue) {
    AnimatorParameter p;
    p.name = std::move(name);
    p.type = AnimatorParameterType::Int;
    p.defaultInt = defaultValue;
    AddParameter(std::move(p));
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::Float(std::string name, float defaultValue) {
    AnimatorParameter p;
    p.name = std::move(name);
    p.type = AnimatorParameterType::Float;
    p.defaultFloat = defaultValue;
    AddParameter(std::move(p));
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::Flag(std::string name) {
    AnimatorParameter p;
    p.name = std::move(name);
    p.type = AnimatorParameterType::Flag;
    AddParameter(std::move(p));
    return *this;
}

// Creates "Base Layer" on first use, so a single-layer controller needs no Layer call. If Layer is
// called first, no base layer is added.
AnimatorControllerBuilder::LayerDraft& AnimatorControllerBuilder::CurrentLayer() {
    if (layers_.empty()) layers_.push_back({"Base Layer", {}, {}, {}});
    return layers_.back();
}

// Later State, DefaultState, Transition and AnyState calls go to this new layer, and there is no
// way back to an earlier one. Layer order is kept in the controller, where later layers override
// earlier ones.
AnimatorControllerBuilder& AnimatorControllerBuilder::Layer(std::string name) {
    layers_.push_back({std::move(name), {}, {}, {}});
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::State(std::string name, AnimationClipPtr clip, float speed) {
    CurrentLayer().states.push_back({std::move(name), std::move(clip), speed});
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::DefaultState(std::string name) {
    // Only the name is kept, so this may precede the State call it refers to; a second call in the
    // same layer replaces the first.
    CurrentLayer().defaultState = std::move(name);
    return *this;
}

TB& AnimatorControllerBuilder::Transition(std::string from, std::string to) {
    auto& list = CurrentLayer().transitions;
    list.push_back(TransitionBuilder(std::move(from), std::move(to), false));
    return list.back();
}

TB& AnimatorControllerBuilder::AnyState(std::string to) {
    auto& list = CurrentLayer().transitions;
    // The source name stays empty; the true flag is what marks the transition as valid from any
    // state, and Build never looks the name up.
    list.push_back(TransitionBuilder({}, std::move(to), true));
    return list.back();
}

namespace {

// Tells whether a condition can test a parameter of this type. Greater and Less accept both Int
// and Float, while the equality tests take Int alone, so floats are never compared for exact
// equality.
bool ModeFits(AnimatorConditionMode mode, AnimatorParameterType type) {
    switch (mode) {
        case AnimatorConditionMode::If:
        case AnimatorConditionMode::IfNot:
            return type == AnimatorParameterType::Bool;
        case AnimatorConditionMode::Equals:
        case AnimatorConditionMode::NotEquals:
            return type == AnimatorParameterType::Int;
        case AnimatorConditionMode::Greater:
        case AnimatorConditionMode::Less:
            return type == AnimatorParameterType::Int || type == AnimatorParameterType::Float;
        case AnimatorConditionMode::Flag:
            return type == AnimatorParameterType::Flag;
    }
    return false;
}

}  // namespace

AnimatorControllerPtr AnimatorControllerBuilder::Build() const {
    std::shared_ptr<AnimatorController> c(new AnimatorController());
    c->name_ = name_;
    // Must come before the layers, because FindParameter below searches the controller's own list.
    c->parameters_ = parameters_;
    const std::string where = "AnimatorController '" + name_ + "': ";

    for (const LayerDraft& draft : layers_) {
        AnimatorLayer layer;
        layer.name = draft.name;
        // Searches the states already accepted into this layer, not the drafts, so the indices
        // match the finished list. With drafts A, B, A, C the second A is skipped and C gets index
        // 2.
        auto findState = [&](const std::string& n) {
            for (std::size_t i = 0; i < layer.states.size(); ++i)
                if (layer.states[i].name == n) return static_cast<int>(i);
            return -1;
        };
        for (const StateDraft& s : draft.states) {
            if (findState(s.name) >= 0) {
                Log::Error(where + "state '" + s.name + "' declared twice in layer '" + draft.name + "'");
                continue;
            }
            AnimatorState state;
            state.name = s.name;
            state.clip = s.clip;
            state.speed = s.speed;
            layer.states.push_back(std::move(state));
        }
        // The first state is the default unless a valid name overrides it; an unknown name is
        // logged and leaves the first state in place.
        if (!layer.states.empty()) layer.defaultState = 0;
        if (!draft.defaultState.empty()) {
            const int d = findState(draft.defaultState);
            if (d >= 0)
                layer.defaultState = d;
            else
                Log::Error(where + "default state '" + draft.defaultState + "' is not a state of layer '" + draft.name +
                           "'");
        }

        // Runs after all of the layer's states are in, so both ends can be looked up whatever the
        // declaration order. Declaration order is kept within each list, and it acts as priority
        // because the first transition whose conditions hold fires.
        for (const TransitionBuilder& t : draft.transitions) {
            const std::string source = t.fromAnyState_ ? std::string("any state") : "'" + t.from_ + "'";
            const std::string label = "transition from " + source + " to '" + t.to_ + "'";
            AnimatorTransition out;
            out.destination = findState(t.to_);
            // Here -1 is normal for an any-state transition but means a missing source otherwise,
            // hence the two-part check below.
            const int from = t.fromAnyState_ ? -1 : findState(t.from_);
            if (out.destination < 0 || (!t.fromAnyState_ && from < 0)) {
                Log::Error(where + label + " names a missing state and was dropped");
                continue;
            }
            out.duration = t.duration_;
            out.hasExitTime = t.hasExitTime_;
            out.exitTime = t.exitTime_;
            out.canTransitionToSelf = t.canTransitionToSelf_;
            for (const auto& cond : t.conditions_) {
                AnimatorCondition ac;
                ac.mode = cond.mode;
                ac.threshold = cond.threshold;
                ac.intThreshold = cond.intThreshold;
                ac.parameter = c->FindParameter(cond.parameter);
                if (ac.parameter < 0) {
                    Log::Error(where + label + " uses missing parameter '" + cond.parameter + "'");
                } else if (!ModeFits(cond.mode, c->parameters_[ac.parameter].type)) {
                    Log::Error(where + label + " tests parameter '" + cond.parameter + "' in a way its type cannot be");
                    // The condition stays in the list with index -1 rather than being removed.
                    // Removing it would leave the transition with fewer conditions to meet, so it
                    // could fire when it was not meant to.
                    ac.parameter = -1;
                }
                out.conditions.push_back(ac);
            }
            if (t.fromAnyState_)
                layer.anyStateTransitions.push_back(std::move(out));
            else
                layer.states[from].transitions.push_back(std::move(out));
        }
        c->layers_.push_back(std::move(layer));
    }
    return c;
}

// ---- the window controller ----

AnimatorControllerPtr MakeShowHideController(std::string name, const AnimationClipPtr& showClip,
                                             const AnimationClipPtr& hideClip, const ShowHideOptions& options) {
    const std::string rest = options.startShown ? "Shown" : "Hidden";
    // Names a state after its clip so it can be played by that name, falling back when the clip is
    // null, unnamed, or clashes with the rest state or the name already taken. If both clips are
    // called "Open", show becomes "Open" and hide becomes "Hide".
    auto pick = [&](const AnimationClipPtr& clip, const std::string& fallback, const std::string& taken) {
        if (!clip || clip->name().empty() || clip->name() == rest || clip->name() == taken) return fallback;
        return clip->name();
    };
    const std::string show = pick(showClip, "Show", rest);
    const std::string hide = pick(hideClip, "Hide", show);

    // The starting pose is the end of the clip that would have led there, so a window that starts
    // shown appears fully open without playing its show clip. With no such clip the rest state has
    // none either.
    const AnimationClipPtr& restSource = options.startShown ? showClip : hideClip;
    AnimationClipPtr restClip = restSource ? HoldEndPose(*restSource, rest) : nullptr;

    AnimatorControllerBuilder b(std::move(name));
    // The default matches the rest state, so the transition out of it does not fire until the
    // parameter is changed.
    b.Bool(options.parameter, options.startShown);
    // The rest state must be added first, as no DefaultState call is made and the first state
    // becomes the default.
    b.State(rest, restClip).State(show, showClip).State(hide, hideClip);
    const float fade = options.transitionSeconds;
    if (options.startShown)
        b.Transition(rest, hide).WhenFalse(options.parameter).Duration(fade);
    else
        b.Transition(rest, show).WhenTrue(options.parameter).Duration(fade);
    // After leaving the rest state the controller only alternates between these two; nothing leads
    // back to rest. Starting hidden, setting the parameter to true, false, true goes from rest to
    // show, hide and show. No exit time is set, so a change need not wait for the clip to finish.
    b.Transition(hide, show).WhenTrue(options.parameter).Duration(fade);
    b.Transition(show, hide).WhenFalse(options.parameter).Duration(fade);
    return b.Build();
}

}  // namespace engine
