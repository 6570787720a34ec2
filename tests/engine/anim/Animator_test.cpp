/*
 * Runs animators inside a small world, one fixed step at a time, and checks the poses they write,
 * the states they report and the clip events they deliver. A test builds a controller, attaches it
 * to an object, spawns the object and then alternates parameter changes with frames. Entering a
 * state poses it at its start time, and time advances from the following frame, so N frames after
 * a spawn play N - 1 steps. Helper components call back into the animator or the world from hooks,
 * routines and event handlers, to cover changes made in the middle of a frame.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/AnimatorSystem.hpp"
#include "engine/core/Log.hpp"
#include "tests/engine/anim/AnimTestKit.hpp"

namespace engine {
namespace {

using animtest::AddAnimator;
using animtest::Hold;
using animtest::kDt;
using animtest::Probe;
using animtest::Ramp;
using animtest::RunFrames;

// The clips here key position.x and position.y, so X and Y read back what the latest update wrote
// to the object's transform.
float X(const SceneObject& o) { return o.transform().position().x; }
float Y(const SceneObject& o) { return o.transform().position().y; }

// Both clips last 0.2 s, which is 14 frames of 1/70 s. The states take the names of their clips,
// while the resting state before the first show is called Hidden.
TEST(Animator, IsShownSlidesTheWindowInAndOut) {
    World world;
    auto show = Ramp("ANM_Window_Show", "position.y", -100.0f, 0.0f, 0.2f);
    auto hide = Ramp("ANM_Window_Hide", "position.y", 0.0f, -100.0f, 0.2f);
    SceneObject& window = world.CreateObject("Window");
    Animator& animator = AddAnimator(window, MakeShowHideController("Window", show, hide));
    world.Spawn(window);

    world.Frame(kDt);
    EXPECT_EQ(animator.currentStateName(), "Hidden");
    // Hidden rests on the last value of the hide clip, so the window starts off at -100 without
    // sliding there.
    EXPECT_FLOAT_EQ(Y(window), -100.0f);

    animator.SetBool("isShown", true);
    world.Frame(kDt);
    EXPECT_EQ(animator.currentStateName(), "ANM_Window_Show");
    // The frame that switches state poses the new clip at time 0, which is still -100. Seven more
    // frames play half of the 0.2 s and reach -50.
    EXPECT_FLOAT_EQ(Y(window), -100.0f);
    RunFrames(world, 7);
    EXPECT_NEAR(Y(window), -50.0f, 1e-3f);
    RunFrames(world, 7);
    EXPECT_NEAR(Y(window), 0.0f, 1e-4f);

    animator.SetBool("isShown", false);
    world.Frame(kDt);
    EXPECT_EQ(animator.currentStateName(), "ANM_Window_Hide");
    RunFrames(world, 14);
    EXPECT_NEAR(Y(window), -100.0f, 1e-4f);

    // Showing again leads straight from the finished hide state to the show state, without passing
    // through Hidden.
    animator.SetBool("isShown", true);
    world.Frame(kDt);
    EXPECT_EQ(animator.currentStateName(), "ANM_Window_Show");
}

// Sets isShown from a frame hook or from a routine, as game code does.
class ShowLater : public Component {
public:
    // Picks one of the two paths. The other stays idle, so isShown is set from a single place in
    // each run.
    explicit ShowLater(bool fromRoutine) : fromRoutine_(fromRoutine) {}
    void OnCreate() override {
        if (fromRoutine_) StartRoutine(Wait());
    }
    void OnFrame() override {
        // The counter is not touched on the routine path, because the test of fromRoutine_ comes
        // first. Comparing with == makes the hook act on its fifth call and not again.
        if (!fromRoutine_ && ++frames_ == 5) Show();
    }
    // Lets the test stop its loop on the very frame in which the parameter was set.
    bool done = false;

private:
    Routine Wait() {
        co_await WaitSeconds(0.05f);
        Show();
    }
    void Show() {
        Get<Animator>()->SetBool("isShown", true);
        done = true;
    }
    bool fromRoutine_;
    int frames_ = 0;
};

// The loop ends with the frame that set the parameter, and the checks follow without another
// frame. They pass only if the animator updates after hooks and routines have run; an earlier
// update would still show Hidden at -100.
TEST(Animator, ParameterSetByHooksOrRoutinesIsSeenTheSameFrame) {
    for (bool fromRoutine : {false, true}) {
        SCOPED_TRACE(fromRoutine ? "routine" : "frame hook");
        World world;
        SceneObject& window = world.CreateObject("Window");
        AddAnimator(window, MakeShowHideController("Window", Hold("In", "position.y", 0.0f),
                                                   Hold("Out", "position.y", -100.0f)));
        auto& setter = window.AddComponent<ShowLater>(fromRoutine);
        world.Spawn(window);
        // The limit of 30 frames ends the loop if Show is never reached, and the assertion below
        // then reports it.
        for (int i = 0; i < 30 && !setter.done; ++i) world.Frame(kDt);
        ASSERT_TRUE(setter.done);
        EXPECT_EQ(window.Get<Animator>()->currentStateName(), "In");
        EXPECT_FLOAT_EQ(Y(window), 0.0f);
    }
}

// Both animators share one controller, so a parameter value stored in the controller would show up
// in B as well.
TEST(Animator, ParametersBelongToEachInstance) {
    World world;
    auto controller =
        MakeShowHideController("Window", Hold("In", "position.y", 0.0f), Hold("Out", "position.y", -100.0f));
    SceneObject& a = world.CreateObject("A");
    SceneObject& b = world.CreateObject("B");
    Animator& animA = AddAnimator(a, controller);
    Animator& animB = AddAnimator(b, controller);
    world.Spawn(a);
    world.Spawn(b);
    animA.SetBool("isShown", true);
    world.Frame(kDt);
    EXPECT_TRUE(animA.GetBool("isShown"));
    EXPECT_FALSE(animB.GetBool("isShown"));
    EXPECT_EQ(animA.currentStateName(), "In");
    EXPECT_EQ(animB.currentStateName(), "Hidden");
}

TEST(Animator, TriggerFiresOneTransitionAndIsConsumed) {
    World world;
    AnimatorControllerBuilder b("Wall");
    b.Flag("Open").State("Closed", Hold("Closed", "position.x", 0.0f));
    auto opened = AnimationClipBuilder("Opened").Key("", "position.x", 0.0f, 5.0f).Event(0.0f, "Opening");
    b.State("Opened", opened.Build());
    // The same trigger leads back, so a trigger left set would bounce the wall shut on the next frame.
    b.Transition("Closed", "Opened").WhenFlag("Open");
    // Both directions wait for the same flag, so the flag must be used up by the first transition.
    b.Transition("Opened", "Closed").WhenFlag("Open");
    SceneObject& wall = world.CreateObject("Wall");
    Animator& animator = AddAnimator(wall, b.Build());
    auto& probe = wall.AddComponent<Probe>();
    world.Spawn(wall);

    world.Frame(kDt);
    // A raised flag stays up until a transition takes it, so it can still be read before the next
    // frame.
    animator.RaiseFlag("Open");
    EXPECT_TRUE(animator.FlagRaised("Open"));
    world.Frame(kDt);
    EXPECT_EQ(animator.currentStateName(), "Opened");
    EXPECT_FALSE(animator.FlagRaised("Open"));
    RunFrames(world, 5);
    EXPECT_EQ(animator.currentStateName(), "Opened");
    EXPECT_FLOAT_EQ(X(wall), 5.0f);
    // Entered at time 0 by the transition: the event there fires once.
    EXPECT_EQ(probe.events, std::vector<std::string>{"Opening"});

    // Consuming the flag does not wear it out: raising it again fires the way back.
    animator.RaiseFlag("Open");
    world.Frame(kDt);
    EXPECT_EQ(animator.currentStateName(), "Closed");
}

// The exit time is a fraction of the clip: 0.5 of 0.5 s is 0.25 s. Each frame adds (1/70) / 0.5,
// about 0.029, so the transition is due on the 18th advancing frame (17 give 0.486, 18 give
// 0.514).
TEST(Animator, ExitTimeHoldsTheTransitionUntilReached) {
    World world;
    AnimatorControllerBuilder b("Treasure");
    b.Flag("Dissappear").State("Idle", Ramp("Idle", "position.x", 0.0f, 10.0f, 0.5f));
    b.State("Gone", Hold("Gone", "position.x", 100.0f));
    b.Transition("Idle", "Gone").WhenFlag("Dissappear").ExitTime(0.5f);
    SceneObject& treasure = world.CreateObject("Treasure");
    Animator& animator = AddAnimator(treasure, b.Build());
    world.Spawn(treasure);
    world.Frame(kDt);

    // Reset before the exit time: the trigger never gets to fire the transition.
    animator.RaiseFlag("Dissappear");
    RunFrames(world, 10);
    // Ten frames bring the state to about 0.286, still short of the exit time.
    EXPECT_LT(animator.stateProgress(), 0.5f);
    animator.ClearFlag("Dissappear");
    RunFrames(world, 60);
    EXPECT_EQ(animator.currentStateName(), "Idle");

    // Seventy frames have carried Idle past its exit time, so it is restarted at 0 to wait for
    // that point again, this time with the flag kept up.
    animator.Play("Idle");
    world.Frame(kDt);
    animator.RaiseFlag("Dissappear");
    float before = 0.0f;
    for (int i = 0; i < 100 && animator.currentStateName() == "Idle"; ++i) {
        EXPECT_TRUE(animator.FlagRaised("Dissappear"));
        // Read before each frame, so after the loop it holds the progress just before the update
        // that switched.
        before = animator.stateProgress();
        world.Frame(kDt);
    }
    ASSERT_EQ(animator.currentStateName(), "Gone");
    // It fired on the very update that reached the exit time.
    EXPECT_LT(before, 0.5f);
    // One more step from there must reach 0.5, which shows the transition was not late. The small
    // tolerance covers rounding in the summed steps.
    EXPECT_GE(before + kDt / 0.5f, 0.5f - 1e-4f);
    EXPECT_FALSE(animator.FlagRaised("Dissappear"));
    EXPECT_FLOAT_EQ(X(treasure), 100.0f);
}

// The any-state transition targets Flash, so a second hit while Flash is playing asks the state to
// enter itself.
TEST(Animator, AnyStateTransitionReentersTheCurrentStateOnlyWhenAllowed) {
    for (bool allowSelf : {false, true}) {
        SCOPED_TRACE(allowSelf ? "allowed" : "not allowed");
        World world;
        AnimatorControllerBuilder b("Flash");
        b.Flag("Hit").State("Idle").State("Flash", Ramp("Flash", "position.x", 0.0f, 1.0f, 1.0f));
        b.AnyState("Flash").WhenFlag("Hit").CanTransitionToSelf(allowSelf);
        SceneObject& o = world.CreateObject("Target");
        Animator& animator = AddAnimator(o, b.Build());
        world.Spawn(o);

        animator.RaiseFlag("Hit");
        world.Frame(kDt);
        EXPECT_EQ(animator.currentStateName(), "Flash");
        EXPECT_FALSE(animator.FlagRaised("Hit"));
        RunFrames(world, 20);
        const float playedSoFar = animator.stateProgress();
        // The clip lasts one second, so progress equals seconds played: 20 frames give 20/70,
        // about 0.286.
        EXPECT_NEAR(playedSoFar, 20 * kDt, 1e-4f);

        animator.RaiseFlag("Hit");
        world.Frame(kDt);
        EXPECT_EQ(animator.currentStateName(), "Flash");
        // A permitted re-entry restarts the clip and takes the flag. A refused one lets the clip
        // play on by one step and leaves the flag raised, because no transition used it.
        if (allowSelf) {
            EXPECT_FLOAT_EQ(animator.stateProgress(), 0.0f);
            EXPECT_FALSE(animator.FlagRaised("Hit"));
        } else {
            EXPECT_NEAR(animator.stateProgress(), playedSoFar + kDt, 1e-4f);
            EXPECT_TRUE(animator.FlagRaised("Hit"));
        }
    }
}

// A holds x at 2 and B holds it at 12, so x shows the weight of the fade directly.
TEST(Animator, CrossFadeBlendsTheTwoStatesLinearly) {
    World world;
    AnimatorControllerBuilder b("Fade");
    auto to = AnimationClipBuilder("B").Key("", "position.x", 0.0f, 12.0f).Key("", "scale.y", 0.0f, 3.0f);
    b.Bool("on").State("A", Hold("A", "position.x", 2.0f)).State("B", to.Build());
    b.Transition("A", "B").WhenTrue("on").Duration(0.2f);
    SceneObject& o = world.CreateObject("Cover");
    Animator& animator = AddAnimator(o, b.Build());
    world.Spawn(o);
    world.Frame(kDt);

    animator.SetBool("on", true);
    // This frame starts the fade with B at weight 0, so x is still 2. The outgoing state stays the
    // current one until the fade is over.
    world.Frame(kDt);
    EXPECT_TRUE(animator.IsInTransition());
    EXPECT_EQ(animator.currentStateName(), "A");
    EXPECT_FLOAT_EQ(X(o), 2.0f);

    // Seven frames are 0.1 s of the 0.2 s fade, so x = 2 + (12 - 2) * 0.5 = 7.
    RunFrames(world, 7);
    EXPECT_TRUE(animator.IsInTransition());
    EXPECT_NEAR(X(o), 7.0f, 1e-3f);
    // Only B keys the scale: it has nothing to blend with and takes B's value.
    EXPECT_FLOAT_EQ(o.transform().scale().y, 3.0f);

    // Starts at 7 because those frames of the fade have already run. The limit of 30 stops the
    // loop if the fade never ends.
    int frames = 7;
    while (animator.IsInTransition() && frames < 30) {
        world.Frame(kDt);
        ++frames;
    }
    EXPECT_EQ(frames, 14);  // 0.2 s of 1/70 s frames
    EXPECT_EQ(animator.currentStateName(), "B");
    EXPECT_FLOAT_EQ(X(o), 12.0f);
}

// The first Layer call comes before any state, so Move is layer 0 and Lift is layer 1. Each State
// call adds to the layer named last, while go is declared once for the whole controller.
TEST(Animator, PlayJumpsAtOnceOnItsOwnLayer) {
    World world;
    AnimatorControllerBuilder b("Crane");
    b.Bool("go");
    b.Layer("Move").State("Idle", Hold("Idle", "position.x", 0.0f));
    b.State("Slide", Ramp("Slide", "position.x", 0.0f, 10.0f, 1.0f));
    b.Transition("Idle", "Slide").WhenTrue("go").Duration(0.5f);
    b.Layer("Lift").State("Down", Hold("Down", "position.y", 0.0f));
    b.State("Rise", Ramp("Rise", "position.y", 0.0f, 10.0f, 1.0f));
    SceneObject& o = world.CreateObject("Crane");
    Animator& animator = AddAnimator(o, b.Build());
    world.Spawn(o);
    world.Frame(kDt);

    // The start time is a fraction of the clip, so 0.5 on a ramp from 0 to 10 poses x at 5. The
    // name and progress change at once, before any frame has run.
    animator.Play("Slide", 0.5f);
    EXPECT_EQ(animator.currentStateName(0), "Slide");
    EXPECT_FLOAT_EQ(animator.stateProgress(0), 0.5f);
    EXPECT_FLOAT_EQ(X(o), 0.0f);  // posed at the next update
    world.Frame(kDt);
    EXPECT_FLOAT_EQ(X(o), 5.0f);
    EXPECT_EQ(animator.currentStateName(1), "Down");

    // Playing Rise on layer 1 leaves layer 0 alone: Slide moves on by one frame, from 5 to 5 +
    // 10/70, while y is posed at 0.25 * 10 = 2.5.
    animator.Play("Rise", 0.25f, 1);
    world.Frame(kDt);
    EXPECT_FLOAT_EQ(Y(o), 2.5f);
    EXPECT_NEAR(X(o), 5.0f + 10.0f * kDt, 1e-4f);

    // Play cancels a running cross-fade.
    animator.Play("Idle");
    // The 0.5 s fade to Slide starts in the next frame and is far from finished when Play
    // interrupts it.
    animator.SetBool("go", true);
    world.Frame(kDt);
    ASSERT_TRUE(animator.IsInTransition(0));
    // Lowered before Play, because with go still true the next update would start the fade to
    // Slide again.
    animator.SetBool("go", false);
    animator.Play("Idle", 0.0f);
    EXPECT_FALSE(animator.IsInTransition(0));
    world.Frame(kDt);
    EXPECT_EQ(animator.currentStateName(0), "Idle");
    EXPECT_FLOAT_EQ(X(o), 0.0f);

    Log::Clear();
    // An unknown state and a layer that does not exist (there are just 0 and 1) each log one entry
    // and leave the current state as it was.
    animator.Play("Nowhere");
    animator.Play("Idle", 0.0f, 5);
    EXPECT_EQ(Log::Entries().size(), 2u);
    EXPECT_EQ(animator.currentStateName(0), "Idle");
}

// Events are added out of order, and the expected lists show them delivered by time. Start lies at
// time 0, so it also checks that entering the clip delivers an event there.
TEST(Animator, ClipEventsFireOncePerCrossing) {
    struct Case {
        bool loop;
        std::vector<std::string> expected;
        float expectedX;
    };
    // 84 frames: the first poses time 0, the other 83 play 83/70 s, a little over two passes of 0.5 s.
    const float played = 83 * kDt;
    // Without looping, x stays at 10 and End is delivered once. With looping, 83/70 s is 1.186 s:
    // two passes of 0.5 s, then 0.186 s of a third, which has passed Start but not Mid. The clip
    // moves 20 units per second, so x ends near 3.71.
    const Case cases[] = {
        {false, {"Start", "Mid", "End"}, 10.0f},
        {true, {"Start", "Mid", "End", "Start", "Mid", "End", "Start"}, 20.0f * std::fmod(played, 0.5f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loop ? "looping" : "once");
        World world;
        AnimationEvent mid;
        mid.time = 0.25f;
        mid.functionName = "Mid";
        mid.intParameter = 3;
        mid.floatParameter = 1.5f;
        mid.stringParameter = "coin";
        auto clip = AnimationClipBuilder("Spin")
                        .Key("", "position.x", 0.0f, 0.0f)
                        .Key("", "position.x", 0.5f, 10.0f)
                        .Event(0.5f, "End")
                        .Event(mid)
                        .Event(0.0f, "Start")
                        .Loop(c.loop)
                        .Build();
        AnimatorControllerBuilder b("Spin");
        b.State("Spin", clip);
        SceneObject& o = world.CreateObject("Coin");
        AddAnimator(o, b.Build());
        auto& probe = o.AddComponent<Probe>();
        world.Spawn(o);

        RunFrames(world, 84);
        EXPECT_EQ(probe.events, c.expected);
        EXPECT_NEAR(X(o), c.expectedX, 1e-3f);
    }
}

// One event is offered to three listeners: a running component on the animated object, a disabled
// one beside it, and one on a child.
TEST(Animator, EventArgumentsReachOnlyRunningComponentsOfTheObject) {
    World world;
    AnimationEvent e;
    e.functionName = "Collected";
    e.intParameter = 3;
    e.floatParameter = 1.5f;
    e.stringParameter = "coin";
    AnimatorControllerBuilder b("Treasure");
    // The clip has no keys, so Length gives it its duration. The event keeps its default time and
    // is delivered in the first frame.
    b.State("Idle", AnimationClipBuilder("Idle").Length(1.0f).Event(e).Build());
    SceneObject& o = world.CreateObject("Treasure");
    SceneObject& child = world.CreateObject("Sparkle", &o);
    AddAnimator(o, b.Build());
    auto& running = o.AddComponent<Probe>();
    auto& disabled = o.AddComponent<Probe>();
    disabled.SetEnabled(false);
    auto& onChild = child.AddComponent<Probe>();
    world.Spawn(o);

    world.Frame(kDt);
    ASSERT_EQ(running.events, std::vector<std::string>{"Collected"});
    EXPECT_EQ(running.last.intParameter, 3);
    EXPECT_FLOAT_EQ(running.last.floatParameter, 1.5f);
    EXPECT_EQ(running.last.stringParameter, "coin");
    EXPECT_TRUE(disabled.events.empty());
    EXPECT_TRUE(onChild.events.empty());
}

// Covers both ways of stopping an animator: disabling the component and switching off its object.
TEST(Animator, DoesNotAdvanceWhileNotRunning) {
    for (bool viaObject : {false, true}) {
        SCOPED_TRACE(viaObject ? "object inactive" : "component disabled");
        World world;
        AnimatorControllerBuilder b("Slider");
        b.Bool("go").State("Slide", Ramp("Slide", "position.x", 0.0f, 10.0f, 1.0f));
        b.State("Parked", Hold("Parked", "position.x", -1.0f));
        b.Transition("Slide", "Parked").WhenTrue("go");
        SceneObject& o = world.CreateObject("Slider");
        Animator& animator = AddAnimator(o, b.Build());
        world.Spawn(o);
        // The first frame poses time 0 and the other ten advance, so progress is 10/70.
        RunFrames(world, 11);
        const float time = animator.stateProgress();
        const float x = X(o);
        EXPECT_NEAR(time, 10 * kDt, 1e-4f);

        if (viaObject)
            o.SwitchOn(false);
        else
            animator.SetEnabled(false);
        // The value is stored while the animator is stopped, but nothing acts on it. An animator
        // that still updated would move to Parked and pose x at -1.
        animator.SetBool("go", true);
        RunFrames(world, 10);
        EXPECT_FLOAT_EQ(animator.stateProgress(), time);
        EXPECT_FLOAT_EQ(X(o), x);
        EXPECT_EQ(animator.currentStateName(), "Slide");

        // Running again starts over in the default state; parameters keep their values.
        if (viaObject)
            o.SwitchOn(true);
        else
            animator.SetEnabled(true);
        EXPECT_TRUE(animator.GetBool("go"));
        // Cleared before the next frame; otherwise the restarted Slide would leave for Parked in
        // its first update.
        animator.SetBool("go", false);
        world.Frame(kDt);
        EXPECT_EQ(animator.currentStateName(), "Slide");
        EXPECT_FLOAT_EQ(animator.stateProgress(), 0.0f);
        EXPECT_FLOAT_EQ(X(o), 0.0f);
    }
}

// Unknown names and calls of the wrong type must change nothing and log nothing, with or without a
// controller. Reads of an unknown parameter give false or zero.
TEST(Animator, UnknownOrMismatchedParametersAreIgnoredQuietly) {
    World world;
    AnimatorControllerBuilder b("Window");
    b.Bool("isShown").Int("count", 2).State("Idle");
    SceneObject& o = world.CreateObject("Window");
    Animator& animator = AddAnimator(o, b.Build());
    // A second animator on the same object. It takes the same calls as the first and reports an
    // empty state name.
    Animator& bare = o.AddComponent<Animator>();  // no controller at all
    world.Spawn(o);
    world.Frame(kDt);
    // Cleared after setup, so the final check covers the calls below and the frame that follows
    // them.
    Log::Clear();

    for (Animator* a : {&animator, &bare}) {
        a->SetBool("nope", true);
        a->SetInteger("nope", 1);
        a->SetFloat("nope", 1.0f);
        a->RaiseFlag("nope");
        a->ClearFlag("nope");
        // These names exist on the first animator but with other types: isShown is a bool and
        // count is an integer. The checks after the loop confirm that they keep false and 2.
        a->SetInteger("isShown", 1);
        a->SetBool("count", true);
        a->RaiseFlag("isShown");
        EXPECT_FALSE(a->HasParameter("nope"));
        EXPECT_FALSE(a->GetBool("nope"));
        EXPECT_EQ(a->GetInteger("nope"), 0);
        EXPECT_FLOAT_EQ(a->GetFloat("nope"), 0.0f);
        EXPECT_FALSE(a->FlagRaised("nope"));
    }
    world.Frame(kDt);
    EXPECT_TRUE(animator.HasParameter("count"));
    EXPECT_FALSE(animator.GetBool("isShown"));
    EXPECT_EQ(animator.GetInteger("count"), 2);
    EXPECT_EQ(animator.currentStateName(), "Idle");
    EXPECT_EQ(bare.currentStateName(), "");
    EXPECT_TRUE(Log::Entries().empty());
}

// Properties such as alpha and glow are offered to the object's components. Two probes answer to
// alpha, so the test can tell that the search ends with the first taker.
TEST(Animator, ComponentFloatGoesToTheFirstComponentThatAnswers) {
    World world;
    auto clip = AnimationClipBuilder("Glow")
                    .Key("", "alpha", 0.0f, 0.0f)
                    .Key("", "alpha", 1.0f, 1.0f)
                    .Key("", "glow", 0.0f, 3.0f)
                    .Key("", "beam", 0.0f, 7.0f)
                    .Key("", "nobodysFloat", 0.0f, 9.0f)
                    .Build();
    AnimatorControllerBuilder b("Glow");
    b.State("Glow", clip);
    SceneObject& o = world.CreateObject("Lamp");
    Animator& animator = AddAnimator(o, b.Build());
    auto& glow = o.AddComponent<Probe>("glow");
    auto& first = o.AddComponent<Probe>("alpha");
    auto& second = o.AddComponent<Probe>("alpha");
    world.Spawn(o);
    Log::Clear();

    // Halfway through the one-second clip, alpha is 0.5, while glow has a single key and holds 3.
    animator.Play("Glow", 0.5f);
    world.Frame(kDt);
    EXPECT_FLOAT_EQ(first.value, 0.5f);
    EXPECT_EQ(second.writes, 0);
    EXPECT_FLOAT_EQ(glow.value, 3.0f);
    world.Frame(kDt);
    // No frame ran before Play, so two frames mean exactly two writes. The float that nobody takes
    // is not logged either.
    EXPECT_EQ(first.writes, 2);
    EXPECT_TRUE(Log::Entries().empty());

    // A component that arrives later is offered the float nobody took so far.
    auto& beam = o.AddComponent<Probe>("beam");
    world.Frame(kDt);
    EXPECT_FLOAT_EQ(beam.value, 7.0f);
}

// The clip mixes a child's child, a direct child, the animated object itself (an empty path) and a
// path that matches nothing.
TEST(Animator, TrackPathsBindToDescendants) {
    World world;
    SceneObject& door = world.CreateObject("Door");
    SceneObject& panel = world.CreateObject("Panel", &door);
    SceneObject& icon = world.CreateObject("Icon", &panel);
    SceneObject& stray = world.CreateObject("Icon", &door);  // same name, wrong branch
    auto clip = AnimationClipBuilder("Open")
                    .Key("Panel/Icon", "scale.x", 0.0f, 1.0f)
                    .Key("Panel/Icon", "scale.x", 1.0f, 3.0f)
                    .Key("Panel/Icon", "active", 0.0f, 1.0f, true)
                    .Key("Panel/Icon", "active", 0.5f, 0.0f)
                    .Key("Panel", "angles.z", 0.0f, 0.0f)
                    .Key("Panel", "angles.z", 1.0f, 90.0f)
                    .Key("", "position.z", 0.0f, 0.0f)
                    .Key("", "position.z", 1.0f, 4.0f)
                    .Key("Missing/Path", "position.x", 0.0f, 5.0f)
                    .Build();
    AnimatorControllerBuilder b("Door");
    b.State("Closed").State("Open", clip);
    Animator& animator = AddAnimator(door, b.Build());
    world.Spawn(door);
    world.Frame(kDt);

    // The clip is one second long, so 0.25 is also the time in seconds. Scale is 1 + 2 * 0.25 =
    // 1.5, the angle 90 * 0.25 = 22.5 and z is 4 * 0.25 = 1. The constant key holds active at 1
    // until 0.5.
    animator.Play("Open", 0.25f);
    world.Frame(kDt);
    EXPECT_FLOAT_EQ(icon.transform().scale().x, 1.5f);
    EXPECT_TRUE(icon.activeOwn());
    EXPECT_NEAR(panel.transform().angles().z, 22.5f, 1e-3f);
    EXPECT_FLOAT_EQ(door.transform().position().z, 1.0f);

    // Past the key at 0.5 the active track reads 0, so the icon is switched off. Its scale still
    // follows the clip, to 2.5.
    animator.Play("Open", 0.75f);
    world.Frame(kDt);
    EXPECT_FLOAT_EQ(icon.transform().scale().x, 2.5f);
    EXPECT_FALSE(icon.activeOwn());
    EXPECT_NEAR(panel.transform().angles().z, 67.5f, 1e-3f);
    // The stray icon shares the name but not the path, so it keeps its scale and stays active. The
    // track with the missing path is dropped and does not fall back to the door, whose x stays 0.
    EXPECT_FLOAT_EQ(stray.transform().scale().x, 1.0f);
    EXPECT_TRUE(stray.activeOwn());
    EXPECT_FLOAT_EQ(door.transform().position().x, 0.0f);
}

TEST(Animator, SpeedScalesStateTime) {
    struct Case {
        float animatorSpeed;
        float stateSpeed;
        float expected;  // normalised time after ten advancing frames of a one-second clip
    };
    // The two speeds multiply: 2 x 1 doubles the time, and 0.5 x 2 cancels out to normal speed. A
    // negative speed leaves the state at 0.
    const Case cases[] = {{1.0f, 1.0f, 10 * kDt}, {2.0f, 1.0f, 20 * kDt}, {0.5f, 2.0f, 10 * kDt}, {-1.0f, 1.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.animatorSpeed << " x " << c.stateSpeed);
        World world;
        AnimatorControllerBuilder b("Spin");
        b.State("Spin", Ramp("Spin", "position.x", 0.0f, 1.0f, 1.0f), c.stateSpeed);
        SceneObject& o = world.CreateObject("Spinner");
        Animator& animator = AddAnimator(o, b.Build());
        animator.speed = c.animatorSpeed;
        world.Spawn(o);
        RunFrames(world, 11);
        EXPECT_NEAR(animator.stateProgress(), c.expected, 1e-4f);
    }
}

// Reacts to a clip event by reshaping its animator mid-update.
class Reshaper : public Component {
public:
    // Each action changes something the running update depends on: the current state, the
    // controller, or whether the animator runs at all.
    enum class Action { Play, SwapController, Disable };
    Reshaper(Action action, AnimatorControllerPtr other) : action_(action), other_(std::move(other)) {}
    void OnAnimationEvent(const AnimationEvent&) override {
        // Counted before acting, so a twin event delivered after the change would show up as a
        // second call.
        ++calls;
        Animator& animator = *Get<Animator>();
        switch (action_) {
            case Action::Play:
                animator.Play("B");
                break;
            case Action::SwapController:
                // The old controller has no isShown, so the value set on the next line must land
                // among the parameters of the new one for that case to end in In.
                animator.controller = other_;
                animator.SetBool("isShown", true);
                break;
            case Action::Disable:
                animator.SetEnabled(false);
                break;
        }
    }
    int calls = 0;

private:
    Action action_;
    AnimatorControllerPtr other_;
};

TEST(Animator, EventHandlersMayReshapeTheAnimator) {
    struct Case {
        Reshaper::Action action;
        const char* expectedState;
        float expectedX;
    };
    // The end positions differ on purpose. After the swap, 7 means the show state was reached,
    // while -7 would mean the animator stopped in Hidden. Disabling leaves A as the reported
    // state.
    const Case cases[] = {
        {Reshaper::Action::Play, "B", 50.0f},
        {Reshaper::Action::SwapController, "In", 7.0f},
        {Reshaper::Action::Disable, "A", 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expectedState);
        World world;
        auto tick = AnimationClipBuilder("Tick").Key("", "position.x", 0.0f, 0.0f).Length(0.1f);
        // Two events at the same time are both due in the update that crosses 0.05 s, so the first
        // handler runs with its twin still pending.
        tick.Event(0.05f, "Tock").Event(0.05f, "Tock").Loop();
        AnimatorControllerBuilder b("Ticker");
        b.State("A", tick.Build()).State("B", Hold("B", "position.x", 50.0f));
        auto other = MakeShowHideController("Other", Hold("In", "position.x", 7.0f), Hold("Out", "position.x", -7.0f));
        SceneObject& o = world.CreateObject("Ticker");
        Animator& animator = AddAnimator(o, b.Build());
        auto& reshaper = o.AddComponent<Reshaper>(c.action, other);
        world.Spawn(o);

        // 0.05 s is 3.5 frames, so the pair is crossed on the fourth advancing frame. The next
        // pass would reach it at 0.15 s, after this test ends.
        RunFrames(world, 6);  // 5 advancing frames: past the first event pair
        // The first handler's change stops the rest of that update, so the twin event is not delivered.
        EXPECT_EQ(reshaper.calls, 1);
        // Gives the new state or controller time to be entered and posed before the checks.
        RunFrames(world, 2);
        EXPECT_EQ(animator.currentStateName(), c.expectedState);
        EXPECT_FLOAT_EQ(X(o), c.expectedX);
    }
}

// Destroys its object when the clip says the pickup is gone.
class Pickup : public Component {
public:
    void OnAnimationEvent(const AnimationEvent& event) override {
        // Destroy is called while the animator of this same object is still delivering the event.
        // Events with other names are ignored.
        if (event.functionName == "Gone") world().Destroy(sceneObject());
    }
};

// Two objects share the controller and one of them is triggered, so the test shows both that the
// finished pickup disappears and that its neighbour is unaffected.
TEST(Animator, TriggeredClipEventRemovesItsObjectAndTheAnimatorLeavesTheSystem) {
    World world;
    auto vanish =
        AnimationClipBuilder("Vanish").Key("", "scale.x", 0.0f, 1.0f).Key("", "scale.x", 0.3f, 0.0f).Event(0.3f, "Gone").Build();
    AnimatorControllerBuilder b("Treasure");
    b.Flag("Dissappear").State("Idle").State("Vanish", vanish);
    b.AnyState("Vanish").WhenFlag("Dissappear");
    auto controller = b.Build();
    SceneObject& treasure = world.CreateObject("Treasure");
    AddAnimator(treasure, controller);
    treasure.AddComponent<Pickup>();
    SceneObject& other = world.CreateObject("Other");
    AddAnimator(other, controller);
    world.Spawn(treasure);
    world.Spawn(other);
    world.Frame(kDt);

    AnimatorSystem* system = world.Service<AnimatorSystem>();
    ASSERT_NE(system, nullptr);
    // For returns the system the world already has and does not create a second one, so the count
    // covers both animators.
    EXPECT_EQ(&AnimatorSystem::For(world), system);
    EXPECT_EQ(system->animatorCount(), 2u);

    treasure.Get<Animator>()->RaiseFlag("Dissappear");
    // One frame enters Vanish and 21 more play its 0.3 s up to the event at the end. Thirty frames
    // leave a few to spare for the removal.
    RunFrames(world, 30);
    EXPECT_EQ(world.FindByName("Treasure"), nullptr);
    EXPECT_NE(world.FindByName("Other"), nullptr);
    // Destroying the object also takes its animator out of the system, leaving just the one on
    // Other.
    EXPECT_EQ(system->animatorCount(), 1u);
}

}  // namespace
}  // namespace engine
