/*
 * Plays a controller's layered states on a scene object and writes the resulting pose to it and
 * its descendants. Advance binds a newly assigned controller, resolves tracks to targets, moves
 * the layers' clocks while firing events and starting transitions, and then samples the states
 * into values_ for ApplyPose to write. Event handlers, switch hooks and component setters run in
 * the middle of this and may change the animator itself. Whatever reshapes it therefore raises
 * generation_, and a running update that sees a number other than the one it began with stops at
 * once.
 */
#include "engine/anim/Animator.hpp"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimatorSystem.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"

namespace engine {
namespace {

// A clip shorter than one 60 Hz frame (a single-key pose) still keeps time, as that one frame.
constexpr double kShortestPeriod = 1.0 / 60.0;
// A state without a clip keeps time as if it played a one-second clip, so exit times work on it.
constexpr double kEmptyStatePeriod = 1.0;
// Fades and exit times are summed from float frame times; without a little slack a 0.2 s fade at
// 1/70 s frames would end a frame late on rounding alone.
constexpr double kTimeSlack = 1e-6;

// Never zero, so callers can divide by it: a null clip gives one second and a zero-length clip one
// sixtieth.
double PeriodOf(const AnimationClip* clip) {
    if (!clip) return kEmptyStatePeriod;
    return std::max(static_cast<double>(clip->length()), kShortestPeriod);
}

// A looping clip of 2 seconds at time 5 is sampled at 1, while one that does not loop holds its
// end at 2. The final clamp also matters for a loop shorter than the minimum period, whose clock
// runs past its last key.
float SampleTime(const AnimationClip& clip, double time) {
    if (clip.loop()) time = std::fmod(time, PeriodOf(&clip));
    return static_cast<float>(std::min(time, static_cast<double>(clip.length())));
}

// Gives functions that return a reference something lasting to refer to when there is no state.
const std::string& NoName() {
    static const std::string none;
    return none;
}

}  // namespace

// ---- lifecycle ----

void Animator::OnCreate() {
    system_ = &AnimatorSystem::For(world());
    system_->Add(*this);
}

// Switching on again restarts the layers at their default states but keeps the parameter values.
// The first time is exempt, so a state chosen with Play beforehand is not lost.
void Animator::OnSwitchedOn() {
    EnsureBound();
    if (enabledBefore_ && bound_) ResetLayers();
    enabledBefore_ = true;
}

void Animator::OnRemoved() {
    // system_ is cleared afterwards, so a second removal does nothing.
    if (system_) system_->Remove(*this);
    system_ = nullptr;
}

// `controller` can be assigned without a call to this class, so the change is noticed here by
// comparing pointers. Assigning the same controller again resets nothing.
void Animator::EnsureBound() {
    if (controller.get() != bound_.get()) Bind();
}

// Starts afresh for the assigned controller, dropping parameter values and states. targets_ and
// bindings_ have to go as well, since they point at strings inside the old controller's clips. A
// null controller leaves everything empty.
void Animator::Bind() {
    bound_ = controller;
    ++generation_;
    parameters_.clear();
    layers_.clear();
    bindingsValid_ = false;
    targets_.clear();
    bindings_.clear();
    if (!bound_) return;
    parameters_.reserve(bound_->parameters().size());
    for (const AnimatorParameter& p : bound_->parameters()) {
        ParameterValue v;
        // Only a Bool takes the default; a Flag starts lowered whatever its defaultBool says.
        // Values are stored in the controller's order, so one index serves both lists.
        v.b = p.type == AnimatorParameterType::Bool && p.defaultBool;
        v.i = p.defaultInt;
        v.f = p.defaultFloat;
        parameters_.push_back(v);
    }
    layers_.resize(bound_->layers().size());
    ResetLayers();
}

// Any cross-fade under way is dropped. The raised generation stops an update that is running when
// this is called.
void Animator::ResetLayers() {
    ++generation_;
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        layers_[i] = LayerRun{};
        layers_[i].state = bound_->layers()[i].defaultState;
    }
}

// Makes the next Advance look up paths and properties again, for use after objects were added,
// renamed or moved. States, clocks and parameters are kept.
void Animator::Rebind() {
    bindingsValid_ = false;
    ++generation_;
}

// ---- parameters ----

int Animator::ParameterIndex(std::string_view name, AnimatorParameterType type) const {
    // Searches the assigned controller, which may not be bound yet; an index may be used on
    // parameters_ only when the two are the same. A wrong type answers -1 just as an unknown name
    // does.
    const AnimatorController* c = controller.get();
    if (!c) return -1;
    const int i = c->FindParameter(name);
    if (i < 0 || c->parameters()[i].type != type) return -1;
    return i;
}

bool Animator::HasParameter(std::string_view name) const { return controller && controller->FindParameter(name) >= 0; }

// Getters answer from the controller's defaults while a newly assigned controller is not bound yet.
void Animator::SetBool(std::string_view name, bool value) {
    // Binding comes first because the index below is looked up in `controller` and must fit
    // parameters_. An unknown name is ignored.
    EnsureBound();
    const int i = ParameterIndex(name, AnimatorParameterType::Bool);
    if (i >= 0) parameters_[i].b = value;
}

bool Animator::GetBool(std::string_view name) const {
    const int i = ParameterIndex(name, AnimatorParameterType::Bool);
    if (i < 0) return false;
    return controller == bound_ ? parameters_[i].b : controller->parameters()[i].defaultBool;
}

void Animator::SetInteger(std::string_view name, int value) {
    EnsureBound();
    const int i = ParameterIndex(name, AnimatorParameterType::Int);
    if (i >= 0) parameters_[i].i = value;
}

int Animator::GetInteger(std::string_view name) const {
    const int i = ParameterIndex(name, AnimatorParameterType::Int);
    if (i < 0) return 0;
    return controller == bound_ ? parameters_[i].i : controller->parameters()[i].defaultInt;
}

void Animator::SetFloat(std::string_view name, float value) {
    EnsureBound();
    const int i = ParameterIndex(name, AnimatorParameterType::Float);
    if (i >= 0) parameters_[i].f = value;
}

float Animator::GetFloat(std::string_view name) const {
    const int i = ParameterIndex(name, AnimatorParameterType::Float);
    if (i < 0) return 0.0f;
    return controller == bound_ ? parameters_[i].f : controller->parameters()[i].defaultFloat;
}

// The flag stays up until a transition that has it as a condition begins, or until ClearFlag.
void Animator::RaiseFlag(std::string_view name) {
    EnsureBound();
    const int i = ParameterIndex(name, AnimatorParameterType::Flag);
    if (i >= 0) parameters_[i].b = true;
}

void Animator::ClearFlag(std::string_view name) {
    EnsureBound();
    const int i = ParameterIndex(name, AnimatorParameterType::Flag);
    if (i >= 0) parameters_[i].b = false;
}

bool Animator::FlagRaised(std::string_view name) const {
    const int i = ParameterIndex(name, AnimatorParameterType::Flag);
    // Flags have no default to fall back on, so with a controller not bound yet the answer is
    // false.
    return i >= 0 && controller == bound_ && parameters_[i].b;
}

// ---- states ----

const AnimationClip* Animator::ClipOf(int layer, int state) const {
    // Null both for "no state" and for a state without a clip; PeriodOf, SampleState and
    // FireEvents accept it.
    if (state < 0) return nullptr;
    return bound_->layers()[layer].states[state].clip.get();
}

void Animator::Play(std::string_view stateName, float at, int layer) {
    EnsureBound();
    if (!bound_) {
        Log::Error("Animator on '" + name() + "' has no controller to play '" + std::string(stateName) + "'");
        return;
    }
    const int state = bound_->FindState(layer, stateName);
    if (state < 0) {
        Log::Error("Animator on '" + name() + "': layer " + std::to_string(layer) + " of '" + bound_->name() +
                   "' has no state '" + std::string(stateName) + "'");
        return;
    }
    LayerRun& run = layers_[layer];
    run = LayerRun{};
    run.state = state;
    // `at` counts in lengths of the clip, not seconds: 0.5 on a 2-second clip starts at 1 second.
    // Negative values start at 0.
    run.time = std::max(0.0f, at) * PeriodOf(ClipOf(layer, state));
    ++generation_;
}

const std::string& Animator::currentStateName(int layer) const {
    const AnimatorController* c = controller.get();
    if (!c || layer < 0 || layer >= static_cast<int>(c->layers().size())) return NoName();
    // During a cross-fade this is still the state being left; the new one takes its place when the
    // fade ends.
    const int state = c == bound_.get() ? layers_[layer].state : c->layers()[layer].defaultState;
    return state < 0 ? NoName() : c->layers()[layer].states[state].name;
}

float Animator::stateProgress(int layer) const {
    if (!bound_ || controller != bound_ || layer < 0 || layer >= static_cast<int>(layers_.size())) return 0.0f;
    const LayerRun& run = layers_[layer];
    if (run.state < 0) return 0.0f;
    // Not wrapped for loops: after two and a half passes it is 2.5.
    return static_cast<float>(run.time / PeriodOf(ClipOf(layer, run.state)));
}

bool Animator::IsInTransition(int layer) const {
    if (!bound_ || controller != bound_ || layer < 0 || layer >= static_cast<int>(layers_.size())) return false;
    return layers_[layer].next >= 0;
}

int Animator::layerCount() const { return controller ? static_cast<int>(controller->layers().size()) : 0; }

// ---- the update ----

void Animator::Advance(float frameTime) {
    EnsureBound();
    if (!bound_) return;
    // Event handlers may assign another controller; the clips being played must outlive this update.
    const AnimatorControllerPtr playing = bound_;
    // Done here and not in Bind, so several changes before an update cost one lookup.
    if (!bindingsValid_) ResolveBindings();
    const std::uint64_t generation = generation_;
    // A negative speed counts as zero: the animator stands still and never plays backwards.
    const double step = static_cast<double>(frameTime) * std::max(0.0f, speed);

    const int layerTotal = static_cast<int>(layers_.size());
    // Every layer moves before any is sampled, so the pose already shows the transitions begun in
    // this update. When a handler reshapes the animator, no pose is written this time.
    for (int i = 0; i < layerTotal; ++i)
        if (!AdvanceLayer(i, step, generation)) return;

    // A new mark per layer tells this update's values from older ones. If mark_ is 10 and two
    // layers play, they use 11 and 12, and a binding still at 10 or below is left alone. Where
    // both layers key a property, the later one wins.
    const std::uint64_t firstMark = mark_ + 1;
    for (int i = 0; i < layerTotal; ++i) {
        const LayerRun& run = layers_[i];
        if (run.state < 0) continue;
        ++mark_;
        SampleState(i, run.state, run.time, false, 1.0f);
        if (run.next >= 0) {
            const double w = run.duration > 0.0 ? std::clamp(run.elapsed / run.duration, 0.0, 1.0) : 1.0;
            SampleState(i, run.next, run.nextTime, true, static_cast<float>(w));
        }
    }
    ApplyPose(firstMark, generation);
}

// Answers false when the animator was reshaped on the way, and the caller must then touch nothing
// more.
bool Animator::AdvanceLayer(int layer, double step, std::uint64_t generation) {
    // `def` stays valid through handlers (the update holds the controller); `layers_` is only reshaped
    // by what also bumps the generation, after which this returns at once.
    const AnimatorLayer& def = bound_->layers()[layer];
    if (layers_[layer].state < 0) return true;

    // The first update in a newly set state does not move its clock; it fires just the events
    // lying exactly at the starting time, which the ordinary step would pass over.
    if (layers_[layer].entering) {
        LayerRun& run = layers_[layer];
        run.entering = false;
        if (!FireEvents(ClipOf(layer, run.state), run.time, run.time, true, generation)) return false;
    } else {
        LayerRun& run = layers_[layer];
        const int current = run.state;
        const int next = run.next;
        // The times are kept in locals because a handler may replace the run they came from.
        const double from = run.time;
        run.time += step * std::max(0.0f, def.states[current].speed);
        const double to = run.time;
        double nextFrom = 0.0;
        double nextTo = 0.0;
        if (next >= 0) {
            nextFrom = run.nextTime;
            run.nextTime += step * std::max(0.0f, def.states[next].speed);
            nextTo = run.nextTime;
            // The fade runs on the animator's speed alone, so a slow or halted state does not hold
            // it up.
            run.elapsed += step;
        }
        // Both states of a cross-fade are playing, so both fire their events.
        if (!FireEvents(ClipOf(layer, current), from, to, false, generation)) return false;
        if (next >= 0 && !FireEvents(ClipOf(layer, next), nextFrom, nextTo, false, generation)) return false;
        LayerRun& after = layers_[layer];
        // The incoming state keeps the clock it gathered during the fade: after a 0.2 second fade
        // at normal speed it goes on from 0.2, without a jump.
        if (after.next >= 0 && after.elapsed + kTimeSlack >= after.duration) {
            after.state = after.next;
            after.time = after.nextTime;
            after.next = -1;
        }
    }

    // A running fade is never interrupted, and a layer starts at most one transition per update.
    if (layers_[layer].next < 0)
        if (const AnimatorTransition* t = PickTransition(layer)) return BeginTransition(layer, *t, generation);
    return true;
}

const AnimatorTransition* Animator::PickTransition(int layer) const {
    const AnimatorLayer& def = bound_->layers()[layer];
    const LayerRun& run = layers_[layer];
    // Counted in passes and not wrapped, so an exit time of 0.9 on a looping clip is also met at
    // 1.2 and stays met until the state changes.
    const double normalized = run.time / PeriodOf(ClipOf(layer, run.state));
    auto passes = [&](const AnimatorTransition& t) {
        if (t.hasExitTime && normalized + kTimeSlack < t.exitTime) return false;
        for (const AnimatorCondition& c : t.conditions)
            if (!ConditionHolds(c)) return false;
        return true;
    };
    // Any-state transitions go before the state's own, and within a list the first that passes
    // wins, so their order is their priority.
    for (const AnimatorTransition& t : def.anyStateTransitions) {
        // Without this, a condition that stays true would restart the state over and over.
        if (t.destination == run.state && !t.canTransitionToSelf) continue;
        if (passes(t)) return &t;
    }
    for (const AnimatorTransition& t : def.states[run.state].transitions)
        if (passes(t)) return &t;
    return nullptr;
}

bool Animator::ConditionHolds(const AnimatorCondition& c) const {
    // A condition without a parameter never holds, so its transition cannot start.
    if (c.parameter < 0) return false;
    const ParameterValue& v = parameters_[c.parameter];
    const bool isFloat = bound_->parameters()[c.parameter].type == AnimatorParameterType::Float;
    switch (c.mode) {
        case AnimatorConditionMode::If:
        case AnimatorConditionMode::Flag:
            return v.b;
        case AnimatorConditionMode::IfNot:
            return !v.b;
        case AnimatorConditionMode::Equals:
            return v.i == c.intThreshold;
        case AnimatorConditionMode::NotEquals:
            return v.i != c.intThreshold;
        case AnimatorConditionMode::Greater:
            return isFloat ? v.f > c.threshold : static_cast<float>(v.i) > c.threshold;
        case AnimatorConditionMode::Less:
            return isFloat ? v.f < c.threshold : static_cast<float>(v.i) < c.threshold;
    }
    return false;
}

bool Animator::BeginTransition(int layer, const AnimatorTransition& t, std::uint64_t generation) {
    // Beginning a transition uses up the flags it asked for. The layers share parameters_, so a
    // later layer in the same update finds such a flag already lowered.
    for (const AnimatorCondition& c : t.conditions)
        if (c.mode == AnimatorConditionMode::Flag && c.parameter >= 0) parameters_[c.parameter].b = false;
    LayerRun& run = layers_[layer];
    if (t.duration <= 0.0f) {
        run.state = t.destination;
        run.time = 0.0;
        run.next = -1;
    } else {
        run.next = t.destination;
        run.nextTime = 0.0;
        run.elapsed = 0.0;
        run.duration = t.duration;
    }
    // Fires the events at time 0 of the new state; later steps leave out their starting time, so
    // these do not fire twice.
    return FireEvents(ClipOf(layer, t.destination), 0.0, 0.0, true, generation);
}

// Fires the events after `from` up to and including `to`, so steps that follow one another neither
// miss nor repeat one. `includeFrom` adds those exactly at the start.
bool Animator::FireEvents(const AnimationClip* clip, double from, double to, bool includeFrom, std::uint64_t generation) {
    if (!clip || clip->events().empty() || to < from) return true;
    const std::vector<AnimationEvent>& events = clip->events();
    auto crossed = [&](double t) { return (t > from || (includeFrom && t == from)) && t <= to; };
    if (!clip->loop()) {
        for (const AnimationEvent& e : events) {
            const double t = e.time;
            if (t > to) break;
            if (crossed(t) && !Deliver(e, generation)) return false;
        }
        return true;
    }
    const double period = PeriodOf(clip);
    // Starts in the pass that holds `from` and repeats for each pass begun by `to`. With a period
    // of 1 and an event at 0.25, a step from 0.9 to 2.3 fires it at 1.25 and at 2.25.
    for (double pass = std::max(0.0, std::floor(from / period)); pass * period <= to; pass += 1.0)
        for (const AnimationEvent& e : events) {
            const double t = pass * period + e.time;
            // Events are sorted by time, so the rest of this pass lies later still.
            if (t > to) break;
            if (crossed(t) && !Deliver(e, generation)) return false;
        }
    return true;
}

bool Animator::Deliver(const AnimationEvent& event, std::uint64_t generation) {
    SceneObject& o = sceneObject();
    // By index: a handler may add components.
    for (std::size_t i = 0; i < o.components().size(); ++i) {
        Component& c = *o.components()[i];
        // The test comes right before the call, so a component that an earlier handler stopped is
        // passed over.
        if (!c.isRunning()) continue;
        c.OnAnimationEvent(event);
        if (!Unchanged(generation)) return false;
    }
    return true;
}

// ---- bindings and the pose ----

void Animator::ResolveBindings() {
    // Builds the tables that lead from a layer, state and track to a binding, and from there to a
    // target. Tracks with the same path and property share one binding, which is what lets two
    // states of a cross-fade blend.
    targets_.clear();
    bindings_.clear();
    trackBindings_.clear();
    stateTrackStart_.clear();
    layerStateStart_.clear();

    auto targetOf = [&](const std::string& path) {
        for (std::size_t i = 0; i < targets_.size(); ++i)
            if (*targets_[i].path == path) return static_cast<int>(i);
        Target t;
        // Points into the clip's own string; it stays valid while the controller is held and Bind
        // clears the targets.
        t.path = &path;
        SceneObject* o = &sceneObject();
        if (!path.empty()) {
            Transform* found = transform().Find(path);
            o = found ? &found->sceneObject() : nullptr;
        }
        // A path that leads nowhere binds to nothing; its tracks are skipped.
        t.object.Reset(o);
        // Angles are written back all three at once, so axes that no track keys need a value: they
        // keep the one read here.
        if (o) t.euler = o->transform().angles();
        targets_.push_back(t);
        return static_cast<int>(targets_.size() - 1);
    };
    struct Known {
        const char* name;
        PropertyKind kind;
        int axis;
    };
    // Matched exactly, capitals included; a property not listed keeps the binding's default kind
    // and axis.
    static const Known kKnown[] = {
        {"position.x", PropertyKind::Position, 0}, {"position.y", PropertyKind::Position, 1},
        {"position.z", PropertyKind::Position, 2}, {"scale.x", PropertyKind::Scale, 0},
        {"scale.y", PropertyKind::Scale, 1},       {"scale.z", PropertyKind::Scale, 2},
        {"angles.x", PropertyKind::Euler, 0},      {"angles.y", PropertyKind::Euler, 1},
        {"angles.z", PropertyKind::Euler, 2},      {"active", PropertyKind::Active, 0},
    };
    auto bindingOf = [&](const AnimationTrack& track) {
        const int target = targetOf(track.path);
        for (std::size_t i = 0; i < bindings_.size(); ++i)
            if (bindings_[i].target == target && *bindings_[i].property == track.property) return static_cast<int>(i);
        Binding b;
        b.target = target;
        b.property = &track.property;
        for (const Known& k : kKnown)
            if (track.property == k.name) {
                b.kind = k.kind;
                b.axis = k.axis;
                break;
            }
        bindings_.push_back(b);
        return static_cast<int>(bindings_.size() - 1);
    };

    for (const AnimatorLayer& layer : bound_->layers()) {
        layerStateStart_.push_back(stateTrackStart_.size());
        for (const AnimatorState& state : layer.states) {
            // Pushed for a state without a clip too, so the state's number stays a valid index.
            stateTrackStart_.push_back(trackBindings_.size());
            if (state.clip)
                for (const AnimationTrack& track : state.clip->tracks()) trackBindings_.push_back(bindingOf(track));
        }
    }
    values_.assign(bindings_.size(), 0.0f);
    // A mark of 0 lies below any firstMark, so a binding is not written until it has been sampled.
    marks_.assign(bindings_.size(), 0);
    bindingsValid_ = true;
}

void Animator::SampleState(int layer, int state, double time, bool blend, float weight) {
    const AnimationClip* clip = ClipOf(layer, state);
    if (!clip) return;
    const float at = SampleTime(*clip, time);
    // If layer 0 has states of 3 and 1 tracks and layer 1 a state of 2, the track starts are 0, 3,
    // 4 and the layer starts 0, 2. Layer 1, state 0 then begins at trackBindings_[4].
    const std::size_t first = stateTrackStart_[layerStateStart_[layer] + state];
    const std::vector<AnimationTrack>& tracks = clip->tracks();
    for (std::size_t k = 0; k < tracks.size(); ++k) {
        const int b = trackBindings_[first + k];
        const float v = tracks[k].curve.Evaluate(at);
        // A property only one side of a cross-fade keys takes that side's value unblended.
        if (blend && marks_[b] == mark_)
            values_[b] += (v - values_[b]) * weight;
        else
            values_[b] = v;
        marks_[b] = mark_;
    }
}

void Animator::ApplyPose(std::uint64_t firstMark, std::uint64_t generation) {
    for (std::size_t i = 0; i < bindings_.size(); ++i) {
        // A property not sampled in this update keeps what it has; it is not set back to an
        // earlier value.
        if (marks_[i] < firstMark) continue;
        const Binding& b = bindings_[i];
        if (b.target < 0) continue;
        SceneObject* o = targets_[b.target].object.get();
        if (!o) continue;
        const float v = values_[i];
        Transform& tr = o->transform();
        switch (b.kind) {
            case PropertyKind::Position: {
                // Read, changed on one axis and written back, so the other axes keep whatever
                // other code gave them.
                glm::vec3 p = tr.position();
                p[b.axis] = v;
                tr.SetPosition(p);
                break;
            }
            case PropertyKind::Scale: {
                glm::vec3 s = tr.scale();
                s[b.axis] = v;
                tr.SetScale(s);
                break;
            }
            case PropertyKind::Euler: {
                Target& t = targets_[b.target];
                // Collected here and written after the loop, so an object's keyed axes change in
                // one call.
                t.euler[b.axis] = v;
                t.eulerDirty = true;
                break;
            }
            // A float serves as a switch with its threshold at 0.5, so a fade from 0 to 1 switches
            // the object on just past its middle.
            case PropertyKind::Active:
                // Runs other components' enable hooks, which may reshape this animator.
                o->SwitchOn(v > 0.5f);
                // The bindings may be gone by now, so the loop cannot go on, and the collected
                // angles stay unwritten too.
                if (generation != generation_) return;
                break;
            case PropertyKind::ComponentFloat:
                if (!ApplyComponentFloat(i, *o, v, generation)) return;
                break;
        }
    }
    for (Target& t : targets_) {
        if (!t.eulerDirty) continue;
        t.eulerDirty = false;
        if (SceneObject* o = t.object.get()) o->transform().SetAngles(t.euler);
    }
}

// Offers the value to the component that took it last time, and otherwise to each living one until
// one accepts. False means only that the animator was reshaped; a value nobody takes still answers
// true.
bool Animator::ApplyComponentFloat(std::size_t binding, SceneObject& target, float value, std::uint64_t generation) {
    // Owned by the playing clip, so it outlives a rebind done inside a component's setter.
    const std::string& property = *bindings_[binding].property;
    if (Component* cached = bindings_[binding].component.get()) {
        if (cached->SetAnimatedFloat(property, value)) return generation == generation_;
        // Tested before bindings_ is used again, since the setter may have emptied it.
        if (generation != generation_) return false;
        bindings_[binding].component.Reset();
        // SIZE_MAX never equals a real count, so the search below runs at once.
        bindings_[binding].searchedComponentCount = SIZE_MAX;
    }
    // Nobody answered last time: ask again only once the object's components have changed.
    if (bindings_[binding].searchedComponentCount == target.components().size()) return true;
    // By index, with the size read anew each time, because a setter may add components.
    for (std::size_t i = 0; i < target.components().size(); ++i) {
        Component* c = target.components()[i].get();
        if (!c->IsAlive()) continue;
        const bool taken = c->SetAnimatedFloat(property, value);
        if (generation != generation_) return false;
        if (taken) {
            bindings_[binding].component.Reset(c);
            bindings_[binding].searchedComponentCount = SIZE_MAX;
            return true;
        }
    }
    // Remembers the fruitless search, so an unknown property does not cost a walk over the
    // components in every update.
    bindings_[binding].searchedComponentCount = target.components().size();
    return true;
}

}  // namespace engine
