/*
 * Checks that authored controllers resolve into the right layers, states and transitions, that
 * authoring mistakes are logged while Build still returns a controller, and that the result
 * behaves as authored once an animator plays it. The first two tests read the built controller
 * directly. The others put it on a scene object, spawn the object, set parameters and run frames,
 * because a parameter change shows its effect during the next frame. Log entries outlive a single
 * builder, so the log is cleared before each mistake is made.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Log.hpp"
#include "tests/engine/anim/AnimTestKit.hpp"

namespace engine {
namespace {

using animtest::AddAnimator;
using animtest::Hold;
using animtest::kDt;
using animtest::RunFrames;

// Looks at Error entries alone, so the same text at another level does not count. Callers clear
// the log first, or an older entry could match.
bool LoggedErrorContaining(const std::string& part) {
    for (const LogEntry& e : Log::Entries())
        if (e.level == LogLevel::Error && e.text.find(part) != std::string::npos) return true;
    return false;
}

// Indices follow declaration order: Hidden is state 0, Shown is state 1, and blend, the third
// parameter, is 2. States declared before the first Layer call land in "Base Layer".
TEST(AnimatorControllerBuilder, ResolvesLayersStatesAndTransitions) {
    AnimatorControllerBuilder b("Window");
    b.Bool("isShown", true).Int("page", 4).Float("blend", 0.5f).Flag("Poke");
    b.State("Hidden").State("Shown").DefaultState("Shown");
    b.Transition("Hidden", "Shown").WhenTrue("isShown").Duration(0.25f).ExitTime(0.9f);
    b.AnyState("Hidden").WhenFlag("Poke").WhenEquals("page", 2);
    // State adds to the layer named last, so Off is state 0 of layer 1 and becomes its default
    // without a DefaultState call.
    b.Layer("Overlay").State("Off");
    auto c = b.Build();

    ASSERT_EQ(c->layers().size(), 2u);
    EXPECT_EQ(c->layers()[0].name, "Base Layer");
    EXPECT_EQ(c->layers()[0].defaultState, 1);
    EXPECT_EQ(c->layers()[1].defaultState, 0);
    EXPECT_EQ(c->FindState(1, "Off"), 0);
    // The lookup stays inside one layer: Off lives on layer 1, so layer 0 answers -1.
    EXPECT_EQ(c->FindState(0, "Off"), -1);
    EXPECT_EQ(c->FindParameter("blend"), 2);
    EXPECT_TRUE(c->parameters()[0].defaultBool);
    EXPECT_EQ(c->parameters()[1].defaultInt, 4);

    const auto& fromHidden = c->layers()[0].states[0].transitions;
    ASSERT_EQ(fromHidden.size(), 1u);
    EXPECT_EQ(fromHidden[0].destination, 1);
    EXPECT_EQ(fromHidden[0].conditions[0].parameter, 0);
    EXPECT_TRUE(fromHidden[0].hasExitTime);
    // Any-state transitions are kept on the layer, apart from the states' own lists. The two
    // chained conditions end up on one transition.
    const auto& any = c->layers()[0].anyStateTransitions;
    ASSERT_EQ(any.size(), 1u);
    EXPECT_EQ(any[0].destination, 0);
    EXPECT_EQ(any[0].conditions.size(), 2u);
}

// Each case adds one mistake to a valid controller with two states and two parameters.
TEST(AnimatorControllerBuilder, LogsAuthoringMistakes) {
    struct Case {
        const char* what;
        std::function<void(AnimatorControllerBuilder&)> author;
        const char* logged;
    };
    const Case cases[] = {
        {"missing parameter", [](auto& b) { b.Transition("A", "B").WhenTrue("isShwon"); }, "'isShwon'"},
        {"wrong type", [](auto& b) { b.Transition("A", "B").WhenTrue("count"); }, "'count'"},
        {"missing state", [](auto& b) { b.Transition("A", "Nowhere").WhenTrue("isShown"); }, "'Nowhere'"},
        {"duplicate state", [](auto& b) { b.State("A"); }, "state 'A' declared twice"},
        {"duplicate parameter", [](auto& b) { b.Bool("count"); }, "parameter 'count' declared twice"},
        {"missing default", [](auto& b) { b.DefaultState("Z"); }, "default state 'Z'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log::Clear();
        AnimatorControllerBuilder b("Window");
        b.Bool("isShown").Int("count").State("A").State("B");
        // The mistake comes after the valid declarations, so naming A or count again is the second
        // declaration and gets reported.
        c.author(b);
        auto controller = b.Build();
        EXPECT_TRUE(LoggedErrorContaining(c.logged));
        // The default stays at the first state, even when the author asked for the unknown Z.
        EXPECT_EQ(controller->layers()[0].defaultState, 0);
    }
}

// The condition under test is the sole way from Wait to Pass, so the state name after one frame
// tells whether it held.
TEST(AnimatorControllerBuilder, ConditionsCompareParametersAsTheirTypes) {
    struct Case {
        const char* what;
        std::function<void(AnimatorControllerBuilder::TransitionBuilder&)> condition;
        std::function<void(Animator&)> set;
        bool fires;
    };
    // Comparisons are strict: 0.5 is not greater than 0.5, and 0 is not less than 0. Integers are
    // compared with a fractional threshold, so 3 passes 2.5. The last two cases use WhenFalse
    // because an absent parameter, or a count of 0, could easily be mistaken for false.
    const Case cases[] = {
        {"if not", [](auto& t) { t.WhenFalse("flag"); }, [](Animator&) {}, true},
        {"if not, set", [](auto& t) { t.WhenFalse("flag"); }, [](Animator& a) { a.SetBool("flag", true); }, false},
        {"equals", [](auto& t) { t.WhenEquals("count", 3); }, [](Animator& a) { a.SetInteger("count", 3); }, true},
        {"equals, other", [](auto& t) { t.WhenEquals("count", 3); }, [](Animator& a) { a.SetInteger("count", 4); }, false},
        {"not equals", [](auto& t) { t.WhenNotEquals("count", 3); }, [](Animator&) {}, true},
        {"int greater", [](auto& t) { t.WhenGreater("count", 2.5f); }, [](Animator& a) { a.SetInteger("count", 3); },
         true},
        {"int less", [](auto& t) { t.WhenLess("count", 0.0f); }, [](Animator& a) { a.SetInteger("count", 0); }, false},
        {"float greater", [](auto& t) { t.WhenGreater("blend", 0.5f); }, [](Animator& a) { a.SetFloat("blend", 0.5f); },
         false},
        {"float less", [](auto& t) { t.WhenLess("blend", 0.5f); }, [](Animator& a) { a.SetFloat("blend", 0.25f); }, true},
        {"all must hold", [](auto& t) { t.WhenTrue("flag").WhenGreater("blend", 0.0f); },
         [](Animator& a) { a.SetBool("flag", true); }, false},
        {"missing parameter never holds", [](auto& t) { t.WhenFalse("nothing"); }, [](Animator&) {}, false},
        {"test of the wrong type never holds", [](auto& t) { t.WhenFalse("count"); }, [](Animator&) {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        AnimatorControllerBuilder b("Gate");
        b.Bool("flag").Int("count").Float("blend").State("Wait").State("Pass");
        c.condition(b.Transition("Wait", "Pass"));
        SceneObject& o = world.CreateObject("Gate");
        Animator& animator = AddAnimator(o, b.Build());
        world.Spawn(o);
        c.set(animator);
        world.Frame(kDt);
        EXPECT_EQ(animator.currentStateName(), c.fires ? "Pass" : "Wait");
    }
}

TEST(ShowHideController, CanStartShownAndNamesUnnamedClips) {
    World world;
    auto show = AnimationClipBuilder("").Key("", "scale.x", 0.0f, 0.0f).Key("", "scale.x", 0.2f, 1.0f).Build();
    auto hide = AnimationClipBuilder("").Key("", "scale.x", 0.0f, 1.0f).Key("", "scale.x", 0.2f, 0.0f).Build();
    ShowHideOptions options;
    options.startShown = true;
    options.parameter = "visible";
    SceneObject& o = world.CreateObject("Popup");
    // Neither clip ends on 0.3, so reading 1 after a frame proves that the Shown pose was written.
    o.transform().SetScale(glm::vec3(0.3f));
    Animator& animator = AddAnimator(o, MakeShowHideController("Popup", show, hide, options));
    world.Spawn(o);

    world.Frame(kDt);
    EXPECT_EQ(animator.currentStateName(), "Shown");
    EXPECT_TRUE(animator.GetBool("visible"));
    EXPECT_FLOAT_EQ(o.transform().scale().x, 1.0f);

    animator.SetBool("visible", false);
    // One frame enters Hide at time 0 and 14 more play 14/70 = 0.2 s, the whole clip. The animator
    // then stays in Hide.
    RunFrames(world, 15);
    EXPECT_EQ(animator.currentStateName(), "Hide");
    EXPECT_NEAR(o.transform().scale().x, 0.0f, 1e-4f);
    animator.SetBool("visible", true);
    world.Frame(kDt);
    EXPECT_EQ(animator.currentStateName(), "Show");
}

TEST(ShowHideController, CrossFadesWhenTurnedAroundMidway) {
    World world;
    ShowHideOptions options;
    options.transitionSeconds = 0.1f;
    SceneObject& o = world.CreateObject("Window");
    Animator& animator = AddAnimator(o, MakeShowHideController("Window", Hold("In", "position.y", 0.0f),
                                                               Hold("Out", "position.y", -100.0f), options));
    world.Spawn(o);
    world.Frame(kDt);
    animator.SetBool("isShown", true);
    world.Frame(kDt);
    EXPECT_TRUE(animator.IsInTransition());
    // Flipped back during the fade: the fade finishes first, then the window turns around.
    animator.SetBool("isShown", false);
    // Seven frames of 1/70 s complete the 0.1 s fade. In becomes the current state, and since
    // isShown is already false the fade to Out starts in that same update.
    RunFrames(world, 7);
    EXPECT_EQ(animator.currentStateName(), "In");
    EXPECT_TRUE(animator.IsInTransition());
    RunFrames(world, 7);
    EXPECT_FALSE(animator.IsInTransition());
    EXPECT_FLOAT_EQ(o.transform().position().y, -100.0f);
}

}  // namespace
}  // namespace engine
